/*
 * Checks the text protocol in both directions without a device. Received lines go through
 * BlackBoxMessage::parse, single items through BlackBoxField::parse, and outgoing lines are
 * compared with what the BlackBoxCommand builders return. Tables of rows drive the tests: kindOf
 * and describe reduce a parsed message, whatever its class, to an enum and a string, so that one
 * loop can compare every row. Escaping ties the two directions together, because a semicolon
 * separates fields and therefore travels inside an escaped value as %3B.
 */
#include "services/devices/black_box_protocol.h"

#include <gtest/gtest.h>

#include "support/qt_print.h"

namespace {

// The value none covers two outcomes: a null message and a message of a class that kindOf does not
// try. A new message class needs an enumerator here and a branch in kindOf, or its rows would come
// out as none.
enum class Kind {
    none,
    done,
    error,
    status,
    msg,
    action,
    autoTest,
    unknown,
    testStart,
    testEnd,
    testValue,
    testStatus,
    touchTest,
    testOther
};

// Tries one cast after another and returns at the first that succeeds, so the order would matter
// only for a message that matches two of the classes.
Kind kindOf(const BlackBoxMessagePtr &m)
{
    if (!m)
        return Kind::none;
    if (m->as<BlackBoxDone>())
        return Kind::done;
    if (m->as<BlackBoxError>())
        return Kind::error;
    if (m->as<BlackBoxStatus>())
        return Kind::status;
    if (m->as<BlackBoxMsg>())
        return Kind::msg;
    if (m->as<BlackBoxActionEcho>())
        return Kind::action;
    if (m->as<BlackBoxAutoTest>())
        return Kind::autoTest;
    if (m->as<BlackBoxUnknown>())
        return Kind::unknown;
    if (m->as<BlackBoxTestStart>())
        return Kind::testStart;
    if (m->as<BlackBoxTestEnd>())
        return Kind::testEnd;
    if (m->as<BlackBoxTestValue>())
        return Kind::testValue;
    if (m->as<BlackBoxTestStatus>())
        return Kind::testStatus;
    if (m->as<BlackBoxTouchTest>())
        return Kind::touchTest;
    if (m->as<BlackBoxTestOther>())
        return Kind::testOther;
    return Kind::none;
}

// Every member of a message as one text, so that one table column can describe it.
QString describe(const BlackBoxMessagePtr &m)
{
    // A null message gives the same empty text as a kind without members, which is why the tests
    // compare the kind as well.
    if (!m)
        return {};
    auto opt = [](const std::optional<QString> &s) { return s ? *s : QStringLiteral("<none>"); };
    if (const auto *e = m->as<BlackBoxError>())
        return QStringLiteral("%1|%2|%3").arg(e->code()).arg(e->text(), e->message());
    if (const auto *p = m->as<BlackBoxMsg>())
        return QStringLiteral("%1|%2|%3").arg(p->id()).arg(int(p->type())).arg(p->text());
    if (const auto *s = m->as<BlackBoxTestStart>())
        return QStringLiteral("%1|%2").arg(s->testId()).arg(s->name());
    // The columns are kind, id, value, name and status. A result 2 of >999 MOhm with status PASS
    // and no name ends in |2|>999 MOhm||PASS.
    if (const auto *v = m->as<BlackBoxTestValue>())
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(int(v->kind()))
            .arg(v->id())
            .arg(opt(v->value()), v->name(), opt(v->status()));
    if (const auto *s = m->as<BlackBoxTestStatus>())
        return s->status();
    if (const auto *t = m->as<BlackBoxTouchTest>())
        return t->state();
    return {};
}

// One row of the table: the received line, the kind it must get and the text describe must return,
// which stays empty for kinds without members.
struct LineCase
{
    QString line;
    Kind kind;
    QString members;
};

// describe prints enums as integers, so the expected texts are built from the same casts and stay
// right when enumerators are renumbered.
const int kAsk = int(BlackBoxMsgType::ask);
const int kNotification = int(BlackBoxMsgType::notification);
const int kCustom = int(BlackBoxMsgType::custom);
const int kText = int(BlackBoxMsgType::textKeyboard);
const int kNumeric = int(BlackBoxMsgType::numericKeyboard);
const int kResult = int(BlackBoxValueKind::result);
const int kParameter = int(BlackBoxValueKind::parameter);
const int kLimit = int(BlackBoxValueKind::limit);
const int kExtended = int(BlackBoxValueKind::extendedParameter);

TEST(BlackBoxMessageTest, LinesBecomeTheirKindsAndFields)
{
    // The en dash stands between the error number and its explanation. It is left out when there
    // is neither a sent text nor a known one, as in "Fout -1".
    const QString dash = QStringLiteral(" \u2013 ");
    // The BB prefix is matched without regard to case or outer spaces, but it must be the whole
    // first field, so BBX gives no message at all. With BB in place and the rest not understood
    // the result is an unknown message, not null. A missing number reads as -1 for errors, tests
    // and results but as 0 for MSG. For errors a text in the line comes before the built-in one:
    // code 1 shows the text the tester sent, and code 3 without a text shows the known
    // explanation.
    const std::vector<LineCase> cases = {
        {"bb;done", Kind::done, ""},
        {"BB; DONE", Kind::done, ""},
        {"  BB ; DONE  ", Kind::done, ""},
        {"XX; DONE", Kind::none, ""},
        {"", Kind::none, ""},
        {"   ", Kind::none, ""},
        {"BBX; DONE", Kind::none, ""},
        {"BB", Kind::unknown, ""},
        {"BB; ;", Kind::unknown, ""},
        {"BB; HELLO", Kind::unknown, ""},
        {"BB; done", Kind::done, ""},
        {"BB; ERROR", Kind::error, "-1||Fout -1"},
        {"BB; ERROR 3", Kind::error, "3||Fout 3" + dash + "Verkeerd Black Box-wachtwoord"},
        {"BB; ERROR 99 \"x\"", Kind::error, "99|x|Fout 99" + dash + "x"},
        {"BB; ERROR 12 = waarde", Kind::error, "12|waarde|Fout 12" + dash + "waarde"},
        {"BB; ERROR 1 \"Black Box-modus staat niet aan\"", Kind::error,
         "1|Black Box-modus staat niet aan|Fout 1" + dash + "Black Box-modus staat niet aan"},
        {"BB; ERROR 15", Kind::error, "15||Fout 15" + dash + "Instrument slaapt (WAKE_UP nodig)"},
        {"BB; STATUS; whatever = 1", Kind::status, ""},
        {"BB; ACTION = Break", Kind::action, ""},
        {"BB; AT; START 3", Kind::autoTest, ""},
        {"BB; ST", Kind::unknown, ""},
        {"BB; ST; START \"Riso\"", Kind::testStart, "-1|Riso"},
        {"BB; ST; START 118 \"R iso\"", Kind::testStart, "118|R iso"},
        {"BB; ST; END", Kind::testEnd, ""},
        {"BB; ST; FOO", Kind::testOther, ""},
        {"BB; ST; RESULT 2 = >999 MOhm; STATUS = PASS", Kind::testValue,
         QStringLiteral("%1|2|>999 MOhm||PASS").arg(kResult)},
        {"BB; ST; RESULT 5 = 0.52 MOhm \"R iso\"", Kind::testValue,
         QStringLiteral("%1|5|0.52 MOhm|R iso|<none>").arg(kResult)},
        {"BB; ST; RESULT \"Riso\"", Kind::testValue, QStringLiteral("%1|-1|<none>|Riso|<none>").arg(kResult)},
        {"BB; ST; RESULT 1 = a%3Bb", Kind::testValue, QStringLiteral("%1|1|a;b||<none>").arg(kResult)},
        {"BB; ST; RESULT 1 = %250D", Kind::testValue,
         QString::number(kResult) + QStringLiteral("|1|%0D||<none>")},
        {"BB; ST; PARAMETER 4 = 500 V; STATUS = X", Kind::testValue,
         QStringLiteral("%1|4|500 V||<none>").arg(kParameter)},
        {"BB; ST; LIMIT 45 = 1.00 MOhm", Kind::testValue,
         QStringLiteral("%1|45|1.00 MOhm||<none>").arg(kLimit)},
        {"BB; ST; EXTENDED_PARAMETER 1 = on", Kind::testValue,
         QStringLiteral("%1|1|on||<none>").arg(kExtended)},
        {"BB; ST; STATUS = FAIL", Kind::testStatus, "FAIL"},
        {"BB; ST; STATUS", Kind::testStatus, ""},
        {"BB; ST; TOUCH_TEST = REQUIRED", Kind::touchTest, "REQUIRED"},
        {"BB; MSG 7; KEYBOARD 2; TEXT \"Kabellengte\"", Kind::msg,
         QStringLiteral("7|%1|Kabellengte").arg(kNumeric)},
        {"BB; MSG 8; KEYBOARD 1; TEXT \"Naam\"", Kind::msg, QStringLiteral("8|%1|Naam").arg(kText)},
        {"BB; MSG; ASK", Kind::msg, QStringLiteral("0|%1|").arg(kAsk)},
        {"BB; MSG 2; NOTIFICATION \"Let op\"", Kind::msg, QStringLiteral("2|%1|Let op").arg(kNotification)},
        {"BB; MSG 3; X \"B\"; NAME = A", Kind::msg, QStringLiteral("3|%1|A").arg(kCustom)},
        {"BB; MSG 3; NAME; X \"B\"", Kind::msg, QStringLiteral("3|%1|B").arg(kCustom)},
        {"BB; MSG 4; \"Tekst\"", Kind::msg, QStringLiteral("4|%1|").arg(kCustom)},
        {"BB; MSG 5; ASK; CUSTOM", Kind::msg, QStringLiteral("5|%1|").arg(kCustom)},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const BlackBoxMessagePtr m = BlackBoxMessage::parse(c.line);
        EXPECT_EQ(kindOf(m), c.kind);
        EXPECT_EQ(describe(m), c.members);
        // Rows that expect null have nothing more to compare. For the others raw() keeps case and
        // inner spaces and loses only the outer ones: "  BB ; DONE  " gives "BB ; DONE".
        if (m) {
            EXPECT_EQ(m->raw(), c.line.trimmed());
        }
    }
}

TEST(BlackBoxFieldTest, ItemsSplitIntoNameIdValueAndText)
{
    // The id is kept as text and read as a number separately, so "MSG abc" has the id abc but no
    // intId. The last column is the form toString writes, which can differ from the input.
    struct Case
    {
        QString item, name;
        std::optional<QString> id, value, text;
        std::optional<int> intId;
        QString shown;
    };
    // Names come out in capitals. A quote that is never closed runs to the end of the item, and
    // toString closes it. A value of nothing but spaces counts as missing, so "KEY =   " becomes
    // plain KEY. An item that does not start like a name, such as 9lives or a quoted text, is kept
    // whole as the name.
    const std::vector<Case> cases = {
        {"ERROR 3", "ERROR", "3", {}, {}, 3, "ERROR 3"},
        {"RESULT 5 = 0.52 MOhm \"R iso\"", "RESULT", "5", "0.52 MOhm", "R iso", 5,
         "RESULT 5 = 0.52 MOhm \"R iso\""},
        {"name = x", "NAME", {}, "x", {}, {}, "NAME = x"},
        {"TEXT \"open", "TEXT", {}, {}, "open", {}, "TEXT \"open\""},
        {"MSG abc", "MSG", "abc", {}, {}, {}, "MSG abc"},
        {"KEY =   ", "KEY", {}, {}, {}, {}, "KEY"},
        {"\"Tekst\"", "\"Tekst\"", {}, {}, {}, {}, "\"Tekst\""},
        {"  9lives  ", "9lives", {}, {}, {}, {}, "9lives"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        const BlackBoxField f = BlackBoxField::parse(c.item);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.id, c.id);
        EXPECT_EQ(f.value, c.value);
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.intId(), c.intId);
        EXPECT_EQ(f.toString(), c.shown);
    }
}

TEST(BlackBoxCommandTest, BuildsTheLinesWeSend)
{
    // Parameters are trimmed and blank ones are dropped, so {" ", " a "} adds just "; a" and no
    // empty field. An empty password leaves out the PASSWORD field altogether.
    const std::vector<std::pair<QString, QString>> cases = {
        {BlackBoxCommand::enable(QString()), "BB; ENABLE = 1; DEBUG_TEXTS\r"},
        {BlackBoxCommand::enable("a;b"), "BB; ENABLE = 1; PASSWORD = a%3Bb; DEBUG_TEXTS\r"},
        {BlackBoxCommand::startSingleTest(118, {"P4 = 500 V", "L45 = 1.00 MOhm"}),
         "BB; START_SINGLETEST 118; P4 = 500 V; L45 = 1.00 MOhm\r"},
        {BlackBoxCommand::startSingleTest(16, {}), "BB; START_SINGLETEST 16\r"},
        {BlackBoxCommand::startSingleTest(16, {" ", " a "}), "BB; START_SINGLETEST 16; a\r"},
        {BlackBoxCommand::wakeUp(), "BB; WAKE_UP\r"},
        {BlackBoxCommand::disable(), "BB; ENABLE = 0\r"},
        {BlackBoxCommand::action(), "BB; ACTION = Break\r"},
        {BlackBoxCommand::msgButton(7, "Yes"), "BB; MSG 7; BUTTON = Yes\r"},
        {BlackBoxCommand::msgButton(7, "a;b"), "BB; MSG 7; BUTTON = a;b\r"},
        {BlackBoxCommand::msgText(3, "12;5%"), "BB; MSG 3; TEXT = 12%3B5%25\r"},
    };
    for (const auto &[built, expected] : cases) {
        EXPECT_EQ(built, expected);
        // A single carriage return ends a command, so a line feed must not appear anywhere in it.
        EXPECT_FALSE(built.contains(QLatin1Char('\n')));
    }
}

TEST(BlackBoxCommandTest, EscapesAndSplits)
{
    // The percent sign has to be escaped too, or a text that literally holds %3B would come back
    // as a semicolon.
    EXPECT_EQ(BlackBoxCommand::escape("a;b%"), "a%3Bb%25");
    EXPECT_EQ(BlackBoxCommand::unescape("a%3Bb%25"), "a;b%");
    EXPECT_EQ(BlackBoxCommand::escape("\r\n"), "%0D%0A");
    // This is not an exact round trip: an escaped carriage return is read back as a line feed, so
    // the pair becomes two line feeds.
    EXPECT_EQ(BlackBoxCommand::unescape("%0D%0A"), "\n\n");
    // Decoding is a single pass. %25 becomes a percent sign and the 0D behind it is not looked at
    // again, so the result is the text %0D and not a line break.
    EXPECT_EQ(BlackBoxCommand::unescape("%250D"), "%0D");

    // Semicolons, carriage returns and line feeds all separate. The pieces are trimmed and empty
    // ones vanish, so the ";\n;" in the first row yields no field of its own.
    const std::vector<std::pair<QString, QStringList>> splits = {
        {" P4 = 500 V ;\n;L45 = 1.00 MOhm", {"P4 = 500 V", "L45 = 1.00 MOhm"}},
        {"", {}},
        // A carriage return pasted into the text would end the line at the tester.
        {"P4 = 500 V\rBB; ENABLE = 0", {"P4 = 500 V", "BB", "ENABLE = 0"}},
        {"a\r\nb", {"a", "b"}},
    };
    for (const auto &[text, fields] : splits) {
        EXPECT_EQ(BlackBoxCommand::splitFields(text), fields);
        // chopped(1) takes off the carriage return that ends the command, so one found after that
        // would come from the fields.
        EXPECT_FALSE(BlackBoxCommand::startSingleTest(1, BlackBoxCommand::splitFields(text))
                         .chopped(1)
                         .contains('\r'));
    }
}

} // namespace
