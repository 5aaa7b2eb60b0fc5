/*
 * Builds the broker topics of a room's queue and encodes and decodes the JSON sent on them.
 * Counters and issuers publish requests under quorvel/<room>/fila/pedido/<role>/<number>. The
 * keeper subscribes with the + filter and answers on the matching resposta topic, while state and
 * presence use fixed topics. Decoding a request names the first fault as a QueueRejection, but the
 * keeper's own messages are dropped whole on any fault. Every encoder passes through compact, so
 * every message carries "v".
 */
#include "queuemessage.h"

#include "core/messagejson.h"
#include "core/roomevent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <array>

namespace quorvel {

namespace {

// These are the levels under quorvel/<room>/fila. pedido and resposta are followed by the sender's
// role word and number.
const QString queueLevel = QStringLiteral("fila");
const QString requestLevel = QStringLiteral("pedido");
const QString answerLevel = QStringLiteral("resposta");

// Wire words are matched exactly, case included, unlike the INI's choices.
const std::array<std::pair<QueueSender::Role, QString>, 2> senderRoles{{
    {QueueSender::Role::Counter, QStringLiteral("guiche")},
    {QueueSender::Role::Issuer, QStringLiteral("emissor")},
}};

const std::array<std::pair<QueueRequestType, QString>, 3> requestTypes{{
    {QueueRequestType::Issue, QStringLiteral("emitir")},
    {QueueRequestType::Next, QStringLiteral("proximo")},
    {QueueRequestType::Called, QStringLiteral("chamada")},
}};

const std::array<std::pair<QueueOutcome, QString>, 5> outcomes{{
    {QueueOutcome::Ok, QStringLiteral("ok")},
    {QueueOutcome::Empty, QStringLiteral("vazia")},
    {QueueOutcome::UnknownKind, QStringLiteral("categoria-inexistente")},
    {QueueOutcome::DayFull, QStringLiteral("esgotada")},
    {QueueOutcome::StoreFailed, QStringLiteral("falha-gravacao")},
}};

// The array's size is queueRejectionKinds, the number of names listed here.
const std::array<std::pair<QueueRejection, QString>, queueRejectionKinds> rejectionNames{{
    {QueueRejection::TooLarge, QStringLiteral("grande demais")},
    {QueueRejection::MalformedJson, QStringLiteral("JSON inválido")},
    {QueueRejection::BadVersion, QStringLiteral("versão inválida")},
    {QueueRejection::NewerVersion, QStringLiteral("versão mais nova")},
    {QueueRejection::BadId, QStringLiteral("id inválido")},
    {QueueRejection::UnknownRequest, QStringLiteral("pedido desconhecido")},
    {QueueRejection::UnknownKind, QStringLiteral("categoria desconhecida")},
    {QueueRejection::BadTicket, QStringLiteral("senha inválida")},
    {QueueRejection::UnknownTopic, QStringLiteral("tópico desconhecido")},
    {QueueRejection::WrongAnswerTopic, QStringLiteral("tópico de resposta alheio")},
}};

namespace key {
const QString version = QStringLiteral("v");
const QString id = QStringLiteral("id");
const QString request = QStringLiteral("pedido");
const QString kind = QStringLiteral("categoria");
const QString ticket = QStringLiteral("senha");
const QString outcome = QStringLiteral("resultado");
const QString issued = QStringLiteral("emitida");
const QString day = QStringLiteral("dia");
const QString ahead = QStringLiteral("aFrente");
const QString calledBy = QStringLiteral("chamadaPor");
const QString message = QStringLiteral("mensagem");
const QString issuing = QStringLiteral("emissao");
const QString kinds = QStringLiteral("categorias");
const QString waiting = QStringLiteral("aguardando");
const QString lastIssued = QStringLiteral("ultimaEmitida");
const QString lastCalled = QStringLiteral("ultimaChamada");
const QString time = QStringLiteral("hora");
const QString instance = QStringLiteral("instancia");
const QString host = QStringLiteral("maquina");
const QString folder = QStringLiteral("pasta");
const QString since = QStringLiteral("desde");
} // namespace key

template <class Enum, std::size_t N>
QString nameOf(const std::array<std::pair<Enum, QString>, N> &names, Enum value)
{
    // A linear search. A value with no entry gives empty text.
    for (const auto &[known, name] : names) {
        if (known == value)
            return name;
    }
    return {};
}

template <class Enum, std::size_t N>
std::optional<Enum> valueNamed(const std::array<std::pair<Enum, QString>, N> &names, const QJsonValue &value)
{
    // Anything that is not a string, a missing key included, matches nothing.
    for (const auto &[known, name] : names) {
        if (value.isString() && value.toString() == name)
            return known;
    }
    return std::nullopt;
}

QString queueRoot(const QString &room)
{
    // The room goes through canonicalRoomName, so every topic depends on that result rather than
    // on the room as typed.
    return QStringList{QStringLiteral("quorvel"), canonicalRoomName(room), queueLevel}.join(u'/');
}

QString senderTopic(const QString &room, const QString &level, const QueueSender &sender)
{
    return QStringList{queueRoot(room), level, nameOf(senderRoles, sender.role), QString::number(sender.number)}.join(u'/');
}

bool isSenderNumber(const QueueSender &sender)
{
    // Each role has its own number range: isCounterNumber for a counter and isIssuerNumber for an
    // issuer.
    return sender.role == QueueSender::Role::Counter ? isCounterNumber(sender.number) : isIssuerNumber(sender.number);
}

// Printable ASCII, so that it can be logged and stored as it came.
bool isRequestId(const QJsonValue &value)
{
    if (!value.isString())
        return false;
    const QString id = value.toString();
    if (id.isEmpty() || id.size() > maxQueueRequestId)
        return false;
    // Space (0x20) is refused as well, so "a b" is not an id. Each character must be 0x21 to 0x7e.
    return std::all_of(id.begin(), id.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

bool mayAsk(QueueSender::Role role, QueueRequestType type)
{
    // Issuers may ask only Issue, and counters only Next or Called. A counter asking emitir
    // compares false with true and is refused.
    return (role == QueueSender::Role::Issuer) == (type == QueueRequestType::Issue);
}

std::optional<TicketKind> kindOf(const QJsonValue &value)
{
    return value.isString() ? ticketKindNamed(value.toString()) : std::nullopt;
}

std::optional<int> ticketOf(const QJsonValue &value)
{
    // wholeNumber has already kept the value within firstQueueTicket..lastQueueTicket, so the
    // narrowing to int keeps it intact.
    const auto ticket = wholeNumber(value, firstQueueTicket, lastQueueTicket);
    return ticket ? std::optional(int(*ticket)) : std::nullopt;
}

QJsonObject countsObject(const WaitingCounts &counts)
{
    QJsonObject object;
    // Every kind in ticketKinds is written, even with a zero count, because decodeQueueState
    // requires each one.
    for (TicketKind kind : ticketKinds)
        object.insert(ticketKindName(kind), counts[kind]);
    return object;
}

// Takes the object by value so it can add "v" without changing the caller's object.
QByteArray compact(QJsonObject object)
{
    object.insert(key::version, queueMessageVersion);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Answers, the state and the presence come from the keeper, through a broker that lets no one
// else write them; still read as carefully, and ignored whole when anything is off.
std::optional<QJsonObject> keeperObject(const QByteArray &payload)
{
    // The size is checked before parsing, and the answer limit also covers state and presence. A
    // Bad or Newer version drops the message, as a missing "v" still reads.
    if (payload.size() > maxQueueAnswer)
        return std::nullopt;
    const auto object = parseJsonObject(payload);
    if (!object || messageVersion(*object, queueMessageVersion) != MessageVersion::Readable)
        return std::nullopt;
    return object;
}

} // namespace

bool isIssuerNumber(int issuer)
{
    return issuer >= firstIssuer && issuer <= lastIssuer;
}

QString queueRequestTopic(const QString &room, const QueueSender &sender)
{
    return senderTopic(room, requestLevel, sender);
}

QString queueAnswerTopic(const QString &room, const QueueSender &sender)
{
    return senderTopic(room, answerLevel, sender);
}

QString queueRequestFilter(const QString &room)
{
    return QStringList{queueRoot(room), requestLevel, QStringLiteral("+"), QStringLiteral("+")}.join(u'/');
}

QString queueStateTopic(const QString &room)
{
    return queueRoot(room) + QStringLiteral("/estado");
}

QString queueKeeperTopic(const QString &room)
{
    return queueRoot(room) + QStringLiteral("/guardiao");
}

std::optional<QueueSender> parseQueueRequestTopic(const QString &room, const QString &topic)
{
    // The topic must start with this room's request prefix and have exactly two more levels after
    // it.
    const QString prefix = queueRoot(room) + u'/' + requestLevel + u'/';
    if (!topic.startsWith(prefix))
        return std::nullopt;
    const QStringList levels = topic.mid(prefix.size()).split(u'/');
    if (levels.size() != 2)
        return std::nullopt;
    const auto role = valueNamed(senderRoles, QJsonValue(levels[0]));
    bool number = false;
    const QueueSender sender{role.value_or(QueueSender::Role::Counter), levels[1].toInt(&number)};
    if (!role || !number || levels[1] != QString::number(sender.number) || !isSenderNumber(sender))
        return std::nullopt;
    return sender;
}

QString queueRejectionName(QueueRejection rejection)
{
    return nameOf(rejectionNames, rejection);
}

QByteArray encodeQueueRequest(const QueueRequest &request)
{
    // id and pedido are always written. categoria is written only for Issue and senha only for
    // Called, matching what decodeQueueRequest requires for each type.
    QJsonObject object{{key::id, request.id}, {key::request, nameOf(requestTypes, request.type)}};
    if (request.type == QueueRequestType::Issue)
        object.insert(key::kind, ticketKindName(request.kind));
    if (request.type == QueueRequestType::Called)
        object.insert(key::ticket, request.ticket);
    return compact(object);
}

std::variant<QueueRequest, QueueRejection> decodeQueueRequest(const QByteArray &payload, const QueueSender &sender)
{
    // Checks run in a fixed order and the first failure names the rejection: size, JSON, version,
    // id, type and role, then kind or ticket.
    if (payload.size() > maxQueueRequest)
        return QueueRejection::TooLarge;
    const auto object = parseJsonObject(payload);
    if (!object)
        return QueueRejection::MalformedJson;
    switch (messageVersion(*object, queueMessageVersion)) {
    case MessageVersion::Bad: return QueueRejection::BadVersion;
    case MessageVersion::Newer: return QueueRejection::NewerVersion;
    case MessageVersion::Readable: break;
    }
    if (!isRequestId(object->value(key::id)))
        return QueueRejection::BadId;
    const auto type = valueNamed(requestTypes, object->value(key::request));
    // A type that the sender's role may not ask is reported as UnknownRequest, the same as an
    // unknown word.
    if (!type || !mayAsk(sender.role, *type))
        return QueueRejection::UnknownRequest;
    QueueRequest request{object->value(key::id).toString(), *type};
    if (*type == QueueRequestType::Issue) {
        const auto kind = kindOf(object->value(key::kind));
        if (!kind)
            return QueueRejection::UnknownKind;
        request.kind = *kind;
    }
    if (*type == QueueRequestType::Called) {
        const auto ticket = ticketOf(object->value(key::ticket));
        if (!ticket)
            return QueueRejection::BadTicket;
        request.ticket = *ticket;
    }
    return request;
}

QByteArray encodeQueueAnswer(const QueueAnswer &answer)
{
    QJsonObject object{{key::id, answer.id}, {key::outcome, nameOf(outcomes, answer.outcome)}};
    // dia goes in for any outcome when set. A failed outcome carries only id, resultado, dia and
    // mensagem.
    if (!answer.day.isEmpty())
        object.insert(key::day, answer.day);
    if (answer.outcome != QueueOutcome::Ok) {
        object.insert(key::message, answer.message);
        return compact(object);
    }
    object.insert(key::ticket, answer.ticket);
    object.insert(key::kind, ticketKindName(answer.kind));
    // An invalid issued time is left out, and so is a calledBy of 0. The decoder reads either
    // one's absence back as the same value.
    if (answer.issued.isValid())
        object.insert(key::issued, roomTime(answer.issued));
    object.insert(key::ahead, answer.ahead);
    if (answer.calledBy)
        object.insert(key::calledBy, answer.calledBy);
    return compact(object);
}

std::optional<QueueAnswer> decodeQueueAnswer(const QByteArray &payload)
{
    const auto object = keeperObject(payload);
    // The id must pass the same rule as a request's id, or the answer is dropped.
    if (!object || !isRequestId(object->value(key::id)))
        return std::nullopt;
    const auto outcome = valueNamed(outcomes, object->value(key::outcome));
    if (!outcome)
        return std::nullopt;
    QueueAnswer answer;
    answer.id = object->value(key::id).toString();
    answer.outcome = *outcome;
    answer.day = object->value(key::day).toString();
    answer.message = object->value(key::message).toString();
    // A failed outcome needs nothing more, and its message may be empty.
    if (*outcome != QueueOutcome::Ok)
        return answer;
    const auto ticket = ticketOf(object->value(key::ticket));
    const auto kind = kindOf(object->value(key::kind));
    const auto ahead = wholeNumber(object->value(key::ahead), 0, lastQueueTicket);
    const QJsonValue calledByValue = object->value(key::calledBy);
    // A missing chamadaPor reads as 0 and a missing emitida as an invalid time. A present
    // chamadaPor must lie within firstCounter..lastCounter, and a present emitida must carry an
    // offset.
    const auto calledBy = calledByValue.isUndefined() ? std::optional<qint64>(0) : wholeNumber(calledByValue, firstCounter, lastCounter);
    const QJsonValue issued = object->value(key::issued);
    const auto issuedTime = issued.isUndefined() ? std::optional(QDateTime()) : parseMessageTime(issued);
    // Any bad field drops the whole answer; a partly filled answer is never returned.
    if (!ticket || !kind || !ahead || !calledBy || !issuedTime)
        return std::nullopt;
    answer.ticket = *ticket;
    answer.kind = *kind;
    answer.ahead = int(*ahead);
    answer.calledBy = int(*calledBy);
    answer.issued = *issuedTime;
    return answer;
}

QByteArray encodeQueueState(const QueueState &state)
{
    QJsonArray kinds;
    for (TicketKind kind : state.kinds)
        kinds.append(ticketKindName(kind));
    return compact({{key::day, state.day},
                    {key::issuing, state.issuing},
                    {key::kinds, kinds},
                    {key::waiting, countsObject(state.waiting)},
                    {key::lastIssued, state.lastIssued},
                    {key::lastCalled, state.lastCalled},
                    {key::time, roomTime(state.time)}});
}

std::optional<QueueState> decodeQueueState(const QByteArray &payload)
{
    const auto object = keeperObject(payload);
    if (!object)
        return std::nullopt;
    QueueState state;
    state.day = object->value(key::day).toString();
    // A missing or non-boolean emissao reads as true.
    state.issuing = object->value(key::issuing).toBool(true);
    // A missing or non-array categorias gives no kinds. An unknown or repeated kind drops the
    // whole state.
    for (const QJsonValue &name : object->value(key::kinds).toArray()) {
        const auto kind = kindOf(name);
        if (!kind || state.kinds.contains(*kind))
            return std::nullopt;
        state.kinds << *kind;
    }
    const QJsonObject waiting = object->value(key::waiting).toObject();
    // Every known kind needs a count in aguardando, even a kind not offered. One missing count
    // drops the state.
    for (TicketKind kind : ticketKinds) {
        const auto count = wholeNumber(waiting.value(ticketKindName(kind)), 0, lastQueueTicket);
        if (!count)
            return std::nullopt;
        state.waiting[kind] = int(*count);
    }
    const auto lastIssued = wholeNumber(object->value(key::lastIssued), 0, lastQueueTicket);
    const auto lastCalled = wholeNumber(object->value(key::lastCalled), 0, lastQueueTicket);
    const auto time = parseMessageTime(object->value(key::time));
    if (!lastIssued || !lastCalled || !time)
        return std::nullopt;
    state.lastIssued = int(*lastIssued);
    state.lastCalled = int(*lastCalled);
    state.time = *time;
    return state;
}

QByteArray encodeKeeperPresence(const KeeperPresence &presence)
{
    return compact({{key::instance, presence.instance},
                    {key::host, presence.host},
                    {key::folder, presence.folder},
                    {key::since, roomTime(presence.since)}});
}

std::optional<KeeperPresence> decodeKeeperPresence(const QByteArray &payload)
{
    // An empty payload is refused before parsing and gives no presence.
    const auto object = payload.isEmpty() ? std::nullopt : keeperObject(payload);
    if (!object)
        return std::nullopt;
    const auto since = parseMessageTime(object->value(key::since));
    const QString instance = object->value(key::instance).toString();
    // Host and folder may be absent or empty. The instance and a time with an offset are required.
    if (!since || instance.isEmpty())
        return std::nullopt;
    return KeeperPresence{instance, object->value(key::host).toString(), object->value(key::folder).toString(), *since};
}

QString waitingSummary(const QueueState &state)
{
    // With issuing off, only the last called ticket is shown. Otherwise each offered kind's count
    // appears in state order, such as "Aguardando: <button> 3 · <button> 0".
    if (!state.issuing)
        return QStringLiteral("Última chamada: %1").arg(state.lastCalled);
    QStringList byKind;
    for (TicketKind kind : state.kinds)
        byKind << ticketKindButton(kind) + u' ' + QString::number(state.waiting[kind]);
    return QStringLiteral("Aguardando: ") + byKind.join(QStringLiteral(" · "));
}

QString queueTicketText(int ticket)
{
    // Plain decimal with no padding: 42 is "42".
    return QString::number(ticket);
}

} // namespace quorvel
