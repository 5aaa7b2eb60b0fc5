#pragma once

#include "core/ticketprint.h"

#include <QImage>

namespace quorvel {

// The office's LOGO.JPG as a thermal printer prints it: fitted, keeping its proportions, to a
// box as wide as the paper's dots and a quarter of that high (576 x 144 dots on 80 mm, 18 mm
// high; 384 x 96 on 58 mm), enlarged or reduced, then Floyd–Steinberg dithered to black and
// white dots. Transparent parts are paper. A null picture gives a null one.
MonoImage ditheredLogo(const QImage &picture, PaperWidth width);

// The height of the logo's box, in dots, for a paper.
int logoMaxHeight(PaperWidth width);

} // namespace quorvel
