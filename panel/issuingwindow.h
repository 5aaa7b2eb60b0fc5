#pragma once

#include "core/queueorder.h"
#include "panel/proportionallayout.h"

#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QPushButton;

namespace quorvel {

class FullScreen;
class IssuingPoint;
class TicketPrinting;

// An issuing point's window, at a reception desk or on a totem: a large button per kind of
// ticket the room issues (F1, F2 and F3 at a desk), the ticket just issued in large type, and,
// over it, why nothing can be issued when that is so; under it, when a printer failed, which
// ticket it did not print (F5 prints it again). It draws what its issuing point and its paper
// say and holds nothing of its own. Every control rescales with the window.
class IssuingWindow : public QWidget {
    Q_OBJECT
public:
    IssuingWindow();

    // Draws `point` from now on and asks it for the tickets.
    void follow(IssuingPoint &point);
    // Draws what becomes of the tickets' paper, and F5 asks for the last one again.
    void followPrinting(TicketPrinting &printing);
    // In place of everything, for a PC that cannot take part in a room.
    void showNotice(const QString &text);
    // Full screen, by the rule of the room's screen: Esc returns, F11 goes back.
    void enterFullScreen();
    FullScreen &fullScreen() { return *m_fullScreen; }

    // Controls, as the window definition names them.
    QLabel *notice = nullptr;
    QLabel *heading = nullptr;
    QLabel *caption = nullptr;
    QLabel *ticket = nullptr;
    QLabel *kind = nullptr;
    QLabel *time = nullptr;
    QLabel *ahead = nullptr;
    QLabel *printNotice = nullptr;
    QLabel *keys = nullptr;

signals:
    // F9: the printer's settings, for whoever has the keyboard.
    void printerSettingsWanted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void draw();
    void placeButtons();
    void issue(TicketKind kind);
    QPushButton *button(TicketKind kind) const { return m_buttons[std::size_t(kind)]; }

    std::vector<QWidget *> m_controls;
    std::array<QPushButton *, ticketKinds.size()> m_buttons{};
    ProportionalLayout m_layout;
    FullScreen *m_fullScreen;
    IssuingPoint *m_point = nullptr;
    TicketPrinting *m_printing = nullptr;
};

} // namespace quorvel
