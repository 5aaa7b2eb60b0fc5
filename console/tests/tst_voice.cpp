/*
 * Checks the voice menu and what the console asks the sound service to say. One test checks that
 * the Sim and Não items behave as an exclusive pair and that voice is prepared only once it is
 * switched on. Another checks that a fixture built without an engine greys out the voice menu and
 * never speaks. The last calls, refuses a repeat call, repeats and moves to the next number, then
 * compares the chimes and spoken texts with voice on and off.
 */
#include "consolefixture.h"

#include <QAction>
#include <QMenu>

using quorvel::ConsoleFixture;

// The voice option of the console, and what each command asks to be said.
class VoiceTest : public QObject {
    Q_OBJECT
private slots:
    void menuStates();
    void withoutEngineVoiceIsGreyedOut();
    void callsAndRepeatsSpeak_data();
    void callsAndRepeatsSpeak();
};

void VoiceTest::menuStates()
{
    ConsoleFixture f;
    // Voice starts switched off, and nothing has been prepared.
    QVERIFY(!f.action("VozSim1")->isChecked() && f.action("VozNao1")->isChecked());
    QCOMPARE(f.sound.prepared, 0);
    // Triggering an item twice must keep it checked, never toggle it off.
    for (int twice = 0; twice < 2; ++twice) {
        TRIGGER(f, "VozSim1");
        QVERIFY(f.action("VozSim1")->isChecked() && !f.action("VozNao1")->isChecked());
    }
    // Switching voice on prepares it at least once.
    QVERIFY(f.sound.prepared > 0);
    for (int twice = 0; twice < 2; ++twice) {
        TRIGGER(f, "VozNao1");
        QVERIFY(!f.action("VozSim1")->isChecked() && f.action("VozNao1")->isChecked());
    }
}

void VoiceTest::withoutEngineVoiceIsGreyedOut()
{
    ConsoleFixture installed;
    QVERIFY(installed.menu("voz1")->menuAction()->isEnabled());

    // With this fixture the voice submenu and its entry are disabled, while the settings and sound
    // menus stay usable.
    ConsoleFixture f(false);
    QVERIFY(!f.menu("voz1")->isEnabled());
    QVERIFY2(!f.menu("voz1")->menuAction()->isEnabled(), "\"Voz\" is greyed out in Configurações");
    QVERIFY(f.menu("config1")->isEnabled() && f.menu("som")->menuAction()->isEnabled());
    QVERIFY(!f.action("VozSim1")->isChecked() && f.action("VozNao1")->isChecked());
    f.call(QStringLiteral("42"));
    f.button("cmdRepetir")->click();
    // A call plays 101 and a repeat 102; each speaks an empty text.
    QCOMPARE(f.sound.played, (QList<int>{101, 102}));
    QCOMPARE(f.sound.spoken, (QStringList{"", ""}));
    QCOMPARE(f.sound.prepared, 0);
}

void VoiceTest::callsAndRepeatsSpeak_data()
{
    QTest::addColumn<bool>("voice");
    QTest::addColumn<QStringList>("spoken");
    QTest::newRow("voice on") << true
                              << QStringList{"Senha quarenta e dois", "Senha quarenta e dois", "Senha quarenta e três"};
    QTest::newRow("voice off") << false << QStringList{"", "", ""};
}

void VoiceTest::callsAndRepeatsSpeak()
{
    QFETCH(bool, voice);
    QFETCH(QStringList, spoken);
    ConsoleFixture f;
    QVERIFY(f.trigger(voice ? QStringLiteral("VozSim1") : QStringLiteral("VozNao1")));
    // "0042" is spoken as forty-two, without its leading zeros.
    f.call(QStringLiteral("0042"));
    f.call(QStringLiteral("0042")); // refused: says nothing
    f.button("cmdRepetir")->click();
    f.button("cmdProximo")->click();
    // The next-ticket button calls 43 and plays the call chime again.
    QCOMPARE(f.sound.played, (QList<int>{101, 102, 101}));
    QCOMPARE(f.sound.spoken, spoken);
}

QTEST_MAIN(VoiceTest)
#include "tst_voice.moc"
