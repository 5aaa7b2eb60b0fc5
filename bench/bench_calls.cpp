// A call, timed from the Enter key in the number field to the panel's repaint done, over
// many calls; and the process's resident memory over many calls and many closings and
// reopenings of the panel.
//
//   bench_calls [calls] [cycles]      (10000 and 1000 unless told)
//
// Offscreen, over silent sound and dialogs, with the call log in a temporary folder. The
// Enter goes through QTest::keyClick (shortcut override, key press, key release, as a real
// key does). "Repaint done" is QWidget::repaint() on the whole panel: every control is
// painted into the backing store, which is flushed to the platform window, before it
// returns. That is more than the event loop repaints after a call (the changed slots only),
// so a second, shorter pass times that instead: the panel's pending update request is
// delivered at once, and a paint of the current-call slot inside the timing is checked.
// The console's own repaint (the field's selection) is left to the event loop, between
// calls and outside the timing.

#include "platform/style.h"
#include "benchfakes.h"
#include "benchstats.h"
#include "drawncheck.h"

#include "console/frmmain.h"
#include "console/ticketfield.h"
#include "platform/clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace quorvel::bench {

using quorvel::frmMain;
using quorvel::frmSenhas;

// The warm-up goes through every path timed later, so that what it loads once (glyphs, font
// engines, the allocator's arenas) is in before the first memory reading.
constexpr int warmUpCalls = 300;
constexpr int warmUpPendingCalls = 100;
constexpr int warmUpCycles = 50;
int timedCalls = 10000;
int panelCycles = 1000;
int dirtyOnlyCalls = 2000;

const QColor amber = quorvel::style::amber; // the calls' colour on the panel

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double mb(long kb)
{
    return double(kb) / 1024.0;
}

struct Bench {
    QTemporaryDir folder;
    QuietDialogs dialogs;
    quorvel::SystemClock clock;
    CountingSound sound;
    std::unique_ptr<frmMain> console;
    int next = 1;

    QString nextTicket()
    {
        // 1 to 9999 and round again: never the ticket on show, so every call is taken.
        const QString ticket = QString::number(next);
        next = next % 9999 + 1;
        return ticket;
    }

    struct Timing {
        qint64 keyNs, totalNs;
    };
    enum class Repaint {
        WholePanel, // QWidget::repaint() on the panel
        Pending,    // the update request the call left, delivered now
        FirstShow,  // a panel just created: events until it is exposed, then repaint()
    };

    // One call from the field; returns its timing. Events left over are handled first.
    Timing call(Repaint how = Repaint::WholePanel)
    {
        const QString ticket = nextTicket();
        auto *field = console->findChild<TicketField *>(QStringLiteral("txtSenha"));
        field->setText(ticket);
        settle();
        const int paintsBefore = currentSlotPaints;
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, Qt::Key_Return);
        const qint64 keyNs = timer.nsecsElapsed();
        frmSenhas *panel = console->panel();
        switch (how) {
        case Repaint::WholePanel: panel->repaint(); break;
        case Repaint::Pending: QCoreApplication::sendPostedEvents(panel, QEvent::UpdateRequest); break;
        case Repaint::FirstShow:
            while (!panel->windowHandle() || !panel->windowHandle()->isExposed())
                QCoreApplication::processEvents();
            panel->repaint();
            break;
        }
        const qint64 totalNs = timer.nsecsElapsed();
        if (panel->txtSenha->text() != ticket || !panel->isVisible()) {
            std::fprintf(stderr, "call %s was not shown on the panel\n", qPrintable(ticket));
            std::exit(1);
        }
        if (how == Repaint::Pending && currentSlotPaints == paintsBefore) {
            std::fprintf(stderr, "the pending update of call %s painted nothing\n", qPrintable(ticket));
            std::exit(1);
        }
        watchPanel(panel);
        return {keyNs, totalNs};
    }

    // Counts the paints of the panel's current-call slot.
    struct PaintCounter final : QObject {
        explicit PaintCounter(int &count) : count(count) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
        int &count;
    };
    void watchPanel(frmSenhas *panel)
    {
        if (watched == panel->txtSenha)
            return;
        watched = panel->txtSenha;
        panel->txtSenha->installEventFilter(&counter);
    }
    int currentSlotPaints = 0;
    PaintCounter counter{currentSlotPaints};
    QPointer<QLabel> watched;

    // Closes the panel as its close box does; the next call creates it again.
    void closePanel()
    {
        console->panel()->close();
        settle();
        if (console->panel()) {
            std::fprintf(stderr, "the closed panel is still there\n");
            std::exit(1);
        }
    }
};

} // namespace quorvel::bench

int main(int argc, char *argv[])
{
    using namespace quorvel::bench;
    QApplication app(argc, argv);
    if (argc > 1)
        timedCalls = std::max(1, std::atoi(argv[1]));
    if (argc > 2)
        panelCycles = std::max(1, std::atoi(argv[2]));
    Bench b;
    if (!b.folder.isValid())
        return 1;
    b.console = std::make_unique<frmMain>(quorvel::ConsoleServices{b.dialogs, b.clock, b.sound, b.folder.path()});
    b.console->show();
    b.console->activateWindow();
    if (!QTest::qWaitForWindowActive(b.console.get()))
        return 1;
    // The hidden panel follows the console's first paint: the run starts from there.
    if (!QTest::qWaitFor([&] { return b.console->panel() != nullptr; }))
        return 1;

    // Filled in up front, not merely reserved: pages first written during the run would show
    // as growth of the program's memory (16 bytes a call).
    std::vector<double> keyMs(std::size_t(timedCalls), 0.0), totalMs(std::size_t(timedCalls), 0.0);
    std::vector<double> reopenMs(std::size_t(panelCycles), 0.0), pendingMs(std::size_t(dirtyOnlyCalls), 0.0);

    // Warm-up: the panel's first showing, a few reopenings, then every digit on the panel
    // that the run goes on with (each panel keeps its rendered digits).
    for (int i = 0; i < warmUpCycles; ++i) {
        b.closePanel();
        b.call(Bench::Repaint::FirstShow);
    }
    for (int i = 0; i < warmUpCalls; ++i)
        b.call();
    for (int i = 0; i < warmUpPendingCalls; ++i)
        b.call(Bench::Repaint::Pending);
    // The check grabs the panel into a picture of its own; done once here, its memory is
    // in the warm-up's figure rather than in a later one.
    requireTextDrawn(b.console->panel(), b.console->panel()->txtSenha, amber,
                            "the panel after the warm-up");
    settle();
    const long afterWarmUp = residentKb();
    std::fprintf(stderr, "note: RSS after warm-up %.1f MB, of which about 2 MB is the benchmark's own grab of the panel\n",
                 mb(afterWarmUp));

    QString callTrace;
    for (int i = 1; i <= timedCalls; ++i) {
        const Bench::Timing t = b.call();
        keyMs[std::size_t(i - 1)] = double(t.keyNs) / 1e6;
        totalMs[std::size_t(i - 1)] = double(t.totalNs) / 1e6;
        if (i % 1000 == 0)
            callTrace += QStringLiteral(" %1").arg(number(mb(residentKb()), 1));
    }
    settle();
    const long afterCalls = residentKb();

    QString pendingTrace;
    for (int i = 1; i <= dirtyOnlyCalls; ++i) {
        pendingMs[std::size_t(i - 1)] = double(b.call(Bench::Repaint::Pending).totalNs) / 1e6;
        if (i % 200 == 0)
            pendingTrace += QStringLiteral(" %1").arg(number(mb(residentKb()), 1));
    }
    std::fprintf(stderr, "note: RSS every 200 calls repainted by their pending update (MB):%s\n", qPrintable(pendingTrace));
    settle();
    std::fprintf(stderr, "note: RSS after %d more calls repainted by their pending update: %.1f MB\n", dirtyOnlyCalls,
                 mb(residentKb()));

    QString cycleTrace;
    for (int i = 1; i <= panelCycles; ++i) {
        b.closePanel();
        const Bench::Timing t = b.call(Bench::Repaint::FirstShow);
        reopenMs[std::size_t(i - 1)] = double(t.totalNs) / 1e6;
        if (i % 100 == 0)
            cycleTrace += QStringLiteral(" %1").arg(number(mb(residentKb()), 1));
    }
    settle();
    const long afterCycles = residentKb();
    requireTextDrawn(b.console->panel(), b.console->panel()->txtSenha, amber,
                            "the panel at the end");

    if (b.dialogs.messages != 0) {
        std::fprintf(stderr, "the program asked something unexpected: %s\n", qPrintable(b.dialogs.lastMessage));
        return 1;
    }

    const Summary total = summarise(totalMs);
    const bool callMet = total.median < 1.0 && total.p99 < 4.0;
    printRow(QStringLiteral("Call: Enter → whole panel repainted, log line included (ms)"), total, 3,
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("median < 1, p99 < 4"), yesNo(callMet));
    printRow(QStringLiteral("… of which the Enter key's handling (ms)"), summarise(keyMs), 3, QStringLiteral("–"),
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    const Summary pending = summarise(pendingMs);
    printRow(QStringLiteral("Call: Enter → changed slots repainted, as the event loop does (ms)"), pending, 3,
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("median < 1, p99 < 4"),
             yesNo(pending.median < 1.0 && pending.p99 < 4.0));
    printRow(QStringLiteral("Call that re-creates a closed panel, to its first repaint (ms)"), summarise(reopenMs), 3,
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));

    const auto memoryRow = [&](const QString &what, long kb, bool goal) {
        Summary s;
        s.n = 1;
        s.min = s.median = s.p90 = s.p99 = s.max = mb(kb);
        const double growth = mb(kb - afterWarmUp);
        // "No growth": within half a megabyte, a few dozen pages of allocator noise.
        printRow(what, s, 1, goal ? number(mb(afterWarmUp), 1) + QStringLiteral(" (after warm-up)") : QStringLiteral("–"),
                 goal ? (growth >= 0 ? QStringLiteral("+") : QString()) + number(growth, 1) + QStringLiteral(" MB") : QStringLiteral("–"),
                 goal ? QStringLiteral("no growth (≤ +0.5 MB)") : QStringLiteral("–"), goal ? yesNo(growth <= 0.5) : QStringLiteral("–"));
    };
    memoryRow(QStringLiteral("RSS after warm-up (MB)"), afterWarmUp, false);
    memoryRow(QStringLiteral("RSS after %1 more calls (MB)").arg(QLocale(QLocale::English).toString(timedCalls)), afterCalls, true);
    memoryRow(QStringLiteral("RSS after %1 panel close + reopen cycles (MB)").arg(QLocale(QLocale::English).toString(panelCycles)),
              afterCycles, true);
    std::fprintf(stderr, "note: RSS every 1,000 calls (MB):%s\n", qPrintable(callTrace));
    std::fprintf(stderr, "note: RSS every 100 close + reopen cycles (MB):%s\n", qPrintable(cycleTrace));
    b.console.reset();
    return 0;
}
