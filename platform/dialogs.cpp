/*
 * Shows real modal Qt boxes for the Dialogs interface. Each call picks an owner (the given parent,
 * else the active window), passes the box to standOver, blocks in exec, and turns the click into
 * an Answer or a text. An empty title becomes applicationTitle.
 */
#include "dialogs.h"

#include "platform/topmost.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace quorvel {

namespace {

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::None: break;
    }
    // Icon::None, and any value outside the enum, shows no icon.
    return QMessageBox::NoIcon;
}

QWidget *owner(QWidget *parent)
{
    // With no parent and no active window, the box has no owner.
    return parent ? parent : QApplication::activeWindow();
}

} // namespace

QtDialogs::QtDialogs(QWidget *parent)
    : m_parent(parent)
{
}

Answer QtDialogs::message(const Message &message)
{
    QWidget *asker = owner(m_parent);
    QMessageBox box(toQt(message.icon), message.title.isEmpty() ? applicationTitle : message.title, message.text,
                    QMessageBox::NoButton, asker);
    // Messages carry names and paths as they are: never read as markup.
    box.setTextFormat(Qt::PlainText);
    standOver(&box, asker);
    QPushButton *yes = nullptr;
    QPushButton *no = nullptr;
    QPushButton *ok = nullptr;
    if (message.buttons == Buttons::YesNo) {
        yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        // Yes is the default unless No is asked for, so Answer::Ok as the default still means Yes.
        box.setDefaultButton(message.defaultButton == Answer::No ? no : yes);
        // Esc and the window's close button count as a click on No.
        box.setEscapeButton(no);
    } else {
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    // Reached by OK, and by Esc in the single-button box.
    return Answer::Ok;
}

QString QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    QWidget *asker = owner(m_parent);
    QInputDialog dialog(asker);
    standOver(&dialog, asker);
    dialog.setWindowTitle(title.isEmpty() ? applicationTitle : title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // A cancel and an accepted empty field both come back empty, so the caller cannot tell them
    // apart.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

QString QtDialogs::saveFileName(const QString &title, const QString &suggestedPath, const QString &filter)
{
    // Qt's own dialog rather than the desktop's: its buttons are worded by the Portuguese
    // translation the program loads, and it asks before writing over a file.
    return QFileDialog::getSaveFileName(owner(m_parent), title.isEmpty() ? applicationTitle : title, suggestedPath,
                                        filter, nullptr, QFileDialog::DontUseNativeDialog);
}

} // namespace quorvel
