/*
 * Tests the F9 printer settings dialog through its widgets over a QUORVEL.INI that already holds
 * an unrelated [Sala] section. The Dialog helper builds the dialog with a printer factory that
 * records each FakePrinter it makes, how many it has made and the settings it was given. That lets
 * tests check what a test page sends and when it is sent, the status text after the printer
 * finishes, and what Gravar writes to or leaves in the file.
 */
#include "childnamed.h"
#include "core/inisection.h"
#include "panel/printersettingsdialog.h"
#include "testprinter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

namespace {

const QString room = QStringLiteral("recepcao");
// The section every test expects Gravar to keep, or a refused value to leave untouched.
const QByteArray otherSections = "[Sala]\r\nServidor=sala.local\r\nEmissor=2\r\n";

// F9's dialog over a QUORVEL.INI of the test's, its test page going to a printer whose outcome
// the test gives.
struct Dialog {
    // Members, including the dialog, are built in declaration order before this body writes the
    // file.
    Dialog()
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(otherSections);
    }

    QLineEdit *field(const char *name) const { return childNamed<QLineEdit>(dialog, name); }
    QComboBox *choice(const char *name) const { return childNamed<QComboBox>(dialog, name); }
    QPushButton *button(const char *name) const { return childNamed<QPushButton>(dialog, name); }
    QString status() const { return childNamed<QLabel>(dialog, "lblResultado")->text(); }
    // Selects the combo entry whose item data is the connection's int value.
    void chooseConnection(PrinterConnection connection)
    {
        QComboBox *box = choice("cboTipo");
        box->setCurrentIndex(box->findData(int(connection)));
    }
    QString written() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("QUORVEL.INI"));
    // Not owned; the dialog holds the unique_ptr that the factory returns.
    FakePrinter *printer = nullptr; // the last the dialog asked for
    int printersMade = 0;
    PrinterSettings tried;
    // The factory is the only way the dialog gets a printer, so printersMade counts test pages
    // that were attempted.
    PrinterSettingsDialog dialog{path, {}, room, [this](const PrinterSettings &s) {
        auto made = std::make_unique<FakePrinter>();
        printer = made.get();
        ++printersMade;
        tried = s;
        return std::unique_ptr<TicketPrinter>(std::move(made));
    }};
};

} // namespace

class PrinterSettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void onlyTheChosenKindsFieldIsTyped();
    void theTestPageGoesToWhatIsTypedAndTellsItsOutcome_data();
    void theTestPageGoesToWhatIsTypedAndTellsItsOutcome();
    void aWrongValueIsToldAndNothingIsWritten();
    void gravarWritesTheSectionAndKeepsTheRest();
};

void PrinterSettingsDialogTest::onlyTheChosenKindsFieldIsTyped()
{
    Dialog d;
    // With no connection chosen there is nothing to try, so Teste starts disabled.
    QVERIFY(!d.button("cmdTeste")->isEnabled()); // no printer: nothing to try
    d.chooseConnection(PrinterConnection::Device);
    QVERIFY(d.field("txtDispositivo")->isEnabled());
    QVERIFY(!d.field("txtEndereco")->isEnabled());
    QVERIFY(!d.field("txtFila")->isEnabled());
    QVERIFY(d.button("cmdTeste")->isEnabled());
}

void PrinterSettingsDialogTest::theTestPageGoesToWhatIsTypedAndTellsItsOutcome_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("status");
    // An empty failure string means the job succeeded.
    QTest::newRow("printed") << QString() << "Página de teste enviada. Confira na impressora os acentos e o corte do papel.";
    QTest::newRow("out of paper") << printFailure::noPaper << "A página de teste não foi impressa: Impressora sem papel.";
}

void PrinterSettingsDialogTest::theTestPageGoesToWhatIsTypedAndTellsItsOutcome()
{
    QFETCH(QString, failure);
    QFETCH(QString, status);
    Dialog d;
    d.chooseConnection(PrinterConnection::Network);
    d.field("txtEndereco")->setText(QStringLiteral("10.0.0.5:9101"));
    d.choice("cboPapel")->setCurrentIndex(d.choice("cboPapel")->findData(int(PaperWidth::Mm58)));
    QTest::mouseClick(d.button("cmdTeste"), Qt::LeftButton);
    QCOMPARE(d.printersMade, 1);
    QCOMPARE(d.tried.host, QStringLiteral("10.0.0.5"));
    QCOMPARE(d.tried.port, 9101);
    QCOMPARE(d.printer->jobs.size(), 1);
    // Untitled: the room's name, on 58 mm paper.
    QVERIFY(d.printer->jobs[0].second == escposTestPage(room, {PaperWidth::Mm58, CodePage::Pc860}));
    // Teste is disabled until the pending job finishes, then enabled again.
    QVERIFY(!d.button("cmdTeste")->isEnabled()); // one page at a time
    d.printer->finish(failure);
    QCOMPARE(d.status(), status);
    QVERIFY(d.button("cmdTeste")->isEnabled());
    // A test page only tries the settings; no [Impressora] section may be written.
    QVERIFY(!QFile::exists(d.path) || !d.written().contains(QStringLiteral("Impressora"))); // tried, not kept
}

void PrinterSettingsDialogTest::aWrongValueIsToldAndNothingIsWritten()
{
    Dialog d;
    d.chooseConnection(PrinterConnection::Network);
    // A space instead of a colon must be refused.
    d.field("txtEndereco")->setText(QStringLiteral("10.0.0.5 9100"));
    QTest::mouseClick(d.button("cmdGravar"), Qt::LeftButton);
    QVERIFY(d.status().startsWith(QStringLiteral("Endereco deve ser")));
    QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
    QTest::mouseClick(d.button("cmdTeste"), Qt::LeftButton);
    // A refused address also stops the test page before any printer is made.
    QCOMPARE(d.printersMade, 0);
    // The file is byte for byte what the test wrote.
    QCOMPARE(d.written(), QString::fromUtf8(otherSections));
}

void PrinterSettingsDialogTest::gravarWritesTheSectionAndKeepsTheRest()
{
    Dialog d;
    d.chooseConnection(PrinterConnection::System);
    d.field("txtFila")->setText(QStringLiteral("Termica"));
    d.field("txtMensagem")->setText(QStringLiteral("Aguarde ser chamado no painel"));
    QTest::mouseClick(d.button("cmdGravar"), Qt::LeftButton);
    QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
    // The new section is appended after the kept ones with CRLF endings; Papel=80 and
    // CodePage=PC860 are written although this test never sets them.
    QCOMPARE(d.written(), QString::fromUtf8(otherSections)
                              + "[Impressora]\r\nTipo=sistema\r\nFila=Termica\r\nPapel=80\r\nCodePage=PC860\r\n"
                                "Mensagem=Aguarde ser chamado no painel\r\n");
}

QTEST_MAIN(PrinterSettingsDialogTest)
#include "tst_printersettingsdialog.moc"
