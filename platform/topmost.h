#pragma once

class QWidget;

namespace quorvel {

// Keeps a top-level window above all others, or lets others cover it again. On a shown
// window the change goes to the window system in place: the window is not hidden, moved or
// unfocused.
void setTopmost(QWidget *window, bool on);

} // namespace quorvel
