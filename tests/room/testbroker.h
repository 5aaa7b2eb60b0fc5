#pragma once

#include "core/roomevent.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvel::test {

// The folder of the office's scripts for the broker.
inline QString salaTools()
{
    return QStringLiteral(QUORVEL_SOURCE_DIR "/tools/sala");
}

// The first of the broker's programs that this machine lacks, or none; /usr/sbin, where the
// broker is installed, is put on the PATH for them.
inline QString missingBrokerProgram()
{
    qputenv("PATH", qgetenv("PATH") + ":/usr/sbin:/sbin");
    for (const char *program : {"mosquitto", "mosquitto_passwd", "openssl"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QString::fromLatin1(program);
    }
    return {};
}

// Runs one of the office's scripts; its output is shown when it fails.
inline bool runSalaScript(const QString &script, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), QStringList{salaTools() + QLatin1Char('/') + script} + arguments);
    const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        qWarning().noquote() << script << "falhou:" << process.readAll();
    return ok;
}

// A port of 127.0.0.1 that nothing listens on right now.
inline int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) == 0
                    && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    ::close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

inline bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// A Mosquitto of the test's own on 127.0.0.1, set up by tools/sala/configurar-servidor.sh in
// a private folder (configuration, passwords, persistence). It is stopped by its process id
// when this object goes, and by the kernel if the test itself dies.
class TestBroker {
public:
    TestBroker(const QString &folder, const QString &room, int counters, int issuers = 1)
        : m_folder(folder)
        , m_room(room)
        , m_counters(counters)
        , m_issuers(issuers)
    {
    }
    ~TestBroker() { kill(); }

    bool configure(const QString &certificates)
    {
        m_port = freePort();
        m_tlsPort = freePort();
        m_certificates = certificates;
        return m_port && m_tlsPort && addRoom(m_room, m_counters, m_issuers);
    }

    // Another room on the same broker, set up by the same script; the broker takes it when
    // started again.
    bool addRoom(const QString &room, int counters, int issuers = 1)
    {
        return runSalaScript(QStringLiteral("configurar-servidor.sh"),
                             {"--sala", room, "--guiches", QString::number(counters), "--emissores", QString::number(issuers),
                              "--destino", m_folder, "--endereco",
                              "127.0.0.1", "--porta", QString::number(m_port), "--certificados", m_certificates,
                              "--porta-tls", QString::number(m_tlsPort), "--manter-sem-tls"});
    }

    bool start()
    {
        m_process.setProgram(QStringLiteral("mosquitto"));
        m_process.setArguments({QStringLiteral("-c"), m_folder + QStringLiteral("/mosquitto.conf")});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        for (int tries = 0; tries < 500 && m_process.state() == QProcess::Running; ++tries) {
            if (accepts(m_port) && accepts(m_tlsPort))
                return true;
            QTest::qWait(20);
        }
        qWarning().noquote() << "o mosquitto não abriu as portas:" << m_process.readAll();
        return false;
    }

    // As a service's restart does: the broker saves its retained messages and sessions first.
    bool stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        return m_process.waitForFinished(10000);
    }

    // As a crash would: no chance to say goodbye or save anything.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }

    // The broker's user for a counter ("guiche3") or the screen ("painel") of a room.
    static QString user(const QString &role, const QString &room)
    {
        return quorvel::canonicalRoomName(room) + QLatin1Char('-') + role;
    }
    QString user(const QString &role) const { return user(role, m_room); }

    QString password(const QString &role, const QString &room) const
    {
        QFile file(m_folder + QStringLiteral("/senhas-%1.txt").arg(quorvel::canonicalRoomName(room)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 2 && fields[0] == user(role, room).toUtf8())
                return QString::fromUtf8(fields[1]);
        }
        return {};
    }
    QString password(const QString &role) const { return password(role, m_room); }

    int port() const { return m_port; }
    int tlsPort() const { return m_tlsPort; }

private:
    QString m_folder;
    QString m_room;
    int m_counters;
    int m_issuers;
    QString m_certificates;
    int m_port = 0;
    int m_tlsPort = 0;
    QProcess m_process;
};

} // namespace quorvel::test
