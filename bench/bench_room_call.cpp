// A call in a room of counters, timed from the Enter key in a console's number field to the
// room's screen repainted with it: the console's own steps, its outbox (the event written and
// fsynced), its MQTT client, a real Mosquitto on loopback, the screen's client, its board and
// its repaint. Where the time goes is measured beside it in the same run: the Enter's own
// handling with and without a room, the outbox's write alone, and the broker's round trip
// between two bare clients.
//
//   bench_room_call [calls]      (300 unless told)
//
// Offscreen, one process: first the consoles alone on the machine (the Enter's handling),
// then with the room's screen sharing their event loop (the whole way), each call waiting for
// the one before to be on the screen.

#include "benchfakes.h"
#include "benchstats.h"
#include "roombench.h"

#include "console/frmmain.h"
#include "console/ticketfield.h"
#include "core/roomoutbox.h"
#include "panel/roompanel.h"
#include "panel/roomscreen.h"
#include "platform/clock.h"
#include "platform/roomclient.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

namespace quorvel::bench {

const QString room = QStringLiteral("Sala-Bench");
int calls = 300;
constexpr int warmUpCalls = 30;
constexpr int waitMs = 20000;

struct Console {
    QTemporaryDir folder;
    QuietDialogs dialogs;
    quorvel::SystemClock clock;
    CountingSound sound;
    std::unique_ptr<quorvel::frmMain> window;
    int next = 1;

    void open()
    {
        window = std::make_unique<quorvel::frmMain>(quorvel::ConsoleServices{dialogs, clock, sound, folder.path()});
        window->show();
    }
    QString nextTicket()
    {
        const QString ticket = QString::number(next);
        next = next % 9999 + 1;
        return ticket;
    }
    // The Enter's handling to the console's own panel repainted, as the event loop repaints it
    // next, in ns; the ticket goes in beforehand. What the command left for later (the room's
    // event) is handled afterwards.
    qint64 enter(const QString &ticket)
    {
        auto *field = window->findChild<TicketField *>(QStringLiteral("txtSenha"));
        field->setText(ticket);
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(window->panel(), QEvent::UpdateRequest);
        return timer.nsecsElapsed();
    }
};

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// The outbox's part: one event added, on disk before it returns; one every 10 ms, as calls
// are apart (back to back, each fsync waits for the one before it in the disk's journal).
std::vector<double> outboxWrites(int count)
{
    QTemporaryDir folder;
    quorvel::RoomOutbox outbox(folder.filePath(quorvel::roomOutboxFileName));
    require(outbox.open().isEmpty(), "the outbox opens");
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto entry = outbox.add({{}, 0, quorvel::RoomEventType::Call, QString::number(i % 9999 + 1), 1, {},
                                       QDateTime::currentDateTime()},
                                      room);
        times.push_back(ms(timer.nsecsElapsed()));
        outbox.acknowledge(entry.seq);
        QThread::msleep(10);
    }
    return times;
}

// The broker's part: a publish handed to one bare client until another has it.
std::vector<double> brokerRoundTrips(const quorvel::test::TestBroker &broker, int count)
{
    quorvel::RoomClient sender;
    quorvel::RoomClient receiver;
    QList<QByteArray> received;
    QObject::connect(&receiver, &quorvel::RoomTransport::messageReceived, &receiver,
                     [&](const QString &, const QByteArray &payload) { received << payload; });
    receiver.subscribe(quorvel::roomTopicFilter(room));
    const auto settings = [&](const QString &role) { return roomSettings(broker.port(), broker.user(role), broker.password(role), room, 0); };
    receiver.start(settings(QStringLiteral("painel")), QStringLiteral("bench-") + QUuid::createUuid().toString());
    sender.start(settings(QStringLiteral("guiche2")), QStringLiteral("bench-") + QUuid::createUuid().toString());
    require(waitFor([&] { return sender.isConnected() && receiver.isConnected(); }, waitMs), "the bare clients connect");
    const QString topic = quorvel::roomTopic(room, 2, quorvel::RoomTopicKind::Events);
    // The subscription follows the connection: the first message that gets through says it is in place.
    require(waitFor(
                [&] {
                    sender.publish(topic, "0", false, 0);
                    return waitFor([&] { return !received.isEmpty(); }, 200);
                },
                waitMs),
            "the bare receiver hears the sender");
    std::vector<double> times;
    for (int i = 1; i <= count; ++i) {
        const QByteArray payload = QByteArray::number(i);
        QElapsedTimer timer;
        timer.start();
        sender.publish(topic, payload, false, i);
        require(waitFor([&] { return received.last() == payload; }, waitMs), "a bare message arrives");
        times.push_back(ms(timer.nsecsElapsed()));
    }
    return times;
}

} // namespace quorvel::bench

int main(int argc, char *argv[])
{
    using namespace quorvel::bench;
    QApplication app(argc, argv);
    if (argc > 1)
        calls = std::max(1, std::atoi(argv[1]));
    qputenv("PATH", qgetenv("PATH") + ":/usr/sbin:/sbin");

    // The broker as the office's scripts set it up, users, passwords and ACL included.
    QTemporaryDir work;
    require(quorvel::test::runSalaScript(QStringLiteral("gerar-certificados.sh"),
                                         {"--destino", work.filePath("ca"), "--servidor", "127.0.0.1"}),
            "the certificates are made");
    quorvel::test::TestBroker broker(work.filePath(QStringLiteral("broker")), room, 2);
    require(broker.configure(work.filePath(QStringLiteral("ca"))) && broker.start(), "the broker starts");

    // Two consoles side by side: one in the room, one alone, called in turn.
    Console inRoom;
    writeIni(inRoom.folder.path(), roomSettings(broker.port(), broker.user("guiche1"), broker.password("guiche1"), room, 1));
    inRoom.open();
    Console alone;
    alone.open();
    require(waitFor([&] { return inRoom.window->findChild<QAction *>(QStringLiteral("roomSettings"))->text().contains("(conectada)"); }, waitMs), "the console connects");

    // The attendant's part first, with the room's screen elsewhere as it is in an office: the
    // Enter's handling by a console in a room and by one alone, each call given time for its
    // room work to end before the next, as an attendant's pace gives it.
    std::vector<double> keyInRoom, keyAlone;
    for (int i = -warmUpCalls; i < calls; ++i) {
        // In turn first and second, so that neither is always the one that finds the caches cold.
        double inRoomMs = 0, aloneMs = 0;
        if (i % 2 == 0) {
            inRoomMs = ms(inRoom.enter(inRoom.nextTicket()));
            aloneMs = ms(alone.enter(alone.nextTicket()));
        } else {
            aloneMs = ms(alone.enter(alone.nextTicket()));
            inRoomMs = ms(inRoom.enter(inRoom.nextTicket()));
        }
        waitFor([] { return false; }, 20);
        if (i >= 0) {
            keyInRoom.push_back(inRoomMs);
            keyAlone.push_back(aloneMs);
        }
    }

    // The room's screen, as quorvel --painel-sala puts it together, with silent sound; here,
    // in the same process, it shares the console's event loop.
    quorvel::SystemClock clock;
    SilentTimedSound sound;
    quorvel::RoomPanel panel(work.path());
    quorvel::RoomClient screenClient;
    const auto screenSettings = roomSettings(broker.port(), broker.user("painel"), broker.password("painel"), room, 0);
    quorvel::RoomScreen screen(panel, screenClient, sound, clock, screenSettings);
    screenClient.subscribe(quorvel::roomTopicFilter(room));
    screenClient.start(screenSettings, QStringLiteral("bench-painel-") + QUuid::createUuid().toString());
    panel.show();
    require(waitFor([&] { return screenClient.isConnected(); }, waitMs), "the screen connects");

    // A call through the whole chain; the subscription is in place once one is shown.
    const auto roomCall = [&] {
        const QString ticket = inRoom.nextTicket();
        QElapsedTimer timer;
        timer.start();
        const qint64 keyNs = inRoom.enter(ticket);
        const qint64 untilKey = timer.nsecsElapsed() - keyNs; // the ticket set and settled
        if (!waitFor([&] { return panel.ticket->text() == ticket; }, 2000))
            return -1.0;
        panel.repaint();
        return ms(timer.nsecsElapsed() - untilKey);
    };
    require(waitFor([&] { return roomCall() >= 0; }, waitMs), "a call reaches the room's screen");
    for (int i = 0; i < warmUpCalls; ++i)
        require(roomCall() >= 0, "a warm-up call reaches the room's screen");
    std::vector<double> total;
    for (int i = 0; i < calls; ++i) {
        const double t = roomCall();
        require(t >= 0, "a call reaches the room's screen within 2 s");
        total.push_back(t);
    }
    require(inRoom.dialogs.messages == 0 && alone.dialogs.messages == 0, "no console asked anything");
    require(screen.board().duplicates() == 0, "no call reached the screen twice");

    const std::vector<double> outbox = outboxWrites(calls);
    const std::vector<double> roundTrips = brokerRoundTrips(broker, calls);

    const Summary whole = summarise(total);
    printRow(QStringLiteral("Room call: Enter → room screen repainted, through Mosquitto on loopback (ms)"), whole, 2,
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("p99 < 20 ms"), yesNo(whole.p99 < 20.0));
    const Summary key = summarise(keyInRoom);
    const Summary keyBase = summarise(keyAlone);
    printRow(QStringLiteral("Enter → its own panel repainted (log, chime, final step), console in a room (ms)"), key, 3,
             number(keyBase.median, 3) + QStringLiteral(" (console alone)"), number(key.median / keyBase.median, 2) + u'x',
             QStringLiteral("under +1 ms at p99"), yesNo(key.p99 < keyBase.p99 + 1.0));
    printRow(QStringLiteral("Enter → its own panel repainted, console alone (ms)"), keyBase, 3, QStringLiteral("–"), QStringLiteral("–"),
             QStringLiteral("–"), QStringLiteral("–"));
    printRow(QStringLiteral("Outbox alone: one event written and fsynced, on the room's thread (ms)"), summarise(outbox), 2,
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    printRow(QStringLiteral("Broker alone: bare client → Mosquitto → bare client (ms)"), summarise(roundTrips), 2,
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    inRoom.window.reset();
    alone.window.reset();
    return 0;
}
