/*
 * Ties one room's broker messages to its board, its panel and its spoken announcements. `receive`
 * sends the queue-state topic straight to the panel and every other topic to the board; a changed
 * board repaints the calls, and each update goes to the announcement queue. Announcements are
 * played one at a time. `sayNext` plays the next one only while the single-shot pause is idle,
 * `soundFinished` starts that pause, and the pause's timeout calls `sayNext` again. A one-second
 * tick retries `sayNext` and flags a room that stays silent. Rejections and connection failures
 * are logged once per reason or per change.
 */
#include "roomscreen.h"

#include "core/chimes.h"
#include "panel/roompanel.h"
#include "platform/clock.h"
#include "platform/soundoutput.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace quorvel {

namespace {

// The room's screen has one sound set, the first.
constexpr bool soundSet1 = true;
// The tick is counted in whole seconds, so a silent room is flagged on the first tick at or after
// `silentRoomSeconds`.
constexpr int tickMilliseconds = 1000;

// Why messages were ignored, for whoever looks into the screen's output: once per reason.
const std::array<const char *, roomRejectionKinds> rejectionNames = {
    "maior que 4 KB", "JSON inválido", "tópico desconhecido", "id inválido", "seq inválido", "tipo desconhecido",
    "senha inválida", "guichê diferente do tópico", "nome de cliente inválido", "hora inválida", "chamadas inválidas",
    "versão inválida", "de uma versão mais nova do Quorvel; atualize o Quorvel deste PC para vê-la",
};

} // namespace

RoomScreen::RoomScreen(RoomPanel &panel, RoomTransport &transport, TimedSoundOutput &sound, const Clock &clock,
                       const RoomSettings &settings, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_sound(sound)
    , m_clock(clock)
    , m_speak(settings.voice)
    , m_room(settings.name)
    , m_board(settings.name)
{
    // Single-shot, so each finished sound gives exactly one pause before the next announcement is
    // tried.
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMilliseconds);
    connect(&m_pause, &QTimer::timeout, this, &RoomScreen::sayNext);
    m_tick.start(tickMilliseconds);
    connect(&m_tick, &QTimer::timeout, this, &RoomScreen::tick);
    connect(&transport, &RoomTransport::messageReceived, this, &RoomScreen::receive);
    connect(&transport, &RoomTransport::connectionChanged, this, &RoomScreen::connectionChanged);
    connect(&m_sound, &TimedSoundOutput::finished, this, &RoomScreen::soundFinished);
    // Speech is prepared only when the settings ask for a voice; otherwise only chimes play.
    if (m_speak)
        m_sound.prepareSpeech();
    // Nothing has failed yet, so the mark is shown with no reason. The silence clock starts at
    // once if the transport is already connected.
    m_panel.showConnection(transport.isConnected(), {});
    if (transport.isConnected())
        m_connectedAt = m_clock.now();
}

// The board decides what a message means (a duplicate, a repeat, a late call); the screen
// shows what changed and the voice says what is to be said.
void RoomScreen::receive(const QString &topic, const QByteArray &payload)
{
    // The queue keeper's state does not count as hearing from a counter, so a keeper alone never
    // clears the silent-room notice. An empty payload (a cleared retained state) hides the queue
    // line; a payload that fails to decode leaves the last line shown.
    if (topic == queueStateTopic(m_room)) {
        if (payload.isEmpty())
            m_panel.showQueue(std::nullopt);
        else if (const auto state = decodeQueueState(payload))
            m_panel.showQueue(state);
        return;
    }
    const QDateTime now = m_clock.now();
    // `std::exchange` returns the old flag, so the notice is cleared only on the first counter
    // message. That message counts even if the board rejects it.
    if (!std::exchange(m_heardFromRoom, true))
        m_panel.showRoomSilent(false);
    const RoomUpdate update = m_board.receive(topic, payload, now);
    if (update.changed)
        m_panel.showCalls(m_board.calls());
    // The voice queue takes every update, changed or not. `sayNext` then tries at once instead of
    // waiting for the tick.
    m_voice.follow(update, now);
    sayNext();
    tellRejections();
    if (update.clockDifference)
        tellClockDifference(*update.clockDifference);
}

// For whoever looks after the room: a clock off by minutes places that counter's calls wrong
// and keeps late ones from being recognised.
void RoomScreen::tellClockDifference(const ClockDifference &difference)
{
    // Rounds to the nearest minute on the magnitude: 89 s gives 119/60 = 1 min, and 90 s gives
    // 120/60 = 2 min. A positive difference is reported as fast, anything else as slow.
    const qint64 minutes = (std::abs(difference.seconds) + 30) / 60;
    qInfo().noquote() << QStringLiteral("Painel da sala: o relógio do PC do guichê %1 está cerca de %2 min %3 em relação ao deste PC; "
                                        "acerte-o para que as chamadas dele fiquem na ordem certa.")
                             .arg(difference.counter)
                             .arg(minutes)
                             .arg(difference.seconds > 0 ? QStringLiteral("adiantado") : QStringLiteral("atrasado"));
}

// On every new connection the broker hands over each counter's retained state again, which
// brings back what was called meanwhile.
void RoomScreen::connectionChanged(RoomConnection state, RoomFailure failure)
{
    m_panel.showConnection(state == RoomConnection::Connected, describe(failure));
    // Each reconnection restarts the silence window. `m_heardFromRoom` is never reset, so once a
    // counter has been heard the room is not flagged silent again.
    m_connectedAt = state == RoomConnection::Connected ? m_clock.now() : QDateTime();
    // A failure is logged only when it differs from the previous state. Because a `None` in
    // between is stored too, the same failure is logged again after a recovery.
    if (failure != RoomFailure::None && failure != m_lastFailure)
        qInfo().noquote() << QStringLiteral("Painel da sala sem conexão:") << describe(failure);
    m_lastFailure = failure;
}

void RoomScreen::soundFinished()
{
    // The queue learns the sound ended before the pause starts; the pause's timeout then calls
    // `sayNext`.
    m_voice.finished();
    m_pause.start();
}

void RoomScreen::sayNext()
{
    // During the pause nothing plays, whether the call comes from a message or from the tick.
    if (m_pause.isActive())
        return;
    const auto next = m_voice.next(m_clock.now());
    if (!next)
        return;
    // A repeated call gets the repeat chime, and any other call the call chime, both from sound
    // set 1.
    const int chime = next->repeat ? chime::repeat(soundSet1) : chime::call(soundSet1);
    // With the voice off, the text is empty and only the chime plays.
    m_sound.play(chime, m_speak ? announcementText(*next) : QString());
}

// Once a second: waits that end without a sound finishing, and a room that stays silent.
void RoomScreen::tick()
{
    sayNext();
    // All three conditions are needed: nothing heard yet, connected now, and connected for at
    // least 60 s.
    if (!m_heardFromRoom && m_connectedAt.isValid() && m_connectedAt.secsTo(m_clock.now()) >= silentRoomSeconds)
        m_panel.showRoomSilent(true);
}

void RoomScreen::tellRejections()
{
    // Each reason is logged the first time its count is non-zero. After that, further rejections
    // of that kind stay silent.
    for (std::size_t reason = 0; reason < m_toldRejections.size(); ++reason) {
        if (m_toldRejections[reason] || m_board.rejected(RoomRejection(reason)) == 0)
            continue;
        m_toldRejections[reason] = true;
        qInfo().noquote() << QStringLiteral("Painel da sala: mensagem ignorada (%1).").arg(QString::fromUtf8(rejectionNames[reason]));
    }
}

// The cases are checked in order. A missing file comes first, then a file without a configured
// [Sala] section, then the listed problems. Complete settings give the empty string.
QString missingRoomSettings(const QString &path, const RoomSettingsRead &read, RoomRole role)
{
    const bool issuer = role == RoomRole::Issuer;
    const QString heading = issuer ? QStringLiteral("Emissor de senhas sem configuração.") : QStringLiteral("Painel da sala sem configuração.");
    const QString keys = issuer ? QStringLiteral("Servidor, Usuario, Senha, Nome da sala e Emissor (o número deste ponto de emissão)")
                                : QStringLiteral("Servidor, Usuario, Senha e Nome da sala");
    const QString file = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("%1\n\nFalta o arquivo %2, com a seção [Sala]: %3.").arg(heading, file, keys);
    if (!read.configured)
        return QStringLiteral("%1\n\nO arquivo %2 não tem a seção [Sala] com o Servidor (e também %3).")
            .arg(heading, file, keys.section(QStringLiteral(", "), 1));
    if (read.problems.isEmpty())
        return {};
    // One heading line followed by one bullet per problem, joined by newlines.
    QStringList lines{QStringLiteral("%1\n\nCorrija a seção [Sala] do arquivo %2:").arg(heading, file)};
    for (const RoomSettingsProblem &problem : read.problems)
        lines << QStringLiteral("• ") + problem.message;
    return lines.join(u'\n');
}

} // namespace quorvel
