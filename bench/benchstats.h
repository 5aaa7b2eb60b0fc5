/*
 * Turns a run's samples into order statistics and prints them as one markdown table row, flushed
 * at once. summarise sorts a copy and reads each quantile off it by interpolating between
 * neighbouring ranks; printRow formats every figure to the asked decimals beside the caller's
 * baseline, ratio, goal and verdict text. residentKb reads resident memory from the kernel's
 * status file.
 */
#pragma once

// Order statistics and the markdown rows every benchmark prints.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace quorvel::bench {

struct Summary {
    std::size_t n = 0;
    double min = 0, p25 = 0, median = 0, p75 = 0, p90 = 0, p99 = 0, max = 0;
};

// Linear interpolation between closest ranks.
inline double quantile(const std::vector<double> &sorted, double q)
{
    if (sorted.empty())
        return 0;
    // Example: five values and q = 0.9 give at = 3.6, so the result is sorted[3] plus 0.6 of the
    // gap to sorted[4]; one value gives at = 0 and returns it.
    const double at = q * double(sorted.size() - 1);
    const auto below = std::size_t(std::floor(at));
    // The clamp keeps q = 1 on the last element instead of one past it.
    const auto above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (at - double(below)) * (sorted[above] - sorted[below]);
}

// Taken by value, so sorting leaves the caller's samples in their order; empty input leaves n and
// every figure at zero.
inline Summary summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    Summary s;
    s.n = values.size();
    if (values.empty())
        return s;
    s.min = values.front();
    s.max = values.back();
    s.p25 = quantile(values, 0.25);
    s.median = quantile(values, 0.5);
    s.p75 = quantile(values, 0.75);
    s.p90 = quantile(values, 0.90);
    s.p99 = quantile(values, 0.99);
    return s;
}

inline QString number(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

// | Benchmark | n | min | median | p90 | p99 | max | baseline median | ratio | goal | met |
inline void printRow(const QString &what, const Summary &s, int decimals, const QString &baseline, const QString &ratio,
                     const QString &goal, const QString &met)
{
    const QString row = QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 |")
                            .arg(what)
                            .arg(s.n)
                            .arg(number(s.min, decimals), number(s.median, decimals), number(s.p90, decimals),
                                 number(s.p99, decimals), number(s.max, decimals), baseline, ratio, goal, met);
    std::printf("%s\n", row.toUtf8().constData());
    std::fflush(stdout);
}

inline QString yesNo(bool met)
{
    return met ? QStringLiteral("yes") : QStringLiteral("**no**");
}

// Resident memory now, in kB, as the kernel counts it: of this process, or of another by its id.
inline long residentKb(const QString &process = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace quorvel::bench
