/*
 * Translates between the tester's text lines and typed messages, and builds the command lines sent
 * to it. BlackBoxMessage::parse splits a line at semicolons, reads the first item as a field and
 * picks the message type by its name; test and prompt lines go on to their own helpers. In the
 * other direction the BlackBoxCommand functions gather items and line() frames them. Special
 * characters travel as percent codes, decoded only after a line is split and encoded before it is
 * joined.
 */
#include "services/devices/black_box_protocol.h"

#include <QRegularExpression>

namespace {

// White space as the tester's texts may carry it (ASCII and the Unicode spaces).
#define BB_WS "[\\s\\p{Zs}\\x{2028}\\x{2029}\\x{FEFF}]"

// Splits one item into name, id, value and quoted text, as groups 1 to 4; all but the name may be
// absent. RESULT 3 = 0.25 "R" gives RESULT, 3, 0.25 and R. The value stops before a quote, and the
// closing quote may be missing. The pattern is compiled once, at first use.
const QRegularExpression &fieldPattern()
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_]+)(?:" BB_WS "+([^=\"\\s\\p{Zs}\\x{2028}"
                                                      "\\x{2029}\\x{FEFF}]+))?" BB_WS "*(?:=" BB_WS
                                                      "*([^\"]*?))?" BB_WS "*(?:\"([^\"]*)\"?)?" BB_WS "*$"));
    return re;
}

// Gives a captured group as decoded text; a group that is absent and one that is blank both give
// an empty optional.
std::optional<QString> part(const QRegularExpressionMatch &m, int group)
{
    if (!m.hasCaptured(group))
        return std::nullopt;
    // Trims before decoding, so that a line feed sent as a code at either end of the text is kept.
    const QString text = BlackBoxCommand::unescape(m.captured(group).trimmed());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Frames the items as one command: a single item ENABLE = 0 becomes BB; ENABLE = 0 with a carriage
// return at the end. Free text has to be escaped beforehand, as a semicolon in it would start a
// new item.
QString line(const QStringList &items)
{
    return QStringLiteral("BB; ") + items.join(QStringLiteral("; ")) + QLatin1Char('\r');
}

BlackBoxMessagePtr parseSingleTest(const QString &raw, const QStringList &rest)
{
    // Guards the first() below, which needs at least one item.
    if (rest.isEmpty())
        return std::make_shared<BlackBoxUnknown>(raw);
    const BlackBoxField head = BlackBoxField::parse(rest.first());
    const QString &name = head.name;
    // An id that is missing or no number becomes -1, and a missing text becomes empty.
    if (name == QLatin1String("START"))
        return std::make_shared<BlackBoxTestStart>(raw, head.intId().value_or(-1),
                                                   head.text.value_or(QString()));
    if (name == QLatin1String("END"))
        return std::make_shared<BlackBoxTestEnd>(raw);
    if (name == QLatin1String("STATUS"))
        return std::make_shared<BlackBoxTestStatus>(raw, head.value.value_or(QString()));
    if (name == QLatin1String("TOUCH_TEST"))
        return std::make_shared<BlackBoxTouchTest>(raw, head.value.value_or(QString()));

    std::optional<BlackBoxValueKind> kind;
    if (name == QLatin1String("RESULT"))
        kind = BlackBoxValueKind::result;
    else if (name == QLatin1String("PARAMETER"))
        kind = BlackBoxValueKind::parameter;
    else if (name == QLatin1String("LIMIT"))
        kind = BlackBoxValueKind::limit;
    else if (name == QLatin1String("EXTENDED_PARAMETER"))
        kind = BlackBoxValueKind::extendedParameter;
    // A test line with another name is still reported as belonging to a test, not as an unknown
    // line.
    if (!kind)
        return std::make_shared<BlackBoxTestOther>(raw);

    std::optional<QString> status;
    // Only a result looks for a verdict among the later items. The loop starts at 1, since item 0
    // is the result itself, and the first STATUS found counts.
    if (*kind == BlackBoxValueKind::result) {
        for (qsizetype i = 1; i < rest.size(); ++i) {
            const BlackBoxField f = BlackBoxField::parse(rest.at(i));
            if (f.name == QLatin1String("STATUS")) {
                status = f.value;
                break;
            }
        }
    }
    return std::make_shared<BlackBoxTestValue>(raw, *kind, head.intId().value_or(-1), head.value,
                                               head.text.value_or(QString()), status);
}

// Collects the kind of prompt and its text from the items after MSG. With several kind items the
// last one wins, and without one the prompt is custom. MSG 4; KEYBOARD 2 "Waarde"; NAME = Spanning
// gives prompt 4 with a numeric keyboard and the text Spanning.
BlackBoxMessagePtr parsePrompt(const QString &raw, const BlackBoxField &head, const QStringList &rest)
{
    BlackBoxMsgType type = BlackBoxMsgType::custom;
    QString text;
    for (const QString &item : rest) {
        const BlackBoxField f = BlackBoxField::parse(item);
        if (f.name == QLatin1String("NOTIFICATION"))
            type = BlackBoxMsgType::notification;
        else if (f.name == QLatin1String("ASK"))
            type = BlackBoxMsgType::ask;
        else if (f.name == QLatin1String("KEYBOARD"))
            type = f.id == QStringLiteral("2") ? BlackBoxMsgType::numericKeyboard
                                               : BlackBoxMsgType::textKeyboard;
        else if (f.name == QLatin1String("CUSTOM"))
            type = BlackBoxMsgType::custom;
        else if (f.name == QLatin1String("NAME"))
            text = f.value.value_or(QString());
        // Quoted text of any item serves only while there is no text yet, whereas NAME replaces
        // what was found before. A NAME without a value clears the text first, so its own quoted
        // text can fill it here.
        if (text.isEmpty() && f.text)
            text = *f.text;
    }
    return std::make_shared<BlackBoxMsg>(raw, head.intId().value_or(0), type, text);
}

} // namespace

std::optional<int> BlackBoxField::intId() const
{
    if (!id)
        return std::nullopt;
    // Decimal digits with an optional sign, nothing else.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(*id).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = id->toInt(&ok, 10);
    // The pattern does not limit the length: 99999999999 passes it but does not fit an int, and
    // then gives no id.
    return ok ? std::optional<int>(value) : std::nullopt;
}

BlackBoxField BlackBoxField::parse(const QString &item)
{
    const QString trimmed = item.trimmed();
    const QRegularExpressionMatch m = fieldPattern().match(trimmed);
    // An item that does not fit the pattern is kept whole as the name, in its own case, so that
    // its text is not lost.
    if (!m.hasMatch())
        return BlackBoxField{trimmed, std::nullopt, std::nullopt, std::nullopt};
    // The name goes to upper case, so that the comparisons with the known names ignore case; the
    // other parts keep theirs.
    return BlackBoxField{m.captured(1).toUpper(), part(m, 2), part(m, 3), part(m, 4)};
}

// Writes the parts that are present in the order in which parse() reads them. They go out decoded,
// without escape().
QString BlackBoxField::toString() const
{
    QString out = name;
    if (id)
        out += QLatin1Char(' ') + *id;
    if (value)
        out += QStringLiteral(" = ") + *value;
    if (text)
        out += QStringLiteral(" \"") + *text + QLatin1Char('"');
    return out;
}

QChar blackBoxValuePrefix(BlackBoxValueKind kind)
{
    // Has no default branch, so that a compiler can warn when a new kind is not handled. A result
    // leaves the switch and gets the R below.
    switch (kind) {
    case BlackBoxValueKind::parameter:
        return QLatin1Char('P');
    case BlackBoxValueKind::limit:
        return QLatin1Char('L');
    case BlackBoxValueKind::extendedParameter:
        return QLatin1Char('X');
    case BlackBoxValueKind::result:
        break;
    }
    return QLatin1Char('R');
}

// Returns null for a blank line or one that does not start with BB, and BlackBoxUnknown for a BB
// line it cannot place. Callers have to check for null before using the message.
BlackBoxMessagePtr BlackBoxMessage::parse(const QString &input)
{
    const QString raw = input.trimmed();
    if (raw.isEmpty())
        return nullptr;
    // The split comes before any decoding, so a semicolon sent as %3B inside a text does not cut
    // the item in two.
    QStringList items = raw.split(QLatin1Char(';'));
    for (QString &item : items)
        item = item.trimmed();
    if (items.first().toUpper() != QLatin1String("BB"))
        return nullptr;
    QStringList rest;
    // Empty items are dropped, so BB; ; DONE; reads the same as BB; DONE.
    for (qsizetype i = 1; i < items.size(); ++i) {
        if (!items.at(i).isEmpty())
            rest << items.at(i);
    }
    if (rest.isEmpty())
        return std::make_shared<BlackBoxUnknown>(raw);

    // Takes the head off the list, so that the helpers get only the items after it.
    const BlackBoxField head = BlackBoxField::parse(rest.takeFirst());
    const QString &name = head.name;
    if (name == QLatin1String("DONE"))
        return std::make_shared<BlackBoxDone>(raw);
    // The quoted text goes before the value as the description; with neither, it is empty.
    if (name == QLatin1String("ERROR"))
        return std::make_shared<BlackBoxError>(raw, head.intId().value_or(-1),
                                               head.text.value_or(head.value.value_or(QString())));
    if (name == QLatin1String("STATUS"))
        return std::make_shared<BlackBoxStatus>(raw);
    if (name == QLatin1String("MSG"))
        return parsePrompt(raw, head, rest);
    if (name == QLatin1String("ACTION"))
        return std::make_shared<BlackBoxActionEcho>(raw);
    if (name == QLatin1String("ST"))
        return parseSingleTest(raw, rest);
    if (name == QLatin1String("AT"))
        return std::make_shared<BlackBoxAutoTest>(raw);
    return std::make_shared<BlackBoxUnknown>(raw);
}

// Returns an empty string for a code without a text here, which message() takes as a sign to leave
// that part out.
QString BlackBoxError::codeText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Black Box-modus staat niet aan");
    case 2:
        return QStringLiteral("Commando niet beschikbaar of ongeldig");
    case 3:
        return QStringLiteral("Verkeerd Black Box-wachtwoord");
    case 4:
        return QStringLiteral("Geen Auto Sequence-groep geselecteerd");
    case 5:
        return QStringLiteral("Auto Sequence niet gevonden");
    case 6:
        return QStringLiteral("Verkeerd HV-wachtwoord");
    case 7:
        return QStringLiteral("Fout in werkruimte");
    case 8:
        return QStringLiteral("Verkeerde communicatiepoort");
    case 9:
        return QStringLiteral("Parameters of limieten niet ondersteund");
    case 10:
        return QStringLiteral("Parameter of limiet met niet-ondersteunde waarde");
    case 11:
        return QStringLiteral("Verkeerde configuratie van uitgebreide parameters");
    case 15:
        return QStringLiteral("Instrument slaapt (WAKE_UP nodig)");
    default:
        return QString();
    }
}

// Joins the code, the known text and the tester's own text with dashes. Code 3 without own text
// gives "Fout 3 – Verkeerd Black Box-wachtwoord".
QString BlackBoxError::message() const
{
    QStringList parts{QStringLiteral("Fout ") + QString::number(m_code)};
    const QString known = codeText(m_code);
    if (!known.isEmpty())
        parts << known;
    // An own text equal to the known one is left out, so that it does not appear twice.
    if (!m_text.isEmpty() && m_text != known)
        parts << m_text;
    return parts.join(QStringLiteral(" \u2013 "));
}

namespace BlackBoxCommand {

QString wakeUp()
{
    return line({QStringLiteral("WAKE_UP")});
}

QString enable(const QString &password)
{
    QStringList items{QStringLiteral("ENABLE = 1")};
    // An empty password leaves the whole item out, instead of sending one without a value.
    if (!password.isEmpty())
        items << QStringLiteral("PASSWORD = ") + escape(password);
    items << QStringLiteral("DEBUG_TEXTS");
    return line(items);
}

QString disable()
{
    return line({QStringLiteral("ENABLE = 0")});
}

QString action()
{
    return line({QStringLiteral("ACTION = Break")});
}

// Adds the given fields after the test number, trimmed and without blank ones. They are not
// escaped, as each is a complete item already; splitFields gives a list of this form.
QString startSingleTest(int testId, const QStringList &fields)
{
    QStringList items{QStringLiteral("START_SINGLETEST ") + QString::number(testId)};
    for (const QString &field : fields) {
        const QString trimmed = field.trimmed();
        if (!trimmed.isEmpty())
            items << trimmed;
    }
    return line(items);
}

// The button goes in as it is, so it must not contain a semicolon or a line end.
QString msgButton(int promptId, const QString &button)
{
    return line({QStringLiteral("MSG ") + QString::number(promptId), QStringLiteral("BUTTON = ") + button});
}

QString msgText(int promptId, const QString &answer)
{
    // The answer is free text, so it is escaped to stay within its one item.
    return line(
        {QStringLiteral("MSG ") + QString::number(promptId), QStringLiteral("TEXT = ") + escape(answer)});
}

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Goes through the text once, so the percent sign of a code just written is not encoded again:
    // 5%; becomes 5%25%3B.
    for (const QChar c : text) {
        if (c == QLatin1Char('%'))
            out += QStringLiteral("%25");
        else if (c == QLatin1Char(';'))
            out += QStringLiteral("%3B");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("%0D");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("%0A");
        else
            out += c;
    }
    return out;
}

QString unescape(const QString &text)
{
    QString out = text;
    // Both line-end codes become a line feed, so an escaped carriage return comes back as a line
    // feed.
    out.replace(QStringLiteral("%0D"), QStringLiteral("\n"));
    out.replace(QStringLiteral("%0A"), QStringLiteral("\n"));
    out.replace(QStringLiteral("%3B"), QStringLiteral(";"));
    // Has to be last. The text %3B is sent as %253B; decoding %25 first would make it %3B and then
    // a semicolon.
    out.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return out;
}

// Cuts typed text into separate fields, trimmed and without blank ones: "A 1;; B 2" followed by a
// line feed gives A 1 and B 2.
QStringList splitFields(const QString &text)
{
    // A carriage return ends a line at the tester, so it separates fields as a line feed does.
    static const QRegularExpression separators(QStringLiteral("[;\\n\\r]"));
    QStringList fields;
    for (const QString &piece : text.split(separators)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            fields << trimmed;
    }
    return fields;
}

} // namespace BlackBoxCommand
