#pragma once

#include "console/frmmain.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/soundoutput.h"
#include "platform/speech.h"

namespace quorvel {

// The program as it runs for the attendant: the console over the real dialogs, clock, voice
// and sound, with the executable's folder for the log and the logo.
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

} // namespace quorvel
