#include "issuingwindow.h"

#include "panel/fullscreen.h"
#include "panel/issuingcontrols.h"
#include "panel/largetextlabel.h"
#include "panel/panellabels.h"
#include "platform/appinfo.h"
#include "platform/issuingpoint.h"
#include "platform/ticketprinting.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

namespace quorvel {

namespace {

// Flat and high in contrast, as a totem's buttons; greyed out while nothing can be issued.
QString buttonStyle(const QColor &text, const QColor &background)
{
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 2px solid %1; border-radius: 12px; }"
                          "QPushButton:pressed { background: %3; }"
                          "QPushButton:disabled { color: #c8c8c8; background: #8c8c8c; border-color: #c8c8c8; }")
        .arg(text.name(), background.name(), background.lighter(150).name());
}

QString keyName(Qt::Key key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

// "Teclado: F1 Normal · F2 Preferencial · F5 Reimprimir", for the kinds the room issues and a
// printer when there is one.
QString keysText(const QList<TicketKind> &kinds, bool printer)
{
    QStringList keys;
    for (const auto &[key, kind] : issuing::keyTable) {
        if (kinds.contains(kind))
            keys << keyName(key) + u' ' + ticketKindButton(kind);
    }
    if (!keys.isEmpty() && printer)
        keys << keyName(issuing::reprintKey) + QStringLiteral(" Reimprimir");
    return keys.isEmpty() ? QString() : QStringLiteral("Teclado: ") + keys.join(QStringLiteral("   ·   "));
}

} // namespace

IssuingWindow::IssuingWindow()
    : m_fullScreen(new FullScreen(this))
{
    setObjectName(QStringLiteral("IssuingWindow"));
    setWindowTitle(applicationTitle + QStringLiteral(" - Emissão de Senhas"));
    setWindowIcon(applicationIcon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, issuing::colour::white);
    setPalette(palette);
    setAutoFillBackground(true);
    resize(toPixels(issuing::clientWidth), toPixels(issuing::clientHeight));
    createControls();
    m_layout.capture(*this, m_controls);
    draw();
}

void IssuingWindow::createControls()
{
    using namespace issuing;
    for (const ControlDef &def : controlTable) {
        if (def.kind == Kind::Button) {
            auto *button = new QPushButton(ticketKindButton(def.ticketKind), this);
            button->setObjectName(QString::fromLatin1(def.name));
            button->setGeometry(def.rect.toPixels());
            button->setFont(style::arialBold(def.fontSize));
            button->setStyleSheet(buttonStyle(def.textColour, def.background));
            // The keys are the window's: a focused button would also take Space and Enter.
            button->setFocusPolicy(Qt::NoFocus);
            connect(button, &QPushButton::clicked, this, [this, kind = def.ticketKind] { issue(kind); });
            m_buttons[std::size_t(def.ticketKind)] = button;
            m_controls.push_back(button);
            continue;
        }
        QLabel *label = def.kind == Kind::LargeText ? new LargeTextLabel(QString::fromUtf8(def.text), this)
                                                    : new QLabel(QString::fromUtf8(def.text), this);
        setUpPanelLabel(*label, def.name, def.rect, def.alignment, def.fontSize, false);
        setLabelColours(*label, def.background, def.textColour);
        if (def.kind == Kind::Notice) {
            label->setWordWrap(true);
            label->setMargin(toPixels(240));
            label->setFrameShape(QFrame::Box);
        }
        if (def.kind == Kind::PrintNotice)
            label->hide();
        this->*def.label = label;
        m_controls.push_back(label);
    }
    stackFrontToBack(m_controls);
}

// The buttons the room issues share the row the table gives all three, side by side with the
// table's gap between them, so that two kinds leave no hole where the third would be.
void IssuingWindow::placeButtons()
{
    using namespace issuing;
    std::vector<TwipRect> row;
    for (const ControlDef &def : controlTable) {
        if (def.kind == Kind::Button)
            row.push_back(def.rect);
    }
    const int gap = row[1].left - (row[0].left + row[0].width);
    const int span = row.back().left + row.back().width - row[0].left + gap; // a gap after each
    std::vector<QPushButton *> shown;
    for (QPushButton *button : m_buttons) {
        if (!button->isHidden())
            shown.push_back(button);
    }
    const float widthFactor = float(width()) / float(toPixels(clientWidth));
    const float heightFactor = float(height()) / float(toPixels(clientHeight));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int left = row[0].left + int(i) * span / int(shown.size());
        const TwipRect place{left, row[0].top, span / int(shown.size()) - gap, row[0].height};
        shown[i]->setGeometry(toPixels(widthFactor * place.left), toPixels(heightFactor * place.top),
                              toPixels(widthFactor * place.width), toPixels(heightFactor * place.height));
    }
}

void IssuingWindow::follow(IssuingPoint &point)
{
    m_point = &point;
    connect(&point, &IssuingPoint::changed, this, &IssuingWindow::draw);
    draw();
}

void IssuingWindow::followPrinting(TicketPrinting &printing)
{
    m_printing = &printing;
    connect(&printing, &TicketPrinting::changed, this, &IssuingWindow::draw);
    draw();
}

// The notice takes the ticket's place, whole.
void IssuingWindow::showNotice(const QString &text)
{
    notice->setText(text);
    notice->setVisible(!text.isEmpty());
    for (QLabel *label : {caption, ticket, kind, time, ahead})
        label->setVisible(text.isEmpty());
}

void IssuingWindow::draw()
{
    const QList<TicketKind> kinds = m_point ? m_point->kinds() : QList<TicketKind>{};
    const bool enabled = m_point && m_point->canIssue();
    for (TicketKind kind : ticketKinds) {
        button(kind)->setVisible(kinds.contains(kind));
        button(kind)->setEnabled(enabled);
    }
    keys->setText(keysText(kinds, m_printing && m_printing->hasPrinter()));
    placeButtons();
    const std::optional<QueueAnswer> shown = m_point ? m_point->ticket() : std::nullopt;
    caption->setText(shown ? QStringLiteral("SUA SENHA") : QString());
    ticket->setText(shown ? queueTicketText(shown->ticket) : QString());
    kind->setText(shown ? ticketKindButton(shown->kind) : QString());
    time->setText(shown && shown->issued.isValid() ? issuedTimeText(shown->issued) : QString());
    ahead->setText(shown ? aheadText(shown->ahead) : QStringLiteral("Escolha acima o tipo de senha"));
    if (m_point)
        showNotice(m_point->notice());
    // Beside the ticket it concerns, which stays on the face: the person at the desk reads it.
    const QString printing = m_printing ? m_printing->notice() : QString();
    printNotice->setText(printing);
    printNotice->setVisible(!printing.isEmpty());
}

void IssuingWindow::issue(TicketKind kind)
{
    if (m_point)
        m_point->issue(kind);
}

void IssuingWindow::enterFullScreen()
{
    // A totem has one screen; a desk with two puts the window on the larger other one, as the
    // room's screen does.
    if (QScreen *screen = publicScreenFor(QGuiApplication::primaryScreen()))
        m_fullScreen->enter(screen);
}

void IssuingWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layout.rescale(*this, m_controls);
    placeButtons();
}

// A key for a kind the room does not issue, or while nothing can be issued, does nothing.
void IssuingWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F11 && !m_fullScreen->isOn()) {
        enterFullScreen();
        return;
    }
    if (event->key() == issuing::reprintKey && !event->isAutoRepeat()) {
        if (m_printing)
            m_printing->reprint();
        return;
    }
    if (event->key() == issuing::printerSettingsKey && !event->isAutoRepeat()) {
        emit printerSettingsWanted();
        return;
    }
    for (const auto &[key, kind] : issuing::keyTable) {
        if (event->key() == key && !event->isAutoRepeat()) {
            if (button(kind)->isVisible())
                issue(kind);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvel
