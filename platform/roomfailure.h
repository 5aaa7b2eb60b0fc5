#pragma once

#include <QString>

namespace quorvel {

// Why the last connection to the room's broker failed or ended.
// CertificateMissing: TLS is on and the CA file cannot be read, so nothing is sent at all.
// IdInUse: the broker keeps ending the connection as another one comes with the same client id.
enum class RoomFailure {
    None,
    HostNotFound,
    Unreachable,
    NotAuthorized,
    TlsRefused,
    CertificateMissing,
    NoAnswer,
    ConnectionLost,
    IdInUse,
    Other
};

// What to tell the attendant or the office, in Portuguese.
QString describe(RoomFailure failure);

} // namespace quorvel
