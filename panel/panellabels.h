#pragma once

#include "platform/twips.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

class QColor;
class QLabel;
class QWidget;

namespace quorvel {

// What the counter's panel and the room's screen give every control of their tables, whatever
// its kind: its name and place, its alignment, "Arial" bold at its size (0: the window's own
// font) and a flat single line around it when it has a border. Its text is shown as plain
// text, never read as markup (names come from the attendant or through the broker), and it is
// only looked at: neither the keyboard nor the mouse ever goes to it.
void setUpPanelLabel(QLabel &label, const char *name, const TwipRect &rect, Qt::Alignment alignment,
                     float fontSize, bool border);

template <class ControlDef>
void setUpPanelLabel(QLabel &label, const ControlDef &def)
{
    setUpPanelLabel(label, def.name, def.rect, def.alignment, def.fontSize, def.border);
}

// The text colour, and the background filled in when it is a colour (invalid: transparent).
void setLabelColours(QLabel &label, const QColor &background, const QColor &text);

// Widgets stack in the order they are made; the tables list their controls front to back.
void stackFrontToBack(const std::vector<QWidget *> &controls);

// LOGO.JPG in the folder, decoded no smaller than a box of `box` pixels in a window of the
// panels' design size is drawn at full screen on the largest attached screen: nothing when the
// folder has no such file, a null image when the file cannot be read.
std::optional<QImage> readLogo(const QString &folder, QSize box);

} // namespace quorvel
