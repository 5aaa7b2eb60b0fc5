#include "frmsenhas.h"

#include "panel/largetextlabel.h"
#include "panel/panelcontrols.h"
#include "platform/appinfo.h"
#include "platform/files.h"
#include "platform/typeface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

using namespace quorvel;
using namespace quorvel::panel;

namespace {

const QColor navy(0, 51, 102);
const QColor amber(255, 204, 0);

// From this size on, labels draw their text from rendered characters kept for the next paint.
constexpr float largeType = 48.0f;

void setColours(QLabel *label, const QColor &background, const QColor &text)
{
    QPalette palette = label->palette();
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        label->setAutoFillBackground(true);
    }
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
}

// The logo is decoded no larger than its box can grow on the largest screen attached.
QSize largestLogoSize(QSize box)
{
    qreal factor = 1;
    for (const QScreen *screen : QGuiApplication::screens())
        factor = std::max(factor, qreal(screen->geometry().width()) / toPixels(clientWidth));
    return (QSizeF(box) * factor).toSize();
}

} // namespace

frmSenhas::frmSenhas(const QString &folder, PanelCloseListener &console)
    : m_console(console)
    , m_folder(folder)
{
    setObjectName(QStringLiteral("frmSenhas"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The attendant keeps typing in the console while the panel comes up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(applicationTitle);
    setWindowIcon(applicationIcon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour::white);
    setPalette(palette);
    setAutoFillBackground(true);
    resize(toPixels(clientWidth), toPixels(clientHeight));
    createControls();
    Form_Load();
}

void frmSenhas::createControls()
{
    QLabel **members[] = {&txtSenha4, &lblCliente, &imgLogo, &Image1, &Label2,
                          &txtSenha3, &txtSenha2, &txtSenha1, &Label1, &txtSenha};
    for (std::size_t i = 0; i < controlTable.size(); ++i) {
        const ControlDef &def = controlTable[i];
        const QString text = QString::fromUtf8(def.text);
        auto *label = def.fontSize >= largeType ? new LargeTextLabel(text, this) : new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(def.name));
        label->setGeometry(def.rect.toPixels());
        label->setAlignment(def.alignment);
        label->setFocusPolicy(Qt::NoFocus);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QFont font = def.fontSize > 0 ? arialBold(def.fontSize) : label->font();
        label->setFont(font);
        const QColor background = def.background == Fill::White ? colour::white
                                  : def.background == Fill::SystemWindow ? palette().color(QPalette::Base)
                                                                         : QColor();
        setColours(label, background, def.textColour.isValid() ? def.textColour : palette().color(QPalette::Text));
        if (def.border) {
            label->setFrameShape(QFrame::Box);
            label->setLineWidth(1);
        }
        switch (def.kind) {
        case Kind::HiddenLabel: label->hide(); break;
        case Kind::StretchedImage: label->setScaledContents(true); break;
        case Kind::Image: label->setPixmap(QPixmap(QStringLiteral(":/pictures/panel-logo.png"))); break;
        case Kind::Label: break;
        }
        *members[i] = label;
        m_controls.push_back(label);
        m_fonts.push_back(font);
    }
    // The table lists the controls front to back; widgets stack in the order they are made.
    for (auto control = m_controls.rbegin(); control != m_controls.rend(); ++control)
        (*control)->raise();
}

void frmSenhas::Form_Load()
{
    captureLayout();
    applyColours();
    loadLogo();
}

void frmSenhas::captureLayout()
{
    ctlLayout.assign(1, ControlLayout{});
    ctlLayout[0].Width = float(toTwips(width()));
    ctlLayout[0].Height = float(toTwips(height()));
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const QWidget *control = m_controls[i];
        const bool hasText = controlTable[i].kind != Kind::Image && controlTable[i].kind != Kind::StretchedImage;
        ctlLayout.push_back({float(toTwips(control->x())), float(toTwips(control->y())),
                             float(toTwips(control->width())), float(toTwips(control->height())),
                             hasText ? float(control->font().pointSizeF()) : 0.0f});
    }
}

void frmSenhas::applyColours()
{
    setColours(Label1, {}, navy);
    setColours(Label2, {}, navy);
    for (QLabel *slot : {txtSenha, txtSenha1, txtSenha2, txtSenha3})
        setColours(slot, navy, amber);
}

void frmSenhas::loadLogo()
{
    const QString path = findNormalFile(m_folder, QStringLiteral("LOGO.JPG"));
    if (path.isEmpty()) {
        Label1->setGeometry(headingWithoutLogo.toPixels());
        return;
    }
    const QImage logo = loadPicture(path, largestLogoSize(imgLogo->size()));
    if (logo.isNull())
        return; // an unreadable logo leaves the heading where the window definition put it
    imgLogo->setPixmap(QPixmap::fromImage(logo));
    Label1->setGeometry(headingWithLogo.toPixels());
}

void frmSenhas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmSenhas::Form_Resize()
{
    if (isMinimized() || ctlLayout.size() < 2 || ctlLayout[0].Width <= 0 || ctlLayout[0].Height <= 0)
        return;
    const float widthFactor = float(toTwips(width())) / ctlLayout[0].Width;
    const float heightFactor = float(toTwips(height())) / ctlLayout[0].Height;
    for (std::size_t i = 0; i < m_controls.size() && i + 1 < ctlLayout.size(); ++i) {
        const ControlLayout &entry = ctlLayout[i + 1];
        QWidget *control = m_controls[i];
        control->setGeometry(toPixels(widthFactor * entry.Left), toPixels(heightFactor * entry.Top),
                             toPixels(widthFactor * entry.Width), toPixels(heightFactor * entry.Height));
        const float fontSize = widthFactor * entry.FontSize;
        // A size that rounds to nothing is refused, as a control refuses a font of no size.
        if (entry.FontSize > 0 && std::lround(fontSize) > 0 && m_fonts[i].pointSizeF() != fontSize) {
            m_fonts[i].setPointSizeF(fontSize);
            control->setFont(m_fonts[i]);
        }
    }
}

void frmSenhas::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
}

void frmSenhas::enterFullScreen(QScreen *screen)
{
    if (m_fullScreen || !screen)
        return;
    m_fullScreen = true;
    m_windowedGeometry = geometry();
    // Window managers focus a window that goes full screen; the keyboard goes back to where it
    // was. Only for a moment: a later click on the panel may give it the keyboard on purpose.
    m_keyboardOwner = QApplication::activeWindow();
    QTimer::singleShot(1000, this, [this] { m_keyboardOwner = nullptr; });
    setCursor(Qt::BlankCursor);
    // Esc reaches whichever window has the keyboard, so it is watched for application-wide.
    qApp->installEventFilter(this);
    setGeometry(screen->geometry());
    // Not showFullScreen(): that also activates the window, and the keyboard stays with the
    // console.
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void frmSenhas::leaveFullScreen()
{
    if (!m_fullScreen)
        return;
    m_fullScreen = false;
    qApp->removeEventFilter(this);
    unsetCursor();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    setGeometry(m_windowedGeometry);
    emit fullScreenLeft();
}

bool frmSenhas::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_keyboardOwner && m_keyboardOwner != this) {
        m_keyboardOwner->activateWindow();
        m_keyboardOwner = nullptr;
    }
    return QWidget::event(event);
}

bool frmSenhas::eventFilter(QObject *watched, QEvent *event)
{
    // Esc leaves the full screen while the panel has the keyboard or the pointer.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && (isActiveWindow() || geometry().contains(QCursor::pos()))) {
        leaveFullScreen();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSenhas::closeEvent(QCloseEvent *event)
{
    if (m_fullScreen)
        qApp->removeEventFilter(this);
    Form_Unload();
    event->accept();
    emit unloaded();
}

void frmSenhas::Form_Unload()
{
    if (!txtSenha->text().isEmpty()) {
        m_console.saveBackups({txtSenha->text(), txtSenha1->text(), txtSenha2->text(), txtSenha3->text()});
        m_console.setRestoreEnabled(true);
    }
    m_console.setCancelEnabled(false);
    txtSenha4->clear();
}
