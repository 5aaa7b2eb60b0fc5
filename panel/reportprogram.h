#pragma once

#include "panel/reportwindow.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QString>

namespace quorvel {

// The program as the manager's report on the room's server: the rooms kept in `folder` (the data
// folder) and in the folders beside it, then those of a packaged server (serverRoomsFolder()),
// and the file given by --banco, first, when there is one.
class ReportProgram {
public:
    explicit ReportProgram(const QString &folder, const QString &database = {});
    void show();
    ReportWindow &window() { return m_window; }

private:
    QtDialogs m_dialogs;
    SystemClock m_clock;
    ReportWindow m_window;
};

} // namespace quorvel
