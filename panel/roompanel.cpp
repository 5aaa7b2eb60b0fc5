#include "roompanel.h"

#include "core/publicscreen.h"
#include "panel/fullscreen.h"
#include "panel/largetextlabel.h"
#include "panel/roompanelcontrols.h"
#include "platform/appinfo.h"
#include "platform/files.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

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
        label->setObjectName(QString::fromLatin1(def.name));
        // What comes through the broker is shown as sent, never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(def.rect.toPixels());
        label->setAlignment(def.alignment);
        label->setFocusPolicy(Qt::NoFocus);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (def.fontSize > 0)
            label->setFont(style::arialBold(def.fontSize));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, def.textColour);
        if (def.background.isValid()) {
            palette.setColor(QPalette::Window, def.background);
            label->setAutoFillBackground(true);
        }
        label->setPalette(palette);
        if (def.border) {
            label->setFrameShape(QFrame::Box);
            label->setLineWidth(1);
        }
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
    // The table lists the controls front to back; widgets stack in the order they are made.
    for (auto control = m_controls.rbegin(); control != m_controls.rend(); ++control)
        (*control)->raise();
}

// LOGO.JPG as the counter's panel reads it; the heading takes the logo's place without one.
// Before the layout is captured, so that every size keeps the heading where it went.
void RoomPanel::loadLogo()
{
    const QString path = findNormalFile(m_folder, QStringLiteral("LOGO.JPG"));
    if (path.isEmpty()) {
        heading->setGeometry(roompanel::headingWithoutLogo().toPixels());
        return;
    }
    const QSize client(toPixels(panel::clientWidth), toPixels(panel::clientHeight));
    const QImage picture = loadStretchedPicture(path, largestOnAnyScreen(logo->size(), client));
    if (!picture.isNull())
        logo->setPixmap(QPixmap::fromImage(picture));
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
}

void RoomPanel::showConnection(bool connected, const QString &reason)
{
    offlineDot->setVisible(!connected);
    offlineText->setVisible(!connected);
    const QString offline = QString::fromUtf8(roompanel::definition(&RoomPanel::offlineText).text);
    offlineText->setText(reason.isEmpty() ? offline : offline + QStringLiteral(" — ") + reason);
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
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> geometries;
    for (const QScreen *screen : screens)
        geometries << screen->geometry();
    const int chosen = publicScreen(geometries, int(screens.indexOf(QGuiApplication::primaryScreen())));
    if (chosen >= 0)
        m_fullScreen->enter(screens[chosen]);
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
