#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cerrno>
#include <cstring>

namespace quorvel {

namespace {

QString systemReason(int error, const QString &fallback)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("permissão negada");
    case ENOSPC: return QStringLiteral("disco cheio");
#ifdef EDQUOT // not every system has disk quotas
    case EDQUOT: return QStringLiteral("cota de disco esgotada");
#endif
    case EROFS: return QStringLiteral("o disco é somente leitura");
    case ENOENT: return QStringLiteral("a pasta não existe");
    case EIO: return QStringLiteral("erro de entrada e saída no disco");
    default: break;
    }
    return fallback;
}

QString openFailure(const QFile &file, int error)
{
    // Windows sets no errno here, and tells a folder of that name only as access denied.
    if (QFileInfo(file.fileName()).isDir())
        return QStringLiteral("existe uma pasta com esse nome");
    return systemReason(error, file.errorString());
}

} // namespace

bool isNormalFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

QString findNormalFile(const QString &folder, const QString &name)
{
    const QString exact = folder + QLatin1Char('/') + name;
    if (isNormalFile(exact))
        return exact;
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &candidate : files) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 && isNormalFile(dir.filePath(candidate)))
            return dir.filePath(candidate);
    }
    return {};
}

QString appendLine(const QString &path, const QByteArray &line)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return openFailure(file, errno);
    errno = 0;
    const QByteArray bytes = line + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = systemReason(errno, file.errorString());
        file.close();
        return reason;
    }
    file.close();
    return {};
}

QImage loadStretchedPicture(const QString &path, QSize boxSize)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return {};
    // Large pictures are decoded straight at the size they can be shown at: a small file that
    // declares tens of thousands of pixels a side must not cost gigabytes.
    const QSize decoded = declared.boundedTo(boxSize).expandedTo(QSize(1, 1));
    if (decoded != declared)
        reader.setScaledSize(decoded);
    return reader.read();
}

} // namespace quorvel
