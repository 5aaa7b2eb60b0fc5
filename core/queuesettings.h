#pragma once

#include "core/queueorder.h"

#include <QList>
#include <QMap>
#include <QString>

// How a room's queue works: the [Fila] section of QUORVEL.INI beside the keeper. Offices type
// it by hand, so every wrong value gets its own message in Portuguese naming its line, and the
// keeper starts on none.
namespace quorvel {

struct QueueSettings {
    QList<TicketKind> kinds{ticketKinds.begin(), ticketKinds.end()}; // those the room issues
    QueueOrder order;
    bool issuing = true;     // false: the room calls pre-printed paper rolls
    int dayStartHour = 0;    // when the day's numbers start again from 1
    int waitLimitMinutes = 30; // the longest legal wait, for the reports
    // A counter's gap between two calls longer than this is a pause, not service: for the reports.
    int pauseLimitMinutes = 15;
    QMap<int, CounterServes> counters; // those that do not serve everyone

    CounterServes serves(int counter) const { return counters.value(counter, CounterServes::All); }
    bool operator==(const QueueSettings &) const = default;
};

struct QueueSettingsProblem {
    int line = 0; // of QUORVEL.INI, from 1
    QString message;

    bool operator==(const QueueSettingsProblem &) const = default;
};

struct QueueSettingsRead {
    QueueSettings settings;
    QList<QueueSettingsProblem> problems;
};

// Without a [Fila] section, the defaults.
QueueSettingsRead parseQueueSettings(const QString &iniText);
// "QUORVEL.INI, linha 7: ..."
QString describeQueueSettingsProblem(const QueueSettingsProblem &problem);

} // namespace quorvel
