#pragma once

#include "core/printersettings.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

class TicketPrinter;

// The issuing point's printer, [Impressora] of QUORVEL.INI: which printer and how it is reached,
// the paper and what goes on every ticket; "Imprimir teste" tries what is typed before it is
// kept, and Gravar writes the section back, keeping the rest of the file.
class PrinterSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Gives the printer of settings typed here, for the test page.
    using PrinterFactory = std::function<std::unique_ptr<TicketPrinter>(const PrinterSettings &)>;

    // `roomName` is the title printed when none is typed.
    PrinterSettingsDialog(const QString &iniPath, const PrinterSettings &current, const QString &roomName,
                          PrinterFactory printers, QWidget *parent = nullptr);
    ~PrinterSettingsDialog() override;

    // As typed.
    PrinterSettings settings() const;

    // Controls, as the dialog's table names them.
    QLabel *connectionLabel = nullptr;
    QComboBox *connection = nullptr;
    QLabel *addressLabel = nullptr;
    QLineEdit *address = nullptr;
    QLabel *deviceLabel = nullptr;
    QLineEdit *device = nullptr;
    QLabel *queueLabel = nullptr;
    QLineEdit *queue = nullptr;
    QLabel *paperLabel = nullptr;
    QComboBox *paper = nullptr;
    QLabel *codePageLabel = nullptr;
    QComboBox *codePage = nullptr;
    QLabel *titleLabel = nullptr;
    QLineEdit *title = nullptr;
    QLabel *footerLabel = nullptr;
    QLineEdit *footer = nullptr;
    QPushButton *test = nullptr;
    QLabel *status = nullptr;
    QPushButton *save = nullptr;
    QPushButton *cancel = nullptr;

private:
    void createControls();
    void showSettings(const PrinterSettings &settings);
    void connectionChosen();
    // What is wrong with what is typed, told in the status line; false when something is.
    bool checked();
    void printTest();
    void testDone(const QString &failure);
    void saveAndClose();

    QString m_path;
    QString m_roomName;
    PrinterFactory m_printers;
    std::unique_ptr<TicketPrinter> m_testPrinter; // kept until its page's outcome comes
};

} // namespace quorvel
