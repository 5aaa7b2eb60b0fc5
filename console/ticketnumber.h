#pragma once

#include <QString>

namespace quorvel {

// A ticket as the number field may hold it: one to four ASCII digits. Signs, blanks,
// separators and exponents, which only a paste could bring in, are not tickets.
bool isTicketNumber(const QString &text);

// The client name as the panel shows it with a call: upper case by Portuguese rules, at
// most 20 characters, never cut through a character.
QString panelClientName(const QString &stagedName);

} // namespace quorvel
