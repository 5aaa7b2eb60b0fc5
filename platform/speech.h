#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <future>

namespace quorvel {

// The engine's library, found where the system looks for libraries (on Windows, beside the
// executable first).
inline const QString speechLibrary = QStringLiteral("espeak-ng");

// Whether this installation has a voice engine to offer at all. Only the Windows package can
// come without one; elsewhere the engine is looked for when first wanted, as Speech does.
bool speechInstalled();

// Offline Brazilian Portuguese speech from the espeak-ng library. The library and its voice
// are loaded in the background when first wanted, so that neither start-up nor the attendant
// waits for them. Without the library or its voice data there is simply no speech.
class Speech {
public:
    // `library` and `dataPath` default to the system's; tests point them elsewhere.
    explicit Speech(const QString &library = speechLibrary, const QByteArray &dataPath = {});
    ~Speech();
    Speech(const Speech &) = delete;
    Speech &operator=(const Speech &) = delete;

    // Starts loading the engine, if it has not started yet, and returns at once.
    void prepare();
    // These wait for the loading to finish.
    bool isAvailable();
    int sampleRate();
    // 16-bit mono samples at sampleRate(), synthesized in memory; empty when unavailable.
    QByteArray synthesize(const QString &text);

private:
    void load();
    void waitUntilLoaded();

    QLibrary m_library;
    QByteArray m_dataPath;
    std::future<void> m_loading;
    int m_sampleRate = 0;
};

} // namespace quorvel
