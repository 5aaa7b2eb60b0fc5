#include "roomclient.h"

#include "core/roomretry.h"
#include "platform/doorbell.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QMetaObject>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace quorvel {

namespace {

constexpr int keepAliveSeconds = 30;
// A client id in use twice shows as connections dropped this soon, this many times running.
constexpr std::chrono::seconds takenOverWithin{5};
constexpr int takenOverTimes = 3;
// How long one turn of the loop waits when nothing happens: a queued command or a stop rings
// the doorbell and ends the wait at once. Without the doorbell a command waited for the turn
// to end by itself (50 ms turns), which was nearly all of a call's way from a console's Enter
// to the room's screen: 50.6 ms median over loopback before, 3.6 ms after, most of that the
// outbox's fsync.
constexpr std::chrono::milliseconds idleTurn{1000};
// What the destructor waits for the thread before leaving it to end on its own.
constexpr std::chrono::seconds stopWait{2};
constexpr int qos = 1;

// Once for the process and never undone: a thread left inside a connect may still be
// using the library when the program ends.
void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

RoomFailure failureOfCall(int rc)
{
    switch (rc) {
    case MOSQ_ERR_EAI: return RoomFailure::HostNotFound;
    case MOSQ_ERR_ERRNO:
    case MOSQ_ERR_NO_CONN:
    case MOSQ_ERR_CONN_LOST:
    case MOSQ_ERR_CONN_REFUSED: return RoomFailure::Unreachable;
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE: return RoomFailure::TlsRefused;
    case MOSQ_ERR_AUTH: return RoomFailure::NotAuthorized;
    default: break;
    }
    return RoomFailure::Other;
}

RoomFailure failureOfAnswer(int reason)
{
    switch (reason) {
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
    case MQTT_RC_NOT_AUTHORIZED:
    case CONNACK_REFUSED_BAD_USERNAME_PASSWORD:
    case CONNACK_REFUSED_NOT_AUTHORIZED: return RoomFailure::NotAuthorized;
    default: break;
    }
    return RoomFailure::Other;
}

} // namespace

QString roomScreenClientId(const QString &folder)
{
    QByteArray machine = QSysInfo::machineUniqueId();
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName().toUtf8();
    const QByteArray place = machine + '\n' + QDir(folder).absolutePath().toUtf8();
    return QStringLiteral("quorvel-painel-") + QString::fromLatin1(QCryptographicHash::hash(place, QCryptographicHash::Sha256).toHex().left(24));
}

// Lives on its own thread, which alone touches libmosquitto; the client's thread reaches it
// only through the command queue below.
class RoomClient::Worker {
public:
    Worker(RoomClient *front, const RoomSettings &settings, const QString &clientId, std::chrono::seconds keptFor,
           const std::optional<LastWill> &will)
        : m_front(front)
        , m_settings(settings)
        , m_clientId(clientId.toUtf8())
        , m_keptFor(keptFor)
        , m_will(will)
    {
    }

    void run(std::promise<void> finished);

    // From the client's thread.
    void queue(std::function<void(mosquitto *)> command)
    {
        {
            std::lock_guard lock(m_mutex);
            m_commands.push_back(std::move(command));
        }
        m_doorbell.ring();
    }
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_front = nullptr;
            m_wake.notify_all();
        }
        m_doorbell.ring();
    }

    // From the worker's thread, inside libmosquitto's callbacks or between its calls.
    void subscribe(mosquitto *mosq, const QByteArray &filter)
    {
        m_filters.push_back(filter);
        if (m_connected)
            mosquitto_subscribe(mosq, nullptr, filter.constData(), qos);
    }
    void publish(mosquitto *mosq, int generation, const QByteArray &topic, const QByteArray &payload, bool retain, qint64 token,
                 const MessageProperties &properties)
    {
        // Meant for a connection that is gone: it is sent again on the next one.
        if (!m_connected || generation != m_generation)
            return;
        mosquitto_property *list = nullptr;
        if (!properties.responseTopic.isEmpty())
            mosquitto_property_add_string(&list, MQTT_PROP_RESPONSE_TOPIC, properties.responseTopic.toUtf8().constData());
        if (!properties.correlationData.isEmpty())
            mosquitto_property_add_binary(&list, MQTT_PROP_CORRELATION_DATA, properties.correlationData.constData(),
                                          quint16(properties.correlationData.size()));
        int mid = 0;
        if (mosquitto_publish_v5(mosq, &mid, topic.constData(), int(payload.size()), payload.constData(), qos, retain, list)
            == MOSQ_ERR_SUCCESS)
            m_inFlight[mid] = token;
        mosquitto_property_free_all(&list);
    }

private:
    struct Ending {
        RoomFailure failure;
        bool wasConnected;
    };

    Ending session();
    RoomFailure configure(mosquitto *mosq);
    Ending serve(mosquitto *mosq);
    RoomFailure lost();
    int loop(mosquitto *mosq);
    void runCommands(mosquitto *mosq);
    bool stopping()
    {
        std::lock_guard lock(m_mutex);
        return m_stopping;
    }
    void waitBeforeRetry(std::chrono::seconds delay)
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, delay, [this] { return m_stopping; });
    }
    // Runs `call` on the client's thread, unless the client is gone.
    template <class Call>
    void report(Call call)
    {
        std::lock_guard lock(m_mutex);
        if (RoomClient *front = m_front)
            QMetaObject::invokeMethod(front, [front, call] { call(front); }, Qt::QueuedConnection);
    }
    void reportConnection(RoomConnection state, RoomFailure failure)
    {
        const int generation = m_generation;
        report([=](RoomClient *c) { c->onConnection(state, failure, generation); });
    }

    static void onConnect(mosquitto *mosq, void *self, int reason, int flags, const mosquitto_property *properties);
    static void onPublish(mosquitto *mosq, void *self, int mid, int reason, const mosquitto_property *properties);
    static void onMessage(mosquitto *mosq, void *self, const mosquitto_message *message, const mosquitto_property *properties);

    // Shared with the client's thread.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Doorbell m_doorbell;
    bool m_stopping = false;
    RoomClient *m_front;
    std::deque<std::function<void(mosquitto *)>> m_commands;

    // The worker's own.
    const RoomSettings m_settings;
    const QByteArray m_clientId;
    const std::chrono::seconds m_keptFor;
    const std::optional<LastWill> m_will;
    std::vector<QByteArray> m_filters;
    std::map<int, qint64> m_inFlight; // libmosquitto's message id to the sender's token
    bool m_connected = false;
    RoomFailure m_refusal = RoomFailure::None;
    // Connections the broker accepted and dropped again at once, one after another.
    int m_shortLived = 0;
    std::chrono::steady_clock::time_point m_connectedAt;
    int m_generation = 0;
};

void RoomClient::Worker::run(std::promise<void> finished)
{
    int failures = 0;
    while (!stopping()) {
        const Ending ending = session();
        if (stopping())
            break;
        reportConnection(RoomConnection::WaitingToRetry, ending.failure);
        failures = ending.wasConnected ? 1 : failures + 1;
        waitBeforeRetry(roomRetryDelay(failures));
    }
    finished.set_value();
}

// One connection, from its first attempt to its end.
RoomClient::Worker::Ending RoomClient::Worker::session()
{
    const bool cleanStart = m_keptFor.count() == 0;
    const std::unique_ptr<mosquitto, decltype(&mosquitto_destroy)> mosq(mosquitto_new(m_clientId.constData(), cleanStart, this),
                                                                        mosquitto_destroy);
    if (!mosq)
        return {RoomFailure::Other, false};
    if (const RoomFailure failure = configure(mosq.get()); failure != RoomFailure::None)
        return {failure, false};
    reportConnection(RoomConnection::Connecting, RoomFailure::None);
    m_connected = false;
    m_refusal = RoomFailure::None;
    m_inFlight.clear();
    mosquitto_property *properties = nullptr;
    if (!cleanStart)
        mosquitto_property_add_int32(&properties, MQTT_PROP_SESSION_EXPIRY_INTERVAL, quint32(m_keptFor.count()));
    // Blocks this thread alone: the name lookup, the TCP connection and the TLS handshake.
    const int rc = mosquitto_connect_bind_v5(mosq.get(), m_settings.server.toUtf8().constData(), m_settings.effectivePort(),
                                             keepAliveSeconds, nullptr, properties);
    mosquitto_property_free_all(&properties);
    if (rc != MOSQ_ERR_SUCCESS)
        return {failureOfCall(rc), false};
    const Ending ending = serve(mosq.get());
    if (m_connected && ending.failure == RoomFailure::None)
        mosquitto_disconnect(mosq.get());
    m_connected = false;
    return ending;
}

// Every setting must take: a client that silently kept the library's defaults would connect
// without TLS, sending the password in the clear.
RoomFailure RoomClient::Worker::configure(mosquitto *mosq)
{
    const auto set = [](int rc) { return rc == MOSQ_ERR_SUCCESS; };
    // No Nagle: a request to the room's queue goes out right after the acknowledgement of the
    // answer before it, and would wait for the broker's delayed ACK of that (about 40 ms).
    if (!set(mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5))
        || !set(mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1))
        || !set(mosquitto_username_pw_set(mosq, m_settings.user.toUtf8().constData(), m_settings.password.toUtf8().constData())))
        return RoomFailure::Other;
    if (m_settings.tls) {
        // The library refuses a CA file it cannot open, and would then connect in plain text.
        if (!set(mosquitto_tls_set(mosq, QFile::encodeName(m_settings.caFile).constData(), nullptr, nullptr, nullptr, nullptr)))
            return RoomFailure::CertificateMissing;
        if (!set(mosquitto_tls_opts_set(mosq, 1 /* verify the server's certificate */, nullptr, nullptr))
            || !set(mosquitto_tls_insecure_set(mosq, false))) // its name must be the server's
            return RoomFailure::TlsRefused;
    }
    if (m_will
        && !set(mosquitto_will_set_v5(mosq, m_will->topic.toUtf8().constData(), int(m_will->payload.size()),
                                      m_will->payload.constData(), qos, m_will->retain, nullptr)))
        return RoomFailure::Other;
    mosquitto_connect_v5_callback_set(mosq, onConnect);
    mosquitto_publish_v5_callback_set(mosq, onPublish);
    mosquitto_message_v5_callback_set(mosq, onMessage);
    return RoomFailure::None;
}

RoomClient::Worker::Ending RoomClient::Worker::serve(mosquitto *mosq)
{
    const auto deadline = std::chrono::steady_clock::now() + roomAnswerTimeout;
    while (!stopping()) {
        runCommands(mosq);
        const int rc = loop(mosq);
        if (m_refusal != RoomFailure::None)
            return {m_refusal, false};
        if (rc != MOSQ_ERR_SUCCESS)
            return {m_connected ? lost() : failureOfCall(rc), m_connected};
        if (!m_connected && std::chrono::steady_clock::now() > deadline)
            return {RoomFailure::NoAnswer, false};
    }
    return {RoomFailure::None, m_connected};
}

// Two connections with one client id take turns: the broker drops the older as soon as the
// newer comes (Mosquitto 2.0 says nothing more than closing it), and each reconnects within a
// second or two. A connection that lived a few seconds, three times running, is that.
RoomFailure RoomClient::Worker::lost()
{
    const bool shortLived = std::chrono::steady_clock::now() - m_connectedAt < takenOverWithin;
    m_shortLived = shortLived ? m_shortLived + 1 : 0;
    if (m_shortLived < takenOverTimes)
        return RoomFailure::ConnectionLost;
    m_shortLived = 0;
    return RoomFailure::IdInUse;
}

// One turn of libmosquitto's loop: reads, writes, keep-alive.
int RoomClient::Worker::loop(mosquitto *mosq)
{
    m_doorbell.wait(net::Socket(mosquitto_socket(mosq)), mosquitto_want_write(mosq), idleTurn);
    return mosquitto_loop(mosq, 0, 1);
}

void RoomClient::Worker::runCommands(mosquitto *mosq)
{
    std::deque<std::function<void(mosquitto *)>> commands;
    {
        std::lock_guard lock(m_mutex);
        commands.swap(m_commands);
    }
    for (const auto &command : commands)
        command(mosq);
}

void RoomClient::Worker::onConnect(mosquitto *mosq, void *self, int reason, int, const mosquitto_property *)
{
    auto *worker = static_cast<Worker *>(self);
    if (reason != 0) {
        worker->m_refusal = failureOfAnswer(reason);
        return;
    }
    worker->m_connected = true;
    worker->m_connectedAt = std::chrono::steady_clock::now();
    ++worker->m_generation;
    for (const QByteArray &filter : worker->m_filters)
        mosquitto_subscribe(mosq, nullptr, filter.constData(), qos);
    worker->reportConnection(RoomConnection::Connected, RoomFailure::None);
}

void RoomClient::Worker::onPublish(mosquitto *, void *self, int mid, int reason, const mosquitto_property *)
{
    auto *worker = static_cast<Worker *>(self);
    const auto found = worker->m_inFlight.find(mid);
    if (found == worker->m_inFlight.end())
        return;
    const qint64 token = found->second;
    worker->m_inFlight.erase(found);
    if (reason >= MQTT_RC_UNSPECIFIED) // 128 and above: refused
        worker->report([token](RoomClient *c) { emit c->refused(token); });
    else
        worker->report([token](RoomClient *c) { emit c->acknowledged(token); });
}

void RoomClient::Worker::onMessage(mosquitto *, void *self, const mosquitto_message *message, const mosquitto_property *list)
{
    const QString topic = QString::fromUtf8(message->topic);
    const QByteArray payload(static_cast<const char *>(message->payload), message->payloadlen);
    MessageProperties properties;
    char *responseTopic = nullptr;
    if (mosquitto_property_read_string(list, MQTT_PROP_RESPONSE_TOPIC, &responseTopic, false)) {
        properties.responseTopic = QString::fromUtf8(responseTopic);
        free(responseTopic);
    }
    void *correlation = nullptr;
    uint16_t length = 0;
    if (mosquitto_property_read_binary(list, MQTT_PROP_CORRELATION_DATA, &correlation, &length, false)) {
        properties.correlationData = QByteArray(static_cast<const char *>(correlation), length);
        free(correlation);
    }
    static_cast<Worker *>(self)->report(
        [topic, payload, properties](RoomClient *c) { emit c->messageReceived(topic, payload, properties); });
}

RoomClient::RoomClient(QObject *parent)
    : RoomTransport(parent)
{
    initLibrary();
}

RoomClient::~RoomClient()
{
    if (!m_worker)
        return;
    m_worker->stop();
    // A thread inside a name lookup or a connect cannot be interrupted: it is left to finish
    // by itself, with everything it uses owned by it, rather than holding the program up.
    if (m_finished.wait_for(stopWait) == std::future_status::ready)
        m_thread.join();
    else
        m_thread.detach();
}

void RoomClient::start(const RoomSettings &settings, const QString &clientId, std::chrono::seconds keptFor,
                       const std::optional<LastWill> &will)
{
    if (m_worker)
        return;
    m_worker = std::make_shared<Worker>(this, settings, clientId, keptFor, will);
    std::promise<void> finished;
    m_finished = finished.get_future();
    for (const QString &filter : std::exchange(m_filters, {}))
        subscribe(filter);
    m_thread = std::thread([worker = m_worker, finished = std::move(finished)]() mutable { worker->run(std::move(finished)); });
}

void RoomClient::subscribe(const QString &filter)
{
    if (!m_worker) {
        m_filters << filter;
        return;
    }
    m_worker->queue([worker = m_worker.get(), filter = filter.toUtf8()](mosquitto *mosq) { worker->subscribe(mosq, filter); });
}

bool RoomClient::publish(const QString &topic, const QByteArray &payload, bool retain, qint64 token,
                         const MessageProperties &properties)
{
    if (!m_connected)
        return false;
    m_worker->queue([worker = m_worker.get(), generation = m_generation, topic = topic.toUtf8(), payload, retain, token,
                     properties](mosquitto *mosq) { worker->publish(mosq, generation, topic, payload, retain, token, properties); });
    return true;
}

void RoomClient::onConnection(RoomConnection state, RoomFailure failure, int generation)
{
    m_connected = state == RoomConnection::Connected;
    m_generation = generation;
    emit connectionChanged(state, failure);
}

} // namespace quorvel
