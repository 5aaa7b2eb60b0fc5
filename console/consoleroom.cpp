#include "consoleroom.h"

#include "core/roomoutbox.h"
#include "platform/roompublisher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QUuid>

namespace quorvel {

std::unique_ptr<RoomTransport> connectToRoom(const RoomSettings &settings, const QString &clientId)
{
    auto client = std::make_unique<RoomClient>();
    client->start(settings, clientId);
    return client;
}

// The transport and the publisher, on the room's thread, with the console's outbox; what the
// console should know comes back to it as queued calls.
class ConsoleRoom::Link : public QObject {
public:
    Link(RoomOutbox &outbox, const RoomTransportFactory &connect, ConsoleRoom *room)
        : m_outbox(outbox)
        , m_connect(connect)
        , m_room(room)
    {
    }

    void connectTo(const RoomSettings &settings)
    {
        m_settings = settings;
        close();
        m_transport = m_connect(settings, QStringLiteral("quorvel-") + m_outbox.consoleId().toString(QUuid::WithoutBraces));
        QObject::connect(m_transport.get(), &RoomTransport::connectionChanged, this, [this](RoomConnection state, RoomFailure failure) {
            if (state == RoomConnection::Connected)
                report(State::Connected);
            else
                report(failure == RoomFailure::CertificateMissing ? State::NoCertificate : State::Disconnected);
            if (failure == RoomFailure::IdInUse)
                QMetaObject::invokeMethod(this, &Link::takeNewId, Qt::QueuedConnection);
        });
        const QueueSender self{QueueSender::Role::Counter, settings.counter};
        m_transport->subscribe(queueStateTopic(settings.name));
        m_transport->subscribe(queueAnswerTopic(settings.name, self));
        QObject::connect(m_transport.get(), &RoomTransport::messageReceived, this, [this](const QString &topic, const QByteArray &payload) {
            QMetaObject::invokeMethod(m_room, [room = m_room, topic, payload] { room->receiveQueue(topic, payload); },
                                      Qt::QueuedConnection);
        });
        m_publisher = std::make_unique<RoomPublisher>(*m_transport, m_outbox, settings.name, settings.counter);
        QObject::connect(m_publisher.get(), &RoomPublisher::problem, this, [this](const QString &message) { m_room->tell(message); });
        report(m_transport->isConnected() ? State::Connected : State::Disconnected);
    }

    // An event the console added to the outbox: on disk, then out.
    void sendAdded(const RoomOutbox::Entry &entry)
    {
        if (m_publisher)
            m_publisher->sendAdded(entry);
    }

    // Not kept: whoever asks repeats the request when no answer comes.
    void request(const QueueRequest &request)
    {
        if (!m_transport)
            return;
        const QueueSender self{QueueSender::Role::Counter, m_settings.counter};
        m_transport->publish(queueRequestTopic(m_settings.name, self), encodeQueueRequest(request), false, unkeptToken,
                             {queueAnswerTopic(m_settings.name, self), request.id.toUtf8()});
    }

    // The connection ends; the outbox, on disk, keeps what the broker has not acknowledged.
    void close()
    {
        m_publisher.reset();
        m_transport.reset();
    }

    // Until complete settings come: told after whatever the old connection said.
    void stop(State state)
    {
        close();
        report(state);
    }

private:
    // Another console has this one's id (its folder was copied from here, or here from there):
    // this one goes on under a new id, and so a new client id, so that neither the broker nor
    // the room's screens take the two for one.
    void takeNewId()
    {
        qInfo().noquote() << QStringLiteral("Sala: outro PC usa a identificação deste guichê; este passa a usar uma nova.");
        m_outbox.startNewInstance();
        connectTo(m_settings);
    }

    void report(State state)
    {
        QMetaObject::invokeMethod(m_room, [room = m_room, state] { room->setState(state); }, Qt::QueuedConnection);
    }

    RoomOutbox &m_outbox;
    RoomTransportFactory m_connect;
    ConsoleRoom *m_room;
    RoomSettings m_settings;
    // Declared before the publisher that uses it, so it goes after.
    std::unique_ptr<RoomTransport> m_transport;
    std::unique_ptr<RoomPublisher> m_publisher;
};

// A command's event, in the outbox already, on its way from the console's event loop to the
// room's thread.
class ConsoleRoom::Event : public QEvent {
public:
    static QEvent::Type kind()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
    explicit Event(const RoomOutbox::Entry &entry)
        : QEvent(kind())
        , entry(entry)
    {
    }
    const RoomOutbox::Entry entry;
};

ConsoleRoom::ConsoleRoom(const QString &folder, const RoomTransportFactory &connect, QObject *parent)
    : QObject(parent)
    , m_outbox(folder + QLatin1Char('/') + roomOutboxFileName)
    , m_link(new Link(m_outbox, connect, this))
{
    m_thread.setObjectName(QStringLiteral("sala"));
    m_link->moveToThread(&m_thread);
    m_thread.start();
    m_nextTimer.setSingleShot(true);
    m_nextTimer.setInterval(queueAnswerTimeout);
    QObject::connect(&m_nextTimer, &QTimer::timeout, this, &ConsoleRoom::nextTimedOut);
}

ConsoleRoom::~ConsoleRoom()
{
    // Events of the last commands, still waiting on the console's thread, go first.
    QCoreApplication::sendPostedEvents(this, Event::kind());
    QMetaObject::invokeMethod(m_link, [link = m_link, thread = &m_thread] {
        link->close();
        thread->quit();
    }, Qt::QueuedConnection);
    m_thread.wait();
    delete m_link;
}

void ConsoleRoom::apply(const RoomSettings &settings)
{
    m_settings = settings;
    m_queue.reset(); // until this room's keeper, if any, is heard
    m_inRoom = openOutbox();
    if (!m_inRoom) {
        QMetaObject::invokeMethod(m_link, [link = m_link] { link->stop(State::HeldElsewhere); }, Qt::QueuedConnection);
        return;
    }
    setState(State::Disconnected);
    QMetaObject::invokeMethod(m_link, [link = m_link, settings] { link->connectTo(settings); }, Qt::QueuedConnection);
}

void ConsoleRoom::applyIncomplete()
{
    m_inRoom = false;
    setState(State::Misconfigured);
    QMetaObject::invokeMethod(m_link, [link = m_link] { link->stop(State::Misconfigured); }, Qt::QueuedConnection);
}

// Once, before the first connection; while another copy of the program holds the file, each
// new application of settings (saved again) tries once more. False while it is held.
bool ConsoleRoom::openOutbox()
{
    if (m_outboxOpen)
        return true;
    const QString error = m_outbox.open();
    m_outboxOpen = !m_outbox.isHeldElsewhere();
    if (!error.isEmpty())
        tell(error);
    return m_outboxOpen;
}

// In the command's own step, beside its log line: a power cut can no longer keep a call in
// the log and out of the room. Only the line is written here (microseconds); waiting for the
// disk and the network is the room's thread's, once the command's repaints are done.
void ConsoleRoom::publish(RoomEventType type, const QString &ticket, const QString &client, const QDateTime &time,
                          TicketKind kind)
{
    if (!m_inRoom)
        return;
    const RoomOutbox::Entry entry =
        m_outbox.add(roomEventOf(type, ticket, client, m_settings.counter, time, kind), m_settings.name, false);
    QCoreApplication::postEvent(this, new Event(entry), Qt::LowEventPriority);
}

void ConsoleRoom::customEvent(QEvent *event)
{
    if (event->type() != Event::kind())
        return;
    QMetaObject::invokeMethod(m_link, [link = m_link, entry = static_cast<const Event *>(event)->entry] { link->sendAdded(entry); },
                              Qt::QueuedConnection);
}

// Told after whatever the command in progress shows.
void ConsoleRoom::tell(const QString &message)
{
    QMetaObject::invokeMethod(this, [this, message] { emit problem(message); }, Qt::QueuedConnection);
}

void ConsoleRoom::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (state == State::Connected) {
        for (int ticket : std::exchange(m_calledUnsent, {}))
            tellCalled(QString::number(ticket));
    }
    emit stateChanged(state);
}

void ConsoleRoom::askNext()
{
    if (m_heldNext) {
        emit nextToCall(*std::exchange(m_heldNext, std::nullopt));
        return;
    }
    if (m_awaitingNext) // a second press within the second: the first is on its way
        return;
    if (m_state != State::Connected) {
        emit queueNotice(QStringLiteral("Sem conexão com a sala: digite o número da senha."));
        return;
    }
    if (m_nextId.isEmpty())
        m_nextId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_awaitingNext = true;
    m_nextTimer.start();
    request({m_nextId, QueueRequestType::Next});
}

void ConsoleRoom::tellCalled(const QString &ticket)
{
    if (!m_queue || !m_inRoom)
        return;
    const int number = ticket.toInt();
    if (m_state != State::Connected) {
        m_calledUnsent << number;
        return;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_calledSent.insert(id, number);
    request({id, QueueRequestType::Called, TicketKind::Normal, number});
}

void ConsoleRoom::request(const QueueRequest &request)
{
    QMetaObject::invokeMethod(m_link, [link = m_link, request] { link->request(request); }, Qt::QueuedConnection);
}

void ConsoleRoom::receiveQueue(const QString &topic, const QByteArray &payload)
{
    if (topic == queueStateTopic(m_settings.name)) {
        // A keeper that stopped for good has its state taken away by the office: the room
        // goes back to each counter's own "Próximo".
        const std::optional<QueueState> state = payload.isEmpty() ? std::nullopt : decodeQueueState(payload);
        if (state || payload.isEmpty()) {
            m_queue = state;
            emit queueChanged();
        }
        return;
    }
    if (topic != queueAnswerTopic(m_settings.name, {QueueSender::Role::Counter, m_settings.counter}))
        return;
    if (const auto answer = decodeQueueAnswer(payload))
        answered(*answer);
}

void ConsoleRoom::answered(const QueueAnswer &answer)
{
    if (m_calledSent.contains(answer.id)) {
        const int ticket = m_calledSent.take(answer.id);
        if (answer.outcome == QueueOutcome::Ok && answer.calledBy != 0)
            emit queueNotice(QStringLiteral("A senha %1 já tinha sido chamada hoje no guichê %2.").arg(ticket).arg(answer.calledBy));
        return;
    }
    if (answer.id != m_nextId)
        return; // a repeated delivery, or an answer to an earlier run
    m_nextId.clear();
    const bool awaited = std::exchange(m_awaitingNext, false);
    m_nextTimer.stop();
    if (answer.outcome != QueueOutcome::Ok) {
        if (awaited)
            emit queueNotice(answer.message.isEmpty() ? QStringLiteral("Nenhuma senha aguardando.") : answer.message);
        return;
    }
    if (awaited) {
        emit nextToCall(answer);
        return;
    }
    m_heldNext = answer;
    emit queueNotice(QStringLiteral("Senha %1 reservada a este guichê: pressione Próximo.").arg(queueTicketText(answer.ticket)));
}

void ConsoleRoom::nextTimedOut()
{
    m_awaitingNext = false;
    emit queueNotice(QStringLiteral("A fila não respondeu: digite o número da senha."));
}

} // namespace quorvel
