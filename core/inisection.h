#pragma once

#include <QFileDevice>
#include <QHash>
#include <QStringList>
#include <QString>

#include <optional>

// A section of an INI file typed by hand in an office: keys matched without regard to case, as
// Windows reads INI files, and each value the rest of its line.
namespace quorvel {

struct IniValue {
    QString text;
    int line = 0; // from 1, to name it in a message
};

struct IniSection {
    bool present = false;
    // Keyed by the lower-case name; the first of a key written twice counts.
    QHash<QString, IniValue> values;
    // As typed, in the file's order, for keys that carry a number in their name.
    QList<std::pair<QString, IniValue>> entries;

    QString text(const QString &key) const { return values.value(key.toLower()).text; }
};

// The file's text without a byte order mark; empty when it cannot be read.
QString readIniText(const QString &path, bool *readable = nullptr);
IniSection iniSection(const QString &text, const QString &name);
// Replaces every section `name` of the file at `path` by one of `lines` (its keys, without the
// header) where the first was, or at the end; with no lines, takes it out. Every other line
// stays as it was. The file is left to its owner alone: it may hold the room's password.
// Returns the empty text, or why nothing was written, in Portuguese.
QString writeIniSection(const QString &path, const QString &name, const QStringList &lines);
inline constexpr QFileDevice::Permissions iniOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Digits alone, at most nine of them: no sign, no spaces, no fraction.
std::optional<int> iniWholeNumber(const QString &text);

} // namespace quorvel
