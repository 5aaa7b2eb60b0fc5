// One resize of the panel and its repaint, at 1920 x 1080, at 3840 x 2160 and back at the
// load size, against a bare window that carries the same ten labels (the same boxes in
// proportion, the same "Arial" bold sizes, colours, frames and texts) and does the same
// setGeometry + setFont work by hand in its resizeEvent.
//
// Offscreen on a 3840 x 2160 screen. Timed: resize() (the resize event, and so the rescale,
// is delivered before it returns) and repaint() (every control painted into the backing
// store, grown to the new size, and flushed) together.

#include "benchstats.h"
#include "drawncheck.h"

#include "panel/frmsenhas.h"
#include "panel/panelcontrols.h"
#include "platform/style.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstdio>
#include <sys/resource.h>

namespace quorvel::bench {

using quorvel::frmSenhas;
using quorvel::toPixels;
namespace panel = quorvel::panel;

constexpr int warmUpRounds = 5;
constexpr int rounds = 60;

const QSize loadSize(toPixels(panel::clientWidth), toPixels(panel::clientHeight));
const std::array<QSize, 3> sizes{QSize(1920, 1080), QSize(3840, 2160), loadSize};

// What the panel shows while it is resized: four calls and a client name.
const std::array<const char *, 10> texts{"", "MARIA APARECIDA SOUZA", "", "", "Anteriores",
                                         "1231", "1232", "1233", "SENHA", "1234"};

const QColor navy = quorvel::style::navy;
const QColor amber = quorvel::style::amber;

// The same labels, written plainly: each keeps its load-size box and font size, and a resize
// scales them by the width and height factors.
class BareLabels final : public QWidget {
public:
    BareLabels()
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
        setAutoFillBackground(true);
        resize(loadSize);
        for (std::size_t i = 0; i < panel::controlTable.size(); ++i) {
            const panel::ControlDef &def = panel::controlTable[i];
            auto *label = new QLabel(QString::fromUtf8(texts[i]), this);
            label->setGeometry(def.rect.toPixels());
            label->setAlignment(def.alignment);
            QPalette colours = label->palette();
            QColor text = def.textColour.isValid() ? def.textColour : colours.color(QPalette::Text);
            QColor fill = def.background == panel::Fill::White ? QColor(Qt::white)
                          : def.background == panel::Fill::SystemWindow ? colours.color(QPalette::Base)
                                                                        : QColor();
            const QByteArray name(def.name);
            if (name == "Label1" || name == "Label2")
                text = navy;
            if (name == "txtSenha" || name == "txtSenha1" || name == "txtSenha2" || name == "txtSenha3") {
                fill = navy;
                text = amber;
            }
            if (fill.isValid()) {
                colours.setColor(QPalette::Window, fill);
                label->setAutoFillBackground(true);
            }
            colours.setColor(QPalette::WindowText, text);
            label->setPalette(colours);
            if (def.border) {
                label->setFrameShape(QFrame::Box);
                label->setLineWidth(1);
            }
            if (def.kind == panel::Kind::HiddenLabel)
                label->hide();
            if (def.kind == panel::Kind::StretchedImage)
                label->setScaledContents(true);
            if (def.kind == panel::Kind::Image)
                label->setPixmap(QPixmap(QStringLiteral(":/pictures/panel-logo.png")));
            const QFont font = def.fontSize > 0 ? quorvel::style::arialBold(def.fontSize) : label->font();
            label->setFont(font);
            m_labels.push_back({label, QRectF(def.rect.toPixels()), def.fontSize, font});
        }
        for (auto it = m_labels.rbegin(); it != m_labels.rend(); ++it)
            it->label->raise();
    }

    QLabel *currentCall() const { return m_labels.back().label; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const qreal wf = qreal(width()) / loadSize.width();
        const qreal hf = qreal(height()) / loadSize.height();
        for (Label &l : m_labels) {
            l.label->setGeometry(qRound(l.box.x() * wf), qRound(l.box.y() * hf), qRound(l.box.width() * wf),
                                 qRound(l.box.height() * hf));
            if (l.points > 0) {
                l.font.setPointSizeF(l.points * wf);
                l.label->setFont(l.font);
            }
        }
    }

private:
    struct Label {
        QLabel *label;
        QRectF box;
        float points;
        QFont font;
    };
    std::vector<Label> m_labels;
};

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Step {
    double totalMs, resizeMs;
    long faults; // minor page faults: fresh memory touched, mostly the backing store's
};

Step resizeAndRepaint(QWidget *window, QSize size)
{
    settle();
    const long faultsBefore = minorFaults();
    QElapsedTimer timer;
    timer.start();
    window->resize(size);
    const qint64 resizeNs = timer.nsecsElapsed();
    window->repaint();
    const qint64 ns = timer.nsecsElapsed();
    const long faults = minorFaults() - faultsBefore;
    if (window->size() != size) {
        std::fprintf(stderr, "%s stayed at %dx%d instead of %dx%d: is the screen big enough?\n",
                     window->metaObject()->className(), window->width(), window->height(), size.width(), size.height());
        std::exit(1);
    }
    return {double(ns) / 1e6, double(resizeNs) / 1e6, faults};
}

} // namespace quorvel::bench

int main(int argc, char *argv[])
{
    using namespace quorvel::bench;
    QApplication app(argc, argv);
    QTemporaryDir folder; // no LOGO.JPG: the panel as most counters have it
    auto *panel = new frmSenhas(folder.path());
    const std::array<QLabel *, 10> shown{panel->txtSenha4, panel->lblCliente, panel->imgLogo, panel->Image1,
                                         panel->Label2, panel->txtSenha3, panel->txtSenha2, panel->txtSenha1,
                                         panel->Label1, panel->txtSenha};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (panel::controlTable[i].kind == panel::Kind::Label)
            shown[i]->setText(QString::fromUtf8(texts[i]));
    }
    BareLabels bare;
    panel->show();
    bare.show();
    if (!QTest::qWaitForWindowExposed(panel) || !QTest::qWaitForWindowExposed(&bare))
        return 1;

    // The rescale must happen inside resize(), or the timing would miss it.
    panel->resize(sizes[0]);
    if (panel->txtSenha->width() <= toPixels(9375)) {
        std::fprintf(stderr, "the panel did not rescale inside resize()\n");
        return 1;
    }
    panel->resize(loadSize);

    std::array<std::vector<double>, 3> panelMs, bareMs, panelResizeMs, bareResizeMs, panelFaults, bareFaults;
    for (int round = -warmUpRounds; round < rounds; ++round) {
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            // Alternate which window goes first.
            Step p, q;
            if (round % 2 == 0) {
                p = resizeAndRepaint(panel, sizes[s]);
                q = resizeAndRepaint(&bare, sizes[s]);
            } else {
                q = resizeAndRepaint(&bare, sizes[s]);
                p = resizeAndRepaint(panel, sizes[s]);
            }
            if (round == 0) {
                // Outside the timing: both windows really show the current call at this size.
                requireTextDrawn(panel, panel->txtSenha, amber, "the panel");
                requireTextDrawn(&bare, bare.currentCall(), amber, "the bare window");
            }
            if (round >= 0) {
                panelMs[s].push_back(p.totalMs);
                bareMs[s].push_back(q.totalMs);
                panelResizeMs[s].push_back(p.resizeMs);
                bareResizeMs[s].push_back(q.resizeMs);
                panelFaults[s].push_back(double(p.faults));
                bareFaults[s].push_back(double(q.faults));
            }
        }
    }

    const std::array<double, 3> limits{8.0, 16.0, 0.0};
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        const Summary p = summarise(panelMs[s]);
        const Summary q = summarise(bareMs[s]);
        const double ratio = p.median / q.median;
        const QString size = QStringLiteral("%1 x %2").arg(sizes[s].width()).arg(sizes[s].height());
        QString goal = QStringLiteral("≤ 1.5x");
        bool met = ratio <= 1.5;
        if (limits[s] > 0) {
            goal = QStringLiteral("< %1 ms, ≤ 1.5x").arg(limits[s]);
            met = met && p.median < limits[s];
        }
        printRow(QStringLiteral("Rescale + repaint to %1, panel (ms)").arg(size), p, 2,
                 number(q.median, 2) + QStringLiteral(" (bare)"), number(ratio, 2) + QStringLiteral("x"), goal,
                 yesNo(met));
        printRow(QStringLiteral("Rescale + repaint to %1, bare window (ms)").arg(size), q, 2, QStringLiteral("–"),
                 QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
        const Summary pr = summarise(panelResizeMs[s]);
        const Summary qr = summarise(bareResizeMs[s]);
        printRow(QStringLiteral("… of which resize() alone, panel (ms)"), pr, 2,
                 number(qr.median, 2) + QStringLiteral(" (bare)"), number(pr.median / qr.median, 2) + QStringLiteral("x"),
                 QStringLiteral("–"), QStringLiteral("–"));
        std::fprintf(stderr, "note: rescale to %s (%s): minor page faults per resize + repaint, median: panel %.0f, bare %.0f\n",
                     qPrintable(size), qPrintable(QGuiApplication::platformName()), summarise(panelFaults[s]).median,
                     summarise(bareFaults[s]).median);
    }
    delete panel;
    return 0;
}
