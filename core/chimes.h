#pragma once

// The four chimes embedded in the executable, by resource id: a call chime and a repeat
// chime for each of the two sound sets.
namespace quorvel::chime {

inline constexpr int callSet1 = 101;
inline constexpr int repeatSet1 = 102;
inline constexpr int callSet2 = 103;
inline constexpr int repeatSet2 = 104;

constexpr int call(bool set1) { return set1 ? callSet1 : callSet2; }
constexpr int repeat(bool set1) { return set1 ? repeatSet1 : repeatSet2; }

} // namespace quorvel::chime
