/*
 * Reads, checks and writes the [Sala] section of the room's INI file. readRoomSettings turns each
 * key's text into a RoomSettings and leaves malformed numbers as -1 for checkRoomSettings to
 * report, while the parser itself records bad 0/1 flags. checkRoomSettings also runs alone on
 * values typed in a dialog, with the role deciding whether a counter or issuer number is required.
 * writeRoomSettings refuses values with control characters and otherwise hands salaLines'
 * key=value lines to writeIniSection.
 */
#include "roomsettings.h"

#include "core/inisection.h"
#include "core/queuemessage.h"
#include "core/roomevent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {

const QString section = QStringLiteral("Sala");

namespace key {
const QString server = QStringLiteral("Servidor");
const QString port = QStringLiteral("Porta");
const QString user = QStringLiteral("Usuario");
const QString password = QStringLiteral("Senha");
const QString name = QStringLiteral("Nome");
const QString counter = QStringLiteral("Guiche");
const QString issuer = QStringLiteral("Emissor");
const QString tls = QStringLiteral("TLS");
const QString ca = QStringLiteral("CA");
const QString voice = QStringLiteral("Voz");
} // namespace key

constexpr int maxRoomNameLength = 32;

namespace message {
const QString server = QStringLiteral("Informe o servidor da sala: um nome (como sala.local) ou um endereço IP, sem espaços nem porta.");
const QString port = QStringLiteral("A porta deve ser um número de 1 a 65535.");
const QString user = QStringLiteral("Informe o usuário, sem dois-pontos (:) nem caracteres de controle.");
const QString password = QStringLiteral("Informe a senha, sem quebras de linha nem caracteres de controle, e sem espaço no início ou no fim.");
const QString name = QStringLiteral("O nome da sala deve ter de 1 a 32 letras sem acento, algarismos ou hífens (-).");
const QString counter = QStringLiteral("O guichê deve ser um número de 1 a 99.");
const QString issuer = QStringLiteral("O ponto de emissão (Emissor=) deve ser um número de 1 a 99.");
const QString tls = QStringLiteral("TLS deve ser 0 (desligado) ou 1 (ligado).");
const QString caMissing = QStringLiteral("Com TLS ligado, informe o arquivo do certificado da autoridade certificadora (CA).");
const QString caNotFound = QStringLiteral("O arquivo do certificado da CA não foi encontrado: %1");
const QString voice = QStringLiteral("Voz deve ser 0 (desligada) ou 1 (ligada).");
} // namespace message

// Other_Control is Unicode's Cc class, which holds line feed, carriage return and tab along with
// the other control codes.
bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool isHostName(const QString &host)
{
    // Labels of 1 to 63 letters, digits or hyphens that neither start nor end with a hyphen,
    // joined by single dots; a dotted IPv4 address passes here, while a trailing dot, a space or a
    // :port does not.
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    // Hex digits, colons and dots with at least two colons; a name with a :port fails because its
    // letters are not all hex.
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*$"));
    // 253 is the longest host name in text form; an empty server matches neither pattern.
    return host.size() <= 253 && (name.match(host).hasMatch() || ipv6.match(host).hasMatch());
}

bool isRoomName(const QString &room)
{
    // ASCII only: the name is typed on every PC of the room and in the broker's ACL, and an
    // accented letter can be written in two ways that look the same and never match.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9-]+$"));
    // The + makes an empty name fail, and a name over 32 characters fails before the pattern runs.
    return room.size() <= maxRoomNameLength && pattern.match(room).hasMatch();
}

// number() leaves bad input as -1 for checkRoomSettings to report, while flag() records its own
// problem because a bool has no spare value to carry the error.
struct Parser {
    const IniSection &values;
    QList<RoomSettingsProblem> problems;

    QString text(const QString &name) const { return values.text(name); }
    // Absent means `absent`; present, anything but a positive number gives -1, which no
    // check accepts.
    int number(const QString &name, int absent) const
    {
        const QString value = text(name);
        if (value.isEmpty())
            return absent;
        const auto number = iniWholeNumber(value);
        // Example: Porta=0 gives -1 and is refused later, while no Porta= line gives 0 and means
        // the usual port.
        return number && *number > 0 ? *number : -1;
    }
    bool flag(const QString &name, bool absent, RoomField field, const QString &problem)
    {
        const QString value = text(name);
        if (value.isEmpty())
            return absent;
        // Example: Voz=sim adds a problem and yields false, not the default true, since only "1"
        // reads as on.
        if (value != u'0' && value != u'1')
            problems.append({field, problem});
        return value == u'1';
    }
};

// The password is kept in the clear, so no other account on this PC may read the file. Windows
// has no such bits: there the file's folder decides, and the installer puts it in the user's
// own profile.
void keepToOwner(const QString &path)
{
#ifndef Q_OS_WIN
    // Changes the bits only when some permission beyond the owner's own is set, so a file that is
    // already private is left as it is.
    if (QFile::permissions(path) & ~(iniOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser))
        QFile::setPermissions(path, iniOwnerOnly);
#else
    Q_UNUSED(path);
#endif
}

QString absoluteFrom(const QString &folder, const QString &path)
{
    // Empty stays empty so a missing CA can still be reported; a relative path is joined to the
    // INI's folder and any .. is folded away.
    return path.isEmpty() ? path : QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}

QStringList salaLines(const RoomSettings &s)
{
    // Porta= is written as the effective port, so settings read without a port get 1883 or 8883
    // written out.
    QStringList lines{key::server + u'=' + s.server,
                      key::port + u'=' + QString::number(s.effectivePort()),
                      key::user + u'=' + s.user,
                      key::password + u'=' + s.password,
                      key::name + u'=' + s.name};
    // A zero counter or issuer is left out instead of written as 0, which a later read would turn
    // into -1 and refuse.
    if (s.counter != 0)
        lines << key::counter + u'=' + QString::number(s.counter);
    if (s.issuer != 0)
        lines << key::issuer + u'=' + QString::number(s.issuer);
    // The flags are always written as 0 or 1, the only values flag() accepts.
    lines << key::tls + u'=' + QString::number(int(s.tls));
    if (!s.caFile.isEmpty())
        lines << key::ca + u'=' + s.caFile;
    lines << key::voice + u'=' + QString::number(int(s.voice));
    return lines;
}

} // namespace

int RoomSettings::effectivePort() const
{
    return port != 0 ? port : (tls ? roomTlsPort : roomPlainPort);
}

QString roomSettingsPath(const QString &folder)
{
    return folder + QLatin1Char('/') + roomSettingsFileName;
}

RoomSettingsRead readRoomSettings(const QString &path, RoomRole role)
{
    const IniSection values = iniSection(readIniText(path), section);
    Parser read{values, {}};
    // Returning before any check means a section without Servidor= reports no problems, whatever
    // its other keys hold.
    if (!values.present || read.text(key::server).isEmpty())
        return {};
    RoomSettingsRead result;
    result.configured = true;
    RoomSettings &s = result.settings;
    s.server = read.text(key::server);
    s.port = read.number(key::port, 0);
    s.user = read.text(key::user);
    s.password = read.text(key::password);
    s.name = read.text(key::name);
    s.counter = read.number(key::counter, 0);
    s.issuer = read.number(key::issuer, 0);
    s.tls = read.flag(key::tls, false, RoomField::Tls, message::tls);
    // CA= is resolved against the INI's own folder, not the working directory.
    s.caFile = absoluteFrom(QFileInfo(path).absolutePath(), read.text(key::ca));
    s.voice = read.flag(key::voice, true, RoomField::Voice, message::voice);
    // Field checks come first and the parser's TLS and Voz format problems after them.
    result.problems = checkRoomSettings(s, role) + read.problems;
    // A file typed by hand, as the README shows, is readable by every account of the PC.
    if (!s.password.isEmpty())
        keepToOwner(path);
    return result;
}

QList<RoomSettingsProblem> checkRoomSettings(const RoomSettings &s, RoomRole role)
{
    QList<RoomSettingsProblem> problems;
    if (!isHostName(s.server))
        problems.append({RoomField::Server, message::server});
    // 0 passes because it stands for the usual port; the parser's -1 for a bad Porta= fails here.
    if (s.port < 0 || s.port > 65535)
        problems.append({RoomField::Port, message::port});
    if (s.user.isEmpty() || s.user.contains(u':') || hasControlCharacter(s.user))
        problems.append({RoomField::User, message::user});
    // Leading or trailing spaces are refused because trimmed() would differ from the stored value.
    if (s.password.isEmpty() || hasControlCharacter(s.password) || s.password.trimmed() != s.password)
        problems.append({RoomField::Password, message::password});
    if (!isRoomName(s.name))
        problems.append({RoomField::Name, message::name});
    // Screen and Keeper roles need neither number, so a 0 there passes.
    if (role == RoomRole::Counter && !isCounterNumber(s.counter))
        problems.append({RoomField::Counter, message::counter});
    if (role == RoomRole::Issuer && !isIssuerNumber(s.issuer))
        problems.append({RoomField::Issuer, message::issuer});
    // The CA file is only checked with TLS on; with it off, any CA= value passes unchecked.
    if (s.tls && s.caFile.isEmpty())
        problems.append({RoomField::CaFile, message::caMissing});
    else if (s.tls && !QFileInfo(s.caFile).isFile())
        problems.append({RoomField::CaFile, message::caNotFound.arg(QDir::toNativeSeparators(s.caFile))});
    return problems;
}

// Only control characters are checked here, not the rules of checkRoomSettings; the numbers are
// ints and cannot carry a line break.
QString writeRoomSettings(const QString &path, const RoomSettings &settings)
{
    // A line break in a value would write keys of its own into the file.
    for (const QString &value : {settings.server, settings.user, settings.password, settings.name, settings.caFile}) {
        if (hasControlCharacter(value))
            return QStringLiteral("A configuração não foi gravada: um dos valores tem caracteres de controle.");
    }
    return writeIniSection(path, section, salaLines(settings));
}

} // namespace quorvel
