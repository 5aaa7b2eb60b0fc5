#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <type_traits>
#include <variant>

namespace quorvel {

// The control a table's row names by the member it fills: made as a child of `window`, stored
// in that member, a caption or a button given its text.
template <class Window, class... Members>
QWidget *createTableControl(Window *window, const std::variant<Members...> &member, const QString &text)
{
    return std::visit(
        [&](auto pointer) -> QWidget * {
            using Control = std::remove_pointer_t<std::remove_reference_t<decltype(window->*pointer)>>;
            auto *made = new Control(window);
            if constexpr (std::is_same_v<Control, QLabel> || std::is_same_v<Control, QPushButton>)
                made->setText(text);
            window->*pointer = made;
            return made;
        },
        member);
}

} // namespace quorvel
