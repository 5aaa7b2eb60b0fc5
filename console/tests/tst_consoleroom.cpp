#include "consolefixture.h"
#include "faketransport.h"

#include "console/commandbutton.h"
#include "console/frmmain.h"
#include "console/roomsettingsdialog.h"
#include "console/ticketfield.h"
#include "core/roomoutbox.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <optional>

using quorvel::Answer;
using quorvel::RoomEventType;

namespace quorvel {

// The room's broker as the console's room thread meets it, driven by the test from its own
// thread: reachable or not, and what it was given, acknowledged at once.
class FakeBroker {
public:
    struct Publication {
        QString topic;
        QByteArray payload;
        bool retain;
        QString responseTopic;
        std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now();
    };

    std::unique_ptr<RoomTransport> connect(const RoomSettings &settings, const QString &clientId);
    // Unreachable for `why`, as the client would report it.
    void setReachable(bool reachable, RoomFailure why = RoomFailure::Unreachable);
    // Holds every publish on the room's thread until released: a room that is stuck.
    void hold() { m_held.store(true); }
    void release()
    {
        m_held.store(false);
        m_release.release(1000);
    }

    QList<Publication> published() const
    {
        QMutexLocker lock(&m_mutex);
        return m_published;
    }
    // What the console's connection receives, on its own thread.
    void deliver(const QString &topic, const QByteArray &payload)
    {
        QMutexLocker lock(&m_mutex);
        if (m_current)
            QMetaObject::invokeMethod(m_current, [t = m_current, topic, payload] { t->deliver(topic, payload); }, Qt::QueuedConnection);
    }
    // The requests to the room's queue, in order.
    QList<QueueRequest> requests() const;
    // The events, "<type>:<ticket>:<client>", in the order the broker took them.
    QStringList events() const;
    QList<RoomSettings> connections() const
    {
        QMutexLocker lock(&m_mutex);
        return m_connections;
    }
    QStringList clientIds() const
    {
        QMutexLocker lock(&m_mutex);
        return m_clientIds;
    }

private:
    bool publish(const Publication &publication);

    mutable QMutex m_mutex;
    bool m_reachable = true;
    QList<Publication> m_published;
    QList<RoomSettings> m_connections;
    QStringList m_clientIds;
    FakeTransport *m_current = nullptr;
    std::atomic<bool> m_held{false};
    QSemaphore m_release;
};

std::unique_ptr<RoomTransport> FakeBroker::connect(const RoomSettings &settings, const QString &clientId)
{
    auto transport = std::make_unique<FakeTransport>();
    transport->broker = [this](const FakeTransport::Sent &sent) {
        return publish({sent.topic, sent.payload, sent.retain, sent.properties.responseTopic});
    };
    QObject::connect(transport.get(), &QObject::destroyed, [this, gone = transport.get()] {
        QMutexLocker lock(&m_mutex);
        if (m_current == gone)
            m_current = nullptr;
    });
    QMutexLocker lock(&m_mutex);
    m_connections << settings;
    m_clientIds << clientId;
    m_current = transport.get();
    // After the console has connected to its signals, as a real connection comes.
    const bool reachable = m_reachable;
    QMetaObject::invokeMethod(transport.get(), [t = transport.get(), reachable] { t->setConnected(reachable, RoomFailure::Unreachable); },
                              Qt::QueuedConnection);
    return transport;
}

void FakeBroker::setReachable(bool reachable, RoomFailure why)
{
    QMutexLocker lock(&m_mutex);
    m_reachable = reachable;
    if (m_current)
        QMetaObject::invokeMethod(m_current, [t = m_current, reachable, why] { t->setConnected(reachable, why); }, Qt::QueuedConnection);
}

bool FakeBroker::publish(const Publication &publication)
{
    if (m_held.load())
        m_release.acquire();
    QMutexLocker lock(&m_mutex);
    if (!m_reachable)
        return false;
    m_published << publication;
    return true;
}

QStringList FakeBroker::events() const
{
    static const char *types[] = {"chamada", "repeticao", "cancelamento", "limpeza"};
    QStringList events;
    for (const Publication &p : published()) {
        const auto topic = parseRoomTopic(p.topic);
        if (p.retain || !topic)
            continue;
        const auto event = std::get<RoomEvent>(decodeRoomEvent(p.payload, topic->counter));
        events << QStringLiteral("%1:%2:%3").arg(QLatin1String(types[int(event.type)]), event.ticket, event.client);
    }
    return events;
}

QList<QueueRequest> FakeBroker::requests() const
{
    const QString topic = queueRequestTopic(QStringLiteral("sala-1"), {QueueSender::Role::Counter, 3});
    QList<QueueRequest> requests;
    for (const Publication &p : published()) {
        if (p.topic != topic)
            continue;
        // Answered where the console listens.
        if (p.responseTopic != queueAnswerTopic(QStringLiteral("sala-1"), {QueueSender::Role::Counter, 3}))
            return {};
        requests << std::get<QueueRequest>(decodeQueueRequest(p.payload, {QueueSender::Role::Counter, 3}));
    }
    return requests;
}

// Runs `seen` at each paint of the widget it watches.
struct PaintWatch final : QObject {
    std::function<void()> seen;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen();
        return false;
    }
};

// A counter's console with QUORVEL.INI beside it, over the fakes and the fake broker.
struct RoomConsole : ConsoleFixture {
    RoomConsole(FakeBroker &broker, const QString &folder)
        : ConsoleFixture(folder, [&broker](const RoomSettings &s, const QString &id) { return broker.connect(s, id); })
    {
    }
};

} // namespace quorvel

namespace {

const QString room = QStringLiteral("Sala-1");

void writeIni(const QString &folder, const QByteArray &contents)
{
    QFile file(quorvel::roomSettingsPath(folder));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QByteArray iniFor(int counter)
{
    return "[Sala]\r\nServidor=sala.local\r\nUsuario=guiche" + QByteArray::number(counter) + "\r\nSenha=s3nh4\r\nNome="
         + room.toUtf8() + "\r\nGuiche=" + QByteArray::number(counter) + "\r\n";
}

} // namespace

// A counter's console in a room: what it tells the room's broker of each command, in order,
// without ever holding up the attendant; and the room's menu item.
class ConsoleRoomTest : public QObject {
    Q_OBJECT
private slots:
    void withoutARoomNothingOfItExists_data();
    void withoutARoomNothingOfItExists();
    void commandsArePublishedInOrder_data();
    void commandsArePublishedInOrder();
    void eventContents();
    void aStuckRoomNeverHoldsUpTheConsole();
    void theRoomHearsOfACallOnceThePanelIsRepainted();
    void unreachableBrokerEventsWaitOnDiskAcrossARestart();
    void menuItemShowsTheRoomState();
    void incompleteSettingsLeaveTheConsoleAlone();
    void newSettingsReconnectWithoutARestart();
    void anOutboxThatCannotBeReadIsToldOnce();
    void aSecondCopyFromTheSameFolderStaysOutOfTheRoom();
    void anIdInUseElsewhereIsLeftForANewOne();
    void theCallReachesTheOutboxWithItsLogLine();
    void nextAsksTheRoomsQueue();
    void nextWithoutATicketToCall_data();
    void nextWithoutATicketToCall();
    void anAnswerTooLateIsCalledByTheNextPress();
    void aTypedNumberLeavesTheQueue();
};

void ConsoleRoomTest::withoutARoomNothingOfItExists_data()
{
    QTest::addColumn<QByteArray>("ini"); // empty: no file
    QTest::newRow("no QUORVEL.INI") << QByteArray();
    QTest::newRow("no [Sala]") << QByteArray("[Outra]\r\nServidor=sala.local\r\n");
    QTest::newRow("no Servidor") << QByteArray("[Sala]\r\nNome=Sala-1\r\nGuiche=3\r\n");
}

void ConsoleRoomTest::withoutARoomNothingOfItExists()
{
    QFETCH(QByteArray, ini);
    QTemporaryDir folder;
    if (!ini.isEmpty())
        writeIni(folder.path(), ini);
    quorvel::FakeBroker broker;
    quorvel::RoomConsole f(broker, folder.path());
    QVERIFY(!f.menu("config1")->actions().contains(f.action("roomSettings")));
    f.call("42");
    f.dialogs.answers = {Answer::Yes};
    TRIGGER(f, "Limpar1");
    QTest::qWait(50);
    QVERIFY(broker.connections().isEmpty());
    QVERIFY(!QFile::exists(folder.filePath(quorvel::roomOutboxFileName)));
    QCOMPARE(f.dialogs.messages.size(), 1); // Limpar's own question, nothing else
}

void ConsoleRoomTest::commandsArePublishedInOrder_data()
{
    // Steps: a number is called with Enter; "+" is Próximo, "R" Repetir, "Z" Ctrl+Z, "L" Limpar
    // (answered Yes), "N" Limpar answered No, "X" closing the panel and Restaurar (Yes),
    // "F<name>" Informar Cliente.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("Chamar") << QStringList{"41"} << QStringList{"chamada:41:"};
    QTest::newRow("the ticket on show is not called again") << QStringList{"41", "41"} << QStringList{"chamada:41:"};
    QTest::newRow("Próximo") << QStringList{"41", "+"} << QStringList{"chamada:41:", "chamada:42:"};
    QTest::newRow("Repetir") << QStringList{"41", "R"} << QStringList{"chamada:41:", "repeticao:41:"};
    QTest::newRow("Repetir with nothing called") << QStringList{"R"} << QStringList{};
    QTest::newRow("Ctrl+Z") << QStringList{"1", "2", "3", "4", "5", "Z"}
                            << QStringList{"chamada:1:", "chamada:2:", "chamada:3:", "chamada:4:", "chamada:5:", "cancelamento:5:"};
    QTest::newRow("Limpar, Yes") << QStringList{"41", "L"} << QStringList{"chamada:41:", "limpeza::"};
    QTest::newRow("Limpar, No") << QStringList{"41", "N"} << QStringList{"chamada:41:"};
    QTest::newRow("Restaurar publishes nothing") << QStringList{"41", "42", "X"} << QStringList{"chamada:41:", "chamada:42:"};
    QTest::newRow("client name, with one call") << QStringList{"FAna Lúcia", "41", "42", "R"}
                                                << QStringList{"chamada:41:ANA LÚCIA", "chamada:42:", "repeticao:42:"};
}

void ConsoleRoomTest::commandsArePublishedInOrder()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, events);
    QTemporaryDir folder;
    writeIni(folder.path(), iniFor(3));
    quorvel::FakeBroker broker;
    quorvel::RoomConsole f(broker, folder.path());
    QTRY_VERIFY(f.action("roomSettings")->text().endsWith(QStringLiteral("(conectada)")));
    for (const QString &step : steps) {
        if (step == u"+") {
            QTest::mouseClick(f.button("cmdProximo"), Qt::LeftButton);
        } else if (step == u"R") {
            QTest::mouseClick(f.button("cmdRepetir"), Qt::LeftButton);
        } else if (step == u"Z") {
            TRIGGER(f, "cancSenha");
        } else if (step == u"L" || step == u"N") {
            f.dialogs.answers = {step == u"L" ? Answer::Yes : Answer::No};
            TRIGGER(f, "Limpar1");
        } else if (step == u"X") {
            f.console->panel()->close();
            f.dialogs.answers = {Answer::Yes};
            TRIGGER(f, "Restaurar");
        } else if (step.startsWith(u'F')) {
            f.dialogs.inputs = {step.mid(1)};
            TRIGGER(f, "infcli");
        } else {
            f.call(step);
        }
    }
    // A marker call after the steps: once it is in, everything before it is.
    f.call("9999");
    QTRY_COMPARE(broker.events().value(broker.events().size() - 1), QStringLiteral("chamada:9999:"));
    QCOMPARE(broker.events().mid(0, broker.events().size() - 1), events);
}

void ConsoleRoomTest::eventContents()
{
    QTemporaryDir folder;
    writeIni(folder.path(), iniFor(3));
    quorvel::FakeBroker broker;
    quorvel::RoomConsole f(broker, folder.path());
    // Connected, each event goes out with the counter's state after it.
    QTRY_VERIFY(f.action("roomSettings")->text().endsWith(QStringLiteral("(conectada)")));
    f.call("41");
    QTRY_COMPARE(broker.published().size(), 2);
    f.call("42");
    QTRY_COMPARE(broker.published().size(), 4);
    QList<quorvel::RoomEvent> sent;
    QStringList states;
    for (const auto &p : broker.published()) {
        if (p.retain) {
            QCOMPARE(p.topic, QStringLiteral("quorvel/sala-1/guiche/3/estado"));
            const auto state = std::get<quorvel::CounterState>(quorvel::decodeCounterState(p.payload, 3));
            QStringList tickets;
            for (const auto &call : state.calls)
                tickets << call.ticket;
            states << tickets.join(u',');
            continue;
        }
        QCOMPARE(p.topic, QStringLiteral("quorvel/sala-1/guiche/3/eventos"));
        sent << std::get<quorvel::RoomEvent>(quorvel::decodeRoomEvent(p.payload, 3));
    }
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].seq + 1, sent[1].seq);
    QCOMPARE(sent[0].consoleId, sent[1].consoleId);
    QCOMPARE(sent[1].counter, 3);
    QCOMPARE(sent[1].time, f.clock.time); // the console's clock at the call
    QCOMPARE(states, (QStringList{"41", "42,41"}));
}

// A room that cannot take anything (its thread stuck) changes nothing for the attendant:
// each call is on the panel, in the log and heard at once, and reaches the room afterwards,
// in order.
void ConsoleRoomTest::aStuckRoomNeverHoldsUpTheConsole()
{
    QTemporaryDir folder;
    writeIni(folder.path(), iniFor(3));
    quorvel::FakeBroker broker;
    quorvel::RoomConsole f(broker, folder.path());
    QTRY_VERIFY(f.action("roomSettings")->text().endsWith(QStringLiteral("(conectada)")));
    broker.hold();
    for (const char *ticket : {"41", "42", "43"}) {
        f.call(QString::fromLatin1(ticket));
        QCOMPARE(f.console->panel()->txtSenha->text(), QString::fromLatin1(ticket));
        QVERIFY(f.field()->hasSelectedText());
    }
    QCOMPARE(f.sound.played.size(), 3);
    QCOMPARE(broker.events(), QStringList());
    broker.release();
    QTRY_COMPARE(broker.events(), (QStringList{"chamada:41:", "chamada:42:", "chamada:43:"}));
}

// The room's work (the outbox's fsync above all) starts only once the console's own panel
// shows the call: it never competes with the command for the processor or the disk.
void ConsoleRoomTest::theRoomHearsOfACallOnceThePanelIsRepainted()
{
    QTemporaryDir folder;
    writeIni(folder.path(), iniFor(3));
    quorvel::FakeBroker broker;
    quorvel::RoomConsole f(broker, folder.path());
    QTRY_VERIFY(f.action("roomSettings")->text().endsWith(QStringLiteral("(conectada)")));
    f.call("41");
    QTRY_COMPARE(broker.events().size(), 1);
    std::optional<std::chrono::steady_clock::time_point> painted;
    quorvel::PaintWatch watch;
    QLabel *current = f.console->panel()->txtSenha;
    watch.seen = [&] {
        if (current->text() == u"42" && !painted)
            painted = std::chrono::steady_clock::now();
    };
    current->installEventFilter(&watch);
    f.call("42");
    QTRY_COMPARE(broker.events().value(1), QStringLiteral("chamada:42:"));
    QVERIFY(painted);
    const auto published = broker.published();
    const auto event = std::find_if(published.rbegin(), published.rend(), [](const auto &p) { return !p.retain; });
    QVERIFY(event->at > *painted);
}

// Calls go on as without a room; the events wait on disk, in order, and survive a restart.
void ConsoleRoomTest::unreachableBrokerEventsWaitOnDiskAcrossARestart()
{
    QTemporaryDir folder;
    writeIni(folder.path(), iniFor(3));
    quorvel::FakeBroker broker;
    broker.setReachable(false);
    {
        quorvel::RoomConsole f(broker, folder.path());
        f.call("41");
        f.call("42");
        QCOMPARE(f.console->panel()->txtSenha->text(), QStringLiteral("42"));
        QCOMPARE(f.sound.played.size(), 2);
        QVERIFY(f.dialogs.messages.isEmpty());
        QTRY_VERIFY(f.action("roomSettings")->text().endsWith(QStringLiteral("(sem conexão)")));
    } // closing waits for the events to be on disk
    {
        quorvel::RoomOutbox onDisk(folder.filePath(quorvel::roomOutboxFileName));
        QCOMPARE(onDisk.open(), QString());
        QCOMPARE(onDisk.pending().size(), std::size_t(2));
    }
    QVERIFY(broker.events().isEmpty());

    broker.setReachable(true);
    quorvel::RoomConsole again(broker, folder.path());
    QTRY_COMPARE(broker.events(), (QStringList{"chamada:41:", "chamada:42:"}));
    again.call("43");
    QTRY_COMPARE(broker.events(), (QStringList{"chamada:41:", "chamada:42:", "chamada:43:"}));
    QList<qint64> seqs;
    for (const auto &p : broker.published()) {
        if (!p.retain)
            seqs << std::get<quorvel::RoomEvent>(quorvel::decodeRoomEvent(p.payload, 3)).seq;
    }
    QCOMPARE(seqs, (QList<qint64>{1, 2, 3}));
}

// The room's state where the attendant finds it, and never a message about a connection.
void ConsoleRoomTest::menuItemShowsTheRoomState()
{
    QTemporaryDir folder;
    writeIni(folder.path(), iniFor(3));
    quorvel::FakeBroker broker;
    quorvel::RoomConsole f(broker, folder.path());
    QVERIFY(f.menu("config1")->actions().contains(f.action("roomSettings")));
    QCOMPARE(f.menu("config1")->actions().indexOf(f.action("roomSettings")), f.menu("config1")->actions().indexOf(f.menu("voz1")->menuAction()) + 1);
    QTRY_COMPARE(f.action("roomSettings")->text(), QStringLiteral("Sala... (conectada)"));
    broker.setReachable(false);
    QTRY_COMPARE(f.action("roomSettings")->text(), QStringLiteral("Sala... (sem conexão)"));
    broker.setReachable(false, quorvel::RoomFailure::CertificateMissing); // TLS=1 and the CA file gone
    QTRY_COMPARE(f.action("roomSettings")->text(), QStringLiteral("Sala... (certificado da sala não encontrado)"));
    f.call("41");
    broker.setReachable(true);
    QTRY_COMPARE(f.action("roomSettings")->text(), QStringLiteral("Sala... (conectada)"));
    QTRY_COMPARE(broker.events(), QStringList{"chamada:41:"});
    QVERIFY(f.dialogs.messages.isEmpty());
}

void ConsoleRoomTest::incompleteSettingsLeaveTheConsoleAlone()
{
    QTemporaryDir folder;
    writeIni(folder.path(), "[Sala]\r\nServidor=sala.local\r\nNome=Sala-1\r\n"); // no user, password or counter
    quorvel::FakeBroker broker;
    quorvel::RoomConsole f(broker, folder.path());
    QCOMPARE(f.action("roomSettings")->text(), QStringLiteral("Sala... (configuração incompleta)"));
    f.call("41");
    QCOMPARE(f.console->panel()->txtSenha->text(), QStringLiteral("41"));
    QTest::qWait(50);
    QVERIFY(broker.connections().isEmpty());
    QVERIFY(f.dialogs.messages.isEmpty());
}

// Configurações → Sala..., OK: the console speaks for its new counter at once.
void ConsoleRoomTest::newSettingsReconnectWithoutARestart()
{
    QTemporaryDir folder;
    writeIni(folder.path(), iniFor(3));
    quorvel::FakeBroker broker;
    quorvel::RoomConsole f(broker, folder.path());
    QTRY_COMPARE(broker.connections().size(), 1);
    TRIGGER(f, "roomSettings");
    auto *dialog = f.console->findChild<quorvel::RoomSettingsDialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    dialog->counter->setText(QStringLiteral("4"));
    dialog->user->setText(QStringLiteral("guiche4"));
    QTest::mouseClick(dialog->ok, Qt::LeftButton);
    QTRY_COMPARE(broker.connections().size(), 2);
    QCOMPARE(broker.connections().last().counter, 4);
    QCOMPARE(broker.connections().last().user, QStringLiteral("guiche4"));
    QTRY_VERIFY(f.action("roomSettings")->text().endsWith(QStringLiteral("(conectada)")));
    f.call("41");
    QTRY_COMPARE(broker.events(), QStringList{"chamada:41:"});
    QCOMPARE(broker.published().first().topic, QStringLiteral("quorvel/sala-1/guiche/4/eventos"));
    QCOMPARE(quorvel::readRoomSettings(quorvel::roomSettingsPath(folder.path()), quorvel::RoomRole::Counter).settings.counter, 4);
}

void ConsoleRoomTest::anOutboxThatCannotBeReadIsToldOnce()
{
    QTemporaryDir folder;
    writeIni(folder.path(), iniFor(3));
    QVERIFY(QDir(folder.path()).mkdir(quorvel::roomOutboxFileName));
    quorvel::FakeBroker broker;
    quorvel::RoomConsole f(broker, folder.path());
    f.call("41");
    f.call("42");
    QTRY_COMPARE(broker.events(), (QStringList{"chamada:41:", "chamada:42:"}));
    QTRY_COMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages.first().text.contains(quorvel::roomOutboxFileName));
    f.call("43");
    QTRY_COMPARE(broker.events().size(), 3);
    QTest::qWait(50);
    QCOMPARE(f.dialogs.messages.size(), 1);
}

// Started twice by mistake from one folder: the first keeps the room; the second calls on its
// own panel, says once why it is not in the room, and publishes nothing.
void ConsoleRoomTest::aSecondCopyFromTheSameFolderStaysOutOfTheRoom()
{
    QTemporaryDir folder;
    writeIni(folder.path(), iniFor(3));
    quorvel::FakeBroker broker;
    quorvel::RoomConsole first(broker, folder.path());
    QTRY_COMPARE(first.action("roomSettings")->text(), QStringLiteral("Sala... (conectada)"));
    quorvel::RoomConsole second(broker, folder.path());
    QTRY_COMPARE(second.action("roomSettings")->text(), QStringLiteral("Sala... (em uso por outro Quorvel)"));
    QTRY_COMPARE(second.dialogs.messages.size(), 1);
    QVERIFY(second.dialogs.messages.first().text.contains(QStringLiteral("Outro Quorvel")));
    second.call("77");
    QCOMPARE(second.console->panel()->txtSenha->text(), QStringLiteral("77"));
    first.call("41");
    QTRY_COMPARE(broker.events(), QStringList{"chamada:41:"});
    QCOMPARE(broker.connections().size(), 1);
    QVERIFY(first.dialogs.messages.isEmpty());
}

// A folder copied from another PC: once the client finds its id in use, the console speaks
// under a new one, the calls after that carry it, and the attendant is not interrupted.
void ConsoleRoomTest::anIdInUseElsewhereIsLeftForANewOne()
{
    QTemporaryDir folder;
    writeIni(folder.path(), iniFor(3));
    quorvel::FakeBroker broker;
    quorvel::RoomConsole f(broker, folder.path());
    f.call("41");
    QTRY_COMPARE(broker.events(), QStringList{"chamada:41:"});
    broker.setReachable(false, quorvel::RoomFailure::IdInUse);
    QTRY_COMPARE(broker.clientIds().size(), 2);
    QVERIFY(broker.clientIds()[1] != broker.clientIds()[0]);
    broker.setReachable(true);
    f.call("42");
    QTRY_COMPARE(broker.events(), (QStringList{"chamada:41:", "chamada:42:"}));
    const auto idOf = [&](int event) {
        QList<quorvel::RoomEvent> events;
        for (const auto &p : broker.published()) {
            if (!p.retain)
                events << std::get<quorvel::RoomEvent>(quorvel::decodeRoomEvent(p.payload, 3));
        }
        return events[event].consoleId;
    };
    QVERIFY(idOf(1) != idOf(0));
    QVERIFY(broker.clientIds()[1].contains(idOf(1).toString(QUuid::WithoutBraces)));
    QVERIFY(f.dialogs.messages.isEmpty());
}

// The event is in the outbox file when the Enter's handling returns, as the log line is: a
// power cut after it cannot keep the call in the log and out of the room. The room being stuck
// changes nothing to that.
void ConsoleRoomTest::theCallReachesTheOutboxWithItsLogLine()
{
    QTemporaryDir folder;
    writeIni(folder.path(), iniFor(3));
    quorvel::FakeBroker broker;
    quorvel::RoomConsole f(broker, folder.path());
    QTRY_COMPARE(f.action("roomSettings")->text(), QStringLiteral("Sala... (conectada)"));
    broker.hold();
    f.call("41"); // no event loop turns between the Enter and what follows
    QFile outbox(folder.filePath(quorvel::roomOutboxFileName));
    QVERIFY(outbox.open(QIODevice::ReadOnly));
    QVERIFY(outbox.readAll().contains("\"senha\":\"41\""));
    QFile log(f.console->callLog().pathFor(f.clock.now().date()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().endsWith("|41\r\n"));
    broker.release();
    QTRY_COMPARE(broker.events(), QStringList{"chamada:41:"});
}

namespace {

const QString answers = QStringLiteral("quorvel/sala-1/fila/resposta/guiche/3");

// The keeper's retained state: a queue is there, with `normal` and `preferential` waiting.
QByteArray queueState(int normal, int preferential)
{
    quorvel::QueueState state{"2026-12-13", true, {quorvel::TicketKind::Normal, quorvel::TicketKind::Preferential}, {}, 50, 40,
                              QDateTime::currentDateTime()};
    state.waiting[quorvel::TicketKind::Normal] = normal;
    state.waiting[quorvel::TicketKind::Preferential] = preferential;
    return quorvel::encodeQueueState(state);
}

QByteArray answerOf(const QString &id, quorvel::QueueOutcome outcome, int ticket = 0,
                    quorvel::TicketKind kind = quorvel::TicketKind::Normal, int calledBy = 0)
{
    quorvel::QueueAnswer answer;
    answer.id = id;
    answer.outcome = outcome;
    answer.ticket = ticket;
    answer.kind = kind;
    answer.calledBy = calledBy;
    answer.message = outcome == quorvel::QueueOutcome::Ok ? QString() : QStringLiteral("Nenhuma senha aguardando.");
    return quorvel::encodeQueueAnswer(answer);
}

// A counter's console connected to a room whose keeper has announced its queue.
struct QueueConsole {
    QTemporaryDir folder;
    quorvel::FakeBroker broker;
    std::optional<quorvel::RoomConsole> f;

    QueueConsole()
    {
        writeIni(folder.path(), iniFor(3));
        f.emplace(broker, folder.path());
        QTRY_VERIFY(f->action("roomSettings")->text().endsWith(QStringLiteral("(conectada)")));
        broker.deliver(quorvel::queueStateTopic(room), queueState(2, 1));
        QTRY_VERIFY(f->label("lblFila")->isVisible());
    }
    void next() { QTest::mouseClick(f->button("cmdProximo"), Qt::LeftButton); }
};

} // namespace

// In a room with a queue, "Próximo" asks the keeper, even with nothing on the panel, and calls
// its answer as if it had been typed: panel, log, chime with the kind said, the room's event.
void ConsoleRoomTest::nextAsksTheRoomsQueue()
{
    QueueConsole q;
    QCOMPARE(q.f->label("lblFila")->text(), QStringLiteral("Aguardando: Normal 2 · Preferencial 1"));
    // The box leaves room beside its menus for the count alone; the whole is its tooltip.
    TRIGGER(*q.f, "box1");
    QTRY_COMPARE(q.f->label("lblFila")->text(), QStringLiteral("3"));
    QCOMPARE(q.f->label("lblFila")->toolTip(), QStringLiteral("Aguardando: Normal 2 · Preferencial 1"));
    QVERIFY(q.f->label("lblFila")->geometry().left() > q.f->console->menuBar()->actionGeometry(q.f->menu("config1")->menuAction()).right());
    TRIGGER(*q.f, "slim1");
    QTRY_COMPARE(q.f->label("lblFila")->text(), QStringLiteral("Aguardando: Normal 2 · Preferencial 1"));
    q.f->console->findChild<QAction *>("VozSim1")->trigger();
    q.next();
    QTRY_COMPARE(q.broker.requests().size(), 1);
    const quorvel::QueueRequest asked = q.broker.requests().first();
    QCOMPARE(asked.type, quorvel::QueueRequestType::Next);
    QVERIFY(q.f->history().value(0).isEmpty());
    q.broker.deliver(answers, answerOf(asked.id, quorvel::QueueOutcome::Ok, 42, quorvel::TicketKind::Preferential));
    QTRY_COMPARE(q.f->history().value(0), QStringLiteral("42"));
    QVERIFY(q.f->logLines().last().endsWith(QStringLiteral("|42")));
    QCOMPARE(q.f->sound.spoken.last(), QStringLiteral("Senha quarenta e dois, preferencial"));
    QTRY_COMPARE(q.broker.events(), QStringList{"chamada:42:"});
    const auto event = std::find_if(q.broker.published().cbegin(), q.broker.published().cend(),
                                     [](const auto &p) { return p.topic.endsWith(QStringLiteral("/eventos")); });
    QCOMPARE(std::get<quorvel::RoomEvent>(quorvel::decodeRoomEvent(event->payload, 3)).kind, quorvel::TicketKind::Preferential);
    // The call came from the queue: it is not told back to it as typed.
    QCOMPARE(q.broker.requests().size(), 1);
}

void ConsoleRoomTest::nextWithoutATicketToCall_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("notice");
    QTest::newRow("nothing waiting") << true << "Nenhuma senha aguardando.";
    QTest::newRow("the keeper does not answer") << false << "A fila não respondeu: digite o número da senha.";
}

// Nothing is called, no box interrupts, and the attendant reads why beside the number.
void ConsoleRoomTest::nextWithoutATicketToCall()
{
    QFETCH(bool, answered);
    QFETCH(QString, notice);
    QueueConsole q;
    q.next();
    QTRY_COMPARE(q.broker.requests().size(), 1);
    if (answered)
        q.broker.deliver(answers, answerOf(q.broker.requests().first().id, quorvel::QueueOutcome::Empty));
    QTRY_COMPARE_WITH_TIMEOUT(q.f->label("lblFila")->text(), notice, 3000);
    QVERIFY(q.f->history().value(0).isEmpty());
    QVERIFY(q.f->sound.played.isEmpty());
    QVERIFY(q.f->dialogs.messages.isEmpty());
}

// A ticket the keeper gave after the console stopped waiting is not lost: the same request is
// asked again, and a late answer is called by the next press.
void ConsoleRoomTest::anAnswerTooLateIsCalledByTheNextPress()
{
    QueueConsole q;
    q.next();
    q.next(); // a double press: one request
    QTRY_COMPARE_WITH_TIMEOUT(q.f->label("lblFila")->text(), QStringLiteral("A fila não respondeu: digite o número da senha."), 3000);
    QCOMPARE(q.broker.requests().size(), 1);
    q.next();
    QTRY_COMPARE(q.broker.requests().size(), 2);
    QCOMPARE(q.broker.requests().at(1), q.broker.requests().at(0));
    QTest::qWait(int((quorvel::queueAnswerTimeout + std::chrono::milliseconds(300)).count())); // unanswered again
    q.broker.deliver(answers, answerOf(q.broker.requests().first().id, quorvel::QueueOutcome::Ok, 7));
    QTRY_COMPARE(q.f->label("lblFila")->text(), QStringLiteral("Senha 7 reservada a este guichê: pressione Próximo."));
    QVERIFY(q.f->history().value(0).isEmpty());
    q.next();
    QCOMPARE(q.f->history().value(0), QStringLiteral("7"));
    QCOMPARE(q.broker.requests().size(), 2);
}

// A number called by hand leaves the waiting list; one another counter had called is called
// anyway (the attendant decides) and said beside the number.
void ConsoleRoomTest::aTypedNumberLeavesTheQueue()
{
    QueueConsole q;
    q.f->call("0042");
    QCOMPARE(q.f->history().value(0), QStringLiteral("0042"));
    QTRY_COMPARE(q.broker.requests().size(), 1);
    const quorvel::QueueRequest told = q.broker.requests().first();
    QCOMPARE(told.type, quorvel::QueueRequestType::Called);
    QCOMPARE(told.ticket, 42);
    q.broker.deliver(answers, answerOf(told.id, quorvel::QueueOutcome::Ok, 42, quorvel::TicketKind::Normal, 2));
    QTRY_COMPARE(q.f->label("lblFila")->text(), QStringLiteral("A senha 42 já tinha sido chamada hoje no guichê 2."));
}

QTEST_MAIN(ConsoleRoomTest)
#include "tst_consoleroom.moc"
