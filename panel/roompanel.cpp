#include "roompanel.h"

#include "panel/fullscreen.h"
#include "panel/largetextlabel.h"
#include "panel/panellabels.h"
#include "panel/roompanelcontrols.h"
#include "platform/appinfo.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace quorvel {

namespace {

// A filled circle in the label's text colour, whatever fonts the PC has.
class DotLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::WindowText));
        const int diameter = std::min(width(), height()) * 2 / 3;
        QRect dot(0, 0, diameter, diameter);
        dot.moveCenter(rect().center());
        painter.drawEllipse(dot);
    }
};

QLabel *createLabel(roompanel::Kind kind, const QString &text, QWidget *parent)
{
    switch (kind) {
    case roompanel::Kind::LargeText: return new LargeTextLabel(text, parent);
    case roompanel::Kind::Dot: return new DotLabel(text, parent);
    default: break;
    }
    return new QLabel(text, parent);
}

} // namespace

QString counterCaption(int counter)
{
    return QStringLiteral("GUICHÊ %1").arg(counter);
}

RoomPanel::RoomPanel(const QString &folder)
    : m_folder(folder)
    , m_fullScreen(new FullScreen(this))
{
    setObjectName(QStringLiteral("RoomPanel"));
    setWindowTitle(applicationTitle + QStringLiteral(" - Painel da Sala"));
    setWindowIcon(applicationIcon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, roompanel::colour::white);
    setPalette(palette);
    setAutoFillBackground(true);
    resize(toPixels(panel::clientWidth), toPixels(panel::clientHeight));
    createControls();
    loadLogo();
    m_layout.capture(*this, m_controls);
}

void RoomPanel::createControls()
{
    using namespace roompanel;
    for (const ControlDef &def : controlTable) {
        QLabel *label = createLabel(def.kind, QString::fromUtf8(def.text), this);
        setUpPanelLabel(*label, def);
        setLabelColours(*label, def.background, def.textColour);
        switch (def.kind) {
        case Kind::Notice:
            label->setWordWrap(true);
            label->setMargin(toPixels(240));
            label->hide();
            break;
        case Kind::StretchedImage: label->setScaledContents(true); break;
        case Kind::Image: label->setPixmap(QPixmap(QStringLiteral(":/pictures/panel-logo.png"))); break;
        case Kind::Label:
        case Kind::LargeText:
        case Kind::Dot: break;
        }
        this->*def.member = label;
        m_controls.push_back(label);
    }
    stackFrontToBack(m_controls);
}

// LOGO.JPG as the counter's panel reads it; the heading takes the logo's place without one.
// Before the layout is captured, so that every size keeps the heading where it went.
void RoomPanel::loadLogo()
{
    const auto picture = readLogo(m_folder, logo->size());
    if (!picture) {
        heading->setGeometry(roompanel::headingWithoutLogo().toPixels());
        return;
    }
    if (!picture->isNull())
        logo->setPixmap(QPixmap::fromImage(*picture));
}

void RoomPanel::showCalls(const QList<BoardCall> &calls)
{
    const auto shown = places();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const bool filled = qsizetype(i) < calls.size();
        shown[i].ticket->setText(filled ? calls[qsizetype(i)].ticket : QString());
        shown[i].counter->setText(filled ? counterCaption(calls[qsizetype(i)].counter) : QString());
    }
    client->setText(calls.isEmpty() ? QString() : calls.first().client);
    ticketKind->setText(calls.isEmpty() ? QString() : ticketKindCaption(calls.first().kind));
}

void RoomPanel::showQueue(const std::optional<QueueState> &state)
{
    queue->setText(state ? waitingSummary(*state) : QString());
}

void RoomPanel::showConnection(bool connected, const QString &reason)
{
    offlineDot->setVisible(!connected);
    offlineText->setVisible(!connected);
    const QString offline = QString::fromUtf8(roompanel::definition(&RoomPanel::offlineText).text);
    offlineText->setText(reason.isEmpty() ? offline : offline + QStringLiteral(" — ") + reason);
}

void RoomPanel::showRoomSilent(bool silent)
{
    // A connection's problem says more, and is shown instead.
    if (offlineDot->isVisible())
        return;
    offlineText->setVisible(silent);
    offlineText->setText(silent ? QStringLiteral("nenhum guichê desta sala — confira se o Nome= deste painel é o dos guichês")
                                : QString());
}

void RoomPanel::showNotice(const QString &text)
{
    notice->setText(text);
    notice->setVisible(!text.isEmpty());
}

void RoomPanel::enterFullScreen()
{
    // Without a console on this PC, the public screen is chosen as if the console were on the
    // primary screen: the largest other screen (the TV), or the only one.
    if (QScreen *publicScreen = publicScreenFor(QGuiApplication::primaryScreen()))
        m_fullScreen->enter(publicScreen);
}

void RoomPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layout.rescale(*this, m_controls);
}

// Esc takes the screen back to a window (FullScreen watches for it); F11 puts it back.
void RoomPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F11 && !m_fullScreen->isOn())
        enterFullScreen();
    else
        QWidget::keyPressEvent(event);
}

} // namespace quorvel
