/*
 * Gives the labels of the panel tables their common look and order, and finds and decodes the
 * panel logo.
 */
#include "panellabels.h"

#include "panel/panelcontrols.h"
#include "panel/proportionallayout.h"
#include "platform/files.h"
#include "platform/style.h"

#include <QLabel>

namespace quorvel {

void setUpPanelLabel(QLabel &label, const char *name, const TwipRect &rect, Qt::Alignment alignment,
                     float fontSize, bool border)
{
    label.setObjectName(QString::fromLatin1(name));
    label.setTextFormat(Qt::PlainText);
    label.setGeometry(rect.toPixels());
    label.setAlignment(alignment);
    label.setFocusPolicy(Qt::NoFocus);
    label.setAttribute(Qt::WA_TransparentForMouseEvents);
    // A size of 0 keeps the window's default font.
    if (fontSize > 0)
        label.setFont(style::arialBold(fontSize));
    if (border) {
        label.setFrameShape(QFrame::Box);
        label.setLineWidth(1);
    }
}

void setLabelColours(QLabel &label, const QColor &background, const QColor &text)
{
    QPalette palette = label.palette();
    // An invalid colour leaves auto-fill off, so the parent shows through; the text colour is set
    // either way.
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        label.setAutoFillBackground(true);
    }
    palette.setColor(QPalette::WindowText, text);
    label.setPalette(palette);
}

void stackFrontToBack(const std::vector<QWidget *> &controls)
{
    // Each raise puts a control on top, so walking backwards leaves the first in the list
    // frontmost.
    for (auto control = controls.rbegin(); control != controls.rend(); ++control)
        (*control)->raise();
}

std::optional<QImage> readLogo(const QString &folder, QSize box)
{
    const QString path = findNormalFile(folder, QStringLiteral("LOGO.JPG"));
    if (path.isEmpty())
        return std::nullopt;
    // The logo box is measured against the panel's design size to choose the decoding size.
    const QSize client(toPixels(panel::clientWidth), toPixels(panel::clientHeight));
    return loadStretchedPicture(path, largestOnAnyScreen(box, client));
}

} // namespace quorvel
