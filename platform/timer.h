#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace quorvel {

// A single-shot wait that code under test does not sit through: the program's is a QTimer, a
// test's ends when the test says so.
class Timer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts the wait again from now.
    virtual void start(std::chrono::milliseconds wait) = 0;
    virtual void stop() = 0;

signals:
    void timeout();
};

class SystemTimer final : public Timer {
    Q_OBJECT
public:
    explicit SystemTimer(QObject *parent = nullptr);

    void start(std::chrono::milliseconds wait) override { m_timer.start(wait); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

} // namespace quorvel
