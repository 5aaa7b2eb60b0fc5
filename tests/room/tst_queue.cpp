// The room's queue from outside: a real Mosquitto set up by tools/sala, the real quorvel --fila
// installed by tools/sala/instalar-fila.sh, and 20 counters and 3 issuing points, each an MQTT
// 5 client of its own with its own broker user, pressing "Próximo" and issuing tickets as fast
// as the keeper answers. Nothing of the keeper is looked at but its messages, its files'
// folder and its exit code.

#include "testbroker.h"

#include "core/queuemessage.h"
#include "core/roomsettings.h"
#include "platform/roomclient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <map>
#include <memory>
#include <set>

namespace quorvel {
namespace {

const QString room = QStringLiteral("Fila-Teste");
constexpr int counters = 20;
constexpr int issuers = 3;
constexpr int waitMs = 30000;
// A request not answered this soon is sent again, with the same id, as a counter's program does.
constexpr int resendMs = 2000;
// A counter told that nothing waits for it presses again after this, as an attendant would soon.
constexpr int emptyPauseMs = 50;
// Progress is expected at least this often, keeper and broker restarts included.
constexpr int stallMs = 60000;
// The law's order is checked over this many days of this many tickets: about 100,000
// requests, under two minutes at the keeper's pace on this project's 2-core machine (750 to
// 900 requests a second, the first answers of a day faster than its last); the whole test
// about three minutes.
constexpr int lawDays = 4;
constexpr int ticketsPerDay = 9000;
// Tickets of the day through crashes; the keeper is killed within this long of being back at work.
constexpr int crashTickets = 6000;
constexpr int killWithinMs = 1500;

// Counters 1 and 2 call priority people alone, counter 3 normal tickets alone, the rest anyone.
const std::map<int, CounterServes> counterRules{{1, CounterServes::PriorityOnly},
                                                {2, CounterServes::PriorityOnly},
                                                {3, CounterServes::NormalOnly}};
const QByteArray counterRulesIni = "Guiche1=preferencial\r\nGuiche2=preferencial\r\nGuiche3=normal\r\n";

CounterServes servesOf(int counter)
{
    const auto rule = counterRules.find(counter);
    return rule == counterRules.end() ? CounterServes::All : rule->second;
}

// The law's order, written here apart from the keeper's: people over 80 first, then the other
// priority people, then everyone else, each kind oldest first; a counter takes only its kinds.
std::optional<TicketKind> lawsNext(const std::map<TicketKind, std::set<int>> &waiting, CounterServes serves)
{
    for (TicketKind kind : {TicketKind::Over80, TicketKind::Preferential, TicketKind::Normal}) {
        const bool takes = serves == CounterServes::All || (serves == CounterServes::NormalOnly) == (kind == TicketKind::Normal);
        const auto tickets = waiting.find(kind);
        if (takes && tickets != waiting.end() && !tickets->second.empty())
            return kind;
    }
    return std::nullopt;
}

QString senderName(const QueueSender &sender)
{
    return (sender.role == QueueSender::Role::Counter ? QStringLiteral("guiche") : QStringLiteral("emissor"))
         + QString::number(sender.number);
}

RoomSettings settingsFor(const test::TestBroker &broker, const QString &role)
{
    RoomSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = broker.port();
    settings.user = broker.user(role);
    settings.password = broker.password(role);
    settings.name = room;
    return settings;
}

// quorvel --fila in a folder of its own, as the service runs it; its output goes to a file
// there, so that a keeper that writes much never waits on a full pipe.
class Keeper {
public:
    explicit Keeper(const QString &folder)
        : m_folder(folder)
    {
        m_process.setProgram(folder + QStringLiteral("/quorvel"));
        m_process.setArguments({QStringLiteral("--fila")});
        m_process.setWorkingDirectory(folder);
        m_process.setStandardOutputFile(folder + QStringLiteral("/saida.txt"), QIODevice::Append);
        m_process.setStandardErrorFile(folder + QStringLiteral("/saida.txt"), QIODevice::Append);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    }
    ~Keeper() { kill(); }

    // Makes `folder` a keeper's: the executable and a copy of `ini`.
    static bool prepare(const QString &folder, const QString &ini)
    {
        return QDir().mkpath(folder) && QFile::copy(QStringLiteral(QUORVEL_EXECUTABLE), folder + QStringLiteral("/quorvel"))
            && QFile::copy(ini, roomSettingsPath(folder));
    }

    bool start()
    {
        m_process.start();
        return m_process.waitForStarted();
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    void kill()
    {
        if (!running())
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }
    bool stop()
    {
        if (!running())
            return true;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        return m_process.waitForFinished(10000);
    }
    // The exit code once it has ended by itself, or none while it runs.
    std::optional<int> exitCode(int waitMs)
    {
        if (running() && !m_process.waitForFinished(waitMs))
            return std::nullopt;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QString output() const
    {
        QFile file(m_folder + QStringLiteral("/saida.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QString m_folder;
    QProcess m_process;
};

// One counter or issuing point: its own client and broker user, one request at a time, each
// sent again with the same id until it is answered.
struct Asker {
    QueueSender sender;
    RoomClient client;
    std::optional<QueueRequest> pending;
    QElapsedTimer sentAt;
    int nextId = 0;
    int toIssue = 0; // an issuing point's tickets still to ask for
    bool lastEmpty = false;
    std::map<QString, QueueAnswer> answers; // by request id
    std::map<QString, QueueRequest> requests;
};

// An answer as the room's screen user saw it go by, in the keeper's order.
struct Observed {
    QueueSender to;
    QueueAnswer answer;
};

struct Tally {
    int requests = 0;
    int sends = 0;
    int unasked = 0;
    int unreadable = 0;
    int correlationLost = 0;
    QStringList problems;
};

} // namespace

class tst_Queue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installsAsAService();
    void refusesASecondKeeper_data();
    void refusesASecondKeeper();
    void brokerRefusesOthersRequests_data();
    void brokerRefusesOthersRequests();
    void callsInTheLawsOrderUnderLoad();
    void losesNothingThroughCrashes();
    void cleanupTestCase();

private:
    Asker &asker(const QueueSender &sender);
    void connectAll();
    void ask(Asker &asker);
    void send(Asker &asker);
    void answered(Asker &asker, const QByteArray &payload, const MessageProperties &properties);
    void resendLate();
    bool drive(int ticketsPerIssuer, const std::function<void()> &meanwhile);
    void checkExactlyOnce(int tickets);
    QStringList lawViolations() const;
    void startKeeperIn(const QString &folder);

    QTemporaryDir m_work;
    std::unique_ptr<test::TestBroker> m_broker;
    QString m_installed;         // the folder instalar-fila.sh made
    std::unique_ptr<Keeper> m_keeper;
    std::vector<std::unique_ptr<Asker>> m_askers;
    RoomClient m_observer; // the room's screen user, who reads everything of the room
    std::vector<Observed> m_observed;
    std::optional<KeeperPresence> m_presence;
    QTimer m_resend;
    bool m_stopping = false;
    Tally m_tally;
    int m_answers = 0; // first answers to any request, for the crashes to wait for the keeper at work
    QRandomGenerator m_random;
};

void tst_Queue::initTestCase()
{
    const QString missing = test::missingBrokerProgram();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing + QStringLiteral(" não está instalado (bash tools/setup.sh room)")));
    QVERIFY(m_work.isValid());
    QVERIFY(test::runSalaScript(QStringLiteral("gerar-certificados.sh"),
                                {"--destino", m_work.filePath("ca"), "--servidor", "127.0.0.1"}));
    m_broker = std::make_unique<test::TestBroker>(m_work.filePath(QStringLiteral("broker")), room, counters, issuers);
    QVERIFY(m_broker->configure(m_work.filePath(QStringLiteral("ca"))));
    QVERIFY(m_broker->start());

    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo() << "semente:" << seed;
    m_random.seed(seed);

    const QString answers = queueAnswerTopic(room, {}).section(u'/', 0, -3) + QStringLiteral("/#");
    m_observer.subscribe(answers);
    m_observer.subscribe(queueKeeperTopic(room));
    connect(&m_observer, &RoomTransport::messageReceived, this,
            [this](const QString &topic, const QByteArray &payload, const MessageProperties &) {
                if (topic == queueKeeperTopic(room)) {
                    m_presence = decodeKeeperPresence(payload);
                    return;
                }
                const QStringList levels = topic.split(u'/');
                const auto role = levels.value(levels.size() - 2) == QStringLiteral("guiche") ? QueueSender::Role::Counter
                                                                                             : QueueSender::Role::Issuer;
                if (const auto answer = decodeQueueAnswer(payload))
                    m_observed.push_back({{role, levels.last().toInt()}, *answer});
            });
    m_observer.start(settingsFor(*m_broker, QStringLiteral("painel")), QStringLiteral("teste-fila-painel-") + QUuid::createUuid().toString());

    for (const auto &[role, many] : {std::pair(QueueSender::Role::Counter, counters), std::pair(QueueSender::Role::Issuer, issuers)}) {
        for (int n = 1; n <= many; ++n) {
            m_askers.push_back(std::make_unique<Asker>());
            m_askers.back()->sender = {role, n};
        }
    }
    connectAll();
    connect(&m_resend, &QTimer::timeout, this, &tst_Queue::resendLate);
    m_resend.start(100);
}

void tst_Queue::connectAll()
{
    for (auto &owned : m_askers) {
        Asker *a = owned.get();
        a->client.subscribe(queueAnswerTopic(room, a->sender));
        connect(&a->client, &RoomTransport::messageReceived, this,
                [this, a](const QString &, const QByteArray &payload, const MessageProperties &properties) {
                    answered(*a, payload, properties);
                });
        a->client.start(settingsFor(*m_broker, senderName(a->sender)),
                        QStringLiteral("teste-fila-%1-%2").arg(senderName(a->sender), QUuid::createUuid().toString()));
    }
    QVERIFY(QTest::qWaitFor([this] { return m_observer.isConnected(); }, waitMs));
    QVERIFY(QTest::qWaitFor(
        [this] { return std::all_of(m_askers.begin(), m_askers.end(), [](const auto &a) { return a->client.isConnected(); }); },
        waitMs));
}

Asker &tst_Queue::asker(const QueueSender &sender)
{
    return **std::find_if(m_askers.begin(), m_askers.end(), [&](const auto &a) { return a->sender == sender; });
}

// Started, and at work once its presence names its folder.
void tst_Queue::startKeeperIn(const QString &folder)
{
    m_keeper = std::make_unique<Keeper>(folder);
    QVERIFY(m_keeper->start());
    QVERIFY2(QTest::qWaitFor([&] { return m_presence && m_presence->folder == QDir(folder).absolutePath(); }, waitMs),
             qPrintable(m_keeper->output()));
}

// The keeper's folder and service as instalar-fila.sh writes them; the folder is then the one
// the keeper runs from in the tests that follow.
void tst_Queue::installsAsAService()
{
    const QString root = m_work.filePath(QStringLiteral("raiz"));
    QVERIFY(test::runSalaScript(QStringLiteral("instalar-fila.sh"),
                                {"--sala", room, "--programa", QUORVEL_EXECUTABLE, "--senhas",
                                 m_work.filePath("broker/senhas-" + canonicalRoomName(room) + ".txt"), "--porta",
                                 QString::number(m_broker->port()), "--destino", root}));
    m_installed = root + QStringLiteral("/opt/quorvel-fila/") + canonicalRoomName(room);

    QFile unit(root + QStringLiteral("/etc/systemd/system/quorvel-fila@.service"));
    QVERIFY(unit.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(unit.readAll()).split(u'\n');
    for (const char *line : {"After=network-online.target mosquitto.service", "ExecStart=/opt/quorvel-fila/%i/quorvel --fila",
                             "WorkingDirectory=/opt/quorvel-fila/%i", "Restart=always", "User=quorvel-fila",
                             "ProtectSystem=strict", "ReadWritePaths=/opt/quorvel-fila/%i", "WantedBy=multi-user.target"})
        QVERIFY2(lines.contains(QString::fromLatin1(line)), line);

    const RoomSettingsRead read = readRoomSettings(roomSettingsPath(m_installed), RoomRole::Keeper);
    QVERIFY(read.configured);
    QCOMPARE(read.problems, QList<RoomSettingsProblem>());
    QCOMPARE(read.settings.user, m_broker->user(QStringLiteral("fila")));
    QCOMPARE(read.settings.password, m_broker->password(QStringLiteral("fila")));
    QCOMPARE(read.settings.name, canonicalRoomName(room));
    QCOMPARE(read.settings.effectivePort(), m_broker->port());
    QVERIFY(QFileInfo(m_installed + QStringLiteral("/quorvel")).isExecutable());

    // The room's rules for its counters, as an office would uncomment them; the [Fila] section
    // is the file's last.
    QFile ini(roomSettingsPath(m_installed));
    QVERIFY(ini.open(QIODevice::Append));
    ini.write(counterRulesIni);
    ini.close();
    startKeeperIn(m_installed);
}

void tst_Queue::refusesASecondKeeper_data()
{
    QTest::addColumn<bool>("sameFolder");
    QTest::newRow("outra pasta") << false;
    QTest::newRow("a mesma pasta") << true;
}

void tst_Queue::refusesASecondKeeper()
{
    QFETCH(bool, sameFolder);
    QVERIFY(m_keeper && m_keeper->running());
    QString folder = m_installed;
    if (!sameFolder) {
        folder = m_work.filePath(QStringLiteral("segundo-") + QString::number(m_random.generate()));
        QVERIFY(Keeper::prepare(folder, roomSettingsPath(m_installed)));
    }
    Keeper second(folder);
    const QString before = second.output();
    QVERIFY(second.start());
    const auto code = second.exitCode(waitMs);
    QVERIFY2(code.has_value(), "o segundo guardião não terminou");
    QCOMPARE(*code, 3);
    const QString said = second.output().mid(before.size()).trimmed();
    QVERIFY2(!said.isEmpty(), "o segundo guardião não disse por que não começou");
    qInfo().noquote() << "o segundo guardião disse:" << said;
    QVERIFY2(m_keeper->running(), qPrintable(m_keeper->output()));
}

void tst_Queue::brokerRefusesOthersRequests_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("issue");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("answered");
    // The one that may: it shows that an answer would have been seen.
    QTest::newRow("o próprio guichê") << "guiche3" << false << 3 << true;
    QTest::newRow("outro guichê") << "guiche2" << false << 3 << false;
    QTest::newRow("o painel") << "painel" << false << 3 << false;
    QTest::newRow("um emissor, como guichê") << "emissor1" << false << 3 << false;
    QTest::newRow("um guichê, como emissor") << "guiche3" << true << 1 << false;
    QTest::newRow("o usuário do guardião") << "fila" << false << 3 << false;
}

void tst_Queue::brokerRefusesOthersRequests()
{
    QFETCH(QString, user);
    QFETCH(bool, issue);
    QFETCH(int, number);
    QFETCH(bool, answered);
    RoomClient client;
    bool refused = false;
    bool acknowledged = false;
    connect(&client, &RoomTransport::refused, this, [&](qint64) { refused = true; });
    connect(&client, &RoomTransport::acknowledged, this, [&](qint64) { acknowledged = true; });
    client.start(settingsFor(*m_broker, user), QStringLiteral("teste-fila-intruso-") + QUuid::createUuid().toString());
    QVERIFY(QTest::qWaitFor([&] { return client.isConnected(); }, waitMs));

    const QueueSender target{issue ? QueueSender::Role::Issuer : QueueSender::Role::Counter, number};
    const QString id = QStringLiteral("intruso-") + QUuid::createUuid().toString(QUuid::Id128);
    const QueueRequest request{id, issue ? QueueRequestType::Issue : QueueRequestType::Next};
    QVERIFY(client.publish(queueRequestTopic(room, target), encodeQueueRequest(request), false, 1,
                           {queueAnswerTopic(room, target), id.toUtf8()}));
    QVERIFY(QTest::qWaitFor([&] { return refused || acknowledged; }, waitMs));
    QCOMPARE(refused, !answered);
    const auto seen = [&] {
        return std::any_of(m_observed.begin(), m_observed.end(), [&](const Observed &o) { return o.answer.id == id; });
    };
    // A refusal is final at the broker; the keeper is given the time of many answers anyway.
    if (answered)
        QVERIFY(QTest::qWaitFor(seen, waitMs));
    else
        QVERIFY(!QTest::qWaitFor(seen, 1500));
}

void tst_Queue::ask(Asker &a)
{
    if (m_stopping || a.pending)
        return;
    QueueRequest request;
    request.id = QStringLiteral("%1-%2").arg(senderName(a.sender)).arg(++a.nextId);
    if (a.sender.role == QueueSender::Role::Issuer) {
        if (a.toIssue == 0)
            return;
        --a.toIssue;
        request.type = QueueRequestType::Issue;
        request.kind = ticketKinds[m_random.bounded(int(ticketKinds.size()))];
    }
    a.pending = request;
    a.requests[request.id] = request;
    ++m_tally.requests;
    send(a);
}

void tst_Queue::send(Asker &a)
{
    a.sentAt.start();
    ++m_tally.sends;
    // Without a connection nothing is sent: the next look at late requests sends it again.
    a.client.publish(queueRequestTopic(room, a.sender), encodeQueueRequest(*a.pending), false, 0,
                     {queueAnswerTopic(room, a.sender), a.pending->id.toUtf8()});
}

void tst_Queue::resendLate()
{
    for (auto &a : m_askers) {
        if (a->pending && a->sentAt.elapsed() > resendMs)
            send(*a);
    }
}

void tst_Queue::answered(Asker &a, const QByteArray &payload, const MessageProperties &properties)
{
    const auto answer = decodeQueueAnswer(payload);
    if (!answer) {
        ++m_tally.unreadable;
        return;
    }
    if (properties.correlationData != answer->id.toUtf8())
        ++m_tally.correlationLost;
    const auto earlier = a.answers.find(answer->id);
    if (earlier != a.answers.end()) {
        // A request sent again: the same answer, or the keeper decided it twice.
        if (earlier->second != *answer) {
            m_tally.problems << QStringLiteral("%1 %2: respondido %3 e depois %4")
                                    .arg(senderName(a.sender), answer->id, QString::fromUtf8(encodeQueueAnswer(earlier->second)),
                                         QString::fromUtf8(payload));
        }
        return;
    }
    if (!a.pending || a.pending->id != answer->id) {
        ++m_tally.unasked;
        return;
    }
    a.answers[answer->id] = *answer;
    a.pending.reset();
    ++m_answers;
    a.lastEmpty = answer->outcome == QueueOutcome::Empty;
    if (a.sender.role == QueueSender::Role::Issuer && answer->outcome != QueueOutcome::Ok)
        m_tally.problems << QStringLiteral("%1 %2: %3").arg(senderName(a.sender), answer->id, QString::fromUtf8(payload));
    QTimer::singleShot(a.lastEmpty ? emptyPauseMs : 0, this, [this, &a] { ask(a); });
}

// Every counter presses "Próximo" and every issuing point issues its share, until every
// ticket issued has been called; `meanwhile` runs every few hundred ms.
bool tst_Queue::drive(int ticketsPerIssuer, const std::function<void()> &meanwhile)
{
    m_stopping = false;
    for (auto &a : m_askers) {
        a->answers.clear();
        a->requests.clear();
        a->toIssue = a->sender.role == QueueSender::Role::Issuer ? ticketsPerIssuer : 0;
        ask(*a);
    }
    const auto count = [this](QueueSender::Role role) {
        int ok = 0;
        for (const auto &a : m_askers) {
            if (a->sender.role == role)
                ok += int(std::count_if(a->answers.begin(), a->answers.end(),
                                        [](const auto &entry) { return entry.second.outcome == QueueOutcome::Ok; }));
        }
        return ok;
    };
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    int answersBefore = 0;
    QElapsedTimer meanwhileTimer;
    meanwhileTimer.start();
    bool finished = false;
    while (!finished && sinceProgress.elapsed() < stallMs) {
        // Not QTest::qWait: it sleeps 10 ms between turns of the loop, and every answer would wait for it.
        QEventLoop turn;
        QTimer::singleShot(20, &turn, &QEventLoop::quit);
        turn.exec();
        const int issued = count(QueueSender::Role::Issuer);
        const int called = count(QueueSender::Role::Counter);
        finished = issued == issuers * ticketsPerIssuer && called == issued;
        if (issued + called != answersBefore) {
            answersBefore = issued + called;
            sinceProgress.restart();
        }
        if (meanwhileTimer.elapsed() > 200) {
            meanwhile();
            meanwhileTimer.restart();
        }
    }
    m_stopping = true;
    if (!finished)
        qWarning() << "parou de andar: emitidas" << count(QueueSender::Role::Issuer) << "chamadas" << count(QueueSender::Role::Counter);
    // What is still asked is answered; then nothing waits for any counter.
    const bool drained = QTest::qWaitFor(
        [this] { return std::none_of(m_askers.begin(), m_askers.end(), [](const auto &a) { return bool(a->pending); }); }, waitMs);
    m_stopping = false;
    for (int n = 1; n <= counters; ++n)
        ask(asker({QueueSender::Role::Counter, n}));
    m_stopping = true;
    const bool settled = QTest::qWaitFor(
        [this] { return std::none_of(m_askers.begin(), m_askers.end(), [](const auto &a) { return bool(a->pending); }); }, waitMs);
    for (int n = 1; n <= counters && settled; ++n) {
        if (!asker({QueueSender::Role::Counter, n}).lastEmpty)
            m_tally.problems << QStringLiteral("guiche%1 ainda tinha senha para chamar no fim").arg(n);
    }
    return finished && drained && settled;
}

// Every ticket answered to an issuing point called exactly once, by a counter whose rule
// takes it, as the kind it was issued as; each number of the day once.
void tst_Queue::checkExactlyOnce(int tickets)
{
    std::map<int, TicketKind> issued;
    std::map<int, QStringList> calledBy;
    for (const auto &a : m_askers) {
        for (const auto &[id, answer] : a->answers) {
            if (answer.outcome != QueueOutcome::Ok)
                continue;
            if (a->sender.role == QueueSender::Role::Issuer) {
                if (issued.count(answer.ticket))
                    m_tally.problems << QStringLiteral("senha %1 emitida duas vezes").arg(answer.ticket);
                if (a->requests.at(id).kind != answer.kind)
                    m_tally.problems << QStringLiteral("%1 pediu %2 e recebeu %3").arg(id, ticketKindName(a->requests.at(id).kind), ticketKindName(answer.kind));
                issued[answer.ticket] = answer.kind;
            } else {
                calledBy[answer.ticket] << id;
                const CounterServes serves = servesOf(a->sender.number);
                if ((serves == CounterServes::PriorityOnly && answer.kind == TicketKind::Normal)
                    || (serves == CounterServes::NormalOnly && answer.kind != TicketKind::Normal))
                    m_tally.problems << QStringLiteral("%1 chamou a senha %2 (%3), que não é do guichê").arg(id).arg(answer.ticket).arg(ticketKindName(answer.kind));
            }
        }
    }
    for (const auto &[ticket, ids] : calledBy) {
        if (ids.size() > 1)
            m_tally.problems << QStringLiteral("senha %1 chamada %2 vezes: %3").arg(ticket).arg(ids.size()).arg(ids.join(u' '));
        if (!issued.count(ticket))
            m_tally.problems << QStringLiteral("senha %1 chamada sem ter sido emitida: %2").arg(ticket).arg(ids.join(u' '));
    }
    for (const auto &[ticket, kind] : issued) {
        if (!calledBy.count(ticket))
            m_tally.problems << QStringLiteral("senha %1 (%2) emitida e nunca chamada").arg(ticket).arg(ticketKindName(kind));
    }
    // A fresh day: its numbers from the first on, none skipped.
    QCOMPARE(int(issued.size()), tickets);
    if (!issued.empty()) {
        QCOMPARE(issued.begin()->first, firstQueueTicket);
        QCOMPARE(issued.rbegin()->first, firstQueueTicket + tickets - 1);
    }
}

// The answers in the keeper's order, as one subscriber saw them: each Next answered by what the
// law's order says of the tickets issued and not yet called at that point.
QStringList tst_Queue::lawViolations() const
{
    QStringList violations;
    std::map<TicketKind, std::set<int>> waiting;
    std::set<std::pair<int, QString>> seen; // an answer sent again is the same decision
    for (const Observed &o : m_observed) {
        if (!seen.insert({o.to.number * (o.to.role == QueueSender::Role::Counter ? 1 : -1), o.answer.id}).second)
            continue;
        if (o.to.role == QueueSender::Role::Issuer) {
            if (o.answer.outcome == QueueOutcome::Ok)
                waiting[o.answer.kind].insert(o.answer.ticket);
            continue;
        }
        const auto due = lawsNext(waiting, servesOf(o.to.number));
        if (o.answer.outcome == QueueOutcome::Empty) {
            if (due)
                violations << QStringLiteral("%1: vazia, com %2 esperando").arg(o.answer.id, ticketKindName(*due));
            continue;
        }
        auto &ofKind = waiting[o.answer.kind];
        if (!due || *due != o.answer.kind || ofKind.empty() || *ofKind.begin() != o.answer.ticket)
            violations << QStringLiteral("%1: chamou %2 (%3); a lei mandava %4 %5")
                              .arg(o.answer.id)
                              .arg(o.answer.ticket)
                              .arg(ticketKindName(o.answer.kind))
                              .arg(due ? ticketKindName(*due) : QStringLiteral("nada"))
                              .arg(due && !waiting.at(*due).empty() ? QString::number(*waiting.at(*due).begin()) : QString());
        ofKind.erase(o.answer.ticket);
    }
    return violations;
}

// Days of the room at full speed, each a fresh keeper's folder: a day has 9,999 numbers, and
// about 100,000 requests need several days.
void tst_Queue::callsInTheLawsOrderUnderLoad()
{
    QVERIFY(m_keeper && m_keeper->running());
    int requests = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int day = 1; day <= lawDays; ++day) {
        if (day > 1) {
            QVERIFY(m_keeper->stop());
            const QString folder = m_work.filePath(QStringLiteral("dia%1").arg(day));
            QVERIFY(Keeper::prepare(folder, roomSettingsPath(m_installed)));
            startKeeperIn(folder);
            if (QTest::currentTestFailed())
                return;
        }
        m_observed.clear();
        m_tally = {};
        const bool finished = drive(ticketsPerDay / issuers, [] {});
        requests += m_tally.requests;
        QVERIFY2(m_keeper->running(), qPrintable(m_keeper->output().right(2000)));
        checkExactlyOnce(ticketsPerDay);
        QVERIFY2(m_tally.problems.isEmpty(), qPrintable(m_tally.problems.mid(0, 20).join(u'\n')));
        QVERIFY(finished);
        // The same subscriber saw each answer as the broker had it from the keeper: the
        // keeper's order.
        const QStringList violations = lawViolations();
        QVERIFY2(violations.isEmpty(),
                 qPrintable(QStringLiteral("%1 fora da ordem:\n").arg(violations.size()) + violations.mid(0, 20).join(u'\n')));
        QCOMPARE(m_tally.unasked, 0);
        QCOMPARE(m_tally.unreadable, 0);
        QCOMPARE(m_tally.correlationLost, 0);
    }
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    qInfo().noquote() << QStringLiteral("%1 dias de %2 senhas: %3 pedidos em %4 s, %5 por segundo")
                             .arg(lawDays)
                             .arg(ticketsPerDay)
                             .arg(requests)
                             .arg(seconds, 0, 'f', 1)
                             .arg(double(requests) / seconds, 0, 'f', 0);
}

// The keeper killed at random moments of its work and started again at once, as its service
// does, and the broker restarted twice: every request is sent again with its id until
// answered, and whatever was answered stays so.
void tst_Queue::losesNothingThroughCrashes()
{
    QVERIFY(m_keeper);
    QVERIFY(m_keeper->stop());
    // A new folder: a new database and a new day, the days before left whole.
    const QString folder = m_work.filePath(QStringLiteral("quedas"));
    QVERIFY(Keeper::prepare(folder, roomSettingsPath(m_installed)));
    startKeeperIn(folder);
    if (QTest::currentTestFailed())
        return;
    m_tally = {};
    int kills = 0;
    int brokerRestarts = 0;
    QStringList exits; // the keeper ending by itself
    std::vector<double> backAfterMs; // from a restart to its first answer
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    int answersAtRestart = m_answers;
    std::optional<qint64> killAtMs; // once the keeper is at work again
    const auto restart = [&] {
        m_keeper = std::make_unique<Keeper>(folder);
        m_keeper->start();
        sinceRestart.restart();
        answersAtRestart = m_answers;
        killAtMs.reset();
    };
    const auto called = [this] {
        int n = 0;
        for (int c = 1; c <= counters; ++c) {
            for (const auto &[id, answer] : asker({QueueSender::Role::Counter, c}).answers)
                n += answer.outcome == QueueOutcome::Ok;
        }
        return n;
    };
    const bool finished = drive(crashTickets / issuers, [&] {
        if (!m_keeper->running()) {
            exits << QString::number(m_keeper->exitCode(0).value_or(-1));
            restart();
        }
        if (!killAtMs && m_answers > answersAtRestart) {
            backAfterMs.push_back(double(sinceRestart.elapsed()));
            killAtMs = sinceRestart.elapsed() + m_random.bounded(killWithinMs);
        }
        if (killAtMs && sinceRestart.elapsed() > *killAtMs) {
            m_keeper->kill();
            ++kills;
            QTest::qWait(m_random.bounded(300));
            restart();
        }
        if (brokerRestarts < 2 && called() > crashTickets * (brokerRestarts + 1) / 3) {
            QVERIFY(m_broker->stop());
            QTest::qWait(m_random.bounded(500));
            QVERIFY(m_broker->start());
            ++brokerRestarts;
        }
    });
    std::sort(backAfterMs.begin(), backAfterMs.end());
    qInfo().noquote() << QStringLiteral("%1 senhas: %2 pedidos, %3 envios; o guardião morto %4 vezes (de volta ao trabalho em %5 ms, "
                                        "mediana), o servidor reiniciado %6 vezes; saídas do guardião sozinho: %7")
                             .arg(crashTickets)
                             .arg(m_tally.requests)
                             .arg(m_tally.sends)
                             .arg(kills)
                             .arg(backAfterMs.empty() ? 0.0 : backAfterMs[backAfterMs.size() / 2], 0, 'f', 0)
                             .arg(brokerRestarts)
                             .arg(exits.isEmpty() ? QStringLiteral("nenhuma") : exits.join(u' '));
    checkExactlyOnce(crashTickets);
    QVERIFY2(m_tally.problems.isEmpty(),
             qPrintable(m_tally.problems.mid(0, 20).join(u'\n') + QStringLiteral("\n--- guardião:\n") + m_keeper->output().right(3000)));
    QVERIFY(finished);
    QVERIFY(kills > 0);
    QCOMPARE(brokerRestarts, 2);
    QCOMPARE(m_tally.unreadable, 0);
    QCOMPARE(m_tally.correlationLost, 0);
}

void tst_Queue::cleanupTestCase()
{
    m_resend.stop();
    if (m_keeper)
        m_keeper->kill();
    if (m_broker)
        m_broker->kill();
}

} // namespace quorvel

QTEST_GUILESS_MAIN(quorvel::tst_Queue)
#include "tst_queue.moc"
