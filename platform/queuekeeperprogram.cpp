/*
 * Runs the room's queue keeper as a process with no window. runQueueKeeper builds the
 * QCoreApplication. run() then reads the room and queue settings, takes a lock file in the data
 * folder, opens the QueueStore and wires a RoomClient to a QueueKeeper before entering the event
 * loop. The order holds throughout: settings are checked before any file is touched, the lock is
 * held before the store opens, and the client starts only after every connection and signal
 * handler is in place. The loop ends through QCoreApplication::exit, called from the keeper's
 * superseded or left signals or from a stop signal relayed through a socket pair. exitCode, shared
 * by those lambdas, becomes the value run() returns.
 */
#include "queuekeeperprogram.h"

#include "core/inisection.h"
#include "core/queuesettings.h"
#include "core/roomsettings.h"
#include "platform/appinfo.h"
#include "platform/clock.h"
#include "platform/queuekeeper.h"
#include "platform/queuestore.h"
#include "platform/roomclient.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvel {

namespace {

// Kept beside the queue file in the data folder. QLockFile writes the holder's pid, host name and
// application name into it, and the already-running message reads these back.
const QString lockFileName = QStringLiteral("QUORVEL_FILA.LCK");
// How long a stop waits for the broker to take the cleared presence.
constexpr int leaveWaitMs = 2000;

// "hh:mm:ss mensagem" on stderr and in QUORVEL_FILA_YYYYMMDD.LOG in the data folder,
// opened for each line so that a log moved away or a new day's file needs no restart.
class KeeperLog {
public:
    // Holds the clock by reference, so the clock must outlive the log; run() declares the clock
    // first and the log after it.
    KeeperLog(const QString &folder, const Clock &clock)
        : m_folder(folder)
        , m_clock(clock)
    {
    }
    void operator()(const QString &message) const
    {
        const QDateTime now = m_clock.now();
        const QByteArray line = (now.toString(QStringLiteral("HH:mm:ss ")) + message + u'\n').toUtf8();
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
        // The name follows the clock's date at each line, so a line written just after midnight
        // goes to the new day's file without reopening anything.
        QFile file(m_folder + now.toString(QStringLiteral("'/QUORVEL_FILA_'yyyyMMdd'.LOG'")));
        // If the file cannot be opened, the line is dropped from the file only, because it has
        // already gone to stderr.
        if (file.open(QIODevice::Append))
            file.write(line);
    }

private:
    QString m_folder;
    const Clock &m_clock;
};

// The client id of the keeper run from `folder` on this machine: the same on every run, so a
// restarted keeper takes the place of its killed run's connection at once.
QString keeperClientId(const QString &folder)
{
    // The host name and the absolute folder path are joined by a newline and hashed. The first 24
    // hex digits of the SHA-256 follow the fixed prefix, giving a 37-character id. The same folder
    // reached by a relative path hashes the same, while another folder or host gives another id.
    const QByteArray place = QSysInfo::machineHostName().toUtf8() + '\n' + QDir(folder).absolutePath().toUtf8();
    return QStringLiteral("quorvel-fila-") + QString::fromLatin1(QCryptographicHash::hash(place, QCryptographicHash::Sha256).toHex().left(24));
}

// SIGTERM and SIGINT reach the event loop through a socket pair: a handler may only write.
int stopSignalFds[2] = {-1, -1};

// Writes one byte to the first end, and the notifier on the second end wakes the event loop. write
// is async-signal-safe, and a failed write is ignored.
void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopSignalFds[0], &byte, 1);
}

// Logs every problem of both sections before returning, so one start reports them all. It fills
// room and queue even when there are problems, but returns true only when there are none. A file
// with no configured [Sala] returns false before either output is touched.
bool settingsRead(const QString &folder, const KeeperLog &log, RoomSettings *room, QueueSettings *queue)
{
    const QString path = roomSettingsPath(folder);
    const RoomSettingsRead read = readRoomSettings(path, RoomRole::Keeper);
    if (!read.configured) {
        log(QStringLiteral("%1 não tem a seção [Sala] com o Servidor da sala: a fila não sabe a que sala servir.")
                .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    for (const RoomSettingsProblem &problem : read.problems)
        log(QStringLiteral("%1, seção [Sala]: %2").arg(roomSettingsFileName, problem.message));
    // The queue's keys are parsed from the text of the same settings file as the room's.
    const QueueSettingsRead queueRead = parseQueueSettings(readIniText(path));
    for (const QueueSettingsProblem &problem : queueRead.problems)
        log(describeQueueSettingsProblem(problem));
    *room = read.settings;
    *queue = queueRead.settings;
    return read.problems.isEmpty() && queueRead.problems.isEmpty();
}

int run(const QString &folder)
{
    SystemClock clock;
    const KeeperLog log(folder, clock);
    RoomSettings room;
    QueueSettings queue;
    if (!settingsRead(folder, log, &room, &queue))
        return int(KeeperExit::Settings);

    QLockFile lock(folder + u'/' + lockFileName);
    // Only a holder that is no longer running leaves a stale lock, however old.
    lock.setStaleLockTime(0);
    // A timeout of 0 makes the attempt fail at once instead of waiting for the holder to leave.
    if (!lock.tryLock(0)) {
        qint64 pid = 0;
        QString host, application;
        // Only a held lock whose holder info can be read counts as another keeper. Any other
        // failure, such as a folder that cannot be written, leaves with the Database code.
        if (lock.error() == QLockFile::LockFailedError && lock.getLockInfo(&pid, &host, &application)) {
            log(QStringLiteral("Já há uma fila em execução nesta pasta (processo %1).").arg(pid));
            return int(KeeperExit::AnotherKeeper);
        }
        log(QStringLiteral("A pasta %1 não pode ser gravada: a fila precisa dela para o arquivo de trava e o da fila.")
                .arg(QDir::toNativeSeparators(folder)));
        return int(KeeperExit::Database);
    }

    QString error;
    // Opened only once the lock is held, so two keepers started from this folder never open the
    // file together.
    const std::unique_ptr<QueueStore> store = QueueStore::open(folder + u'/' + queueStoreFileName, queue, clock, &error);
    if (!store) {
        log(error);
        return int(KeeperExit::Database);
    }

    // A new UUID on every run, unlike keeperClientId, together with the host, folder and start
    // time, is handed to the keeper as its presence.
    const KeeperPresence presence{QUuid::createUuid().toString(QUuid::WithoutBraces), QSysInfo::machineHostName(),
                                  QDir::toNativeSeparators(folder), clock.now()};
    RoomClient client;
    QueueKeeper keeper(client, *store, clock, room.name, presence, log);
    // Stays Stopped unless the keeper is superseded. The left handler and the stop timer both read
    // it, so a superseded keeper that later leaves still exits with AnotherKeeper.
    int exitCode = int(KeeperExit::Stopped);
    QObject::connect(&keeper, &QueueKeeper::superseded, &keeper, [&](const QString &message) {
        log(message);
        exitCode = int(KeeperExit::AnotherKeeper);
        QCoreApplication::exit(exitCode);
    });
    QObject::connect(&keeper, &QueueKeeper::left, &keeper, [&] { QCoreApplication::exit(exitCode); });
    // Holds the last failure logged. Repeated WaitingToRetry states with the same failure are
    // logged once, so a server that stays down gives one line rather than one per retry. A
    // successful connection resets it so that the next loss is logged.
    RoomFailure told = RoomFailure::None;
    QObject::connect(&client, &RoomTransport::connectionChanged, &keeper, [&](RoomConnection state, RoomFailure failure) {
        if (state == RoomConnection::Connected) {
            log(QStringLiteral("Conectada ao servidor da sala %1 (%2:%3).").arg(room.name, room.server).arg(room.effectivePort()));
            told = RoomFailure::None;
        } else if (state == RoomConnection::WaitingToRetry && failure != told) {
            log(QStringLiteral("Sem conexão com o servidor da sala: %1").arg(describe(failure)));
            told = failure;
        }
    });

    // Made before the handlers are installed, so a signal always finds both ends open. If it
    // fails, run() returns before the client ever starts.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, stopSignalFds) != 0) {
        log(QStringLiteral("Não foi possível preparar o encerramento pelo sistema."));
        return int(KeeperExit::Stopped);
    }
    QSocketNotifier stopNotifier(stopSignalFds[1], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &keeper, [&] {
        // Disabled at once because the byte is never read, so the notifier would otherwise fire
        // again and again. A second SIGTERM or SIGINT therefore starts no second leave.
        stopNotifier.setEnabled(false);
        log(QStringLiteral("Encerrando a fila a pedido do sistema."));
        keeper.leave();
        // Whichever comes first ends exec: the keeper's left signal, or this timer after
        // leaveWaitMs if left never arrives.
        QTimer::singleShot(leaveWaitMs, &keeper, [&] { QCoreApplication::exit(exitCode); });
    });
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of making them fail with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    log(QStringLiteral("Fila da sala %1 iniciada em %2 (%3).").arg(room.name, presence.host, presence.folder));
    // The last will carries an empty payload on the keeper's topic, so a connection lost without a
    // leave still clears the presence.
    client.start(room, keeperClientId(folder), {}, LastWill{queueKeeperTopic(room.name), QByteArray(), true});
    // Returns the code given to QCoreApplication::exit: Stopped, or AnotherKeeper once superseded.
    const int code = QCoreApplication::exec();
    log(QStringLiteral("Fila da sala %1 parada.").arg(room.name));
    return code;
}

} // namespace

int runQueueKeeper(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(applicationTitle);
    return run(dataFolder());
}

} // namespace quorvel
