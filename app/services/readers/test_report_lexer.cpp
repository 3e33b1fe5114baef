/*
 * Turns PDF syntax in a byte buffer into PdfValue objects by moving one cursor, m_pos, through the
 * data. next() gives one token or a whole string, array or dictionary; parseObject() also joins
 * two integers and R into a reference. The two work through nextAt and parseObjectAt, which call
 * each other for nested values and pass the nesting depth along. Malformed input does not throw:
 * stray closers are skipped, unfinished containers keep what they gathered, and exhausted data
 * gives PdfEnd. streamStart and skipInlineImage move the same cursor over raw bytes, so they must
 * be called while it stands at the keyword concerned.
 */
#include "services/readers/test_report_lexer.h"

#include <array>
#include <charconv>

namespace {

// Character classes by table: the lexer asks for every byte of every content stream.
enum : uchar { kWhite = 1, kDelimiter = 2 };
constexpr std::array<uchar, 256> kClasses = [] {
    std::array<uchar, 256> classes{};
    // White space carries the delimiter bit as well, so regular() needs one test to stop at a
    // blank or at a bracket.
    for (const int c : {0, 9, 10, 12, 13, 32})
        classes[size_t(c)] = kWhite | kDelimiter;
    for (const char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'})
        classes[uchar(c)] = kDelimiter;
    return classes;
}();

inline bool white(char c)
{
    // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
    return kClasses[uchar(c)] & kWhite;
}

inline bool delimiter(char c)
{
    return kClasses[uchar(c)] & kDelimiter;
}

// A whole token as a 64-bit integer, as QByteArray::toLongLong reads it (an optional sign, then
// decimal digits, no overflow), without copying the token.
std::optional<qint64> wholeNumber(QByteArrayView token)
{
    const char *begin = token.data(), *end = begin + token.size();
    // from_chars accepts a minus but no plus, so the plus is stepped over here. The next test
    // refuses a second sign: "+5" gives 5, while "++5", "+-5" and a lone "+" give nothing.
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end || *begin == '+' || (begin != token.data() && *begin == '-'))
        return std::nullopt;
    qint64 value = 0;
    const auto [last, error] = std::from_chars(begin, end, value);
    // Both tests are needed: "12.5" converts to 12 without an error but leaves last at the dot,
    // and twenty nines are out of range. In both cases nextAt goes on to try a real number.
    if (error != std::errc{} || last != end)
        return std::nullopt;
    return value;
}

// operator[] returns a reference, so a missing key needs an object that outlives the call.
const PdfValue kNull{};

// The value 0 to 15, or -1 for any other byte. On -1 decodeName keeps the text as it stands, while
// hexString writes a zero byte.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void PdfDict::insert(const QString &key, PdfValue value)
{
    for (auto &entry : m_entries)
        if (entry.first == key) {
            // The entry gets a new object instead of a write through the old pointer, so an
            // earlier copy of this dictionary keeps its value. A reference obtained from
            // operator[] before may no longer be valid.
            entry.second = std::make_shared<PdfValue>(std::move(value));
            return;
        }
    m_entries.append({key, std::make_shared<PdfValue>(std::move(value))});
}

const PdfValue &PdfDict::operator[](const QString &key) const
{
    for (const auto &entry : m_entries)
        if (entry.first == key)
            return *entry.second;
    return kNull;
}

bool PdfDict::contains(const QString &key) const
{
    for (const auto &entry : m_entries)
        if (entry.first == key)
            return true;
    return false;
}

// Any other kind of value gives 0, so ask isNumber() first where a real zero matters. Integers
// beyond 2^53 may be rounded.
double PdfValue::number() const
{
    if (const auto *i = std::get_if<qint64>(&v))
        return double(*i);
    if (const auto *d = std::get_if<double>(&v))
        return *d;
    return 0;
}

const PdfArray *PdfValue::array() const
{
    // The pointer handed out is borrowed: it holds only while some PdfValue still shares the
    // array.
    const auto *p = std::get_if<std::shared_ptr<PdfArray>>(&v);
    return p ? p->get() : nullptr;
}

const PdfDict *PdfValue::dict() const
{
    const auto *p = std::get_if<std::shared_ptr<PdfDict>>(&v);
    return p ? p->get() : nullptr;
}

PdfLexer::PdfLexer(const QByteArray &data, qsizetype position) : m_data(data)
{
    // Going through setPosition clamps the start, so m_pos begins between 0 and the size of the
    // data.
    setPosition(position);
}

bool PdfLexer::isWhite(char c)
{
    return white(c);
}

bool PdfLexer::isDelimiter(char c)
{
    return delimiter(c);
}

QString PdfLexer::decodeName(QByteArrayView raw)
{
    if (!raw.contains('#'))
        return QString::fromLatin1(raw);
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // "A#20B" becomes "A B": the two digits give byte 32 and i jumps over them. A "#" without
        // two hexadecimal digits after it is kept as text.
        if (raw[i] == '#' && i + 2 < raw.size() && hexDigit(raw[i + 1]) >= 0 && hexDigit(raw[i + 2]) >= 0) {
            out += char(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return QString::fromLatin1(out);
}

void PdfLexer::skipWs()
{
    const qsizetype n = m_data.size();
    while (m_pos < n) {
        const char c = m_data[m_pos];
        if (white(c)) {
            ++m_pos;
        } else if (c == '%') {
            // The line end itself stays unread; the white-space branch takes it on the next turn,
            // so blanks and comments may alternate.
            while (m_pos < n && m_data[m_pos] != '\r' && m_data[m_pos] != '\n')
                ++m_pos;
        } else {
            break;
        }
    }
}

QByteArray PdfLexer::literalString()
{
    const qsizetype n = m_data.size();
    QByteArray out;
    // The cursor is already past the opening bracket, so one level is open. Balanced inner
    // brackets belong to the text: "(a(b)c)" gives "a(b)c". Without a closer, the string is
    // whatever was read up to the end.
    int depth = 1;
    while (m_pos < n) {
        const char c = m_data[m_pos++];
        if (c == '\\') {
            if (m_pos >= n) {
                out += '\\';
                break;
            }
            const char e = m_data[m_pos++];
            switch (e) {
            // A backslash before a line end joins the lines: neither reaches the text, and CR LF
            // counts as one line end.
            case '\n':
                break;
            case '\r':
                if (m_pos < n && m_data[m_pos] == '\n')
                    ++m_pos;
                break;
            case 'b':
                out += char(8);
                break;
            case 'f':
                out += char(12);
                break;
            case 'n':
                out += char(10);
                break;
            case 'r':
                out += char(13);
                break;
            case 't':
                out += char(9);
                break;
            default:
                if (e >= '0' && e <= '7') {
                    // One to three octal digits make a byte: "\101" runs through 1 and 8 to 65.
                    // Larger values keep their low eight bits, so "\777" gives 255.
                    int value = e - '0';
                    for (int k = 0; k < 2 && m_pos < n && m_data[m_pos] >= '0' && m_data[m_pos] <= '7'; ++k)
                        value = value * 8 + (m_data[m_pos++] - '0');
                    out += char(value & 0xff);
                } else {
                    // Other escaped bytes stand for themselves. An escaped bracket therefore never
                    // reaches the depth count below.
                    out += e;
                }
            }
        } else if (c == '(') {
            ++depth;
            out += c;
        } else if (c == ')') {
            if (depth == 1)
                break;
            --depth;
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray PdfLexer::hexString()
{
    const qsizetype n = m_data.size();
    QByteArray digits;
    while (m_pos < n && m_data[m_pos] != '>') {
        if (!white(m_data[m_pos]))
            digits += m_data[m_pos];
        ++m_pos;
    }
    if (m_pos < n)
        ++m_pos; // the closing bracket
    // White space is already gone, so only the bytes that form pairs are counted. "<48 6>" becomes
    // 4860 and gives the bytes 0x48 and 0x60.
    if (digits.size() % 2)
        digits += '0';
    QByteArray out;
    out.reserve(digits.size() / 2);
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const int hi = hexDigit(digits[i]);
        const int lo = hexDigit(digits[i + 1]);
        // A pair with a bad digit still yields one byte, so the bytes after it keep their
        // positions.
        out += char(hi < 0 || lo < 0 ? 0 : hi * 16 + lo);
    }
    return out;
}

QByteArrayView PdfLexer::regular()
{
    const qsizetype start = m_pos, n = m_data.size();
    const char *data = m_data.constData();
    // The view is empty when the cursor already stands on a delimiter; a slash followed by a blank
    // thus gives a name with empty text.
    while (m_pos < n && !delimiter(data[m_pos]))
        ++m_pos;
    return QByteArrayView(data + start, m_pos - start);
}

PdfValue PdfLexer::next()
{
    return nextAt(0);
}

PdfValue PdfLexer::nextAt(int depth)
{
    for (;;) {
        skipWs();
        const qsizetype n = m_data.size();
        if (m_pos >= n)
            return {PdfEnd{}};
        const char c = m_data[m_pos];
        if (c == '(') {
            ++m_pos;
            return {literalString()};
        }
        // This test has to come before the one for a single "<", or a dictionary would be read as
        // a hexadecimal string.
        if (c == '<' && m_pos + 1 < n && m_data[m_pos + 1] == '<') {
            m_pos += 2;
            if (depth >= maxDepth) {
                // Depth 0 is the outermost container, so 64 levels are read and the 65th stops
                // here. With the cursor at the end, the enclosing loops stop too and return what
                // they hold.
                m_pos = n; // too deep: the value ends here
                return {PdfEnd{}};
            }
            auto dict = std::make_shared<PdfDict>();
            for (;;) {
                skipWs();
                // The closer must be recognised here, because nextAt would skip it as a stray byte
                // and read on. The array loop below checks for its bracket for the same reason.
                if (m_pos + 1 < m_data.size() && m_data[m_pos] == '>' && m_data[m_pos + 1] == '>') {
                    m_pos += 2;
                    break;
                }
                PdfValue token = nextAt(depth + 1);
                if (token.isEnd())
                    break;
                // A token that is not a name cannot be a key; it is dropped and the search for the
                // next key goes on.
                if (const PdfName *key = token.name()) {
                    PdfValue value = parseObjectAt(depth + 1);
                    // The end marker is not stored: a key with nothing after it holds null.
                    if (value.isEnd())
                        value = {};
                    dict->insert(key->text, std::move(value));
                }
            }
            return {dict};
        }
        if (c == '<') {
            ++m_pos;
            return {hexString()};
        }
        if (c == '[') {
            ++m_pos;
            if (depth >= maxDepth) {
                m_pos = n;
                return {PdfEnd{}};
            }
            auto array = std::make_shared<PdfArray>();
            for (;;) {
                skipWs();
                if (m_pos >= m_data.size())
                    break;
                if (m_data[m_pos] == ']') {
                    ++m_pos;
                    break;
                }
                // Elements may be references, hence parseObjectAt: "[5 0 R 7]" holds a reference
                // to 5 and the integer 7.
                PdfValue value = parseObjectAt(depth + 1);
                if (value.isEnd())
                    break;
                array->push_back(std::move(value));
            }
            return {array};
        }
        if (c == '/') {
            ++m_pos;
            return {PdfName{decodeName(regular())}};
        }
        if (c == ')' || c == '>' || c == ']' || c == '{' || c == '}') {
            ++m_pos;
            continue;
        }
        // Every delimiter was handled above, so regular() takes at least one byte and callers that
        // loop make progress.
        const QByteArrayView token = regular();
        const char first = token.isEmpty() ? 0 : token.front();
        if ((first >= '0' && first <= '9') || first == '+' || first == '-')
            if (const std::optional<qint64> integer = wholeNumber(token))
                return {*integer};
        bool ok = false;
        // Besides digits, "inf" and "nan" read as numbers too.
        if (first == '+' || first == '-' || first == '.' || (first >= '0' && first <= '9') || first == 'i' ||
            first == 'n' || first == 'I' || first == 'N') {
            // The check on the first byte spares operators such as BT the copy and conversion. A
            // token that passes it but does not convert, such as the operator n, goes on to the
            // keyword tests.
            const double real = token.toByteArray().toDouble(&ok);
            if (ok)
                return {real};
        }
        // Reached only when the plain conversion failed. A token that still fails with the zero
        // put in, such as ".5.2", counts as 0.0 and not as an operator.
        if (token.startsWith('.') || token.startsWith("-.")) {
            QByteArray fixed = token.toByteArray();
            fixed.replace(fixed.indexOf('.'), 1, "0.");
            const double value = fixed.toDouble(&ok);
            return {ok ? value : 0.0};
        }
        if (token == "true")
            return {true};
        if (token == "false")
            return {false};
        if (token == "null")
            return {};
        return {PdfOp{QString::fromLatin1(token)}};
    }
}

PdfValue PdfLexer::parseObject()
{
    return parseObjectAt(0);
}

PdfValue PdfLexer::parseObjectAt(int depth)
{
    PdfValue first = nextAt(depth);
    if (!first.isInt())
        return first;
    // "n g R": look ahead at bare tokens only. Reading a whole array or dictionary here and then
    // again after rewinding would double the work at every level of nesting.
    const qsizetype saved = m_pos;
    auto bareTokenFollows = [this] {
        skipWs();
        return m_pos < m_data.size() && !delimiter(m_data[m_pos]);
    };
    // Each step reads on only if the one before succeeded. "12 0 R" gives a reference to 12, and
    // the 0 is dropped; in "12 0 obj" the third token is not R, so the result is the integer 12.
    if (bareTokenFollows() && nextAt(depth).isInt() && bareTokenFollows()) {
        const PdfValue third = nextAt(depth);
        if (const PdfOp *op = third.op(); op && op->text == QLatin1String("R"))
            return {PdfRef{std::get<qint64>(first.v)}};
    }
    // Gives back the tokens and white space read ahead, so the next call starts right after the
    // first integer.
    m_pos = saved;
    return first;
}

bool PdfLexer::peekKeyword()
{
    // The cursor moves past white space and comments even when the answer is no; the keyword
    // itself stays unread.
    skipWs();
    return m_data.size() - m_pos >= 6 && m_data.mid(m_pos, 6) == "stream";
}

qsizetype PdfLexer::streamStart()
{
    skipWs();
    if (m_data.mid(m_pos, 6) == "stream")
        m_pos += 6;
    // At most one CR and one LF are taken. Calling skipWs here would also eat data bytes that
    // happen to be white space or a percent sign.
    if (m_pos < m_data.size() && m_data[m_pos] == '\r')
        ++m_pos;
    if (m_pos < m_data.size() && m_data[m_pos] == '\n')
        ++m_pos;
    return m_pos;
}

void PdfLexer::skipInlineImage()
{
    const qsizetype n = m_data.size();
    // Image data can hold any bytes, so this compares raw bytes instead of reading tokens. In "x
    // EI Q", searched from 0, the blank at 1 matches and the cursor lands on 4.
    for (qsizetype i = m_pos; i + 2 < n; ++i) {
        if (white(m_data[i]) && m_data[i + 1] == 'E' && m_data[i + 2] == 'I' &&
            (i + 3 == n || white(m_data[i + 3]))) {
            m_pos = i + 3;
            return;
        }
    }
    m_pos = n;
}
