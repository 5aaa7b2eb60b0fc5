// A busy building: 50 counters in 5 rooms on one Mosquitto, each counter calling every few
// seconds through the console's own room link (outbox, client, publisher, on its thread). Measured: each call's
// delivery from the console's publish to a subscriber of its room (median, p99), that every
// call arrives once and in order, and the CPU and memory of one room's real screen,
// quorvel --painel-sala (offscreen, voice on, no audio device), sampled over the run.
//
//   bench_room_building <quorvel executable> [seconds] [seconds between a counter's calls]
//                       (60 and 5 unless told; the figures in docs/sala.md are of 600 s)

#include "benchstats.h"
#include "roombench.h"

#include "console/consoleroom.h"
#include "platform/roomclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <map>
#include <sys/prctl.h>
#include <signal.h>
#include <unistd.h>

namespace quorvel::bench {

constexpr int rooms = 5;
constexpr int countersPerRoom = 10;
constexpr int sampleMilliseconds = 10000;
constexpr int waitMs = 30000;

QString roomName(int room)
{
    return QStringLiteral("Predio-%1").arg(room);
}

// A Mosquitto for the building, open to any user: the ACL's cost is not what is measured here.
class BuildingBroker {
public:
    explicit BuildingBroker(const QString &folder)
    {
        m_port = quorvel::test::freePort();
        QFile conf(folder + QStringLiteral("/mosquitto.conf"));
        require(conf.open(QIODevice::WriteOnly), "the broker's configuration is written");
        conf.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\npersistence false\nmax_packet_size 16384\n"
                                  "log_dest none\n")
                       .arg(m_port)
                       .toUtf8());
        conf.close();
        m_process.setProgram(QStringLiteral("mosquitto"));
        m_process.setArguments({QStringLiteral("-c"), conf.fileName()});
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start();
        require(m_process.waitForStarted() && waitFor([this] { return quorvel::test::accepts(m_port); }, waitMs),
                "the building's broker starts");
    }
    ~BuildingBroker()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    int port() const { return m_port; }

private:
    int m_port = 0;
    QProcess m_process;
};

// One counter's console, as far as the room goes: its outbox, client and publisher on a
// thread of their own, as the console has them (each console is a PC of its own).
struct Counter {
    Counter(const QString &folder, const quorvel::RoomSettings &settings)
        : room(folder, quorvel::connectToRoom)
        , name(settings.name)
        , number(settings.counter)
    {
        room.apply(settings);
    }
    quorvel::ConsoleRoom room;
    QString name;
    int number;
    int next = 0;
    QTimer timer;
};

// A room's subscriber: when each call arrived, and whether any came twice or out of order.
struct Observer {
    quorvel::RoomClient client;
    std::map<std::pair<int, QString>, qint64> arrivals; // by counter and ticket, in ns of the run
    std::map<QUuid, qint64> lastSeq;
    int duplicates = 0;
    int outOfOrder = 0;
};

// The screen process's CPU time (ms) and resident memory (kB), from /proc.
std::pair<double, long> processUse(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!stat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
        return {-1, -1};
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble(); // utime, stime
    long rss = -1;
    for (const QByteArray &entry : status.readAll().split('\n')) {
        if (entry.startsWith("VmRSS:"))
            rss = entry.mid(6).trimmed().split(' ').first().toLong();
    }
    return {ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK)), rss};
}

} // namespace quorvel::bench

int main(int argc, char *argv[])
{
    using namespace quorvel::bench;
    QCoreApplication app(argc, argv);
    require(argc > 1, "usage: bench_room_building <quorvel executable> [seconds] [seconds between calls]");
    const QString program = QString::fromLocal8Bit(argv[1]);
    const int seconds = argc > 2 ? std::max(20, std::atoi(argv[2])) : 60;
    const int interval = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    qputenv("PATH", qgetenv("PATH") + ":/usr/sbin:/sbin");

    QTemporaryDir work;
    BuildingBroker broker(work.path());
    QElapsedTimer run;
    run.start();

    // One subscriber per room, to time every delivery.
    std::vector<std::unique_ptr<Observer>> observers;
    for (int r = 1; r <= rooms; ++r) {
        auto observer = std::make_unique<Observer>();
        Observer *o = observer.get();
        QObject::connect(&o->client, &quorvel::RoomTransport::messageReceived, &o->client, [o, &run](const QString &topic, const QByteArray &payload) {
            const auto parsed = quorvel::parseRoomTopic(topic);
            if (!parsed || parsed->kind != quorvel::RoomTopicKind::Events)
                return;
            const auto event = std::get<quorvel::RoomEvent>(quorvel::decodeRoomEvent(payload, parsed->counter));
            qint64 &last = o->lastSeq[event.consoleId];
            if (event.seq <= last)
                ++(event.seq == last ? o->duplicates : o->outOfOrder);
            last = std::max(last, event.seq);
            o->arrivals.emplace(std::pair{event.counter, event.ticket}, run.nsecsElapsed());
        });
        o->client.subscribe(quorvel::roomTopicFilter(roomName(r)));
        o->client.start(roomSettings(broker.port(), QStringLiteral("observador"), QStringLiteral("x"), roomName(r), 0),
                        QStringLiteral("bench-observador-%1").arg(r));
        observers.push_back(std::move(observer));
    }
    require(waitFor([&] { return std::all_of(observers.begin(), observers.end(), [](const auto &o) { return o->client.isConnected(); }); }, waitMs),
            "the observers connect");

    // The first room's screen, the real program.
    QDir(work.path()).mkdir(QStringLiteral("painel"));
    const QString screenFolder = work.filePath(QStringLiteral("painel"));
    require(QFile::copy(program, screenFolder + QStringLiteral("/quorvel")), "the program is copied for the screen");
    auto screenSettings = roomSettings(broker.port(), QStringLiteral("painel"), QStringLiteral("x"), roomName(1), 0);
    writeIni(screenFolder, screenSettings);
    QProcess screen;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent")); // no audio device
    screen.setProcessEnvironment(environment);
    screen.setProgram(screenFolder + QStringLiteral("/quorvel"));
    screen.setArguments({QStringLiteral("--painel-sala")});
    screen.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    screen.setStandardOutputFile(QProcess::nullDevice());
    screen.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    screen.start();
    require(screen.waitForStarted(), "the room's screen starts");

    // The counters, each calling every `interval` seconds from a moment of its own.
    std::map<std::pair<QString, int>, std::map<QString, qint64>> sent; // by room and counter: ticket → ns
    std::vector<std::unique_ptr<Counter>> counters;
    for (int r = 1; r <= rooms; ++r) {
        for (int c = 1; c <= countersPerRoom; ++c) {
            const QString folder = work.filePath(QStringLiteral("%1-%2").arg(roomName(r)).arg(c));
            QDir().mkpath(folder);
            auto counter = std::make_unique<Counter>(folder, roomSettings(broker.port(), QStringLiteral("guiche%1").arg(c),
                                                                          QStringLiteral("x"), roomName(r), c));
            Counter *k = counter.get();
            QObject::connect(&k->timer, &QTimer::timeout, &k->timer, [k, &sent, &run, interval] {
                k->timer.start(interval * 1000);
                const QString ticket = QString::number(++k->next);
                sent[{k->name, k->number}][ticket] = run.nsecsElapsed();
                k->room.publish(quorvel::RoomEventType::Call, ticket, {}, QDateTime::currentDateTime());
            });
            counters.push_back(std::move(counter));
        }
    }
    require(waitFor([&] { return std::all_of(counters.begin(), counters.end(), [](const auto &k) { return k->room.state() == quorvel::ConsoleRoom::State::Connected; }); }, waitMs),
            "the counters connect");
    for (auto &counter : counters)
        counter->timer.start(int(QRandomGenerator::global()->bounded(interval * 1000)));

    // The screen's use of the machine, every 10 s.
    std::vector<double> cpuPercent;
    std::vector<double> rssMb;
    auto [lastCpu, lastRss] = processUse(screen.processId());
    qint64 lastSample = run.elapsed();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &sampler, [&] {
        const auto [cpu, rss] = processUse(screen.processId());
        const qint64 now = run.elapsed();
        cpuPercent.push_back(100.0 * (cpu - lastCpu) / double(now - lastSample));
        rssMb.push_back(double(rss) / 1024.0);
        lastCpu = cpu;
        lastSample = now;
    });
    sampler.start(sampleMilliseconds);
    const qint64 callsFrom = run.elapsed();
    waitFor([&] { return run.elapsed() - callsFrom > seconds * 1000LL; }, (seconds + 60) * 1000);
    for (auto &counter : counters)
        counter->timer.stop();
    sampler.stop();
    // The last calls' deliveries.
    waitFor([&] { return false; }, 3000);
    require(screen.state() == QProcess::Running, "the room's screen ran to the end");

    std::vector<double> delivery;
    int sentCount = 0, lost = 0, duplicates = 0, outOfOrder = 0;
    for (int r = 1; r <= rooms; ++r) {
        Observer &o = *observers[std::size_t(r - 1)];
        duplicates += o.duplicates;
        outOfOrder += o.outOfOrder;
        for (int c = 1; c <= countersPerRoom; ++c) {
            for (const auto &[ticket, at] : sent[{roomName(r), c}]) {
                ++sentCount;
                const auto arrived = o.arrivals.find({c, ticket});
                if (arrived == o.arrivals.end())
                    ++lost;
                else
                    delivery.push_back(double(arrived->second - at) / 1e6);
            }
        }
    }
    const Summary d = summarise(delivery);
    printRow(QStringLiteral("Building (%1 counters, %2 rooms, a call per counter every %3 s, %4 s): delivery, publish → "
                            "room's subscriber (ms)")
                 .arg(rooms * countersPerRoom)
                 .arg(rooms)
                 .arg(interval)
                 .arg(seconds),
             d, 2, QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("p99 < 20 ms"), yesNo(d.p99 < 20.0));
    Summary count;
    count.n = 1;
    count.min = count.median = count.p90 = count.p99 = count.max = lost + duplicates + outOfOrder;
    printRow(QStringLiteral("… calls lost, delivered twice or out of order, of %1 (count)").arg(sentCount), count, 0,
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("0"), yesNo(count.max == 0));
    printRow(QStringLiteral("Room's screen (quorvel --painel-sala, 10 counters, voice on): CPU per 10 s (% of a core)"),
             summarise(cpuPercent), 2, QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    // Memory over time: the last sample against one a fifth into the run, once the screen's
    // first shows and announcements (its fonts, its voice) are in.
    const std::size_t settled = rssMb.size() / 5;
    const double growth = rssMb.back() - rssMb[settled];
    printRow(QStringLiteral("Room's screen: RSS per 10 s (MB)"), summarise(rssMb), 1,
             number(rssMb[settled], 1) + QStringLiteral(" (at %1 s)").arg((settled + 1) * sampleMilliseconds / 1000),
             (growth >= 0 ? QStringLiteral("+") : QString()) + number(growth, 1) + QStringLiteral(" MB at the end"),
             QStringLiteral("flat (≤ +1 MB)"), yesNo(growth <= 1.0));
    QString trace;
    for (double mb : rssMb)
        trace += u' ' + number(mb, 1);
    std::fprintf(stderr, "note: the room's screen's RSS every 10 s (MB):%s\n", qPrintable(trace));
    trace.clear();
    for (double cpu : cpuPercent)
        trace += u' ' + number(cpu, 1);
    std::fprintf(stderr, "note: the room's screen's CPU every 10 s (%% of a core):%s\n", qPrintable(trace));
    screen.kill();
    screen.waitForFinished();
    return 0;
}
