#pragma once

// The few socket calls that the room's connection thread and its tests make, written once for
// Windows and for everything else: Winsock has other names for the same calls.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <poll.h>
#include <sys/socket.h>
#endif

#include <QtGlobal>

#include <cstddef>

namespace quorvel::net {

#ifdef _WIN32
using Socket = SOCKET;
inline const Socket noSocket = INVALID_SOCKET;
inline constexpr int stopBoth = SD_BOTH;
#else
using Socket = int;
inline constexpr Socket noSocket = -1;
inline constexpr int stopBoth = SHUT_RDWR;
#endif

// Winsock is usable while one of these lives; elsewhere there is nothing to start.
class SocketsInUse {
public:
    SocketsInUse();
    ~SocketsInUse();
    SocketsInUse(const SocketsInUse &) = delete;
    SocketsInUse &operator=(const SocketsInUse &) = delete;
};

void closeSocket(Socket socket);
bool setNonBlocking(Socket socket);
// poll() where Windows has WSAPoll(); a negative timeout waits for ever.
int pollSockets(pollfd *sockets, std::size_t count, int milliseconds);

// Bound to 127.0.0.1:port (0: a port the system chooses), not listening: a connection to the
// port is refused. noSocket when that fails.
Socket bindToLoopback(quint16 port);
// Listening on 127.0.0.1 on a port the system chooses: noSocket when that fails.
Socket listenOnLoopback(int backlog);
// 0 when the socket has no address.
quint16 localPort(Socket socket);
// A TCP connection to 127.0.0.1:port; without waiting, it is only started (and noSocket only
// when no socket could be had at all).
Socket connectToLoopback(quint16 port, bool wait);
// The next connection waiting on `listener` (waiting for one if it is blocking), and the port
// it comes from when `peerPort` is given.
Socket acceptConnection(Socket listener, quint16 *peerPort = nullptr);

} // namespace quorvel::net
