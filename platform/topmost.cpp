#include "topmost.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace quorvel {

void setWindowFlagInPlace(QWidget *window, Qt::WindowType flag, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(flag, on);
    // The widget's record is updated alone and the native window is told directly.
    window->overrideWindowFlags(flags);
    if (QWindow *native = window->windowHandle())
        native->setFlags(flags);
}

void setTopmost(QWidget *window, bool on)
{
    setWindowFlagInPlace(window, Qt::WindowStaysOnTopHint, on);
}

void standOver(QWidget *box, const QWidget *owner)
{
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
}

namespace {

// Each wait is longer: a window manager starting on a loaded machine takes its time.
constexpr int firstShowingChecks[] = {500, 1000, 2000, 4000};

void checkShown(QWidget *window, std::size_t check)
{
    if (check >= std::size(firstShowingChecks))
        return;
    QTimer::singleShot(firstShowingChecks[check], window, [window, check] {
        const QWindow *native = window->windowHandle();
        // Hidden on purpose meanwhile, or on the screen: nothing to do.
        if (!window->isVisible() || (native && native->isExposed()))
            return;
        window->hide();
        window->show();
        checkShown(window, check + 1);
    });
}

} // namespace

void showFirstWindow(QWidget *window)
{
    window->show();
    // Only an X session starts its window manager beside the programs; Windows has its own
    // from the start, and Wine maps its windows in its own time.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        checkShown(window, 0);
}

} // namespace quorvel
