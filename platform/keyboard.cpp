/*
 * On Windows, installs a native filter so that a key release following a VK_NONAME press is also
 * reported as VK_NONAME; elsewhere mendKeyboard does nothing.
 */
#include "keyboard.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>
#endif

namespace quorvel {

#ifdef Q_OS_WIN
namespace {

class ComposedKeyRelease final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        MSG *msg = static_cast<MSG *>(message);
        if (msg->message == WM_KEYDOWN) {
            // Each key press resets the flag, so only the release right after such a press is
            // rewritten.
            m_composedDown = msg->wParam == VK_NONAME;
        } else if (msg->message == WM_KEYUP && m_composedDown) {
            msg->wParam = VK_NONAME;
            m_composedDown = false;
        }
        return false;
    }

private:
    bool m_composedDown = false;
};

} // namespace

void mendKeyboard()
{
    static ComposedKeyRelease filter;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}
#else
void mendKeyboard()
{
}
#endif

} // namespace quorvel
