#pragma once

#include <Qt>

class QWidget;

namespace quorvel {

// Sets or clears one of a top-level window's flags. On a shown window the change goes to the
// window system in place: setWindowFlags() would re-create the native window, which unmaps
// it and loses the keyboard.
void setWindowFlagInPlace(QWidget *window, Qt::WindowType flag, bool on);

// Keeps a top-level window above all others, or lets others cover it again, in place.
void setTopmost(QWidget *window, bool on);

// A box that must be seen stands over the window that opened it, and above it while that
// window is kept on top of the others; otherwise it is an ordinary window. Before it is shown.
void standOver(QWidget *box, const QWidget *owner);

// Shows a program's first window. On X, a window manager that is still taking over the screen
// (a session just started, a virtual display) may let that first showing go unseen: the
// window stays unmapped for good. A window not yet on the screen a moment later is shown
// again, a few times, until one showing takes.
void showFirstWindow(QWidget *window);

} // namespace quorvel
