// The printer's device file and the CUPS queue, on Linux.
#include "printer.h"

#include <QDeadlineTimer>

#include <cups/cups.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace quorvel {

namespace {

QString deviceFailure(const QString &device, int error)
{
    if (error == EACCES || error == EPERM)
        return QStringLiteral("Sem permissão para usar a impressora %1 (o usuário deve estar no grupo lp)").arg(device);
    return printFailure::unreachable;
}

// What CUPS said, after what the office can do about it.
QString queueFailure(const QString &queue)
{
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_NOT_FOUND)
        return QStringLiteral("A fila de impressão %1 não existe").arg(queue);
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
        return QStringLiteral("O serviço de impressão (CUPS) não respondeu");
    return QStringLiteral("A fila de impressão %1 recusou a senha: %2").arg(queue, QString::fromUtf8(cupsLastErrorString()));
}

} // namespace

QString printerSend::device(const QString &device, const QByteArray &bytes)
{
    // Without waiting: a device with no printer behind it (or a pipe nobody reads) fails at
    // once instead of holding the printer's thread.
    const int fd = ::open(device.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return deviceFailure(device, errno);
    qsizetype sent = 0;
    const QDeadlineTimer deadline(writeTimeout);
    QString failure;
    while (sent < bytes.size() && failure.isEmpty()) {
        const ssize_t written = ::write(fd, bytes.constData() + sent, size_t(bytes.size() - sent));
        if (written > 0) {
            sent += written;
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            failure = deviceFailure(device, errno);
            continue;
        }
        // A slow printer takes a little at a time; one that takes nothing for a second is stuck.
        pollfd ready{fd, POLLOUT, 0};
        if (deadline.hasExpired() || ::poll(&ready, 1, int(deadline.remainingTime())) <= 0)
            failure = printFailure::unreachable;
    }
    ::close(fd);
    return failure;
}

QString printerSend::systemQueue(const QString &queue, const QByteArray &bytes)
{
    // Its own connection, within the time a printer is given: the default one waits for ever on
    // a server that does not answer.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                int(connectTimeout.count()), nullptr);
    if (!http)
        return QStringLiteral("O serviço de impressão (CUPS) não respondeu");
    const QByteArray name = queue.toUtf8();
    QString failure;
    // Asked first: a job for a queue that does not exist fails with no reason CUPS can tell.
    cups_dest_t *known = cupsGetNamedDest(http, name.constData(), nullptr);
    const int job = known ? cupsCreateJob(http, name.constData(), "Quorvel", 0, nullptr) : 0;
    if (job == 0) {
        failure = queueFailure(queue);
    } else if (cupsStartDocument(http, name.constData(), job, "senha", CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE
               || cupsWriteRequestData(http, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE
               || cupsFinishDocument(http, name.constData()) != IPP_STATUS_OK) {
        failure = queueFailure(queue);
    }
    cupsFreeDests(known ? 1 : 0, known);
    httpClose(http);
    return failure;
}

} // namespace quorvel
