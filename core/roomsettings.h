#pragma once

#include <QList>
#include <QString>

// How a PC reaches its room's broker: the [Sala] section of QUORVEL.INI beside the
// executable. Offices type this file by hand, so each value is read as the rest of its line,
// and every wrong value gets its own message in Portuguese for the settings dialog.
namespace quorvel {

inline const QString roomSettingsFileName = QStringLiteral("QUORVEL.INI");
inline constexpr int roomPlainPort = 1883;
inline constexpr int roomTlsPort = 8883;

struct RoomSettings {
    QString server; // host name or IP address of the broker
    int port = 0;   // 0: the usual port, 1883 or 8883 with TLS
    QString user;
    QString password;
    QString name; // the room: letters, digits and '-'
    int counter = 0; // 0 on the room screen's PC
    bool tls = false;
    QString caFile; // read relative to the INI's folder, returned absolute
    bool voice = true; // the room screen says each call
    int issuer = 0;    // the issuing point's number, on its PC alone

    int effectivePort() const;
    bool operator==(const RoomSettings &) const = default;
};

// A counter's console needs its counter number and an issuing point its own; the room screen
// and the queue's keeper have none.
enum class RoomRole { Counter, Screen, Issuer, Keeper };

enum class RoomField { Server, Port, User, Password, Name, Counter, Tls, CaFile, Voice, Issuer };

struct RoomSettingsProblem {
    RoomField field;
    QString message; // never quotes the password

    bool operator==(const RoomSettingsProblem &) const = default;
};

struct RoomSettingsRead {
    // False without the file, its [Sala] section or a Servidor: the PC works alone.
    bool configured = false;
    RoomSettings settings;
    QList<RoomSettingsProblem> problems;
};

QString roomSettingsPath(const QString &folder);

RoomSettingsRead readRoomSettings(const QString &path, RoomRole role);
QList<RoomSettingsProblem> checkRoomSettings(const RoomSettings &settings, RoomRole role);
// Replaces the [Sala] section and keeps every other line of the file as it was. Returns the
// empty text, or why nothing was written, in Portuguese.
QString writeRoomSettings(const QString &path, const RoomSettings &settings);

} // namespace quorvel
