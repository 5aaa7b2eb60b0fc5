// The console in a room of counters: its settings, its state in the menu, and what it tells
// the room of each command.

#include "console/frmmain.h"
#include "console/roomsettingsdialog.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace quorvel {

namespace {

QString roomItemText(ConsoleRoom::State state)
{
    switch (state) {
    case ConsoleRoom::State::Connected: return QStringLiteral("Sala... (conectada)");
    case ConsoleRoom::State::Disconnected: return QStringLiteral("Sala... (sem conexão)");
    case ConsoleRoom::State::NoCertificate: return QStringLiteral("Sala... (certificado da sala não encontrado)");
    case ConsoleRoom::State::HeldElsewhere: return QStringLiteral("Sala... (em uso por outro Quorvel)");
    case ConsoleRoom::State::Misconfigured: break;
    }
    return QStringLiteral("Sala... (configuração incompleta)");
}

} // namespace

// With a room in QUORVEL.INI the console takes part in it; without one nothing of the room
// exists, its menu item included, and the console is what it always was.
void frmMain::startRoom()
{
    const RoomSettingsRead read = readRoomSettings(roomSettingsPath(m_services.folder), RoomRole::Counter);
    if (!read.configured) {
        config1->removeAction(roomSettings);
        return;
    }
    m_room = std::make_unique<ConsoleRoom>(m_services.folder, m_services.connectRoom);
    connect(m_room.get(), &ConsoleRoom::stateChanged, this, &frmMain::showRoomState);
    connect(m_room.get(), &ConsoleRoom::problem, this,
            [this](const QString &problem) { m_services.dialogs.message({problem, Buttons::Ok, Icon::Exclamation}); });
    startQueue();
    applyRoomSettings(read);
}

void frmMain::applyRoomSettings(const RoomSettingsRead &read)
{
    if (read.problems.isEmpty())
        m_room->apply(read.settings);
    else
        m_room->applyIncomplete();
    showRoomState(m_room->state());
}

// Saved settings take effect at once, on a new connection.
void frmMain::roomSettings_Click()
{
    auto *dialog = new RoomSettingsDialog(roomSettingsPath(m_services.folder), m_services.connectRoom, this);
    connect(dialog, &RoomSettingsDialog::saved, this, [this](const RoomSettings &settings) { applyRoomSettings({true, settings, {}}); });
    dialog->open();
}

// The room's state where the attendant finds it without being interrupted.
void frmMain::showRoomState(ConsoleRoom::State state)
{
    roomSettings->setText(roomItemText(state));
}

// Called after the command's own steps, the final step included: what the room hears of is
// what the attendant already sees, and handing it over costs the command nothing.
void frmMain::tellRoom(const CallOutcome &outcome, TicketKind kind)
{
    if (m_room && outcome.roomEvent())
        m_room->publish(*outcome.roomEvent(), outcome.ticket, outcome.client, m_services.clock.now(), kind);
}

} // namespace quorvel
