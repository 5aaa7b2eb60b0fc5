/*
 * Tests reading and writing the [Sala] section of an INI file through readRoomSettings and
 * writeRoomSettings. Before each test, init creates a fresh temporary folder, points m_ini at
 * roomSettingsPath within it and puts a ca.crt there, so a relative CA path can resolve beside the
 * file. The read rows compare the configured flag, the fields with problems, joined in order, and
 * a one-line summary of the values read. The write tests check several things: values round-trip,
 * other sections survive, the file ends up owner-only, and values with line breaks or control
 * characters are refused, leaving the file as it was.
 */
#include "core/roomsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using quorvel::RoomField;

namespace {

// A password distinctive enough that its presence in any message or written file can be searched
// for.
const QString secret = QStringLiteral("S3gr3d0-Unico");

// Maps each problem's field to the label used in the rows and joins the labels with commas, in the
// order the reader reported them; no problems gives an empty string.
QString fieldNames(const QList<quorvel::RoomSettingsProblem> &problems)
{
    static const QMap<RoomField, QString> names = {
        {RoomField::Server, "Servidor"}, {RoomField::Port, "Porta"}, {RoomField::User, "Usuario"},
        {RoomField::Password, "Senha"},  {RoomField::Name, "Nome"},  {RoomField::Counter, "Guiche"},
        {RoomField::Tls, "TLS"},         {RoomField::CaFile, "CA"},  {RoomField::Voice, "Voz"}};
    QStringList fields;
    for (const auto &problem : problems)
        fields << names.value(problem.field);
    return fields.join(u',');
}

// The settings that matter for a row, in one line.
QString summary(const quorvel::RoomSettings &s)
{
    // effectivePort is shown rather than the raw port, so an unset port appears as 1883 or 8883;
    // tls and voice print as 0 or 1.
    return QStringLiteral("%1 %2 %3 %4 g%5 tls%6 voz%7")
        .arg(s.server)
        .arg(s.effectivePort())
        .arg(s.user, s.name)
        .arg(s.counter)
        .arg(int(s.tls))
        .arg(int(s.voice));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A complete counter setup with no Porta, TLS or Voz keys; many rows change one value by replacing
// its text.
const QByteArray counterThree = "[Sala]\nServidor=sala.local\nUsuario=guiche3\nSenha=" + secret.toUtf8() + "\nNome=Sala-1\nGuiche=3\n";

} // namespace

// QUORVEL.INI's [Sala] section as offices type it: what is read, what each wrong value is
// told, and how the dialog's values are written back.
class RoomSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void read_data();
    void read();
    void problemsNeverQuoteThePassword();
    void writeThenRead_data();
    void writeThenRead();
    void writeKeepsTheRestOfTheFile();
    void writtenFileIsOwnerOnly_data();
    void writtenFileIsOwnerOnly();
    void valuesThatWouldBreakTheFileAreRefused();

private:
    // Held by pointer so that init can replace it for each test; the old folder is removed with
    // its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_ini;
};

void RoomSettingsTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_ini = quorvel::roomSettingsPath(m_folder->path());
    // The CA file the TLS rows name, relative to the INI's folder.
    QVERIFY(writeFile(m_folder->filePath("ca.crt"), "certificado"));
}

void RoomSettingsTest::read_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("problems");
    // Guiche is left out so that counter rows can add it, or leave it out to test its absence.
    const QByteArray common = "Servidor=sala.local\nUsuario=guiche3\nSenha=" + secret.toUtf8() + "\nNome=Sala-1\n";
    const QByteArray sala = "[Sala]\n" + common;

    // Without a non-empty Servidor inside [Sala] the settings count as not configured, and no
    // problems are reported.
    QTest::newRow("no section: alone") << QByteArray("[Outra]\n" + common) << false << false << "" << "";
    QTest::newRow("no Servidor: alone") << QByteArray("[Sala]\nNome=Sala-1\nGuiche=3\n") << false << false << "" << "";
    QTest::newRow("empty Servidor: alone") << QByteArray("[Sala]\nServidor=\nGuiche=3\n") << false << false << "" << "";
    QTest::newRow("Servidor in another section: alone")
        << QByteArray("[Sala]\nNome=Sala-1\n[Outra]\nServidor=x\n") << false << false << "" << "";
    // Defaults when the keys are absent: port 1883, TLS off, voice on.
    QTest::newRow("a counter") << counterThree << false << true << "sala.local 1883 guiche3 Sala-1 g3 tls0 voz1" << "";
    QTest::newRow("TLS takes 8883 by default, CA beside the file")
        << QByteArray(sala + "Guiche=3\nTLS=1\nCA=ca.crt\n") << false << true << "sala.local 8883 guiche3 Sala-1 g3 tls1 voz1" << "";
    QTest::newRow("a port of its own") << QByteArray(sala + "Guiche=3\nPorta=11883\n") << false << true
                                       << "sala.local 11883 guiche3 Sala-1 g3 tls0 voz1" << "";
    // Section and key names match in any case.
    QTest::newRow("section and keys in any case") << QByteArray("[sala]\nSERVIDOR=sala.local\nusuario=guiche3\nsenha=x\nnome=S\nguiche=3\n")
                                                  << false << true << "sala.local 1883 guiche3 S g3 tls0 voz1" << "";
    QTest::newRow("Windows line ends and byte order mark")
        << QByteArray("\xEF\xBB\xBF" + QByteArray(counterThree).replace("\n", "\r\n")) << false << true
        << "sala.local 1883 guiche3 Sala-1 g3 tls0 voz1" << "";
    // Lines starting with ';' or '#' are skipped, spaces around keys and values are trimmed, and
    // 07 reads as counter 7.
    QTest::newRow("comments, blanks and spaces around =")
        << QByteArray("; sala do térreo\n[Sala]\n# servidor novo\n  Servidor = 192.168.0.10  \n\nUsuario=guiche3\nSenha=x\nNome=T\nGuiche = 07\n")
        << false << true << "192.168.0.10 1883 guiche3 T g7 tls0 voz1" << "";
    QTest::newRow("the first of a repeated key counts") << QByteArray(sala + "Guiche=3\nGuiche=4\n") << false << true
                                                        << "sala.local 1883 guiche3 Sala-1 g3 tls0 voz1" << "";
    // The screen role accepts a missing counter, shown as g0.
    QTest::newRow("voice off") << QByteArray(sala + "Voz=0\n") << true << true << "sala.local 1883 guiche3 Sala-1 g0 tls0 voz0" << "";
    QTest::newRow("the screen needs no counter") << sala << true << true << "sala.local 1883 guiche3 Sala-1 g0 tls0 voz1" << "";
    QTest::newRow("IPv6 server") << QByteArray("[Sala]\nServidor=fd00::10\nUsuario=u\nSenha=x\nNome=S\n") << true << true
                                 << "fd00::10 1883 u S g0 tls0 voz1" << "";
    // The counter role refuses a missing counter, 0, 100 and words.
    QTest::newRow("a counter without its number") << sala << false << true << "" << "Guiche";
    QTest::newRow("counter 0") << QByteArray(sala + "Guiche=0\n") << false << true << "" << "Guiche";
    QTest::newRow("counter 100") << QByteArray(sala + "Guiche=100\n") << false << true << "" << "Guiche";
    QTest::newRow("counter in words") << QByteArray(sala + "Guiche=três\n") << false << true << "" << "Guiche";
    QTest::newRow("port not a number") << QByteArray(sala + "Guiche=3\nPorta=mqtt\n") << false << true << "" << "Porta";
    QTest::newRow("port 0") << QByteArray(sala + "Guiche=3\nPorta=0\n") << false << true << "" << "Porta";
    QTest::newRow("port too high") << QByteArray(sala + "Guiche=3\nPorta=65536\n") << false << true << "" << "Porta";
    // The server must be a bare host: no port, no scheme, no space; an IPv6 address is accepted.
    QTest::newRow("server with its port") << QByteArray(QByteArray(counterThree).replace("sala.local", "sala.local:1883")) << false
                                          << true << "" << "Servidor";
    QTest::newRow("server as a URL") << QByteArray(QByteArray(counterThree).replace("sala.local", "mqtt://sala.local")) << false
                                     << true << "" << "Servidor";
    QTest::newRow("server with a space") << QByteArray(QByteArray(counterThree).replace("sala.local", "sala local")) << false
                                         << true << "" << "Servidor";
    QTest::newRow("no user") << QByteArray(QByteArray(counterThree).replace("guiche3", "")) << false << true << "" << "Usuario";
    QTest::newRow("user with a colon") << QByteArray(QByteArray(counterThree).replace("guiche3", "gui:che3")) << false << true << ""
                                       << "Usuario";
    QTest::newRow("no password") << QByteArray(QByteArray(counterThree).replace(secret.toUtf8(), "")) << false << true << ""
                                 << "Senha";
    QTest::newRow("room name with an accent") << QByteArray(QByteArray(counterThree).replace("Sala-1", "Sala-Açaí")) << false
                                              << true << "" << "Nome";
    // A room name with an accent, '/', '+', a space, 33 characters or nothing is refused.
    QTest::newRow("room name with a topic level") << QByteArray(QByteArray(counterThree).replace("Sala-1", "Sala/1")) << false
                                                  << true << "" << "Nome";
    QTest::newRow("room name with a wildcard") << QByteArray(QByteArray(counterThree).replace("Sala-1", "Sala+")) << false << true
                                               << "" << "Nome";
    QTest::newRow("room name with a space") << QByteArray(QByteArray(counterThree).replace("Sala-1", "Sala 1")) << false << true
                                            << "" << "Nome";
    QTest::newRow("room name of 33 characters") << QByteArray(QByteArray(counterThree).replace("Sala-1", QByteArray(33, 'S')))
                                                << false << true << "" << "Nome";
    QTest::newRow("TLS neither 0 nor 1") << QByteArray(counterThree + "TLS=sim\n") << false << true << "" << "TLS";
    QTest::newRow("Voz neither 0 nor 1") << QByteArray(counterThree + "Voz=2\n") << false << true << "" << "Voz";
    // With TLS on, the CA file must be given, exist and not be a folder.
    QTest::newRow("TLS without its CA") << QByteArray(counterThree + "TLS=1\n") << false << true << "" << "CA";
    QTest::newRow("CA not found") << QByteArray(counterThree + "TLS=1\nCA=outra.crt\n") << false << true << "" << "CA";
    QTest::newRow("CA naming a folder") << QByteArray(counterThree + "TLS=1\nCA=.\n") << false << true << "" << "CA";
    QTest::newRow("empty room name") << QByteArray(QByteArray(counterThree).replace("Sala-1", "")) << false << true << ""
                                     << "Nome";
    // The problems come in the reader's fixed field order, not the file's, and a missing user and
    // password are reported too.
    QTest::newRow("every problem is told")
        << QByteArray("[Sala]\nServidor=a b\nPorta=x\nNome=á\nGuiche=0\nTLS=1\nVoz=talvez\n") << false << true << ""
        << "Servidor,Porta,Usuario,Senha,Nome,Guiche,CA,Voz";
}

void RoomSettingsTest::read()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, screen);
    QFETCH(bool, configured);
    QFETCH(QString, settings);
    QFETCH(QString, problems);
    QVERIFY(writeFile(m_ini, ini));
    // The role is chosen by the screen column, which changes whether a counter is required.
    const auto read = quorvel::readRoomSettings(m_ini, screen ? quorvel::RoomRole::Screen : quorvel::RoomRole::Counter);
    QCOMPARE(read.configured, configured);
    QCOMPARE(fieldNames(read.problems), problems);
    if (!settings.isEmpty())
        QCOMPARE(summary(read.settings), settings);
    // A valid TLS setup resolves the relative CA name to the file beside the INI.
    if (read.settings.tls && problems.isEmpty())
        QCOMPARE(read.settings.caFile, m_folder->filePath("ca.crt"));
}

void RoomSettingsTest::problemsNeverQuoteThePassword()
{
    // The secret is put into three invalid values: the server (with a space), the CA path and the
    // port.
    QVERIFY(writeFile(m_ini, QByteArray(counterThree).replace("Servidor=sala.local", "Servidor=" + secret.toUtf8() + " x") +
                                 "TLS=1\nCA=" + secret.toUtf8() + "\nPorta=" + secret.toUtf8() + "\n"));
    const auto read = quorvel::readRoomSettings(m_ini, quorvel::RoomRole::Counter);
    QVERIFY(!read.problems.isEmpty());
    for (const auto &problem : read.problems) {
        if (problem.field != RoomField::CaFile) // the CA's path is shown: it is no secret
            QVERIFY2(!problem.message.contains(secret), qPrintable(problem.message));
    }
    quorvel::RoomSettings settings = read.settings;
    // A trailing line break makes the write fail; its error message must not quote the password
    // either.
    settings.password = secret + "\n";
    QVERIFY(!quorvel::writeRoomSettings(m_ini, settings).contains(secret));
}

void RoomSettingsTest::writeThenRead_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("tls");
    QTest::newRow("plain") << "segredo" << false;
    // A raw string of INI syntax characters, which must come back unchanged.
    QTest::newRow("INI's special characters") << R"(p@ss;w#rd=,"x'[y]\z)" << false;
    QTest::newRow("starts like a comment") << "; ainda senha" << true;
    QTest::newRow("accents") << "çãõéü€" << true;
}

void RoomSettingsTest::writeThenRead()
{
    QFETCH(QString, password);
    QFETCH(bool, tls);
    // Port 0 means the default; the read returns the effective port, so it is set to that before
    // comparing.
    quorvel::RoomSettings settings{"sala.local", 0, "guiche3", password, "Sala-1", 3, tls, m_folder->filePath("ca.crt"), false};
    QCOMPARE(quorvel::writeRoomSettings(m_ini, settings), QString());
    const auto read = quorvel::readRoomSettings(m_ini, quorvel::RoomRole::Counter);
    QVERIFY(read.configured);
    QCOMPARE(fieldNames(read.problems), QString());
    settings.port = settings.effectivePort();
    QCOMPARE(read.settings, settings);
}

void RoomSettingsTest::writeKeepsTheRestOfTheFile()
{
    // A lowercase [sala] with an old server and an extra key, and a second [Sala] further down,
    // among other sections, with CRLF line ends.
    QVERIFY(writeFile(m_ini, "; Quorvel\r\n[Console]\r\nSom=2\r\n[sala]\r\nServidor=antigo\r\nExtra=1\r\n\r\n[Painel]\r\nLogo=0\r\n"
                             "[Sala]\r\nNome=duplicada\r\n"));
    const quorvel::RoomSettings settings{"sala.local", 0, "painel", "x", "Sala-1", 0, false, {}, true};
    QCOMPARE(quorvel::writeRoomSettings(m_ini, settings), QString());
    // Every [Sala] section, in any case, is replaced by one new section where the first stood; its
    // extra key and blank line go, the other sections stay, and CRLF is kept. A counter of 0
    // writes no Guiche line.
    QCOMPARE(readFile(m_ini), QByteArray("; Quorvel\r\n[Console]\r\nSom=2\r\n"
                                         "[Sala]\r\nServidor=sala.local\r\nPorta=1883\r\nUsuario=painel\r\nSenha=x\r\nNome=Sala-1\r\n"
                                         "TLS=0\r\nVoz=1\r\n[Painel]\r\nLogo=0\r\n"));
}

void RoomSettingsTest::writtenFileIsOwnerOnly_data()
{
    QTest::addColumn<QByteArray>("before"); // the file readable by all, or none
    QTest::addColumn<bool>("written");      // by the dialog; else only read
    QTest::newRow("new file") << QByteArray() << true;
    QTest::newRow("file readable by all before") << QByteArray("[Console]\nSom=1\n") << true;
    QTest::newRow("typed by hand with the password, then read") << counterThree << false;
}

// The file holds the password in the clear: whoever wrote it, it ends up the user's alone.
void RoomSettingsTest::writtenFileIsOwnerOnly()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, written);
    if (!before.isEmpty()) {
        QVERIFY(writeFile(m_ini, before));
        // The file is made readable by group and others first, so the test shows that a write, or
        // a read alone, removes that.
        QVERIFY(QFile::setPermissions(m_ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    const quorvel::RoomSettings settings{"sala.local", 0, "guiche3", secret, "Sala-1", 3, false, {}, true};
    if (written)
        QCOMPARE(quorvel::writeRoomSettings(m_ini, settings), QString());
    else
        QCOMPARE(quorvel::readRoomSettings(m_ini, quorvel::RoomRole::Counter).settings.password, secret);
#ifndef Q_OS_WIN // Windows has no such bits: who may read the file is for the folder's ACL to say
    // No group or other bit may remain, not only the read ones.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(m_ini) & others, QFile::Permissions());
#endif
    // The owner must still be able to read it.
    QVERIFY(QFile::permissions(m_ini) & QFile::ReadOwner);
}

void RoomSettingsTest::valuesThatWouldBreakTheFileAreRefused()
{
    QVERIFY(writeFile(m_ini, counterThree));
    // A line feed, a carriage return and an escape character are each tried, first in the password
    // and then in the user.
    for (const QString &evil : {QStringLiteral("x\nServidor=outro"), QStringLiteral("x\r[Outra]"), QStringLiteral("x\x1b")}) {
        quorvel::RoomSettings settings{"sala.local", 0, "guiche3", evil, "Sala-1", 3, false, {}, true};
        QVERIFY(!quorvel::writeRoomSettings(m_ini, settings).isEmpty());
        settings.password = secret;
        settings.user = evil;
        QVERIFY(!quorvel::writeRoomSettings(m_ini, settings).isEmpty());
        // A refused write leaves the file byte for byte as it was.
        QCOMPARE(readFile(m_ini), counterThree);
    }
}

QTEST_GUILESS_MAIN(RoomSettingsTest)
#include "tst_roomsettings.moc"
