/*
 * Checks the room panel window on its own: its control table and default looks, the calls and
 * counters it fills from BoardCall lists, plain-text labels, the connection mark, the notice, the
 * logo's effect on the heading, rescaling and full screen. Geometry is compared in twips at the
 * panel's base size of 1001 by 514 pixels, where one pixel is 15 twips, or 15015 by 7710 for the
 * form. layoutTable holds the form at entry 0 and each control at its index plus one, in
 * controlTable's order. Each test builds its own panel over a temporary folder, which holds no
 * LOGO.JPG except in the logo test.
 */
#include "panel/fullscreen.h"
#include "panel/largetextlabel.h"
#include "panel/roompanel.h"
#include "panel/roompanelcontrols.h"
#include "platform/style.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using quorvel::BoardCall;
using quorvel::RoomPanel;
using Calls = QList<std::pair<int, QString>>;

namespace {

// Turns pixel geometry into twips at 15 per pixel, which matches the table only while the panel is
// at its base size.
QRect twips(const QWidget *control)
{
    return {control->x() * 15, control->y() * 15, control->width() * 15, control->height() * 15};
}

QRect toQRect(const quorvel::TwipRect &rect)
{
    return {rect.left, rect.top, rect.width, rect.height};
}

// Makes one call per counter and ticket pair, in the given order, with no client name and a null
// time.
QList<BoardCall> callsOf(const Calls &counterAndTicket)
{
    QList<BoardCall> calls;
    for (const auto &[counter, ticket] : counterAndTicket)
        calls.append({counter, ticket, QString(), QDateTime()});
    return calls;
}

} // namespace

// The room's screen as a window: its definition, the calls and counters it shows, its marks
// and notice, its logo and its rescale.
class RoomPanelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowDefinition();
    void callsWithTheirCounters_data();
    void callsWithTheirCounters();
    void textIsAlwaysPlain();
    void disconnectedMark();
    void noticeInPlaceOfTheCalls();
    void logo_data();
    void logo();
    void rescale_data();
    void rescale();
    void fullScreenAndBack();

private:
    // One folder for the tests that need no logo; the logo test makes its own.
    QTemporaryDir m_folder;
};

void RoomPanelTest::initTestCase()
{
    // Every panel except the logo test's reads this folder, so it must exist.
    QVERIFY(m_folder.isValid());
}

void RoomPanelTest::windowDefinition()
{
    RoomPanel panel(m_folder.path());
    QCOMPARE(panel.windowTitle(), QStringLiteral("Quorvel - Painel da Sala"));
    QVERIFY(!panel.isVisible());
    const auto &table = panel.layoutTable();
    // One entry more than the controls, for the form itself.
    QCOMPARE(table.size(), quorvel::roompanel::controlTable.size() + 1);
    QCOMPARE(QRectF(0, 0, table[0].Width, table[0].Height), QRectF(0, 0, 15015, 7710));
    for (std::size_t i = 0; i < quorvel::roompanel::controlTable.size(); ++i) {
        const auto &def = quorvel::roompanel::controlTable[i];
        // controls() lists the widgets in controlTable's order, and each definition's member
        // pointer must reach that same widget.
        QWidget *control = panel.controls()[i];
        QCOMPARE(control->objectName(), QString::fromLatin1(def.name));
        QCOMPARE(control, panel.*def.member);
        // Without LOGO.JPG the heading stretches over the logo's place.
        const QRect expected = toQRect(def.member == &RoomPanel::heading ? quorvel::roompanel::headingWithoutLogo() : def.rect);
        QCOMPARE(twips(control), expected);
        QCOMPARE(table[i + 1].FontSize, def.fontSize);
    }
    // The calls in amber on navy, in large type; the current one far larger than the others.
    for (const RoomPanel::Place &place : panel.places()) {
        QCOMPARE(place.ticket->palette().color(QPalette::Window), quorvel::style::navy);
        QCOMPARE(place.ticket->palette().color(QPalette::WindowText), quorvel::style::amber);
        QVERIFY(qobject_cast<quorvel::LargeTextLabel *>(place.ticket));
        QCOMPARE(place.counter->palette().color(QPalette::WindowText), quorvel::style::amber);
        QVERIFY(place.ticket->text().isEmpty() && place.counter->text().isEmpty());
    }
    // The current ticket's type is more than three times the size of the first earlier one.
    QVERIFY(panel.ticket->font().pointSizeF() > 3 * panel.ticket1->font().pointSizeF());
    QVERIFY(panel.notice->isHidden());
    QCOMPARE(panel.previousHeading->text(), QStringLiteral("Anteriores"));
    // The headings in navy, as on the counter's panel.
    for (const QLabel *heading : {panel.heading, panel.previousHeading})
        QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(0, 51, 102));
}

void RoomPanelTest::callsWithTheirCounters_data()
{
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<QStringList>("tickets");
    QTest::addColumn<QStringList>("counters");
    // Each list gives the five places, current first, with "GUICHÊ n" for the counter; places with
    // no call show nothing.
    QTest::newRow("none") << Calls{} << QStringList{"", "", "", "", ""} << QStringList{"", "", "", "", ""};
    QTest::newRow("one") << Calls{{3, "42"}} << QStringList{"42", "", "", "", ""}
                         << QStringList{"GUICHÊ 3", "", "", "", ""};
    // With seven calls only the first five fill places, so tickets 5 and 6 are dropped.
    QTest::newRow("seven: the five newest") << Calls{{3, "42"}, {12, "0007"}, {3, "41"}, {1, "9999"}, {99, "1"}, {2, "5"}, {4, "6"}}
                                            << QStringList{"42", "0007", "41", "9999", "1"}
                                            << QStringList{"GUICHÊ 3", "GUICHÊ 12", "GUICHÊ 3", "GUICHÊ 1", "GUICHÊ 99"};
}

void RoomPanelTest::callsWithTheirCounters()
{
    QFETCH(Calls, calls);
    QFETCH(QStringList, tickets);
    QFETCH(QStringList, counters);
    RoomPanel panel(m_folder.path());
    // Fills all five places first, so a shorter list must blank the places it does not reach.
    panel.showCalls(callsOf({{5, "1"}, {6, "2"}, {7, "3"}, {8, "4"}, {9, "5"}})); // whatever was there before
    panel.showCalls(callsOf(calls));
    QStringList shownTickets, shownCounters;
    for (const RoomPanel::Place &place : panel.places()) {
        shownTickets << place.ticket->text();
        shownCounters << place.counter->text();
    }
    QCOMPARE(shownTickets, tickets);
    QCOMPARE(shownCounters, counters);
}

// Names come from any console of the room through the broker: whatever they hold is shown as
// characters, never as markup.
void RoomPanelTest::textIsAlwaysPlain()
{
    RoomPanel panel(m_folder.path());
    // Every label of the panel is set to plain text, not only the ones that take names.
    for (const QLabel *label : panel.findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    const QString markup = QStringLiteral("<b>ANA</b><img src=x>");
    panel.showCalls({{3, "42", markup, QDateTime()}});
    // The client label holds the name as received, tags included.
    QCOMPARE(panel.client->text(), markup);
    panel.showNotice(markup);
    panel.showConnection(false, markup);
    panel.resize(800, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Drawn as typed: the "<" of the tag is there as ink, so the name is wider than "ANA".
    QVERIFY(panel.client->sizeHint().width() > QFontMetrics(panel.client->font()).horizontalAdvance(QStringLiteral("ANA")) * 3);
}

void RoomPanelTest::disconnectedMark()
{
    RoomPanel panel(m_folder.path());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // The reason follows "sem conexão — "; with no reason the text is "sem conexão" alone.
    panel.showConnection(false, QStringLiteral("O servidor da sala não atendeu."));
    QVERIFY(panel.offlineDot->isVisible() && panel.offlineText->isVisible());
    QCOMPARE(panel.offlineText->text(), QStringLiteral("sem conexão — O servidor da sala não atendeu."));
    // Discreet: small, in a corner, below everything the public reads.
    QVERIFY(panel.offlineText->font().pointSizeF() < panel.client->font().pointSizeF() / 2);
    // The mark sits lower than the client name's bottom edge.
    QVERIFY(panel.offlineText->y() > panel.client->geometry().bottom());
    panel.showConnection(true, {});
    QVERIFY(!panel.offlineDot->isVisible() && !panel.offlineText->isVisible());
    panel.showConnection(false, {});
    QCOMPARE(panel.offlineText->text(), QStringLiteral("sem conexão"));
    // The dot is drawn in red whatever fonts the PC has.
    const QImage dot = panel.offlineDot->grab().toImage();
    QCOMPARE(dot.pixelColor(dot.rect().center()), quorvel::roompanel::colour::red);
}

void RoomPanelTest::noticeInPlaceOfTheCalls()
{
    RoomPanel panel(m_folder.path());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.showNotice(QStringLiteral("Falta o arquivo QUORVEL.INI"));
    QVERIFY(panel.notice->isVisible());
    QVERIFY(panel.notice->wordWrap());
    // In front of the current call and its counter, hiding both: white where they are navy.
    QVERIFY(panel.notice->geometry().contains(panel.ticket->geometry().united(panel.counter->geometry())));
    // Eight pixels in from the ticket's corner lies inside the ticket's area. White there means
    // the notice covers it; navy after the notice is cleared means the call shows again.
    const QPoint corner = panel.ticket->geometry().topLeft() + QPoint(8, 8);
    QCOMPARE(panel.grab().toImage().pixelColor(corner), quorvel::roompanel::colour::white);
    panel.showNotice({});
    QVERIFY(!panel.notice->isVisible());
    QCOMPARE(panel.grab().toImage().pixelColor(corner), quorvel::style::navy);
}

void RoomPanelTest::logo_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QRect>("heading");
    const QRect beside = toQRect(quorvel::roompanel::headingWithLogo());
    // Without the file the heading spreads over the logo's place. With any LOGO.JPG, even one that
    // is not a picture, the heading stays beside it, though only a real JPEG shows an image.
    QTest::newRow("none") << QByteArray() << false << toQRect(quorvel::roompanel::headingWithoutLogo());
    QTest::newRow("JPEG") << QByteArray("JPG") << true << beside;
    QTest::newRow("not a picture") << QByteArray("text") << false << beside;
}

void RoomPanelTest::logo()
{
    QFETCH(QByteArray, format);
    QFETCH(bool, shown);
    QFETCH(QRect, heading);
    QTemporaryDir folder;
    if (!format.isEmpty()) {
        QFile file(folder.filePath(QStringLiteral("LOGO.JPG")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (format == "text") {
            file.write("não é uma imagem\n");
        } else {
            QImage image(300, 200, QImage::Format_RGB32);
            image.fill(Qt::darkRed);
            image.save(&file, format);
        }
    }
    RoomPanel panel(folder.path());
    QCOMPARE(!panel.logo->pixmap().isNull(), shown);
    QCOMPARE(twips(panel.heading), heading);
    // The heading keeps its place at every size: the rule runs before the layout is taken.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.resize(2002, 1028);
    QCOMPARE(twips(panel.heading), QRect(heading.left() * 2, heading.top() * 2, heading.width() * 2, heading.height() * 2));
}

void RoomPanelTest::rescale_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("full HD") << QSize(1920, 1080);
    QTest::newRow("4K") << QSize(3840, 2160);
    QTest::newRow("narrow") << QSize(640, 480);
}

void RoomPanelTest::rescale()
{
    QFETCH(QSize, size);
    RoomPanel panel(m_folder.path());
    panel.showCalls(callsOf({{3, "42"}, {7, "41"}}));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Keeps each control's geometry at the base size, to compare after going back to it.
    const std::vector<QRect> before = [&] {
        std::vector<QRect> places;
        for (const QWidget *control : panel.controls())
            places.push_back(control->geometry());
        return places;
    }();
    panel.resize(size);
    QCOMPARE(panel.size(), size);
    // Horizontal figures and font sizes scale by width over 1001, vertical ones by height over
    // 514. At 1920 by 1080, wx is about 1.918, so a control at Left 1500 twips lands at
    // round(1.918 × 100) = 192 pixels.
    const double wx = double(size.width()) / 1001, hy = double(size.height()) / 514;
    const auto &table = panel.layoutTable();
    for (std::size_t i = 0; i < panel.controls().size(); ++i) {
        const QWidget *control = panel.controls()[i];
        const auto &entry = table[i + 1];
        QCOMPARE(control->x(), int(std::lround(wx * entry.Left / 15)));
        QCOMPARE(control->y(), int(std::lround(hy * entry.Top / 15)));
        QCOMPARE(control->width(), int(std::lround(wx * entry.Width / 15)));
        QCOMPARE(control->height(), int(std::lround(hy * entry.Height / 15)));
        // Only entries with a font size have their type checked, and it scales with the width
        // alone.
        if (entry.FontSize > 0)
            QCOMPARE(float(control->font().pointSizeF()), float(wx * entry.FontSize));
    }
    // Back at the base size every control returns to the exact pixel geometry it had before.
    panel.resize(1001, 514);
    for (std::size_t i = 0; i < panel.controls().size(); ++i)
        QCOMPARE(panel.controls()[i]->geometry(), before[i]);
}

// Full screen on the only screen; Esc with the pointer over it back to the window it was,
// F11 full screen again.
void RoomPanelTest::fullScreenAndBack()
{
    RoomPanel panel(m_folder.path());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QRect window = panel.geometry();
    panel.enterFullScreen();
    QVERIFY(panel.fullScreen().isOn());
    // QTRY_COMPARE waits because the geometry changes only once the window system applies full
    // screen.
    QTRY_COMPARE(panel.geometry(), panel.screen()->geometry());
    // The ticket keeps its share of the 15015-twip form's width at the full-screen width.
    QCOMPARE(panel.ticket->width(), int(std::lround(9375.0 * panel.width() / 15015)));
    QCursor::setPos(panel.geometry().center());
    QTest::keyClick(&panel, Qt::Key_Escape);
    QVERIFY(!panel.fullScreen().isOn());
    // Leaving full screen restores the geometry the window had before entering it.
    QTRY_COMPARE(panel.geometry(), window);
    QTest::keyClick(&panel, Qt::Key_F11);
    QVERIFY(panel.fullScreen().isOn());
}

QTEST_MAIN(RoomPanelTest)
#include "tst_roompanel.moc"
