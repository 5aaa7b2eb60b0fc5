// Launches the start-up programs in turn, a given number of rounds, and prints for each the
// time from its spawn to its first paint done and its peak resident memory (from wait4).
//
//   bench_startup <rounds> <label> <quorvel> <bare> <bare-with-multimedia> <bare-with-text>
//
// The environment (QT_QPA_PLATFORM, DISPLAY, ...) is passed on unchanged. Each round runs
// the four in a rotated order, so none of them is always the first after another. The
// child's standard error is appended to $BENCH_CHILD_LOG (or dropped).

#include "benchstats.h"
#include "firstpaint.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The runner's own environment, copied into each child's environment with the start mark replaced.
extern char **environ;

namespace quorvel::bench {

// What one launch reports. A -1 stays when the child printed no matching line, and for
// firstPaintMs that stops the runner.
struct Run {
    std::vector<std::pair<QByteArray, double>> phases; // in the order they were reached
    double firstPaintMs = -1;
    double readyMs = -1;
    double peakMb = -1;
};

// Spawns the program with its standard output on a pipe and reads that output to end-of-file. It
// then reaps the child with wait4 for its rusage and parses the text. Any failure exits the whole
// runner with status 2, so it never returns a partial Run.
Run launch(const char *program, const char *errorLog)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output becomes the pipe's write end. Both original descriptors are then closed in
    // the child, so only its fd 1 holds the pipe.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    // The child opens its standard error itself, appending, so all runs pile up in one log; with
    // /dev/null they are dropped.
    posix_spawn_file_actions_addopen(&actions, 2, errorLog, O_WRONLY | O_CREAT | O_APPEND, 0644);

    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        // An inherited start mark is left out so that the child sees only the one added below; 17
        // is the length of the prefix, '=' included.
        if (std::strncmp(*e, "QUORVEL_BENCH_T0=", 17) != 0)
            env.emplace_back(*e);
    }
    // The mark is taken just before the spawn, so the child's reported times include the spawn
    // itself.
    const long long t0 = bench::monotonicNs();
    env.push_back("QUORVEL_BENCH_T0=" + std::to_string(t0));
    // envp points into the strings of env, so env must outlive the posix_spawn call.
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program), nullptr};

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed, so read sees end-of-file once the child's copy goes; left
    // open, the loop below would never end.
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program, std::strerror(spawned));
        std::exit(2);
    }
    QByteArray text;
    char buffer[512];
    // A read cut short by a signal is retried; end-of-file or any other error ends the loop with
    // what was read so far.
    for (;;) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    // Retried on EINTR; status and usage are only meaningful once wait4 has succeeded.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    Run run;
    // A child that was killed by a signal or exited non-zero stops the whole bench.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended badly (status %d); see %s\n", program, status, errorLog);
        std::exit(2);
    }
    for (const QByteArray &line : text.split('\n')) {
        // The name is everything between the 6-character prefix and the last space, so it may
        // itself hold spaces: "phase show() returned 84000000" gives "show() returned" and 84 ms.
        if (line.startsWith("phase ")) {
            const qsizetype at = line.lastIndexOf(' ');
            run.phases.emplace_back(line.mid(6, at - 6), line.mid(at + 1).toDouble() / 1e6);
            continue;
        }
        // Any other line counts only as exactly two words; a repeated key overwrites the earlier
        // value.
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        if (parts[0] == "first_paint_ns")
            run.firstPaintMs = parts[1].toDouble() / 1e6;
        else if (parts[0] == "ready_ns")
            run.readyMs = parts[1].toDouble() / 1e6;
    }
    // On Linux ru_maxrss is in kilobytes, so 51200 gives 50 MB.
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    if (run.firstPaintMs < 0) {
        std::fprintf(stderr, "%s said nothing about its first paint\n", program);
        std::exit(2);
    }
    return run;
}

} // namespace quorvel::bench

int main(int argc, char *argv[])
{
    using namespace quorvel::bench;
    constexpr int count = 4;
    if (argc != 3 + count) {
        std::fprintf(stderr, "usage: %s <rounds> <label> <quorvel> <bare> <bare-with-multimedia> <bare-with-text>\n",
                     argv[0]);
        return 2;
    }
    // atoi gives 0 for a non-number, and then only the unrecorded warm-up round runs.
    const int rounds = std::atoi(argv[1]);
    const QString label = QString::fromLocal8Bit(argv[2]);
    const char *programs[count] = {argv[3], argv[4], argv[5], argv[6]};
    const char *errorLog = std::getenv("BENCH_CHILD_LOG") ? std::getenv("BENCH_CHILD_LOG") : "/dev/null";

    // One unrecorded round first: the files come into the page cache.
    for (const char *program : programs)
        launch(program, errorLog);

    // Indexed by a program's place on the command line, not by its launch order, so the rotation
    // below does not mix the programs up.
    std::array<std::vector<double>, count> paint, ready, peak;
    std::array<std::vector<std::pair<QByteArray, std::vector<double>>>, count> phases;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < count; ++k) {
            // Round 0 runs 0,1,2,3; round 1 runs 1,2,3,0; and so on, so each program leads once in
            // every four rounds.
            const int which = (round + k) % count;
            const Run run = launch(programs[which], errorLog);
            paint[which].push_back(run.firstPaintMs);
            ready[which].push_back(run.readyMs);
            peak[which].push_back(run.peakMb);
            // Phases are matched by position: the p-th phase of every run goes to slot p, named
            // after the first run that reached it. All runs of one program must therefore report
            // the same phases in the same order.
            for (std::size_t p = 0; p < run.phases.size(); ++p) {
                if (phases[which].size() <= p)
                    phases[which].emplace_back(run.phases[p].first, std::vector<double>{});
                phases[which][p].second.push_back(run.phases[p].second);
            }
        }
    }

    // Indices follow the usage line: 0 the program, 1 bare, 2 bare with multimedia, 3 bare with
    // text.
    const Summary quorvelPaint = summarise(paint[0]);
    const Summary barePaint = summarise(paint[1]);
    const Summary mmPaint = summarise(paint[2]);
    const Summary mmReady = summarise(ready[2]);
    const Summary textPaint = summarise(paint[3]);
    const Summary quorvelPeak = summarise(peak[0]);
    const Summary barePeak = summarise(peak[1]);
    const Summary mmPeak = summarise(peak[2]);

    // Passes when the program's median first paint is at most 1.3 times the bare window's; 130 ms
    // against 100 ms gives 1.30x, a yes.
    const double timeRatio = quorvelPaint.median / barePaint.median;
    printRow(QStringLiteral("Start-up to console's first paint, %1 (ms)").arg(label), quorvelPaint, 1,
             number(barePaint.median, 1) + QStringLiteral(" (bare)"), number(timeRatio, 2) + QStringLiteral("x"),
             QStringLiteral("≤ 1.3x"), yesNo(timeRatio <= 1.3));
    printRow(QStringLiteral("Start-up, bare QMainWindow, %1 (ms)").arg(label), barePaint, 1, QStringLiteral("–"),
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    printRow(QStringLiteral("Start-up, bare + Multimedia, first paint, %1 (ms)").arg(label), mmPaint, 1,
             QStringLiteral("–"), number(mmPaint.median / barePaint.median, 2) + QStringLiteral("x bare"),
             QStringLiteral("–"), QStringLiteral("–"));
    printRow(QStringLiteral("Start-up, bare + Multimedia, chime loaded too, %1 (ms)").arg(label), mmReady, 1,
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    printRow(QStringLiteral("Start-up, bare + one line of text, %1 (ms)").arg(label), textPaint, 1, QStringLiteral("–"),
             number(textPaint.median / barePaint.median, 2) + QStringLiteral("x bare"), QStringLiteral("–"),
             QStringLiteral("–"));
    printRow(QStringLiteral("Start-up to console's first paint against bare + text, %1 (ms)").arg(label), quorvelPaint, 1,
             number(textPaint.median, 1) + QStringLiteral(" (bare + text)"),
             number(quorvelPaint.median / textPaint.median, 2) + QStringLiteral("x"), QStringLiteral("–"),
             QStringLiteral("–"));
    // Memory is measured against bare + Multimedia, not against bare. It passes at 8 MB extra or
    // less: 60.0 against 55.5 prints +4.5 MB.
    const double extra = quorvelPeak.median - mmPeak.median;
    printRow(QStringLiteral("Peak RSS to first paint, %1 (MB)").arg(label), quorvelPeak, 1,
             number(mmPeak.median, 1) + QStringLiteral(" (bare + MM)"),
             (extra >= 0 ? QStringLiteral("+") : QString()) + number(extra, 1) + QStringLiteral(" MB"),
             QStringLiteral("≤ +8 MB"), yesNo(extra <= 8.0));
    printRow(QStringLiteral("Peak RSS, bare QMainWindow, %1 (MB)").arg(label), barePeak, 1, QStringLiteral("–"),
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    printRow(QStringLiteral("Peak RSS, bare + Multimedia (chime loaded), %1 (MB)").arg(label), mmPeak, 1,
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    // The per-program phase medians go to standard error as notes, one line for each program.
    const char *names[count] = {"Quorvel", "bare", "bare + Multimedia", "bare + text"};
    for (int which = 0; which < count; ++which) {
        QString line = QStringLiteral("note: %1, %2, median ms since spawn:").arg(label, QString::fromLatin1(names[which]));
        for (const auto &[name, values] : phases[which])
            line += QStringLiteral(" %1 %2;").arg(QString::fromLatin1(name), number(summarise(values).median, 1));
        line += QStringLiteral(" first paint done %1").arg(number(summarise(paint[which]).median, 1));
        std::fprintf(stderr, "%s\n", qPrintable(line));
    }
    return 0;
}
