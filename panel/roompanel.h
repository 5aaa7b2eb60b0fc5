#pragma once

#include "core/queuemessage.h"
#include "core/roomboard.h"
#include "panel/proportionallayout.h"

#include <QWidget>
#include <array>
#include <vector>

class QLabel;

namespace quorvel {

class FullScreen;

// The room's public screen: the room's current call in huge type with its counter under it,
// the calls before it, each with its counter, the client name and a logo, as the counter's
// panel shows them. Every control rescales with the window.
class RoomPanel : public QWidget {
    Q_OBJECT
public:
    // Creates the screen hidden. `folder` is where LOGO.JPG may be.
    explicit RoomPanel(const QString &folder);

    // Controls, front to back as the window definition lists them.
    QLabel *notice = nullptr;
    QLabel *ticketKind = nullptr;
    QLabel *queue = nullptr;
    QLabel *offlineDot = nullptr;
    QLabel *offlineText = nullptr;
    QLabel *client = nullptr;
    QLabel *logo = nullptr;
    QLabel *brand = nullptr;
    QLabel *previousHeading = nullptr; // "Anteriores"
    QLabel *counter4 = nullptr;
    QLabel *ticket4 = nullptr;
    QLabel *counter3 = nullptr;
    QLabel *ticket3 = nullptr;
    QLabel *counter2 = nullptr;
    QLabel *ticket2 = nullptr;
    QLabel *counter1 = nullptr;
    QLabel *ticket1 = nullptr;
    QLabel *heading = nullptr; // "SENHA"
    QLabel *counter = nullptr;
    QLabel *ticket = nullptr;

    // The room's calls on show, newest first: the current call, then the four before it.
    struct Place {
        QLabel *ticket;
        QLabel *counter;
    };
    static constexpr std::size_t placeCount = 5;
    std::array<Place, placeCount> places() const
    {
        return {{{ticket, counter}, {ticket1, counter1}, {ticket2, counter2}, {ticket3, counter3}, {ticket4, counter4}}};
    }

    // The board's calls, newest first; what does not fit is not shown.
    void showCalls(const QList<BoardCall> &calls);
    // What waits in the room's queue, on one line; nothing in a room without one.
    void showQueue(const std::optional<QueueState> &state);
    // The discreet mark of a screen out of touch with its room, with why.
    void showConnection(bool connected, const QString &reason);
    // In place of the calls, for a screen that cannot take part in a room.
    // Connected, and nothing has come from any counter of the room for a while: most often a
    // Nome= that is not the counters'.
    void showRoomSilent(bool silent);
    void showNotice(const QString &text);
    // Full screen on the public screen, by the rule of the counter's "Tela Cheia".
    void enterFullScreen();

    FullScreen &fullScreen() { return *m_fullScreen; }
    const std::vector<ControlLayout> &layoutTable() const { return m_layout.table(); }
    // The controls in the order of the window definition, the order of the layout table.
    const std::vector<QWidget *> &controls() const { return m_controls; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void loadLogo();

    QString m_folder;
    std::vector<QWidget *> m_controls;
    ProportionalLayout m_layout;
    FullScreen *m_fullScreen;
};

// "GUICHÊ 3", under a call.
QString counterCaption(int counter);

} // namespace quorvel
