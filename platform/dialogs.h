#pragma once

#include "appinfo.h"

#include <QString>

class QWidget;

namespace quorvel {

enum class Buttons { Ok, YesNo };
enum class Icon { None, Information, Exclamation };
enum class Answer { Ok, Yes, No };

struct Message {
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Answer defaultButton = Answer::Ok;
    QString title = applicationTitle;
};

// Every modal question the program asks goes through here, so that tests can script the
// answers instead of blocking on a real dialog.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer message(const Message &message) = 0;
    // The typed text, or the empty text when the box is cancelled.
    virtual QString inputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {}) = 0;
    // The file to write, asked starting from `suggestedPath`; the empty text when cancelled.
    // `filter` as Qt's file dialogs take it: "Planilha (*.csv)".
    virtual QString saveFileName(const QString &title, const QString &suggestedPath, const QString &filter) = 0;
};

// Real dialogs, with their buttons worded in Portuguese.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget *parent = nullptr);
    Answer message(const Message &message) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString saveFileName(const QString &title, const QString &suggestedPath, const QString &filter) override;

private:
    QWidget *m_parent;
};

} // namespace quorvel
