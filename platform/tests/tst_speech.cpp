#include "core/loudness.h"
#include "core/numberwords.h"
#include "core/wave.h"
#include "platform/resources.h"
#include "platform/soundoutput.h"
#include "platform/speech.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

// The voice: the engine in Brazilian Portuguese, and its speech played after the chime, as
// loud as the chime.
class SpeechTest : public QObject {
    Q_OBJECT
private slots:
    // The engine keeps its state for the life of the process: the missing voice is tried
    // before the real one is loaded.
    void missingVoiceIsSilent_data();
    void missingVoiceIsSilent();
    void engineSpeaksPortuguese();
    void chimeThenSpeechIsOneStream();
    void speechAsLoudAsTheChime_data();
    void speechAsLoudAsTheChime();
};

namespace {

// A second of a 440 Hz tone at `level` of full scale, 16-bit.
QByteArray tone(double level, int rate)
{
    QByteArray samples(qsizetype(rate) * 2, Qt::Uninitialized);
    for (int i = 0; i < rate; ++i)
        qToLittleEndian(qint16(std::lround(level * 32767 * std::sin(2 * M_PI * 440 * i / rate))), samples.data() + 2 * i);
    return samples;
}

double decibels(double ratio)
{
    return 20 * std::log10(ratio);
}

qint16 loudestSample(const QByteArray &pcm16)
{
    qint16 loudest = 0;
    for (qsizetype i = 0; i + 1 < pcm16.size(); i += 2)
        loudest = std::max<qint16>(loudest, qint16(std::abs(qFromLittleEndian<qint16>(pcm16.constData() + i))));
    return loudest;
}

} // namespace

void SpeechTest::chimeThenSpeechIsOneStream()
{
    const auto chime = quorvel::parseWave(quorvel::resourceBytes(QStringLiteral("WAVE"), 103)); // 8-bit, 11025 Hz
    QVERIFY(chime);
    const QByteArray speech = tone(0.05, 22050); // a second of quiet "speech"
    const QByteArray stream = quorvel::chimeThenSpeech(*chime, speech, 22050);
    const QByteArray chimeAtRate = quorvel::toPcm16(*chime, 22050);
    QCOMPARE(chimeAtRate.size(), chime->samples.size() * 2 * 2); // twice the rate, twice the bytes
    QVERIFY(stream.startsWith(chimeAtRate));
    const qsizetype pause = qsizetype(22050 * 150 / 1000 * 2);
    QCOMPARE(stream.size(), chimeAtRate.size() + pause + speech.size());
    QCOMPARE(stream.mid(chimeAtRate.size(), pause), QByteArray(pause, '\0'));
}

void SpeechTest::engineSpeaksPortuguese()
{
    // The setup script installs the engine and its voice: without them this fails.
    quorvel::Speech speech;
    QVERIFY2(speech.isAvailable(), "espeak-ng and its pt-BR voice are installed (bash tools/setup.sh)");
    QCOMPARE(speech.sampleRate(), 22050);
    // At the waiting room's pace: "Senha mil e um" takes about a second, a fifth more than the
    // engine's own 0.83 s.
    const QByteArray samples = speech.synthesize(quorvel::announcement(QStringLiteral("1001")));
    const double seconds = double(samples.size()) / 2 / speech.sampleRate();
    QVERIFY2(seconds > 0.95 && seconds < 1.4, qPrintable(QString::number(seconds)));
}

void SpeechTest::missingVoiceIsSilent_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("withoutVoices");
    QTest::newRow("no engine") << "quorvel-no-such-speech-engine" << false;
    QTest::newRow("engine without its voices") << "espeak-ng" << true;
}

void SpeechTest::missingVoiceIsSilent()
{
    QFETCH(QString, library);
    QFETCH(bool, withoutVoices);
    // The engine's phoneme tables alone, with no language or dictionary beside them.
    QTemporaryDir data;
    const QString system = QStringLiteral("/usr/lib/x86_64-linux-gnu/espeak-ng-data");
    if (withoutVoices) {
        QVERIFY2(QFile::exists(system + QStringLiteral("/phontab")), "espeak-ng's data is installed (bash tools/setup.sh)");
        QVERIFY(QDir(data.path()).mkdir(QStringLiteral("espeak-ng-data")));
        for (const char *table : {"phontab", "phonindex", "phondata", "intonations"})
            QVERIFY(QFile::link(system + u'/' + QLatin1String(table), data.filePath(QStringLiteral("espeak-ng-data/")) + QLatin1String(table)));
    }
    quorvel::Speech speech(library, withoutVoices ? data.path().toLocal8Bit() : QByteArray());
    speech.prepare();
    QVERIFY(!speech.isAvailable());
    QVERIFY(speech.synthesize(QStringLiteral("Senha um")).isEmpty());

    // The chime alone still plays, with no message and nothing to wait for.
    quorvel::AudioSinkOutput output({101}, &speech);
    output.play(101, QStringLiteral("Senha um"));
    output.play(101, QStringLiteral("Senha dois"));
}

void SpeechTest::speechAsLoudAsTheChime_data()
{
    QTest::addColumn<int>("chime");
    QTest::addColumn<QByteArray>("speech");
    QTest::newRow("quiet tone after chime 101") << 101 << tone(0.05, 22050);
    QTest::newRow("loud tone after chime 103") << 103 << tone(0.9, 22050);
    // Speech has peaks far above its average: raising it must not clip them.
    QByteArray peaky = tone(0.02, 22050);
    for (qsizetype i = 0; i < peaky.size(); i += 4410)
        qToLittleEndian(qint16(30000), peaky.data() + i);
    QTest::newRow("quiet with sharp peaks") << 101 << peaky;
    quorvel::Speech engine;
    QVERIFY2(engine.isAvailable(), "espeak-ng and its pt-BR voice are installed (bash tools/setup.sh)");
    QTest::newRow("the engine's own \"Senha mil e um\"") << 101 << engine.synthesize(quorvel::announcement(QStringLiteral("1001")));
}

void SpeechTest::speechAsLoudAsTheChime()
{
    QFETCH(int, chime);
    QFETCH(QByteArray, speech);
    const auto wave = quorvel::parseWave(quorvel::resourceBytes(QStringLiteral("WAVE"), chime));
    QVERIFY(wave);
    const QByteArray chimeAtRate = quorvel::toPcm16(*wave, 22050);
    const QByteArray stream = quorvel::chimeThenSpeech(*wave, speech, 22050);
    const QByteArray spoken = stream.right(speech.size());
    const double difference = decibels(quorvel::loudness::audibleRms(spoken) / quorvel::loudness::audibleRms(chimeAtRate));
    QVERIFY2(std::abs(difference) <= 1.0, qPrintable(QStringLiteral("%1 dB").arg(difference)));
    QVERIFY2(loudestSample(spoken) < 32767, "no sample at full scale");
}

QTEST_GUILESS_MAIN(SpeechTest)
#include "tst_speech.moc"
