/*
 * Turns the room's broker topics, console events and counter states into compact JSON and back,
 * and checks every field of an arriving message before any of it is used. Decoding runs in a fixed
 * order: payload size, JSON parse, version, then the Fields helper reads each field and keeps only
 * the first failure, so one bad message yields exactly one rejection reason. The pair tables below
 * map each enum to its wire name and are searched in both directions. The encoders write the same
 * keys the decoders read, leaving out the ticket kind when it is normal. Client names are bounded
 * both in UTF-16 units and in grapheme clusters.
 */
#include "roomevent.h"

#include "core/messagejson.h"
#include "core/ticket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <array>

namespace quorvel {

namespace {

// The topic levels: quorvel/<room>/guiche/<counter>/<kind>.
const QString topicRoot = QStringLiteral("quorvel");
const QString counterLevel = QStringLiteral("guiche");
// Used both to write a topic's last level and to recognise it when parsing, so the two can't
// disagree.
const std::array<std::pair<RoomTopicKind, QString>, 2> topicKinds = {{
    {RoomTopicKind::Events, QStringLiteral("eventos")},
    {RoomTopicKind::State, QStringLiteral("estado")},
}};

// Searched linearly by roomRejectionName(); a reason with no entry here gets an empty name.
const std::array<std::pair<RoomRejection, QString>, roomRejectionKinds> rejectionNames{{
    {RoomRejection::TooLarge, QStringLiteral("grande demais")},
    {RoomRejection::MalformedJson, QStringLiteral("JSON inválido")},
    {RoomRejection::UnknownTopic, QStringLiteral("tópico desconhecido")},
    {RoomRejection::BadId, QStringLiteral("id inválido")},
    {RoomRejection::BadSeq, QStringLiteral("seq inválido")},
    {RoomRejection::UnknownType, QStringLiteral("tipo desconhecido")},
    {RoomRejection::BadTicket, QStringLiteral("senha inválida")},
    {RoomRejection::CounterMismatch, QStringLiteral("guichê diferente do tópico")},
    {RoomRejection::BadClientName, QStringLiteral("nome de cliente inválido")},
    {RoomRejection::BadTime, QStringLiteral("hora inválida")},
    {RoomRejection::BadCalls, QStringLiteral("chamadas inválidas")},
    {RoomRejection::BadVersion, QStringLiteral("versão inválida")},
    {RoomRejection::NewerVersion, QStringLiteral("versão mais nova")},
}};

// The "tipo" values on the wire; a value not listed makes decodeRoomEvent reject the message as
// UnknownType.
const std::array<std::pair<RoomEventType, QString>, 4> eventTypes = {{
    {RoomEventType::Call, QStringLiteral("chamada")},
    {RoomEventType::Repeat, QStringLiteral("repeticao")},
    {RoomEventType::Cancel, QStringLiteral("cancelamento")},
    {RoomEventType::Clear, QStringLiteral("limpeza")},
}};

namespace key {
const QString id = QStringLiteral("id");
const QString seq = QStringLiteral("seq");
const QString type = QStringLiteral("tipo");
const QString ticket = QStringLiteral("senha");
const QString counter = QStringLiteral("guiche");
const QString client = QStringLiteral("cliente");
const QString time = QStringLiteral("hora");
const QString calls = QStringLiteral("chamadas");
const QString version = QStringLiteral("v");
const QString kind = QStringLiteral("categoria");
} // namespace key

// A name of 20 characters may take up to 80 UTF-16 units (accents and emoji take several);
// beyond that it is a pile of combining marks that would run off the screen.
constexpr int maxClientNameUnits = 4 * maxClientNameCharacters;

// Counts user-visible characters by walking grapheme boundaries, so a letter followed by a
// combining accent counts as one, not two.
int characterCount(const QString &text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() != -1)
        ++count;
    return count;
}

QString topicKindName(RoomTopicKind kind)
{
    for (const auto &[known, name] : topicKinds) {
        if (known == kind)
            return name;
    }
    return {};
}

// A Clear must carry an empty ticket, because it removes every call of its counter; every other
// type needs a real ticket number.
bool isTicketFor(RoomEventType type, const QString &ticket)
{
    return type == RoomEventType::Clear ? ticket.isEmpty() : isTicketNumber(ticket);
}

// Before any other field: a newer version may have changed what they mean.
std::optional<RoomRejection> versionProblem(const QJsonObject &object)
{
    // Checked ahead of every other field; only a Readable version lets decoding go on.
    switch (messageVersion(object, roomMessageVersion)) {
    case MessageVersion::Bad: return RoomRejection::BadVersion;
    case MessageVersion::Newer: return RoomRejection::NewerVersion;
    case MessageVersion::Readable: break;
    }
    return std::nullopt;
}

// Reads the fields every message carries, first failure first.
struct Fields {
    // Held by reference, so the JSON object must outlive this helper; each decoder builds one on
    // its stack.
    const QJsonObject &object;
    std::optional<RoomRejection> rejection;

    // Only the first reason is kept, so a message bad in several fields reports the one read
    // first.
    void reject(RoomRejection reason)
    {
        if (!rejection)
            rejection = reason;
    }
    // Returns a default value so reading can continue; the half-built result is discarded because
    // the caller checks the rejection before returning it.
    template <class T>
    T fail(RoomRejection reason)
    {
        reject(reason);
        return T{};
    }
    QUuid id()
    {
        // A missing or non-string id gives an empty string and so a null UUID, which counts as
        // BadId just like an explicit nil UUID.
        const QUuid id = QUuid::fromString(object.value(key::id).toString());
        return id.isNull() ? fail<QUuid>(RoomRejection::BadId) : id;
    }
    qint64 seq(const QJsonObject &from)
    {
        // Accepted range is 1 to 2^53, the largest span in which a double holds every integer
        // exactly.
        const auto seq = wholeNumber(from.value(key::seq), 1, double(maxRoomSeq));
        return seq ? *seq : fail<qint64>(RoomRejection::BadSeq);
    }
    int counter(int topicCounter)
    {
        // An absent or out-of-range number yields an empty optional, which never equals the
        // topic's counter; both cases therefore report CounterMismatch rather than a reason of
        // their own.
        const auto counter = wholeNumber(object.value(key::counter), firstCounter, lastCounter);
        return counter == topicCounter ? topicCounter : fail<int>(RoomRejection::CounterMismatch);
    }
    QString client(const QJsonObject &from)
    {
        const QJsonValue value = from.value(key::client);
        // A missing key or a non-string value is rejected; an empty string passes, since it has
        // zero characters.
        return value.isString() && isRoomClientName(value.toString()) ? value.toString()
                                                                        : fail<QString>(RoomRejection::BadClientName);
    }
    QDateTime time(const QJsonObject &from)
    {
        const auto time = parseMessageTime(from.value(key::time));
        return time ? *time : fail<QDateTime>(RoomRejection::BadTime);
    }
    // Fields are read in the order seq, ticket, client, time, which decides which reason wins when
    // several are bad. The kind can never cause a rejection: a missing or unknown one reads as
    // Normal.
    RoomCall call(const QJsonObject &from, RoomEventType type)
    {
        RoomCall call;
        call.seq = seq(from);
        const QJsonValue ticket = from.value(key::ticket);
        call.ticket = ticket.isString() && isTicketFor(type, ticket.toString()) ? ticket.toString()
                                                                                : fail<QString>(RoomRejection::BadTicket);
        call.client = client(from);
        call.time = time(from);
        call.kind = ticketKindNamed(from.value(key::kind).toString()).value_or(TicketKind::Normal);
        return call;
    }
};

std::optional<RoomEventType> eventType(const QJsonValue &value)
{
    for (const auto &[type, name] : eventTypes) {
        if (value.isString() && value.toString() == name)
            return type;
    }
    return std::nullopt;
}

QString eventTypeName(RoomEventType type)
{
    for (const auto &[known, name] : eventTypes) {
        if (known == type)
            return name;
    }
    return {};
}

// Normal is left out because decoding treats a missing kind as Normal anyway.
void insertKind(QJsonObject &object, TicketKind kind)
{
    if (kind != TicketKind::Normal)
        object.insert(key::kind, ticketKindName(kind));
}

QJsonObject callObject(const RoomCall &call)
{
    QJsonObject object{{key::seq, double(call.seq)}, {key::ticket, call.ticket}, {key::client, call.client}, {key::time, roomTime(call.time)}};
    insertKind(object, call.kind);
    return object;
}

} // namespace

bool isCounterNumber(int counter)
{
    return counter >= firstCounter && counter <= lastCounter;
}

QString canonicalRoomName(const QString &room)
{
    return room.toLower();
}

QString roomTopic(const QString &room, int counter, RoomTopicKind kind)
{
    return QStringList{topicRoot, canonicalRoomName(room), counterLevel, QString::number(counter), topicKindName(kind)}.join(u'/');
}

std::optional<RoomTopic> parseRoomTopic(const QString &topic)
{
    const QStringList levels = topic.split(u'/');
    // The room level only has to be non-empty, not canonical: "quorvel/Sala/guiche/3/eventos"
    // parses with room "Sala".
    if (levels.size() != 5 || levels[0] != topicRoot || levels[1].isEmpty() || levels[2] != counterLevel)
        return std::nullopt;
    bool number = false;
    const int counter = levels[3].toInt(&number);
    // Comparing with the number written back refuses other spellings: "03" and "+3" both parse to
    // 3, but neither equals "3".
    if (!number || !isCounterNumber(counter) || levels[3] != QString::number(counter))
        return std::nullopt;
    for (const auto &[kind, name] : topicKinds) {
        if (levels[4] == name)
            return RoomTopic{levels[1], counter, kind};
    }
    return std::nullopt;
}

QString roomTopicFilter(const QString &room)
{
    // "+" is a single-level wildcard, matching any counter and either kind.
    return QStringList{topicRoot, canonicalRoomName(room), counterLevel, QStringLiteral("+"), QStringLiteral("+")}.join(u'/');
}

QString roomTopicFilter(const QString &room, RoomTopicKind kind)
{
    return QStringList{topicRoot, canonicalRoomName(room), counterLevel, QStringLiteral("+"), topicKindName(kind)}.join(u'/');
}

QString roomRejectionName(RoomRejection rejection)
{
    for (const auto &[known, name] : rejectionNames) {
        if (known == rejection)
            return name;
    }
    return {};
}

QByteArray encodeRoomEvent(const RoomEvent &event)
{
    // The version is always written, even though a reader treats a message without one as version
    // 1.
    QJsonObject object{{key::id, event.consoleId.toString(QUuid::WithoutBraces)},
                       {key::seq, double(event.seq)},
                       {key::type, eventTypeName(event.type)},
                       {key::ticket, event.ticket},
                       {key::counter, event.counter},
                       {key::client, event.client},
                       {key::time, roomTime(event.time)},
                       {key::version, roomMessageVersion}};
    insertKind(object, event.kind);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Decoded<RoomEvent> decodeRoomEvent(const QByteArray &payload, int topicCounter)
{
    if (payload.size() > maxRoomPayload)
        return RoomRejection::TooLarge;
    const auto object = parseJsonObject(payload);
    if (!object)
        return RoomRejection::MalformedJson;
    if (const auto problem = versionProblem(*object))
        return *problem;
    Fields fields{*object, std::nullopt};
    RoomEvent event;
    event.consoleId = fields.id();
    // An unknown type is recorded but reading continues as a Call, so the rejection reported is
    // UnknownType unless the id already failed.
    const auto type = eventType(object->value(key::type));
    if (!type)
        fields.reject(RoomRejection::UnknownType);
    event.type = type.value_or(RoomEventType::Call);
    // An event carries its call fields at the top level under the same keys a state's call uses,
    // so one reader serves both.
    const RoomCall call = fields.call(*object, event.type);
    // Read after the call fields, so a bad ticket or time is reported ahead of a counter that
    // disagrees with the topic.
    event.counter = fields.counter(topicCounter);
    if (fields.rejection)
        return *fields.rejection;
    event.seq = call.seq;
    event.ticket = call.ticket;
    event.client = call.client;
    event.time = call.time;
    event.kind = call.kind;
    return event;
}

QByteArray encodeCounterState(const CounterState &state)
{
    QJsonArray calls;
    for (const RoomCall &call : state.calls)
        calls.append(callObject(call));
    const QJsonObject object{{key::id, state.consoleId.toString(QUuid::WithoutBraces)},
                             {key::seq, double(state.seq)},
                             {key::counter, state.counter},
                             {key::calls, calls},
                             {key::version, roomMessageVersion}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Decoded<CounterState> decodeCounterState(const QByteArray &payload, int topicCounter)
{
    if (payload.size() > maxRoomPayload)
        return RoomRejection::TooLarge;
    const auto object = parseJsonObject(payload);
    if (!object)
        return RoomRejection::MalformedJson;
    if (const auto problem = versionProblem(*object))
        return *problem;
    Fields fields{*object, std::nullopt};
    CounterState state;
    state.consoleId = fields.id();
    state.seq = fields.seq(*object);
    state.counter = fields.counter(topicCounter);
    const QJsonValue calls = object->value(key::calls);
    // A non-array value becomes an empty array, so the loop below does nothing and BadCalls is the
    // only reason recorded.
    if (!calls.isArray() || calls.toArray().size() > callsPerCounter)
        fields.reject(RoomRejection::BadCalls);
    for (const QJsonValue &entry : calls.toArray()) {
        if (!entry.isObject()) {
            fields.reject(RoomRejection::BadCalls);
            break;
        }
        const RoomCall call = fields.call(entry.toObject(), RoomEventType::Call);
        // Newest first, each made by an event up to the state's own.
        const qint64 newestAllowed = state.calls.isEmpty() ? state.seq : state.calls.last().seq - 1;
        if (call.seq > newestAllowed)
            fields.reject(RoomRejection::BadCalls);
        state.calls.append(call);
    }
    if (fields.rejection)
        return *fields.rejection;
    return state;
}

bool isRoomClientName(const QString &name)
{
    // The size check comes first, so an oversized string is refused before the per-character and
    // grapheme scans run over it.
    if (!name.isValidUtf16() || name.size() > maxClientNameUnits)
        return false;
    for (char32_t c : name.toUcs4()) {
        if (isHiddenNameCharacter(c))
            return false;
    }
    return characterCount(name) <= maxClientNameCharacters;
}

QString roomClientName(const QString &name)
{
    const QString kept = visibleName(name);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, kept);
    int count = 0;
    qsizetype fits = 0;
    // Stops after 20 graphemes, or before one whose end would pass 80 units; `fits` is always the
    // end of a whole grapheme, so a cut never splits an accent from its letter.
    while (count < maxClientNameCharacters && graphemes.toNextBoundary() != -1 && graphemes.position() <= maxClientNameUnits) {
        fits = graphemes.position();
        ++count;
    }
    return kept.left(fits);
}

QString roomTime(const QDateTime &time)
{
    // Same instant and same offset, but turned into a fixed UTC offset, so the ISO text writes
    // that offset out.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace quorvel
