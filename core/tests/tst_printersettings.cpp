/*
 * Checks parsePrinterSettings, which reads the [Impressora] section of an INI text into
 * PrinterSettings plus a list of problems; describePrinterSettingsProblem, which turns each
 * problem into a message naming QUORVEL.INI and a line; and writePrinterSettings, which rewrites
 * that section in a file on disk. Parsed results must equal settings built by hand, and a written
 * file must parse back to the settings that were written.
 */
#include "core/printersettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

// Lets PrinterSettings be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(quorvel::PrinterSettings)

class PrinterSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void eachWrongValueHasItsMessage_data();
    void eachWrongValueHasItsMessage();
    void writingKeepsTheRestOfTheFile();
};

namespace {

// Builds a network printer with the given host and port and every other field at its default.
PrinterSettings network(const QString &host, int port)
{
    PrinterSettings s;
    s.connection = PrinterConnection::Network;
    s.host = host;
    s.port = port;
    return s;
}

} // namespace

void PrinterSettingsTest::reads_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<PrinterSettings>("expected");

    // Without an [Impressora] section the result equals default-constructed settings.
    QTest::newRow("no section: no printer") << "[Sala]\nServidor=sala.local\n" << PrinterSettings{};
    PrinterSettings narrow;
    narrow.format.width = PaperWidth::Mm58;
    // Without Tipo the connection stays at its default, yet Papel in the same section is still
    // read.
    QTest::newRow("section without Tipo: no printer") << "[Impressora]\nPapel=58\n" << narrow;
    // With no port in Endereco, port 9100 is filled in.
    QTest::newRow("network, the usual port") << "[Impressora]\nTipo=rede\nEndereco=192.168.0.50\n" << network("192.168.0.50", 9100);
    // The section name, the keys and the Tipo value are matched without regard to case.
    QTest::newRow("network, its port, keys in any case") << "[impressora]\ntipo=REDE\nENDERECO=termica.local:9101\n"
                                                         << network("termica.local", 9101);
    // The brackets around an IPv6 address are dropped from host, and the port after them is kept.
    QTest::newRow("network, IPv6 in brackets") << "[Impressora]\nTipo=rede\nEndereco=[fe80::1]:9100\n" << network("fe80::1", 9100);
    PrinterSettings device;
    device.connection = PrinterConnection::Device;
    device.device = QStringLiteral("COM3");
    QTest::newRow("device") << "[Impressora]\nTipo=dispositivo\nDispositivo=COM3\n" << device;
    PrinterSettings queue;
    queue.connection = PrinterConnection::System;
    queue.queue = QStringLiteral("Termica Recepcao");
    queue.format = {PaperWidth::Mm58, CodePage::Windows1252};
    queue.title = QStringLiteral("Cartório do 2º Ofício");
    queue.footer = QStringLiteral("Aguarde ser chamado pelo painel");
    QTest::newRow("system queue, every option")
        << "[Impressora]\nTipo=sistema\nFila=Termica Recepcao\nPapel=58\nCodePage=windows1252\n"
           "Titulo=Cartório do 2º Ofício\nMensagem=Aguarde ser chamado pelo painel\n"
        << queue;
}

void PrinterSettingsTest::reads()
{
    QFETCH(QString, ini);
    QFETCH(PrinterSettings, expected);
    const PrinterSettingsRead read = parsePrinterSettings(ini);
    // Every valid row must parse without a single problem.
    QCOMPARE(read.problems, QList<PrinterSettingsProblem>{});
    QCOMPARE(read.settings, expected);
}

void PrinterSettingsTest::eachWrongValueHasItsMessage_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown Tipo") << "Tipo=usb" << "QUORVEL.INI, linha 2: Tipo deve ser rede";
    // When the required key is missing, as here, the line given is the Tipo line.
    QTest::newRow("network without an address") << "Tipo=rede" << "QUORVEL.INI, linha 2: Endereco deve ser";
    // A port of 70000 is refused, and the line given is that of Endereco.
    QTest::newRow("port out of range") << "Tipo=rede\nEndereco=10.0.0.5:70000" << "QUORVEL.INI, linha 3: Endereco deve ser";
    QTest::newRow("address with a space") << "Tipo=rede\nEndereco=10.0.0.5 9100" << "QUORVEL.INI, linha 3: Endereco deve ser";
    QTest::newRow("device without its file") << "Tipo=dispositivo" << "QUORVEL.INI, linha 2: Dispositivo deve ser";
    QTest::newRow("queue with a slash") << "Tipo=sistema\nFila=a/b" << "QUORVEL.INI, linha 3: Fila deve ser";
    QTest::newRow("paper of 76 mm") << "Papel=76" << "QUORVEL.INI, linha 2: Papel deve ser 80 ou 58";
    QTest::newRow("UTF-8 is no code page") << "CodePage=UTF8" << "QUORVEL.INI, linha 2: CodePage deve ser PC860";
    // 49 characters is one past the 48 allowed for the title.
    QTest::newRow("title longer than the paper") << "Titulo=" + QString(49, u'X') << "QUORVEL.INI, linha 2: Titulo deve ter no máximo 48";
    QTest::newRow("unknown key") << "Porta=9100" << "QUORVEL.INI, linha 2: Porta não é uma opção da seção [Impressora]";
}

void PrinterSettingsTest::eachWrongValueHasItsMessage()
{
    QFETCH(QString, ini);
    QFETCH(QString, message);
    const PrinterSettingsRead read = parsePrinterSettings("[Impressora]\n" + ini + "\n");
    QCOMPARE(read.problems.size(), 1);
    QVERIFY2(describePrinterSettingsProblem(read.problems[0]).startsWith(message),
             qPrintable(describePrinterSettingsProblem(read.problems[0])));
}

void PrinterSettingsTest::writingKeepsTheRestOfTheFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("QUORVEL.INI");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A CRLF file with a comment line and sections before and after [Impressora], all of which
    // must survive the rewrite.
    file.write("; a recepção\r\n[Sala]\r\nServidor=sala.local\r\n\r\n[Impressora]\r\nTipo=dispositivo\r\nDispositivo=COM3\r\n\r\n[Fila]\r\nEmissao=1\r\n");
    file.close();

    PrinterSettings settings = network("10.0.0.5", 9101);
    settings.footer = QStringLiteral("Obrigado pela visita");
    // An empty string returned means the write succeeded.
    QCOMPARE(writePrinterSettings(path, settings), QString());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    file.close();
    // Only the [Impressora] lines change, in place; Papel and CodePage are written with their
    // defaults, an empty title is left out, and the blank line after the old section is not kept.
    QCOMPARE(written, "; a recepção\r\n[Sala]\r\nServidor=sala.local\r\n\r\n[Impressora]\r\nTipo=rede\r\nEndereco=10.0.0.5:9101\r\n"
                      "Papel=80\r\nCodePage=PC860\r\nMensagem=Obrigado pela visita\r\n[Fila]\r\nEmissao=1\r\n");
    QCOMPARE(parsePrinterSettings(written).settings, settings);

    // Writing default settings removes the section altogether.
    QCOMPARE(writePrinterSettings(path, PrinterSettings{}), QString());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("Impressora"));
}

QTEST_GUILESS_MAIN(PrinterSettingsTest)
#include "tst_printersettings.moc"
