#pragma once

#include <QString>

namespace quorvel {

// A ticket as Brazilians say it aloud: the plain cardinal, leading zeros dropped, masculine
// ("0042" is "quarenta e dois", "1001" is "mil e um"). Empty for anything but 1 to 4 digits.
QString ticketWords(const QString &ticket);

// What the voice says for a call: "Senha" and the number in words.
QString announcement(const QString &ticket);

} // namespace quorvel
