#include "program.h"

#include "core/chimes.h"
#include "platform/appinfo.h"

namespace quorvel {


Program::Program()
    : m_sound({chime::callSet1, chime::repeatSet1, chime::callSet2, chime::repeatSet2}, &m_speech)
    , m_console({m_dialogs, m_clock, m_sound, executableFolder()})
{
}

} // namespace quorvel
