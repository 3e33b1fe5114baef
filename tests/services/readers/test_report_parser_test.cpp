/*
 * Drives the PDF report reader from single content operators up to complete reports. PdfBuilder
 * assembles small files in memory; eventsOf() prints what the interpreter reports for the first
 * page, while pagesOfTexts() and describe() wrap whole reports going in and units coming out. The
 * parser derives units, fields and status from the order of texts and fills, so the tests spell
 * that order out. Fixture files add a realistic report and damaged ones, and the closing cases
 * hold the bounds on forms that are drawn over and over.
 */
#include <gtest/gtest.h>

#include "services/readers/test_report_parser.h"
#include "services/readers/test_report_content_interpreter.h"
#include "utils/errors.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <zlib.h>

namespace {

// The macro has to be a string literal, because QStringLiteral accepts nothing else.
QString fixture(const QString &name)
{
    return QDir(QStringLiteral(ROVELIN_FIXTURES_DIR)).filePath(QStringLiteral("noodverlichting/") + name);
}

// A small PDF: the given objects numbered from 3 on, after a catalog (1) and a page tree (2) over
// the pages, each page's content a stream of its own. Objects may refer to each other by number.
struct PdfBuilder
{
    QList<QByteArray> objects; // from number 3 on
    // Object numbers of the pages in reading order; bytes() turns them into /Kids.
    QList<qint64> pages;

    // Returns the number the object will have in the file. Numbers 1 and 2 are taken by the
    // catalog and the page tree, so the first object gives 1 + 2 = 3.
    qint64 add(const QByteArray &body)
    {
        objects << body;
        return objects.size() + 2;
    }
    // /Length counts only the data, not the line breaks around it. The result is a body without a
    // number; add() supplies that.
    static QByteArray stream(const QByteArray &dict, const QByteArray &data)
    {
        return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
               "\nendstream";
    }
    // Adds two objects, first the content stream and then the page that refers to it, and returns
    // the number of the page. Objects named in resources need their numbers beforehand.
    qint64 page(const QByteArray &content, const QByteArray &resources = "<< >>")
    {
        const qint64 contents = add(stream("", content));
        const qint64 page = add("<< /Type /Page /Parent 2 0 R /Resources " + resources + " /Contents " +
                                QByteArray::number(contents) + " 0 R >>");
        pages << page;
        return page;
    }
    // Writes no cross-reference table, so the reader has to find the objects by their headers. The
    // builder is not changed, so more can be added afterwards.
    QByteArray bytes() const
    {
        QByteArray kids;
        for (qint64 page : pages)
            kids += QByteArray::number(page) + " 0 R ";
        QByteArray out =
            "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [" +
            kids + "] /Count " + QByteArray::number(pages.size()) + " >>\nendobj\n";
        // Index 0 is object 3, the same offset that add() uses.
        for (qsizetype i = 0; i < objects.size(); ++i)
            out += QByteArray::number(i + 3) + " 0 obj\n" + objects[i] + "\nendobj\n";
        return out + "trailer\n<< /Root 1 0 R >>\n";
    }
};

// The events of the first page of a builder's file, written as short texts: "T:text",
// "F:r,g,b", "I:x,width,height".
QStringList eventsOf(const PdfBuilder &builder)
{
    // Every document starts with fresh limits and counters, so cases do not influence each other.
    PdfDocument document(builder.bytes());
    const auto pages = document.pages();
    QStringList out;
    for (const PdfEvent &event : PdfContentInterpreter(document).runPage(*pages.at(0))) {
        if (const auto *text = std::get_if<PdfTextEvent>(&event))
            out << "T:" + text->text;
        else if (const auto *fill = std::get_if<PdfFillEvent>(&event))
            out << QString("F:%1,%2,%3").arg(fill->color[0]).arg(fill->color[1]).arg(fill->color[2]);
        else if (const auto *image = std::get_if<PdfImageEvent>(&event))
            out << QString("I:%1,%2,%3").arg(image->x).arg(image->width).arg(image->height);
    }
    return out;
}

QStringList eventsOfContent(const QByteArray &content)
{
    PdfBuilder builder;
    builder.page(content);
    return eventsOf(builder);
}

// Only the mapping sections differ between tests; the lines around them are fixed.
QByteArray toUnicode(const QByteArray &body)
{
    return PdfBuilder::stream("", "begincmap\n" + body + "\nendcmap");
}

} // namespace

TEST(PdfContentInterpreterTest, OperatorsGiveTheirEvents)
{
    // Fills show the colour in force when the shape is painted, and a pure white fill gives no
    // event. In CMYK, 0 1 1 0 becomes red and 0 0 0 1 black. A pattern name leaves the colour as
    // it was, and so do four operands to sc, while one operand to scn is a grey. An inline image
    // without an end swallows the remaining content. Bytes \200 and \351 read as WinAnsi, giving €
    // and é.
    const struct
    {
        QByteArray content;
        QStringList events;
    } cases[] = {
        {"0.5 g 10 10 50 50 re f", {"F:0.5,0.5,0.5"}},
        {"1 1 1 rg 0 0 10 10 re f", {}},
        {"0.995 0.995 0.5 rg f", {"F:0.995,0.995,0.5"}},
        {"0 0 0 1 k f", {"F:0,0,0"}},
        {"0 1 1 0 k f", {"F:1,0,0"}},
        {"0.1 0.2 0.3 rg /Pattern cs /P1 scn f", {"F:0.1,0.2,0.3"}},
        {"0.2 0.4 0.6 sc f", {"F:0.2,0.4,0.6"}},
        {"0.1 0.1 0.1 rg 0.2 0.4 0.6 0.1 sc B", {"F:0.1,0.1,0.1"}},
        {"0.7 scn b*", {"F:0.7,0.7,0.7"}},
        {"q 0 1 0 rg Q f", {"F:0,0,0"}},
        {"Q Q 0.5 g f*", {"F:0.5,0.5,0.5"}},     // unmatched Q changes nothing
        {"0.5 rg f", {"F:0,0,0"}},               // too few operands: nothing
        {"/Name 0.5 0.5 rg F", {"F:0,0.5,0.5"}}, // a non-number counts as 0
        {"BT [(Hel) -120 (lo)] TJ ET", {"T:Hello"}},
        {"BT [] TJ (a) ' 1 2 (b) \" ET", {"T:", "T:a", "T:b"}},
        {"BT (\\200\\351) Tj <41> Tj 12 Tj ET", {"T:€é", "T:A"}},
        {"BI /W 2 /H 2 ID \x01\x02 EI\x03 EI (x) Tj", {"T:x"}}, // "EI" without white space after is data
        {"BI /W 1 ID abc", {}},
        {"(a) Tj unknown (b) Tj BT ET Td Tm", {"T:a", "T:b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(eventsOfContent(c.content), c.events) << c.content.constData();
}

TEST(PdfContentInterpreterTest, ImagesFormsAndFonts)
{
    PdfBuilder builder;
    const qint64 image = builder.add(PdfBuilder::stream(
        "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
        "\x80"));
    // The form has to name itself in its own resources, so its number is worked out before it is
    // added: one object exists, and 1 + 3 = 4 is what add() will return next.
    const qint64 self = builder.objects.size() + 3;
    builder.add(PdfBuilder::stream("/Subtype /Form /Resources << /XObject << /Zelf " +
                                       QByteArray::number(self) + " 0 R >> >>",
                                   "(vorm) Tj /Zelf Do"));
    // The form's matrix moves everything inside it by 100. The image, placed at 0 with size 20 by
    // 10, therefore lands at x 100.
    const qint64 shifted = builder.add(
        PdfBuilder::stream("/Subtype /Form /Matrix [1 0 0 1 100 0] /Resources << /XObject << /Img " +
                               QByteArray::number(image) + " 0 R >> >>",
                           "20 0 0 10 0 0 cm /Img Do"));
    // Code 0142 does not fit in one byte, so text in this font is read two bytes at a time.
    const qint64 twoByte = builder.add(toUnicode("1 beginbfchar <0041> <0058> <0142> <00E9> endbfchar"));
    const qint64 wideFont =
        builder.add("<< /Type /Font /ToUnicode " + QByteArray::number(twoByte) + " 0 R >>");
    // /Niets points to the catalog, which is no drawable object, so drawing it gives no event and
    // no error.
    const QByteArray resources = "<< /XObject << /Img " + QByteArray::number(image) + " 0 R /Zelf " +
                                 QByteArray::number(self) + " 0 R /Vorm " + QByteArray::number(shifted) +
                                 " 0 R /Niets 1 0 R >> /Font << /W " + QByteArray::number(wideFont) +
                                 " 0 R >> >>";
    // The second image has width -200 from x 250, which covers 50 to 250 mirrored. It has to
    // report the same left edge and positive width as the first. In the text, <0041014200> is
    // 0041, 0142 and a single leftover byte that is dropped.
    builder.page("q 200 0 0 150 50 600 cm /Img Do Q q -200 0 0 150 250 600 cm /Img Do Q /Vorm Do /Niets Do "
                 "/Zelf Do BT /W 10 Tf <0041014200> Tj /Onbekend 10 Tf <0041> Tj ET",
                 resources);
    QStringList expected{"I:50,200,150", "I:50,200,150", "I:100,20,10"};
    // The form shows its text and then draws itself again. Nesting stops after eight runs, so the
    // text appears eight times and the page simply continues.
    for (int i = 0; i < 8; ++i)
        expected << "T:vorm";
    expected << "T:Xé"
             << "T:" + QString(QChar(0)) + "A"; // an unknown font name: no font, WinAnsi
    EXPECT_EQ(eventsOf(builder), expected);
}

TEST(PdfContentInterpreterTest, ToUnicodeTables)
{
    // The code width follows from the codes and not from the number of digits: <0020> to <007E>
    // still means single bytes. A range with one target counts up its last character, so 00660069
    // gives "fi" and then "fj". An array that is too short leaves the other codes unmapped, hence
    // "XYc". A mapping to nothing removes the character. With two-byte codes, unmapped ones and a
    // leftover byte disappear.
    const struct
    {
        QByteArray table;
        QByteArray shown;
        QString text;
    } cases[] = {
        // A one-byte table: unmapped bytes are WinAnsi.
        {"1 beginbfchar <41> <0042> endbfchar", "A\x80", "B€"},
        {"beginbfrange <0020> <007E> <0020> endbfrange", "A~", "A~"},
        {"beginbfrange <0000> <10000> <0041> endbfrange beginbfchar <0141> <0043> endbfchar",
         QByteArray("\x01\x41", 2), "C"}, // a range wider than 65535 codes is skipped
        {"beginbfrange <61> <63> [<0058> <0059>] endbfrange", "abc", "XYc"},
        {"beginbfrange <61> <62> <00660069> endbfrange", "ab", "fifj"},
        {"beginbfchar <61> <41> endbfchar", "a", "A"}, // two digits: one character of that byte
        {"beginbfchar <61> <> endbfchar beginbfrange <62> <62> <> endbfrange", "ab", "b"},
        {"beginbfchar <0101> <0041> endbfchar", QByteArray("\x01\x01\x01\x02\x05", 5), "A"},
        // A later range overrides a single character of the same code.
        {"beginbfchar <61> <0031> endbfchar beginbfrange <61> <61> <0032> endbfrange", "a", "2"},
        {"", "\x80", "€"}, // an empty table is no table
    };
    for (const auto &c : cases) {
        PdfBuilder builder;
        const qint64 map = builder.add(toUnicode(c.table));
        const qint64 font = builder.add("<< /Type /Font /ToUnicode " + QByteArray::number(map) + " 0 R >>");
        // As hex the bytes need no escaping inside the content stream.
        QByteArray hex = c.shown.toHex();
        builder.page("BT /F 1 Tf <" + hex + "> Tj ET",
                     "<< /Font << /F " + QByteArray::number(font) + " 0 R >> >>");
        EXPECT_EQ(eventsOf(builder), QStringList{"T:" + c.text}) << c.table.constData();
    }
    // The WinAnsi table: the 27 codes of code page 1252, the same number elsewhere.
    EXPECT_EQ(PdfDocument::_winAnsi(0x80), QChar(0x20AC));
    EXPECT_EQ(PdfDocument::_winAnsi(0x9F), QChar(0x0178));
    // The first five are the bytes that code page 1252 leaves undefined; they keep their own
    // number, just like ordinary characters.
    for (uchar same : {0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x41, 0xE9})
        EXPECT_EQ(PdfDocument::_winAnsi(same), QChar(same));
    // Hostile tables stop at the bound of assignments.
    QByteArray huge;
    // Each line covers 65,536 codes, such as <00010000> to <0001FFFF>, just narrow enough not to
    // be skipped as too wide. Together the 40 lines ask for 2,621,440 assignments.
    for (int i = 0; i < 40; ++i)
        huge += "<" + QByteArray::number(i * 0x10000, 16).rightJustified(8, '0') + "> <" +
                QByteArray::number(i * 0x10000 + 0xFFFF, 16).rightJustified(8, '0') + "> <0041>\n";
    const PdfDocument::CMap map =
        PdfDocument::_parseCMap(QString::fromLatin1("beginbfrange " + huge + "endbfrange"));
    // The table is cut exactly at the bound and what was read so far is kept; no exception is
    // thrown.
    EXPECT_EQ(map.texts.size(), PdfDocument::maxCMapAssignments);
}

TEST(PdfContentInterpreterTest, ImageConversion)
{
    QImage picture(4, 3, QImage::Format_RGB888);
    picture.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    // Calls zlib directly, so the result lacks the length prefix of qCompress. The buffer starts
    // at the worst-case size and is cut to what compress() reports.
    auto flate = [](const QByteArray &data) {
        QByteArray out(int(compressBound(uLong(data.size()))), '\0');
        uLongf size = uLongf(out.size());
        compress(reinterpret_cast<Bytef *>(out.data()), &size,
                 reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()));
        out.resize(int(size));
        return out;
    };
    // Raw pixels have to match the dimensions: 100 by 100 grey needs 10,000 bytes, so 9,999 gives
    // no image. RGB needs 10 * 5 * 3 = 150 bytes. CMYK is refused even with the right 200 bytes,
    // and so are indexed colours and 1-bit samples. 100,000 by 100,000 is ten billion pixels, too
    // many for a 32-bit product, and a negative width may not pass as a size.
    const struct
    {
        QByteArray dict;
        QByteArray data;
        int result; // 0 none, 1 the stored bytes, 2 a JPEG of that size
    } cases[] = {
        {"/Filter /DCTDecode /ColorSpace /DeviceRGB", jpeg, 1},
        {"/Filter [/DCTDecode] /ColorSpace /DeviceRGB", jpeg, 1},
        {"/Filter /DCTDecode /ColorSpace /DeviceCMYK", jpeg, 0},
        {"/Filter /FlateDecode /Width 100 /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 8",
         flate(QByteArray(9999, 'a')), 0},
        {"/Filter /FlateDecode /Width 100 /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 8",
         flate(QByteArray(10000, 'a')), 2},
        {"/Width 10 /Height 5 /ColorSpace /DeviceRGB /BitsPerComponent 8", QByteArray(150, 'z'), 2},
        {"/Width 10 /Height 5 /ColorSpace /DeviceCMYK /BitsPerComponent 8", QByteArray(200, 'z'), 0},
        {"/Width 10 /Height 5 /ColorSpace [/Indexed /DeviceRGB 1 <00>] /BitsPerComponent 8",
         QByteArray(50, 'z'), 0},
        {"/Width 10 /Height 5 /ColorSpace /DeviceGray /BitsPerComponent 1", QByteArray(50, 'z'), 0},
        {"/Filter [/FlateDecode /DCTDecode] /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
         "x", 0},
        {"/Filter /FlateDecode /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", "kapot", 0},
        {"/Width 100000 /Height 100000 /ColorSpace /DeviceGray /BitsPerComponent 8", "x", 0},
        {"/Width -3 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8", "xxxxxx", 0},
    };
    for (const auto &c : cases) {
        PdfBuilder builder;
        const qint64 image = builder.add(PdfBuilder::stream("/Subtype /Image " + c.dict, c.data));
        builder.page("/I Do", "<< /XObject << /I " + QByteArray::number(image) + " 0 R >> >>");
        PdfDocument document(builder.bytes());
        const std::vector<PdfEvent> events = PdfContentInterpreter(document).runPage(*document.pages().at(0));
        // The event is there even when the image cannot be converted; failure shows only when
        // toJpeg() is called.
        ASSERT_EQ(events.size(), 1u);
        const auto &placed = std::get<PdfImageEvent>(events[0]);
        const std::optional<QByteArray> bytes = placed.image->toJpeg();
        EXPECT_EQ(bytes, placed.image->toJpeg()); // converted once, kept
        switch (c.result) {
        case 0:
            // An unusable image gives no bytes instead of an exception, so one bad picture does
            // not stop the report.
            EXPECT_FALSE(bytes) << c.dict.constData();
            break;
        case 1:
            // A stored JPEG passes through byte for byte and is not compressed again.
            EXPECT_EQ(bytes, jpeg) << c.dict.constData();
            break;
        default:
            ASSERT_TRUE(bytes) << c.dict.constData();
            EXPECT_FALSE(QImage::fromData(*bytes, "JPEG").isNull());
        }
    }
}

TEST(NoodverlichtingPdfParserTest, StatusFromColour)
{
    // The rows sit on both sides of the boundaries. A spread between channels of 0.11 (0.3 against
    // 0.41) still counts as grey and gives X, while 0.13 does not and gives R. With red at 1,
    // green 0.35 gives R and 0.36 gives O. Equal red and green without much blue gives G.
    const struct
    {
        double r, g, b;
        const char *status;
    } cases[] = {{0.5, 0.5, 0.5, "X"}, {1, 0.6, 0, "O"},      {0.2, 0.7, 0.2, "G"},  {0.9, 0.2, 0.1, "R"},
                 {0, 0, 0, "X"},       {0.3, 0.3, 0.41, "X"}, {0.3, 0.3, 0.43, "R"}, {1, 0.35, 0, "R"},
                 {1, 0.36, 0, "O"},    {0.5, 0.5, 0.2, "G"}};
    for (const auto &c : cases)
        EXPECT_EQ(NoodverlichtingPdfParser::_statusFromColor(c.r, c.g, c.b), c.status) << c.r << c.g << c.b;
}

namespace {

// A file whose pages show the given texts in order; "#r g b" fills in that colour.
QByteArray pagesOfTexts(const QList<QStringList> &pages)
{
    PdfBuilder builder;
    for (const QStringList &texts : pages) {
        QByteArray content = "BT ";
        for (const QString &text : texts) {
            // Setting a colour alone makes no event, so a small rectangle is filled with it. The
            // text after "#" has to hold three numbers, ready to serve as operands of rg.
            if (text.startsWith('#'))
                content += text.mid(1).toLatin1() + " rg 0 0 1 1 re f ";
            else
                content += "<" + text.toLatin1().toHex() + "> Tj ";
        }
        builder.page(content + "ET");
    }
    return builder.bytes();
}

// Flattens a unit to number, location and status, then its fields as key=value, then its remarks
// marked with "!". Tests can compare it as one list, order included.
QStringList describe(const NoodverlichtingPdfComponent &c)
{
    QStringList out{c.componentNumber, c.locationText, c.status};
    for (const auto &[key, value] : c.fields.entries())
        out << key + "=" + value;
    for (const QString &remark : c.remarks)
        out << "!" + remark;
    return out;
}

} // namespace

TEST(NoodverlichtingPdfParserTest, UnitsFromTheOrderOfTexts)
{
    const QStringList title{"Titel"};
    const struct
    {
        // The texts of the second page; a page with just a title goes before it.
        QStringList page;
        // The describe() lists that are expected; an empty list means that parsing has to throw.
        QList<QStringList> units;
    } cases[] = {
        {{"12", "Locatie: Gang 1e verdieping", "Merk", ": Acme", "Accu type", ": NiMH 3,6V"},
         {{"12", "Gang 1e verdieping", "G", "Merk=Acme", "Accu type=NiMH 3,6V"}}},
        {{"12", "Lokaal 3", "12345", "Locatie: Kelder"}, {}},
        {{" 7 ", "  ", "Locatie :  Hal   beneden ", "Opmerking", ": lamp defect", "vervangen", "Montage",
          ": plafond"},
         {{"7", "Hal beneden", "G", "Opmerking=lamp defect vervangen", "Montage=plafond"}}},
        {{"7", "Locatie: Hal", "Opmerking", ": lamp", "los einde"},
         {{"7", "Hal", "G", "Opmerking=lamp", "!los einde"}}},
        {{"7", "Locatie: Hal", ": los", "Merk", ": A", "Merk", ": B"}, {{"7", "Hal", "G", "Merk=B", "!los"}}},
        {{"#0.9 0.2 0.1", "#1 1 1", "1", "Locatie: A", "#0.5 0.5 0.5", "2", "Locatie: B", "#1 0.6 0", "3",
          "Locatie: C"},
         {{"1", "A", "R"}, {"2", "B", "X"}, {"3", "C", "O"}}},
        {{"1", "Locatie: A", "Merk", ": X", "Pagina 3 van 9", "Merk", ": Y", "2", "Locatie: B"},
         {{"1", "A", "G", "Merk=X"}, {"2", "B", "G"}}},
        {{"1", "locatie: A"}, {}},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = pagesOfTexts({title, c.page});
        // A report without units is an error and not an empty result.
        if (c.units.isEmpty()) {
            EXPECT_THROW(NoodverlichtingPdfParser::parse(bytes), FormatException)
                << c.page.join('|').toStdString();
            continue;
        }
        const NoodverlichtingPdfReport report = NoodverlichtingPdfParser::parse(bytes);
        QList<QStringList> units;
        for (const auto &component : report.components)
            units << describe(component);
        EXPECT_EQ(units, c.units) << c.page.join('|').toStdString();
    }

    // A unit never continues on the next page; the fill colour does not carry over either.
    const NoodverlichtingPdfReport report = NoodverlichtingPdfParser::parse(
        pagesOfTexts({title, {"#0.9 0.2 0.1", "1", "Locatie: A"}, {"Merk", ": X", "2", "Locatie: B"}}));
    ASSERT_EQ(report.components.size(), 2u);
    // Unit 1 has no Merk: the pair at the top of the next page belongs to no unit and is dropped.
    EXPECT_EQ(describe(report.components[0]), QStringList({"1", "A", "R"}));
    // Status G is what a unit gets when no colour was filled before it on its own page.
    EXPECT_EQ(describe(report.components[1]), QStringList({"2", "B", "G"}));
}

TEST(NoodverlichtingPdfParserTest, TitleDataAndSections)
{
    // A value is the next text that is not blank, so the empty one before "Project X" is passed
    // over and " 0042 " is trimmed.
    const QStringList page1{"Rapportnummer",
                            " 0042 ",
                            "Inspectie Noodverlichting",
                            "  ",
                            "Project X",
                            "Rapportagedatum",
                            "1-2-2024",
                            "Straat 5",
                            "Status",
                            "2024-01-02"};
    // Holds a label given twice, a value without a label, a heading that is also a label, and a
    // page footer followed by a value that has to be ignored.
    const QStringList page2{"Opdrachtgever:", "Naam bedrijf",   ": X  B.V.",       "Naam bedrijf", ": Y",
                            ": los",          "Inspectieadres", ": Dorpsstraat 1", "Pagina 2",     ": weg",
                            "Plaats",         ": Ergens"};
    const QStringList page3{"Uitvoerder", "Naam", ": P"};
    const QStringList units{"1", "Locatie: A"};
    const NoodverlichtingPdfReport report =
        NoodverlichtingPdfParser::parse(pagesOfTexts({page1, page2, page3, {}, units}));
    EXPECT_EQ(report.reportNumber, "0042");
    EXPECT_EQ(report.reportDate, "1-2-2024");
    EXPECT_EQ(report.projectLine, "Project X");
    // The address line is the last text of the page, not "Straat 5", which comes directly after
    // the date.
    EXPECT_EQ(report.addressLine, "2024-01-02");
    // Here the first value of a repeated label wins, unlike in units, where the last one does.
    // Inner runs of spaces shrink to one.
    EXPECT_EQ(report.field("Opdrachtgever", "Naam bedrijf"), "X B.V.");
    // "Inspectieadres" opens a section and is also the first label in it.
    EXPECT_EQ(report.field("Inspectieadres", "Inspectieadres"), "Dorpsstraat 1");
    // The page footer does not close the section, so "Plaats" still belongs to the address.
    EXPECT_EQ(report.field("Inspectieadres", "Plaats"), "Ergens");
    EXPECT_EQ(report.field("Uitvoerder", "Naam"), "P");
    // An unknown label or section gives an empty string, so callers need not test for presence
    // first.
    EXPECT_EQ(report.field("Uitvoerder", "Onbekend"), "");
    EXPECT_EQ(report.field("Onbekend", "Naam"), "");
    ASSERT_EQ(report.sections.size(), 3);
    EXPECT_EQ(report.sections[0].first, "Opdrachtgever");
    EXPECT_FALSE(report.titlePhoto);
}

TEST(NoodverlichtingPdfParserTest, TitlePhotoIsTheLargestSuitableImage)
{
    PdfBuilder builder;
    // Makes an uncompressed grey image of w by h bytes. With 0 by 0 the stream is empty and cannot
    // become a picture.
    auto gray = [&](int w, int h) {
        return builder.add(PdfBuilder::stream("/Subtype /Image /Width " + QByteArray::number(w) +
                                                  " /Height " + QByteArray::number(h) +
                                                  " /ColorSpace /DeviceGray /BitsPerComponent 8",
                                              QByteArray(w * h, char(w))));
    };
    // The pixel sizes all differ, so the size of the chosen photo tells which image was taken.
    const qint64 a = gray(3, 2), b = gray(2, 3), big = gray(6, 4), broken = gray(0, 0);
    // An image fills a unit square, so the matrix w 0 0 h sets its size on the page. q and Q keep
    // one scale from multiplying into the next.
    auto place = [](const char *name, int w, int h) {
        return "q " + QByteArray::number(w) + " 0 0 " + QByteArray::number(h) + " 0 0 cm /" + name + " Do Q ";
    };
    builder.page(place("K", 400, 400) + place("A", 300, 200) + place("B", 200, 300) + place("G", 600, 400),
                 "<< /XObject << /A " + QByteArray::number(a) + " 0 R /B " + QByteArray::number(b) +
                     " 0 R /G " + QByteArray::number(big) + " 0 R /K " + QByteArray::number(broken) +
                     " 0 R >> >>");
    // Parsing needs at least one unit, or it would throw before the photo could be checked.
    builder.page("(1) Tj (Locatie: A) Tj");
    const NoodverlichtingPdfReport report = NoodverlichtingPdfParser::parse(builder.bytes());
    ASSERT_TRUE(report.titlePhoto);
    // The 3 by 2 image is A, drawn at 300 by 200. B covers the same area of 60,000 but is placed
    // later, K is drawn larger but has no pixels, and G at 600 by 400 is passed over although it
    // is the largest.
    EXPECT_EQ(QImage::fromData(*report.titlePhoto, "JPEG").size(), QSize(3, 2));
}

TEST(NoodverlichtingPdfParserTest, RealisticReportExtractsWhatItsScriptWrote)
{
    const NoodverlichtingPdfReport report = NoodverlichtingPdfParser::parseFile(fixture("rapport.pdf"));
    EXPECT_EQ(report.reportNumber, "20240117");
    EXPECT_EQ(report.reportDate, "3-4-2024");
    EXPECT_EQ(report.projectLine, "Project Zuidpark");
    EXPECT_EQ(report.addressLine, "Dorpsstraat 1, 1234 AB Ergenshoven");
    EXPECT_EQ(report.field("Opdrachtgever", "Naam bedrijf"), "Café de Hoek B.V.");
    EXPECT_EQ(report.field("Opdrachtgever", "Contactpersoon"), "J. de Vries");
    EXPECT_EQ(report.field("Inspectieadres", "Postcode"), "1234 AB");
    EXPECT_EQ(report.field("Uitgevoerd door", "Inspecteur"), "P. Jansen");
    ASSERT_TRUE(report.titlePhoto);
    EXPECT_EQ(QImage::fromData(*report.titlePhoto, "JPEG").size(), QSize(120, 80));

    ASSERT_EQ(report.components.size(), 6u);
    // The colours in the fixture repeat after four units, so units 5 and 6 are R and O again.
    const QStringList statuses{"R", "O", "G", "X", "R", "O"};
    for (size_t i = 0; i < report.components.size(); ++i) {
        const NoodverlichtingPdfComponent &unit = report.components[i];
        const int number = int(i) + 1;
        EXPECT_EQ(unit.componentNumber, QString::number(number));
        EXPECT_EQ(unit.locationText, QString("Gang %1e verdieping").arg(number));
        EXPECT_EQ(unit.status, statuses[qsizetype(i)]);
        // The first three entries, checked separately above, are skipped; the fields and the
        // remark are the same for every unit.
        EXPECT_EQ(describe(unit).mid(3),
                  QStringList({"Merk=Acme", "Armatuur=Exit Plus", "Opmerking=lamp defect vervangen",
                               "Accu=NiMH 3,6V", "!Pictogram ontbreekt"}));
        // Left to right: the small Flate image at x 100, then the JPEG at x 300; the CMYK one is left out.
        ASSERT_EQ(unit.photos.size(), 2);
        EXPECT_EQ(QImage::fromData(unit.photos[0], "JPEG").size(), QSize(30, 20));
        EXPECT_EQ(QImage::fromData(unit.photos[1], "JPEG").size(), QSize(60, 40));
    }
}

// Forms drawn once are content of the file like a page's own: a report whose every page is a form
// of its own, or whose one form is large, loses no unit to the bounds for repeated forms.
TEST(NoodverlichtingPdfParserTest, FormsDrawnOnceAreReadWhole)
{
    PdfBuilder perPage;
    constexpr int pages = 1100;
    // Each page holds nothing but a call to its own form, so a form that is not run costs exactly
    // one unit and shows in the count.
    for (int i = 1; i <= pages; ++i) {
        const qint64 form = perPage.add(PdfBuilder::stream(
            "/Subtype /Form", "(" + QByteArray::number(i) + ") Tj (Locatie: Gang " + QByteArray::number(i) + ") Tj"));
        perPage.page("/P Do", "<< /XObject << /P " + QByteArray::number(form) + " 0 R >> >>");
    }
    const NoodverlichtingPdfReport report = NoodverlichtingPdfParser::parse(perPage.bytes());
    ASSERT_EQ(report.components.size(), size_t(pages));
    EXPECT_EQ(report.components.back().locationText, QStringLiteral("Gang 1100"));

    // One form of 3 MiB, drawn once, with the unit at its end.
    PdfBuilder large;
    // "q Q " is four bytes and changes nothing; 768 * 1024 copies make 3,145,728 bytes. Because
    // the unit comes last, it is found only if the form is read to its end.
    const qint64 form = large.add(
        PdfBuilder::stream("/Subtype /Form", QByteArray("q Q ").repeated(768 * 1024) + "(7) Tj (Locatie: Kelder) Tj"));
    large.page("/V Do", "<< /XObject << /V " + QByteArray::number(form) + " 0 R >> >>");
    const NoodverlichtingPdfReport one = NoodverlichtingPdfParser::parse(large.bytes());
    ASSERT_EQ(one.components.size(), 1u);
    EXPECT_EQ(one.components[0].locationText, QStringLiteral("Kelder"));
}

TEST(NoodverlichtingPdfParserTest, EdgeAndDamagedFiles)
{
    const struct
    {
        const char *file;
        // Compared with the complete message, so the wording shown to the user is fixed here as
        // well.
        const char *error; // empty: parses
        size_t units;
    } cases[] = {
        {"rapport_zonder_trailer.pdf", "", 3},
        {"diepe_paginaboom.pdf", "", 1},
        {"te_diepe_paginaboom.pdf", "Geen pagina's gevonden in de PDF.", 0},
        {"zelftekenende_vorm.pdf", "", 1},
        {"eigen_lengte.pdf", "", 1},
        {"geen_paginas.pdf", "Geen pagina's gevonden in de PDF.", 0},
        {"zonder_eenheden.pdf", "Geen noodverlichtingscomponenten herkend in deze PDF.", 0},
        {"rapport_afgekapt.pdf", "Geen noodverlichtingscomponenten herkend in deze PDF.", 0},
        {"kapotte_flate.pdf", "Een gecomprimeerd deel van de PDF is beschadigd.", 0},
        {"flate_bom.pdf", "Een gecomprimeerd deel van de PDF is te groot.", 0},
        {"diepe_nesting.pdf", "Geen pagina's gevonden in de PDF.", 0},
        // Found by the fuzzer: nested values after numbers once cost twice per level.
        {"lookahead_verdubbeling.pdf", "Geen pagina's gevonden in de PDF.", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Tests the first character, which is the terminating zero for an empty string.
        if (*c.error) {
            try {
                NoodverlichtingPdfParser::parseFile(fixture(c.file));
                // Reached only when parsing succeeds; without it a missing exception would go
                // unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const FormatException &e) {
                EXPECT_EQ(errorText(e), c.error);
            }
        } else {
            EXPECT_EQ(NoodverlichtingPdfParser::parseFile(fixture(c.file)).components.size(), c.units);
        }
    }
    try {
        // Without any object header the file is refused as no PDF, before the search for pages
        // could give its own message.
        NoodverlichtingPdfParser::parse("Dit is tekst, geen PDF.");
        ADD_FAILURE() << "no error";
    } catch (const FormatException &e) {
        EXPECT_EQ(errorText(e), "Dit lijkt geen (leesbare) PDF te zijn.");
    }
    // A form drawn many times over on every level stops at the bound of form runs.
    PdfBuilder builder;
    // The form draws itself 50 times. The limit on nesting alone does not help: the eighth level
    // would already need 50 to the power 7, about 781 billion, runs. The total number of runs
    // therefore has to be bounded too.
    const qint64 fan = builder.objects.size() + 3;
    builder.add(PdfBuilder::stream("/Subtype /Form /Resources << /XObject << /V " + QByteArray::number(fan) +
                                       " 0 R >> >>",
                                   QByteArray("/V Do ").repeated(50)));
    builder.page("(1) Tj (Locatie: A) Tj /V Do",
                 "<< /XObject << /V " + QByteArray::number(fan) + " 0 R >> >>");
    // Reaching the bound raises no error, and the unit read before the form is kept.
    EXPECT_EQ(NoodverlichtingPdfParser::parse(builder.bytes()).components.size(), 1u);

    // A large form drawn thousands of times is read again only up to the document's budget for
    // repeated form content, not thousands of times over.
    PdfBuilder large;
    const qint64 form = large.objects.size() + 3;
    // 64 * 1024 copies of four bytes make 256 KiB. Drawn 4,000 times, that would be about 1,000
    // MiB of content to read.
    large.add(PdfBuilder::stream("/Subtype /Form", QByteArray("q Q ").repeated(64 * 1024)));
    large.page("(1) Tj (Locatie: A) Tj " + QByteArray("/V Do ").repeated(4000),
               "<< /XObject << /V " + QByteArray::number(form) + " 0 R >> >>");
    EXPECT_EQ(NoodverlichtingPdfParser::parse(large.bytes()).components.size(), 1u);
}
