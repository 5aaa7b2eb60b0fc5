#include "qttranslations.h"

#include "platform/appinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace quorvel {

namespace {

// Qt's widgets alone: this catalogue names no other to load with it.
const QString qtCatalogue = QStringLiteral("qtbase_pt_BR.qm");

} // namespace

QStringList qtTranslationFolders()
{
    return {executableFolder() + QStringLiteral("/translations"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool translateQt(const QStringList &folders)
{
    for (const QString &folder : folders) {
        // That file alone: given a folder, QTranslator would settle for qtbase_pt.qm or
        // qtbase.qm as well.
        const QString file = QDir(folder).filePath(qtCatalogue);
        if (!QFileInfo::exists(file))
            continue;
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(file) && QCoreApplication::installTranslator(translator))
            return true;
        delete translator;
    }
    qInfo().noquote() << QStringLiteral("Textos do Qt em inglês: %1 não foi encontrado em %2.")
                             .arg(qtCatalogue, QDir::toNativeSeparators(folders.join(QStringLiteral("; "))));
    return false;
}

} // namespace quorvel
