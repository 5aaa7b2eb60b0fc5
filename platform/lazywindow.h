#pragma once

#include <QPointer>
#include <functional>

namespace quorvel {

// A window that comes into being on its first reference: any use creates it, hidden, and
// its load runs inside `create` before the use goes on. When the window is closed it
// reports `unloaded`, and the next reference creates a fresh one.
template <class Window>
class LazyWindow {
public:
    explicit LazyWindow(std::function<Window *()> create)
        : m_create(std::move(create))
    {
    }

    Window *get()
    {
        if (!m_window) {
            m_window = m_create();
            QObject::connect(m_window, &Window::unloaded, m_window, [this] { m_window = nullptr; });
        }
        return m_window;
    }
    Window *operator->() { return get(); }

    bool exists() const { return !m_window.isNull(); }

    // Closes the window, running its closing handler, and destroys it now.
    void unload()
    {
        if (Window *window = m_window) {
            window->close();
            delete window;
        }
    }

private:
    std::function<Window *()> m_create;
    QPointer<Window> m_window;
};

} // namespace quorvel
