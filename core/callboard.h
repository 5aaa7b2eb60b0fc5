#pragma once

#include "core/roomevent.h"

#include <QString>
#include <array>
#include <optional>

namespace quorvel {

// What a command did, beyond the board it changed: the panel, the log, the chime and the
// room act on this, and nothing else tells them.
struct CallOutcome {
    enum class Kind { Nothing, Called, Repeated, Cancelled, Cleared, Restored };
    Kind kind = Kind::Nothing;
    QString ticket; // called, repeated or taken back
    QString client; // the name the panel shows with it
    // The number field's new text: the ticket "Próximo" called, or the one taken back.
    std::optional<QString> field;

    bool happened() const { return kind != Kind::Nothing; }
    // What the other screens of a room hear of it; a restore stays on this counter.
    std::optional<RoomEventType> roomEvent() const;
};

// The calls of one counter, as the public and the attendant see them, and the rules that
// change them. The console and its panel draw it; neither keeps a call of its own.
class CallBoard {
public:
    static constexpr std::size_t visibleSlots = 4;
    // Newest first: the current call, the three before it, then the hidden undo slot with
    // the ticket the last call pushed out of view.
    using History = std::array<QString, visibleSlots + 1>;
    using Visible = std::array<QString, visibleSlots>;

    // "Chamar" with the number field's text: refused when it is empty, or is the current
    // call already (that is what "Repetir" is for).
    CallOutcome call(const QString &field);
    // "Próximo": the current call plus one, whatever the field holds, but an empty field
    // refuses it; nothing follows no call, or the last ticket.
    CallOutcome next(const QString &field);
    // "Repetir": the current call again, changing nothing.
    CallOutcome repeat() const;
    // "Limpar": the visible slots emptied; the undo slot, the name and the backups stay.
    CallOutcome clear();
    // "Cancelar Última Senha Chamada": the last call taken back when a ticket waits in the
    // undo slot, which it empties; the ticket taken back goes to the number field.
    CallOutcome cancel();
    // The panel window closed: what it showed is kept for "Restaurar" when it showed a
    // current call, and the next panel starts empty.
    void closePanel();
    // "Restaurar Últimas Senhas": the kept tickets back on the visible slots, once.
    CallOutcome restore();

    // "Informar Cliente": the name goes with the next call that is made. A direction mark
    // pasted with it would reorder it on the panel: only what shows is kept.
    void stageClient(const QString &typed);
    void dropStagedClient() { m_stagedClient.clear(); }

    const History &history() const { return m_history; }
    const QString &current() const { return m_history.front(); }
    const QString &panelClient() const { return m_panelClient; }
    const QString &stagedClient() const { return m_stagedClient; }
    const Visible &backups() const { return m_backups; }
    // Only the call the last call pushed out of view can be taken back.
    bool canCancel() const { return !m_history.back().isEmpty(); }
    bool canRestore() const { return !m_backups.front().isEmpty(); }

private:
    CallOutcome shiftIn(const QString &ticket);

    History m_history;
    QString m_panelClient;
    QString m_stagedClient;
    Visible m_backups;
};

} // namespace quorvel
