#pragma once

// Ends a start-up run on the first paint of a window and says, on standard output, how
// long after the launcher's clock reading that paint was done. The launcher passes its
// CLOCK_MONOTONIC reading, taken just before it spawned us, in QUORVEL_BENCH_T0 (ns).

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace quorvel::bench {

inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Says how far the start-up had come at a named point: "phase <name> <ns since spawn>".
inline void phase(const char *name)
{
    static const char *t0 = std::getenv("QUORVEL_BENCH_T0");
    if (t0)
        std::printf("phase %s %lld\n", name, monotonicNs() - std::atoll(t0));
}

class QuitOnFirstPaint final : public QObject {
public:
    explicit QuitOnFirstPaint(QObject *watched)
    {
        watched->installEventFilter(this);
        // A window that never paints must not hang the run.
        QTimer::singleShot(20000, qApp, [] { std::_Exit(3); });
    }

    // Something else (a sound being loaded) must also be done before the run ends.
    void holdOn() { ++m_holds; }
    void release()
    {
        if (--m_holds == 0)
            finishIfDone();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Runs once the paint event, and the flush of the frame it belongs to, is over.
            QTimer::singleShot(0, qApp, [this] {
                m_paintDoneNs = monotonicNs();
                m_frameDone = true;
                finishIfDone();
            });
        }
        return false;
    }

private:
    void finishIfDone()
    {
        if (!m_frameDone || m_holds > 0 || m_finished)
            return;
        m_finished = true;
        const char *t0 = std::getenv("QUORVEL_BENCH_T0");
        const long long start = t0 ? std::atoll(t0) : 0;
        std::printf("first_paint_ns %lld\nready_ns %lld\n", start ? m_paintDoneNs - start : -1LL,
                    start ? monotonicNs() - start : -1LL);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

    bool m_painted = false;
    bool m_frameDone = false;
    bool m_finished = false;
    int m_holds = 0;
    long long m_paintDoneNs = 0;
};

} // namespace quorvel::bench
