/*
 * Checks that the room settings dialog lays out its texts without clipping or overlap. Each data
 * row picks a font size and one of three text states. Before every row, init writes a fresh
 * settings file into a temporary folder, and cleanup restores the application font afterwards. The
 * test opens the dialog on that file and, depending on the row, types wrong values and presses OK
 * or sets the status text. It then lets the layout run and checks three things: the dialog's size
 * against a small screen, each visible direct child against the dialog's rectangle, and each child
 * against every other child.
 */
#include "console/roomsettingscontrols.h"
#include "console/roomsettingsdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using quorvel::RoomSettingsDialog;

namespace {

// The smallest office screen, less Windows' taskbar and the dialog's own title bar.
const QSize smallScreen(1366, 768 - 40 - 32);

// A complete room file with CRLF line ends, written before every row so each row reads the same
// values; with it the AsRead row shows no problem text.
const QByteArray ini = "[Sala]\r\nServidor=sala.local\r\nPorta=1883\r\nUsuario=guiche3\r\nSenha=segredo\r\nNome=sala-1\r\nGuiche=3\r\n";

// Picks which texts the dialog holds when its layout is measured; each value is one data row per
// font size.
enum class Texts {
    AsRead,           // no problem
    EveryFieldWrong,  // typed after the dialog was shown, then OK
    LongestOutcome,   // the connection test's longest answer
};

// Every control that shows something; what it holds fits it, whole.
QString clipped(const QWidget *control)
{
    // A word-wrapped label may be narrower than its sizeHint and still show everything, so it is
    // judged by its widest unbreakable word and by the height its text needs at the width it was
    // given.
    const auto *label = qobject_cast<const QLabel *>(control);
    const QSize size = control->size();
    if (label && label->wordWrap()) {
        if (label->minimumSizeHint().width() > size.width())
            return QStringLiteral("a word wider than the label");
        // For example, a label 300 px wide whose text needs 60 px at that width but got 40 px
        // gives "60 px of text in 40 px".
        if (label->heightForWidth(size.width()) > size.height())
            return QStringLiteral("%1 px of text in %2 px").arg(label->heightForWidth(size.width())).arg(size.height());
        // Returns an empty string when the control fits and a short reason otherwise, so the
        // caller can print it next to the control's object name.
        return {};
    }
    // Any other control must get at least its size hint in both directions; a button cut by a
    // single pixel in height fails.
    const QSize wanted = control->sizeHint();
    if (wanted.width() > size.width() || wanted.height() > size.height())
        return QStringLiteral("%1x%2 wanted, %3x%4 given").arg(wanted.width()).arg(wanted.height()).arg(size.width()).arg(size.height());
    return {};
}

} // namespace

// Lets the Texts enum go into a QTest data column and come back through QFETCH.
Q_DECLARE_METATYPE(Texts)

// Configurações → Sala... takes the room its texts need: at the default font and at a large
// one, with nothing wrong, with a problem beside every field and with the test's longest
// answer, no caption, field, button or message is cut or covered, and it fits a small screen.
class RoomSettingsLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row: keeps the application font and writes the settings file the
    // dialog will read.
    void init();
    // Runs after each row, so a 16 pt row never leaks its font into the rows that follow.
    void cleanup();
    void textsFit_data();
    void textsFit();

private:
    // Replaced in every init, which deletes the previous row's folder and its file.
    std::unique_ptr<QTemporaryDir> m_folder;
    QFont m_font;
};

void RoomSettingsLayoutTest::init()
{
    m_font = QApplication::font();
    m_folder = std::make_unique<QTemporaryDir>();
    QFile file(quorvel::roomSettingsPath(m_folder->path()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
}

void RoomSettingsLayoutTest::cleanup()
{
    QApplication::setFont(m_font);
}

void RoomSettingsLayoutTest::textsFit_data()
{
    // A value of 0 leaves the application font untouched; any other value is a point size set
    // before the dialog is built.
    QTest::addColumn<int>("points"); // 0: the system's own
    QTest::addColumn<Texts>("texts");
    // Two font sizes times three text states give six rows.
    for (const int points : {0, 16}) {
        const QByteArray font = points ? QByteArray::number(points) + " pt" : QByteArray("default font");
        QTest::newRow(font + ", as read") << points << Texts::AsRead;
        QTest::newRow(font + ", every field wrong") << points << Texts::EveryFieldWrong;
        QTest::newRow(font + ", the test's longest answer") << points << Texts::LongestOutcome;
    }
}

void RoomSettingsLayoutTest::textsFit()
{
    QFETCH(int, points);
    QFETCH(Texts, texts);
    if (points) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    // The second argument is left empty here; the QPointer guards the dialog that is deleted at
    // the end of the row.
    QPointer<RoomSettingsDialog> dialog = new RoomSettingsDialog(quorvel::roomSettingsPath(m_folder->path()), {});
    dialog->show();
    // Geometry is only meaningful once the window has been shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    // Each field gets a value that the dialog is expected to refuse. The loop below confirms that
    // all seven problem labels got a text, so the layout is measured with every one of them
    // showing.
    if (texts == Texts::EveryFieldWrong) {
        dialog->server->setText(QStringLiteral("sala local:1883"));
        dialog->port->setText(QStringLiteral("mil"));
        dialog->user->setText(QStringLiteral("guiche:3"));
        dialog->password->setText(QStringLiteral(" segredo"));
        dialog->name->setText(QStringLiteral("Recepção"));
        dialog->counter->setText(QStringLiteral("100"));
        // TLS is switched on so the certificate field and its problem label take part as well.
        dialog->tls->setChecked(true);
        dialog->caFile->setText(QStringLiteral("certificados/autoridade-certificadora-da-sala.crt"));
        QTest::mouseClick(dialog->ok, Qt::LeftButton);
        for (const QLabel *problem : {dialog->serverProblem, dialog->portProblem, dialog->userProblem, dialog->passwordProblem,
                                      dialog->nameProblem, dialog->counterProblem, dialog->caProblem})
            QVERIFY2(!problem->text().isEmpty(), qPrintable(problem->objectName()));
    } else if (texts == Texts::LongestOutcome) {
        // Puts the text for a refused TLS connection in the status label, the answer the enum
        // marks as the longest.
        dialog->status->setText(quorvel::describe(quorvel::RoomFailure::TlsRefused));
    }
    QApplication::processEvents(); // the layout's turn

    // The whole dialog must fit the small screen defined above; on failure the message gives its
    // actual size.
    QVERIFY2(dialog->width() <= smallScreen.width() && dialog->height() <= smallScreen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(dialog->width()).arg(dialog->height())));
    QList<QWidget *> controls;
    // Only visible direct children are compared, since nested widgets lie inside their parents and
    // would always intersect them.
    for (QWidget *control : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control->isVisible())
            controls << control;
    // The count must match the control table, so a control that is hidden unexpectedly, or shown
    // without being listed, fails here before any geometry is checked.
    QCOMPARE(std::size_t(controls.size()), quorvel::roomsettings::controlTable.size());
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QWidget *control = controls[i];
        const QString why = clipped(control);
        QVERIFY2(why.isEmpty(), qPrintable(control->objectName() + QStringLiteral(": ") + why));
        QVERIFY2(dialog->rect().contains(control->geometry()), qPrintable(control->objectName() + QStringLiteral(" outside the dialog")));
        // Starting at i + 1 compares each pair exactly once and never compares a control with
        // itself.
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!control->geometry().intersects(controls[j]->geometry()),
                     qPrintable(control->objectName() + QStringLiteral(" covers ") + controls[j]->objectName()));
    }
    // Deleting the dialog before the next row starts keeps the rows' windows from stacking up.
    delete dialog;
}

QTEST_MAIN(RoomSettingsLayoutTest)
#include "tst_roomsettingslayout.moc"
