/*
 * Reads the [Fila] section into QueueSettings and records a problem with its line for each bad
 * value instead of stopping. parseQueueSettings starts from the struct's defaults and asks Reader
 * for each key in turn; a key that is absent or wrong keeps its default. Every entry is then
 * walked to find counter lines and unknown keys. The problems are sorted by line before they are
 * returned.
 */
#include "queuesettings.h"

#include "core/inisection.h"
#include "core/roomevent.h"
#include "core/roomsettings.h"

#include <QRegularExpression>
#include <QStringList>

namespace quorvel {

namespace {

const QString section = QStringLiteral("Fila");

namespace key {
const QString kinds = QStringLiteral("Categorias");
const QString ratio = QStringLiteral("NormaisPorPreferencial");
const QString issuing = QStringLiteral("Emissao");
const QString dayStart = QStringLiteral("InicioDoDia");
const QString waitLimit = QStringLiteral("LimiteEspera");
const QString pauseLimit = QStringLiteral("LimitePausa");
const QString counterPrefix = QStringLiteral("Guiche");
} // namespace key

// The upper bounds of the typed values; both limits are in minutes, so 24 * 60 is one day and 4 *
// 60 is four hours.
constexpr int maxNormalsPerPriority = 99;
constexpr int maxWaitLimit = 24 * 60;
constexpr int maxPauseLimit = 4 * 60;

// Only the two restricted rules have a spelling. A counter serving all is one with no line, so
// typing any other word is reported.
const std::array<std::pair<CounterServes, QString>, 2> counterRules{{
    {CounterServes::PriorityOnly, QStringLiteral("preferencial")},
    {CounterServes::NormalOnly, QStringLiteral("normal")},
}};

namespace message {
const QString kinds = QStringLiteral("Categorias deve listar, separadas por vírgula, uma ou mais de: normal, preferencial, 80+ (cada uma uma vez só).");
const QString ratio = QStringLiteral("NormaisPorPreferencial deve ser 0 (a ordem da lei: prioridades primeiro) ou um número de 1 a %1.").arg(maxNormalsPerPriority);
const QString issuing = QStringLiteral("Emissao deve ser 1 (a fila emite as senhas) ou 0 (a sala chama senhas de rolo impresso).");
const QString dayStart = QStringLiteral("InicioDoDia deve ser a hora em que as senhas recomeçam do 1, de 0 a 23.");
const QString waitLimit = QStringLiteral("LimiteEspera deve ser a espera máxima em minutos, de 1 a %1.").arg(maxWaitLimit);
const QString pauseLimit = QStringLiteral("LimitePausa deve ser o intervalo máximo entre duas chamadas de um guichê ainda contado como atendimento, em minutos, de 1 a %1.").arg(maxPauseLimit);
const QString counter = QStringLiteral("%1 deve ser preferencial (só chama prioridades) ou normal (só chama senhas normais); sem a linha, o guichê chama todas.");
const QString counterNumber = QStringLiteral("%1: o número do guichê deve ser de 1 a 99.");
const QString unknownKey = QStringLiteral("%1 não é uma opção da seção [Fila]: use Categorias, NormaisPorPreferencial, Emissao, InicioDoDia, LimiteEspera, LimitePausa ou Guiche<número>.");
} // namespace message

// Borrows `ini`, which must outlive the reader. Problems are gathered in the order the keys are
// read, not in file order.
struct Reader {
    const IniSection &ini;
    QList<QueueSettingsProblem> problems;

    // The value of `name` as a number from `lowest` to `highest`, or `absent` when not typed.
    int number(const QString &name, int lowest, int highest, int absent, const QString &problem)
    {
        // Lookups use the lower-cased key. An empty value counts as absent, so
        // "NormaisPorPreferencial=" silently keeps the default.
        const IniValue value = ini.values.value(name.toLower());
        if (value.text.isEmpty())
            return absent;
        const auto number = iniWholeNumber(value.text);
        // For example, a ratio of 120 is above 99: a problem is recorded and 0 is kept.
        if (!number || *number < lowest || *number > highest) {
            problems.append({value.line, problem});
            return absent;
        }
        return *number;
    }

    QList<TicketKind> kinds(const QList<TicketKind> &absent)
    {
        const IniValue value = ini.values.value(key::kinds.toLower());
        if (value.text.isEmpty())
            return absent;
        QList<TicketKind> kinds;
        // Names are trimmed and lower-cased, and their typed order is kept. A single unknown or
        // repeated name throws the whole list away for the default, with one problem: "normal,
        // 80+, Normal" fails on its third name.
        for (const QString &name : value.text.split(u',')) {
            const auto kind = ticketKindNamed(name.trimmed().toLower());
            if (!kind || kinds.contains(*kind)) {
                problems.append({value.line, message::kinds});
                return absent;
            }
            kinds << *kind;
        }
        return kinds;
    }

    void counters(QMap<int, CounterServes> *rules)
    {
        // Built once. Only digits may follow the prefix, so "Guiche 3" matches nothing and is
        // reported as an unknown key.
        static const QRegularExpression counterKey(QStringLiteral("^guiche([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
        static const QStringList known{key::kinds.toLower(), key::ratio.toLower(), key::issuing.toLower(),
                                       key::dayStart.toLower(), key::waitLimit.toLower(), key::pauseLimit.toLower()};
        for (const auto &[name, value] : ini.entries) {
            // The six named keys are checked by number() and kinds(); only the remaining entries
            // are counter lines or mistakes.
            if (known.contains(name.toLower()))
                continue;
            const QRegularExpressionMatch match = counterKey.match(name);
            if (!match.hasMatch()) {
                problems.append({value.line, message::unknownKey.arg(name)});
                continue;
            }
            const auto counter = iniWholeNumber(match.captured(1));
            // The last test refuses leading zeros: "Guiche07" parses to 7, but "7" differs from
            // "07".
            if (!counter || !isCounterNumber(*counter) || match.captured(1) != QString::number(*counter)) {
                problems.append({value.line, message::counterNumber.arg(name)});
                continue;
            }
            const auto rule = std::find_if(counterRules.begin(), counterRules.end(),
                                           [&](const auto &known) { return known.second == value.text.toLower(); });
            if (rule == counterRules.end()) {
                problems.append({value.line, message::counter.arg(name)});
                continue;
            }
            // A later line for the same counter replaces the earlier rule.
            rules->insert(*counter, rule->first);
        }
    }
};

} // namespace

QueueSettingsRead parseQueueSettings(const QString &iniText)
{
    const IniSection ini = iniSection(iniText, section);
    Reader read{ini, {}};
    QueueSettingsRead result;
    QueueSettings &s = result.settings;
    s.kinds = read.kinds(s.kinds);
    s.order.normalsPerPriority = read.number(key::ratio, 0, maxNormalsPerPriority, 0, message::ratio);
    // Only 0 or 1 is accepted; when the key is absent the result is 1, meaning the room issues its
    // tickets.
    s.issuing = read.number(key::issuing, 0, 1, 1, message::issuing) == 1;
    s.dayStartHour = read.number(key::dayStart, 0, 23, 0, message::dayStart);
    // The absent values passed here are the struct's own defaults, 30 and 15 minutes.
    s.waitLimitMinutes = read.number(key::waitLimit, 1, maxWaitLimit, s.waitLimitMinutes, message::waitLimit);
    s.pauseLimitMinutes = read.number(key::pauseLimit, 1, maxPauseLimit, s.pauseLimitMinutes, message::pauseLimit);
    read.counters(&s.counters);
    // Sorted so the messages read from the top of the file down, whatever order the keys were
    // checked in.
    std::sort(read.problems.begin(), read.problems.end(),
              [](const QueueSettingsProblem &a, const QueueSettingsProblem &b) { return a.line < b.line; });
    result.problems = read.problems;
    return result;
}

QString describeQueueSettingsProblem(const QueueSettingsProblem &problem)
{
    return QStringLiteral("%1, linha %2: %3").arg(roomSettingsFileName).arg(problem.line).arg(problem.message);
}

} // namespace quorvel
