#pragma once

#include <QLineEdit>

namespace quorvel {

// Character codes as the key filter sees them.
namespace keycode {
inline constexpr int ctrlC = 3;
inline constexpr int backspace = 8;
inline constexpr int enter = 13;
inline constexpr int ctrlV = 22;
inline constexpr int escape = 27;
inline constexpr int del = 127;
} // namespace keycode

// The console's four-digit number field. Every character typed, from a key or composed by an
// input method (dead keys, compose, an input method's commit), is reported as a character
// code before the field takes it, one at a time, and a handler may discard it by setting it
// to 0. Mouse presses are reported before the field acts on them. The window's menu shortcuts
// always reach the menu, even the ones a text field would keep for itself (Ctrl+Z, Ctrl+A).
class TicketField : public QLineEdit {
    Q_OBJECT
public:
    explicit TicketField(QWidget *parent = nullptr);

signals:
    void keyPress(int &keyAscii);
    void mouseDown(Qt::MouseButton button);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void type(QChar character);
};

} // namespace quorvel
