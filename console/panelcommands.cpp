// The commands on the panel as a whole, the client name and the About box.

#include "console/frmmain.h"
#include "console/daysummary.h"
#include "console/ticketfield.h"
#include "platform/clock.h"
#include "core/publicscreen.h"
#include "platform/dialogs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

using namespace quorvel;

namespace {

const QString author = QStringLiteral("Equipe Quorvel");
const QString maker = QStringLiteral("Quorvel Sistemas de Atendimento");

Message confirmation(const QString &question)
{
    return {question, Buttons::YesNo, Icon::Exclamation, Answer::Yes};
}

} // namespace

void frmMain::Abrir1_Click()
{
    frmSenhas_->show();
    // An open panel may be hidden behind other windows; the keyboard stays with the console.
    frmSenhas_->raise();
}

void frmMain::Limpar1_Click()
{
    if (m_services.dialogs.message(confirmation(QStringLiteral("Limpar as Senhas exibidas no Painel?"))) == Answer::No)
        return;
    frmSenhas_->txtSenha->clear();
    frmSenhas_->txtSenha1->clear();
    frmSenhas_->txtSenha2->clear();
    frmSenhas_->txtSenha3->clear();
}

void frmMain::cancSenha_Click()
{
    frmSenhas &panel = *frmSenhas_.get();
    if (!panel.txtSenha4->text().isEmpty()) {
        txtSenha->setText(panel.txtSenha->text()); // the ticket taken back
        panel.txtSenha->setText(panel.txtSenha1->text());
        panel.txtSenha1->setText(panel.txtSenha2->text());
        panel.txtSenha2->setText(panel.txtSenha3->text());
        panel.txtSenha3->setText(panel.txtSenha4->text());
        panel.txtSenha4->clear();
    }
    cancSenha->setEnabled(false);
}

void frmMain::Restaurar_Click()
{
    const QString question = QStringLiteral("Restaurar as últimas senhas exibidas no Painel?");
    if (m_services.dialogs.message(confirmation(question)) == Answer::Yes) {
        frmSenhas_->txtSenha->setText(txtsenha_bkp->text());
        frmSenhas_->txtSenha1->setText(txtsenha1_bkp->text());
        frmSenhas_->txtSenha2->setText(txtsenha2_bkp->text());
        frmSenhas_->txtSenha3->setText(txtsenha3_bkp->text());
        Restaurar->setEnabled(false);
        txtsenha_bkp->clear();
        txtsenha1_bkp->clear();
        txtsenha2_bkp->clear();
        txtsenha3_bkp->clear();
        Abrir1_Click();
    }
    txtSenha->setFocus();
    SelectAllText(txtSenha);
}

// The panel on the public screen, full screen; chosen again, back to its window.
void frmMain::TelaCheia1_Click()
{
    frmSenhas &panel = *frmSenhas_.get();
    if (panel.isOnFullScreen()) {
        panel.leaveFullScreen();
        return;
    }
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> geometries;
    for (const QScreen *screen : screens)
        geometries << screen->geometry();
    const int chosen = publicScreen(geometries, int(screens.indexOf(screen())));
    if (chosen < 0)
        return;
    panel.enterFullScreen(screens[chosen]);
    TelaCheia1->setChecked(true);
    txtSenha->setFocus();
}

void frmMain::infcli_Click()
{
    // Cancelling gives the empty text, which drops a staged name too.
    lblcliente->setText(m_services.dialogs.inputBox(QStringLiteral("Nome do cliente:")));
}

void frmMain::limpCli_Click()
{
    lblcliente->clear();
}

// The day at a glance, read back from today's log.
void frmMain::resumo1_Click()
{
    const QDate today = m_services.clock.now().date();
    openDaySummary(m_log.pathFor(today), today, this);
}

void frmMain::Label2_DblClick()
{
    const QString year = m_services.clock.now().date().toString(QStringLiteral("yyyy"));
    const QString text = QStringLiteral("Desenvolvido por %1!\n\n%2 - %3").arg(author, year, maker);
    m_services.dialogs.message({text, Buttons::Ok, Icon::Information, Answer::Ok, QStringLiteral("Sobre")});
}
