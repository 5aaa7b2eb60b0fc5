#include "consoleroom.h"

#include "core/roomoutbox.h"
#include "platform/roompublisher.h"

#include <QCoreApplication>
#include <QEvent>

namespace quorvel {

std::unique_ptr<RoomTransport> connectToRoom(const RoomSettings &settings, const QString &clientId)
{
    auto client = std::make_unique<RoomClient>();
    client->start(settings, clientId);
    return client;
}

// The outbox, the transport and the publisher, on the room's thread; what the console should
// know comes back to it as queued calls.
class ConsoleRoom::Link : public QObject {
public:
    Link(const QString &folder, const RoomTransportFactory &connect, ConsoleRoom *room)
        : m_outbox(folder + QLatin1Char('/') + roomOutboxFileName)
        , m_connect(connect)
        , m_room(room)
    {
    }

    void connectTo(const RoomSettings &settings)
    {
        m_settings = settings;
        close();
        openOutbox();
        if (m_outbox.isHeldElsewhere()) {
            report(State::HeldElsewhere);
            return;
        }
        m_transport = m_connect(settings, QStringLiteral("quorvel-") + m_outbox.consoleId().toString(QUuid::WithoutBraces));
        QObject::connect(m_transport.get(), &RoomTransport::connectionChanged, this, [this](RoomConnection state, RoomFailure failure) {
            if (state == RoomConnection::Connected)
                report(State::Connected);
            else
                report(failure == RoomFailure::CertificateMissing ? State::NoCertificate : State::Disconnected);
            if (failure == RoomFailure::IdInUse)
                QMetaObject::invokeMethod(this, &Link::takeNewId, Qt::QueuedConnection);
        });
        m_publisher = std::make_unique<RoomPublisher>(*m_transport, m_outbox, settings.name, settings.counter);
        QObject::connect(m_publisher.get(), &RoomPublisher::problem, this, &Link::tell);
        report(m_transport->isConnected() ? State::Connected : State::Disconnected);
    }

    void publish(RoomEventType type, const QString &ticket, const QString &client, const QDateTime &time)
    {
        if (m_publisher)
            m_publisher->publish(type, ticket, client, time);
    }

    // The connection ends; the outbox, on disk, keeps what the broker has not acknowledged.
    void close()
    {
        m_publisher.reset();
        m_transport.reset();
    }

    // Until complete settings come: told after whatever the old connection said.
    void stop()
    {
        close();
        report(State::Misconfigured);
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

    // Once, on the first connection: the file is read only here. While another copy of the
    // program holds it, each new connection (the settings saved again) tries once more.
    void openOutbox()
    {
        if (m_outboxOpen)
            return;
        const QString error = m_outbox.open();
        m_outboxOpen = !m_outbox.isHeldElsewhere();
        if (!error.isEmpty())
            tell(error);
    }
    void report(State state)
    {
        QMetaObject::invokeMethod(m_room, [room = m_room, state] { room->setState(state); }, Qt::QueuedConnection);
    }
    void tell(const QString &message)
    {
        QMetaObject::invokeMethod(m_room, [room = m_room, message] { emit room->problem(message); }, Qt::QueuedConnection);
    }

    RoomOutbox m_outbox;
    bool m_outboxOpen = false;
    RoomSettings m_settings;
    RoomTransportFactory m_connect;
    ConsoleRoom *m_room;
    // Declared after the outbox and before the publisher that uses both, so it goes between.
    std::unique_ptr<RoomTransport> m_transport;
    std::unique_ptr<RoomPublisher> m_publisher;
};

// A command's event on its way from the console's event loop to the room's thread.
class ConsoleRoom::Event : public QEvent {
public:
    static QEvent::Type kind()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
    Event(RoomEventType type, const QString &ticket, const QString &client, const QDateTime &time)
        : QEvent(kind())
        , type(type)
        , ticket(ticket)
        , client(client)
        , time(time)
    {
    }
    const RoomEventType type;
    const QString ticket;
    const QString client;
    const QDateTime time;
};

ConsoleRoom::ConsoleRoom(const QString &folder, const RoomTransportFactory &connect, QObject *parent)
    : QObject(parent)
    , m_link(new Link(folder, connect, this))
{
    m_thread.setObjectName(QStringLiteral("sala"));
    m_link->moveToThread(&m_thread);
    m_thread.start();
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
    setState(State::Disconnected);
    QMetaObject::invokeMethod(m_link, [link = m_link, settings] { link->connectTo(settings); }, Qt::QueuedConnection);
}

void ConsoleRoom::applyIncomplete()
{
    setState(State::Misconfigured);
    QMetaObject::invokeMethod(m_link, [link = m_link] { link->stop(); }, Qt::QueuedConnection);
}

void ConsoleRoom::publish(RoomEventType type, const QString &ticket, const QString &client, const QDateTime &time)
{
    QCoreApplication::postEvent(this, new Event(type, ticket, client, time), Qt::LowEventPriority);
}

void ConsoleRoom::customEvent(QEvent *event)
{
    if (event->type() != Event::kind())
        return;
    const auto *e = static_cast<const Event *>(event);
    QMetaObject::invokeMethod(m_link, [link = m_link, type = e->type, ticket = e->ticket, client = e->client, time = e->time] {
        link->publish(type, ticket, client, time);
    }, Qt::QueuedConnection);
}

void ConsoleRoom::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace quorvel
