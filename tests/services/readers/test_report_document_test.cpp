// The test-report reader's object and stream loader over small files written here, damaged and
// hostile ones included.
#include "services/readers/test_report_document.h"
#include "utils/errors.h"

#include <gtest/gtest.h>

namespace {

// A zlib stream of data.
QByteArray deflated(const QByteArray &data)
{
    // qCompress puts a four-byte length before the zlib stream. PDF filters expect the bare
    // stream, so those bytes are dropped.
    return qCompress(data).mid(4);
}

// Builds a numbered object whose dictionary the caller supplies, so a test can declare a wrong
// /Length. The line break before endstream is not part of the data.
QByteArray streamObject(int number, const QByteArray &dict, const QByteArray &data)
{
    return QByteArray::number(number) + " 0 obj\n" + dict + "\nstream\r\n" + data + "\nendstream\nendobj\n";
}

// Returns the message of a FormatException, or an empty string when f finishes normally. Other
// exceptions pass through and fail the test.
QString formatError(const std::function<void()> &f)
{
    try {
        f();
    } catch (const FormatException &e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(PdfDocumentTest, ObjectHeadersAreFoundAndTheLastWins)
{
    // Object 2 follows directly on a closing bracket and still counts; "x3" is glued to a letter
    // and does not. Object 1 occurs twice, as in a PDF that was updated by appending, and the
    // later body has to win.
    const QByteArray file =
        "%PDF-1.4\n1 0 obj (first) endobj\n<</A 1>>2 0 obj (after bracket) endobj\n"
        "x3 0 obj (after letter) endobj\n 4 0 obj [4 0 R] endobj\n1 0 obj (second) endobj\n";
    PdfDocument doc(file);
    EXPECT_EQ(*doc.object(1).string(), "second");
    EXPECT_EQ(*doc.object(2).string(), "after bracket");
    EXPECT_TRUE(doc.object(3).isNull());
    EXPECT_TRUE(doc.object(99).isNull());
    // A reference to itself stops after the step limit, still a reference.
    EXPECT_TRUE(doc.resolve(doc.object(4).array()->front()).array());
    // A number behind a reference to an absent object reads as 0 instead of failing.
    EXPECT_EQ(doc.resolveNum(PdfValue{PdfRef{99}}), 0);

    EXPECT_EQ(formatError([] { PdfDocument none("no objects here at all"); }),
              "Dit lijkt geen (leesbare) PDF te zijn.");
}

TEST(PdfDocumentTest, StreamExtentsAndFilters)
{
    // Exactly 16 bytes long, which is the correct /Length in the table below.
    const QByteArray text = "BT (Hallo) Tj ET";
    struct Case
    {
        const char *name;
        QByteArray objects; // object 1 is the stream under test
        QByteArray decoded; // or the Dutch message, for a failure
        bool fails = false;
    };
    // One byte over the cap once inflated, although the compressed form is tiny. The limit
    // therefore has to apply to the output and not to the input.
    const QByteArray bomb = deflated(QByteArray(PdfDocument::maxStreamBytes + 1, 'a'));
    // A usable length is followed even when it is 0. One that is too large, negative, absent or
    // circular still has to give exactly the text, without the line break before endstream. DCT
    // data stays a JPEG after inflating, and a chain that starts with ASCII85 comes back
    // undecoded. In the raw deflate case "xx" takes the place of the two-byte zlib header.
    const std::vector<Case> cases = {
        {"direct length", streamObject(1, "<</Length 16>>", text), text},
        {"indirect length", streamObject(1, "<</Length 2 0 R>>", text) + "2 0 obj 16 endobj\n", text},
        {"zero length", streamObject(1, "<</Length 0>>", text), ""},
        {"overshooting length", streamObject(1, "<</Length 99999>>", text), text},
        {"negative length", streamObject(1, "<</Length -3>>", text), text},
        {"missing length", streamObject(1, "<<>>", text), text},
        {"length leading back to its own object", streamObject(1, "<</Length 1 0 R>>", text), text},
        {"no endstream", "1 0 obj <<>> stream\nABC", "ABC"},
        {"flate", streamObject(1, "<</Filter /FlateDecode>>", deflated(text)), text},
        {"flate abbreviated in an array", streamObject(1, "<</Filter [/Fl]>>", deflated(text)), text},
        {"raw deflate after two bytes",
         streamObject(1, "<</Filter /FlateDecode>>", "xx" + deflated(text).mid(2)), text},
        {"flate then DCT", streamObject(1, "<</Filter [/FlateDecode /DCTDecode]>>", deflated("JPEG")),
         "JPEG"},
        {"ASCII85 then flate", streamObject(1, "<</Filter [/ASCII85Decode /FlateDecode]>>", "raw"), "raw"},
        {"bad flate", streamObject(1, "<</Filter /FlateDecode>>", "not deflate data"),
         "Een gecomprimeerd deel van de PDF is beschadigd.", true},
        {"truncated flate", streamObject(1, "<</Filter /FlateDecode>>", deflated(text.repeated(50)).left(20)),
         "Een gecomprimeerd deel van de PDF is beschadigd.", true},
        {"flate bomb", streamObject(1, "<</Filter /FlateDecode>>", bomb),
         "Een gecomprimeerd deel van de PDF is te groot.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PdfDocument doc(c.objects);
        // Finding the stream succeeds for damaged data too; the error comes only from
        // decodeStream().
        const auto stream = doc.stream(1);
        ASSERT_TRUE(stream);
        if (c.fails)
            EXPECT_EQ(formatError([&] { doc.decodeStream(*stream); }), QString::fromUtf8(c.decoded));
        else
            EXPECT_EQ(doc.decodeStream(*stream), c.decoded);
    }
}

TEST(PdfDocumentTest, TheDocumentCapHoldsOverManyStreams)
{
    // Each stream stays under its own cap; together they pass the document's.
    const qsizetype each = PdfDocument::maxStreamBytes;
    // Compressed once and reused for every object, which keeps the file small while the inflated
    // total grows.
    const QByteArray data = deflated(QByteArray(each, 'z'));
    QByteArray file;
    // Whole division plus one gives the first count whose total passes the cap. With a cap of 10
    // and streams of 4 that is 10 / 4 + 1 = 3 streams, or 12 bytes.
    const int count = int(PdfDocument::maxDocumentBytes / each) + 1;
    for (int i = 1; i <= count; ++i)
        file += streamObject(i, "<</Filter /FlateDecode>>", data);
    PdfDocument doc(file);
    QString message;
    // All streams are decoded through the same document, because the running total has to carry
    // over from one call to the next. The loop stops at the first error.
    for (int i = 1; i <= count && message.isEmpty(); ++i)
        message = formatError([&] { doc.decodeStream(*doc.stream(i)); });
    EXPECT_EQ(message, "Een gecomprimeerd deel van de PDF is te groot.");
}

TEST(PdfDocumentTest, PagesThroughTrailerOrLastCatalogWithinThirtyTwoLevels)
{
    // Node 3 holds page 4 and node 5; node 5 holds page 6 and points back to node 3. The walk has
    // to break that cycle and still return each page once, in document order.
    const QByteArray tree = "3 0 obj <</Type /Pages /Kids [4 0 R 5 0 R] /Resources <</R 1>>>> endobj\n"
                            "4 0 obj <</Type /Page /Parent 3 0 R /N 1>> endobj\n"
                            "5 0 obj <</Type /Pages /Parent 3 0 R /Kids [6 0 R 3 0 R]>> endobj\n"
                            "6 0 obj <</Type /Page /Parent 5 0 R /N 2 /Resources <</R 2>>>> endobj\n";
    {
        const QByteArray file = "1 0 obj <</Type /Catalog /Pages 99 0 R>> endobj\n"
                                "2 0 obj <</Type /Catalog /Pages 3 0 R>> endobj\n" +
                                tree + "trailer\n<</Root 2 0 R>>\n%%EOF";
        PdfDocument doc(file);
        const auto pages = doc.pages();
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ((*pages[0])["N"].number(), 1);
        EXPECT_EQ((*pages[1])["N"].number(), 2);
        // Page 4 has no /Resources and gets those of its parent, R 1. Page 6 has its own, R 2, and
        // these take precedence.
        EXPECT_EQ(doc.resolve(doc.inherited(*pages[0])).dict()->operator[]("R").number(), 1);
        EXPECT_EQ(doc.resolve(doc.inherited(*pages[1])).dict()->operator[]("R").number(), 2);
    }
    {
        // No trailer: the last catalog in the file.
        const QByteArray file = "2 0 obj <</Type /Catalog /Pages 99 0 R>> endobj\n" + tree +
                                "1 0 obj <</Type /Catalog /Pages 3 0 R>> endobj\n";
        PdfDocument doc(file);
        // "Last" means position in the file, not number: catalog 1 comes after catalog 2 here, and
        // catalog 2 points to an absent object.
        EXPECT_EQ(doc.pages().size(), 2u);
    }
    {
        // A tree 40 levels deep: the pages within 32 levels of the root's node.
        QByteArray file = "1 0 obj <</Type /Catalog /Pages 100 0 R>> endobj\n";
        // Node 100 + level holds page 200 + level and the next node. Levels 0 to 31 are followed,
        // which gives 32 pages, the last with /L 31.
        for (int level = 0; level < 40; ++level)
            file += QByteArray::number(100 + level) + " 0 obj <</Type /Pages /Kids [" +
                    QByteArray::number(200 + level) + " 0 R " + QByteArray::number(101 + level) +
                    " 0 R]>> endobj\n" + QByteArray::number(200 + level) + " 0 obj <</Type /Page /L " +
                    QByteArray::number(level) + ">> endobj\n";
        PdfDocument doc(file);
        const auto pages = doc.pages();
        ASSERT_EQ(pages.size(), 32u);
        EXPECT_EQ((*pages.back())["L"].number(), 31);
    }
    {
        PdfDocument doc("1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj 2 0 obj <</Type 5>> endobj");
        // A page tree root of an unusable type is an error, while a file without a catalog gives
        // an empty list. Callers have to handle both.
        EXPECT_FALSE(formatError([&] { doc.pages(); }).isEmpty());
        PdfDocument none("1 0 obj <</Type /Page>> endobj");
        EXPECT_TRUE(none.pages().empty());
    }
}
