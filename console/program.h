#pragma once

#include "console/frmmain.h"
#include "panel/issuingwindow.h"
#include "panel/roompanel.h"
#include "panel/roomscreen.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/issuingpoint.h"
#include "platform/printer.h"
#include "platform/roomclient.h"
#include "platform/soundoutput.h"
#include "platform/speech.h"
#include "platform/ticketprinting.h"
#include "platform/timer.h"

#include <memory>

namespace quorvel {

// The program as it runs for the attendant: the console over the real dialogs, clock, voice
// and sound, with the data folder (see dataFolder()) for the log and the logo.
class Program {
public:
    Program();
    frmMain &console() { return m_console; }

private:
    quorvel::QtDialogs m_dialogs;
    quorvel::SystemClock m_clock;
    quorvel::Speech m_speech;
    quorvel::AudioSinkOutput m_sound;
    frmMain m_console;
};

// The argument that starts the room's public screen instead of a console.
inline const QString roomPanelArgument = QStringLiteral("--painel-sala");

// The program as the room's public screen (the TV), with no console: the room named by
// QUORVEL.INI in the data folder, its calls shown full screen and announced.
class RoomPanelProgram {
public:
    RoomPanelProgram();
    // Full screen on the public screen; without a room configured, what QUORVEL.INI lacks.
    void show();
    RoomPanel &panel() { return m_panel; }

private:
    quorvel::SystemClock m_clock;
    quorvel::Speech m_speech;
    quorvel::AudioSinkOutput m_sound;
    RoomPanel m_panel;
    std::unique_ptr<RoomClient> m_client;
    std::unique_ptr<RoomScreen> m_screen;
};

// The arguments that start an issuing point instead of a console, and put it full screen (a
// totem's).
inline const QString issuingArgument = QStringLiteral("--emissor");
inline const QString fullScreenArgument = QStringLiteral("--tela-cheia");

// The program as an issuing point of the room named by QUORVEL.INI in the data folder (its
// number in Emissor=): a reception desk's window, or a totem's full screen. With [Impressora]
// every ticket issued is printed, with LOGO.JPG in the data folder when there is one; F9
// sets the printer up.
class IssuingProgram {
public:
    IssuingProgram();
    // Without a room configured, the window says what QUORVEL.INI lacks.
    void show(bool fullScreen);
    IssuingWindow &window() { return m_window; }

private:
    // Reads [Impressora] again and prints with it from now on.
    void usePrinter();
    void editPrinter();

    QString m_room;
    // The window goes first, then what it draws, then the connection that feeds it; the
    // printer outlives the paper that uses it.
    SystemTimer m_timer;
    std::unique_ptr<RoomClient> m_client;
    std::unique_ptr<IssuingPoint> m_point;
    std::unique_ptr<TicketPrinter> m_printer;
    std::unique_ptr<TicketPrinting> m_printing;
    IssuingWindow m_window;
};

} // namespace quorvel
