#include "roomsettingsdialog.h"

#include "console/roomsettingscontrols.h"
#include "core/roomretry.h"
#include "platform/appinfo.h"
#include "platform/topmost.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUuid>

#include <map>

namespace quorvel {

namespace {

enum Column { captionColumn, fieldColumn, problemColumn, columns };

// Longer than the client's own answer timeout: a server that lets the connection hang
// without a word still gets an answer here.
constexpr std::chrono::milliseconds testTimeout = roomAnswerTimeout + std::chrono::seconds(5);

// What each problem is about, and where it is told.
const std::pair<RoomField, QLabel *RoomSettingsDialog::*> problemPlaces[] = {
    {RoomField::Server, &RoomSettingsDialog::serverProblem},     {RoomField::Port, &RoomSettingsDialog::portProblem},
    {RoomField::User, &RoomSettingsDialog::userProblem},         {RoomField::Password, &RoomSettingsDialog::passwordProblem},
    {RoomField::Name, &RoomSettingsDialog::nameProblem},         {RoomField::Counter, &RoomSettingsDialog::counterProblem},
    {RoomField::Tls, &RoomSettingsDialog::tlsProblem},           {RoomField::CaFile, &RoomSettingsDialog::caProblem},
};

// A number typed into a field: 0 when empty (the usual value), -1 when not a number, which
// the checks refuse.
int typedNumber(const QLineEdit *field)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return 0;
    return digits.match(text).hasMatch() ? text.toInt() : -1;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A control as its row describes it; widths in characters of the dialog's font.
void setUp(QWidget &control, const roomsettings::ControlDef &def, int character)
{
    using roomsettings::Role;
    control.setObjectName(QString::fromLatin1(def.name));
    if (auto *field = qobject_cast<QLineEdit *>(&control)) {
        if (def.role == Role::Secret)
            field->setEchoMode(QLineEdit::Password);
        field->setMinimumWidth(roomsettings::fieldCharacters * character);
    } else if (auto *label = qobject_cast<QLabel *>(&control)) {
        label->setText(QString::fromUtf8(def.text));
        // Problems may quote what was typed: shown as typed, never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(def.role != Role::Caption);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (def.role == Role::Problem)
            setTextColour(label, roomsettings::colour::problem);
    } else if (auto *button = qobject_cast<QAbstractButton *>(&control)) {
        button->setText(QString::fromUtf8(def.text));
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            push->setAutoDefault(false);
            push->setDefault(def.role == Role::DefaultButton);
        }
    }
}

// Where each row's controls go in the dialog's grid. A row's middle, and the closing
// buttons, are boxes of their own in it.
class GridPlaces {
public:
    GridPlaces(QGridLayout &grid, int character)
        : m_grid(grid)
        , m_character(character)
    {
    }

    void place(QWidget *control, const roomsettings::ControlDef &def)
    {
        using roomsettings::Place;
        switch (def.place) {
        case Place::Caption: m_grid.addWidget(control, def.row, captionColumn); break;
        case Place::Field: {
            // A field takes the width its row leaves; a button keeps its own.
            const bool button = qobject_cast<QPushButton *>(control);
            box(def.row, fieldColumn, 1)->addWidget(control, button ? 0 : 1, button ? Qt::AlignLeft : Qt::Alignment());
            break;
        }
        case Place::Problem:
            control->setMinimumWidth(roomsettings::problemCharacters * m_character);
            m_grid.addWidget(control, def.row, problemColumn);
            break;
        case Place::Closing: {
            QHBoxLayout *closing = box(def.row, captionColumn, columns);
            if (closing->isEmpty())
                closing->addStretch();
            closing->addWidget(control);
            break;
        }
        }
    }

private:
    QHBoxLayout *box(int row, int column, int span)
    {
        QHBoxLayout *&made = m_boxes[row];
        if (!made) {
            made = new QHBoxLayout;
            m_grid.addLayout(made, row, column, 1, span);
        }
        return made;
    }

    QGridLayout &m_grid;
    int m_character;
    std::map<int, QHBoxLayout *> m_boxes;
};

} // namespace

RoomSettingsDialog::RoomSettingsDialog(const QString &path, const RoomTransportFactory &connect, QWidget *parent)
    : QDialog(parent)
    , m_path(path)
    , m_connect(connect)
{
    setObjectName(QStringLiteral("RoomSettingsDialog"));
    setWindowTitle(QStringLiteral("Sala - %1").arg(applicationTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    // Over the console, which is usually kept on top of everything.
    standOver(this, parent);
    createControls();
    m_testTimeout.setSingleShot(true);
    m_testTimeout.setInterval(testTimeout);
    QObject::connect(&m_testTimeout, &QTimer::timeout, this, [this] { endTest(describe(RoomFailure::NoAnswer)); });
    QObject::connect(ok, &QPushButton::clicked, this, &RoomSettingsDialog::save);
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(test, &QPushButton::clicked, this, &RoomSettingsDialog::startTest);
    QObject::connect(browse, &QPushButton::clicked, this, &RoomSettingsDialog::chooseCaFile);
    QObject::connect(tls, &QCheckBox::toggled, this, &RoomSettingsDialog::proposePort);
    fill(readRoomSettings(m_path, RoomRole::Counter));
}

RoomSettingsDialog::~RoomSettingsDialog() = default;

void RoomSettingsDialog::createControls()
{
    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(problemColumn, 1);
    const int character = fontMetrics().averageCharWidth();
    GridPlaces places(*grid, character);
    QWidget *previous = nullptr;
    for (const roomsettings::ControlDef &def : roomsettings::controlTable) {
        QWidget *control = std::visit(
            [&](auto member) -> QWidget * {
                using Control = std::remove_reference_t<decltype(*(this->*member))>;
                auto *created = new Control(this);
                this->*member = created;
                return created;
            },
            def.member);
        setUp(*control, def, character);
        places.place(control, def);
        if (control->focusPolicy() != Qt::NoFocus) {
            if (previous)
                setTabOrder(previous, control);
            previous = control;
        }
    }
    server->setFocus();
}

// A window's layout keeps it no smaller than its controls' least sizes, not as tall as its
// wrapped texts need at its width: a problem or an answer told once it is shown would be cut.
bool RoomSettingsDialog::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::LayoutRequest && heightForWidth(width()) > height())
        resize(width(), heightForWidth(width()));
    return handled;
}

void RoomSettingsDialog::fill(const RoomSettingsRead &read)
{
    m_read = read.settings;
    const RoomSettings &s = read.settings;
    server->setText(s.server);
    port->setText(s.port > 0 ? QString::number(s.port) : QString());
    user->setText(s.user);
    password->setText(s.password);
    name->setText(s.name);
    counter->setText(s.counter > 0 ? QString::number(s.counter) : QString());
    tls->setChecked(s.tls);
    caFile->setText(QDir::toNativeSeparators(s.caFile));
    showProblems(read.problems);
}

RoomSettings RoomSettingsDialog::edited() const
{
    RoomSettings s = m_read;
    s.server = server->text().trimmed();
    s.port = typedNumber(port);
    s.user = user->text().trimmed();
    s.password = password->text();
    s.name = name->text().trimmed();
    s.counter = typedNumber(counter);
    s.tls = tls->isChecked();
    // A relative name is read from the INI's folder, as the program reads the file.
    const QString ca = QDir::fromNativeSeparators(caFile->text().trimmed());
    s.caFile = ca.isEmpty() ? ca : QDir::cleanPath(QFileInfo(m_path).absoluteDir().absoluteFilePath(ca));
    return s;
}

// Each problem beside its field; those of no field shown here (Voz, kept as read) go under
// the test. True when there were none.
bool RoomSettingsDialog::showProblems(const QList<RoomSettingsProblem> &problems)
{
    QStringList elsewhere;
    for (const auto &[field, place] : problemPlaces)
        (this->*place)->clear();
    for (const RoomSettingsProblem &problem : problems) {
        const auto place = std::find_if(std::begin(problemPlaces), std::end(problemPlaces),
                                        [&](const auto &p) { return p.first == problem.field; });
        if (place == std::end(problemPlaces))
            elsewhere << problem.message;
        else
            (this->*place->second)->setText(problem.message);
    }
    status->setText(elsewhere.join(u'\n'));
    return problems.isEmpty();
}

void RoomSettingsDialog::save()
{
    const RoomSettings settings = edited();
    if (!showProblems(checkRoomSettings(settings, RoomRole::Counter)))
        return;
    const QString error = writeRoomSettings(m_path, settings);
    if (!error.isEmpty()) {
        status->setText(error);
        return;
    }
    emit saved(settings);
    accept();
}

// A temporary connection of its own, apart from the console's: its first answer is the
// outcome. Being let in does not prove that the broker lets this user publish as this
// counter; the first call does (a refusal is then told to the attendant).
void RoomSettingsDialog::startTest()
{
    const RoomSettings settings = edited();
    if (!showProblems(checkRoomSettings(settings, RoomRole::Counter))) {
        status->setText(QStringLiteral("Corrija os campos indicados antes de testar."));
        return;
    }
    test->setEnabled(false);
    status->setText(QStringLiteral("Testando a conexão com o servidor da sala..."));
    m_tested = settings;
    m_probingPlain = false;
    connectForTest(settings);
}

void RoomSettingsDialog::connectForTest(const RoomSettings &settings)
{
    m_test = m_connect(settings, QStringLiteral("quorvel-teste-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QObject::connect(m_test.get(), &RoomTransport::connectionChanged, this, &RoomSettingsDialog::testConnection);
    m_testTimeout.start();
}

void RoomSettingsDialog::testConnection(RoomConnection state, RoomFailure failure)
{
    if (m_probingPlain) {
        // An answer at all, even a refusal, is MQTT without TLS.
        const bool plain = state == RoomConnection::Connected || failure == RoomFailure::NotAuthorized;
        if (state != RoomConnection::Connecting)
            endTest(plain ? QStringLiteral("A porta %1 do servidor fala MQTT sem TLS: com TLS ligado, use a porta TLS do "
                                           "servidor (normalmente %2).")
                                .arg(m_tested.effectivePort())
                                .arg(roomTlsPort)
                          : describe(RoomFailure::TlsRefused));
    } else if (state == RoomConnection::Connected) {
        endTest(QStringLiteral("Conexão bem-sucedida: o servidor da sala aceitou o usuário e a senha. "
                               "A permissão deste guichê se confirma na primeira chamada."));
    } else if (state == RoomConnection::WaitingToRetry && failure == RoomFailure::TlsRefused && m_tested.tls) {
        probePlainMqtt(m_tested);
    } else if (state == RoomConnection::WaitingToRetry) {
        endTest(describe(failure));
    }
}

// Whether the port speaks plain MQTT, asked without the user and password, which are never
// sent without TLS.
void RoomSettingsDialog::probePlainMqtt(RoomSettings settings)
{
    dropTestConnection();
    m_probingPlain = true;
    settings.tls = false;
    settings.port = m_tested.effectivePort();
    settings.user.clear();
    settings.password.clear();
    connectForTest(settings);
}

// Inside the transport's own signal: it goes once that signal has returned.
void RoomSettingsDialog::dropTestConnection()
{
    if (RoomTransport *finished = m_test.release()) {
        finished->disconnect(this);
        finished->deleteLater();
    }
}

void RoomSettingsDialog::endTest(const QString &outcome)
{
    m_testTimeout.stop();
    dropTestConnection();
    status->setText(outcome);
    test->setEnabled(true);
}

// The usual port follows TLS: ticked with the plain port left in, every test and connection
// would knock at the wrong door. A port of the office's own is left alone.
void RoomSettingsDialog::proposePort(bool withTls)
{
    const int usual = withTls ? roomPlainPort : roomTlsPort;
    if (typedNumber(port) == usual)
        port->setText(QString::number(withTls ? roomTlsPort : roomPlainPort));
}

void RoomSettingsDialog::chooseCaFile()
{
    auto *chooser = new QFileDialog(this, QStringLiteral("Certificado da CA da sala"), QFileInfo(m_path).absolutePath(),
                                    QStringLiteral("Certificados (*.crt *.pem);;Todos os arquivos (*)"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setLabelText(QFileDialog::LookIn, QStringLiteral("Examinar:"));
    chooser->setLabelText(QFileDialog::FileName, QStringLiteral("Arquivo:"));
    chooser->setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    chooser->setLabelText(QFileDialog::Accept, QStringLiteral("Abrir"));
    chooser->setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    QObject::connect(chooser, &QFileDialog::fileSelected, caFile,
                     [this](const QString &file) { caFile->setText(QDir::toNativeSeparators(file)); });
    chooser->open();
}

} // namespace quorvel
