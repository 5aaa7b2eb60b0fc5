#pragma once

#include <chrono>

// When a room's connection gives up on an attempt, and when it tries again.
namespace quorvel {

// From the TCP connection to the broker's answer (CONNACK): silence this long is a failure.
inline constexpr std::chrono::seconds roomAnswerTimeout{15};

// The wait before the next attempt, after `failures` attempts in a row that ended without a
// connection, or after a connection that ended (1): 1 s, then twice as long each time, up to
// 30 s. A broker back after a blip is found at once; one down for the day is not hammered by
// every counter of the room.
std::chrono::seconds roomRetryDelay(int failures);

} // namespace quorvel
