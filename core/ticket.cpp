/*
 * Implements the ticket-number rules and the cleanup of client names for the panel. A ticket is
 * checked as one to ticketLength ASCII digits before nextTicket ever reads it as a number. Names
 * are filtered by Unicode category, and the panel form is then upper-cased and cut by grapheme
 * count.
 */
#include "ticket.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace quorvel {

bool isTicketNumber(const QString &text)
{
    // Length is checked first, so the loop never sees more than four code units.
    if (text.isEmpty() || text.size() > ticketLength)
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString nextTicket(const QString &current)
{
    // The digit check means toInt only ever sees digits. Text comparison with lastTicket is
    // enough, since 9999 has no other spelling in four digits.
    if (!isTicketNumber(current) || current == lastTicket)
        return {};
    return QString::number(current.toInt() + 1);
}

bool isHiddenNameCharacter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}

QString visibleName(const QString &typed)
{
    QString kept;
    // toUcs4 joins valid surrogate pairs into one code point, so only a lone surrogate reaches the
    // Other_Surrogate case.
    for (char32_t c : typed.toUcs4()) {
        if (!isHiddenNameCharacter(c))
            kept.append(QString::fromUcs4(&c, 1));
    }
    return kept;
}

QString panelClientName(const QString &stagedName)
{
    constexpr int maxCharacters = 20;
    // Upper-casing comes before counting, so the limit of 20 applies to the text as the panel
    // shows it.
    const QString upper = QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(stagedName);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, upper);
    int count = 0;
    // Each boundary ends one grapheme, and at the 20th, position() is the UTF-16 offset just after
    // it, so left() never splits a pair or drops a combining mark. With 20 graphemes or fewer,
    // including empty text, the whole string is returned.
    while (characters.toNextBoundary() != -1) {
        if (++count == maxCharacters)
            return upper.left(characters.position());
    }
    return upper;
}

} // namespace quorvel
