/*
 * Runs the report from the command line with no window. isReportCommand picks this run when both
 * the report and CSV arguments appear. runReportCommand parses the dates and output file, takes
 * the room from the given queue file or the data folder's own, and writes the CSV. Failures go to
 * stderr with the usage line and a ReportExit code; success prints a one-line summary of the
 * room's figures on stdout.
 */
#include "reportcommand.h"

#include "platform/appinfo.h"
#include "platform/queuestore.h"
#include "platform/reportsource.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace quorvel {

namespace {

void say(FILE *stream, const QString &text)
{
    // Written in the local 8-bit encoding, so the console can show the Portuguese accents.
    std::fputs((text + u'\n').toLocal8Bit().constData(), stream);
}

// "2026-12-01" as scripts write it, or "01/12/2026" as the office does.
QDate dateArgument(const QString &text)
{
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    // ISO is tried first. A text that fails it is read as day/month/year, and anything else, the
    // empty text included, gives an invalid date.
    return iso.isValid() ? iso : QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Both arguments are required, in any order: the report argument without the CSV one is not a
// report run.
bool isReportCommand(int argc, char *argv[])
{
    bool report = false;
    bool csv = false;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        report = report || argument == reportArgument;
        csv = csv || argument == reportCsvArgument;
    }
    return report && csv;
}

int runReportCommand(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(applicationTitle);
    QCommandLineParser parser;
    // Option names are the shared argument constants without their two leading dashes.
    const QCommandLineOption report(reportArgument.mid(2));
    const QCommandLineOption from(QStringLiteral("de"), {}, QStringLiteral("AAAA-MM-DD"));
    const QCommandLineOption to(QStringLiteral("ate"), {}, QStringLiteral("AAAA-MM-DD"));
    const QCommandLineOption csv(reportCsvArgument.mid(2), {}, QStringLiteral("ARQUIVO"));
    const QCommandLineOption database(databaseArgument.mid(2), {}, QStringLiteral("ARQUIVO"));
    const QCommandLineOption folder(dataFolderArgument.mid(2), {}, QStringLiteral("PASTA"));
    parser.addOptions({report, from, to, csv, database, folder});
    const QString usage = QStringLiteral("Use: quorvel --relatorio --de 2026-12-01 --ate 2026-12-31 --csv saida.csv "
                                         "[--banco QUORVEL_FILA.DB | --pasta PASTA_DA_SALA]");
    // Qt's own messages are in English: the report says what it did not take in its own words.
    const bool parsed = parser.parse(QCoreApplication::arguments());
    // Positional arguments and unknown options are gathered so the error names each one. When
    // parsing fails with neither, as with an option missing its value, the whole argument list is
    // echoed instead.
    QStringList unknown = parser.positionalArguments();
    for (const QString &name : parser.unknownOptionNames())
        unknown.append(QStringLiteral("--") + name);
    if (!parsed || !unknown.isEmpty()) {
        say(stderr, QStringLiteral("Argumento não reconhecido ou sem valor: %1\n%2")
                        .arg(unknown.isEmpty() ? QCoreApplication::arguments().mid(1).join(u' ') : unknown.join(u' '),
                             usage));
        return int(ReportExit::Arguments);
    }
    ReportOptions options;
    // A missing --de or --ate gives an empty value, and so an invalid date that stops the run.
    options.from = dateArgument(parser.value(from));
    options.to = dateArgument(parser.value(to));
    if (!options.from.isValid() || !options.to.isValid()) {
        say(stderr, QStringLiteral("Informe as datas de início (--de) e de fim (--ate) do relatório, como 2026-12-01.\n%1")
                        .arg(usage));
        return int(ReportExit::Arguments);
    }
    const QString path = parser.value(csv);
    const QString own = QDir(dataFolder()).filePath(queueStoreFileName);
    // Without the database option, the data folder's own queue file is read.
    const ReportRoom room = reportRoomOf(parser.isSet(database) ? parser.value(database) : own);
    // The wait and pause limits come from the room, not from the command line.
    options.waitLimitMinutes = room.waitLimitMinutes;
    options.pauseLimitMinutes = room.pauseLimitMinutes;

    // The current time goes to the report writer along with the room, options and output path; any
    // error it returns ends the run with NoReport.
    const ReportRun run = writeReportCsv(room, options, path, QDateTime::currentDateTime());
    if (!run.error.isEmpty()) {
        say(stderr, run.error);
        return int(ReportExit::NoReport);
    }
    const ReportGroup &figures = run.figures.room;
    // Chooses the singular only for exactly 1, so 0 gives "0 senhas emitidas".
    const auto tickets = [](int count, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : many));
    };
    say(stdout, QStringLiteral("Sala %1, de %2 a %3: %4, %5, espera média %6, atendimento médio %7. Gravado em %8.")
                    .arg(room.name, reportDateText(options.from), reportDateText(options.to),
                         tickets(figures.issued, "senha emitida", "senhas emitidas"),
                         tickets(figures.called, "chamada", "chamadas"))
                    .arg(formatDuration(figures.waiting.count ? std::optional(figures.waiting.mean) : std::nullopt),
                         formatDuration(figures.service.count ? std::optional(figures.service.mean) : std::nullopt),
                         QDir::toNativeSeparators(path)));
    return int(ReportExit::Written);
}

} // namespace quorvel
