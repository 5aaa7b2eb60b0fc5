#include "platform/qttranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

// What Qt itself writes where Quorvel names nothing: the standard buttons of message boxes,
// input boxes and file choosers, a text field's edit menu and the file chooser's captions, as
// the attendant reads them (no access key marks, no shortcuts).
QStringList qtTexts()
{
    QStringList texts;
    const QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                                   | QDialogButtonBox::No | QDialogButtonBox::Open | QDialogButtonBox::Close);
    for (const QAbstractButton *button : buttons.buttons())
        texts << button->text();
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    for (const QAction *action : menu->actions())
        texts << action->text().section(u'\t', 0, 0);
    QFileDialog chooser;
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    for (const auto label : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType})
        texts << chooser.labelText(label);
    for (QString &text : texts)
        text.remove(u'&');
    return texts;
}

} // namespace

class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void portuguese_data();
    void portuguese();
    void englishWithoutTheFile_data();
    void englishWithoutTheFile();
};

// Each test starts from Qt untranslated.
void QtTranslationsTest::cleanup()
{
    qDeleteAll(qApp->findChildren<QTranslator *>());
}

void QtTranslationsTest::portuguese_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("portuguese");
    QTest::newRow("Cancel button") << "Cancel" << "Cancelar";
    QTest::newRow("Yes button") << "Yes" << "Sim";
    QTest::newRow("No button") << "No" << "Não";
    QTest::newRow("Open button") << "Open" << "Abrir";
    QTest::newRow("Close button") << "Close" << "Fechar";
    QTest::newRow("field menu: Undo") << "Undo" << "Desfazer";
    QTest::newRow("field menu: Redo") << "Redo" << "Refazer";
    QTest::newRow("field menu: Cut") << "Cut" << "Recortar";
    QTest::newRow("field menu: Copy") << "Copy" << "Copiar";
    QTest::newRow("field menu: Paste") << "Paste" << "Colar";
    QTest::newRow("field menu: Delete") << "Delete" << "Excluir";
    QTest::newRow("field menu: Select All") << "Select All" << "Selecionar tudo";
    QTest::newRow("file chooser: Look in") << "Look in:" << "Procurar em:";
    QTest::newRow("file chooser: File name") << "File name:" << "Nome do arquivo:";
    QTest::newRow("file chooser: Files of type") << "Files of type:" << "Arquivos do tipo:";
}

// From the folders the program looks in: beside the executable (the Windows build's tests
// run beside the copy its packages carry) or Qt's own.
void QtTranslationsTest::portuguese()
{
    QFETCH(QString, english);
    QFETCH(QString, portuguese);
    QVERIFY(quorvel::translateQt());
    const QStringList texts = qtTexts();
    QVERIFY2(texts.contains(portuguese), qPrintable(texts.join(u'|')));
    QVERIFY(!texts.contains(english));
}

void QtTranslationsTest::englishWithoutTheFile_data()
{
    portuguese_data();
}

// The program goes on in English, with a line on the log and no box for the attendant.
void QtTranslationsTest::englishWithoutTheFile()
{
    QFETCH(QString, english);
    QTemporaryDir empty;
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^Textos do Qt em inglês: qtbase_pt_BR\\.qm não foi encontrado")));
    QVERIFY(!quorvel::translateQt({empty.path()}));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QVERIFY(qtTexts().contains(english));
}

QTEST_MAIN(QtTranslationsTest)
#include "tst_qttranslations.moc"
