#pragma once

#include <QWidget>

namespace quorvel {

// A window's control, menu or item by the name its definition gives it, as a person finds it
// on the screen. A name that is not there ends the test, naming it.
template <class Child>
Child *childNamed(const QWidget &window, const char *name)
{
    auto *child = window.findChild<Child *>(QString::fromLatin1(name));
    if (!child)
        qFatal("%s has no %s named %s", qPrintable(window.objectName()), Child::staticMetaObject.className(), name);
    return child;
}

} // namespace quorvel
