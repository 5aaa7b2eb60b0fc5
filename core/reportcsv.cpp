/*
 * Writes the room report as semicolon-separated CSV for Brazilian spreadsheets. reportCsvHead
 * writes the BOM, the heading rows, every group's figures and the ticket table's header row;
 * reportCsvTicket writes one ticket row, to be appended after the head. Text rows go through
 * field() and line(), which quote where needed and end each row with CRLF. Ticket rows are built
 * straight into bytes from numbers, dates and fixed kind names. Durations arrive in milliseconds
 * and are written as minutes with a decimal comma; an empty field means there was nothing to
 * measure.
 */
#include "reportcsv.h"

#include <QStringList>

namespace quorvel {

namespace {

QString field(QString text)
{
    // A field is quoted only when it holds a separator, a quote or a line break, and its quotes
    // are doubled: say "x" becomes "say ""x""".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QByteArray line(const QStringList &fields)
{
    QStringList escaped;
    for (const QString &text : fields)
        escaped.append(field(text));
    return escaped.join(u';').toUtf8() + "\r\n";
}

QString decimal(double value, int decimals = 2)
{
    // For example, 3.456 with 2 decimals gives "3,46".
    return QString::number(value, 'f', decimals).replace(u'.', u',');
}

QString minutes(double ms)
{
    return decimal(ms / msPerMinute);
}

// Dates and times written by hand: a year's CSV has 450,000 of them.
void appendTwo(QByteArray *out, qint64 value)
{
    // Writes only the last two digits, zero-padded: 7 gives "07". Callers pass day, month and
    // clock parts.
    out->append(char('0' + value / 10 % 10));
    out->append(char('0' + value % 10));
}

// "dd/MM/yyyy"
void appendDate(QByteArray *out, const QDate &date)
{
    appendTwo(out, date.day());
    out->append('/');
    appendTwo(out, date.month());
    out->append('/');
    // The year is written in full, unpadded.
    out->append(QByteArray::number(date.year()));
}

// "dd/MM/yyyy hh:mm:ss"
void appendMoment(QByteArray *out, const QDate &day, std::optional<DayTime> time)
{
    // An absent time leaves the field empty.
    if (!time)
        return;
    const auto two = [out](qint64 value) { appendTwo(out, value); };
    // A DayTime counts from the start of `day` and may run past it. Whole msPerDay units move the
    // date forward, and the remainder becomes the clock time.
    const qint64 inDay = *time % msPerDay;
    appendDate(out, day.addDays(*time / msPerDay));
    out->append(' ');
    two(inDay / msPerHour);
    out->append(':');
    two(inDay / msPerMinute % 60);
    out->append(':');
    two(inDay / 1000 % 60);
}

void appendMinutes(QByteArray *out, std::optional<DayTime> ms)
{
    // An absent duration leaves the field empty.
    if (ms)
        out->append(minutes(double(*ms)).toLatin1());
}

QString countersText(const ReportOptions &options)
{
    // An empty selection means every counter.
    if (options.counters.isEmpty())
        return QStringLiteral("Todos");
    QStringList numbers;
    for (const int counter : options.counters)
        numbers.append(QString::number(counter));
    return numbers.join(QStringLiteral(", "));
}

QString kindsText(const ReportOptions &options)
{
    QStringList names;
    // Listed in the enum's order, using the button's spelling.
    for (const TicketKind kind : ticketKinds) {
        if (options.includes(kind))
            names.append(ticketKindButton(kind));
    }
    return names.join(QStringLiteral(", "));
}

// A group's figures, a row each; a figure with nothing to measure is left empty rather than 0.
void appendGroup(QByteArray *out, const QString &group, const ReportGroup &figures, bool counter, bool repeats)
{
    // Each figure is one row: group; figure; value.
    const auto row = [&](const QString &name, const QString &value) { out->append(line({group, name, value})); };
    // `feminine` supplies the Portuguese gender ending ("a" or "o"). All four duration rows stay
    // empty when nothing was measured.
    const auto times = [&](const QString &what, const QString &feminine, const Durations &d) {
        const bool any = d.count > 0;
        row(QStringLiteral("%1 médi%2 (min)").arg(what, feminine), any ? minutes(d.mean) : QString());
        row(QStringLiteral("%1 median%2 (min)").arg(what, feminine), any ? minutes(d.median) : QString());
        row(QStringLiteral("%1 percentil 90 (min)").arg(what), any ? minutes(d.p90) : QString());
        row(QStringLiteral("%1 máxim%2 (min)").arg(what, feminine), any ? minutes(double(d.max)) : QString());
    };
    // A counter calls tickets; it issues none and leaves none uncalled.
    if (!counter)
        row(QStringLiteral("Senhas emitidas"), QString::number(figures.issued));
    row(QStringLiteral("Senhas chamadas"), QString::number(figures.called));
    if (!counter)
        row(QStringLiteral("Senhas não chamadas"), QString::number(figures.neverCalled));
    times(QStringLiteral("Espera"), QStringLiteral("a"), figures.waiting);
    // A share of 0.875 gives "87,5".
    row(QStringLiteral("Atendidas no limite legal (%)"),
        figures.waiting.count ? decimal(100 * figures.withinLimitShare(), 1) : QString());
    times(QStringLiteral("Atendimento"), QStringLiteral("o"), figures.service);
    // When repeats were not recorded, both repeat rows stay empty instead of showing 0. The
    // per-call row is also empty when nothing was called, so there is no division by zero.
    row(QStringLiteral("Repetições"), repeats ? QString::number(figures.repeats) : QString());
    row(QStringLiteral("Repetições por chamada"), repeats && figures.called ? decimal(figures.repeatsPerCall()) : QString());
    // Idle time is written only for counters, and always as a number.
    if (counter)
        row(QStringLiteral("Tempo ocioso (min)"), minutes(double(figures.idle)));
}

} // namespace

QByteArray reportCsvHead(const ReportHeading &heading, const ReportFigures &figures)
{
    const ReportOptions &options = heading.options;
    // UTF-8 BOM bytes, so spreadsheets read the accents.
    QByteArray out("\xEF\xBB\xBF");
    out += line({QStringLiteral("Quorvel - Relatório da Sala"), QStringLiteral("versão %1").arg(reportCsvVersion)});
    out += line({QStringLiteral("Sala"), heading.room});
    out += line({QStringLiteral("Período"), reportDateText(options.from), reportDateText(options.to)});
    out += line({QStringLiteral("Guichês"), countersText(options)});
    out += line({QStringLiteral("Categorias"), kindsText(options)});
    out += line({QStringLiteral("Limite legal de espera (min)"), QString::number(options.waitLimitMinutes)});
    out += line({QStringLiteral("Limite de pausa (min)"), QString::number(options.pauseLimitMinutes)});
    out += line({QStringLiteral("Gerado em"), heading.made.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))});
    for (const QString &warning : reportWarnings(figures))
        out += line({QStringLiteral("Aviso"), warning});
    // A blank row separates the heading from the figures.
    out += "\r\n";
    out += line({QStringLiteral("Grupo"), QStringLiteral("Figura"), QStringLiteral("Valor")});
    appendGroup(&out, QStringLiteral("Sala"), figures.room, false, figures.repeatsRecorded);
    for (const TicketKind kind : ticketKinds) {
        if (options.includes(kind))
            appendGroup(&out, ticketKindButton(kind), figures.byKind[std::size_t(kind)], false, figures.repeatsRecorded);
    }
    for (auto counter = figures.byCounter.cbegin(); counter != figures.byCounter.cend(); ++counter)
        appendGroup(&out, QStringLiteral("Guichê %1").arg(counter.key()), *counter, true, figures.repeatsRecorded);
    // Hours with nothing issued or called are skipped; an hour's group reads "08h".
    for (int hour = 0; hour < int(figures.byHour.size()); ++hour) {
        const ReportGroup &figuresOfHour = figures.byHour[std::size_t(hour)];
        if (figuresOfHour.issued == 0 && figuresOfHour.called == 0)
            continue;
        const QString group = QStringLiteral("%1h").arg(hour, 2, 10, QLatin1Char('0'));
        out += line({group, QStringLiteral("Senhas emitidas"), QString::number(figuresOfHour.issued)});
        out += line({group, QStringLiteral("Senhas chamadas"), QString::number(figuresOfHour.called)});
        out += line({group, QStringLiteral("Espera média (min)"),
                     figuresOfHour.waiting.count ? minutes(figuresOfHour.waiting.mean) : QString()});
    }

    // The ticket columns here must match the order in which reportCsvTicket writes them.
    out += "\r\n";
    out += line({QStringLiteral("Dia"), QStringLiteral("Senha"), QStringLiteral("Categoria"), QStringLiteral("Emissor"),
                 QStringLiteral("Emitida"), QStringLiteral("Guichê"), QStringLiteral("Chamada"),
                 QStringLiteral("Espera (min)"), QStringLiteral("Atendimento (min)"), QStringLiteral("Repetições"),
                 QStringLiteral("Observação")});
    return out;
}

QByteArray reportCsvTicket(const ReportTicketRow &row)
{
    // Built once and indexed by the kind's value, so the order must follow the enum.
    static const QByteArray kinds[] = {ticketKindButton(TicketKind::Normal).toUtf8(),
                                       ticketKindButton(TicketKind::Preferential).toUtf8(),
                                       ticketKindButton(TicketKind::Over80).toUtf8()};
    static const QByteArray setBack = QStringLiteral("relógio voltou para trás neste dia").toUtf8();
    static const QByteArray unissued = QStringLiteral("chamada sem emissão (digitada ou de rolo)").toUtf8();
    static const QByteArray uncalled = QStringLiteral("não chamada").toUtf8();
    const ReportTicket &ticket = row.ticket;
    // A zero issuer or counter is written as an empty field.
    const auto whole = [](int value) { return value ? QByteArray::number(value) : QByteArray(); };
    QByteArray out;
    out.reserve(128);
    appendDate(&out, row.day);
    out += ';' + QByteArray::number(ticket.number) + ';' + kinds[std::size_t(ticket.kind)] + ';' + whole(ticket.issuer)
           + ';';
    appendMoment(&out, row.day, ticket.issued);
    out += ';' + whole(ticket.counter) + ';';
    appendMoment(&out, row.day, ticket.called);
    out += ';';
    appendMinutes(&out, row.waiting);
    out += ';';
    appendMinutes(&out, row.service);
    out += ';' + (row.repeatsRecorded ? QByteArray::number(ticket.repeats) : QByteArray()) + ';';
    // At most one note is written, checked in this order: the clock set back, then no issue time,
    // then no call time.
    out += row.clockSetBack ? setBack : !ticket.issued ? unissued : !ticket.called ? uncalled : QByteArray();
    out += "\r\n";
    return out;
}

} // namespace quorvel
