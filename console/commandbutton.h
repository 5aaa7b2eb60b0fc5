#pragma once

#include <QToolButton>

namespace quorvel {

// The console's push buttons, with their picture above the caption. Attendants type fast:
// the access key (Alt+C, Alt+R, Alt+P) runs the command the moment it is pressed, before
// any key typed after it, where the toolkit would click a moment later; and Enter presses a
// focused button as Space does.
class CommandButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pressNow();
};

} // namespace quorvel
