// The test-report reader's lexer over small inputs, hostile ones included.
#include "services/readers/test_report_lexer.h"

#include <gtest/gtest.h>

namespace {

// A compact printed form of a value, for tables.
std::string show(const PdfValue &value)
{
    if (value.isNull())
        return "null";
    if (value.isEnd())
        return "END";
    if (const auto *b = std::get_if<bool>(&value.v))
        return *b ? "true" : "false";
    if (const auto *i = std::get_if<qint64>(&value.v))
        return std::to_string(*i);
    // The "r" keeps a real apart from an integer, so "4." shows as r4 and "4" as 4.
    // QString::number gives six significant digits, which is why large values appear rounded.
    if (const auto *d = std::get_if<double>(&value.v))
        return "r" + QString::number(*d).toStdString();
    // Hex makes control bytes visible and keeps brackets inside a string from looking like
    // structure.
    if (const QByteArray *s = value.string())
        return "(" + s->toHex().toStdString() + ")";
    if (const PdfName *n = value.name())
        return n->printed().toStdString();
    if (const PdfRef *r = value.ref())
        return std::to_string(r->number) + "R";
    if (const PdfOp *op = value.op())
        return "op:" + op->text.toStdString();
    if (const PdfArray *a = value.array()) {
        std::string out = "[";
        // The text starts as one bracket, so a length above 1 means an item is already there and a
        // space is needed.
        for (const PdfValue &item : *a)
            out += (out.size() > 1 ? " " : "") + show(item);
        return out + "]";
    }
    if (const PdfDict *d = value.dict()) {
        std::string out = "<<";
        for (const auto &[key, item] : d->entries())
            out += (out.size() > 2 ? " /" : "/") + key.toStdString() + " " + show(*item);
        return out + ">>";
    }
    return "?";
}

// Prints the expected string as show() does. It stops at a zero byte, so such values are written
// out as hex in the table.
std::string hex(const char *text)
{
    return "(" + QByteArray(text).toHex().toStdString() + ")";
}

} // namespace

TEST(PdfLexerTest, ValuesReadAsWritten)
{
    struct Case
    {
        QByteArray input;
        std::string expected;
    };
    // An octal escape takes at most three digits: \0612 is \061, the character 1, followed by 2.
    // \777 is 511, of which the low eight bits remain, 255 or ff. An odd hex digit is padded with
    // 0, and non-hex characters count as 0. In a dictionary the last value of a key wins, a key
    // without a value gets null, and a stray 7 in key position is skipped. Loose closing brackets
    // before a value are skipped too.
    const std::vector<Case> cases = {
        {"(a\\(b\\)c)", hex("a(b)c")},
        {"(a(b)c)", hex("a(b)c")},
        {"(\\101)", hex("A")},
        {"(\\0612)", hex("12")},
        {"(\\777)", "(ff)"},
        {"(a\\\nb)", hex("ab")},
        {"(a\\\r\nb)", hex("ab")},
        {"(\\b\\f\\n\\r\\t\\\\\\q)", "(080c0a0d095c71)"},
        {"(open", hex("open")},
        {"(end\\", hex("end\\")},
        {"<48656C6C6F>", hex("Hello")},
        {"<48 65 6C\n6C 6F>", hex("Hello")},
        {"<4>", "(40)"},
        {"<zz41>", "(0041)"},
        {"/A#20B", "/A B"},
        {"/A#2", "/A#2"},
        {"/", "/"},
        {"[1 0 R 2]", "[1R 2]"},
        {"[1 0 obj]", "[1 0 op:obj]"},
        {"<</K /V /K 2 /X>>", "<</K 2 /X null>>"},
        {"<</A [1 2] /B <</C (x)>> 7 /D>>", "<</A [1 2] /B <</C (78)>> /D null>>"},
        {"[1 2", "[1 2]"},
        {"-3 +4 1.5 .5 -.5 4. -.x", "-3"},
        {"true false null Tj", "true"},
        {") ] } { >> R", "op:R"},
        {"% comment\n  %more\r 5", "5"},
        {"", "END"},
    };
    for (const Case &c : cases) {
        PdfLexer lexer(c.input);
        // Only the first value of each input is read, so the longer rows also show where a value
        // ends.
        EXPECT_EQ(show(lexer.parseObject()), c.expected) << c.input.constData();
    }
}

TEST(PdfLexerTest, TokensInOrderAndReferencesOnlyWhenComplete)
{
    const QByteArray input = "-3 +4 1.5 .5 -.5 4. -.x true false null Tj 1 0 obj 7 0 R 3 R";
    PdfLexer lexer(input);
    std::vector<std::string> tokens;
    // The end has its own marker, apart from null, so a null in the input does not stop the loop.
    for (PdfValue v = lexer.parseObject(); !v.isEnd(); v = lexer.parseObject())
        tokens.push_back(show(v));
    // "7 0 R" becomes one reference, while "1 0 obj" and "3 R" fall apart into separate tokens.
    // "-.x" has no digits and still reads as a real 0.
    EXPECT_EQ(tokens,
              (std::vector<std::string>{"-3", "4", "r1.5", "r0.5", "r-0.5", "r4", "r0", "true", "false",
                                        "null", "op:Tj", "1", "0", "op:obj", "7R", "3", "op:R"}));

    // "1 0 obj": the number 1, the position after it.
    const QByteArray header = "1 0 obj";
    PdfLexer h(header);
    EXPECT_EQ(show(h.parseObject()), "1");
    // To see whether a reference follows, the lexer has to look past the 1. When it finds none it
    // goes back to just behind that number; otherwise the 0 and "obj" would be lost.
    EXPECT_EQ(h.position(), 1);
}

// Numbers are read without copying the token; they must read as QByteArray's own conversions do.
TEST(PdfLexerTest, NumbersAtTheirEdges)
{
    // The largest and smallest 64-bit integers stay integers, and one above the largest becomes a
    // real. A doubled or lone sign is no number and comes out as an operator, as do "n" and "5x",
    // but "inf" converts to a real.
    const QByteArray input = "+0 -0 007 +-5 -+5 --5 + - 9223372036854775807 9223372036854775808 "
                             "-9223372036854775808 1e3 inf n re 5x";
    PdfLexer lexer(input);
    std::vector<std::string> tokens;
    for (PdfValue v = lexer.next(); !v.isEnd(); v = lexer.next())
        tokens.push_back(show(v));
    EXPECT_EQ(tokens, (std::vector<std::string>{"0", "0", "7", "op:+-5", "op:-+5", "op:--5", "op:+", "op:-",
                                                "9223372036854775807", "r9.22337e+18",
                                                "-9223372036854775808", "r1000", "rinf", "op:n", "op:re",
                                                "op:5x"}));
}

TEST(PdfLexerTest, StreamKeywordAndDataStart)
{
    struct Case
    {
        QByteArray input;
        bool isStream;
        qsizetype start;
    };
    // The start is the offset of the first data byte. "<<>>stream" is 10 bytes and CR LF adds 2,
    // giving 12. With the comment line it is 4 + 1 + 2 + 1 + 6 + 1 = 15, so a lone CR also ends
    // the keyword line.
    const std::vector<Case> cases = {
        {"<<>>stream\r\nDATA", true, 12},
        {"<<>> stream\nDATA", true, 12},
        {"<<>>\n%c\nstream\rDATA", true, 15},
        {"<<>>strea", false, 0},
        {"<<>>endobj", false, 0},
    };
    for (const Case &c : cases) {
        PdfLexer lexer(c.input);
        ASSERT_TRUE(lexer.parseObject().dict());
        EXPECT_EQ(lexer.peekKeyword(), c.isStream) << c.input.constData();
        // streamStart() is asked only after peekKeyword() has confirmed the keyword.
        if (c.isStream) {
            EXPECT_EQ(lexer.streamStart(), c.start) << c.input.constData();
        }
    }
}

TEST(PdfLexerTest, DeepNestingEndsTheValueWithoutExhaustingTheStack)
{
    // "[1 [1 [1 …": a number before a nested value once made every level read its inner value
    // twice (the reference look-ahead), doubling the work per level.
    for (const QByteArray &unit : {QByteArray("["), QByteArray("<</a "), QByteArray("[<</k "),
                                   QByteArray("[1 "), QByteArray("<</a 1 /b 2 ")}) {
        // With 200,000 levels, one call per level could overflow the stack. The value is cut at
        // the depth limit, but the input has to be consumed to its end, or the remainder would be
        // read as new values.
        const QByteArray input = unit.repeated(200000);
        PdfLexer lexer(input);
        const PdfValue value = lexer.parseObject();
        EXPECT_TRUE(value.array() || value.dict()) << unit.constData();
        EXPECT_EQ(lexer.position(), input.size());
        EXPECT_TRUE(lexer.parseObject().isEnd());
    }
    // Within the limit nothing is lost.
    const QByteArray ok =
        QByteArray("[").repeated(PdfLexer::maxDepth) + "1" + QByteArray("]").repeated(PdfLexer::maxDepth);
    PdfLexer lexer(ok);
    const PdfValue value = lexer.parseObject();
    const PdfValue *inner = &value;
    // Exactly maxDepth arrays of one item each, so the limit itself is still allowed and the
    // innermost 1 survives.
    for (int i = 0; i < PdfLexer::maxDepth; ++i) {
        ASSERT_TRUE(inner->array() && inner->array()->size() == 1u) << i;
        inner = &inner->array()->front();
    }
    EXPECT_EQ(show(*inner), "1");

    // The same with a number and a reference at every level.
    QByteArray numbered;
    // Each level reads as 1, the reference 2 0 R and the next array. The 1 may not be taken as the
    // start of a reference "1 2".
    for (int i = 0; i < 60; ++i)
        numbered += "[1 2 0 R ";
    numbered += QByteArray("]").repeated(60);
    PdfLexer again(numbered);
    const PdfValue outer = again.parseObject();
    const PdfValue *level = &outer;
    // The innermost of the 60 arrays has no nested one and holds two items, so the check for three
    // stops after 59.
    for (int i = 0; i < 59; ++i) {
        ASSERT_TRUE(level->array() && level->array()->size() == 3u) << i;
        EXPECT_EQ(show((*level->array())[1]), "2R");
        level = &level->array()->back();
    }
}
