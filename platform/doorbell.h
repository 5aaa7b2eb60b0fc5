#pragma once

#include "platform/sockets.h"

#include <atomic>
#include <chrono>

namespace quorvel {

// Wakes a thread waiting for the network, from any other thread: the two ends of a TCP
// connection on 127.0.0.1, one rung, one watched beside the network's socket. Windows can wait
// on sockets alone (no pipes), so this is the same on every system.
class Doorbell {
public:
    Doorbell();
    ~Doorbell();
    Doorbell(const Doorbell &) = delete;
    Doorbell &operator=(const Doorbell &) = delete;

    // From any thread; never blocks. Rung many times before a wait ends, it ends that wait
    // alone.
    void ring();
    // Until `network` has something to read (or room to write, with `wantWrite`), the bell
    // rings, or the time is up. True when the bell rang. With `network` net::noSocket, the
    // bell and the time alone.
    bool wait(net::Socket network, bool wantWrite, std::chrono::milliseconds timeout);

private:
    net::SocketsInUse m_sockets;
    net::Socket m_bell = net::noSocket;  // rung
    net::Socket m_heard = net::noSocket; // watched
    std::atomic<bool> m_rung = false;
};

} // namespace quorvel
