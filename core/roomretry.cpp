/*
 * Starts at 1 s, doubles once per failure after the first and stops at 30 s; zero or fewer
 * failures give 1 s.
 */
#include "roomretry.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr std::chrono::seconds firstRetry{1};
constexpr std::chrono::seconds lastRetry{30};

} // namespace

std::chrono::seconds roomRetryDelay(int failures)
{
    std::chrono::seconds delay = firstRetry;
    for (int i = 1; i < failures && delay < lastRetry; ++i)
        delay *= 2;
    return std::min(delay, lastRetry);
}

} // namespace quorvel
