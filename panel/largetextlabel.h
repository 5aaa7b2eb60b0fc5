#pragma once

#include <QHash>
#include <QImage>
#include <QLabel>

namespace quorvel {

// A label for type far larger than the toolkit caches: Qt keeps rendered letters only up to
// a few dozen pixels and outlines bigger ones again on every paint, which made each call's
// repaint cost milliseconds. This label renders each character once per font and colour and
// then only copies it.
class LargeTextLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A character's ink alone, and where it stands from the pen position on the baseline.
    struct Character {
        QImage ink;
        QPointF offset;
    };
    const Character &character(QChar c);

    QHash<QChar, Character> m_characters;
};

} // namespace quorvel
