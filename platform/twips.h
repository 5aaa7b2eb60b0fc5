#pragma once

#include <QRect>
#include <cmath>

// Window definitions are kept in twips, as the layouts were drawn; the screen works in
// pixels. At 96 dots per inch, which Qt reports on X11 and offscreen, 15 twips make a pixel.
namespace quorvel {

inline constexpr int twipsPerPixel = 15;

constexpr int toPixels(int twips) { return twips / twipsPerPixel; }
inline int toPixels(float twips) { return int(std::lround(twips / twipsPerPixel)); }
constexpr int toTwips(int pixels) { return pixels * twipsPerPixel; }

// A control's place and size as the definition tables write it: left, top, width, height.
struct TwipRect {
    int left, top, width, height;
    constexpr QRect toPixels() const
    {
        return {quorvel::toPixels(left), quorvel::toPixels(top), quorvel::toPixels(width), quorvel::toPixels(height)};
    }
};

} // namespace quorvel
