#pragma once

#include "panel/proportionallayout.h"

#include <QWidget>
#include <array>
#include <vector>

class QLabel;

namespace quorvel {

class FullScreen;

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

    QLabel *txtSenha4 = nullptr;
    QLabel *lblCliente = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr; // "Anteriores"
    QLabel *txtSenha3 = nullptr;
    QLabel *txtSenha2 = nullptr;
    QLabel *txtSenha1 = nullptr;
    QLabel *Label1 = nullptr; // "SENHA"
    QLabel *txtSenha = nullptr;

    // The history, newest first: the current call, the three calls before it that the
    // public sees, and the hidden undo slot with the call pushed out of view.
    static constexpr std::size_t visibleSlots = 4;
    using History = std::array<QLabel *, visibleSlots + 1>;
    History history() const { return {txtSenha, txtSenha1, txtSenha2, txtSenha3, txtSenha4}; }

    const std::vector<ControlLayout> &layoutTable() const { return ctlLayout.table(); }
    // The panel's controls in their fixed enumeration order, the order of the layout table.
    const std::vector<QWidget *> &controls() const { return m_controls; }

    FullScreen &fullScreen() { return *m_fullScreen; }

signals:
    // The window was closed; it is being destroyed.
    void unloaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void acceptKeyboard(bool accept);
    void createControls();
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void captureLayout();
    void applyColours();
    void loadLogo();
    void centre();
    QMargins frameMargins() const;

    PanelCloseListener &m_console;
    QString m_folder;
    std::vector<QWidget *> m_controls;
    ProportionalLayout ctlLayout;
    bool m_shown = false;
    bool m_awaitingFrame = false;
    FullScreen *m_fullScreen; // last: making it already sends the panel events
};

} // namespace quorvel
