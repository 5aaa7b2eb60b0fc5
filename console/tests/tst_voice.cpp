#include "core/numberwords.h"
#include "consolefixture.h"
#include "platform/resources.h"
#include "platform/speech.h"
#include "core/wave.h"

#include <QAction>
#include <QDir>

class VoiceTest : public QObject {
    Q_OBJECT
private slots:
    void menuStates();
    void callsAndRepeatsSpeak_data();
    void callsAndRepeatsSpeak();
    void chimeThenSpeechIsOneStream();
    // The engine keeps its state for the life of the process: the missing voice is tried
    // before the real one is loaded.
    void missingVoiceIsSilent_data();
    void missingVoiceIsSilent();
    void engineSpeaksPortuguese();
};

void VoiceTest::menuStates()
{
    ConsoleFixture f;
    quorvel::frmMain &c = *f.console;
    QVERIFY(!c.VozSim1->isChecked() && c.VozNao1->isChecked());
    QCOMPARE(f.sound.prepared, 0);
    for (int twice = 0; twice < 2; ++twice) {
        TRIGGER(f, "VozSim1");
        QVERIFY(c.VozSim1->isChecked() && !c.VozNao1->isChecked());
    }
    QVERIFY(f.sound.prepared > 0);
    for (int twice = 0; twice < 2; ++twice) {
        TRIGGER(f, "VozNao1");
        QVERIFY(!c.VozSim1->isChecked() && c.VozNao1->isChecked());
    }
}

void VoiceTest::callsAndRepeatsSpeak_data()
{
    QTest::addColumn<bool>("voice");
    QTest::addColumn<QStringList>("spoken");
    QTest::newRow("voice on") << true
                              << QStringList{"Senha quarenta e dois", "Senha quarenta e dois", "Senha quarenta e três"};
    QTest::newRow("voice off") << false << QStringList{"", "", ""};
}

void VoiceTest::callsAndRepeatsSpeak()
{
    QFETCH(bool, voice);
    QFETCH(QStringList, spoken);
    ConsoleFixture f;
    QVERIFY(f.trigger(voice ? QStringLiteral("VozSim1") : QStringLiteral("VozNao1")));
    f.call(QStringLiteral("0042"));
    f.call(QStringLiteral("0042")); // refused: says nothing
    f.console->cmdRepetir->click();
    f.console->cmdProximo->click();
    QCOMPARE(f.sound.played, (QList<int>{101, 102, 101}));
    QCOMPARE(f.sound.spoken, spoken);
}

void VoiceTest::chimeThenSpeechIsOneStream()
{
    const auto chime = quorvel::parseWave(quorvel::resourceBytes(QStringLiteral("WAVE"), 103)); // 8-bit, 11025 Hz
    QVERIFY(chime);
    const QByteArray speech(22050 * 2, '\x11'); // a second of "speech"
    const QByteArray stream = quorvel::chimeThenSpeech(*chime, speech, 22050);
    const QByteArray chimeAtRate = quorvel::toPcm16(*chime, 22050);
    QCOMPARE(chimeAtRate.size(), chime->samples.size() * 2 * 2); // twice the rate, twice the bytes
    QVERIFY(stream.startsWith(chimeAtRate));
    QVERIFY(stream.endsWith(speech));
    const qsizetype pause = stream.size() - chimeAtRate.size() - speech.size();
    QCOMPARE(pause, qsizetype(22050 * 150 / 1000 * 2));
    QCOMPARE(stream.mid(chimeAtRate.size(), pause), QByteArray(pause, '\0'));
}

void VoiceTest::engineSpeaksPortuguese()
{
    quorvel::Speech speech;
    if (!speech.isAvailable())
        QSKIP("espeak-ng and its pt-BR voice are not installed");
    QCOMPARE(speech.sampleRate(), 22050);
    const QByteArray samples = speech.synthesize(quorvel::announcement(QStringLiteral("0042")));
    const double seconds = double(samples.size()) / 2 / speech.sampleRate();
    QVERIFY2(seconds > 0.8 && seconds < 2.5, qPrintable(QString::number(seconds)));
}

void VoiceTest::missingVoiceIsSilent_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("withoutVoices");
    QTest::newRow("no engine") << "quorvel-no-such-speech-engine" << false;
    QTest::newRow("engine without its voices") << "espeak-ng" << true;
}

void VoiceTest::missingVoiceIsSilent()
{
    QFETCH(QString, library);
    QFETCH(bool, withoutVoices);
    // The engine's phoneme tables alone, with no language or dictionary beside them.
    QTemporaryDir data;
    const QString system = QStringLiteral("/usr/lib/x86_64-linux-gnu/espeak-ng-data");
    if (withoutVoices) {
        if (!QFile::exists(system + QStringLiteral("/phontab")))
            QSKIP("espeak-ng's data is not installed");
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

QTEST_MAIN(VoiceTest)
#include "tst_voice.moc"
