/*
 * Runs Qt data-driven tests on the ticket rules and on the words a ticket is spoken with. Each
 * _data slot builds a table of named rows, and QTest then runs the matching slot once per row.
 * That slot fetches the row's columns and compares the library's answer with the expected column.
 * The four pairs share no state beyond the row table QTest builds before each test slot.
 */
#include "core/numberwords.h"
#include "core/ticket.h"

#include <QTest>

// The ticket rules and the words a ticket is said with, as tables of named cases.
class TicketTest : public QObject {
    Q_OBJECT
private slots:
    void isTicketNumber_data();
    void isTicketNumber();
    void nextTicket_data();
    void nextTicket();
    void panelClientName_data();
    void panelClientName();
    void ticketWords_data();
    void ticketWords();
};

void TicketTest::isTicketNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ticket");
    QTest::newRow("one digit") << "7" << true;
    QTest::newRow("four digits") << "1234" << true;
    QTest::newRow("leading zeros") << "0042" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("five digits") << "12345" << false;
    QTest::newRow("negative") << "-5" << false;
    QTest::newRow("plus sign") << "+5" << false;
    QTest::newRow("exponent") << "1e3" << false;
    QTest::newRow("decimal comma") << "1,5" << false;
    QTest::newRow("decimal point") << "1.5" << false;
    QTest::newRow("blank") << " 12" << false;
    QTest::newRow("letters") << "12ab" << false;
    // Non-ASCII digit forms are refused. isTicketNumber compares each UTF-16 code unit with the
    // range '0' to '9', so only those ten code points pass.
    QTest::newRow("arabic-indic digit") << QStringLiteral("\u0663") << false;
    QTest::newRow("fullwidth digit") << QStringLiteral("\uFF11") << false;
    QTest::newRow("superscript digit") << QStringLiteral("\u00B2") << false;
}

void TicketTest::isTicketNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ticket);
    QCOMPARE(quorvel::isTicketNumber(text), ticket);
}

void TicketTest::nextTicket_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::newRow("1 gives 2") << "1" << "2";
    // nextTicket reads the text with toInt and writes it back with QString::number, so zero
    // padding is lost: 0041 reads as 41, and plus one gives 42.
    QTest::newRow("leading zeros dropped") << "0041" << "42";
    QTest::newRow("0 gives 1") << "0" << "1";
    // All-zero text is still a valid ticket: 0000 reads as 0, so the next ticket is 1.
    QTest::newRow("0000 gives 1") << "0000" << "1";
    QTest::newRow("99 gives 100") << "99" << "100";
    QTest::newRow("9998 gives the last") << "9998" << "9999";
    // 9999 equals lastTicket as text, so nextTicket returns an empty string rather than 10000,
    // which would not fit the four-character limit.
    QTest::newRow("no wrap after the last") << "9999" << "";
    QTest::newRow("nothing after no ticket") << "" << "";
}

void TicketTest::nextTicket()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QCOMPARE(quorvel::nextTicket(current), next);
}

void TicketTest::panelClientName_data()
{
    QTest::addColumn<QString>("staged");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("accents") << "joão conceição" << "JOÃO CONCEIÇÃO";
    QTest::newRow("exactly 20") << "abcdefghijklmnopqrst" << "ABCDEFGHIJKLMNOPQRST";
    QTest::newRow("cut at 20") << "abcdefghijklmnopqrstuvwxy" << "ABCDEFGHIJKLMNOPQRST";
    QTest::newRow("blanks kept") << "  ana  " << "  ANA  ";
    // The 20th grapheme is e followed by the combining acute U+0301, two code units. The cut falls
    // after both, so the accent stays with its letter.
    QTest::newRow("combining accent not split") << QString("abcdefghijklmnopqrse\u0301xyz") << QString("ABCDEFGHIJKLMNOPQRSE\u0301");
    // The emoji is two UTF-16 code units but a single grapheme, the 20th. A cut at 20 code units
    // would leave half of its surrogate pair.
    QTest::newRow("surrogate pair not split") << QString("abcdefghijklmnopqrs\U0001F600xyz") << QString("ABCDEFGHIJKLMNOPQRS\U0001F600");
}

void TicketTest::panelClientName()
{
    QFETCH(QString, staged);
    QFETCH(QString, shown);
    QCOMPARE(quorvel::panelClientName(staged), shown);
}

void TicketTest::ticketWords_data()
{
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QString>("words");
    // Rows are kept as raw C strings: the ticket column is read as Latin-1 digits and the words as
    // UTF-8, converted per row below. The last two rows expect no words, for an empty ticket and
    // for one with a letter.
    const QList<std::pair<const char *, const char *>> rows = {
        {"0042", "quarenta e dois"}, {"1", "um"}, {"0", "zero"}, {"0000", "zero"}, {"2", "dois"},
        {"10", "dez"}, {"14", "quatorze"}, {"16", "dezesseis"}, {"19", "dezenove"}, {"20", "vinte"},
        {"21", "vinte e um"}, {"100", "cem"}, {"101", "cento e um"}, {"110", "cento e dez"},
        {"200", "duzentos"}, {"555", "quinhentos e cinquenta e cinco"}, {"999", "novecentos e noventa e nove"},
        {"1000", "mil"}, {"1001", "mil e um"}, {"1010", "mil e dez"}, {"1100", "mil e cem"},
        {"1200", "mil e duzentos"}, {"1234", "mil duzentos e trinta e quatro"}, {"1230", "mil duzentos e trinta"}, {"2000", "dois mil"},
        {"2001", "dois mil e um"}, {"9999", "nove mil novecentos e noventa e nove"}, {"", ""}, {"12a", ""}};
    // The empty ticket would give its row an empty name, so a first character of zero selects the
    // name empty instead.
    for (const auto &[ticket, words] : rows)
        QTest::newRow(ticket[0] ? ticket : "empty") << QString::fromLatin1(ticket) << QString::fromUtf8(words);
}

void TicketTest::ticketWords()
{
    QFETCH(QString, ticket);
    QFETCH(QString, words);
    QCOMPARE(quorvel::ticketWords(ticket), words);
    // announcement must be the words with Senha and a space in front, or an empty string whenever
    // ticketWords gives nothing.
    QCOMPARE(quorvel::announcement(ticket), words.isEmpty() ? QString() : QStringLiteral("Senha ") + words);
}

QTEST_GUILESS_MAIN(TicketTest)
#include "tst_ticket.moc"
