#pragma once

#include <QList>
#include <QRect>

namespace quorvel {

// Where the panel goes full screen: the largest screen other than the console's, when there
// is one, else the console's own. Screens are given by their geometry; returns an index
// into `screens`, or -1 when there are none.
int publicScreen(const QList<QRect> &screens, int consoleScreen);

} // namespace quorvel
