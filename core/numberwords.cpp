/*
 * Spells a ticket number in Brazilian Portuguese words for the voice. ticketWords accepts only
 * what isTicketNumber accepts and splits the number into thousands and a rest below 1000.
 * belowThousand spells that rest from three word tables, and announcement puts "Senha" in front of
 * the result.
 */
#include "numberwords.h"

#include "core/ticket.h"

#include <QStringList>

namespace quorvel {

namespace {

// Numbers 0 to 19 each have their own word, so units has 20 entries. From 20 on, a word is built
// from tens plus a unit.
const char *const units[] = {"zero", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove",
                             "dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete",
                             "dezoito", "dezenove"};
const char *const tens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char *const hundreds[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos",
                                "setecentos", "oitocentos", "novecentos"};

// 1 to 999, its parts joined by "e": "cento e vinte e três".
QString belowThousand(int n)
{
    // Only exactly 100 is "cem". For 101 to 199 the hundreds word is "cento", as in "cento e um".
    if (n == 100)
        return QStringLiteral("cem");
    QStringList parts;
    if (n >= 100)
        parts << QString::fromUtf8(hundreds[n / 100]);
    const int rest = n % 100;
    // For example, rest 45 gives "quarenta" and "cinco". Rest 30 gives only "trinta", because the
    // unit is zero.
    if (rest >= 20) {
        parts << QString::fromUtf8(tens[rest / 10]);
        if (rest % 10)
            parts << QString::fromUtf8(units[rest % 10]);
    } else if (rest > 0) {
        parts << QString::fromUtf8(units[rest]);
    }
    return parts.join(QStringLiteral(" e "));
}

} // namespace

QString ticketWords(const QString &ticket)
{
    if (!isTicketNumber(ticket))
        return {};
    const int n = ticket.toInt();
    if (n == 0)
        return QString::fromUtf8(units[0]);
    const int thousands = n / 1000;
    const int rest = n % 1000;
    if (thousands == 0)
        return belowThousand(rest);
    // thousands can only be a single digit here, so units covers it: 2000 gives "dois mil".
    const QString mil = thousands == 1 ? QStringLiteral("mil") : QString::fromUtf8(units[thousands]) + QStringLiteral(" mil");
    if (rest == 0)
        return mil;
    // "mil e um", "mil e cem", but "mil duzentos e trinta e quatro".
    const bool joinedByE = rest < 100 || rest % 100 == 0;
    // For example, 1300 has rest 300, a round hundred, so it is joined by "e": "mil e trezentos".
    // 1050 is below 100 after the thousand, giving "mil e cinquenta".
    return mil + (joinedByE ? QStringLiteral(" e ") : QStringLiteral(" ")) + belowThousand(rest);
}

QString announcement(const QString &ticket)
{
    const QString words = ticketWords(ticket);
    // A ticket that fails the check gives empty words, so the announcement is empty too, never
    // "Senha " alone.
    return words.isEmpty() ? QString() : QStringLiteral("Senha ") + words;
}

} // namespace quorvel
