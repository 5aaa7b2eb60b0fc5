/*
 * Builds the attendant's console window from two definition tables: one for its controls and one
 * for its menu bar, and keeps a call board that draw() copies onto the console's hidden labels and
 * onto the panel window. The constructor's order matters: controls and menus must exist before
 * setOuterSize reads the menu bar's height and before Form_Load sets checks and colours on them.
 * The panel is a separate top-level window, made lazily through openPanel (normally right after
 * the console's first paint) and tracked by a QPointer. panelClosed resets the panel pointer after
 * any close, and closePanel deletes the panel window, so a new panel can be made later.
 */
#include "frmmain.h"

#include "console/commandbutton.h"
#include "console/consolecontrols.h"
#include "console/ticketfield.h"
#include "core/ticket.h"
#include "panel/fullscreen.h"
#include "platform/appinfo.h"
#include "platform/dialogs.h"
#include "platform/soundoutput.h"
#include "platform/style.h"
#include "platform/topmost.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>

namespace quorvel {

namespace {

// The client area: white, with the logo drawn at its own size in the top-left corner.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QWidget *parent)
        : QWidget(parent)
        , m_logo(QStringLiteral(":/pictures/console-logo.png"))
    {
        // Without auto-fill the palette's Window colour is never painted, and the area around the
        // logo would show whatever the style fills; with it, the white is filled before paintEvent
        // draws the logo.
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
    }

protected:
    // Only the logo is painted here, at its pixmap's pixel size from the corner; the white comes
    // from the auto-filled background.
    void paintEvent(QPaintEvent *) override { QPainter(this).drawPixmap(0, 0, m_logo); }

private:
    QPixmap m_logo;
};

// Changes one colour role on a copy of the widget's palette and sets it back, so every other role
// the widget had is kept.
void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// The icon gets two files, picture name plus "-32.png" and plus "-16.png", so Qt picks the one
// matching the size it draws; StrongFocus makes the button take part in the tab order that
// createControls collects.
CommandButton *createButton(const console::ControlDef &def, QWidget *parent)
{
    auto *button = new CommandButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setText(QString::fromUtf8(def.text));
    QIcon icon;
    icon.addFile(QString::fromLatin1(def.picture) + QStringLiteral("-32.png"), QSize(32, 32));
    icon.addFile(QString::fromLatin1(def.picture) + QStringLiteral("-16.png"), QSize(16, 16));
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The definition is not read: every ticket field gets the same length limit and right alignment.
TicketField *createField(const console::ControlDef &, QWidget *parent)
{
    auto *field = new TicketField(parent);
    field->setMaxLength(ticketLength);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

QLabel *createLabel(const console::ControlDef &def, QWidget *parent)
{
    auto *label = new QLabel(QString::fromUtf8(def.text), parent);
    // Plain text, so a caption from the table is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    if (def.white) {
        label->setAutoFillBackground(true);
        setColour(label, QPalette::Window, Qt::white);
    }
    label->setVisible(def.visible);
    return label;
}

} // namespace

namespace console {

// The menu bar as the window definition lists it, one row per item; a friend of the
// console's, to point at its items and handlers.
struct Menus {
    // A row opens a submenu when menu is set and runs a command when action is set; in the table,
    // submenu rows have no action and no handler. Level 1 rows go on the menu bar, and deeper rows
    // go under the last submenu of the level above.
    struct Def {
        int level;
        const char *name;
        QMenu *frmMain::*menu;     // items that open a submenu
        QAction *frmMain::*action; // items that run a command
        const char *caption;
        const char *shortcut;
        bool enabled;
        bool checkable;
        void (frmMain::*handler)();
    };
    static const Def tree[];
};

// Row order is the menu order, and each row must come after the submenu row it belongs to, because
// createMenus files it under the most recent submenu one level up.
const Menus::Def Menus::tree[] = {
    // level name             submenu                   command               caption                            shortcut   enabled checkable handler
    {1, "Painel1",      &frmMain::Painel1,       nullptr,             "Painel",                          nullptr,   true,  false, nullptr},
    {2, "Abrir1",       nullptr,                 &frmMain::Abrir1,    "Abrir",                           "Ctrl+A",  true,  false, &frmMain::Abrir1_Click},
    {2, "Limpar1",      nullptr,                 &frmMain::Limpar1,   "Limpar",                          "Ctrl+L",  true,  false, &frmMain::Limpar1_Click},
    {2, "cancSenha",    nullptr,                 &frmMain::cancSenha, "Cancelar Última Senha Chamada",   "Ctrl+Z",  true,  false, &frmMain::cancSenha_Click},
    {2, "Restaurar",    nullptr,                 &frmMain::Restaurar, "Restaurar Últimas Senhas",        "Ctrl+R",  false, false, &frmMain::Restaurar_Click},
    {2, "TelaCheia1",   nullptr,                 &frmMain::TelaCheia1, "Tela Cheia",                     "Ctrl+T",  true,  true,  &frmMain::TelaCheia1_Click},
    {1, "senhas1",      &frmMain::senhas1,       nullptr,             "Senhas",                          nullptr,   true,  false, nullptr},
    {2, "infcli",       nullptr,                 &frmMain::infcli,    "Informar Cliente",                "F11",     true,  false, &frmMain::infcli_Click},
    {2, "limpCli",      nullptr,                 &frmMain::limpCli,   "Limpar Nome Cliente",             nullptr,   true,  false, &frmMain::limpCli_Click},
    {2, "resumo1",      nullptr,                 &frmMain::resumo1,   "Resumo do Dia",                   nullptr,   true,  false, &frmMain::resumo1_Click},
    {1, "config1",      &frmMain::config1,       nullptr,             "Configurações",                   nullptr,   true,  false, nullptr},
    {2, "som",          &frmMain::som,           nullptr,             "Som",                             nullptr,   true,  false, nullptr},
    {3, "Som1",         nullptr,                 &frmMain::Som1,      "Som 1",                           "Ctrl+F1", true,  true,  &frmMain::Som1_Click},
    {3, "Som2",         nullptr,                 &frmMain::Som2,      "Som 2",                           "Ctrl+F2", true,  true,  &frmMain::Som2_Click},
    {2, "visual1",      &frmMain::visual1,       nullptr,             "Visualização",                    nullptr,   true,  false, nullptr},
    {3, "slim1",        nullptr,                 &frmMain::slim1,     "Barra Horizontal (Slim)",         "Ctrl+S",  true,  true,  &frmMain::slim1_Click},
    {3, "box1",         nullptr,                 &frmMain::box1,      "Box",                             "Ctrl+B",  true,  true,  &frmMain::box1_Click},
    {2, "sobreposicao1",&frmMain::sobreposicao1, nullptr,             "Sobreposição",                    nullptr,   true,  false, nullptr},
    {3, "Sim1",         nullptr,                 &frmMain::Sim1,      "Sim",                             nullptr,   true,  true,  &frmMain::Sim1_Click},
    {3, "Nao1",         nullptr,                 &frmMain::Nao1,      "Não",                             "Ctrl+N",  true,  true,  &frmMain::Nao1_Click},
    {2, "voz1",         &frmMain::voz1,          nullptr,             "Voz",                             nullptr,   true,  false, nullptr},
    {3, "VozSim1",      nullptr,                 &frmMain::VozSim1,   "Sim",                             nullptr,   true,  true,  &frmMain::VozSim1_Click},
    {3, "VozNao1",      nullptr,                 &frmMain::VozNao1,   "Não",                             nullptr,   true,  true,  &frmMain::VozNao1_Click},
    {2, "roomSettings", nullptr,                 &frmMain::roomSettings, "Sala...",                      nullptr,   true,  false, &frmMain::roomSettings_Click},
};

} // namespace console

// Form_Load comes last because it checks menu actions and colours controls that createControls and
// createMenus have just made.
frmMain::frmMain(const ConsoleServices &services)
    : m_services(services)
    , m_log(services.folder, services.clock, services.dialogs, this)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(applicationTitle);
    setWindowIcon(applicationIcon());
    // A fixed border with the close box and the system menu, but no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    createControls();
    createMenus();
    setOuterSize(console::slimBar.windowWidth, console::slimBar.windowHeight);
    Form_Load();
}

frmMain::~frmMain()
{
    // The panel is made without a parent, so it is not destroyed with the console; it has to be
    // closed and deleted here.
    closePanel();
}

// The panel window, made hidden and drawn when there is none.
frmSenhas &frmMain::openPanel()
{
    // Returns the existing panel, so a command that needed it early and the post-paint call both
    // get the same window.
    if (m_panel)
        return *m_panel;
    m_panel = new frmSenhas(m_services.folder);
    // A panel that leaves the full screen, or closes, is no longer on it.
    connect(&m_panel->fullScreen(), &FullScreen::left, TelaCheia1, [this] { TelaCheia1->setChecked(false); });
    // The panel's unloaded signal leads to panelClosed, which forgets the window and brings the
    // console's drawing back in line.
    connect(m_panel, &frmSenhas::unloaded, this, &frmMain::panelClosed);
    // What is typed on a panel that a click made active is meant for the console.
    m_panel->installEventFilter(this);
    // A panel made after calls were already made starts out showing the current board.
    m_panel->draw(m_board);
    return *m_panel;
}

// Closes the panel window, running its closing, and destroys it now.
void frmMain::closePanel()
{
    // The pointer is copied first: if closing leads to panelClosed, m_panel is cleared there, and
    // the local copy still holds the window to delete.
    if (frmSenhas *panel = m_panel) {
        panel->close();
        delete panel;
    }
}

// Whoever closed it, what the panel showed is kept for "Restaurar", and the next one starts
// empty.
void frmMain::panelClosed()
{
    m_board.closePanel();
    m_panel = nullptr;
    draw();
    TelaCheia1->setChecked(false);
    // Closed while it had the keyboard (a click, then Alt+F4): the keyboard comes back here.
    finalStep();
}

// The board as the console shows it; the panel draws its own part.
void frmMain::draw()
{
    lblcliente->setText(m_board.stagedClient());
    // The four hidden labels in slot order, label i receiving the board's backup i.
    const std::array<QLabel *, CallBoard::visibleSlots> backups{txtsenha_bkp, txtsenha1_bkp, txtsenha2_bkp, txtsenha3_bkp};
    for (std::size_t i = 0; i < backups.size(); ++i)
        backups[i]->setText(m_board.backups()[i]);
    // The two menu commands follow the board on every draw, so they are enabled only while there
    // is something to cancel or restore.
    cancSenha->setEnabled(m_board.canCancel());
    Restaurar->setEnabled(m_board.canRestore());
    if (m_panel)
        m_panel->draw(m_board);
}

void frmMain::createControls()
{
    auto *backdrop = new Backdrop(this);
    setCentralWidget(backdrop);
    std::vector<std::pair<int, QWidget *>> tabOrder;
    for (const console::ControlDef &def : console::Controls::table) {
        // def.member holds a pointer to one of the console's control members; its pointee type
        // picks which creator runs, and the new control is stored through that pointer.
        QWidget *control = std::visit(
            [&](auto member) -> QWidget * {
                using Control = std::remove_reference_t<decltype(*(this->*member))>;
                Control *created = nullptr;
                if constexpr (std::is_same_v<Control, CommandButton>)
                    created = createButton(def, backdrop);
                else if constexpr (std::is_same_v<Control, TicketField>)
                    created = createField(def, backdrop);
                else
                    created = createLabel(def, backdrop);
                this->*member = created;
                return created;
            },
            def.member);
        control->setObjectName(QString::fromLatin1(def.name));
        control->setGeometry(def.rect.toPixels());
        // A zero or negative size keeps the widget's default font.
        if (def.fontSize > 0)
            control->setFont(style::arialBold(def.fontSize));
        // Buttons and the field take focus and join the tab order; labels, which take none by
        // default, stay out of it.
        if (control->focusPolicy() != Qt::NoFocus)
            tabOrder.emplace_back(def.tabIndex, control);
    }
    // Listed front to back; widgets stack in the order they are made.
    for (auto it = backdrop->children().crbegin(); it != backdrop->children().crend(); ++it) {
        if (auto *widget = qobject_cast<QWidget *>(*it))
            widget->raise();
    }
    // Sorted by tab index and then chained pairwise: indices 2, 0, 1 become 0→1 and 1→2.
    std::sort(tabOrder.begin(), tabOrder.end());
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    connectControls();
}

void frmMain::connectControls()
{
    // The buttons pass the same Index that the handlers take by default.
    connect(cmdChamar, &CommandButton::clicked, this, [this] { cmdChamar_Click(10); });
    connect(cmdRepetir, &CommandButton::clicked, this, [this] { cmdRepetir_Click(11); });
    connect(cmdProximo, &CommandButton::clicked, this, &frmMain::cmdProximo_Click);
    connect(txtSenha, &TicketField::keyPress, this, &frmMain::txtSenha_KeyPress);
    connect(txtSenha, &QLineEdit::textChanged, this, &frmMain::txtSenha_Change);
    connect(txtSenha, &TicketField::mouseDown, this, &frmMain::txtSenha_MouseDown);
    // Double-clicking Label2 reaches eventFilter, which opens the About message.
    Label2->installEventFilter(this);
    txtSenha->setFocus();
}

void frmMain::createMenus()
{
    // Indexed by level: the slot for a level holds its latest submenu, and slot 0 stays unused
    // because level-1 menus go on the menu bar.
    QMenu *parents[4] = {};
    for (const console::Menus::Def &def : console::Menus::tree) {
        const QString caption = QString::fromUtf8(def.caption);
        if (def.menu) {
            QMenu *menu = def.level == 1 ? menuBar()->addMenu(caption) : parents[def.level - 1]->addMenu(caption);
            menu->setObjectName(QString::fromLatin1(def.name));
            this->*def.menu = menu;
            parents[def.level] = menu;
            continue;
        }
        // A command goes into the latest submenu of the level above it; a level-3 item lands in
        // whichever level-2 submenu came just before it.
        QAction *action = parents[def.level - 1]->addAction(caption);
        action->setObjectName(QString::fromLatin1(def.name));
        if (def.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
        action->setEnabled(def.enabled);
        action->setCheckable(def.checkable);
        this->*def.action = action;
        // Triggering an action runs the handler named in its row.
        connect(action, &QAction::triggered, this, def.handler);
    }
}

void frmMain::Form_Load()
{
    const Version version = applicationVersion();
    // For version 2.0.5 the title becomes the application title followed by " - 2.0.5".
    setWindowTitle(QStringLiteral("%1 - %2.%3.%4").arg(applicationTitle).arg(version.major).arg(version.minor).arg(version.revision));
    // On top from the start, matching "Sim" being checked just below.
    SetAlwaysOnTop(true);
    // Each pair of options is kept exclusive by hand: one is checked and its partner unchecked,
    // here and in their handlers.
    Som1->setChecked(true);
    Som2->setChecked(false);
    Sim1->setChecked(true);
    Nao1->setChecked(false);
    slim1->setChecked(true);
    box1->setChecked(false);
    VozSim1->setChecked(false);
    VozNao1->setChecked(true);
    // Without a voice, the whole "Voz" submenu is greyed out.
    voz1->setEnabled(m_services.voiceInstalled);
    setColour(Label1, QPalette::WindowText, style::navy);
    setColour(txtSenha, QPalette::Base, style::navy);
    setColour(txtSenha, QPalette::Text, style::amber);
    draw();
    startRoom();
}

// The attendant sees the console first: what its first paint does not need comes right after
// it, and a command that needs the panel sooner makes it itself.
bool frmMain::event(QEvent *event)
{
    // The flag makes this happen once; the queued call runs afterFirstPaint only after this paint
    // has been handled and control is back in the event loop.
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        QMetaObject::invokeMethod(this, &frmMain::afterFirstPaint, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

void frmMain::afterFirstPaint()
{
    openPanel();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Closing the console is always accepted, after the panel and the log are closed.
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload()
{
    // The panel's closing runs now, while the console can still take its backups.
    closePanel();
    m_log.close();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed here, so Label2 does nothing else with it.
    if (watched == Label2 && event->type() == QEvent::MouseButtonDblClick) {
        Label2_DblClick();
        return true;
    }
    // Only the panel installs this filter for its key presses; typedOnPanel's answer decides
    // whether the panel still receives the key.
    if (event->type() == QEvent::KeyPress && qobject_cast<frmSenhas *>(watched))
        return typedOnPanel(*static_cast<QKeyEvent *>(event));
    // lblFila exists only in a room with a queue; when the menu bar's size changes, the label is
    // placed again.
    if (watched == menuBar() && event->type() == QEvent::Resize && lblFila)
        placeQueueLabel();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::SetAlwaysOnTop(bool on)
{
    setTopmost(this, on);
}

void frmMain::Sim1_Click()
{
    // A checkable action flips itself when clicked, so both checks are set explicitly: clicking
    // the checked option again leaves it checked.
    SetAlwaysOnTop(true);
    Sim1->setChecked(true);
    Nao1->setChecked(false);
}

void frmMain::Nao1_Click()
{
    SetAlwaysOnTop(false);
    Sim1->setChecked(false);
    Nao1->setChecked(true);
}

// The voice that announces each call after its chime.
void frmMain::VozSim1_Click()
{
    // The speech is prepared before the voice option is shown as on.
    m_services.sound.prepareSpeech();
    VozSim1->setChecked(true);
    VozNao1->setChecked(false);
}

void frmMain::VozNao1_Click()
{
    VozSim1->setChecked(false);
    VozNao1->setChecked(true);
}

void frmMain::Som1_Click()
{
    Som1->setChecked(true);
    Som2->setChecked(false);
}

void frmMain::Som2_Click()
{
    Som1->setChecked(false);
    Som2->setChecked(true);
}

void frmMain::slim1_Click()
{
    applyViewMode(console::slimBar);
}

void frmMain::box1_Click()
{
    applyViewMode(console::box);
}

void frmMain::applyViewMode(const console::ViewMode &mode)
{
    // Twips from the view mode are turned into pixels; only the window size and the four main
    // controls change between the slim bar and the box.
    setOuterSize(mode.windowWidth, mode.windowHeight);
    txtSenha->move(toPixels(mode.txtSenhaLeft), toPixels(mode.txtSenhaTop));
    cmdChamar->move(toPixels(mode.cmdChamarLeft), toPixels(mode.cmdChamarTop));
    cmdRepetir->move(toPixels(mode.cmdRepetirLeft), toPixels(mode.cmdRepetirTop));
    cmdProximo->move(toPixels(mode.cmdProximoLeft), toPixels(mode.cmdProximoTop));
    slim1->setChecked(mode.slimChecked);
    box1->setChecked(mode.boxChecked);
}

// Sizes are drawn as outer sizes; the client area they leave is the outer size less the
// frame they were drawn with, not less whatever frame this window manager draws.
void frmMain::setOuterSize(int widthTwips, int heightTwips)
{
    // The design frame is taken off the outer size first, so a width of W twips gives a client
    // width of toPixels(W − designFrameWidth) on any window manager.
    const QSize client(toPixels(widthTwips - console::designFrameWidth), toPixels(heightTwips - console::designFrameHeight));
    // The fixed size of a main window includes its menu bar, so the bar's height is added on top
    // of the client area.
    setFixedSize(client + QSize(0, menuBar()->sizeHint().height()));
}

} // namespace quorvel
