/*
 * Tests the ESC/POS bytes built by core/ticketprint by handing them to readEscpos, which turns the
 * stream back into lines. Each line carries its text, alignment, width and height magnification
 * and any raster image, and the read also keeps the code page, the cut count and a list of
 * anything unexpected. Each test checks those decoded lines instead of raw bytes. Every test that
 * prints expects the unknown list to be empty, which proves no other command was sent. The last
 * test checks that readEscpos does fill that list for commands it was not made for, and
 * sampleTicket and blackBox supply the fixtures.
 */
#include "core/ticketprint.h"
#include "escposreader.h"

#include <QTest>
#include <QTimeZone>

using namespace quorvel;

namespace {

// Builds a picture with every dot set, so that the raster test can find where the black begins and
// how wide it is. The product of the two sides is taken in std::size_t.
MonoImage blackBox(int width, int height)
{
    MonoImage image{width, height, {}};
    image.dots.assign(std::size_t(width) * std::size_t(height), true);
    return image;
}

// The baseline ticket each test edits. The title has accented letters so that code-page encoding
// is exercised. The issued time is built with no zone and so is local time, which ticketIssuedText
// prints unchanged.
PrintedTicket sampleTicket()
{
    PrintedTicket ticket;
    ticket.title = QStringLiteral("Prefeitura de São João");
    ticket.ticket = 42;
    ticket.issued = QDateTime(QDate(2026, 3, 14), QTime(8, 5, 9));
    ticket.ahead = 3;
    return ticket;
}

} // namespace

class TestTicketPrint : public QObject {
    Q_OBJECT
private slots:
    void ticket_data();
    void ticket();
    void widthsAndPages_data();
    void widthsAndPages();
    void encoding_data();
    void encoding();
    void wrapping_data();
    void wrapping();
    void controlCharactersNeverReachThePrinter();
    void logoRaster_data();
    void logoRaster();
    void issuedInTheOfficesTime();
    void testPage_data();
    void testPage();
    void readerTellsWhatElseIsSent_data();
    void readerTellsWhatElseIsSent();
};

void TestTicketPrint::ticket_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<TicketKind>("kind");
    QTest::addColumn<int>("ahead");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QStringList>("expected");

    const QString title = QStringLiteral("Prefeitura de São João");
    const QString issued = QStringLiteral("14/03/2026 08:05:09");
    // Expected lines in order: the title, SENHA, the number, and the kind only when it is not
    // Normal. Then come the blank line printed at the return to normal size, the issued time and
    // the ahead text. With a footer, a blank line and the footer follow.
    QTest::newRow("normal, one digit, nobody ahead")
        << 1 << TicketKind::Normal << 0 << QString()
        << QStringList{title, QStringLiteral("SENHA"), QStringLiteral("1"), QString(), issued, QStringLiteral("Ninguém à frente")};
    QTest::newRow("preferential, four digits, one ahead")
        << 9999 << TicketKind::Preferential << 1 << QString()
        << QStringList{title, QStringLiteral("SENHA"), QStringLiteral("9999"), QStringLiteral("PREFERENCIAL"), QString(),
                       issued, QStringLiteral("1 pessoa aguardando à frente")};
    QTest::newRow("over 80, a footer")
        << 42 << TicketKind::Over80 << 12 << QStringLiteral("Obrigado pela visita")
        << QStringList{title, QStringLiteral("SENHA"), QStringLiteral("42"), QStringLiteral("PRIORIDADE 80+"), QString(),
                       issued, QStringLiteral("12 pessoas aguardando à frente"), QString(), QStringLiteral("Obrigado pela visita")};
}

// What the office reads, in order, and the cut: nothing else is sent.
void TestTicketPrint::ticket()
{
    QFETCH(int, number);
    QFETCH(TicketKind, kind);
    QFETCH(int, ahead);
    QFETCH(QString, footer);
    QFETCH(QStringList, expected);

    PrintedTicket ticket = sampleTicket();
    ticket.ticket = number;
    ticket.kind = kind;
    ticket.ahead = ahead;
    ticket.footer = footer;
    // An empty PrinterFormat is passed, and the check of the code page below expects that default
    // format to select PC860.
    const EscposRead read = readEscpos(escposTicket(ticket, {}));

    QVERIFY(read.initialised);
    QVERIFY(read.codePage == CodePage::Pc860);
    QCOMPARE(read.unknown, QStringList());
    QCOMPARE(read.cuts, 1);
    QVERIFY(read.partialCut);
    QStringList texts = read.texts();
    while (!texts.isEmpty() && texts.last().isEmpty()) // the feed to the cutter
        texts.removeLast();
    QCOMPARE(texts, expected);
    // Every line is centred, the number included, because escposTicket sets ESC a once at the
    // start and never changes it.
    for (const auto &line : read.lines)
        QCOMPARE(line.align, EscposRead::Align::Centre);

    const auto *printedNumber = read.lineWith(QString::number(number));
    // The number must print at exactly ticketNumberMagnification in both directions.
    QCOMPARE(printedNumber->width, ticketNumberMagnification);
    QCOMPARE(printedNumber->height, ticketNumberMagnification);
    if (kind != TicketKind::Normal)
        QCOMPARE(read.lineWith(ticketKindPrinted(kind))->width, 2);
    QCOMPARE(read.lineWith(QStringLiteral("14/03/2026 08:05:09"))->width, 1);
}

void TestTicketPrint::widthsAndPages_data()
{
    QTest::addColumn<PaperWidth>("width");
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<int>("escposNumber");

    // escposNumber is the byte that must follow ESC t for each page. It is read straight from the
    // output at offsets 2 to 4, right after the two bytes of ESC @.
    QTest::newRow("80 mm, PC860") << PaperWidth::Mm80 << CodePage::Pc860 << 3;
    QTest::newRow("58 mm, PC860") << PaperWidth::Mm58 << CodePage::Pc860 << 3;
    QTest::newRow("80 mm, PC850") << PaperWidth::Mm80 << CodePage::Pc850 << 2;
    QTest::newRow("58 mm, PC858") << PaperWidth::Mm58 << CodePage::Pc858 << 19;
    QTest::newRow("80 mm, Windows-1252") << PaperWidth::Mm80 << CodePage::Windows1252 << 16;
}

// Every page prints the same Portuguese, and every line fits the paper at its size.
void TestTicketPrint::widthsAndPages()
{
    QFETCH(PaperWidth, width);
    QFETCH(CodePage, page);
    QFETCH(int, escposNumber);

    PrintedTicket ticket = sampleTicket();
    // The title and footer are longer than either paper's columns, so both must wrap.
    ticket.title = QStringLiteral("Secretaria Municipal de Assistência Social e Cidadania de São João da Boa Vista");
    ticket.ticket = 9999;
    ticket.kind = TicketKind::Over80;
    ticket.footer = QStringLiteral("Atenção: guarde esta senha até ser chamado no guichê indicado no painel da sala");
    // A logo makes the raster the first decoded line, which the index arithmetic below counts on.
    ticket.logo = blackBox(200, 50);
    const QByteArray bytes = escposTicket(ticket, {width, page});
    QCOMPARE(bytes.mid(2, 3), QByteArray("\x1bt") + char(escposNumber));

    const EscposRead read = readEscpos(bytes);
    QVERIFY(read.codePage == page);
    QCOMPARE(read.unknown, QStringList());
    // The long title and footer wrapped whole, word for word, at the paper's columns.
    const QStringList texts = read.texts();
    // The texts run as follows: the logo's line at 0, the title lines from 1, SENHA at number - 1
    // and the number itself at number. So mid(1, number - 2) is exactly the wrapped title.
    const qsizetype number = texts.indexOf(QStringLiteral("9999"));
    QCOMPARE(texts.mid(1, number - 2).join(u' '), ticket.title); // after the logo's line, before SENHA
    // Joining from the number on takes in the kind, blank, date, ahead, blank and footer lines.
    // simplified collapses the spaces the blank lines leave, so the wrapped footer must match word
    // for word.
    QVERIFY(texts.mid(number).join(u' ').simplified().endsWith(ticket.footer));
    QVERIFY(read.lineWith(QStringLiteral("PRIORIDADE 80+")));
    // Every character in this title and footer exists on each tested page, so any ? would mean a
    // character was lost in encoding.
    QVERIFY(!read.texts().join(u'\n').contains(u'?'));
    for (const auto &line : read.lines) {
        // A text line takes its character count times its width magnification in columns, which
        // must not exceed paperColumns. An image line must be the full raster width.
        if (line.image.isNull())
            QVERIFY2(line.text.size() * line.width <= paperColumns(width), qPrintable(line.text));
        else
            QCOMPARE(line.image.width, paperDots(width));
    }
}

void TestTicketPrint::encoding_data()
{
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // From the pages' published tables.
    QTest::newRow("PC860 ã õ ç Ê") << CodePage::Pc860 << QStringLiteral("ãõçÊ") << QByteArray("\x84\x94\x87\x89");
    QTest::newRow("PC860 Á Ã Ó Ú") << CodePage::Pc860 << QStringLiteral("ÁÃÓÚ") << QByteArray("\x86\x8e\x9f\x96");
    // A character the page lacks is written as ?. Rows like this skip the round trip below, since
    // ? decodes to itself and not to the original.
    QTest::newRow("PC860 has no €") << CodePage::Pc860 << QStringLiteral("5 €") << QByteArray("5 ?");
    QTest::newRow("PC850 ã Õ ç Ê") << CodePage::Pc850 << QStringLiteral("ãÕçÊ") << QByteArray("\xc6\xe5\x87\xd2");
    // PC850 and PC858 differ at one byte, so encoding for one cannot stand in for the other.
    QTest::newRow("PC850 has ı where PC858 has €") << CodePage::Pc850 << QStringLiteral("€ı") << QByteArray("?\xd5");
    QTest::newRow("PC858 €") << CodePage::Pc858 << QStringLiteral("€ã") << QByteArray("\xd5\xc6");
    QTest::newRow("Windows-1252 ã Ê €") << CodePage::Windows1252 << QStringLiteral("ãÊ€") << QByteArray("\xe3\xca\x80");
    // The arrow is absent from every page. The emoji is a surrogate pair, and encodeForCodePage
    // handles one UTF-16 unit at a time, so it becomes two ?.
    QTest::newRow("outside every page") << CodePage::Pc860 << QStringLiteral("a→b😀") << QByteArray("a?b??");
}

void TestTicketPrint::encoding()
{
    QFETCH(CodePage, page);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    QCOMPARE(encodeForCodePage(text, page), bytes);
    // Decoding is checked only where every character had a byte, since ? loses the original
    // character.
    if (!bytes.contains('?'))
        QCOMPARE(decodeFromCodePage(bytes, page), text);
}

void TestTicketPrint::wrapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("fits") << QStringLiteral("Prefeitura de São João") << 32 << QStringList{QStringLiteral("Prefeitura de São João")};
    // A line may reach the width exactly: 4 + 1 + 4 = 9 columns.
    QTest::newRow("exactly the width") << QStringLiteral("abcd efgh") << 9 << QStringList{QStringLiteral("abcd efgh")};
    // Secretaria Municipal de is 23 columns, and adding Assistência would make 23 + 1 + 11 = 35 >
    // 32, so the break falls before it. The rest is 30 columns and fits.
    QTest::newRow("between words")
        << QStringLiteral("Secretaria Municipal de Assistência Social e Cidadania") << 32
        << QStringList{QStringLiteral("Secretaria Municipal de"), QStringLiteral("Assistência Social e Cidadania")};
    QTest::newRow("spaces and line breaks are one space")
        << QStringLiteral("  Volte\n sempre  ") << 32 << QStringList{QStringLiteral("Volte sempre")};
    // The address is one 43-character word on 16 columns. ver cannot take it, so ver goes alone,
    // and the word is cut into 16, 16 and 11 characters. The last piece starts a line that later
    // words could join.
    QTest::newRow("a word longer than a line is cut")
        << QStringLiteral("ver www.prefeituradesaojoaodaboavista.sp.gov.br") << 16
        << QStringList{QStringLiteral("ver"), QStringLiteral("www.prefeiturade"), QStringLiteral("saojoaodaboavist"),
                       QStringLiteral("a.sp.gov.br")};
    // Empty text gives no lines rather than one empty line. escposTicket relies on this to leave
    // out a Normal ticket's kind line and an absent footer.
    QTest::newRow("empty") << QString() << 32 << QStringList();
}

void TestTicketPrint::wrapping()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QFETCH(QStringList, lines);

    QCOMPARE(wrappedLines(text, columns), lines);
}

// The title and footer come from the office's INI: an ESC there must not become a command.
void TestTicketPrint::controlCharactersNeverReachThePrinter()
{
    PrintedTicket ticket = sampleTicket();
    // ESC and DEL go into the title, and GS and 0x01 into the footer. encodeForCodePage passes
    // only 0x20 to 0x7E plus the page's own characters, so each of these becomes ?.
    ticket.title = QStringLiteral("Sala\x1b" "d\x7f" "1");
    ticket.footer = QStringLiteral("fim\x1dV\x01");
    const EscposRead read = readEscpos(escposTicket(ticket, {}));

    QCOMPARE(read.unknown, QStringList());
    // A single cut shows that the GS V in the footer did not become a second cut.
    QCOMPARE(read.cuts, 1);
    QVERIFY(read.lineWith(QStringLiteral("Sala?d?1")));
    QVERIFY(read.lineWith(QStringLiteral("fim?V?")));
}

void TestTicketPrint::logoRaster_data()
{
    QTest::addColumn<PaperWidth>("width");
    QTest::addColumn<int>("logoWidth");
    QTest::addColumn<int>("firstBlack"); // where the centred picture starts on the raster
    QTest::addColumn<int>("blackWidth");

    // firstBlack is (paper dots - logo width) / 2 with integer division: (576 - 101) / 2 = 237 and
    // (384 - 100) / 2 = 142.
    QTest::newRow("80 mm, narrower") << PaperWidth::Mm80 << 101 << 237 << 101;
    QTest::newRow("58 mm, narrower") << PaperWidth::Mm58 << 100 << 142 << 100;
    QTest::newRow("80 mm, as wide") << PaperWidth::Mm80 << 576 << 0 << 576;
    // 500 dots on 384 shows 384 and drops (500 - 384) / 2 = 58 dots on the left and the other 58
    // on the right, so the black starts at dot 0.
    QTest::newRow("58 mm, wider is cut on both sides") << PaperWidth::Mm58 << 500 << 0 << 384;
}

// The raster is the paper's width, the picture in its middle, sent before the title.
void TestTicketPrint::logoRaster()
{
    QFETCH(PaperWidth, width);
    QFETCH(int, logoWidth);
    QFETCH(int, firstBlack);
    QFETCH(int, blackWidth);

    PrintedTicket ticket = sampleTicket();
    ticket.logo = blackBox(logoWidth, 30);
    const EscposRead read = readEscpos(escposTicket(ticket, {width, CodePage::Pc860}));

    QCOMPARE(read.unknown, QStringList());
    QVERIFY(!read.lines.front().image.isNull());
    const MonoImage raster = read.lines.front().image;
    QCOMPARE(raster.width, paperDots(width));
    QCOMPARE(raster.height, 30);
    // The last of the 30 rows is checked, so that an error in the per-row offset, which grows with
    // each row, would show there.
    const auto row = raster.dots.begin() + std::ptrdiff_t(raster.width) * 29;
    QCOMPARE(std::find(row, row + raster.width, true) - row, firstBlack);
    QCOMPARE(std::count(row, row + raster.width, true), blackWidth);
    // The raster's own line carries no text, and the title is the next line.
    QCOMPARE(read.texts().first(), QStringLiteral(""));
    QCOMPARE(read.texts().at(1), QStringLiteral("Prefeitura de São João"));
}

// The keeper's clock reading may come in UTC: the paper shows the office's time.
void TestTicketPrint::issuedInTheOfficesTime()
{
    const QDateTime local(QDate(2026, 12, 31), QTime(23, 59, 58));
    // The same instant given in UTC or in another zone must print the same local wall-clock text,
    // since ticketIssuedText converts to local time first.
    QCOMPARE(ticketIssuedText(local.toUTC()), QStringLiteral("31/12/2026 23:59:58"));
    QCOMPARE(ticketIssuedText(local.toTimeZone(QTimeZone(QByteArray("Asia/Tokyo")))), QStringLiteral("31/12/2026 23:59:58"));
}

void TestTicketPrint::testPage_data()
{
    QTest::addColumn<PaperWidth>("width");
    QTest::addColumn<CodePage>("page");

    QTest::newRow("80 mm, PC860") << PaperWidth::Mm80 << CodePage::Pc860;
    QTest::newRow("58 mm, PC850") << PaperWidth::Mm58 << CodePage::Pc850;
    QTest::newRow("58 mm, Windows-1252") << PaperWidth::Mm58 << CodePage::Windows1252;
}

void TestTicketPrint::testPage()
{
    QFETCH(PaperWidth, width);
    QFETCH(CodePage, page);

    // The title includes ê, so it must survive every page tested.
    const EscposRead read = readEscpos(escposTestPage(QStringLiteral("Guichê da Prefeitura"), {width, page}));
    QCOMPARE(read.unknown, QStringList());
    QVERIFY(read.codePage == page);
    QCOMPARE(read.cuts, 1);
    for (const char *text : {"Guichê da Prefeitura", "á à â ã é ê í ó ô õ ú ç", "Á À Â Ã É Ê Í Ó Ô Õ Ú Ç", "GUICHÊ",
                             "PREFERÊNCIA", "Aguarde ser chamado"})
        QVERIFY2(read.lineWith(QString::fromUtf8(text)), text);
    // The test page names the page it was sent with, so that a printout shows which table the
    // printer used.
    QVERIFY(read.texts().join(u'\n').contains(codePageDescription(page)));
    // The test page prints 9999 at the ticket number's magnification, so the widest number can be
    // seen at its real size.
    QCOMPARE(read.lineWith(QStringLiteral("9999"))->width, ticketNumberMagnification);
    // The ruler spans the paper, left aligned.
    const auto *ruler = read.lineWith(QStringLiteral("1234567890").repeated(5).first(paperColumns(width)));
    QVERIFY(ruler);
    QCOMPARE(ruler->align, EscposRead::Align::Left);
}

void TestTicketPrint::readerTellsWhatElseIsSent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("unknown");

    // Each row pairs a byte stream that starts with ESC @ and one message readEscpos must put in
    // unknown for the command after it.
    QTest::newRow("bold (ESC E)") << QByteArray("\x1b@\x1b" "E\x01" "A\n") << QStringLiteral("0x1b at 2");
    QTest::newRow("status request (DLE EOT)") << QByteArray("\x1b@\x10\x04\x01") << QStringLiteral("0x10 at 2");
    QTest::newRow("size changed within a line") << QByteArray("\x1b@A\x1d!\x11" "B\n") << QStringLiteral("GS ! within a line");
    // QByteArrayLiteral keeps the trailing zero byte, which the const char * constructor would
    // stop at.
    QTest::newRow("a code page we do not write") << QByteArrayLiteral("\x1b@\x1bt\x00") << QStringLiteral("ESC t 0");
    QTest::newRow("text never fed") << QByteArray("\x1b@fim") << QStringLiteral("text never fed: fim");
    // The header gives 2 bytes per row and 2 rows, 4 bytes in all, but only one byte follows.
    QTest::newRow("a raster cut short") << QByteArrayLiteral("\x1b@\x1dv0\x00\x02\x00\x02\x00\xff") << QStringLiteral("GS v 0 0 with 2 x 2 bytes");
}

// A reader that saw nothing unknown in what it was not made for would prove nothing above.
void TestTicketPrint::readerTellsWhatElseIsSent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, unknown);

    // readEscpos is run a second time only to print the whole unknown list if the check fails.
    QVERIFY2(readEscpos(bytes).unknown.contains(unknown), qPrintable(readEscpos(bytes).unknown.join(u'|')));
}

QTEST_GUILESS_MAIN(TestTicketPrint)
#include "tst_ticketprint.moc"
