#include "printersettings.h"

#include "core/inisection.h"
#include "core/roomsettings.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

const QString section = QStringLiteral("Impressora");

namespace key {
const QString connection = QStringLiteral("Tipo");
const QString address = QStringLiteral("Endereco");
const QString device = QStringLiteral("Dispositivo");
const QString queue = QStringLiteral("Fila");
const QString paper = QStringLiteral("Papel");
const QString codePage = QStringLiteral("CodePage");
const QString title = QStringLiteral("Titulo");
const QString footer = QStringLiteral("Mensagem");
} // namespace key

// named reads these tables ignoring case, while nameOf writes the spelling listed here. So "REDE"
// reads as Network and is written back as "rede".
const std::array<std::pair<PrinterConnection, QString>, 3> connections{{
    {PrinterConnection::Network, QStringLiteral("rede")},
    {PrinterConnection::Device, QStringLiteral("dispositivo")},
    {PrinterConnection::System, QStringLiteral("sistema")},
}};
const std::array<std::pair<PaperWidth, QString>, 2> papers{{
    {PaperWidth::Mm80, QStringLiteral("80")},
    {PaperWidth::Mm58, QStringLiteral("58")},
}};
const std::array<std::pair<CodePage, QString>, 4> codePages{{
    {CodePage::Pc860, QStringLiteral("PC860")},
    {CodePage::Pc850, QStringLiteral("PC850")},
    {CodePage::Pc858, QStringLiteral("PC858")},
    {CodePage::Windows1252, QStringLiteral("WINDOWS1252")},
}};

// What a line of the ticket can hold: one line of 48 columns, no control characters.
constexpr int maxLineLength = 48;

namespace message {
// Each message names the key and the values it accepts. describePrinterSettingsProblem adds the
// file name and line in front of it.
const QString connection = QStringLiteral("Tipo deve ser rede (impressora na rede, porta 9100), dispositivo (USB ou serial) ou sistema (fila de impressão do sistema).");
const QString address = QStringLiteral("Endereco deve ser o nome ou o endereço IP da impressora, com a porta se não for 9100 (como 192.168.0.50 ou 192.168.0.50:9100).");
const QString device = QStringLiteral("Dispositivo deve ser o arquivo ou a porta da impressora, como /dev/usb/lp0, /dev/ttyUSB0, COM3 ou USB001.");
const QString queue = QStringLiteral("Fila deve ser o nome da fila de impressão do sistema, sem barras nem caracteres de controle.");
const QString paper = QStringLiteral("Papel deve ser 80 ou 58 (a largura da bobina em milímetros).");
const QString codePage = QStringLiteral("CodePage deve ser PC860 (português), PC850, PC858 ou WINDOWS1252, como a impressora foi configurada.");
const QString line = QStringLiteral("%1 deve ter no máximo %2 caracteres, sem caracteres de controle.");
// %1 receives the key as it was typed in the file, not lowered, so the office sees its own
// spelling.
const QString unknownKey = QStringLiteral("%1 não é uma opção da seção [Impressora]: use Tipo, Endereco, Dispositivo, Fila, Papel, CodePage, Titulo ou Mensagem.");
} // namespace message

// Returns the first pair whose name matches text, ignoring case. Empty or unknown text gives
// nullopt.
template<typename Value, std::size_t size>
std::optional<Value> named(const std::array<std::pair<Value, QString>, size> &choices, const QString &text)
{
    const auto found = std::find_if(choices.begin(), choices.end(),
                                    [&](const auto &choice) { return choice.second.compare(text, Qt::CaseInsensitive) == 0; });
    return found == choices.end() ? std::nullopt : std::optional<Value>(found->first);
}

// A value with no entry gives empty text. PrinterConnection::None is in no table, so its name is
// empty.
template<typename Value, std::size_t size>
QString nameOf(const std::array<std::pair<Value, QString>, size> &choices, Value value)
{
    const auto found = std::find_if(choices.begin(), choices.end(), [&](const auto &choice) { return choice.first == value; });
    return found == choices.end() ? QString() : found->second;
}

bool hasControlCharacter(const QString &text)
{
    // Only the Cc category counts. Tab, newline and carriage return are refused, but format
    // characters of other categories are not.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool isDevice(const QString &device)
{
    // Leading or trailing spaces are refused rather than trimmed, so the value is used exactly as
    // it was checked.
    return !device.isEmpty() && !hasControlCharacter(device) && device.trimmed() == device;
}

bool isQueue(const QString &queue)
{
    // Keeps isDevice's rules and also refuses a slash in either direction.
    return !queue.isEmpty() && !hasControlCharacter(queue) && !queue.contains(u'/') && !queue.contains(u'\\')
        && queue.trimmed() == queue;
}

bool isPrintedLine(const QString &text)
{
    // size() counts UTF-16 units, so 48 accented letters still fit. Empty text passes, so leaving
    // out Titulo or Mensagem is no problem.
    return text.size() <= maxLineLength && !hasControlCharacter(text);
}

// Writes the lines in a fixed order: Tipo, then the one address key of that connection, Papel,
// CodePage, and finally Titulo and Mensagem only when they are set. Device or queue values that
// belong to another connection are not written.
QStringList impressoraLines(const PrinterSettings &s)
{
    QStringList lines{key::connection + u'=' + printerConnectionName(s.connection)};
    switch (s.connection) {
    case PrinterConnection::Network:
        lines << key::address + u'=' + printerAddressText(s.host, s.port);
        break;
    case PrinterConnection::Device:
        lines << key::device + u'=' + s.device;
        break;
    case PrinterConnection::System:
        lines << key::queue + u'=' + s.queue;
        break;
    case PrinterConnection::None:
        break;
    }
    lines << key::paper + u'=' + nameOf(papers, s.format.width) << key::codePage + u'=' + codePageName(s.format.codePage);
    if (!s.title.isEmpty())
        lines << key::title + u'=' + s.title;
    if (!s.footer.isEmpty())
        lines << key::footer + u'=' + s.footer;
    return lines;
}

} // namespace

PrinterSettingsRead parsePrinterSettings(const QString &iniText)
{
    const IniSection ini = iniSection(iniText, section);
    PrinterSettingsRead result;
    PrinterSettings &s = result.settings;
    QList<PrinterSettingsProblem> &problems = result.problems;
    const auto value = [&](const QString &name) { return ini.values.value(name.toLower()); };
    // A key that is present but empty counts as not typed, the same as a key left out.
    const auto typed = [&](const QString &name) { return !value(name).text.isEmpty(); };
    // A key left out is told on the Tipo= line that needs it.
    const auto lineOf = [&](const QString &name) { return typed(name) ? value(name).line : value(key::connection).line; };

    // An unknown Tipo leaves the connection at None. Then none of the address, device or queue
    // checks below apply.
    if (typed(key::connection)) {
        const auto connection = named(connections, value(key::connection).text);
        if (connection)
            s.connection = *connection;
        else
            problems.append({value(key::connection).line, message::connection});
    }
    // The address is checked only for rede. Without Endereco, lineOf reports the problem on the
    // Tipo line. A failed parse leaves host empty and the port at 9100.
    if (s.connection == PrinterConnection::Network && !parsePrinterAddress(value(key::address).text, &s.host, &s.port))
        problems.append({lineOf(key::address), message::address});
    // Device and queue are stored for any connection, but each is checked only when its own
    // connection is chosen.
    s.device = value(key::device).text;
    if (s.connection == PrinterConnection::Device && !isDevice(s.device))
        problems.append({lineOf(key::device), message::device});
    s.queue = value(key::queue).text;
    if (s.connection == PrinterConnection::System && !isQueue(s.queue))
        problems.append({lineOf(key::queue), message::queue});
    // An unknown Papel or CodePage keeps PrinterFormat's default and reports its own line.
    if (typed(key::paper)) {
        if (const auto paper = named(papers, value(key::paper).text))
            s.format.width = *paper;
        else
            problems.append({value(key::paper).line, message::paper});
    }
    if (typed(key::codePage)) {
        if (const auto codePage = named(codePages, value(key::codePage).text))
            s.format.codePage = *codePage;
        else
            problems.append({value(key::codePage).line, message::codePage});
    }
    // Titulo and Mensagem share one check through a pointer to each field. A value over 48 units
    // or with a control character is reported and cleared, so it is never printed.
    for (const auto &[name, field] : {std::pair{key::title, &s.title}, std::pair{key::footer, &s.footer}}) {
        *field = value(name).text;
        if (!isPrintedLine(*field)) {
            problems.append({value(name).line, message::line.arg(name).arg(maxLineLength)});
            field->clear();
        }
    }
    // Keys are compared in lower case, so "tipo" and "TIPO" are both known. Every other entry in
    // the section gives its own problem on its own line.
    static const QStringList known{key::connection.toLower(), key::address.toLower(), key::device.toLower(),
                                   key::queue.toLower(), key::paper.toLower(), key::codePage.toLower(),
                                   key::title.toLower(), key::footer.toLower()};
    for (const auto &[name, entry] : ini.entries) {
        if (!known.contains(name.toLower()))
            problems.append({entry.line, message::unknownKey.arg(name)});
    }
    // Sorting puts the problems in file order, and a missing key reported on the Tipo line sorts
    // next to it. std::sort is not stable, so problems on the same line may come in any order.
    std::sort(problems.begin(), problems.end(),
              [](const PrinterSettingsProblem &a, const PrinterSettingsProblem &b) { return a.line < b.line; });
    return result;
}

QList<PrinterSettingsProblem> checkPrinterSettings(const PrinterSettings &s)
{
    QList<PrinterSettingsProblem> problems;
    QString host;
    int port = 0;
    // The dialog's host and port are rendered and parsed back, so they pass only if the file would
    // read them back. host and port here only receive the parse.
    if (s.connection == PrinterConnection::Network && !parsePrinterAddress(printerAddressText(s.host, s.port), &host, &port))
        problems.append({0, message::address});
    if (s.connection == PrinterConnection::Device && !isDevice(s.device))
        problems.append({0, message::device});
    if (s.connection == PrinterConnection::System && !isQueue(s.queue))
        problems.append({0, message::queue});
    if (!isPrintedLine(s.title))
        problems.append({0, message::line.arg(key::title).arg(maxLineLength)});
    if (!isPrintedLine(s.footer))
        problems.append({0, message::line.arg(key::footer).arg(maxLineLength)});
    return problems;
}

QString describePrinterSettingsProblem(const PrinterSettingsProblem &problem)
{
    return problem.line == 0 ? problem.message
                             : QStringLiteral("%1, linha %2: %3").arg(roomSettingsFileName).arg(problem.line).arg(problem.message);
}

QString writePrinterSettings(const QString &path, const PrinterSettings &settings)
{
    // A line break in a value would write keys of its own into the file.
    if (!checkPrinterSettings(settings).isEmpty())
        return QStringLiteral("A configuração da impressora não foi gravada: corrija os valores indicados.");
    // For None an empty list is passed, so no Tipo= or other key of the section is written.
    return writeIniSection(path, section, settings.connection == PrinterConnection::None ? QStringList() : impressoraLines(settings));
}

bool parsePrinterAddress(const QString &text, QString *host, int *port)
{
    // Accepts a bracketed IPv6 literal or a name of 1 to 253 characters that starts and ends with
    // a letter or digit. An optional colon and 1 to 5 digits may follow. An unbracketed IPv6
    // address such as fe80::1 does not match.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9]([A-Za-z0-9.-]{0,251}[A-Za-z0-9])?)(:([0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    QString name = match.captured(1);
    if (name.startsWith(u'['))
        name = name.mid(1, name.size() - 2);
    // Capture 4 holds the digits after the colon. Five digits allow up to 99999, so this check
    // refuses 0 and 70000, while no colon means 9100.
    const int number = match.captured(4).isEmpty() ? printerRawPort : match.captured(4).toInt();
    if (number < 1 || number > 65535)
        return false;
    *host = name;
    *port = number;
    return true;
}

QString printerAddressText(const QString &host, int port)
{
    // Any host containing a colon is put back in brackets, so parsePrinterAddress reads this text
    // back to the same host and port.
    const QString name = host.contains(u':') ? u'[' + host + u']' : host;
    return port == printerRawPort ? name : name + u':' + QString::number(port);
}

QString printerConnectionName(PrinterConnection connection)
{
    return nameOf(connections, connection);
}

QString codePageName(CodePage codePage)
{
    return nameOf(codePages, codePage);
}

} // namespace quorvel
