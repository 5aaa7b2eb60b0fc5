#pragma once

#include "platform/timer.h"

#include <chrono>
#include <utility>

namespace quorvel {

// A wait that ends when the test says so.
class FakeTimer final : public Timer {
public:
    void start(std::chrono::milliseconds wait) override
    {
        running = true;
        this->wait = wait;
    }
    void stop() override { running = false; }
    // The wait ends now, if one was running.
    void expire()
    {
        if (std::exchange(running, false))
            emit timeout();
    }

    bool running = false;
    std::chrono::milliseconds wait{};
};

} // namespace quorvel
