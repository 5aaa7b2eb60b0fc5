#pragma once

#include <QLineEdit>

// The console's four-digit number field. It reports typed characters as character codes
// before taking them (a handler may discard one by setting it to 0) and mouse presses before
// acting on them; the window's menu shortcuts always reach the menu, even the ones a text
// field would keep for itself (Ctrl+Z, Ctrl+A).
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
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
