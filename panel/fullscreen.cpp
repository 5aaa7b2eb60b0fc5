#include "fullscreen.h"

#include "core/publicscreen.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace quorvel {

QScreen *publicScreenFor(const QScreen *consoleScreen)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> geometries;
    for (const QScreen *screen : screens)
        geometries << screen->geometry();
    const int chosen = publicScreen(geometries, int(screens.indexOf(consoleScreen)));
    return chosen >= 0 ? screens[chosen] : nullptr;
}

FullScreen::FullScreen(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

void FullScreen::enter(QScreen *screen)
{
    if (m_on || !screen)
        return;
    m_on = true;
    m_windowedGeometry = m_window->geometry();
    // Window managers focus a window that goes full screen; the keyboard goes back to where it
    // was. Only for a moment: a later click on the window may give it the keyboard on purpose.
    m_keyboardOwner = QApplication::activeWindow();
    QTimer::singleShot(1000, this, [this] { m_keyboardOwner = nullptr; });
    m_window->setCursor(Qt::BlankCursor);
    // Esc reaches whichever window has the keyboard, so it is watched for application-wide.
    qApp->installEventFilter(this);
    m_window->setGeometry(screen->geometry());
    // Not showFullScreen(): that also activates the window.
    m_window->setWindowState(m_window->windowState() | Qt::WindowFullScreen);
}

void FullScreen::leave()
{
    if (!m_on)
        return;
    m_on = false;
    qApp->removeEventFilter(this);
    m_window->unsetCursor();
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowFullScreen);
    m_window->setGeometry(m_windowedGeometry);
    emit left();
}

// Esc leaves the full screen while the window has the keyboard or the pointer, unless
// something of the program's takes Esc for itself first: an open menu, a dialog, an input box.
// On a screen shared with the console, the pointer must be on the window itself, not on a
// window kept on top of it (the console).
bool FullScreen::escapeIsForTheWindow() const
{
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    if (m_window->isActiveWindow())
        return true;
    const QPoint pointer = QCursor::pos();
    const auto inFront = [&](const QWidget *other) {
        return other != m_window && other->isVisible() && other->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
            && other->frameGeometry().contains(pointer);
    };
    const QWidgetList windows = QApplication::topLevelWidgets();
    return m_window->geometry().contains(pointer) && std::none_of(windows.begin(), windows.end(), inFront);
}

bool FullScreen::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (watched == m_window && m_keyboardOwner && m_keyboardOwner != m_window) {
            m_keyboardOwner->activateWindow();
            m_keyboardOwner = nullptr;
        }
        break;
    case QEvent::KeyPress:
        if (m_on && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && escapeIsForTheWindow()) {
            leave();
            return true;
        }
        break;
    case QEvent::Close:
        // A window closed on the full screen is a plain close; Esc is no longer watched for it.
        if (watched == m_window && m_on) {
            m_on = false;
            qApp->removeEventFilter(this);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvel
