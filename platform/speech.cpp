#include "speech.h"

#include <espeak-ng/speak_lib.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

// The engine keeps global state and calls back synchronously: one synthesis at a time, on
// the thread that asks, into this buffer.
QByteArray *collected = nullptr;

// A fifth slower than the engine's 175: a pace a waiting room follows across the room.
constexpr int wordsPerMinute = 140;

int collect(short *samples, int count, espeak_EVENT *)
{
    if (collected && samples && count > 0)
        collected->append(reinterpret_cast<const char *>(samples), qsizetype(count) * 2);
    return 0; // go on
}

template <class Function>
Function *resolve(QLibrary &library, const char *name)
{
    return reinterpret_cast<Function *>(library.resolve(name));
}

// Where the engine finds its espeak-ng-data folder when not told: the system's own copy,
// except on Windows, which has none, where the folder ships beside the executable.
QByteArray defaultDataPath()
{
#ifdef Q_OS_WIN
    return QFile::encodeName(QCoreApplication::applicationDirPath());
#else
    return {};
#endif
}

} // namespace

bool speechInstalled()
{
#ifdef Q_OS_WIN
    return QFileInfo::exists(QCoreApplication::applicationDirPath() + u'/' + speechLibrary + QStringLiteral(".dll"));
#else
    return true;
#endif
}

Speech::Speech(const QString &library, const QByteArray &dataPath)
    : m_library(library, 1)
    , m_dataPath(dataPath)
{
}

// The engine is left loaded: a second initialisation after espeak_Terminate() can hang in
// its own thread, and the process ending frees it all the same.
Speech::~Speech()
{
    waitUntilLoaded();
}

void Speech::prepare()
{
    if (!m_loading.valid())
        m_loading = std::async(std::launch::async, [this] { load(); });
}

void Speech::waitUntilLoaded()
{
    if (m_loading.valid())
        m_loading.wait();
}

void Speech::load()
{
    if (!m_library.load())
        return;
    auto *initialize = resolve<decltype(espeak_Initialize)>(m_library, "espeak_Initialize");
    auto *setVoice = resolve<decltype(espeak_SetVoiceByName)>(m_library, "espeak_SetVoiceByName");
    auto *setCallback = resolve<decltype(espeak_SetSynthCallback)>(m_library, "espeak_SetSynthCallback");
    auto *setParameter = resolve<decltype(espeak_SetParameter)>(m_library, "espeak_SetParameter");
    if (!initialize || !setVoice || !setCallback || !setParameter || !resolve<decltype(espeak_Synth)>(m_library, "espeak_Synth"))
        return;
    const QByteArray dataPath = m_dataPath.isEmpty() ? defaultDataPath() : m_dataPath;
    // Without DONT_EXIT, missing voice data makes the engine end the whole program.
    const int rate = initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, dataPath.isEmpty() ? nullptr : dataPath.constData(),
                                espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
        return;
    setCallback(collect);
    if (setVoice("pt-br") != EE_OK) // "pt" alone is the European voice
        return;
    setParameter(espeakRATE, wordsPerMinute, 0);
    m_sampleRate = rate;
}

bool Speech::isAvailable()
{
    return sampleRate() > 0;
}

int Speech::sampleRate()
{
    prepare();
    waitUntilLoaded();
    return m_sampleRate;
}

QByteArray Speech::synthesize(const QString &text)
{
    if (text.isEmpty() || !isAvailable())
        return {};
    auto *synth = resolve<decltype(espeak_Synth)>(m_library, "espeak_Synth");
    const QByteArray utf8 = text.toUtf8();
    QByteArray samples;
    collected = &samples;
    synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    collected = nullptr;
    return samples;
}

} // namespace quorvel
