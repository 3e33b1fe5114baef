// The external and internal emergency-lighting reports, read back per page with poppler-utils:
// unit groups starting pages, titles, status badges and their colours, the photo blocks, the
// dates, hidden modules and sections, a report without pages, file names and status.
#include <gtest/gtest.h>

#include "models/defect.h"
#include "models/general_data.h"
#include "models/herstel.h"
#include "models/inspection.h"
#include "models/noodverlichting_installation.h"
#include "models/pdf_opmaak.h"
#include "models/title_page.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/report/pdf_export_service.h"
#include "support/pdf_probe.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace {

// Picks the report: `extern_` and `intern` lead to two different generate methods of the service.
// The trailing underscore is needed because `extern` is a C++ keyword. Traces print the value as a
// number, so 0 is external and 1 is internal.
enum class Soort { extern_, intern };

// One placed image: page, pixel size and printed size in points.
struct Placed
{
    // Counted from 1, as pdfimages prints it; 0 only means not filled in.
    int page = 0;
    QSize pixels;
    QSizeF points;
};

// Reads the table that `pdfimages -list` prints, one row per image. The first two lines are the
// column heads and a dashed rule, so reading starts at index 2. After splitting on spaces, column
// 0 is the page, 2 the type, 3 and 4 the pixel size, 12 and 13 the horizontal and vertical
// resolution.
std::vector<Placed> placedImages(const QString &pdf)
{
    const QStringList lines = pdfprobe::run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    std::vector<Placed> out;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(' ', Qt::SkipEmptyParts);
        // The size check guards the reads of columns 12 and 13. The type check drops rows such as
        // soft masks, which would otherwise count as extra pictures.
        if (cols.size() > 13 && cols[2] == "image") {
            Placed p;
            p.page = cols[0].toInt();
            p.pixels = QSize(cols[3].toInt(), cols[4].toInt());
            // Pixels divided by pixels per inch gives inches, and an inch is 72 points. A 400 x
            // 300 picture listed at 300 ppi comes out as 96 x 72 points.
            p.points = QSizeF(p.pixels.width() * 72.0 / cols[12].toDouble(),
                              p.pixels.height() * 72.0 / cols[13].toDouble());
            out.push_back(p);
        }
    }
    return out;
}

// The bounding box, in points, of the pixels near a colour on a page rendered at 72 dpi.
QRect colourBox(const QImage &page, QColor colour, int tolerance = 40)
{
    // Starts as a null rectangle, which a union ignores, so the first match sets the box. When no
    // pixel matches the result stays empty, and the tests use that to show that a colour is
    // absent.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // The tolerance is for the three channel differences added up, not for each one. It
            // absorbs JPEG loss and blended edges while pure colours such as red and magenta, 255
            // apart, stay distinct.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <=
                tolerance)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Fixture for the whole suite. A test stores inspections, units and settings through `db`, lets
// `generate` write a PDF, and then reads that file back as words, page text, placed images or
// rendered pixels. GoogleTest builds a new fixture for each test, but cases looped inside one test
// share the database, the settings and the exports directory.
class PdfNoodverlichtingTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so `env` exists before the database path is asked
    // for. Keep `env` declared above `db`.
    PdfNoodverlichtingTest() : db(AppPaths::databasePath()) {}

    // Makes one report and returns the path of the written file; a refusal by the service passes
    // through as an exception. When ROVELIN_KEEP_PDF names a directory, a copy is kept there under
    // the test's name. The result of that copy is ignored, so a missing directory or an existing
    // file does not affect the test.
    QString generate(qint64 id, Soort soort)
    {
        PdfExportService service(&db.service());
        const QString path = soort == Soort::extern_ ? service.generateNoodverlichtingPdf(id)
                                                     : service.generateNoodverlichtingInternPdf(id);
        const QString keep = qEnvironmentVariable("ROVELIN_KEEP_PDF");
        if (!keep.isEmpty())
            QFile::copy(path, keep + '/' +
                                  QString::fromLatin1(
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                  '_' + QFileInfo(path).fileName());
        return path;
    }

    // Stores a unit with the given changes laid over a bare installation and returns what the
    // store's insert returns. The sort number runs on through the whole test, also across
    // inspections, so units inserted later get a higher number and the tests can count on
    // insertion order.
    qint64 unit(qint64 id, const NoodverlichtingInstallationChanges &c)
    {
        return db.stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(id, std::nullopt, m_sort++).copyWith(c));
    }

    // Gives the unit a code and nothing else. Use a code without spaces, since `pageOf` compares
    // whole words.
    qint64 unitNamed(qint64 id, const QString &code)
    {
        NoodverlichtingInstallationChanges c;
        c.nameCode = code;
        return unit(id, c);
    }

    // Writes a plain picture of one colour, so that `colourBox` can find it on a rendered page and
    // tell it from the others. The 4:3 shape fixes the expected sizes: 72 points high means 96
    // wide. The name becomes the file name, so reusing a name within a test overwrites the earlier
    // picture.
    QString photo(const QString &name, QColor colour)
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = env.filePath(name + ".jpg");
        EXPECT_TRUE(image.save(path, "JPEG", 95));
        return path;
    }

    // Reads the saved settings, applies the changes and saves them again. They belong to no
    // inspection, so they hold for each later report in the same test until the next call.
    void opmaak(const PdfOpmaakChanges &c)
    {
        db.stores().reportSettings().savePdfOpmaak(db.stores().reportSettings().getPdfOpmaak().copyWith(c));
    }

    // The page (from 1) on which a word first appears, 0 when nowhere.
    static int pageOf(const std::vector<pdfprobe::Word> &words, const QString &text)
    {
        // Only a whole word matches: searching for NV-1 does not stop at NV-10. The first hit in
        // the list decides, so a text that also occurs earlier in the report gives that earlier
        // page.
        for (const auto &w : words)
            if (w.text == text)
                return w.page;
        return 0;
    }

    // Collapses line breaks and runs of spaces to single spaces, so an expected phrase is found
    // even when the layout wraps it.
    static QString pageText(const QString &pdf, int page) { return pdfprobe::text(pdf, page).simplified(); }

    // Renders a single page at 72 dpi, where one pixel is one point, so pixel positions compare
    // directly with layout measures. Both `-f` and `-l` name the page, and `-singlefile` keeps the
    // page number out of the file name, which makes the result exactly the prefix plus `.png`. The
    // counter gives each render its own file.
    QImage render(const QString &pdf, int page)
    {
        const QString prefix = env.filePath(QStringLiteral("bladzijde%1").arg(++m_renders));
        QProcess::execute("pdftoppm", {"-r", "72", "-f", QString::number(page), "-l", QString::number(page),
                                       "-png", "-singlefile", pdf, prefix});
        return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
    }

    // Dereferences the lookup unchecked, so the inspection must exist.
    QString status(qint64 id) { return db.stores().inspections().getInspection(id)->status(); }

    TestEnv env;
    TestDatabase db;
    // Next sort number for `unit`; not reset between inspections.
    qint64 m_sort = 0;
    int m_renders = 0;
};

} // namespace

// Stores numbered units, looks up the page each one starts on and compares those pages with the
// expected grouping. Externally the exact page is checked; internally only the order, since a
// taller group may run on to a further page.
TEST_F(PdfNoodverlichtingTest, EachGroupOfTheUnitsPerPageSettingStartsAPage)
{
    struct Case
    {
        const char *what;
        Soort soort;
        std::optional<int> perPagina;
        int units;
        // Worked out by hand: seven units at three a page give 0, 0, 0, 1, 1, 1, 2. The length
        // must equal `units`, because the loops index it by unit.
        std::vector<int> groupOf; // the group of every unit
    };
    const std::vector<Case> cases = {
        {"external default of 3, a short last group", Soort::extern_, std::nullopt, 7, {0, 0, 0, 1, 1, 1, 2}},
        {"external 1 per page", Soort::extern_, 1, 3, {0, 1, 2}},
        {"internal default of 2", Soort::intern, std::nullopt, 5, {0, 0, 1, 1, 2}},
        {"internal 4 per page", Soort::intern, 4, 5, {0, 0, 0, 0, 1}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        PdfOpmaakChanges c;
        // The saved settings outlive a case, so both limits are written each round. Otherwise the
        // 1 per page of the second case would still be in force later.
        c.noodverlichtingPerPagina = k.soort == Soort::extern_ ? k.perPagina.value_or(3) : 3;
        c.noodverlichtingInternPerPagina = k.soort == Soort::intern ? k.perPagina.value_or(2) : 2;
        opmaak(c);
        const qint64 id = db.stores().inspections().createInspection();
        for (int i = 0; i < k.units; ++i)
            unitNamed(id, QStringLiteral("NVU%1").arg(i + 1));
        const QString path = generate(id, k.soort);
        const auto words = pdfprobe::words(path);
        std::vector<int> pages;
        // A unit that is not printed yields page 0, which the checks below reject for the first
        // unit and for any unit expected on a later page.
        for (int i = 0; i < k.units; ++i)
            pages.push_back(pageOf(words, QStringLiteral("NVU%1").arg(i + 1)));
        // The title page comes first; no unit shares a page with a unit of another group.
        EXPECT_GT(pages.front(), 1);
        for (int i = 1; i < k.units; ++i) {
            // A change of group demands a strictly later page; within a group the page may stay
            // the same or move on, but not go back.
            if (k.groupOf[size_t(i)] != k.groupOf[size_t(i) - 1])
                EXPECT_GT(pages[size_t(i)], pages[size_t(i) - 1]) << "unit " << i + 1;
            else
                EXPECT_GE(pages[size_t(i)], pages[size_t(i) - 1]) << "unit " << i + 1;
        }
        if (k.soort == Soort::extern_) { // small blocks: every group on exactly one page
            // Page 1 is the title page, so group 0 sits on page 2. The seventh unit of the first
            // case is in group 2 and must be on page 4.
            for (int i = 0; i < k.units; ++i)
                EXPECT_EQ(pages[size_t(i)], 2 + k.groupOf[size_t(i)]) << "unit " << i + 1;
        }
        EXPECT_EQ(pdfprobe::pageCount(path), pages.back()) << "nothing after the units";
    }
}

// Four units cover the ways a title is put together: code with name, component number only,
// nothing at all, and name only. The same data goes through both reports, which should differ only
// in printing the component number as a property.
TEST_F(PdfNoodverlichtingTest, TitlesLocationsAndEmptyPropertiesInBothBlocks)
{
    const qint64 id = db.stores().inspections().createInspection();
    NoodverlichtingInstallationChanges a;
    a.nameCode = "NV-01";
    a.name = "Gang";
    // Set together with a code and a name, so that the title must leave the number out while the
    // internal block still lists it.
    a.componentNr = 4;
    a.location = "Hal";
    a.locationB = "west";
    a.merk = "Acme";
    unit(id, a);
    NoodverlichtingInstallationChanges b;
    b.componentNr = 12;
    unit(id, b);
    unit(id, {});
    NoodverlichtingInstallationChanges d;
    d.name = "Kelder";
    unit(id, d);

    for (Soort soort : {Soort::extern_, Soort::intern}) {
        SCOPED_TRACE(int(soort));
        const QString path = generate(id, soort);
        QString all;
        // Starts at page 2 to keep the title page out of the searched text.
        for (int p = 2; p <= pdfprobe::pageCount(path); ++p)
            all += pageText(path, p) + ' ';
        for (const char *title : {"NV-01 Gang", "Noodverlichting component 12", "Noodverlichting Kelder"})
            EXPECT_TRUE(all.contains(QString::fromUtf8(title))) << title;
        // With no code, name or number the title is the bare word. Requiring the badge before it
        // and the location straight after it proves that nothing was added, which a plain search
        // could not show, as other titles begin with the same word.
        EXPECT_TRUE(QRegularExpression("Groen Noodverlichting Locatie: -").match(all).hasMatch())
            << "the untitled unit" << all.toStdString();
        EXPECT_TRUE(all.contains("Locatie: Hal - west"));
        EXPECT_TRUE(all.contains("Merk: Acme"));
        EXPECT_TRUE(all.contains("Lichtbron: -"));
        EXPECT_TRUE(all.contains("Montage: -"));
        // Compares two booleans, so it demands the text in the internal report and its absence in
        // the external one.
        EXPECT_EQ(all.contains("Component nr: 4"), soort == Soort::intern);
        EXPECT_EQ(all.contains("Component nr: 12"), soort == Soort::intern);
    }
}

// Stores one unit per status letter, then checks the printed badges in the same order for both
// word and background colour.
TEST_F(PdfNoodverlichtingTest, StatusBadgesPrintTheirWordInTheirColour)
{
    // Letters count by case: `R` gives Rood, while the lower-case `r` is expected to end up as
    // Groen like other unknown values.
    const std::vector<std::tuple<QString, QString, QColor>> cases = {
        {"R", "Rood", QColor("#F44336")},  {"O", "Oranje", QColor("#FF9800")},
        {"X", "Grijs", QColor("#9E9E9E")}, {"G", "Groen", QColor("#4CAF50")},
        {"r", "Groen", QColor("#4CAF50")}, {"", "Groen", QColor("#4CAF50")},
    };
    const qint64 id = db.stores().inspections().createInspection();
    for (const auto &[letter, word, colour] : cases) {
        NoodverlichtingInstallationChanges c;
        c.status = letter;
        c.nameCode = "Armatuur";
        unit(id, c);
    }
    const QString path = generate(id, Soort::extern_);
    std::vector<pdfprobe::Word> badges;
    // Skips the title page and keeps only the four badge words. The shared code Armatuur is not
    // one of them, so each unit should add exactly one entry.
    for (const auto &w : pdfprobe::words(path))
        if (w.page > 1 && QStringList({"Rood", "Oranje", "Grijs", "Groen"}).contains(w.text))
            badges.push_back(w);
    // Must stop the test on a mismatch, because the loop below pairs badge i with case i.
    ASSERT_EQ(badges.size(), cases.size());
    std::map<int, QImage> pages;
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto &[letter, word, colour] = cases[i];
        SCOPED_TRACE(letter.toStdString());
        EXPECT_EQ(badges[i].text, word);
        // Several badges share a page, so each page is rendered once and kept.
        if (!pages.count(badges[i].page))
            pages[badges[i].page] = render(path, badges[i].page);
        // Inside the badge's left padding, beside the word.
        const QColor pixel =
            pages[badges[i].page].pixelColor(int(badges[i].box.left() - 4), int(badges[i].box.center().y()));
        // Twelve per channel allows for rendering differences yet still separates the colours:
        // Rood and Oranje are only 11 apart in red but 85 apart in green.
        EXPECT_NEAR(pixel.red(), colour.red(), 12);
        EXPECT_NEAR(pixel.green(), colour.green(), 12);
        EXPECT_NEAR(pixel.blue(), colour.blue(), 12);
    }
}

// Fills all six photo fields with different colours, so the colours found on the page tell which
// fields the external block prints: only the picture and its detail.
TEST_F(PdfNoodverlichtingTest, ExternalBlockShowsPictureAndDetailStackedAt72PointsWithoutCaptions)
{
    const qint64 id = db.stores().inspections().createInspection();
    NoodverlichtingInstallationChanges c;
    c.nameCode = "NV-F";
    c.photoAccuPath = photo("accu", Qt::red);
    c.photoStekkerAansluitingPath = photo("stekker", Qt::green);
    c.photoAfbeeldingPath = photo("afbeelding", Qt::blue);
    c.photoTypePlaatjePath = photo("plaatje", Qt::yellow);
    c.photoGebruiktPictogramPath = photo("pictogram", Qt::magenta);
    c.photoAfbeeldingDetailPath = photo("detail", Qt::cyan);
    unit(id, c);
    NoodverlichtingInstallationChanges gone;
    gone.nameCode = "NV-G";
    gone.photoAfbeeldingPath = env.filePath("weg.jpg"); // no longer there: left out, the unit prints
    unit(id, gone);

    const QString path = generate(id, Soort::extern_);
    const std::vector<Placed> images = placedImages(path);
    // The count covers the whole document, so it also shows that the missing file of the second
    // unit and the four other photos left no image behind.
    ASSERT_EQ(images.size(), 2u);
    for (const Placed &p : images) {
        EXPECT_EQ(p.page, 2);
        EXPECT_NEAR(p.points.height(), 72, 1);
        // The width follows from the 4:3 shape: 72 x 400 / 300 = 96.
        EXPECT_NEAR(p.points.width(), 96, 1);
    }
    const QImage page = render(path, 2);
    const QRect picture = colourBox(page, Qt::blue);
    const QRect detail = colourBox(page, Qt::cyan);
    ASSERT_FALSE(picture.isEmpty());
    ASSERT_FALSE(detail.isEmpty());
    EXPECT_NEAR(picture.height(), 72, 2);
    // Rendered rows count downwards, so a smaller value is higher on the page.
    EXPECT_LT(picture.bottom(), detail.top()) << "the detail below the picture";
    EXPECT_EQ(picture.left(), detail.left());
    // The right column: 2 of 5 parts after the 24 pt gap, at the right of the content.
    EXPECT_NEAR(picture.left(), 40 + (515.28 - 24) * 3 / 5 + 24, 2);
    for (QColor other : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::yellow), QColor(Qt::magenta)})
        EXPECT_TRUE(colourBox(page, other).isEmpty()) << other.name().toStdString();
    const QString text = pageText(path, 2);
    // This is the caption the internal report prints under the same photo field, so its absence
    // shows the external block has none.
    EXPECT_FALSE(text.contains("Afbeelding"));
    EXPECT_TRUE(text.contains("NV-G"));
}

// One unit has a single photo and the other has three. Together they show the full grid: left
// cell, right cell, and the third photo wrapping to a new row on the left.
TEST_F(PdfNoodverlichtingTest, InternalGridHasTwoCaptionedColumnsAndALonePhotoKeepsTheLeftHalf)
{
    PdfOpmaakChanges o;
    // One unit per page keeps the photos of the two units on separate renders.
    o.noodverlichtingInternPerPagina = 1;
    opmaak(o);
    const qint64 id = db.stores().inspections().createInspection();
    NoodverlichtingInstallationChanges lone;
    lone.nameCode = "NV-1";
    lone.photoTypePlaatjePath = photo("plaatje", Qt::yellow);
    unit(id, lone);
    NoodverlichtingInstallationChanges three;
    three.nameCode = "NV-3";
    three.photoAccuPath = photo("accu", Qt::red);
    three.photoStekkerAansluitingPath = photo("stekker", Qt::green);
    three.photoAfbeeldingPath = photo("afbeelding", Qt::blue);
    unit(id, three);

    const QString path = generate(id, Soort::intern);
    const auto words = pdfprobe::words(path);
    const int lonePage = pageOf(words, "NV-1");
    const int threePage = pageOf(words, "NV-3");
    ASSERT_GT(threePage, lonePage);
    // Middle of the content width: 40 + 257.64 = 297.64 pt, the border between the two columns.
    const double midden = 40 + 515.28 / 2;

    const QImage first = render(path, lonePage);
    const QRect plaatje = colourBox(first, Qt::yellow);
    ASSERT_FALSE(plaatje.isEmpty());
    EXPECT_EQ(plaatje.left(), 40);
    EXPECT_LT(plaatje.right(), midden);
    // At 110 pt high a 4:3 photo is about 147 pt wide, well within the half of 257.64, so the
    // height sets the scale.
    EXPECT_NEAR(plaatje.height(), 110, 2);
    EXPECT_TRUE(pageText(path, lonePage).contains("Type plaatje"));

    const QImage second = render(path, threePage);
    const QRect accu = colourBox(second, Qt::red);
    const QRect stekker = colourBox(second, Qt::green);
    const QRect afbeelding = colourBox(second, Qt::blue);
    EXPECT_EQ(accu.top(), stekker.top());
    EXPECT_LT(accu.right(), midden);
    // One point of slack, because a rendered edge falls on a whole pixel.
    EXPECT_GE(stekker.left(), midden - 1);
    EXPECT_GT(afbeelding.top(), accu.bottom());
    EXPECT_EQ(afbeelding.left(), accu.left());
    const QString text = pageText(path, threePage);
    for (const char *caption : {"Accu", "Stekker aansluiting", "Afbeelding"})
        EXPECT_TRUE(text.contains(caption)) << caption;
}

// Unit A has every field this test looks at; unit B has an inspection date but no interval, so no
// reinspection date can be derived and both must print as a dash.
TEST_F(PdfNoodverlichtingTest, InternalBlockPrintsIntervalReinspectionDateAndRemarks)
{
    const qint64 id = db.stores().inspections().createInspection();
    NoodverlichtingInstallationChanges a;
    a.nameCode = "NV-A";
    a.inspectieDatum = "01-02-2023";
    // The interval counts in years from the inspection date: 01-02-2023 plus 3 gives 01-02-2026.
    a.inspectieInterval = "3";
    a.hoogte = "2,5m";
    a.opmerkingOptie = "Accu vervangen";
    a.opmerking = "Lamp knippert\nPictogram ontbreekt";
    unit(id, a);
    NoodverlichtingInstallationChanges b;
    b.nameCode = "NV-B";
    b.inspectieDatum = "01-02-2023";
    unit(id, b);

    const QString path = generate(id, Soort::intern);
    QString all;
    for (int p = 2; p <= pdfprobe::pageCount(path); ++p)
        all += pageText(path, p) + ' ';
    // Cuts the text at the second unit's code. Its badge stands before the code and so lands in
    // the first part, which does no harm here.
    const qsizetype split = all.indexOf("NV-B");
    const QString first = all.left(split);
    const QString second = all.mid(split);
    EXPECT_TRUE(first.contains("Inspectie interval: 3 jaar")) << first.toStdString();
    EXPECT_TRUE(first.contains("Herinspectiedatum: 01-02-2026"));
    EXPECT_TRUE(first.contains("Inspectiedatum: 01-02-2023"));
    EXPECT_TRUE(first.contains("Hoogte: 2,5m"));
    EXPECT_TRUE(first.contains("Type installatie: Noodverlichtingsinstallatie"));
    EXPECT_TRUE(first.contains("Opmerking (voorbeeld): Accu vervangen"));
    // The remark was stored with a line break, which `pageText` turns into a space.
    EXPECT_TRUE(first.contains("Lamp knippert Pictogram ontbreekt"));
    EXPECT_TRUE(second.contains("Inspectie interval: -"));
    EXPECT_TRUE(second.contains("Herinspectiedatum: -"));
    // Unit B is the last one and has neither kind of remark, so no heading containing that word
    // may follow its code.
    EXPECT_FALSE(second.contains("Opmerking"));
}

// Hides parts in two ways, modules per inspection and sections through the shared settings, and
// derives from the flags which pages should remain. Every combination is checked for both reports.
TEST_F(PdfNoodverlichtingTest, HiddenModulesAndSectionsRemoveTheirPagesWhileTokensAreStillMade)
{
    struct Case
    {
        const char *what;
        QStringList hiddenModules;
        QStringList hiddenSections;
        // Whether the part is expected to print, not whether it is hidden.
        bool titlePage, generalData, defects;
    };
    const std::vector<Case> cases = {
        {"nothing hidden", {}, {}, true, true, true},
        {"title-page module", {"titlepage"}, {}, false, true, true},
        {"emergency-lighting module hides nothing", {"noodverlichting"}, {}, true, true, true},
        {"general-data and defects sections",
         {},
         {"algemene_gegevens", "constateringen"},
         true,
         false,
         false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        PdfOpmaakChanges o;
        // Assigned in each case, also when the list is empty, so that sections hidden by an
        // earlier case come back.
        o.verborgen = k.hiddenSections;
        opmaak(o);
        const qint64 id = db.stores().inspections().createInspection();
        db.stores().inspections().updateInspectionHiddenModules(id, k.hiddenModules);
        GeneralDataChanges g;
        g.clientCompany = "Klant Bedrijfsnaam";
        db.stores().generalSections().insertGeneralData(GeneralData(id).copyWith(g));
        unitNamed(id, "NV-Z");
        DefectFields f;
        f.description = "Armatuur defect";
        f.location = "Trappenhuis";
        const qint64 defect = db.stores().defects().insertDefect(Defect(id, f));

        for (Soort soort : {Soort::extern_, Soort::intern}) {
            const QString path = generate(id, soort);
            const auto words = pdfprobe::words(path);
            const int units = pageOf(words, "NV-Z");
            // Each printed part before the units takes one page. With nothing hidden the units are
            // on page 1 + 1 + 1 = 3; without the title page, or without general data, on page 2.
            int expectedUnitPage = 1 + (k.titlePage ? 1 : 0) + (k.generalData ? 1 : 0);
            EXPECT_EQ(units, expectedUnitPage);
            EXPECT_EQ(pageOf(words, "Bedrijfsnaam") > 0, k.generalData);
            EXPECT_EQ(pageOf(words, "Trappenhuis") > 0, k.defects);
            // Printed defects add two pages after the units, so the full report has 3 + 2 = 5
            // pages. When they are hidden, the unit page is the last.
            EXPECT_EQ(pdfprobe::pageCount(path), units + (k.defects ? 2 : 0));
        }
        // The test stores no repair record itself; it must come from making the report, also in
        // the case where the defects section is hidden.
        const std::optional<Herstel> herstel = db.stores().herstel().getHerstel(defect);
        ASSERT_TRUE(herstel);
        EXPECT_TRUE(herstel->token() && !herstel->token()->isEmpty());
        EXPECT_EQ(status(id), "exported");
    }
}

// A report with nothing to print is refused by the engine and leaves the status alone.
TEST_F(PdfNoodverlichtingTest, AReportWithoutPagesIsRefusedAndWritesNothing)
{
    const qint64 id = db.stores().inspections().createInspection();
    // With the title page hidden and no units or other data stored, no page is left to print.
    db.stores().inspections().updateInspectionHiddenModules(id, {"titlepage"});
    for (Soort soort : {Soort::extern_, Soort::intern}) {
        PdfExportService service(&db.service());
        try {
            soort == Soort::extern_ ? service.generateNoodverlichtingPdf(id)
                                    : service.generateNoodverlichtingInternPdf(id);
            // Reached only when the call returns normally. An exception of another type is not
            // caught here, and GoogleTest reports it as a failure.
            ADD_FAILURE() << "no refusal";
        } catch (const pdf::ReportException &e) {
            EXPECT_EQ(e.message(), "Er is niets om te rapporteren.");
        }
    }
    EXPECT_EQ(status(id), "draft");
    // The directory must still be empty after both refusals, so not even a partial file may
    // remain.
    EXPECT_TRUE(QDir(PhotoService::instance().getExportsDir()).entryList(QDir::Files).isEmpty());
}

// Runs the command-line program as a separate process, once per option, and checks its exit code,
// the path it prints and the status it leaves in the shared database.
TEST_F(PdfNoodverlichtingTest, MakeReportWritesBothFilesByTheirNamesAndMarksTheInspection)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"--noodverlichting", "noodverlichting"},
        {"--noodverlichting-intern", "noodverlichting_intern"},
    };
    for (const auto &[option, tag] : cases) {
        SCOPED_TRACE(option.toStdString());
        const qint64 id = db.stores().inspections().createInspection();
        unitNamed(id, "NV-1");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the child at this test's home directory, so that it finds the inspection just
        // stored and writes to the exports directory checked below.
        environment.insert("ROVELIN_HOME", env.path());
        process.setProcessEnvironment(environment);
        process.start(ROVELIN_MAKE_REPORT, {QString::number(id), option});
        // In milliseconds, so three minutes at most.
        ASSERT_TRUE(process.waitForFinished(180000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // Standard output must hold the path and nothing else; only surrounding white space is
        // trimmed.
        const QString path = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        EXPECT_EQ(QFileInfo(path).absolutePath(),
                  QDir(PhotoService::instance().getExportsDir()).absolutePath());
        // Anchored at both ends with the digits straight after the tag, so the external case does
        // not accept a name containing `noodverlichting_intern`.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1_%2_\\d{13}\\.pdf$").arg(id).arg(tag))
                        .match(QFileInfo(path).fileName())
                        .hasMatch())
            << path.toStdString();
        EXPECT_TRUE(pageText(path, 2).contains("NV-1"));
        EXPECT_EQ(status(id), "exported");
    }
}

// Without units and without title-page data the report would be one blank page: refused like
// a report without pages. With title-page data the title page alone is a report.
TEST_F(PdfNoodverlichtingTest, AReportOfOnlyABlankTitlePageIsRefusedAndLeavesTheStatus)
{
    for (Soort soort : {Soort::extern_, Soort::intern}) {
        const qint64 leeg = db.stores().inspections().createInspection();
        PdfExportService service(&db.service());
        try {
            soort == Soort::extern_ ? service.generateNoodverlichtingPdf(leeg)
                                    : service.generateNoodverlichtingInternPdf(leeg);
            ADD_FAILURE() << "a blank page was written";
        } catch (const pdf::ReportException &e) {
            EXPECT_EQ(e.message(), "Er is niets om te rapporteren.");
        }
        // Checked before the second inspection is made, so the draft status belongs to the refused
        // one.
        EXPECT_EQ(status(leeg), "draft");

        const qint64 metTitel = db.stores().inspections().createInspection();
        TitlePageChanges t;
        t.title = "Noodverlichting Gebouw Oost";
        db.stores().generalSections().updateTitlePage(
            db.stores().generalSections().getOrCreateTitlePage(metTitel).copyWith(t));
        const QString path = generate(metTitel, soort);
        EXPECT_EQ(pdfprobe::pageCount(path), 1);
        EXPECT_TRUE(pageText(path, 1).contains("Gebouw Oost"));
        EXPECT_EQ(status(metTitel), "exported");
    }
    // One file for each kind of report, both from the inspections with a title; the refused ones
    // added none.
    EXPECT_EQ(QDir(PhotoService::instance().getExportsDir()).entryList(QDir::Files).size(), 2);
}

// Whatever the length of the unit before it, the remarks heading of a unit never ends a page:
// it moves on with the first lines of its text.
TEST_F(PdfNoodverlichtingTest, TheRemarksHeadingStaysWithItsText)
{
    PdfOpmaakChanges o;
    o.noodverlichtingInternPerPagina = 2;
    o.verborgen = QStringList{"titelpagina"};
    opmaak(o);
    // Counts the page ends examined. Without it the test would pass unnoticed if no report ran
    // over a page.
    int checked = 0;
    // Twenty-six lengths, from no remark to about 75 lines in steps of three, push the second
    // unit's heading down the page bit by bit, so that it also comes close to the bottom edge.
    for (int regels = 0; regels <= 75; regels += 3) {
        const qint64 id = db.stores().inspections().createInspection();
        NoodverlichtingInstallationChanges a;
        a.nameCode = "NV-1";
        // The remarks run together as one paragraph of about `regels` lines.
        a.opmerking = QStringLiteral("Eerste unit opmerking tekst ").repeated(regels * 4);
        unit(id, a);
        NoodverlichtingInstallationChanges b;
        b.nameCode = "NV-2";
        b.opmerking = "Lamp knippert\nPictogram ontbreekt\nAccu zwak\nBehuizing gescheurd";
        unit(id, b);
        const QString path = generate(id, Soort::intern);
        const auto lines = pdfprobe::lines(pdfprobe::words(path));
        for (size_t i = 0; i < lines.size(); ++i) {
            // A line ends its page when the next line is on another page or when there is no next
            // line.
            const bool lastOfPage = i + 1 == lines.size() || lines[i + 1].page != lines[i].page;
            // Leaves out the last line of the document, which has no following page to move on to.
            if (lastOfPage && i + 1 < lines.size()) {
                ++checked;
                EXPECT_NE(lines[i].text, "Opmerking") << regels << " lines, page " << lines[i].page;
                // The title line, a badge followed by the code, may not be left alone at the
                // bottom either.
                EXPECT_FALSE(lines[i].text.startsWith("Groen NV-"))
                    << regels << " lines, page " << lines[i].page;
            }
        }
    }
    EXPECT_GT(checked, 0) << "some reports run over two pages";
}

// A unit whose remark fills more than a page starts right after the unit before it instead of
// on a fresh page: no page holds nothing but the end of the previous unit (its picture).
TEST_F(PdfNoodverlichtingTest, AUnitTallerThanAPageStartsWhereItIs)
{
    PdfOpmaakChanges o;
    // Both units fall within one group of three, so the per-page setting does not itself force a
    // break between them.
    o.noodverlichtingInternPerPagina = 3;
    o.verborgen = QStringList{"titelpagina", "inleiding", "algemene_gegevens", "constateringen"};
    opmaak(o);
    const qint64 id = db.stores().inspections().createInspection();
    NoodverlichtingInstallationChanges a;
    a.nameCode = "NV-1";
    a.photoAfbeeldingPath = photo("afbeelding", QColor(40, 120, 200));
    unit(id, a);
    NoodverlichtingInstallationChanges b;
    b.nameCode = "NV-2";
    // About 11,600 characters, more than a page holds. The closing word occurs once, after a
    // space, so finding it on the last page shows that the text was printed to its end.
    b.opmerking = QStringLiteral("Lange opmerking over de unit ").repeated(400) + QStringLiteral("Slotzin");
    unit(id, b);
    const QString path = generate(id, Soort::intern);
    const auto words = pdfprobe::words(path);
    ASSERT_GT(pdfprobe::pageCount(path), 1);
    EXPECT_EQ(pageOf(words, "Slotzin"), pdfprobe::pageCount(path)) << "the whole remark prints";
    EXPECT_EQ(pageOf(words, "NV-2"), pageOf(words, "NV-1"))
        << "the tall unit starts on the page of the first";
    // Counts the words on each page. A page with only the picture and its caption would hold far
    // fewer than twenty.
    for (int p = 1; p <= pdfprobe::pageCount(path); ++p) {
        int woorden = 0;
        for (const auto &w : words)
            woorden += w.page == p ? 1 : 0;
        EXPECT_GT(woorden, 20) << "page " << p << " holds more than a caption";
    }
}
