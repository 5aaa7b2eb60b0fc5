/*
 * Chooses the largest-area screen other than the console's, keeping the first on a tie. Failing
 * that it returns consoleScreen, or -1 when the list is empty.
 */
#include "publicscreen.h"

namespace quorvel {

int publicScreen(const QList<QRect> &screens, int consoleScreen)
{
    int best = -1;
    qint64 bestArea = -1;
    for (int i = 0; i < screens.size(); ++i) {
        const qint64 area = qint64(screens[i].width()) * screens[i].height();
        if (i != consoleScreen && area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best >= 0 ? best : (screens.isEmpty() ? -1 : consoleScreen);
}

} // namespace quorvel
