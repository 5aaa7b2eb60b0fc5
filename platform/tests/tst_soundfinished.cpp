#include "core/chimes.h"
#include "platform/soundoutput.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

// The sound output's end of a sound, as the room's screen waits for it between two
// announcements. Run without an audio server: the end comes by the sound's length.
class SoundFinishedTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aSoundEndsOnce_data();
    void aSoundEndsOnce();
    void aCutSoundReportsNothing();
    void nothingToPlayEndsAtOnceButNotInsidePlay();
};

void SoundFinishedTest::initTestCase()
{
    // No audio server for this process: the output has no device.
    qputenv("PULSE_SERVER", "unix:/nonexistent");
}

void SoundFinishedTest::aSoundEndsOnce_data()
{
    QTest::addColumn<int>("wave");
    QTest::newRow("call chime, set 1") << quorvel::chime::callSet1;
    QTest::newRow("repeat chime, set 2") << quorvel::chime::repeatSet2;
}

void SoundFinishedTest::aSoundEndsOnce()
{
    QFETCH(int, wave);
    quorvel::AudioSinkOutput output({quorvel::chime::callSet1, quorvel::chime::repeatSet2});
    QSignalSpy finished(&output, &quorvel::TimedSoundOutput::finished);
    output.play(wave);
    QVERIFY(finished.isEmpty());
    QVERIFY(finished.wait(10000));
    QTest::qWait(300);
    QCOMPARE(finished.count(), 1);
}

// The console's semantics stay: a new play() cuts the sound before it, whose end is never
// reported; only the last one's is.
void SoundFinishedTest::aCutSoundReportsNothing()
{
    quorvel::AudioSinkOutput output({quorvel::chime::callSet1, quorvel::chime::repeatSet1});
    QSignalSpy finished(&output, &quorvel::TimedSoundOutput::finished);
    QElapsedTimer sinceCallChime;
    sinceCallChime.start();
    output.play(quorvel::chime::callSet1);  // 2.7 s
    output.play(quorvel::chime::repeatSet1); // 1.3 s, cutting it
    QVERIFY(finished.wait(10000));
    // Past where the cut call chime would have ended: its end would be here by now.
    QTest::qWait(int(std::max<qint64>(0, 3500 - sinceCallChime.elapsed())));
    QCOMPARE(finished.count(), 1);
}

void SoundFinishedTest::nothingToPlayEndsAtOnceButNotInsidePlay()
{
    quorvel::AudioSinkOutput output({quorvel::chime::callSet1});
    QSignalSpy finished(&output, &quorvel::TimedSoundOutput::finished);
    output.play(quorvel::chime::repeatSet2); // not loaded
    QVERIFY(finished.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
}

QTEST_MAIN(SoundFinishedTest)
#include "tst_soundfinished.moc"
