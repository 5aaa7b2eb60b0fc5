/*
 * Forwards a single-shot QTimer's timeout as Timer::timeout.
 */
#include "timer.h"

namespace quorvel {

SystemTimer::SystemTimer(QObject *parent)
    : Timer(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
}

} // namespace quorvel
