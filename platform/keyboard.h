#pragma once

namespace quorvel {

// Mends, for the whole program, what the window system gets wrong about the keyboard. Under
// Wine on X, a letter that completes a dead key's accent ("´" then "e") comes down as a key
// of no name and goes up as the letter's own key: Qt, which keeps the text of each key held
// down until its release to repeat it, never sees that key released, and gives every later
// accented letter the text of the first ("José" after "Mônica" came out "Josô"). Its release
// is given the key of its press. Nothing on other systems. Once, after the application exists.
void mendKeyboard();

} // namespace quorvel
