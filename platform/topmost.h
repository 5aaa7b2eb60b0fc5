#pragma once

class QWidget;

namespace quorvel {

// Keeps a top-level window above all others, or lets others cover it again. On a shown
// window the change goes to the window system in place: the window is not hidden, moved or
// unfocused.
void setTopmost(QWidget *window, bool on);

// A box that must be seen stands over the window that opened it, and above it while that
// window is kept on top of the others; otherwise it is an ordinary window. Before it is shown.
void standOver(QWidget *box, const QWidget *owner);

} // namespace quorvel
