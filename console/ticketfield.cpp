#include "ticketfield.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <optional>

namespace quorvel {

namespace {

// The character code a key event types; nothing for keys that type nothing (arrows, Delete,
// Home, End, function keys, Shift+Insert), which the field handles as usual. A key that types
// several characters at once gives -1: its characters are typed one by one.
std::optional<int> typedCharacter(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return keycode::enter;
    if (key == Qt::Key_Backspace)
        return modifiers & Qt::ControlModifier ? keycode::del : keycode::backspace;
    if (modifiers == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1; // Ctrl+C is 3, Ctrl+V 22, Ctrl+X 24
    const QString text = event->text();
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return text.isEmpty() ? std::nullopt : std::optional(0);
    if (key == Qt::Key_Escape)
        return keycode::escape;
    if (text.isEmpty() || !text.at(0).isPrint())
        return std::nullopt;
    return text.size() == 1 ? text.at(0).unicode() : -1;
}

} // namespace

TicketField::TicketField(QWidget *parent)
    : QLineEdit(parent)
{
    // Not even deferred to the window: a right click must never bring up cut, copy and paste.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFrame(false);
}

bool TicketField::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool menuKey = (key->modifiers() & Qt::ControlModifier) || (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
        if (menuKey) {
            // Leave it to the window's shortcuts; what no menu item takes comes back as a key
            // press, which the key filter sees.
            event->ignore();
            return false;
        }
    }
    return QLineEdit::event(event);
}

void TicketField::keyPressEvent(QKeyEvent *event)
{
    const std::optional<int> typed = typedCharacter(event);
    if (!typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (*typed < 0) {
        for (QChar character : event->text())
            type(character);
        return;
    }
    int code = *typed;
    emit keyPress(code);
    // Enter has done its work in the handler; the field itself does nothing with it.
    if (code != 0 && code != keycode::enter)
        QLineEdit::keyPressEvent(event);
}

// Composed characters arrive here instead of as keys; they are typed all the same, one by
// one through the key filter, so that a stray accent is dropped and the digits stay.
void TicketField::inputMethodEvent(QInputMethodEvent *event)
{
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    if (event->replacementLength() > 0)
        composing.setCommitString({}, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&composing);
    for (QChar character : event->commitString())
        type(character);
    event->accept();
}

void TicketField::type(QChar character)
{
    int code = character.unicode();
    emit keyPress(code);
    if (code != 0 && code != keycode::enter)
        insert(QString(QChar(code)));
}

void TicketField::mousePressEvent(QMouseEvent *event)
{
    const QPointer<TicketField> self(this);
    emit mouseDown(event->button());
    if (self && event->button() != Qt::RightButton)
        QLineEdit::mousePressEvent(event);
}

void TicketField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    // A flat single line around the field instead of the sunken frame.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace quorvel
