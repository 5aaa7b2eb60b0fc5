/*
 * Makes a tool button act at once: a shortcut that is not ambiguous, or Enter with no modifier but
 * the keypad one, clicks it at once and holds it down 100 ms through a single-shot timer.
 */
#include "commandbutton.h"

#include <QKeyEvent>
#include <QShortcutEvent>
#include <QTimer>

namespace quorvel {

namespace {

// How long a button pressed from the keyboard still looks pressed.
constexpr int pressedLook = 100;

} // namespace

bool CommandButton::event(QEvent *event)
{
    // An ambiguous shortcut goes on to the base class, which handles it as the toolkit does.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        pressNow();
        return true;
    }
    return QToolButton::event(event);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Auto-repeats are accepted but ignored, so holding Enter down clicks once.
        if (!event->isAutoRepeat())
            pressNow();
        event->accept();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void CommandButton::pressNow()
{
    click();
    setDown(true);
    QTimer::singleShot(pressedLook, this, [this] { setDown(false); });
}

} // namespace quorvel
