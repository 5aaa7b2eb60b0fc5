#include "doorbell.h"

#ifndef _WIN32
#include <netinet/in.h>
#include <netinet/tcp.h>
#endif

#include <utility>
#include <vector>

namespace quorvel {

namespace {

#ifdef MSG_NOSIGNAL
constexpr int noSignal = MSG_NOSIGNAL;
#else
constexpr int noSignal = 0; // Windows raises no signal on a closed connection
#endif

void closeEnd(net::Socket &end)
{
    if (end != net::noSocket)
        net::closeSocket(std::exchange(end, net::noSocket));
}

} // namespace

// Should any step fail, the waits end by their time alone.
Doorbell::Doorbell()
{
    const net::Socket listener = net::listenOnLoopback(1);
    if (listener == net::noSocket)
        return;
    m_bell = net::connectToLoopback(net::localPort(listener), true);
    quint16 peer = 0;
    if (m_bell != net::noSocket)
        m_heard = net::acceptConnection(listener, &peer);
    net::closeSocket(listener);
    // Another program on this PC may have connected first: the ends must be each other's.
    const bool paired = m_heard != net::noSocket && peer == net::localPort(m_bell);
    // Each ring goes out at once, not held back to join the next (Nagle's algorithm).
    const int on = 1;
    if (!paired || !net::setNonBlocking(m_bell) || !net::setNonBlocking(m_heard)
        || ::setsockopt(m_bell, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&on), sizeof on) != 0) {
        closeEnd(m_bell);
        closeEnd(m_heard);
    }
}

Doorbell::~Doorbell()
{
    closeEnd(m_bell);
    closeEnd(m_heard);
}

// One byte at most is ever on its way: a burst of commands rings once, and the connection
// never fills up.
void Doorbell::ring()
{
    const char byte = 0;
    if (m_bell != net::noSocket && !m_rung.exchange(true) && ::send(m_bell, &byte, 1, noSignal) != 1)
        m_rung = false;
}

bool Doorbell::wait(net::Socket network, bool wantWrite, std::chrono::milliseconds timeout)
{
    std::vector<pollfd> watched;
    if (m_heard != net::noSocket)
        watched.push_back({m_heard, POLLIN, 0});
    if (network != net::noSocket)
        watched.push_back({network, short(POLLIN | (wantWrite ? POLLOUT : 0)), 0});
    if (net::pollSockets(watched.data(), watched.size(), int(timeout.count())) <= 0 || m_heard == net::noSocket
        || !(watched.front().revents & POLLIN))
        return false;
    char drained[64];
    while (::recv(m_heard, drained, sizeof drained, 0) > 0) {
    }
    // Only now: a ring before this point sent nothing more, and is heard by whoever waited,
    // who looks for what the ringer left after each wait that rang.
    m_rung = false;
    return true;
}

} // namespace quorvel
