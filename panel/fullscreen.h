#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QScreen;
class QWidget;

namespace quorvel {

// A window put full screen for the public, without frame or pointer, on a screen of the
// caller's choice; the window it was before (screen, place and size) comes back with
// leave() or with Esc while the pointer is over it (and not over another window of the program
// in front of it). The keyboard stays where it was.
class FullScreen : public QObject {
    Q_OBJECT
public:
    explicit FullScreen(QWidget *window);

    void enter(QScreen *screen);
    void leave();
    bool isOn() const { return m_on; }

signals:
    // Back to its window, by leave() or by Esc.
    void left();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool escapeIsForTheWindow() const;

    QWidget *m_window;
    bool m_on = false;
    QRect m_windowedGeometry;
    QPointer<QWidget> m_keyboardOwner; // the window that had the keyboard before
};

// The public screen, of those attached now, for a console on `consoleScreen`: none when no
// screen is attached.
QScreen *publicScreenFor(const QScreen *consoleScreen);

} // namespace quorvel
