#pragma once

#include <QString>

namespace quorvel {

// A ticket is text: "012" and "12" are different tickets, and only the next-ticket rule reads
// one as a number.
inline constexpr int ticketLength = 4;
// The highest ticket: "Próximo" stops there, with no wrap-around.
inline const QString lastTicket = QStringLiteral("9999");

// A ticket as the number field may hold it: one to four ASCII digits. Signs, blanks,
// separators and exponents, which only a paste could bring in, are not tickets.
bool isTicketNumber(const QString &text);

// The ticket after `current` in plain decimal, leading zeros dropped ("0041" gives "42");
// empty when there is none: no current ticket, or the last one.
QString nextTicket(const QString &current);

// Characters no client name carries, typed or received: controls (Cc), format characters
// (Cf: among them every direction mark, embedding, override and isolate, which reorder the
// text around them on the screen), line and paragraph separators, and lone surrogates.
bool isHiddenNameCharacter(char32_t c);
// A typed or pasted name without those characters.
QString visibleName(const QString &typed);

// The client name as the panel shows it with a call: upper case by Portuguese rules, at
// most 20 characters, never cut through a character.
QString panelClientName(const QString &stagedName);

} // namespace quorvel
