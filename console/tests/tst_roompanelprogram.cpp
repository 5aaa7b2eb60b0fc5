#include "console/program.h"
#include "panel/fullscreen.h"

#include <QLabel>
#include <QScreen>
#include <QTest>

// quorvel --painel-sala on a PC whose QUORVEL.INI names no room (this test's folder has none):
// the screen tells what is missing on itself, full screen, with no message box.
class RoomPanelProgramTest : public QObject {
    Q_OBJECT
private slots:
    void withoutARoomTheScreenSaysWhatIsMissing();
};

void RoomPanelProgramTest::withoutARoomTheScreenSaysWhatIsMissing()
{
    QVERIFY(!QFile::exists(quorvel::roomSettingsPath(quorvel::dataFolder())));
    quorvel::RoomPanelProgram program;
    program.show();
    quorvel::RoomPanel &panel = program.panel();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.windowTitle(), QStringLiteral("Quorvel - Painel da Sala"));
    QVERIFY(panel.fullScreen().isOn());
    QTRY_COMPARE(panel.geometry(), panel.screen()->geometry());
    QVERIFY(panel.notice->isVisible());
    QVERIFY(panel.notice->text().contains(QDir::toNativeSeparators(quorvel::roomSettingsPath(quorvel::dataFolder()))));
    QVERIFY(panel.notice->text().contains(QStringLiteral("[Sala]")));
    QCOMPARE(QApplication::topLevelWidgets().count(), 1); // no box over it
}

QTEST_MAIN(RoomPanelProgramTest)
#include "tst_roompanelprogram.moc"
