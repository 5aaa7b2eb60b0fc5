// The printer's port and the spooler's queue, on Windows.
#include "printer.h"

#include <windows.h>
#include <winspool.h>

namespace quorvel {

namespace {

QString windowsFailure(const QString &prefix)
{
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED)
        return prefix + QStringLiteral(": acesso negado");
    return prefix;
}

} // namespace

QString printerSend::device(const QString &device, const QByteArray &bytes)
{
    const std::wstring path = (QStringLiteral("\\\\.\\") + device).toStdWString();
    HANDLE port = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_ACCESS_DENIED
                   ? QStringLiteral("A porta %1 está em uso por outro programa").arg(device)
                   : printFailure::unreachable;
    // A serial or parallel port waits for ever on a printer that is off; this one gives up.
    COMMTIMEOUTS timeouts{};
    timeouts.WriteTotalTimeoutConstant = DWORD(writeTimeout.count());
    SetCommTimeouts(port, &timeouts);
    DWORD written = 0;
    const bool ok = WriteFile(port, bytes.constData(), DWORD(bytes.size()), &written, nullptr) && written == DWORD(bytes.size());
    CloseHandle(port);
    return ok ? QString() : printFailure::unreachable;
}

QString printerSend::systemQueue(const QString &queue, const QByteArray &bytes)
{
    std::wstring name = queue.toStdWString();
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr))
        return QStringLiteral("A impressora %1 não está instalada no Windows").arg(queue);
    // RAW: the spooler passes the ESC/POS bytes to the printer as they are, past its driver.
    wchar_t document[] = L"Quorvel";
    wchar_t datatype[] = L"RAW";
    DOC_INFO_1W info{document, nullptr, datatype};
    QString failure;
    if (StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
        failure = windowsFailure(QStringLiteral("A fila da impressora %1 recusou a senha").arg(queue));
    } else {
        DWORD written = 0;
        if (!StartPagePrinter(printer)
            || !WritePrinter(printer, const_cast<char *>(bytes.constData()), DWORD(bytes.size()), &written)
            || written != DWORD(bytes.size()))
            failure = windowsFailure(QStringLiteral("A fila da impressora %1 recusou a senha").arg(queue));
        EndPagePrinter(printer);
        EndDocPrinter(printer);
    }
    ClosePrinter(printer);
    return failure;
}

} // namespace quorvel
