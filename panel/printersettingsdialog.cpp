/*
 * Shows the ticket printer's settings in a dialog, lets the user test them and writes them back to
 * the settings file. The constructor builds the controls from the shared table, fills them from
 * `current` and wires the buttons. `settings()` reads every control back into a `PrinterSettings`,
 * and `checked()`, the test and the save all start from it. At most one test printer exists at a
 * time: `m_testPrinter` holds it from `printTest` until its `done` signal reaches `testDone`, and
 * the Test button stays disabled for that whole time.
 */
#include "printersettingsdialog.h"

#include "panel/printersettingscontrols.h"
#include "panel/tablecontrol.h"
#include "platform/appinfo.h"
#include "platform/printer.h"
#include "platform/style.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quorvel {

namespace {

// Stores each enum value as the item's int data, so `choose` and `chosen` can find it again
// whatever the item's text is.
template<typename Value, std::size_t size>
void fill(QComboBox &box, const std::array<std::pair<Value, const char *>, size> &choices)
{
    for (const auto &[value, text] : choices)
        box.addItem(QString::fromUtf8(text), int(value));
}

template<typename Value>
void choose(QComboBox &box, Value value)
{
    // When the value has no item, `findData` gives -1, and no item is selected.
    box.setCurrentIndex(box.findData(int(value)));
}

template<typename Value>
Value chosen(const QComboBox &box)
{
    // When no item is selected, the data is invalid and reads as 0, so the result is the enum's
    // value 0.
    return Value(box.currentData().toInt());
}

void tell(QLabel &status, const QString &text, const QColor &colour)
{
    status.setText(text);
    // The colour is set through a style sheet so it replaces whatever colour the last message had;
    // empty text clears the line.
    status.setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

} // namespace

PrinterSettingsDialog::PrinterSettingsDialog(const QString &iniPath, const PrinterSettings &current, const QString &roomName,
                                             PrinterFactory printers, QWidget *parent)
    : QDialog(parent)
    , m_path(iniPath)
    , m_roomName(roomName)
    , m_printers(std::move(printers))
{
    setObjectName(QStringLiteral("PrinterSettingsDialog"));
    setWindowTitle(applicationTitle + QStringLiteral(" - Impressora de senhas"));
    // The controls must exist before `showSettings` and the connections, because both go through
    // the member pointers that this call fills in.
    createControls();
    // Filled before the combo box is connected, so filling it does not call `connectionChosen`;
    // the explicit call at the end sets the fields' enabled states once.
    showSettings(current);
    connect(connection, &QComboBox::currentIndexChanged, this, &PrinterSettingsDialog::connectionChosen);
    connect(test, &QPushButton::clicked, this, &PrinterSettingsDialog::printTest);
    connect(save, &QPushButton::clicked, this, &PrinterSettingsDialog::saveAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connectionChosen();
}

PrinterSettingsDialog::~PrinterSettingsDialog() = default;

void PrinterSettingsDialog::createControls()
{
    using namespace printersettings;
    auto *grid = new QGridLayout;
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    // The minimum width of a field is `fieldCharacters` average characters in the dialog's font.
    const int fieldWidth = fontMetrics().averageCharWidth() * fieldCharacters;
    QWidget *previous = nullptr;
    for (const ControlDef &def : controlTable) {
        const QString text = QString::fromUtf8(def.text);
        QWidget *control = createTableControl(this, def.member, text);
        control->setObjectName(QString::fromLatin1(def.name));
        switch (def.role) {
        case Role::Caption:
            grid->addWidget(control, def.row, 0);
            break;
        case Role::Field:
            control->setMinimumWidth(fieldWidth);
            grid->addWidget(control, def.row, 1);
            break;
        case Role::Button:
            grid->addWidget(control, def.row, 1, Qt::AlignLeft);
            break;
        case Role::Status:
            static_cast<QLabel *>(control)->setWordWrap(true);
            grid->addWidget(control, def.row, 0, 1, 2);
            break;
        case Role::Closing:
        case Role::DefaultClosing:
            static_cast<QPushButton *>(control)->setDefault(def.role == Role::DefaultClosing);
            closing->addWidget(control);
            break;
        }
        // Labels are left out of the tab chain. A control that takes no focus is not chained, but
        // it still becomes `previous`.
        if (previous && control->focusPolicy() != Qt::NoFocus && !qobject_cast<QLabel *>(control))
            setTabOrder(previous, control);
        if (!qobject_cast<QLabel *>(control))
            previous = control;
    }
    fill(*connection, connectionChoices);
    fill(*paper, paperChoices);
    fill(*codePage, codePageChoices);
    title->setPlaceholderText(m_roomName);
    footer->setPlaceholderText(QStringLiteral("(nenhuma)"));
    // The port is optional, as the second example shows; `settings()` splits it with
    // `parsePrinterAddress`.
    address->setPlaceholderText(QStringLiteral("192.168.0.50 ou 192.168.0.50:9100"));
#ifdef Q_OS_WIN
    device->setPlaceholderText(QStringLiteral("COM3 ou LPT1"));
#else
    device->setPlaceholderText(QStringLiteral("/dev/usb/lp0 ou /dev/ttyUSB0"));
#endif
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(closing);
    // With `SetFixedSize` the dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PrinterSettingsDialog::showSettings(const PrinterSettings &s)
{
    choose(*connection, s.connection);
    // An address is only shown for a network printer; for any other connection the field is left
    // empty.
    address->setText(s.connection == PrinterConnection::Network ? printerAddressText(s.host, s.port) : QString());
    device->setText(s.device);
    queue->setText(s.queue);
    choose(*paper, s.format.width);
    choose(*codePage, s.format.codePage);
    title->setText(s.title);
    footer->setText(s.footer);
}

PrinterSettings PrinterSettingsDialog::settings() const
{
    PrinterSettings s;
    s.connection = chosen<PrinterConnection>(*connection);
    // Only the field of the chosen connection is read; the fields of the other connections stay at
    // their defaults in the result.
    if (s.connection == PrinterConnection::Network && !parsePrinterAddress(address->text().trimmed(), &s.host, &s.port)) {
        // The raw text is kept with port 0 so that `checkPrinterSettings` reports it as a bad
        // address instead of losing it.
        s.host = address->text();
        s.port = 0; // told as a wrong address by the check
    }
    if (s.connection == PrinterConnection::Device)
        s.device = device->text().trimmed();
    if (s.connection == PrinterConnection::System)
        s.queue = queue->text().trimmed();
    s.format = {chosen<PaperWidth>(*paper), chosen<CodePage>(*codePage)};
    s.title = title->text().trimmed();
    s.footer = footer->text().trimmed();
    return s;
}

// Only the field the chosen kind of printer needs can be typed in.
void PrinterSettingsDialog::connectionChosen()
{
    const PrinterConnection kind = chosen<PrinterConnection>(*connection);
    for (const auto &[field, needed] : {std::pair{address, PrinterConnection::Network}, std::pair{device, PrinterConnection::Device},
                                        std::pair{queue, PrinterConnection::System}})
        field->setEnabled(kind == needed);
    // While a test page is still printing, the button stays off even after the connection changes.
    test->setEnabled(kind != PrinterConnection::None && !m_testPrinter);
    status->clear();
}

bool PrinterSettingsDialog::checked()
{
    QStringList problems;
    // `settings()` is read again on each call, so the check always covers what is typed right now.
    for (const PrinterSettingsProblem &problem : checkPrinterSettings(settings()))
        problems << describePrinterSettingsProblem(problem);
    tell(*status, problems.join(u'\n'), style::failure);
    return problems.isEmpty();
}

void PrinterSettingsDialog::printTest()
{
    // The check runs first, so a bad entry is shown in the status line even while a test is still
    // printing.
    if (!checked() || m_testPrinter)
        return;
    const PrinterSettings s = settings();
    // The factory may give no printer; nothing is sent then, and the status line stays as the
    // check left it.
    m_testPrinter = m_printers(s);
    if (!m_testPrinter)
        return;
    connect(m_testPrinter.get(), &TicketPrinter::done, this, [this](int, const QString &failure) { testDone(failure); });
    test->setEnabled(false);
    tell(*status, QStringLiteral("Imprimindo a página de teste..."), palette().color(QPalette::WindowText));
    // An empty title prints the room name, which is why the title field shows the room name as its
    // placeholder.
    m_testPrinter->send(1, escposTestPage(s.title.isEmpty() ? m_roomName : s.title, s.format));
}

void PrinterSettingsDialog::testDone(const QString &failure)
{
    // Dropped later: this is called from its own signal.
    m_testPrinter.release()->deleteLater();
    test->setEnabled(chosen<PrinterConnection>(*connection) != PrinterConnection::None);
    if (failure.isEmpty())
        tell(*status, QStringLiteral("Página de teste enviada. Confira na impressora os acentos e o corte do papel."),
             style::success);
    else
        tell(*status, QStringLiteral("A página de teste não foi impressa: %1.").arg(failure), style::failure);
}

void PrinterSettingsDialog::saveAndClose()
{
    if (!checked())
        return;
    // `writePrinterSettings` returns an empty string on success, or otherwise a message for the
    // user; on failure the dialog stays open.
    const QString failure = writePrinterSettings(m_path, settings());
    if (!failure.isEmpty()) {
        tell(*status, failure, style::failure);
        return;
    }
    accept();
}

} // namespace quorvel
