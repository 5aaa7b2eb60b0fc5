#include "childnamed.h"
#include "console/program.h"
#include "panel/fullscreen.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// quorvel --emissor --tela-cheia on a PC whose QUORVEL.INI names no room (this test's folder
// has none): the totem says what is missing on its face, full screen, with no message box and
// no button to press.
class IssuingProgramTest : public QObject {
    Q_OBJECT
private slots:
    void withoutARoomTheWindowSaysWhatIsMissing();
};

void IssuingProgramTest::withoutARoomTheWindowSaysWhatIsMissing()
{
    const QString path = quorvel::roomSettingsPath(quorvel::dataFolder());
    QVERIFY(!QFile::exists(path));
    quorvel::IssuingProgram program;
    program.show(true);
    quorvel::IssuingWindow &window = program.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel - Emissão de Senhas"));
    QVERIFY(window.fullScreen().isOn());
    QTRY_COMPARE(window.geometry(), window.screen()->geometry());
    const QLabel *notice = quorvel::childNamed<QLabel>(window, "lblAviso");
    QVERIFY(notice->isVisible());
    QVERIFY(notice->text().contains(QDir::toNativeSeparators(path)));
    QVERIFY(notice->text().contains(QStringLiteral("Emissor")));
    const QList<QPushButton *> buttons = window.findChildren<QPushButton *>();
    QVERIFY(std::none_of(buttons.begin(), buttons.end(), [](const QPushButton *b) { return b->isVisible(); }));
    QCOMPARE(QApplication::topLevelWidgets().count(), 1); // no box over it
}

QTEST_MAIN(IssuingProgramTest)
#include "tst_issuingprogram.moc"
