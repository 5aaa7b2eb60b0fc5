#include "frmsenhas.h"

#include "panel/fullscreen.h"
#include "panel/largetextlabel.h"
#include "panel/panelcontrols.h"
#include "panel/panellabels.h"
#include "panel/proportionallayout.h"
#include "platform/appinfo.h"
#include "platform/style.h"
#include "platform/topmost.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWindow>

namespace quorvel {

namespace {

// From this size on, labels draw their text from rendered characters kept for the next paint.
constexpr float largeType = 48.0f;

} // namespace

frmSenhas::frmSenhas(const QString &folder)
    : m_folder(folder)
    , m_fullScreen(new FullScreen(this))
{
    setObjectName(QStringLiteral("frmSenhas"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The attendant keeps typing in the console while the panel comes up, and after: it is
    // never given the keyboard, even by a window manager that focuses each window it maps
    // (Wine's, on X, takes it for one that Windows would show without activating).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(applicationTitle);
    setWindowIcon(applicationIcon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, panel::colour::white);
    setPalette(palette);
    setAutoFillBackground(true);
    resize(toPixels(panel::clientWidth), toPixels(panel::clientHeight));
    createControls();
    Form_Load();
}

void frmSenhas::createControls()
{
    using namespace panel;
    for (const ControlDef &def : controlTable) {
        const QString text = QString::fromUtf8(def.text);
        auto *label = def.fontSize >= largeType ? new LargeTextLabel(text, this) : new QLabel(text, this);
        setUpPanelLabel(*label, def);
        const QColor background = def.background == Fill::White ? colour::white
                                  : def.background == Fill::SystemWindow ? palette().color(QPalette::Base)
                                                                         : QColor();
        setLabelColours(*label, background, def.textColour.isValid() ? def.textColour : palette().color(QPalette::Text));
        switch (def.kind) {
        case Kind::HiddenLabel: label->hide(); break;
        case Kind::StretchedImage: label->setScaledContents(true); break;
        case Kind::Image: label->setPixmap(QPixmap(QStringLiteral(":/pictures/panel-logo.png"))); break;
        case Kind::Label: break;
        }
        this->*def.member = label;
        m_controls.push_back(label);
    }
    stackFrontToBack(m_controls);
}

void frmSenhas::Form_Load()
{
    captureLayout();
    applyColours();
    loadLogo();
}

void frmSenhas::captureLayout()
{
    ctlLayout.capture(*this, m_controls);
}

void frmSenhas::applyColours()
{
    setLabelColours(*Label1, {}, style::navy);
    setLabelColours(*Label2, {}, style::navy);
    for (std::size_t i = 0; i < CallBoard::visibleSlots; ++i)
        setLabelColours(*history()[i], style::navy, style::amber);
}

void frmSenhas::draw(const CallBoard &board)
{
    const History drawn = history();
    for (std::size_t i = 0; i < drawn.size(); ++i)
        drawn[i]->setText(board.history()[i]);
    lblCliente->setText(board.panelClient());
}

void frmSenhas::loadLogo()
{
    const auto logo = readLogo(m_folder, imgLogo->size());
    if (!logo) {
        Label1->setGeometry(panel::headingWithoutLogo().toPixels());
        return;
    }
    if (logo->isNull())
        return; // an unreadable logo leaves the heading where the window definition put it
    imgLogo->setPixmap(QPixmap::fromImage(*logo));
    Label1->setGeometry(panel::headingWithLogo().toPixels());
}

void frmSenhas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSenhas::Form_Resize()
{
    ctlLayout.rescale(*this, m_controls);
}

void frmSenhas::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_awaitingFrame = true;
    centre();
}

// The window manager tells the frame's size only once the window is on the screen, by its
// first paint: the window is centred again then, frame included. Only the first time.
bool frmSenhas::event(QEvent *event)
{
    if (m_awaitingFrame && event->type() == QEvent::Paint) {
        m_awaitingFrame = false;
        if (!frameMargins().isNull())
            QMetaObject::invokeMethod(this, &frmSenhas::centre, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

QMargins frmSenhas::frameMargins() const
{
    const QWindow *native = windowHandle();
    return native ? native->frameMargins() : QMargins();
}

void frmSenhas::centre()
{
    const QScreen *screen = this->screen();
    QWindow *native = windowHandle();
    if (!screen || !native)
        return;
    // Placed by its client area, which the window system takes as it is: a frame position is
    // read differently while the window manager is still framing the window.
    const QMargins frame = frameMargins();
    QRect whole(QPoint(), size().grownBy(frame));
    whole.moveCenter(screen->availableGeometry().center());
    native->setPosition(whole.topLeft() + QPoint(frame.left(), frame.top()));
}

// A person's click is the one thing that gives the panel the keyboard: then Alt+F4 and the
// window manager's close act on the panel, as on any window, and not on the console behind
// the keyboard. Windows decides whether a click activates a window before the click itself
// arrives, so the panel may take the keyboard while the pointer is on it; it stops again once
// the pointer has left and the keyboard is elsewhere.
void frmSenhas::enterEvent(QEnterEvent *event)
{
    acceptKeyboard(true);
    QWidget::enterEvent(event);
}

void frmSenhas::leaveEvent(QEvent *event)
{
    if (!isActiveWindow())
        acceptKeyboard(false);
    QWidget::leaveEvent(event);
}

void frmSenhas::mousePressEvent(QMouseEvent *event)
{
    acceptKeyboard(true);
    activateWindow();
    QWidget::mousePressEvent(event);
}

void frmSenhas::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !underMouse())
        acceptKeyboard(false);
    QWidget::changeEvent(event);
}

void frmSenhas::acceptKeyboard(bool accept)
{
    setWindowFlagInPlace(this, Qt::WindowDoesNotAcceptFocus, !accept);
}

// What the panel showed is the console's to keep: the panel only says it is going.
void frmSenhas::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit unloaded();
}

} // namespace quorvel
