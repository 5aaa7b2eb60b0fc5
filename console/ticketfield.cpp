#include "ticketfield.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int enterCode = 13;
constexpr int backspaceCode = 8;
constexpr int deleteCode = 127;
constexpr int escapeCode = 27;

// The character code a key event types, or -1 for keys that type nothing (arrows, Delete,
// Home, End, function keys, Shift+Insert), which the field handles as usual.
int typedCharacter(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return enterCode;
    if (key == Qt::Key_Backspace)
        return modifiers & Qt::ControlModifier ? deleteCode : backspaceCode;
    if (modifiers == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1; // Ctrl+C is 3, Ctrl+V 22, Ctrl+X 24
    const QString text = event->text();
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return text.isEmpty() ? -1 : 0;
    if (key == Qt::Key_Escape)
        return escapeCode;
    if (text.isEmpty() || !text.at(0).isPrint())
        return -1;
    return text.size() == 1 ? text.at(0).unicode() : 0; // several characters at once are no digit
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
    int code = typedCharacter(event);
    if (code < 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    emit keyPress(code);
    // Enter has done its work in the handler; the field itself does nothing with it.
    if (code == 0 || code == enterCode) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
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
