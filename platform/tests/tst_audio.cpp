/*
 * Drives the program's AudioSinkOutput against a private pulseaudio server and measures what it
 * plays by recording the server's null sink through its monitor. initTestCase points PULSE_SERVER
 * and PULSE_RUNTIME_PATH at a socket in a temporary folder before any output exists, so the output
 * and the pactl and parec processes it starts inherit them and reach only this server. startServer
 * and stopServer are also used mid-test, so serverGoneAndBack can kill the server and start it
 * again under the same output.
 */
#include "core/chimes.h"
#include "platform/soundoutput.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

// The real sound output against a real audio server of the test's own: what is played is
// recorded from the server's null sink and measured.
class AudioTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void chimeReachesTheSpeakers();
    void serverGoneAndBack();

private:
    bool startServer();
    void stopServer();
    double loudnessOver(int milliseconds); // RMS of what the sink plays meanwhile, 0 to 1

    // Holds the server's socket and runtime files; it is removed with the test object.
    QTemporaryDir m_runtime;
    QString m_socket;
    QProcess m_server;
};

void AudioTest::initTestCase()
{
    // QSKIP in initTestCase skips every test of the class, so a machine without the server binary
    // passes rather than fails.
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        QSKIP("no pulseaudio on this machine");
    m_socket = m_runtime.filePath(QStringLiteral("native"));
    qputenv("PULSE_SERVER", "unix:" + m_socket.toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", m_runtime.path().toLocal8Bit());
    QVERIFY(startServer());
}

void AudioTest::cleanupTestCase()
{
    stopServer();
}

bool AudioTest::startServer()
{
    m_server.setProgram(QStringLiteral("pulseaudio"));
    // With -n no default script is loaded, so the only modules are those listed here: the socket
    // protocol at m_socket, a null sink named test, and module-always-sink. The idle and exit
    // options keep the server running between plays.
    m_server.setArguments({"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
                           "--load=module-native-protocol-unix socket=" + m_socket,
                           "--load=module-null-sink sink_name=test", "--load=module-always-sink"});
    m_server.start();
    if (!m_server.waitForStarted())
        return false;
    QElapsedTimer waited;
    waited.start();
    // The socket appears some time after the process starts: poll every 20 ms for up to 10 s. A
    // timeout is not reported here; pactl failing below returns false instead.
    while (!QFile::exists(m_socket) && waited.elapsed() < 10000)
        QTest::qWait(20);
    return QProcess::execute(QStringLiteral("pactl"), {"set-default-sink", "test"}) == 0;
}

void AudioTest::stopServer()
{
    // Returns at once when the server is already down, so cleanupTestCase after serverGoneAndBack
    // does nothing twice.
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.kill();
    m_server.waitForFinished();
    // Removed so the next startServer's wait for the socket sees only the new server's file.
    QFile::remove(m_socket);
}

double AudioTest::loudnessOver(int milliseconds)
{
    QProcess recorder;
    recorder.start(QStringLiteral("parec"), {"--raw", "--format=s16le", "--rate=8000", "--channels=1", "-d", "test.monitor"});
    // -1 when parec cannot start, which fails every caller's loudness check.
    if (!recorder.waitForStarted())
        return -1;
    QTest::qWait(milliseconds);
    recorder.terminate();
    recorder.waitForFinished();
    const QByteArray pcm = recorder.readAllStandardOutput();
    double sum = 0;
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    // Two bytes per sample; an odd trailing byte is dropped by the integer division.
    const qsizetype count = pcm.size() / 2;
    for (qsizetype i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    // RMS scaled to 0..1: samples all at ±3277 give 3277 / 32768, about 0.1. An empty recording
    // gives 0.
    return count ? std::sqrt(sum / count) / 32768.0 : 0;
}

void AudioTest::chimeReachesTheSpeakers()
{
    quorvel::AudioSinkOutput output({quorvel::chime::callSet1});
    // An idle null sink takes a moment before what is played reaches its monitor: keep
    // playing while recording.
    QTimer replay;
    // A play every 400 ms gives about ten plays while the 4000 ms recording runs. The connection
    // is tied to output, so it ends when output does.
    connect(&replay, &QTimer::timeout, &output, [&] { output.play(quorvel::chime::callSet1); });
    replay.start(400);
    QVERIFY(loudnessOver(4000) > 0.02);
}

void AudioTest::serverGoneAndBack()
{
    quorvel::AudioSinkOutput output({quorvel::chime::callSet1});
    output.play(quorvel::chime::callSet1);
    stopServer();
    // Calls go on without a server: every play returns, silently (a hang fails by timeout).
    for (int call = 0; call < 20; ++call) {
        output.play(quorvel::chime::callSet1);
        QTest::qWait(10);
    }
    // The same socket path and sink name as before, so PULSE_SERVER still points at the new
    // server.
    QVERIFY(startServer());
    QTimer replay;
    connect(&replay, &QTimer::timeout, &output, [&] { output.play(quorvel::chime::callSet1); });
    replay.start(400);
    QVERIFY2(loudnessOver(4000) > 0.02, "the chimes play again once a server is back");
}

QTEST_MAIN(AudioTest)
#include "tst_audio.moc"
