#include "sockets.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>
#endif

namespace quorvel::net {

namespace {

// Not inherited by the programs this one starts (the voice's, on Linux).
Socket newSocket()
{
#ifdef _WIN32
    return ::socket(AF_INET, SOCK_STREAM, 0);
#else
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#endif
}

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // htonl and htons put the address and port in network byte order, as sockaddr_in requires.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

} // namespace

#ifdef _WIN32
SocketsInUse::SocketsInUse()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
}

SocketsInUse::~SocketsInUse()
{
    WSACleanup();
}

void closeSocket(Socket socket)
{
    ::closesocket(socket);
}

bool setNonBlocking(Socket socket)
{
    u_long on = 1;
    return ::ioctlsocket(socket, FIONBIO, &on) == 0;
}

int pollSockets(pollfd *sockets, std::size_t count, int milliseconds)
{
    return ::WSAPoll(sockets, ULONG(count), milliseconds);
}
#else
SocketsInUse::SocketsInUse() = default;
SocketsInUse::~SocketsInUse() = default;

void closeSocket(Socket socket)
{
    ::close(socket);
}

bool setNonBlocking(Socket socket)
{
    const int flags = ::fcntl(socket, F_GETFL);
    // The current flags are read first so that adding O_NONBLOCK keeps the others; a failed read
    // returns false without writing anything.
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

int pollSockets(pollfd *sockets, std::size_t count, int milliseconds)
{
    return ::poll(sockets, nfds_t(count), milliseconds);
}
#endif

Socket bindToLoopback(quint16 port)
{
    const Socket socket = newSocket();
    if (socket == noSocket)
        return noSocket;
    const sockaddr_in address = loopback(port);
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        closeSocket(socket);
        return noSocket;
    }
    return socket;
}

Socket listenOnLoopback(int backlog)
{
    // Port 0 makes bind pick a free port, which localPort() then reports.
    const Socket listener = bindToLoopback(0);
    // A failed bind is already noSocket and passes straight through; only a failed listen needs
    // this socket closed.
    if (listener != noSocket && ::listen(listener, backlog) != 0) {
        closeSocket(listener);
        return noSocket;
    }
    return listener;
}

quint16 localPort(Socket socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // A failed lookup and an address that is not IPv4 both come back as 0.
    if (::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0 || address.sin_family != AF_INET)
        return 0;
    return ntohs(address.sin_port);
}

Socket connectToLoopback(quint16 port, bool wait)
{
    const Socket socket = newSocket();
    if (socket == noSocket)
        return noSocket;
    // Without waiting, the socket is made non-blocking before connect, so connect returns at once
    // while the connection is still being made.
    if (!wait && !setNonBlocking(socket)) {
        closeSocket(socket);
        return noSocket;
    }
    const sockaddr_in address = loopback(port);
    // A non-blocking connect normally returns an error because the connection is still in
    // progress, so an error closes the socket only when the caller asked to wait.
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 && wait) {
        closeSocket(socket);
        return noSocket;
    }
    return socket;
}

Socket acceptConnection(Socket listener, quint16 *peerPort)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
#ifdef _WIN32
    const Socket socket = ::accept(listener, reinterpret_cast<sockaddr *>(&peer), &length);
#else
    // accept4 with SOCK_CLOEXEC keeps each accepted socket out of child programs, just like the
    // sockets made by newSocket().
    const Socket socket = ::accept4(listener, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
#endif
    if (peerPort)
        *peerPort = socket != noSocket && peer.sin_family == AF_INET ? ntohs(peer.sin_port) : 0;
    return socket;
}

} // namespace quorvel::net
