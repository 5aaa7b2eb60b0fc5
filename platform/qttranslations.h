#pragma once

#include <QStringList>

namespace quorvel {

// Where Qt's own texts in Brazilian Portuguese are looked for, in this order: the
// "translations" folder beside the executable, which the Windows packages carry (a Windows
// PC has no Qt of its own), then the folder of the Qt the program runs on (Debian's
// qt6-translations-l10n).
QStringList qtTranslationFolders();

// Puts Qt's own texts into Brazilian Portuguese for the whole program: the standard buttons
// of its message boxes, input boxes and file choosers where Quorvel names none, and the edit
// menu of every text field (Desfazer, Copiar, Colar...). Captions Quorvel gives stay as given.
// Without the file Qt speaks English, and that is said on the log alone, never to the
// attendant. True when loaded. Once, after the application exists.
bool translateQt(const QStringList &folders = qtTranslationFolders());

} // namespace quorvel
