#include "ticket.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace quorvel {

bool isTicketNumber(const QString &text)
{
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
    if (!isTicketNumber(current) || current == lastTicket)
        return {};
    return QString::number(current.toInt() + 1);
}

QString panelClientName(const QString &stagedName)
{
    constexpr int maxCharacters = 20;
    const QString upper = QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(stagedName);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, upper);
    int count = 0;
    while (characters.toNextBoundary() != -1) {
        if (++count == maxCharacters)
            return upper.left(characters.position());
    }
    return upper;
}

} // namespace quorvel
