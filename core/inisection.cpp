#include "inisection.h"

#include <QFile>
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
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text;
}

IniSection iniSection(const QString &text, const QString &name)
{
    IniSection section;
    bool inside = false;
    int number = 0;
    for (const QString &rawLine : text.split(u'\n')) {
        ++number;
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inside = line.mid(1, line.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0;
            section.present = section.present || inside;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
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

std::optional<int> iniWholeNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

} // namespace quorvel
