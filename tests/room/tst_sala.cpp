#include "consolefixture.h"
#include "testbroker.h"

#include "console/frmmain.h"
#include "console/ticketfield.h"
#include "panel/roompanel.h"
#include "panel/roomscreen.h"
#include "platform/style.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace quorvel {

// Remembers what the room's screen played; each sound ends as soon as the event loop turns.
class RecordingTimedSound final : public TimedSoundOutput {
public:
    void play(int, const QString &speech) override
    {
        spoken << speech;
        QTimer::singleShot(0, this, &TimedSoundOutput::finished);
    }
    void prepareSpeech() override {}
    QStringList spoken;
};

// The room's screen as quorvel --painel-sala puts it together, sound aside.
struct Screen {
    // Its session kept by the broker, as quorvel --painel-sala's is, under a client id of the
    // folder; else a session of its own for each run.
    Screen(const QString &folder, const RoomSettings &settings, bool keptSession = false)
        : panel(folder)
        , screen(panel, client, sound, clock, settings)
    {
        client.subscribe(roomTopicFilter(settings.name));
        if (keptSession)
            client.start(settings, roomScreenClientId(folder), std::chrono::seconds(RoomBoard::lateAfterSeconds));
        else
            client.start(settings, QStringLiteral("teste-painel-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        panel.show();
    }
    // "<ticket>/<counter>" for each place, newest first.
    QStringList shown() const
    {
        QStringList places;
        for (const RoomPanel::Place &place : panel.places()) {
            if (!place.ticket->text().isEmpty())
                places << place.ticket->text() + u'/' + place.counter->text().mid(7);
        }
        return places;
    }

    RoomPanel panel;
    RoomClient client;
    RecordingTimedSound sound;
    SystemClock clock;
    RoomScreen screen;
};

// A counter's console with its QUORVEL.INI, on the real broker through its real client.
struct Console {
    explicit Console(const RoomSettings &settings)
    {
        writeRoomSettings(roomSettingsPath(folder.path()), settings);
        window = std::make_unique<frmMain>(ConsoleServices{dialogs, clock, sound, folder.path()});
        window->show();
    }
    void call(const QString &ticket)
    {
        auto *field = childNamed<TicketField>(*window, "txtSenha");
        field->setText(ticket);
        QTest::keyClick(field, Qt::Key_Return);
    }
    bool connected() const { return childNamed<QAction>(*window, "roomSettings")->text().endsWith(QStringLiteral("(conectada)")); }
    int callLogLines() const
    {
        QFile log(window->callLog().pathFor(clock.now().date()));
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("\r\n")) : 0;
    }

    QTemporaryDir folder;
    FakeDialogs dialogs;
    SystemClock clock;
    RecordingSound sound;
    std::unique_ptr<frmMain> window;
};

} // namespace quorvel

namespace {

const QString room = QStringLiteral("Sala-Teste");
constexpr int waitMs = 30000;

QString said(const QString &ticket, const QString &counter)
{
    return QStringLiteral("Senha %1, guichê %2").arg(ticket, counter);
}

} // namespace

// The room end to end on a real Mosquitto set up by the office's scripts: two consoles and
// the room's screen, the broker killed and started again, the screen restarted, and a flood
// of rubbish from a counter's user.
class SalaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void callsFromBothCountersInOrder();
    void brokerKilledAndRestarted();
    void restartedScreenGetsTheCurrentCallsBack();
    void floodOfRubbishLeavesTheScreenWorking();
    void screenBackFromADropAnnouncesWhatWasCalledMeanwhile();

private:
    quorvel::RoomSettings settingsFor(const QString &user, int counter = 0) const;
    // Every retained state left by an earlier test function taken off the broker.
    void forgetRetainedStates();

    QTemporaryDir m_folder;
    std::unique_ptr<quorvel::test::TestBroker> m_broker;
};

void SalaTest::initTestCase()
{
    if (const QString missing = quorvel::test::missingBrokerProgram(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("sem %1 nesta máquina (bash tools/setup.sh room)").arg(missing)));
    QVERIFY(quorvel::test::runSalaScript("gerar-certificados.sh", {"--destino", m_folder.filePath("ca"), "--servidor", "127.0.0.1"}));
    m_broker = std::make_unique<quorvel::test::TestBroker>(m_folder.filePath("broker"), room, 3);
    QVERIFY(m_broker->configure(m_folder.filePath("ca")));
    QVERIFY(m_broker->start());
}

void SalaTest::init()
{
    forgetRetainedStates();
}

quorvel::RoomSettings SalaTest::settingsFor(const QString &user, int counter) const
{
    quorvel::RoomSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = m_broker->port();
    settings.user = m_broker->user(user);
    settings.password = m_broker->password(user);
    settings.name = room;
    settings.counter = counter;
    return settings;
}

void SalaTest::forgetRetainedStates()
{
    for (int counter = 1; counter <= 3; ++counter) {
        quorvel::RoomClient client;
        bool done = false;
        QObject::connect(&client, &quorvel::RoomTransport::acknowledged, &client, [&] { done = true; });
        QObject::connect(&client, &quorvel::RoomTransport::connectionChanged, &client, [&](quorvel::RoomConnection state) {
            // An empty retained message takes the retained one away.
            if (state == quorvel::RoomConnection::Connected)
                client.publish(quorvel::roomTopic(room, counter, quorvel::RoomTopicKind::State), {}, true, 1);
        });
        client.start(settingsFor(QStringLiteral("guiche%1").arg(counter)), QUuid::createUuid().toString());
        QTRY_VERIFY_WITH_TIMEOUT(done, waitMs);
    }
}

void SalaTest::callsFromBothCountersInOrder()
{
    quorvel::Screen screen(m_folder.path(), settingsFor("painel"));
    quorvel::Console one(settingsFor("guiche1", 1));
    quorvel::Console two(settingsFor("guiche2", 2));
    QTRY_VERIFY_WITH_TIMEOUT(one.connected() && two.connected() && screen.client.isConnected(), waitMs);
    // Each call on top of the room's screen as it is made, whichever counter made it.
    struct Call {
        quorvel::Console *console;
        QString ticket, counter, words;
    };
    const QList<Call> calls = {{&one, "10", "1", said("dez", "um")}, {&two, "20", "2", said("vinte", "dois")},
                               {&one, "11", "1", said("onze", "um")}, {&two, "21", "2", said("vinte e um", "dois")}};
    QStringList shown, spoken;
    for (const Call &call : calls) {
        call.console->call(call.ticket);
        shown.prepend(call.ticket + u'/' + call.counter);
        spoken.append(call.words);
        QTRY_COMPARE_WITH_TIMEOUT(screen.shown(), shown, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(screen.sound.spoken, spoken, waitMs);
    }
    // Both at once: each counter's calls keep their order; what the two make at the same
    // moment reaches the screen in either order.
    for (const char *ticket : {"12", "13", "14"}) {
        one.call(QString::fromLatin1(ticket));
        two.call(QString::number(QByteArray(ticket).toInt() + 10));
    }
    QTRY_COMPARE_WITH_TIMEOUT(screen.screen.board().callsOf(1).size(), quorvel::callsPerCounter, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(screen.screen.board().callsOf(2).first().ticket, QStringLiteral("24"), waitMs);
    QStringList ticketsOfOne, ticketsOfTwo;
    for (const auto &call : screen.screen.board().callsOf(1))
        ticketsOfOne << call.ticket;
    for (const auto &call : screen.screen.board().callsOf(2))
        ticketsOfTwo << call.ticket;
    QCOMPARE(ticketsOfOne, (QStringList{"14", "13", "12", "11", "10"}));
    QCOMPARE(ticketsOfTwo, (QStringList{"24", "23", "22", "21", "20"}));
    QCOMPARE(screen.screen.board().duplicates(), 0);
}

// Calls go on while the broker is down; once it is back every event arrives, once and in
// order, and the screen shows every call.
void SalaTest::brokerKilledAndRestarted()
{
    quorvel::Screen screen(m_folder.path(), settingsFor("painel"));
    quorvel::Console one(settingsFor("guiche1", 1));
    quorvel::Console two(settingsFor("guiche2", 2));
    QTRY_VERIFY_WITH_TIMEOUT(one.connected() && two.connected() && screen.client.isConnected(), waitMs);
    one.call("30");
    QTRY_COMPARE_WITH_TIMEOUT(screen.shown(), QStringList{"30/1"}, waitMs);
    two.call("40");
    QTRY_COMPARE_WITH_TIMEOUT(screen.shown(), (QStringList{"40/2", "30/1"}), waitMs);

    m_broker->kill();
    QTRY_VERIFY_WITH_TIMEOUT(!one.connected() && !two.connected(), waitMs);
    for (const char *ticket : {"31", "32"}) {
        one.call(QString::fromLatin1(ticket));
        two.call(QString::number(QByteArray(ticket).toInt() + 10));
        // Each console goes on as if alone: its own panel, its log, its chime.
        QCOMPARE(one.window->panel()->txtSenha->text(), QString::fromLatin1(ticket));
    }
    QCOMPARE(one.sound.played.size(), 3);
    QCOMPARE(one.callLogLines(), 3);
    // The consoles tried again 1 s and 3 s after the broker went; their next try comes at 7 s,
    // time for an observer to subscribe to the new broker first and hear all they send.
    QTest::qWait(3500);
    QVERIFY(m_broker->start());
    quorvel::RoomClient observer;
    QList<quorvel::RoomEvent> heard;
    QObject::connect(&observer, &quorvel::RoomTransport::messageReceived, &observer, [&](const QString &topic, const QByteArray &payload) {
        const auto parsed = quorvel::parseRoomTopic(topic);
        if (parsed && parsed->kind == quorvel::RoomTopicKind::Events)
            heard << std::get<quorvel::RoomEvent>(quorvel::decodeRoomEvent(payload, parsed->counter));
    });
    observer.subscribe(quorvel::roomTopicFilter(room));
    observer.start(settingsFor("painel"), QUuid::createUuid().toString());
    QTRY_VERIFY_WITH_TIMEOUT(observer.isConnected(), waitMs);

    QTRY_VERIFY_WITH_TIMEOUT(one.connected() && two.connected(), 3 * waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 4, waitMs);
    QTest::qWait(500); // anything sent twice would be here by now
    QStringList tickets;
    for (const quorvel::RoomEvent &event : heard)
        tickets << QString::number(event.counter) + u':' + event.ticket;
    QStringList ofOne = tickets.filter(QRegularExpression(QStringLiteral("^1:")));
    QStringList ofTwo = tickets.filter(QRegularExpression(QStringLiteral("^2:")));
    QCOMPARE(ofOne, (QStringList{"1:31", "1:32"}));
    QCOMPARE(ofTwo, (QStringList{"2:41", "2:42"}));

    // The screen, back on its own schedule, shows every call, whether it heard the events or
    // the counters' states, and said none twice.
    QTRY_VERIFY_WITH_TIMEOUT(screen.client.isConnected(), 3 * waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(screen.screen.board().callsOf(1).size(), 3, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(screen.screen.board().callsOf(2).size(), 3, waitMs);
    QCOMPARE(screen.screen.board().callsOf(1).first().ticket, QStringLiteral("32"));
    QCOMPARE(screen.screen.board().callsOf(2).first().ticket, QStringLiteral("42"));
    for (const QString &text : screen.sound.spoken)
        QCOMPARE(screen.sound.spoken.count(text), 1);
}

// A screen that starts (or starts again) gets each counter's current calls from the broker.
void SalaTest::restartedScreenGetsTheCurrentCallsBack()
{
    quorvel::Console one(settingsFor("guiche1", 1));
    quorvel::Console two(settingsFor("guiche2", 2));
    auto screen = std::make_unique<quorvel::Screen>(m_folder.path(), settingsFor("painel"));
    QTRY_VERIFY_WITH_TIMEOUT(one.connected() && two.connected() && screen->client.isConnected(), waitMs);
    const QList<std::pair<quorvel::Console *, QString>> calls = {{&one, "50"}, {&two, "60"}, {&one, "51"}};
    for (const auto &[console, ticket] : calls) {
        console->call(ticket);
        QTRY_COMPARE_WITH_TIMEOUT(screen->shown().value(0), ticket + u'/' + (console == &one ? u'1' : u'2'), waitMs);
    }
    QCOMPARE(screen->shown(), (QStringList{"51/1", "60/2", "50/1"}));

    screen.reset();
    screen = std::make_unique<quorvel::Screen>(m_folder.path(), settingsFor("painel"));
    QTRY_COMPARE_WITH_TIMEOUT(screen->screen.board().calls().size(), 3, waitMs);
    QStringList ofOne;
    for (const auto &call : screen->screen.board().callsOf(1))
        ofOne << call.ticket;
    QCOMPARE(ofOne, (QStringList{"51", "50"}));
    QCOMPARE(screen->screen.board().callsOf(2).first().ticket, QStringLiteral("60"));
    QCOMPARE(screen->shown().size(), 3);
    QVERIFY(screen->sound.spoken.isEmpty()); // shown again, not said again
}

// A counter's user floods the room with rubbish: every piece is counted and ignored, and a
// real call made after it is shown and said as usual.
void SalaTest::floodOfRubbishLeavesTheScreenWorking()
{
    quorvel::Screen screen(m_folder.path(), settingsFor("painel"));
    quorvel::Console one(settingsFor("guiche1", 1));
    quorvel::RoomClient flooder;
    flooder.start(settingsFor("guiche3"), QUuid::createUuid().toString());
    QTRY_VERIFY_WITH_TIMEOUT(one.connected() && screen.client.isConnected() && flooder.isConnected(), waitMs);
    one.call("70");
    QTRY_COMPARE_WITH_TIMEOUT(screen.shown(), QStringList{"70/1"}, waitMs);

    const QString events = quorvel::roomTopic(room, 3, quorvel::RoomTopicKind::Events);
    const QString state = quorvel::roomTopic(room, 3, quorvel::RoomTopicKind::State);
    const QByteArray valid = quorvel::encodeRoomEvent({QUuid::createUuid(), 1, quorvel::RoomEventType::Call, "80", 3, {}, QDateTime::currentDateTime()});
    const QList<std::pair<QByteArray, QString>> rubbish = {
        {"senha 80", events},
        {QByteArray(valid).replace("\"80\"", "\"8<b>0\""), events},
        {QByteArray(valid).replace("\"guiche\":3", "\"guiche\":1"), events},
        {QByteArray(8000, '['), events},
        {"{\"chamadas\":\"todas\"}", state},
    };
    constexpr int times = 600;
    qint64 token = 0;
    for (int i = 0; i < times; ++i) {
        for (const auto &[payload, topic] : rubbish)
            QVERIFY(flooder.publish(topic, payload, false, ++token));
    }
    one.call("71");
    QTRY_COMPARE_WITH_TIMEOUT(screen.shown(), (QStringList{"71/1", "70/1"}), waitMs);
    // The broker keeps a slow subscriber's queue within its limit and drops what floods past
    // it, so not every piece reaches the screen: each kind that does is counted, none shown.
    const auto &board = screen.screen.board();
    for (const auto reason : {quorvel::RoomRejection::TooLarge, quorvel::RoomRejection::MalformedJson,
                              quorvel::RoomRejection::BadTicket, quorvel::RoomRejection::CounterMismatch}) {
        QVERIFY2(board.rejected(reason) > 0 && board.rejected(reason) <= times, qPrintable(QString::number(board.rejected(reason))));
    }
    const int badStates = board.rejected(quorvel::RoomRejection::BadCalls) + board.rejected(quorvel::RoomRejection::BadId);
    QVERIFY2(badStates > 0 && badStates <= times, qPrintable(QString::number(badStates)));
    QTRY_COMPARE_WITH_TIMEOUT(screen.sound.spoken, (QStringList{said("setenta", "um"), said("setenta e um", "um")}), waitMs);
    // The screen draws what it shows.
    const QImage drawn = screen.panel.grab().toImage();
    QCOMPARE(drawn.pixelColor(screen.panel.ticket->geometry().topLeft() + QPoint(4, 4)), quorvel::style::navy);
}

// The TV drops off the network for a moment: what counters called meanwhile is announced when
// it is back, not only shown from their retained states.
void SalaTest::screenBackFromADropAnnouncesWhatWasCalledMeanwhile()
{
    QTemporaryDir tv;
    quorvel::Console one(settingsFor("guiche1", 1));
    auto screen = std::make_unique<quorvel::Screen>(tv.path(), settingsFor("painel"), true);
    QTRY_VERIFY_WITH_TIMEOUT(one.connected() && screen->client.isConnected(), waitMs);
    one.call("60");
    QTRY_COMPARE_WITH_TIMEOUT(screen->sound.spoken, QStringList{said("sessenta", "um")}, waitMs);
    screen.reset();
    one.call("61");
    QTest::qWait(500); // the broker has it, and keeps it for the screen's session
    screen = std::make_unique<quorvel::Screen>(tv.path(), settingsFor("painel"), true);
    QTRY_COMPARE_WITH_TIMEOUT(screen->shown(), (QStringList{"61/1", "60/1"}), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(screen->sound.spoken, QStringList{said("sessenta e um", "um")}, waitMs);
}

QTEST_MAIN(SalaTest)
#include "tst_sala.moc"
