/*
 * Tests the passwords panel (frmSenhas) built over a folder that may hold a LOGO.JPG: its layout
 * table, colours, logo decoding, drawing a CallBoard, closing, centring, and how controls and type
 * rescale with the window. Sizes go between twips and pixels at 15 twips per pixel, so the load
 * size 15015 x 7710 twips is 1001 x 514 pixels. LargeTextLabel is checked separately by comparing
 * its ink, pixel by pixel, with a plain QLabel set up the same way.
 */
#include "panel/frmsenhas.h"
#include "panel/largetextlabel.h"
#include "platform/style.h"
#include "platform/twips.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QImageReader>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QSignalSpy>
#include <QtEndian>

using quorvel::ControlLayout;
using quorvel::frmSenhas;
using quorvel::LargeTextLabel;
using quorvel::toPixels;

// Each value names one LOGO.JPG setup that logo() writes into a fresh temporary folder before the
// panel loads.
enum class Logo { None, Jpeg, WideJpeg, PngNamedJpg, LowerCaseName, TextFile, EmptyFile, Folder, TruncatedJpeg, Declares30000, Declares60000, HiddenFile };
Q_DECLARE_METATYPE(Logo)

class PanelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layoutTableAfterLoad();
    void colours();
    void logo_data();
    void logo();
    void drawsTheBoardAndClosesWithoutKeepingIt();
    void centredOnFirstShow();
    void resizeBackToLoadSizeIsExact();
    void layoutAtEachSize_data();
    void layoutAtEachSize();
    void manyResizesEndWhereOneDoes();
    void minimisedPanelIsLeftAlone();
    void noWarningsAtAnySize_data();
    void noWarningsAtAnySize();
    void largeTextLooksLikeALabel_data();
    void largeTextLooksLikeALabel();

private:
    // Empty folder shared by every test that wants no logo; initTestCase fails the run if it could
    // not be created.
    QTemporaryDir m_folder;
};

namespace {

// Encodes a solid red image of the given size in memory; passing "PNG" gives PNG bytes that logo()
// then saves under a .JPG name.
QByteArray jpegBytes(QSize size, const char *format = "JPG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A small, valid JPEG whose frame header claims another size.
QByteArray jpegDeclaring(quint16 side)
{
    QByteArray bytes = jpegBytes(QSize(64, 64));
    // 0xFFC0 is the baseline start-of-frame marker; after its two marker bytes, two length bytes
    // and one precision byte come the height at +5 and the width at +7, both big-endian, so only
    // the header changes and the pixel data stays 64 x 64.
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    qToBigEndian(side, bytes.data() + frame + 5);
    qToBigEndian(side, bytes.data() + frame + 7);
    return bytes;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Turns a control's pixel geometry back into twips at 15 per pixel, so it can be compared with
// form units; a left of 192 pixels gives 2880.
QRect twips(const QWidget *control)
{
    return {control->x() * 15, control->y() * 15, control->width() * 15, control->height() * 15};
}

} // namespace

void PanelTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

void PanelTest::layoutTableAfterLoad()
{
    // Three separate loads must each give the same 11-entry table, so nothing carries over from
    // one panel to the next.
    for (int load = 0; load < 3; ++load) {
        frmSenhas panel(m_folder.path());
        const std::vector<ControlLayout> &table = panel.layoutTable();
        QCOMPARE(table.size(), std::size_t(11));
        QCOMPARE(table[0].Width, 15015.0f);
        QCOMPARE(table[0].Height, 7710.0f);
        // The table has one more entry than controls(): table[0] is the form itself (15015 x
        // 7710), and table[i + 1] belongs to controls()[i], so table[10] is txtSenha.
        const QStringList order = {"txtSenha4", "lblCliente", "imgLogo", "Image1", "Label2",
                                   "txtSenha3", "txtSenha2", "txtSenha1", "Label1", "txtSenha"};
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(panel.controls()[std::size_t(i)]->objectName(), order[i]);
        const ControlLayout &big = table[10];
        // In pixels this is 40, 152, 625 x 297, the place txtSenha returns to at the load size.
        QCOMPARE(QRectF(big.Left, big.Top, big.Width, big.Height), QRectF(600, 2280, 9375, 4455));
        QCOMPARE(big.FontSize, 200.25f);
        QCOMPARE(table[6].FontSize, 80.25f);  // txtSenha3
        QCOMPARE(table[2].FontSize, 26.25f);  // lblCliente
        QCOMPARE(table[5].FontSize, 27.75f);  // Label2
        QCOMPARE(table[3].FontSize, 0.0f);    // imgLogo
        QCOMPARE(table[4].FontSize, 0.0f);    // Image1
        // The heading is captured before the logo step moves it.
        QCOMPARE(QRectF(table[9].Left, table[9].Top, table[9].Width, table[9].Height), QRectF(2880, 240, 7095, 1935));
        // Loading neither shows the panel nor fills in a current call.
        QVERIFY(!panel.isVisible());
        QVERIFY(panel.txtSenha->text().isEmpty());
    }
}

void PanelTest::colours()
{
    frmSenhas panel(m_folder.path());
    const QColor navy(0, 51, 102);
    const QColor amber(255, 204, 0);
    // All four call slots share a navy background with amber text; autoFillBackground is needed
    // for the Window colour to be painted at all.
    for (QLabel *slot : {panel.txtSenha, panel.txtSenha1, panel.txtSenha2, panel.txtSenha3}) {
        QCOMPARE(slot->palette().color(QPalette::Window), navy);
        QCOMPARE(slot->palette().color(QPalette::WindowText), amber);
        QVERIFY(slot->autoFillBackground());
    }
    QCOMPARE(panel.Label1->palette().color(QPalette::WindowText), navy);
    QCOMPARE(panel.Label2->palette().color(QPalette::WindowText), navy);
    QCOMPARE(panel.lblCliente->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // txtSenha4 holds the undo slot and stays hidden.
    QVERIFY(panel.txtSenha4->isHidden());
}

void PanelTest::logo_data()
{
    QTest::addColumn<Logo>("logo");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QRect>("heading");
    // The two headings end at the same right edge: 2880 + 7095 = 600 + 9375 = 9975; with no logo
    // the heading widens left to 600.
    const QRect beside(2880, 240, 7095, 1935);
    const QRect alone(600, 240, 9375, 1935);
    // The heading stays beside the logo whenever a regular, non-hidden file named LOGO.JPG in any
    // letter case exists, even when it does not decode; only no file, a folder or a hidden file
    // leave it alone.
    QTest::newRow("none") << Logo::None << false << alone;
    QTest::newRow("valid JPEG") << Logo::Jpeg << true << beside;
    QTest::newRow("wide JPEG") << Logo::WideJpeg << true << beside;
    QTest::newRow("PNG named LOGO.JPG") << Logo::PngNamedJpg << true << beside;
    QTest::newRow("lower-case name") << Logo::LowerCaseName << true << beside;
    QTest::newRow("text file") << Logo::TextFile << false << beside;
    QTest::newRow("empty file") << Logo::EmptyFile << false << beside;
    QTest::newRow("folder") << Logo::Folder << false << alone;
    QTest::newRow("hidden file") << Logo::HiddenFile << false << alone;
    QTest::newRow("truncated JPEG") << Logo::TruncatedJpeg << true << beside;
    QTest::newRow("declares 30000 x 30000") << Logo::Declares30000 << true << beside;
    QTest::newRow("declares 60000 x 60000") << Logo::Declares60000 << false << beside;
}

void PanelTest::logo()
{
    QFETCH(Logo, logo);
    QFETCH(bool, shown);
    QFETCH(QRect, heading);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("LOGO.JPG"));
    switch (logo) {
    case Logo::None: break;
    case Logo::Jpeg: write(path, jpegBytes(QSize(300, 200))); break;
    case Logo::WideJpeg: write(path, jpegBytes(QSize(1200, 300))); break;
    case Logo::PngNamedJpg: write(path, jpegBytes(QSize(300, 200), "PNG")); break;
    case Logo::LowerCaseName: write(folder.filePath(QStringLiteral("logo.jpg")), jpegBytes(QSize(300, 200))); break;
    case Logo::TextFile: write(path, "este arquivo não é uma imagem\n"); break;
    case Logo::EmptyFile: write(path, {}); break;
    case Logo::Folder: QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("LOGO.JPG"))); break;
    case Logo::HiddenFile: write(folder.filePath(QStringLiteral(".LOGO.JPG")), jpegBytes(QSize(30, 20))); break;
    // The first 700 bytes of a 300 x 200 JPEG; the row still expects a pixmap.
    case Logo::TruncatedJpeg: write(path, jpegBytes(QSize(300, 200)).left(700)); break;
    case Logo::Declares30000: write(path, jpegDeclaring(30000)); break;
    case Logo::Declares60000: write(path, jpegDeclaring(60000)); break;
    }
    frmSenhas panel(folder.path());
    // A null pixmap is how the panel shows that no logo was decoded.
    const QPixmap decoded = panel.imgLogo->pixmap();
    QCOMPARE(!decoded.isNull(), shown);
    QCOMPARE(twips(panel.Label1), heading);
    QVERIFY(panel.imgLogo->hasScaledContents());
    if (decoded.isNull())
        return;
    // Stretched into its box on the whole screen, the logo is never scaled up from a smaller
    // decode in either direction (unless the file itself is smaller), nor decoded larger.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Filling the screen gives the logo box its largest size, so any decode made too small would
    // show here.
    panel.resize(panel.screen()->geometry().size());
    const QSize box = panel.imgLogo->size();
    // Reads only the size the file declares, for the one file this case wrote; Hidden is included
    // so a dot-named file would also be found.
    QImageReader file(QDir(folder.path()).entryInfoList(QDir::Files | QDir::Hidden).first().filePath());
    const QSize declared = file.size();
    for (const auto &[decodedSide, declaredSide, boxSide] : {std::tuple(decoded.width(), declared.width(), box.width()),
                                                             std::tuple(decoded.height(), declared.height(), box.height())}) {
        // Example: a 300 x 200 file in a box wider than 300 must decode to exactly 300 wide, since
        // declared 300 is the smaller bound on both sides.
        QVERIFY2(decodedSide >= std::min(declaredSide, boxSide), qPrintable(QStringLiteral("%1 < %2").arg(decodedSide).arg(boxSide)));
        QVERIFY(decodedSide <= std::min(declaredSide, boxSide + 1)); // a pixel of rounding at most
    }
}

// The panel shows the board, the undo slot in its hidden label, and holds nothing of its own:
// closed, it only says so and is gone.
void PanelTest::drawsTheBoardAndClosesWithoutKeepingIt()
{
    quorvel::CallBoard board;
    // The client is staged before the first call, then five calls follow.
    board.stageClient(QStringLiteral("ana"));
    for (const char *ticket : {"1", "2", "3", "4", "5"})
        board.call(QString::fromLatin1(ticket));
    auto *panel = new frmSenhas(m_folder.path());
    panel->draw(board);
    QStringList drawn;
    for (const QLabel *label : {panel->txtSenha, panel->txtSenha1, panel->txtSenha2, panel->txtSenha3, panel->txtSenha4})
        drawn << label->text();
    // Newest first: txtSenha holds the latest call and the hidden txtSenha4 the oldest.
    QCOMPARE(drawn, (QStringList{"5", "4", "3", "2", "1"}));
    QVERIFY(panel->lblCliente->text().isEmpty()); // the name went with the first call
    board.stageClient(QStringLiteral("bia"));
    board.call(QStringLiteral("6"));
    panel->draw(board);
    // The staged name is shown upper-cased, here after call 6.
    QCOMPARE(panel->lblCliente->text(), QStringLiteral("BIA"));

    // The test never deletes the panel, so only the panel's own close can turn this QPointer null.
    QPointer<frmSenhas> alive(panel);
    QSignalSpy unloaded(panel, &frmSenhas::unloaded);
    panel->show();
    QVERIFY(panel->close());
    // The unloaded signal must fire exactly once per close.
    QCOMPARE(unloaded.count(), 1);
    QTRY_VERIFY(alive.isNull()); // the window is destroyed
}

void PanelTest::centredOnFirstShow()
{
    frmSenhas panel(m_folder.path());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // The frame's centre, title bar included, must sit within one pixel (Manhattan) of the centre
    // of the screen's available area.
    const QPoint offCentre = panel.frameGeometry().center() - panel.screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 1, qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    // Only the first time: a window moved by hand stays where it was put.
    panel.move(10, 20);
    panel.hide();
    panel.show();
    // QTRY_COMPARE waits, as the window system may apply the move and show asynchronously.
    QTRY_COMPARE(panel.pos(), QPoint(10, 20));
}

void PanelTest::resizeBackToLoadSizeIsExact()
{
    frmSenhas panel(m_folder.path());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QList<QRect> places;
    QList<QFont> fonts;
    for (const QWidget *control : panel.controls()) {
        places << control->geometry();
        fonts << control->font();
    }
    // Any other size in between; returning must rebuild from the load table, not from this size.
    panel.resize(1700, 600);
    // 15015 x 7710 twips is 1001 x 514 pixels, the load size, where every geometry and font must
    // match the first layout exactly.
    panel.resize(toPixels(15015), toPixels(7710));
    for (std::size_t i = 0; i < panel.controls().size(); ++i) {
        QCOMPARE(panel.controls()[i]->geometry(), places[qsizetype(i)]);
        QCOMPARE(panel.controls()[i]->font(), fonts[qsizetype(i)]);
    }
}

// Where the user sees the controls, and how large their type is, at a few window sizes: every
// left and width follows the window's width, every top and height its height, and the type
// its width alone.
void PanelTest::layoutAtEachSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<double>("points"); // 0: no type
    // Against the 1001 x 514 load size, twiceAsWide doubles only the width and half halves both
    // sides.
    const QSize twiceAsWide(2002, 514);
    const QSize fullHd(1920, 1080);
    const QSize wideAndShort(1800, 300);
    const QSize half(500, 257);
    // Worked: txtSenha loads at 40, 152, 625 x 297; doubling the width gives left 80 and width
    // 1250, top and height stay, and 200.25 pt doubles to 400.5.
    QTest::newRow("twice as wide: current call") << twiceAsWide << "txtSenha" << QRect(80, 152, 1250, 297) << 400.5;
    QTest::newRow("twice as wide: earlier call") << twiceAsWide << "txtSenha1" << QRect(1408, 56, 514, 121) << 160.5;
    QTest::newRow("twice as wide: client name") << twiceAsWide << "lblCliente" << QRect(80, 456, 1250, 41) << 52.5;
    QTest::newRow("twice as wide: small logo") << twiceAsWide << "Image1" << QRect(1632, 456, 298, 39) << 0.0;
    // Type follows width alone: 200.25 x 1920 / 1001 = 384.096 pt.
    QTest::newRow("1920 x 1080: current call") << fullHd << "txtSenha" << QRect(77, 319, 1199, 624) << 384.096;
    QTest::newRow("1920 x 1080: earlier call") << fullHd << "txtSenha1" << QRect(1350, 118, 493, 254) << 153.926;
    QTest::newRow("1920 x 1080: client name") << fullHd << "lblCliente" << QRect(77, 958, 1199, 86) << 50.350;
    QTest::newRow("1920 x 1080: small logo") << fullHd << "Image1" << QRect(1565, 958, 286, 82) << 0.0;
    QTest::newRow("wide and short: current call") << wideAndShort << "txtSenha" << QRect(72, 89, 1124, 173) << 360.090;
    QTest::newRow("wide and short: undo slot, hidden") << wideAndShort << "txtSenha4" << QRect(1266, 266, 88, 10) << 0.0;
    // 200.25 x 500 / 1001 = 100.025 pt.
    QTest::newRow("half size: current call") << half << "txtSenha" << QRect(20, 76, 312, 149) << 100.025;
    QTest::newRow("half size: earlier call") << half << "txtSenha1" << QRect(352, 28, 128, 61) << 40.085;
}

void PanelTest::layoutAtEachSize()
{
    QFETCH(QSize, size);
    QFETCH(QString, control);
    QFETCH(QRect, place);
    QFETCH(double, points);
    frmSenhas panel(m_folder.path());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.resize(size);
    QCOMPARE(panel.size(), size);
    // Found by objectName, the same names listed in layoutTableAfterLoad.
    const auto *shown = panel.findChild<QLabel *>(control);
    QCOMPARE(shown->geometry(), place);
    // A points value of 0 marks image rows and the hidden slot, whose font is not checked.
    if (points > 0)
        QVERIFY2(std::abs(shown->font().pointSizeF() - points) < 0.001, qPrintable(QString::number(shown->font().pointSizeF())));
}

void PanelTest::manyResizesEndWhereOneDoes()
{
    frmSenhas once(m_folder.path());
    frmSenhas many(m_folder.path());
    for (frmSenhas *panel : {&once, &many}) {
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
    }
    // Fifty sizes from 400 x 200 up to 1919 x 1033; the geometry and fonts that follow must not
    // depend on this path.
    for (int step = 0; step < 50; ++step)
        many.resize(400 + step * 31, 200 + step * 17);
    many.resize(1234, 567);
    once.resize(1234, 567);
    for (std::size_t i = 0; i < once.controls().size(); ++i) {
        QCOMPARE(many.controls()[i]->geometry(), once.controls()[i]->geometry());
        QCOMPARE(many.controls()[i]->font(), once.controls()[i]->font());
    }
}

void PanelTest::minimisedPanelIsLeftAlone()
{
    frmSenhas panel(m_folder.path());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.resize(1400, 700);
    const QRect before = panel.txtSenha->geometry();
    panel.setWindowState(Qt::WindowMinimized);
    // A resize event sent straight to the minimised panel must leave its controls where they were.
    QResizeEvent resize(QSize(200, 100), panel.size());
    QCoreApplication::sendEvent(&panel, &resize);
    QCOMPARE(panel.txtSenha->geometry(), before);
}

void PanelTest::noWarningsAtAnySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1 x 1") << QSize(1, 1);
    QTest::newRow("tiny") << QSize(20, 10);
    QTest::newRow("4K") << QSize(3840, 2160);
    QTest::newRow("huge") << QSize(16000, 9000);
}

void PanelTest::noWarningsAtAnySize()
{
    QFETCH(QSize, size);
    // Any message matching .* (that is, any warning at all) fails this row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    frmSenhas panel(m_folder.path());
    panel.txtSenha->setText(QStringLiteral("0042"));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.resize(size);
    // grab() paints the whole panel offscreen at this size.
    panel.grab(); // paints every control at that size
    panel.resize(toPixels(15015), toPixels(7710));
    // After an extreme size, the load size gives back the original 200.25 pt exactly.
    QCOMPARE(panel.txtSenha->font().pointSizeF(), 200.25);
}

void PanelTest::largeTextLooksLikeALabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("points");
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::newRow("current call") << "0042" << 200.25f << Qt::Alignment(Qt::AlignCenter);
    QTest::newRow("earlier call") << "9" << 80.25f << Qt::Alignment(Qt::AlignCenter);
    // The same check also covers a right-aligned heading, not only centred calls.
    QTest::newRow("heading, right-aligned") << "SENHA" << 80.25f << (Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("at 4K") << "1234" << 769.0f << Qt::Alignment(Qt::AlignCenter);
    QTest::newRow("taller than its box") << "88" << 400.0f << Qt::Alignment(Qt::AlignCenter);
    QTest::newRow("just large") << "1234567890" << 48.15f << Qt::Alignment(Qt::AlignCenter);
}

namespace {

// Inked pixels of one label with no ink within a pixel of the same place in the other, both
// ways; and how many the plain label inks. Large type is outlined at fractional positions, so
// edges may fall a pixel apart; a character drawn at another size or place never matches.
std::pair<qint64, qint64> inkDifference(QLabel &plain, QLabel &cached)
{
    // grab() renders each label, frame and background included, into an image of its own.
    const QImage expected = plain.grab().toImage();
    const QImage actual = cached.grab().toImage();
    // Amber text has red 255 and the navy background red 0, so red above 128 picks out the type.
    auto inked = [](const QImage &image, int x, int y) { return image.pixelColor(x, y).red() > 128; };
    auto inkNear = [&](const QImage &image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.rect().contains(x + dx, y + dy) && inked(image, x + dx, y + dy))
                    return true;
        return false;
    };
    qint64 total = 0;
    qint64 unmatched = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            total += inked(expected, x, y);
            // A pixel counts once if either side has ink with nothing within one pixel on the
            // other side.
            unmatched += (inked(expected, x, y) && !inkNear(actual, x, y)) || (inked(actual, x, y) && !inkNear(expected, x, y));
        }
    }
    return {unmatched, total};
}

} // namespace

// The cached drawing must put the same ink in the same place as Qt's own label: at first,
// from the cache, and after the font changes as the panel's rescale changes it.
void PanelTest::largeTextLooksLikeALabel()
{
    QFETCH(QString, text);
    QFETCH(float, points);
    QFETCH(Qt::Alignment, alignment);
    QLabel plain(text);
    LargeTextLabel cached(text);
    auto setUp = [&](float size) {
        // Both labels get identical font, alignment, frame, size and colours, so any difference in
        // ink comes from the drawing.
        for (QLabel *label : {&plain, static_cast<QLabel *>(&cached)}) {
            label->setFont(quorvel::style::arialBold(size));
            label->setAlignment(alignment);
            label->setFrameShape(QFrame::Box);
            // The box is 4 x points wide and 1.6 x points tall in pixels, so its size scales with
            // the type.
            label->resize(int(size * 4), int(size * 1.6f));
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, QColor(0, 51, 102));
            palette.setColor(QPalette::WindowText, QColor(255, 204, 0));
            label->setPalette(palette);
            label->setAutoFillBackground(true);
        }
    };
    setUp(points);
    // The second pass repaints the unchanged label, so a cached drawing is used.
    for (const char *step : {"first paint", "from the cache", "after a font change"}) {
        if (QByteArray(step) == "after a font change")
            setUp(points * 0.6f);
        const auto [unmatched, inked] = inkDifference(plain, cached);
        QVERIFY2(inked > 0, step);
        // Unmatched ink must stay below 0.5% of the plain label's inked pixels.
        QVERIFY2(unmatched * 200 < inked, qPrintable(QStringLiteral("%1: %2 of %3 inked pixels unmatched").arg(step).arg(unmatched).arg(inked)));
    }
}

QTEST_MAIN(PanelTest)
#include "tst_panel.moc"
