#include "fakes.h"
#include "faketransport.h"

#include "core/chimes.h"
#include "panel/roompanel.h"
#include "panel/roomscreen.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using quorvel::RoomEventType;

namespace quorvel {

// Remembers what was played; a sound ends when the test says so.
class TimedRecordingSound final : public TimedSoundOutput {
public:
    void play(int waveId, const QString &speech) override
    {
        played.append(waveId);
        spoken.append(speech);
    }
    void prepareSpeech() override { ++prepared; }
    void end() { emit finished(); }

    QList<int> played;
    QStringList spoken;
    int prepared = 0;
};

} // namespace quorvel

namespace {

const QString room = QStringLiteral("Sala-1");
const QUuid console3 = QUuid::createUuid();
const QUuid console7 = QUuid::createUuid();

QUuid consoleOf(int counter)
{
    return counter == 3 ? console3 : counter == 7 ? console7 : QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(counter, 12, 10, QLatin1Char('0')));
}

} // namespace

// The room's screen at work: what arrives from the broker goes on the panel, and every call
// is announced, one after another, never cutting one off.
class RoomScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void boardToScreen();
    void announcementsWaitForEachOther();
    void repeatSaysItAgainAfterTheRepeatChime();
    void eventDeliveredTwiceShownAndSaidOnce();
    void voiceOffPlaysTheChimeAlone();
    void retainedStateShownSilently();
    void lateEventShownNotSaid();
    void lostEndIsPresumedAfterAWhile();
    void rubbishChangesNothing();
    void connectionMark();
    void aSilentRoomIsToldOnTheScreen();
    void theKindIsShownAndSaid();
    void theQueueIsCountedInACorner();

private:
    void event(int counter, qint64 seq, RoomEventType type, const QString &ticket, const QString &client = {});
    QStringList shown() const;

    QTemporaryDir m_folder;
    quorvel::FixedClock m_clock;
    std::unique_ptr<quorvel::RoomPanel> m_panel;
    std::unique_ptr<quorvel::FakeTransport> m_transport;
    std::unique_ptr<quorvel::TimedRecordingSound> m_sound;
    std::unique_ptr<quorvel::RoomScreen> m_screen;
    quorvel::TicketKind m_kind = quorvel::TicketKind::Normal; // of the events sent
};

void RoomScreenTest::init()
{
    quorvel::RoomSettings settings;
    settings.name = room;
    settings.voice = QTest::currentTestFunction() != QByteArray("voiceOffPlaysTheChimeAlone");
    m_panel = std::make_unique<quorvel::RoomPanel>(m_folder.path());
    m_transport = std::make_unique<quorvel::FakeTransport>();
    m_sound = std::make_unique<quorvel::TimedRecordingSound>();
    m_screen = std::make_unique<quorvel::RoomScreen>(*m_panel, *m_transport, *m_sound, m_clock, settings);
    m_transport->setConnected(true);
}

void RoomScreenTest::cleanup()
{
    m_screen.reset();
    m_sound.reset();
    m_transport.reset();
    m_panel.reset();
}

void RoomScreenTest::event(int counter, qint64 seq, RoomEventType type, const QString &ticket, const QString &client)
{
    const quorvel::RoomEvent e{consoleOf(counter), seq, type, ticket, counter, client, m_clock.now(), m_kind};
    m_transport->deliver(quorvel::roomTopic(room, counter, quorvel::RoomTopicKind::Events), quorvel::encodeRoomEvent(e));
}

// "ticket/counter" for each place, newest first, as the panel shows them.
QStringList RoomScreenTest::shown() const
{
    QStringList places;
    for (const quorvel::RoomPanel::Place &place : m_panel->places()) {
        if (!place.ticket->text().isEmpty())
            places << place.ticket->text() + u'/' + place.counter->text();
    }
    return places;
}

void RoomScreenTest::boardToScreen()
{
    event(3, 1, RoomEventType::Call, "41");
    event(7, 1, RoomEventType::Call, "0042", "ANA");
    QCOMPARE(shown(), (QStringList{"0042/GUICHÊ 7", "41/GUICHÊ 3"}));
    QCOMPARE(m_panel->client->text(), QStringLiteral("ANA"));
    event(3, 2, RoomEventType::Call, "43");
    QCOMPARE(shown(), (QStringList{"43/GUICHÊ 3", "0042/GUICHÊ 7", "41/GUICHÊ 3"}));
    QVERIFY(m_panel->client->text().isEmpty());
    event(7, 2, RoomEventType::Cancel, "0042");
    QCOMPARE(shown(), (QStringList{"43/GUICHÊ 3", "41/GUICHÊ 3"}));
    event(3, 3, RoomEventType::Clear, "");
    QCOMPARE(shown(), QStringList());
}

// Two counters call at once: the first is said to its end, then, after a breath, the second.
void RoomScreenTest::announcementsWaitForEachOther()
{
    event(3, 1, RoomEventType::Call, "42");
    event(7, 1, RoomEventType::Call, "15");
    QCOMPARE(m_sound->spoken, QStringList{"Senha quarenta e dois, guichê três"});
    QCOMPARE(m_sound->played, QList<int>{quorvel::chime::callSet1});
    QTest::qWait(quorvel::RoomScreen::pauseMilliseconds * 2); // no end yet: nothing else starts
    QCOMPARE(m_sound->played.size(), 1);
    m_sound->end();
    QCOMPARE(m_sound->played.size(), 1); // a breath first
    QTRY_COMPARE(m_sound->spoken, (QStringList{"Senha quarenta e dois, guichê três", "Senha quinze, guichê sete"}));
    m_sound->end();
    QTest::qWait(quorvel::RoomScreen::pauseMilliseconds * 2);
    QCOMPARE(m_sound->played.size(), 2);
}

void RoomScreenTest::repeatSaysItAgainAfterTheRepeatChime()
{
    event(3, 1, RoomEventType::Call, "42");
    m_sound->end();
    event(3, 2, RoomEventType::Repeat, "42");
    QTRY_COMPARE(m_sound->played, (QList<int>{quorvel::chime::callSet1, quorvel::chime::repeatSet1}));
    QCOMPARE(m_sound->spoken.last(), QStringLiteral("Senha quarenta e dois, guichê três"));
    QCOMPARE(shown(), QStringList{"42/GUICHÊ 3"});
}

void RoomScreenTest::eventDeliveredTwiceShownAndSaidOnce()
{
    event(3, 1, RoomEventType::Call, "42");
    event(3, 1, RoomEventType::Call, "42");
    m_sound->end();
    QTest::qWait(quorvel::RoomScreen::pauseMilliseconds * 2);
    QCOMPARE(shown(), QStringList{"42/GUICHÊ 3"});
    QCOMPARE(m_sound->played.size(), 1);
    QCOMPARE(m_screen->board().duplicates(), 1);
}

void RoomScreenTest::voiceOffPlaysTheChimeAlone()
{
    QCOMPARE(m_sound->prepared, 0);
    event(3, 1, RoomEventType::Call, "42");
    QCOMPARE(m_sound->played, QList<int>{quorvel::chime::callSet1});
    QCOMPARE(m_sound->spoken, QStringList{QString()});
}

// On start and after each reconnection the broker hands over each counter's last calls: they
// are shown, not announced again.
void RoomScreenTest::retainedStateShownSilently()
{
    QCOMPARE(m_sound->prepared, 1);
    const quorvel::CounterState state{console3, 9, 3, {{9, "42", "", m_clock.now()}, {8, "41", "", m_clock.now().addSecs(-60)}}};
    m_transport->deliver(quorvel::roomTopic(room, 3, quorvel::RoomTopicKind::State), quorvel::encodeCounterState(state));
    QCOMPARE(shown(), (QStringList{"42/GUICHÊ 3", "41/GUICHÊ 3"}));
    QVERIFY(m_sound->played.isEmpty());
}

// A call that waited in a console's outbox for more than ten minutes is shown but not said.
void RoomScreenTest::lateEventShownNotSaid()
{
    const quorvel::RoomEvent late{console3, 1, RoomEventType::Call, "42", 3, {}, m_clock.now().addSecs(-11 * 60)};
    m_transport->deliver(quorvel::roomTopic(room, 3, quorvel::RoomTopicKind::Events), quorvel::encodeRoomEvent(late));
    QCOMPARE(shown(), QStringList{"42/GUICHÊ 3"});
    QVERIFY(m_sound->played.isEmpty());
}

// An audio device that went away never reports an end: the voice goes on after a while.
void RoomScreenTest::lostEndIsPresumedAfterAWhile()
{
    event(3, 1, RoomEventType::Call, "42");
    event(7, 1, RoomEventType::Call, "15");
    QCOMPARE(m_sound->played.size(), 1);
    m_clock.time = m_clock.time.addSecs(quorvel::AnnouncementQueue::maxPlayingSeconds + 1);
    QTRY_COMPARE(m_sound->played.size(), 2);
}

void RoomScreenTest::rubbishChangesNothing()
{
    event(3, 1, RoomEventType::Call, "42");
    const QString topic = quorvel::roomTopic(room, 3, quorvel::RoomTopicKind::Events);
    m_transport->deliver(topic, "senha 43");
    m_transport->deliver(topic, QByteArray(5000, '{'));
    m_transport->deliver(QStringLiteral("quorvel/Outra-Sala/guiche/3/eventos"), "{}");
    m_transport->deliver(quorvel::roomTopic(room, 7, quorvel::RoomTopicKind::Events),
                         quorvel::encodeRoomEvent({console3, 2, RoomEventType::Call, "43", 3, {}, m_clock.now()}));
    QByteArray newer = quorvel::encodeRoomEvent({console3, 3, RoomEventType::Call, "44", 3, {}, m_clock.now()});
    newer.replace("\"v\":1", "\"v\":2");
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Painel da sala: mensagem ignorada \\(de uma versão mais nova.*atualize")));
    m_transport->deliver(topic, newer);
    m_transport->deliver(topic, newer); // counted again, told once
    QCOMPARE(shown(), QStringList{"42/GUICHÊ 3"});
    QCOMPARE(m_sound->played.size(), 1);
    QCOMPARE(m_screen->board().rejected(quorvel::RoomRejection::MalformedJson), 1);
    QCOMPARE(m_screen->board().rejected(quorvel::RoomRejection::TooLarge), 1);
    QCOMPARE(m_screen->board().rejected(quorvel::RoomRejection::UnknownTopic), 1);
    QCOMPARE(m_screen->board().rejected(quorvel::RoomRejection::CounterMismatch), 1);
    QCOMPARE(m_screen->board().rejected(quorvel::RoomRejection::NewerVersion), 2);
}

void RoomScreenTest::connectionMark()
{
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    QVERIFY(!m_panel->offlineText->isVisible());
    m_transport->setConnected(false, quorvel::RoomFailure::NotAuthorized);
    QVERIFY(m_panel->offlineText->isVisible());
    QVERIFY(m_panel->offlineText->text().endsWith(quorvel::describe(quorvel::RoomFailure::NotAuthorized)));
    m_transport->setConnected(true);
    QVERIFY(!m_panel->offlineText->isVisible());
}

// A screen whose Nome= is not the counters' hears nothing, ever: after a minute connected it
// says so where the connection's state goes; the first message from the room takes it away.
void RoomScreenTest::aSilentRoomIsToldOnTheScreen()
{
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    m_clock.time = m_clock.time.addSecs(quorvel::RoomScreen::silentRoomSeconds - 2);
    QTest::qWait(1100);
    QVERIFY(!m_panel->offlineText->isVisible());
    m_clock.time = m_clock.time.addSecs(2);
    QTRY_VERIFY(m_panel->offlineText->isVisible());
    QVERIFY(m_panel->offlineText->text().startsWith(QStringLiteral("nenhum guichê desta sala")));
    QVERIFY(!m_panel->offlineDot->isVisible());
    event(3, 1, RoomEventType::Call, "42");
    QVERIFY(!m_panel->offlineText->isVisible());
    m_clock.time = m_clock.time.addSecs(10 * quorvel::RoomScreen::silentRoomSeconds);
    QTest::qWait(1100);
    QVERIFY(!m_panel->offlineText->isVisible());
}

// A priority call shows its kind under the number and says it between the number and the
// counter; the next normal call takes the caption away.
void RoomScreenTest::theKindIsShownAndSaid()
{
    m_kind = quorvel::TicketKind::Preferential;
    event(3, 1, RoomEventType::Call, "42");
    QCOMPARE(m_panel->ticketKind->text(), QStringLiteral("PREFERENCIAL"));
    QCOMPARE(m_sound->spoken, QStringList{"Senha quarenta e dois, preferencial, guichê três"});
    m_kind = quorvel::TicketKind::Over80;
    event(7, 1, RoomEventType::Call, "43");
    QCOMPARE(m_panel->ticketKind->text(), QStringLiteral("80+"));
    m_kind = quorvel::TicketKind::Normal;
    event(3, 2, RoomEventType::Call, "44");
    QCOMPARE(m_panel->ticketKind->text(), QString());
}

// The keeper's retained state, however it comes; a state that cannot be read changes nothing,
// and is no counter's message.
void RoomScreenTest::theQueueIsCountedInACorner()
{
    quorvel::QueueState state{"2026-12-13", true, {quorvel::TicketKind::Normal, quorvel::TicketKind::Over80}, {}, 9, 2, m_clock.now()};
    state.waiting[quorvel::TicketKind::Normal] = 5;
    state.waiting[quorvel::TicketKind::Over80] = 2;
    m_transport->deliver(quorvel::queueStateTopic(room), quorvel::encodeQueueState(state));
    QCOMPARE(m_panel->queue->text(), QStringLiteral("Aguardando: Normal 5 · 80+ 2"));
    m_transport->deliver(quorvel::queueStateTopic(room), "{\"v\":1}");
    QCOMPARE(m_panel->queue->text(), QStringLiteral("Aguardando: Normal 5 · 80+ 2"));
    QCOMPARE(m_screen->board().rejected(quorvel::RoomRejection::UnknownTopic), 0);
    // Taken away by the office with the keeper: the room has no queue any more.
    m_transport->deliver(quorvel::queueStateTopic(room), {});
    QCOMPARE(m_panel->queue->text(), QString());
}

QTEST_MAIN(RoomScreenTest)
#include "tst_roomscreen.moc"
