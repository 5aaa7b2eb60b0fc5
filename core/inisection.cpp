/*
 * Reads and rewrites one named section of a hand-edited INI file. readIniText and iniSection parse
 * text already loaded and keep line numbers for messages. writeIniSection reloads the file,
 * splices the new section in through replaceSection and saves the whole file through QSaveFile, so
 * a failed write leaves the old file in place.
 */
#include "inisection.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QRegularExpression>

namespace quorvel {

QString readIniText(const QString &path, bool *readable)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (readable)
        *readable = opened;
    if (!opened)
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // The byte order mark is dropped so that a first header still starts with '['.
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text;
}

IniSection iniSection(const QString &text, const QString &name)
{
    IniSection section;
    bool inside = false;
    int number = 0;
    // Splitting on LF alone leaves a CR on CR LF lines, and trimmed() removes it.
    for (const QString &rawLine : text.split(u'\n')) {
        ++number;
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // A later section of the same name turns reading back on, so split sections are
            // merged.
            inside = line.mid(1, line.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0;
            section.present = section.present || inside;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A line with no '=', or one that starts with '=', is skipped, as are lines starting with
        // ';' or '#'.
        if (!inside || equals <= 0 || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        const QString key = line.left(equals).trimmed();
        const IniValue value{line.mid(equals + 1).trimmed(), number};
        section.entries.append({key, value});
        if (!section.values.contains(key.toLower()))
            section.values.insert(key.toLower(), value);
    }
    return section;
}

namespace {

bool isHeader(const QString &trimmed)
{
    return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

// The file's lines with every section `name` taken out and the new one where the first was.
QStringList replaceSection(const QString &existing, const QString &name, const QStringList &section)
{
    QStringList lines;
    bool inside = false;
    bool placed = false;
    for (const QString &rawLine : existing.split(u'\n')) {
        QString line = rawLine;
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (isHeader(trimmed))
            inside = trimmed.mid(1, trimmed.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0;
        // The new section goes where the first matching header was; the lines of that section and
        // of any later section with the same name are dropped.
        if (inside && !placed) {
            lines << section;
            placed = true;
        }
        if (!inside)
            lines << line;
    }
    // Trailing blank lines, including the one left by a final line end, are removed so that a
    // section appended at the end follows the last text directly.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!placed)
        lines << section;
    return lines;
}

} // namespace

QString writeIniSection(const QString &path, const QString &name, const QStringList &lines)
{
    QFile existing(path);
    const QString before = existing.open(QIODevice::ReadOnly) ? QString::fromUtf8(existing.readAll()) : QString();
    // Windows cannot replace a file that is still open, as the commit below does.
    existing.close();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("A configuração não foi gravada em %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    // The new file is closed to others before it holds anything.
    file.setPermissions(iniOwnerOnly);
    // No lines give an empty section, which takes the section out.
    const QStringList section = lines.isEmpty() ? QStringList() : QStringList{u'[' + name + u']'} + lines;
    file.write(replaceSection(before, name, section).join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    if (!file.commit())
        return QStringLiteral("A configuração não foi gravada em %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    QFile::setPermissions(path, iniOwnerOnly);
    return {};
}

std::optional<int> iniWholeNumber(const QString &text)
{
    // Nine digits at most keep the value within int, so toInt cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

} // namespace quorvel
