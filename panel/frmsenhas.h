#pragma once

#include "core/callboard.h"
#include "panel/proportionallayout.h"

#include <QWidget>
#include <array>
#include <vector>

class QLabel;

namespace quorvel {

class FullScreen;

// The display panel for the public: the current call in huge type, the three before it,
// the client name, a logo. Every control rescales with the window. It draws a counter's
// calls and keeps none: closed, it is gone with what it showed.
class frmSenhas : public QWidget {
    Q_OBJECT
public:
    // Creates the panel hidden and runs its load. `folder` is where LOGO.JPG may be.
    explicit frmSenhas(const QString &folder);

    void draw(const CallBoard &board);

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

    // The board's history as drawn, newest first, the hidden undo slot last.
    using History = std::array<QLabel *, CallBoard::visibleSlots + 1>;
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
    void captureLayout();
    void applyColours();
    void loadLogo();
    void centre();
    QMargins frameMargins() const;

    QString m_folder;
    std::vector<QWidget *> m_controls;
    ProportionalLayout ctlLayout;
    bool m_shown = false;
    bool m_awaitingFrame = false;
    FullScreen *m_fullScreen; // last: making it already sends the panel events
};

} // namespace quorvel
