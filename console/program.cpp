#include "program.h"

#include "core/chimes.h"
#include "core/inisection.h"
#include "core/printersettings.h"
#include "panel/printersettingsdialog.h"
#include "platform/appinfo.h"
#include "platform/ticketlogo.h"
#include "platform/topmost.h"

#include <QUuid>

namespace quorvel {

Program::Program()
    : m_sound({chime::callSet1, chime::repeatSet1, chime::callSet2, chime::repeatSet2}, &m_speech)
    , m_console({m_dialogs, m_clock, m_sound, dataFolder(), connectToRoom, speechInstalled()})
{
}

RoomPanelProgram::RoomPanelProgram()
    : m_sound({chime::callSet1, chime::repeatSet1}, &m_speech)
    , m_panel(dataFolder())
{
    const QString path = roomSettingsPath(dataFolder());
    const RoomSettingsRead read = readRoomSettings(path, RoomRole::Screen);
    const QString missing = missingRoomSettings(path, read);
    m_panel.showNotice(missing);
    if (!missing.isEmpty())
        return;
    m_client = std::make_unique<RoomClient>();
    m_screen = std::make_unique<RoomScreen>(m_panel, *m_client, m_sound, m_clock, read.settings);
    m_client->subscribe(roomTopicFilter(read.settings.name));
    m_client->subscribe(queueStateTopic(read.settings.name));
    // The broker keeps the screen's session while the TV is off the network for a while: the
    // calls made meanwhile come when it is back, and those still fresh are announced. Past
    // that, the counters' retained states bring the calls back, silently.
    m_client->start(read.settings, roomScreenClientId(dataFolder()), std::chrono::seconds(RoomBoard::lateAfterSeconds));
}

void RoomPanelProgram::show()
{
    // The TV's PC starts the screen with its session, while the window manager starts too.
    showFirstWindow(&m_panel);
    m_panel.enterFullScreen();
}

IssuingProgram::IssuingProgram()
{
    const QString path = roomSettingsPath(dataFolder());
    const RoomSettingsRead read = readRoomSettings(path, RoomRole::Issuer);
    const QString missing = missingRoomSettings(path, read, RoomRole::Issuer);
    m_window.showNotice(missing);
    if (!missing.isEmpty())
        return;
    m_client = std::make_unique<RoomClient>();
    m_point = std::make_unique<IssuingPoint>(*m_client, m_timer, read.settings.name, read.settings.issuer);
    m_window.follow(*m_point);
    m_room = read.settings.name;
    m_printing = std::make_unique<TicketPrinting>(*m_point);
    m_window.followPrinting(*m_printing);
    usePrinter();
    QObject::connect(&m_window, &IssuingWindow::printerSettingsWanted, &m_window, [this] { editPrinter(); });
    // A clean session on every run: a request left from an earlier one is not this run's to
    // show, and the keeper's state is retained for the next connection anyway.
    m_client->start(read.settings, QStringLiteral("quorvel-emissor-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

void IssuingProgram::usePrinter()
{
    const QString folder = dataFolder();
    const PrinterSettingsRead read = parsePrinterSettings(readIniText(roomSettingsPath(folder)));
    std::unique_ptr<TicketPrinter> printer = read.problems.isEmpty() ? makeTicketPrinter(read.settings) : nullptr;
    const PrinterSettings &s = read.settings;
    const QImage logo(folder + QStringLiteral("/LOGO.JPG"));
    const TicketPaper paper{s.format, s.title.isEmpty() ? m_room : s.title, s.footer, ditheredLogo(logo, s.format.width)};
    m_printing->use(printer.get(), paper,
                    read.problems.isEmpty() ? QString() : describePrinterSettingsProblem(read.problems.first()));
    // The one before goes only now that nothing uses it.
    m_printer = std::move(printer);
}

void IssuingProgram::editPrinter()
{
    const QString path = roomSettingsPath(dataFolder());
    PrinterSettingsDialog dialog(path, parsePrinterSettings(readIniText(path)).settings, m_room,
                                 &makeTicketPrinter, &m_window);
    if (dialog.exec() == QDialog::Accepted)
        usePrinter();
}

void IssuingProgram::show(bool fullScreen)
{
    showFirstWindow(&m_window);
    if (fullScreen)
        m_window.enterFullScreen();
}

} // namespace quorvel
