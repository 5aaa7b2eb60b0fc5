/*
 * Checks that ditheredLogo fits a picture into the paper's logo box, turns greys into a matching
 * share of black dots and returns a null image for a null picture. It also prints a sample ticket
 * through escposTicket, reads the bytes back with readEscpos and draws them with escposPicture
 * into a PNG in the current folder.
 */
#include "platform/ticketlogo.h"
#include "escpospicture.h"

#include <QDir>
#include <QTest>

using namespace quorvel;

namespace {

// The share of dots that print black; the result is a fraction from 0 to 1.
double blackShare(const MonoImage &image)
{
    return double(std::count(image.dots.begin(), image.dots.end(), true)) / double(image.dots.size());
}

} // namespace

class TestTicketLogo : public QObject {
    Q_OBJECT
private slots:
    void size_data();
    void size();
    void tones_data();
    void tones();
    void nullPicture();
    void picture_data();
    void picture();
};

// Expected sizes follow from the box of 576 x 144 dots on 80 mm and 384 x 96 on 58 mm and from the
// smaller of the two scales. For 1000 x 100 on 80 mm the scale is min(0.576, 1.44), giving 576 x
// 57.6, rounded to 58. For 95 x 66 it is min(6.06, 2.18), giving 207 x 144. For 5000 x 1 on 58 mm
// the height comes to 0.08, which the clamp raises to 1.
void TestTicketLogo::size_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<PaperWidth>("width");
    QTest::addColumn<QSize>("printed");

    QTest::newRow("80 mm, wide: the paper's width") << QSize(1000, 100) << PaperWidth::Mm80 << QSize(576, 58);
    QTest::newRow("58 mm, wide: the paper's width") << QSize(1000, 100) << PaperWidth::Mm58 << QSize(384, 38);
    QTest::newRow("80 mm, tall: a quarter of the width high") << QSize(100, 400) << PaperWidth::Mm80 << QSize(36, 144);
    QTest::newRow("58 mm, tall: a quarter of the width high") << QSize(100, 400) << PaperWidth::Mm58 << QSize(24, 96);
    QTest::newRow("80 mm, small: enlarged to the box") << QSize(95, 66) << PaperWidth::Mm80 << QSize(207, 144);
    QTest::newRow("58 mm, a thin line keeps a dot") << QSize(5000, 1) << PaperWidth::Mm58 << QSize(384, 1);
}

void TestTicketLogo::size()
{
    QFETCH(QSize, picture);
    QFETCH(PaperWidth, width);
    QFETCH(QSize, printed);

    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::black);
    const MonoImage logo = ditheredLogo(image, width);
    QCOMPARE(QSize(logo.width, logo.height), printed);
    // The dots hold one entry per printed dot, row after row, with no padding.
    QCOMPARE(logo.dots.size(), std::size_t(printed.width() * printed.height()));
}

void TestTicketLogo::tones_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("black"); // the share of black dots

    QTest::newRow("white") << QColor(Qt::white) << 0.0;
    QTest::newRow("black") << QColor(Qt::black) << 1.0;
    // A grey of 128 is about 50% of white, so dithering leaves about half the dots black. A grey
    // of 191 leaves about 1 - 191/255 = 0.25 black.
    QTest::newRow("half grey: every other dot") << QColor(128, 128, 128) << 0.5;
    QTest::newRow("light grey: one dot in four") << QColor(191, 191, 191) << 0.25;
    // A fully transparent fill is drawn over the white canvas and leaves it white.
    QTest::newRow("transparent is paper") << QColor(0, 0, 0, 0) << 0.0;
}

// Greys become a share of black dots, not all white or all black as a threshold would make them.
void TestTicketLogo::tones()
{
    QFETCH(QColor, colour);
    QFETCH(double, black);

    QImage image(400, 100, QImage::Format_ARGB32);
    image.fill(colour);
    const MonoImage logo = ditheredLogo(image, PaperWidth::Mm80);
    QVERIFY2(std::abs(blackShare(logo) - black) < 0.02, qPrintable(QString::number(blackShare(logo))));
}

void TestTicketLogo::nullPicture()
{
    QVERIFY(ditheredLogo(QImage(), PaperWidth::Mm80).isNull());
}

void TestTicketLogo::picture_data()
{
    QTest::addColumn<PaperWidth>("width");
    QTest::addColumn<QString>("file");

    QTest::newRow("80 mm") << PaperWidth::Mm80 << QStringLiteral("impressao-80mm.png");
    QTest::newRow("58 mm") << PaperWidth::Mm58 << QStringLiteral("impressao-58mm.png");
}

// The README's pictures of a ticket, written to this test's build folder: a preferential
// ticket with the program's logo, a title that wraps on 58 mm and a footer.
void TestTicketLogo::picture()
{
    QFETCH(PaperWidth, width);
    QFETCH(QString, file);

    const QImage sample(QStringLiteral(":/pictures/console-logo.png"));
    QVERIFY(!sample.isNull());
    PrintedTicket ticket;
    ticket.title = QStringLiteral("Prefeitura Municipal de São João");
    ticket.ticket = 42;
    ticket.kind = TicketKind::Preferential;
    ticket.issued = QDateTime(QDate(2026, 3, 14), QTime(8, 5, 9));
    ticket.ahead = 3;
    ticket.footer = QStringLiteral("Guarde esta senha. Ao ser chamado, dirija-se ao guichê indicado no painel.");
    ticket.logo = ditheredLogo(sample, width);
    const EscposRead read = readEscpos(escposTicket(ticket, {width, CodePage::Pc860}));
    QCOMPARE(read.unknown, QStringList());
    QCOMPARE(read.images().size(), std::size_t(1));
    // The logo reaches the box's full height only when the sample is no more than four times as
    // wide as it is high; a wider picture would be limited by the paper's width instead.
    QCOMPARE(read.images().front().height, logoMaxHeight(width));

    // The strip is drawn at the paper's full width in dots.
    const QImage strip = escposPicture(read, paperDots(width));
    QCOMPARE(strip.width(), paperDots(width));
    QVERIFY(strip.save(QDir::current().filePath(file)));
}

QTEST_MAIN(TestTicketLogo)
#include "tst_ticketlogo.moc"
