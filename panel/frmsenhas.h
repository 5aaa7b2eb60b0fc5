#pragma once

#include "panel/controllayout.h"

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QScreen;

// What the panel's closing writes back into the console that shows it.
class PanelCloseListener {
public:
    virtual ~PanelCloseListener() = default;
    // The four visible slots, current call first.
    virtual void saveBackups(const std::array<QString, 4> &visibleSlots) = 0;
    virtual void setRestoreEnabled(bool enabled) = 0;
    virtual void setCancelEnabled(bool enabled) = 0;
};

// The display panel for the public: the current call in huge type, the three before it,
// the client name, a logo. Every control rescales with the window.
class frmSenhas : public QWidget {
    Q_OBJECT
public:
    // Creates the panel hidden and runs its load. `folder` is where LOGO.JPG may be.
    frmSenhas(const QString &folder, PanelCloseListener &console);

    // The five history slots, newest first; txtSenha4 is the hidden undo slot.
    QLabel *txtSenha = nullptr;
    QLabel *txtSenha1 = nullptr;
    QLabel *txtSenha2 = nullptr;
    QLabel *txtSenha3 = nullptr;
    QLabel *txtSenha4 = nullptr;
    QLabel *lblCliente = nullptr;
    QLabel *Label1 = nullptr; // "SENHA"
    QLabel *Label2 = nullptr; // "Anteriores"
    QLabel *imgLogo = nullptr;
    QLabel *Image1 = nullptr;

    const std::vector<ControlLayout> &layoutTable() const { return ctlLayout; }
    // The panel's controls in their fixed enumeration order, the order of the layout table.
    const std::vector<QWidget *> &controls() const { return m_controls; }

    // Full screen on `screen`, without frame or pointer, for the public; the window it was
    // before (screen, place and size) comes back with leaveFullScreen() or Esc.
    void enterFullScreen(QScreen *screen);
    void leaveFullScreen();
    bool isOnFullScreen() const { return m_fullScreen; }

signals:
    // The window was closed; it is being destroyed.
    void unloaded();
    void fullScreenLeft();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void captureLayout();
    void applyColours();
    void loadLogo();

    PanelCloseListener &m_console;
    QString m_folder;
    std::vector<QWidget *> m_controls;
    std::vector<QFont> m_fonts; // one per control, reused by every resize
    std::vector<ControlLayout> ctlLayout;
    bool m_centred = false;
    bool m_fullScreen = false;
    QRect m_windowedGeometry;
    QPointer<QWidget> m_keyboardOwner; // the window that had the keyboard before the full screen
};
