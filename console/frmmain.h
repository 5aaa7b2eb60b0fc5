#pragma once

#include "console/calllog.h"
#include "console/consoleroom.h"
#include "core/callboard.h"
#include "panel/frmsenhas.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace quorvel {

class Clock;
class CommandButton;
class Dialogs;
class SoundOutput;
class TicketField;
namespace console {
struct Controls;
struct Menus;
struct ViewMode;
} // namespace console

// What the console needs from the world outside its window.
struct ConsoleServices {
    Dialogs &dialogs;
    const Clock &clock;
    SoundOutput &sound;
    QString folder; // the data folder (dataFolder()): the call log and LOGO.JPG live there
    // How the console reaches its room's broker, when QUORVEL.INI beside it names one.
    RoomTransportFactory connectRoom = connectToRoom;
    // Whether there is a voice to offer: without one, "Voz" is greyed out and calls only chime.
    bool voiceInstalled = true;
};

// The attendant's console: the number field, the three calling buttons and the menus. It
// keeps the counter's calls on a board and draws them, on itself and on the panel.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(const ConsoleServices &services);
    ~frmMain() override;

    const CallBoard &board() const { return m_board; }
    // The display panel while its window exists: made hidden right after the console's first
    // paint, shown by a call, "Abrir", "Restaurar" or "Tela Cheia", and gone once closed.
    frmSenhas *panel() const { return m_panel; }
    CallLog &callLog() { return m_log; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window's tables point at the controls and items they create.
    friend struct console::Controls;
    friend struct console::Menus;

    // Calling.
    void cmdChamar_Click(int Index = 10);
    void cmdProximo_Click();
    void cmdRepetir_Click(int Index = 11);
    // The number field.
    void txtSenha_KeyPress(int &KeyAscii);
    void txtSenha_Change();
    void txtSenha_MouseDown(Qt::MouseButton Button);
    static void SelectAllText(QLineEdit *field);
    // Panel commands.
    void Abrir1_Click();
    void Limpar1_Click();
    void cancSenha_Click();
    void Restaurar_Click();
    void TelaCheia1_Click();
    bool typedOnPanel(const QKeyEvent &key);
    // Client name, the day summary and About.
    void infcli_Click();
    void limpCli_Click();
    void resumo1_Click();
    void Label2_DblClick();
    // Options.
    void Som1_Click();
    void Som2_Click();
    void slim1_Click();
    void box1_Click();
    void Sim1_Click();
    void Nao1_Click();
    void VozSim1_Click();
    void VozNao1_Click();
    // The room of counters.
    void roomSettings_Click();

    void createControls();
    void connectControls();
    void createMenus();
    frmSenhas &openPanel();
    void closePanel();
    void panelClosed();
    void Form_Load();
    void afterFirstPaint();
    void Form_Unload();
    void SetAlwaysOnTop(bool on);
    void draw();
    void showCall(const CallOutcome &outcome, TicketKind kind = TicketKind::Normal);
    void finalStep();
    QString spoken(const QString &ticket, TicketKind kind = TicketKind::Normal) const;
    void applyViewMode(const console::ViewMode &mode);
    void startRoom();
    void applyRoomSettings(const RoomSettingsRead &read);
    void tellRoom(const CallOutcome &outcome, TicketKind kind = TicketKind::Normal);
    void showRoomState(ConsoleRoom::State state);
    void startQueue();
    void callFromQueue(const QueueAnswer &answer);
    void drawQueue();
    void showQueueNotice(const QString &text);
    void showQueueText(const QString &text, const QString &shortText = {});
    void placeQueueLabel();
    void setOuterSize(int widthTwips, int heightTwips);

    // Controls, by the names the window definition gives them. The hidden labels draw the
    // board's staged name and backups: nothing reads them.
    CommandButton *cmdProximo = nullptr;
    CommandButton *cmdRepetir = nullptr;
    CommandButton *cmdChamar = nullptr;
    TicketField *txtSenha = nullptr;
    QLabel *lblcliente = nullptr;
    QLabel *txtsenha3_bkp = nullptr;
    QLabel *txtsenha2_bkp = nullptr;
    QLabel *txtsenha1_bkp = nullptr;
    QLabel *txtsenha_bkp = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    // In a room with a queue only, in the menu bar right of the menus: the window's own
    // controls fill its client area in both shapes.
    QLabel *lblFila = nullptr;
    QString m_queueText;  // lblFila's whole text, cut to the room the menus leave
    QString m_queueShort; // what waits, in the narrow box: the count alone

    QMenu *Painel1 = nullptr;
    QAction *Abrir1 = nullptr;
    QAction *Limpar1 = nullptr;
    QAction *cancSenha = nullptr;
    QAction *Restaurar = nullptr;
    QAction *TelaCheia1 = nullptr;
    QMenu *senhas1 = nullptr;
    QAction *infcli = nullptr;
    QAction *limpCli = nullptr;
    QAction *resumo1 = nullptr;
    QMenu *config1 = nullptr;
    QMenu *som = nullptr;
    QAction *Som1 = nullptr;
    QAction *Som2 = nullptr;
    QMenu *visual1 = nullptr;
    QAction *slim1 = nullptr;
    QAction *box1 = nullptr;
    QMenu *sobreposicao1 = nullptr;
    QAction *Sim1 = nullptr;
    QAction *Nao1 = nullptr;
    QMenu *voz1 = nullptr;
    QAction *VozSim1 = nullptr;
    QAction *VozNao1 = nullptr;
    QAction *roomSettings = nullptr; // in the menu only with a room configured

    ConsoleServices m_services;
    CallBoard m_board;
    QPointer<frmSenhas> m_panel;
    bool m_painted = false;
    CallLog m_log;
    std::unique_ptr<ConsoleRoom> m_room; // none without a room configured
    QTimer m_queueNotice;                // how long a notice of the queue stays in lblFila
};

} // namespace quorvel
