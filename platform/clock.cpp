/*
 * The production clock: the local wall time at each call.
 */
#include "clock.h"

namespace quorvel {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

} // namespace quorvel
