#pragma once

#include <QDateTime>

namespace quorvel {

// Where the program reads the date and time, so that tests can pin them.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

} // namespace quorvel
