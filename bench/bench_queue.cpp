// The room's queue: a ticket issued and a "Próximo" answered by the real keeper, quorvel
// --fila, through a real Mosquitto on loopback set up by tools/sala (users, passwords, ACL),
// with 50 counters connected. Beside it in the same run, each sample in turn with the keeper's,
// the same way without the keeper's work: a request to a bare relay of the same broker users
// and ACL that answers at once (two hops, QoS 1, as the keeper's). The keeper's memory at the
// start of a day and after 5,000 tickets issued and called, and its answers at the start of a
// day against those with the day's 9,999 tickets in it, each beside a page flushed to the same
// disk (the keeper flushes every change before it answers, and other work on the machine shows
// there first).
//
//   bench_queue <quorvel executable> [samples]      (300 unless told)

#include "benchstats.h"
#include "roombench.h"

#include "core/queuemessage.h"
#include "platform/roomclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <map>
#include <sys/prctl.h>
#include <signal.h>
#include <unistd.h>

namespace quorvel::bench {

const QString room = QStringLiteral("Fila-Bench");
// The relay's room, on the same broker with the same kind of users and ACL.
const QString relayRoom = QStringLiteral("Fila-Eco");
constexpr int counters = 50;
constexpr int dayOfTickets = 5000;
constexpr int waitMs = 30000;
int samples = 300;

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// One MQTT 5 client of the room with its own user, and the answers it has heard, by id.
struct Asker {
    Asker(const quorvel::test::TestBroker &broker, const QString &roomName, const QString &role, const quorvel::QueueSender &as)
        : sender(as)
        , roomName(roomName)
    {
        client.subscribe(quorvel::queueAnswerTopic(roomName, sender));
        QObject::connect(&client, &quorvel::RoomTransport::messageReceived, &client,
                         [this](const QString &, const QByteArray &payload, const quorvel::MessageProperties &) {
                             if (const auto answer = quorvel::decodeQueueAnswer(payload))
                                 answers[answer->id] = *answer;
                         });
        client.start(roomSettings(broker.port(), quorvel::test::TestBroker::user(role, roomName),
                                  broker.password(role, roomName), roomName, 0),
                     QStringLiteral("bench-fila-%1-%2").arg(role, QUuid::createUuid().toString()));
    }

    // From the publish to the answer on this client's thread of the benchmark (ns); the answer
    // itself in `answer`.
    qint64 ask(quorvel::QueueRequestType type, quorvel::QueueAnswer *answer = nullptr)
    {
        const quorvel::QueueRequest request{QStringLiteral("b%1").arg(++next), type, quorvel::TicketKind::Normal};
        QElapsedTimer timer;
        timer.start();
        const QByteArray payload = quorvel::encodeQueueRequest(request);
        const quorvel::MessageProperties properties{quorvel::queueAnswerTopic(roomName, sender), request.id.toUtf8()};
        require(client.publish(quorvel::queueRequestTopic(roomName, sender), payload, false, next, properties), "a request is sent");
        require(waitFor([&] { return answers.count(request.id) > 0; }, waitMs), "a request is answered");
        const qint64 elapsed = timer.nsecsElapsed();
        if (answer)
            *answer = answers.at(request.id);
        answers.erase(request.id);
        return elapsed;
    }

    quorvel::QueueSender sender;
    QString roomName;
    quorvel::RoomClient client;
    std::map<QString, quorvel::QueueAnswer> answers;
    int next = 0;
};

// The keeper's place in the relay's room, with its user: every request answered at once, with
// an answer the size of the keeper's.
struct Relay {
    explicit Relay(const quorvel::test::TestBroker &broker)
    {
        client.subscribe(quorvel::queueRequestFilter(relayRoom));
        QObject::connect(&client, &quorvel::RoomTransport::messageReceived, &client,
                         [this](const QString &topic, const QByteArray &payload, const quorvel::MessageProperties &properties) {
                             const auto sender = quorvel::parseQueueRequestTopic(relayRoom, topic);
                             if (!sender)
                                 return;
                             const auto request = quorvel::decodeQueueRequest(payload, *sender);
                             if (!std::holds_alternative<quorvel::QueueRequest>(request))
                                 return;
                             quorvel::QueueAnswer answer;
                             answer.id = std::get<quorvel::QueueRequest>(request).id;
                             answer.ticket = 42;
                             answer.issued = QDateTime::currentDateTime();
                             answer.day = answer.issued.date().toString(Qt::ISODate);
                             client.publish(properties.responseTopic, quorvel::encodeQueueAnswer(answer), false, 0, properties);
                         });
        client.start(roomSettings(broker.port(), quorvel::test::TestBroker::user(QStringLiteral("fila"), relayRoom),
                                  broker.password(QStringLiteral("fila"), relayRoom), relayRoom, 0),
                     QStringLiteral("bench-fila-eco-") + QUuid::createUuid().toString());
    }
    quorvel::RoomClient client;
};

double mb(long kb)
{
    return double(kb) / 1024.0;
}

// The disk's share, beside the keeper's: a page appended to a file in its folder and flushed
// to the disk, as each of its answers that changes the queue is before it is sent.
class DiskProbe {
public:
    explicit DiskProbe(const QString &path)
        : m_file(path)
    {
        require(m_file.open(QIODevice::WriteOnly), "the disk probe's file opens");
    }
    double flushMs()
    {
        m_file.write(QByteArray(4096, 'x'));
        m_file.flush();
        QElapsedTimer timer;
        timer.start();
        ::fsync(m_file.handle());
        return ms(timer.nsecsElapsed());
    }

private:
    QFile m_file;
};

struct Latencies {
    std::vector<double> issue, next, relay, disk;
};

// Each sample: the relay's round trip, a ticket issued, and a counter's "Próximo" for it, in
// turn, each counter in its turn.
Latencies measure(Asker &issuer, std::vector<std::unique_ptr<Asker>> &countersAsking, Asker &relayAsker, DiskProbe &disk, int count)
{
    Latencies times;
    for (int i = 0; i < count; ++i) {
        times.relay.push_back(ms(relayAsker.ask(quorvel::QueueRequestType::Next)));
        times.disk.push_back(disk.flushMs());
        quorvel::QueueAnswer issued, called;
        times.issue.push_back(ms(issuer.ask(quorvel::QueueRequestType::Issue, &issued)));
        require(issued.outcome == quorvel::QueueOutcome::Ok, "a ticket is issued");
        times.next.push_back(ms(countersAsking[std::size_t(i) % countersAsking.size()]->ask(quorvel::QueueRequestType::Next, &called)));
        require(called.outcome == quorvel::QueueOutcome::Ok, "a ticket is called");
    }
    return times;
}

} // namespace quorvel::bench

int main(int argc, char *argv[])
{
    using namespace quorvel::bench;
    QCoreApplication app(argc, argv);
    require(argc > 1, "usage: bench_queue <quorvel executable> [samples]");
    if (argc > 2)
        samples = std::max(10, std::atoi(argv[2]));
    qputenv("PATH", qgetenv("PATH") + ":/usr/sbin:/sbin");

    QTemporaryDir work;
    require(quorvel::test::runSalaScript(QStringLiteral("gerar-certificados.sh"),
                                         {"--destino", work.filePath("ca"), "--servidor", "127.0.0.1"}),
            "the certificates are made");
    quorvel::test::TestBroker broker(work.filePath(QStringLiteral("broker")), room, counters);
    require(broker.configure(work.filePath(QStringLiteral("ca"))) && broker.addRoom(relayRoom, 1) && broker.start(),
            "the broker starts");

    // The keeper in a folder of its own, as instalar-fila.sh leaves it: the executable and its
    // QUORVEL.INI, the [Fila] defaults.
    const QString folder = work.filePath(QStringLiteral("fila"));
    QDir().mkpath(folder);
    require(QFile::copy(QString::fromLocal8Bit(argv[1]), folder + QStringLiteral("/quorvel")), "the keeper is copied");
    writeIni(folder, roomSettings(broker.port(), broker.user(QStringLiteral("fila")), broker.password(QStringLiteral("fila")), room, 0));
    QProcess keeper;
    keeper.setProgram(folder + QStringLiteral("/quorvel"));
    keeper.setArguments({QStringLiteral("--fila")});
    keeper.setWorkingDirectory(folder);
    keeper.setStandardOutputFile(folder + QStringLiteral("/saida.txt"));
    keeper.setStandardErrorFile(folder + QStringLiteral("/saida.txt"));
    keeper.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    keeper.start();
    require(keeper.waitForStarted(), "the keeper starts");

    Asker issuer(broker, room, QStringLiteral("emissor1"), {quorvel::QueueSender::Role::Issuer, 1});
    std::vector<std::unique_ptr<Asker>> countersAsking;
    for (int n = 1; n <= counters; ++n)
        countersAsking.push_back(std::make_unique<Asker>(broker, room, QStringLiteral("guiche%1").arg(n),
                                                         quorvel::QueueSender{quorvel::QueueSender::Role::Counter, n}));
    Relay relay(broker);
    Asker relayAsker(broker, relayRoom, QStringLiteral("guiche1"), {quorvel::QueueSender::Role::Counter, 1});
    require(waitFor(
                [&] {
                    return issuer.client.isConnected() && relay.client.isConnected() && relayAsker.client.isConnected()
                        && std::all_of(countersAsking.begin(), countersAsking.end(), [](const auto &c) { return c->client.isConnected(); });
                },
                waitMs),
            "every client connects");
    // The keeper answers once it is connected and subscribed: until then a request goes
    // unheard, and is sent again with its id.
    {
        Asker &first = *countersAsking.front();
        const quorvel::QueueRequest probe{QStringLiteral("sonda"), quorvel::QueueRequestType::Next};
        const quorvel::MessageProperties properties{quorvel::queueAnswerTopic(room, first.sender), probe.id.toUtf8()};
        require(waitFor(
                    [&] {
                        first.client.publish(quorvel::queueRequestTopic(room, first.sender), quorvel::encodeQueueRequest(probe), false, 0,
                                             properties);
                        return waitFor([&] { return first.answers.count(probe.id) > 0; }, 500);
                    },
                    waitMs),
                "the keeper answers");
    }

    // The start of a day: warm-up, memory, then the figures.
    DiskProbe disk(work.filePath(QStringLiteral("fila/disco.bin")));
    measure(issuer, countersAsking, relayAsker, disk, 20);
    const long rssStart = residentKb(QString::number(keeper.processId()));
    const Latencies start = measure(issuer, countersAsking, relayAsker, disk, samples);

    // A day's work: tickets issued and called, two at a time waiting.
    QElapsedTimer dayTimer;
    dayTimer.start();
    const int dayIssued = 20 + samples;
    for (int i = dayIssued; i < dayOfTickets; ++i) {
        quorvel::QueueAnswer issued, called;
        issuer.ask(quorvel::QueueRequestType::Issue, &issued);
        countersAsking[std::size_t(i) % countersAsking.size()]->ask(quorvel::QueueRequestType::Next, &called);
        require(issued.outcome == quorvel::QueueOutcome::Ok && called.outcome == quorvel::QueueOutcome::Ok, "the day goes on");
    }
    const double daySeconds = double(dayTimer.elapsed()) / 1000.0;
    const long rssDay = residentKb(QString::number(keeper.processId()));

    // The rest of the day's numbers issued with nobody called, but for the last samples: the
    // day's 9,999 tickets in the keeper's store and thousands waiting.
    const int fullFrom = quorvel::lastQueueTicket - samples + 1;
    for (int i = dayOfTickets; i < fullFrom - 1; ++i) {
        quorvel::QueueAnswer issued;
        issuer.ask(quorvel::QueueRequestType::Issue, &issued);
        require(issued.outcome == quorvel::QueueOutcome::Ok, "the day fills");
    }
    std::vector<double> fullIssue, fullNext, fullRelay, fullDisk;
    for (int i = 0; i < samples; ++i) {
        fullRelay.push_back(ms(relayAsker.ask(quorvel::QueueRequestType::Next)));
        fullDisk.push_back(disk.flushMs());
        quorvel::QueueAnswer issued;
        fullIssue.push_back(ms(issuer.ask(quorvel::QueueRequestType::Issue, &issued)));
        require(issued.outcome == quorvel::QueueOutcome::Ok, "the day's last tickets are issued");
    }
    quorvel::QueueAnswer full;
    issuer.ask(quorvel::QueueRequestType::Issue, &full);
    for (int i = 0; i < samples; ++i) {
        fullDisk.push_back(disk.flushMs());
        quorvel::QueueAnswer called;
        fullNext.push_back(ms(countersAsking[std::size_t(i) % countersAsking.size()]->ask(quorvel::QueueRequestType::Next, &called)));
        require(called.outcome == quorvel::QueueOutcome::Ok, "a ticket of the full day is called");
    }
    const long rssFull = residentKb(QString::number(keeper.processId()));
    require(keeper.state() == QProcess::Running, "the keeper ran to the end");
    ::kill(pid_t(keeper.processId()), SIGKILL);
    keeper.waitForFinished();

    const Summary relayStart = summarise(start.relay);
    const Summary issueStart = summarise(start.issue);
    const Summary nextStart = summarise(start.next);
    const QString goal = QStringLiteral("p99 < 20 ms");
    const auto ratio = [](const Summary &s, const Summary &base) { return number(s.median / base.median, 2) + u'x'; };
    const auto baselineOf = [](const Summary &base, const QString &what) { return number(base.median, 2) + QStringLiteral(" (") + what + u')'; };
    const QString relayName = QStringLiteral("relay");
    printRow(QStringLiteral("Issue → answer, start of a day, through the keeper (ms)"), issueStart, 2, baselineOf(relayStart, relayName),
             ratio(issueStart, relayStart), goal, yesNo(issueStart.p99 < 20));
    printRow(QStringLiteral("\"Próximo\" → answer, start of a day, through the keeper (ms)"), nextStart, 2,
             baselineOf(relayStart, relayName), ratio(nextStart, relayStart), goal, yesNo(nextStart.p99 < 20));
    printRow(QStringLiteral("Plain round trip: request → bare relay → answer, same broker, users and QoS 1 (ms)"), relayStart, 2,
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    const Summary issueFull = summarise(fullIssue);
    const Summary nextFull = summarise(fullNext);
    const Summary relayFull = summarise(fullRelay);
    printRow(QStringLiteral("Issue → answer, the day's last %1 tickets (to 9,999, thousands waiting) (ms)").arg(samples), issueFull, 2,
             baselineOf(issueStart, QStringLiteral("start of day")), ratio(issueFull, issueStart), goal, yesNo(issueFull.p99 < 20));
    printRow(QStringLiteral("\"Próximo\" → answer, 9,999 tickets in the day (ms)"), nextFull, 2,
             baselineOf(nextStart, QStringLiteral("start of day")), ratio(nextFull, nextStart), goal, yesNo(nextFull.p99 < 20));
    printRow(QStringLiteral("Plain round trip, meanwhile (ms)"), relayFull, 2, QStringLiteral("–"), QStringLiteral("–"),
             QStringLiteral("–"), QStringLiteral("–"));
    const Summary diskStart = summarise(start.disk);
    const Summary diskFull = summarise(fullDisk);
    printRow(QStringLiteral("Disk alone: 4 KB appended and fsynced in the keeper's folder, start of a day (ms)"), diskStart, 2,
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    printRow(QStringLiteral("Disk alone, meanwhile with the day's 9,999 tickets (ms)"), diskFull, 2,
             baselineOf(diskStart, QStringLiteral("start of day")), ratio(diskFull, diskStart), QStringLiteral("–"), QStringLiteral("–"));
    const auto rssRow = [](const QString &what, long kb, long baseKb, const QString &baseName, const QString &goalText,
                           const QString &met) {
        Summary s;
        s.n = 1;
        s.min = s.median = s.p90 = s.p99 = s.max = mb(kb);
        printRow(what, s, 1, number(mb(baseKb), 1) + QStringLiteral(" (") + baseName + u')',
                 (kb >= baseKb ? QStringLiteral("+") : QString()) + number(mb(kb - baseKb), 1) + QStringLiteral(" MB"), goalText, met);
    };
    Summary startRow;
    startRow.n = 1;
    startRow.min = startRow.median = startRow.p90 = startRow.p99 = startRow.max = mb(rssStart);
    printRow(QStringLiteral("Keeper's RSS at the start of a day (MB)"), startRow, 1, QStringLiteral("–"), QStringLiteral("–"),
             QStringLiteral("–"), QStringLiteral("–"));
    const QString none = QStringLiteral("–");
    rssRow(QStringLiteral("Keeper's RSS after %1 tickets issued and called (MB)").arg(dayOfTickets), rssDay, rssStart,
           QStringLiteral("start of day"), none, none);
    // What a day's first thousands of tickets add is the store's cache filling; after that, nothing more.
    rssRow(QStringLiteral("Keeper's RSS with the day's 9,999 tickets (MB)"), rssFull, rssDay,
           QStringLiteral("after %1").arg(dayOfTickets), QStringLiteral("no growth (≤ +0.5 MB)"), yesNo(rssFull - rssDay <= 512));
    std::fprintf(stderr, "note: the queue's day of %d tickets issued and called one request at a time: %.1f s (%.0f requests/s)\n",
                 dayOfTickets - dayIssued, daySeconds, 2.0 * (dayOfTickets - dayIssued) / daySeconds);
    std::fprintf(stderr, "note: the keeper's answer to an issue once the day's numbers are gone: %s\n",
                 full.outcome == quorvel::QueueOutcome::DayFull ? "esgotada, as it should" : "**not esgotada**");
    return 0;
}
