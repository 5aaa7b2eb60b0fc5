#include "reportcsv.h"

#include <QStringList>

namespace quorvel {

namespace {

const QString dateFormat = QStringLiteral("dd/MM/yyyy");

QString field(QString text)
{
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
    return QString::number(value, 'f', decimals).replace(u'.', u',');
}

QString minutes(double ms)
{
    return decimal(ms / msPerMinute);
}

QString moment(const QDate &day, std::optional<DayTime> time)
{
    if (!time)
        return {};
    const qint64 ms = *time;
    const QDate date = day.addDays(ms / msPerDay);
    const qint64 inDay = ms % msPerDay;
    return QStringLiteral("%1 %2:%3:%4")
        .arg(date.toString(dateFormat))
        .arg(inDay / msPerHour, 2, 10, QLatin1Char('0'))
        .arg(inDay / msPerMinute % 60, 2, 10, QLatin1Char('0'))
        .arg(inDay / 1000 % 60, 2, 10, QLatin1Char('0'));
}

QString countersText(const ReportOptions &options)
{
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
    for (const TicketKind kind : ticketKinds) {
        if (options.includes(kind))
            names.append(ticketKindButton(kind));
    }
    return names.join(QStringLiteral(", "));
}

// A group's figures, a row each; a figure with nothing to measure is left empty rather than 0.
void appendGroup(QByteArray *out, const QString &group, const ReportGroup &figures, bool counter)
{
    const auto row = [&](const QString &name, const QString &value) { out->append(line({group, name, value})); };
    const auto times = [&](const QString &what, const QString &feminine, const Durations &d) {
        const bool any = d.count > 0;
        row(QStringLiteral("%1 médi%2 (min)").arg(what, feminine), any ? minutes(d.mean) : QString());
        row(QStringLiteral("%1 median%2 (min)").arg(what, feminine), any ? minutes(d.median) : QString());
        row(QStringLiteral("%1 percentil 90 (min)").arg(what), any ? minutes(d.p90) : QString());
        row(QStringLiteral("%1 máxim%2 (min)").arg(what, feminine), any ? minutes(double(d.max)) : QString());
    };
    row(QStringLiteral("Senhas emitidas"), QString::number(figures.issued));
    row(QStringLiteral("Senhas chamadas"), QString::number(figures.called));
    if (!counter)
        row(QStringLiteral("Senhas não chamadas"), QString::number(figures.neverCalled));
    times(QStringLiteral("Espera"), QStringLiteral("a"), figures.waiting);
    row(QStringLiteral("Atendidas no limite legal (%)"),
        figures.waiting.count ? decimal(100 * figures.withinLimitShare(), 1) : QString());
    times(QStringLiteral("Atendimento"), QStringLiteral("o"), figures.service);
    row(QStringLiteral("Repetições"), QString::number(figures.repeats));
    row(QStringLiteral("Repetições por chamada"), figures.called ? decimal(figures.repeatsPerCall()) : QString());
    if (counter)
        row(QStringLiteral("Tempo ocioso (min)"), minutes(double(figures.idle)));
}

} // namespace

QByteArray reportCsvHead(const ReportHeading &heading, const ReportFigures &figures)
{
    const ReportOptions &options = heading.options;
    QByteArray out("\xEF\xBB\xBF");
    out += line({QStringLiteral("Quorvel - Relatório da Sala"), QStringLiteral("versão %1").arg(reportCsvVersion)});
    out += line({QStringLiteral("Sala"), heading.room});
    out += line({QStringLiteral("Período"), options.from.toString(dateFormat), options.to.toString(dateFormat)});
    out += line({QStringLiteral("Guichês"), countersText(options)});
    out += line({QStringLiteral("Categorias"), kindsText(options)});
    out += line({QStringLiteral("Limite legal de espera (min)"), QString::number(options.waitLimitMinutes)});
    out += line({QStringLiteral("Limite de pausa (min)"), QString::number(options.pauseLimitMinutes)});
    out += line({QStringLiteral("Gerado em"), heading.made.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))});
    for (const QDate &day : figures.clockSetBack) {
        out += line({QStringLiteral("Aviso"), QStringLiteral("Em %1 o relógio do servidor voltou para trás: os tempos desse "
                                                             "dia ficaram fora das médias; as contagens valem.")
                                                  .arg(day.toString(dateFormat))});
    }
    if (!figures.repeatsRecorded)
        out += line({QStringLiteral("Aviso"), QStringLiteral("O arquivo da fila não registra repetições: elas aparecem como 0.")});

    out += "\r\n";
    out += line({QStringLiteral("Grupo"), QStringLiteral("Figura"), QStringLiteral("Valor")});
    appendGroup(&out, QStringLiteral("Sala"), figures.room, false);
    for (const TicketKind kind : ticketKinds) {
        if (options.includes(kind))
            appendGroup(&out, ticketKindButton(kind), figures.byKind[std::size_t(kind)], false);
    }
    for (auto counter = figures.byCounter.cbegin(); counter != figures.byCounter.cend(); ++counter)
        appendGroup(&out, QStringLiteral("Guichê %1").arg(counter.key()), *counter, true);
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

    out += "\r\n";
    out += line({QStringLiteral("Dia"), QStringLiteral("Senha"), QStringLiteral("Categoria"), QStringLiteral("Emissor"),
                 QStringLiteral("Emitida"), QStringLiteral("Guichê"), QStringLiteral("Chamada"),
                 QStringLiteral("Espera (min)"), QStringLiteral("Atendimento (min)"), QStringLiteral("Repetições"),
                 QStringLiteral("Observação")});
    return out;
}

QByteArray reportCsvTicket(const ReportTicketRow &row)
{
    const ReportTicket &ticket = row.ticket;
    QString note;
    if (row.clockSetBack)
        note = QStringLiteral("relógio voltou para trás neste dia");
    else if (!ticket.issued)
        note = QStringLiteral("chamada sem emissão (digitada ou de rolo)");
    else if (!ticket.called)
        note = QStringLiteral("não chamada");
    return line({row.day.toString(dateFormat), QString::number(ticket.number), ticketKindButton(ticket.kind),
                 ticket.issuer ? QString::number(ticket.issuer) : QString(), moment(row.day, ticket.issued),
                 ticket.counter ? QString::number(ticket.counter) : QString(), moment(row.day, ticket.called),
                 row.waiting ? minutes(double(*row.waiting)) : QString(),
                 row.service ? minutes(double(*row.service)) : QString(), QString::number(ticket.repeats), note});
}

} // namespace quorvel
