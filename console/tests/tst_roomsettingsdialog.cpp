/*
 * Tests the room settings dialog against a QUORVEL.INI that init rewrites in a fresh temporary
 * folder before each test. open() builds the dialog with a transport factory. By default the
 * factory makes no transport. Connection tests pass one that records each RoomSettings it receives
 * in m_tested and returns a FakeTransport primed to answer. The checks cover fields read from
 * [Sala], one problem label per bad field, a file written only on OK with other sections kept and
 * owner-only read bits, Cancel writing nothing, a password never displayed, the plain-port probe
 * after a TLS refusal, and the CA file chooser.
 */
#include "faketransport.h"

#include "console/roomsettingsdialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using quorvel::RoomConnection;
using quorvel::RoomFailure;
using quorvel::RoomSettingsDialog;

namespace {

// Tests search every shown text for the start of this value to prove that the password is never
// displayed.
const QString password = QStringLiteral("Segredo-Da-Sala-42");

// A comment line and an unrelated section come before [Sala], so a save can be checked for keeping
// them. TLS and voice are off.
const QByteArray ini = "; o PC do guichê 3\r\n[Outra]\r\nChave=valor\r\n[Sala]\r\nServidor=sala.local\r\nPorta=1883\r\nUsuario=guiche3\r\nSenha="
                     + password.toUtf8() + "\r\nNome=Sala-1\r\nGuiche=3\r\nTLS=0\r\nVoz=0\r\n";

// Answers the connection test as the test says, once the event loop turns.
std::unique_ptr<quorvel::FakeTransport> answering(RoomConnection state, RoomFailure failure)
{
    // The answer arrives only once the event loop runs, so the dialog first sees the attempt in
    // progress.
    auto transport = std::make_unique<quorvel::FakeTransport>();
    transport->answer(state, failure);
    return transport;
}

QString readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty string, which never equals ini, so the comparisons also
    // catch a deleted file.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every text the dialog shows, its title included.
QStringList textsOf(const QWidget *dialog)
{
    // Line edits give displayText, which is masked for a password field, so this list holds
    // exactly what a user could read.
    QStringList texts{dialog->windowTitle()};
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        texts << button->text();
    for (const QLineEdit *field : dialog->findChildren<QLineEdit *>())
        texts << field->displayText();
    return texts;
}

} // namespace

// Configurações → Sala...: the settings as QUORVEL.INI has them, each problem beside its
// field, the connection test, and the file written on OK only.
class RoomSettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fieldsFromTheFile();
    void problemsBesideTheirFields_data();
    void problemsBesideTheirFields();
    void okWritesTheFileOwnerOnly();
    void cancelWritesNothing();
    void connectionTest_data();
    void connectionTest();
    void passwordNeverShown();
    void caFileChosenWithoutBlocking();
    void tlsRefusedOnAPortOfPlainMqtt_data();
    void tlsRefusedOnAPortOfPlainMqtt();
    void tickingTlsProposesItsPort_data();
    void tickingTlsProposesItsPort();

private:
    RoomSettingsDialog *open(quorvel::RoomTransportFactory connect = {});

    // Replaced in init, so each test gets its own folder; resetting the pointer removes the
    // previous one.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
    // Every settings object that the factory received, in order, so a test can tell the first
    // attempt from the probe that follows it.
    QList<quorvel::RoomSettings> m_tested;
};

void RoomSettingsDialogTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_path = quorvel::roomSettingsPath(m_folder->path());
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds ini byte for byte, which the tests compare against to prove that nothing was
    // written.
    file.write(ini);
    m_tested.clear();
}

RoomSettingsDialog *RoomSettingsDialogTest::open(quorvel::RoomTransportFactory connect)
{
    // With no transport, the connection test cannot answer; tests that press the test button pass
    // their own factory.
    if (!connect)
        connect = [](const quorvel::RoomSettings &, const QString &) -> std::unique_ptr<quorvel::RoomTransport> { return nullptr; };
    auto *dialog = new RoomSettingsDialog(m_path, connect);
    // QDialog::open shows the dialog without blocking, so the test keeps running and drives it
    // directly.
    dialog->open();
    return dialog;
}

// A port of its own is the office's choice and stays; the usual port follows TLS.
void RoomSettingsDialogTest::tickingTlsProposesItsPort_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("withTls");
    // Ticking TLS moves the usual port 1883 to 8883. An empty port stays empty, and a port of the
    // office's own is never changed.
    QTest::newRow("the usual plain port") << "1883" << "8883";
    QTest::newRow("no port: the usual one, either way") << "" << "";
    QTest::newRow("a port of its own") << "11883" << "11883";
}

void RoomSettingsDialogTest::tickingTlsProposesItsPort()
{
    QFETCH(QString, before);
    QFETCH(QString, withTls);
    QPointer<RoomSettingsDialog> dialog = open();
    dialog->port->setText(before);
    QTest::mouseClick(dialog->tls, Qt::LeftButton, {}, QPoint(5, dialog->tls->height() / 2));
    QVERIFY(dialog->tls->isChecked());
    QCOMPARE(dialog->port->text(), withTls);
    QTest::mouseClick(dialog->tls, Qt::LeftButton, {}, QPoint(5, dialog->tls->height() / 2));
    // Unticking must put back exactly what was there before.
    QCOMPARE(dialog->port->text(), before);
    dialog->reject();
}

void RoomSettingsDialogTest::fieldsFromTheFile()
{
    QPointer<RoomSettingsDialog> dialog = open();
    QCOMPARE(dialog->server->text(), QStringLiteral("sala.local"));
    QCOMPARE(dialog->port->text(), QStringLiteral("1883"));
    QCOMPARE(dialog->user->text(), QStringLiteral("guiche3"));
    QCOMPARE(dialog->password->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog->password->text(), password);
    QCOMPARE(dialog->name->text(), QStringLiteral("Sala-1"));
    QCOMPARE(dialog->counter->text(), QStringLiteral("3"));
    QVERIFY(!dialog->tls->isChecked());
    QVERIFY(dialog->caFile->text().isEmpty());
    // No problem label may be filled before OK is pressed.
    for (QLabel *problem : {dialog->serverProblem, dialog->portProblem, dialog->userProblem, dialog->passwordProblem,
                            dialog->nameProblem, dialog->counterProblem, dialog->tlsProblem, dialog->caProblem})
        QVERIFY(problem->text().isEmpty());
    // Every label is plain text, so nothing read from the file can be rendered as rich text.
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    dialog->reject();
    QTRY_VERIFY(dialog.isNull());
}

void RoomSettingsDialogTest::problemsBesideTheirFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problemLabel");
    // Each row breaks one field, and the named err label must be the only one filled.
    QTest::newRow("no server") << "txtServidor" << "" << "errServidor";
    QTest::newRow("a server with a port") << "txtServidor" << "sala.local:1883" << "errServidor";
    QTest::newRow("port not a number") << "txtPorta" << "mil" << "errPorta";
    QTest::newRow("port too high") << "txtPorta" << "70000" << "errPorta";
    QTest::newRow("no user") << "txtUsuario" << "" << "errUsuario";
    QTest::newRow("password with a space at its end") << "txtSenha" << "senha " << "errSenha";
    QTest::newRow("room name with an accent") << "txtNome" << "Recepção" << "errNome";
    QTest::newRow("no counter") << "txtGuiche" << "" << "errGuiche";
    QTest::newRow("counter 100") << "txtGuiche" << "100" << "errGuiche";
    QTest::newRow("TLS without a CA") << "chkTLS" << "" << "errCA";
    QTest::newRow("a CA that is not there") << "txtCA" << "nao-existe.crt" << "errCA";
}

void RoomSettingsDialogTest::problemsBesideTheirFields()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, problemLabel);
    QPointer<RoomSettingsDialog> dialog = open();
    if (auto *edit = dialog->findChild<QLineEdit *>(field))
        edit->setText(typed);
    // TLS rows tick the box. In the txtCA row, the CA name points to a file that does not exist in
    // the folder.
    if (field == u"chkTLS" || field == u"txtCA")
        dialog->tls->setChecked(true);
    QTest::mouseClick(dialog->ok, Qt::LeftButton);
    QVERIFY(dialog && dialog->isVisible()); // stays open, to be put right
    // A refused OK leaves the file exactly as init wrote it.
    QCOMPARE(readAll(m_path), QString::fromUtf8(ini));
    for (const QLabel *problem : dialog->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^err"))))
        QCOMPARE(problem->text().isEmpty(), problem->objectName() != problemLabel);
    dialog->reject();
}

void RoomSettingsDialogTest::okWritesTheFileOwnerOnly()
{
    QPointer<RoomSettingsDialog> dialog = open();
    QSignalSpy saved(dialog.data(), &RoomSettingsDialog::saved);
    dialog->server->setText(QStringLiteral("192.168.0.10"));
    dialog->counter->setText(QStringLiteral("4"));
    dialog->user->setText(QStringLiteral("guiche4"));
    QTest::mouseClick(dialog->ok, Qt::LeftButton);
    // A valid OK closes the dialog, and it is then deleted.
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(saved.count(), 1);
    // saved carries the written RoomSettings as its first argument.
    const auto settings = saved.first().first().value<quorvel::RoomSettings>();
    QCOMPARE(settings.counter, 4);
    // Reading the file back as a Counter with no problems shows that the written file is complete
    // and valid.
    const auto read = quorvel::readRoomSettings(m_path, quorvel::RoomRole::Counter);
    QVERIFY(read.problems.isEmpty());
    QCOMPARE(read.settings, settings);
    QCOMPARE(read.settings.server, QStringLiteral("192.168.0.10"));
    QVERIFY(!read.settings.voice); // not in the dialog: kept as it was
    // The unrelated section survives the rewrite.
    QVERIFY(readAll(m_path).contains(QStringLiteral("[Outra]\r\nChave=valor")));
#ifndef Q_OS_WIN // Windows has no such bits: who may read the file is for the folder's ACL to say
    // Neither group nor others may read the file, since it holds the password.
    QCOMPARE(QFile::permissions(m_path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
#endif
}

void RoomSettingsDialogTest::cancelWritesNothing()
{
    QPointer<RoomSettingsDialog> dialog = open();
    QSignalSpy saved(dialog.data(), &RoomSettingsDialog::saved);
    dialog->server->setText(QStringLiteral("outro.local"));
    QTest::mouseClick(dialog->cancel, Qt::LeftButton);
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(saved.count(), 0);
    QCOMPARE(readAll(m_path), QString::fromUtf8(ini));
}

void RoomSettingsDialogTest::connectionTest_data()
{
    QTest::addColumn<RoomConnection>("answer");
    QTest::addColumn<RoomFailure>("failure");
    QTest::addColumn<QString>("outcome");
    // Apart from success, each expected outcome is the failure's own describe() text.
    QTest::newRow("connected") << RoomConnection::Connected << RoomFailure::None << "Conexão bem-sucedida";
    QTest::newRow("refused") << RoomConnection::WaitingToRetry << RoomFailure::NotAuthorized << quorvel::describe(RoomFailure::NotAuthorized);
    QTest::newRow("unreachable") << RoomConnection::WaitingToRetry << RoomFailure::Unreachable << quorvel::describe(RoomFailure::Unreachable);
    QTest::newRow("TLS refused") << RoomConnection::WaitingToRetry << RoomFailure::TlsRefused << quorvel::describe(RoomFailure::TlsRefused);
}

// A temporary connection with what the fields hold, not what the file has; gone once it answered.
void RoomSettingsDialogTest::connectionTest()
{
    QFETCH(RoomConnection, answer);
    QFETCH(RoomFailure, failure);
    QFETCH(QString, outcome);
    QPointer<quorvel::RoomTransport> transport;
    // The lambda captures by reference; m_tested and transport outlive the dialog, which is
    // rejected before the function returns.
    QPointer<RoomSettingsDialog> dialog = open([&](const quorvel::RoomSettings &settings, const QString &) {
        m_tested << settings;
        auto made = answering(answer, failure);
        // The transport is owned by the dialog; the QPointer only watches it being destroyed after
        // it answers.
        transport = made.get();
        return made;
    });
    dialog->server->setText(QStringLiteral("10.0.0.5"));
    QTest::mouseClick(dialog->test, Qt::LeftButton);
    QCOMPARE(m_tested.size(), 1);
    QCOMPARE(m_tested.first().server, QStringLiteral("10.0.0.5"));
    // The button stays disabled until the answer fills the status, which blocks a second attempt
    // in the meantime.
    QVERIFY(!dialog->test->isEnabled());
    QTRY_VERIFY(dialog->status->text().startsWith(outcome));
    QVERIFY(dialog->test->isEnabled());
    QTRY_VERIFY(transport.isNull());
    QCOMPARE(readAll(m_path), QString::fromUtf8(ini)); // a test writes nothing
    dialog->reject();
}

// TLS ticked on the broker's plain port: the handshake fails, and a second try without TLS,
// and without the user and password, tells whether the port speaks MQTT in the clear.
void RoomSettingsDialogTest::tlsRefusedOnAPortOfPlainMqtt_data()
{
    QTest::addColumn<RoomFailure>("plainAnswer");
    QTest::addColumn<QString>("outcome");
    // On the plain probe, a NotAuthorized answer shows that the port speaks MQTT. ConnectionLost
    // shows it does not, so the TLS refusal itself is reported.
    QTest::newRow("the port answers MQTT") << RoomFailure::NotAuthorized << "A porta 1883 do servidor fala MQTT sem TLS";
    QTest::newRow("nor does it speak MQTT") << RoomFailure::ConnectionLost << quorvel::describe(RoomFailure::TlsRefused);
}

void RoomSettingsDialogTest::tlsRefusedOnAPortOfPlainMqtt()
{
    QFETCH(RoomFailure, plainAnswer);
    QFETCH(QString, outcome);
    QFile ca(m_folder->filePath(QStringLiteral("ca.crt")));
    QVERIFY(ca.open(QIODevice::WriteOnly));
    QPointer<RoomSettingsDialog> dialog = open([&](const quorvel::RoomSettings &settings, const QString &) {
        m_tested << settings;
        // Each TLS attempt is refused; the plain attempt gets this row's answer.
        return answering(RoomConnection::WaitingToRetry, settings.tls ? RoomFailure::TlsRefused : plainAnswer);
    });
    dialog->tls->setChecked(true);
    dialog->port->setText(QStringLiteral("1883"));
    dialog->caFile->setText(QStringLiteral("ca.crt"));
    QTest::mouseClick(dialog->test, Qt::LeftButton);
    QTRY_VERIFY2(dialog->status->text().startsWith(outcome), qPrintable(dialog->status->text()));
    // Exactly two attempts are made: the TLS one, then one plain probe.
    QCOMPARE(m_tested.size(), 2);
    QVERIFY(!m_tested[1].tls);
    // The probe keeps the same port but drops TLS and the credentials.
    QCOMPARE(m_tested[1].effectivePort(), 1883);
    QVERIFY(m_tested[1].user.isEmpty());
    QVERIFY(m_tested[1].password.isEmpty());
    dialog->reject();
}

// Masked as typed, and quoted by no message, whatever happens.
void RoomSettingsDialogTest::passwordNeverShown()
{
    QPointer<RoomSettingsDialog> dialog = open([](const quorvel::RoomSettings &, const QString &) {
        return answering(RoomConnection::WaitingToRetry, RoomFailure::NotAuthorized);
    });
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    // Masked text never equals the password.
    QVERIFY(dialog->password->displayText() != password);
    QTest::mouseClick(dialog->test, Qt::LeftButton);
    QTRY_VERIFY(dialog->test->isEnabled());
    // A trailing space and a cleared server make OK fail, so problem texts are shown while the
    // password is set.
    dialog->password->setText(password + u' ');
    dialog->server->clear();
    QTest::mouseClick(dialog->ok, Qt::LeftButton);
    QVERIFY(!dialog->passwordProblem->text().isEmpty());
    for (const QString &text : textsOf(dialog))
        QVERIFY2(!text.contains(QStringLiteral("Segredo")), qPrintable(text));
    dialog->reject();
}

// The file chooser opens without blocking, and its choice lands in the CA field.
void RoomSettingsDialogTest::caFileChosenWithoutBlocking()
{
    QFile ca(m_folder->filePath(QStringLiteral("ca.crt")));
    QVERIFY(ca.open(QIODevice::WriteOnly));
    ca.write("-----BEGIN CERTIFICATE-----\n");
    ca.close();
    QPointer<RoomSettingsDialog> dialog = open();
    QTest::mouseClick(dialog->browse, Qt::LeftButton);
    // The chooser exists right after the click, as a child of the dialog, so no blocking exec held
    // up the test.
    auto *chooser = dialog->findChild<QFileDialog *>();
    QVERIFY(chooser);
    QTRY_VERIFY(chooser->isVisible());
    chooser->selectFile(ca.fileName());
    QVERIFY(QMetaObject::invokeMethod(chooser, "accept"));
    // The field shows the path with native separators.
    QCOMPARE(dialog->caFile->text(), QDir::toNativeSeparators(ca.fileName()));
    dialog->tls->setChecked(true);
    QTest::mouseClick(dialog->ok, Qt::LeftButton);
    QTRY_VERIFY(dialog.isNull());
    // The stored path is in Qt's form, as ca.fileName() gives it, not with native separators.
    QCOMPARE(quorvel::readRoomSettings(m_path, quorvel::RoomRole::Counter).settings.caFile, ca.fileName());
}

QTEST_MAIN(RoomSettingsDialogTest)
#include "tst_roomsettingsdialog.moc"
