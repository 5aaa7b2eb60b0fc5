#include "topmost.h"

#include <QWidget>
#include <QWindow>

namespace quorvel {

void setTopmost(QWidget *window, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // setWindowFlags() would re-create the native window (a flicker and a lost focus), so the
    // widget's record is updated alone and the native window is told directly.
    window->overrideWindowFlags(flags);
    if (QWindow *native = window->windowHandle())
        native->setFlags(flags);
}

void standOver(QWidget *box, const QWidget *owner)
{
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
}

} // namespace quorvel
