/*
 * Seeds drawings, pins and digital sketches in a test database, generates a report for an
 * inspection and reads the PDF back to check its pages. Text is checked through the extracted
 * words and lines, layout through rendered pages searched for known colours. The fixture's helpers
 * write the picture or PDF a drawing points to, insert pins, and locate a colour or a text in the
 * result. Rows and files must exist before the report is generated, because each assertion reads
 * the finished PDF. Page counts are mostly compared with the report of an empty inspection, so the
 * fixed pages need not be known here.
 */
#include <gtest/gtest.h>

#include "models/digitale_schets.h"
#include "models/switchboard.h"
#include "models/tekening.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/report/report_engine.h"
#include "support/report_test_support.h"

#include <QDir>
#include <QPdfWriter>

namespace {

class TekeningenReportTest : public ReportTest
{
protected:
    QString file(const QString &name) const { return QDir(env.path()).filePath(name); }

    QString squareImage(const QString &name, const QColor &color)
    {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(color);
        image.save(file(name), "PNG");
        return file(name);
    }

    // Writes a PDF with exactly the given number of pages: QPdfWriter starts with one page open,
    // so newPage() is called only between pages. The painter is declared after the writer and is
    // therefore destroyed first, which completes the document before the caller uses the returned
    // path.
    QString pdfOfPages(const QString &name, int pages)
    {
        QPdfWriter writer(file(name));
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            if (i)
                writer.newPage();
            painter.fillRect(QRect(0, 0, 9000, 12000), QColor(0, 160, 0));
        }
        return file(name);
    }

    // The coordinates are fractions of the drawing's box, so (0.5, 0.5) is its centre and (0, 0)
    // its top left corner, whatever the size of the picture.
    qint64 pin(qint64 tekening, double x, double y, qint64 nummer, const QString &kleur,
               const QString &type = "notitie", const QString &metingType = {}, const QString &waarde = {},
               const QString &eenheid = "Ω", const QString &label = {})
    {
        TekeningPin::Fields f;
        f.volgnummer = nummer;
        f.kleur = kleur;
        f.type = type;
        f.metingType = metingType;
        f.metingWaarde = waarde;
        f.metingEenheid = eenheid;
        f.label = label;
        return db.stores().drawings().insertTekeningPin(TekeningPin(tekening, x, y, f));
    }

    // The bounding box of the pixels near a colour.
    static QRect boxOf(const QImage &page, const QColor &color, int tolerance = 40, QRect within = {})
    {
        // Starts as a null rectangle and grows by one pixel for each match. Without a match it
        // stays null, so callers can use isValid() to ask whether the colour occurs at all.
        QRect box;
        if (within.isNull())
            within = page.rect();
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Each channel must differ by less than the tolerance: with 40, a difference of 39
                // still matches and 40 does not. This lets the blended pixels of smoothed edges
                // count in part.
                if (std::abs(c.red() - color.red()) < tolerance &&
                    std::abs(c.green() - color.green()) < tolerance &&
                    std::abs(c.blue() - color.blue()) < tolerance)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    }

    // The pages whose words contain the text.
    static std::vector<int> pagesWith(const QString &pdf, const QString &text)
    {
        // Page numbers start at 1 and come out in ascending order, so the first element is the
        // first page with the text.
        std::vector<int> out;
        for (int page = 1; page <= pdfprobe::pageCount(pdf); ++page)
            if (words(pdf, page).contains(text))
                out.push_back(page);
        return out;
    }
};

} // namespace

TEST_F(TekeningenReportTest, EveryDrawingStartsAPageInNameOrderWithItsLegend)
{
    const qint64 leeg = db.stores().inspections().createInspection();
    // The page count without drawings is the baseline; the difference with the second report is
    // what the drawings add.
    const int basis = pdfprobe::pageCount(generate(leeg));

    const qint64 id = db.stores().inspections().createInspection();
    // Inserted in the order C, A, B, so the page order asserted below cannot come from the
    // insertion order.
    const qint64 c = db.stores().drawings().insertTekening(
        Tekening(id, "C kelder", squareImage("c.png", Qt::green), "jpeg"));
    db.stores().drawings().insertTekening(
        Tekening(id, "A begane grond", squareImage("a.png", Qt::green), "jpeg"));
    // The file does not exist, yet the drawing must still get its own page with its name.
    db.stores().drawings().insertTekening(Tekening(id, "B zolder", file("bestaat-niet.png"), "jpeg"));
    // The row stores mΩ while the expected legend line says Ω: the unit printed for Zi is not the
    // stored one. The Overig pin below does print its stored unit, mA.
    pin(c, 0.5, 0.5, 1, "Rd", "meting", "Zi", "0,35", "mΩ");
    pin(c, 0.2, 0.2, 2, "Bl", "meting", "Overig", "5", "mA");
    // Xx is no known colour code, so the legend is expected to show the code itself where a colour
    // name would stand.
    pin(c, 0.3, 0.3, 3, "Xx", "notitie", {}, {}, "Ω", "Kast open");
    pin(c, 0.4, 0.4, 4, "Gr", "constatering", {}, {}, "Ω", "Zie gebrek");
    const QString pdf = generate(id);
    EXPECT_EQ(pdfprobe::pageCount(pdf), basis + 3);
    const std::vector<int> a = pagesWith(pdf, "A begane grond");
    const std::vector<int> b = pagesWith(pdf, "B zolder");
    const std::vector<int> cc = pagesWith(pdf, "C kelder");
    // These have to be ASSERTs, since the comparisons below read element 0 of each list.
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(cc.size(), 1u);
    EXPECT_LT(a[0], b[0]);
    EXPECT_LT(b[0], cc[0]);
    EXPECT_TRUE(words(pdf, a[0]).contains("Tekening Inspectie"));
    // No pins: no legend; pins but no readable file: the legend still prints.
    EXPECT_FALSE(words(pdf, a[0]).contains("Legenda"));
    EXPECT_FALSE(words(pdf, b[0]).contains("Legenda"));
    // Checked as whole lines: QStringList::contains needs an equal element, so extra or missing
    // text in a legend line fails the test, unlike the substring checks on words.
    const QStringList legend = lines(pdf, cc[0]);
    EXPECT_TRUE(legend.contains("1 Meetwaarde Rood Zi: 0,35 Ω")) << legend.join("\n").toStdString();
    EXPECT_TRUE(legend.contains("2 Meetwaarde Blauw Overig: 5 mA"));
    EXPECT_TRUE(legend.contains("3 Notitie Xx Kast open"));
    EXPECT_TRUE(legend.contains("4 Constatering Grijs Zie gebrek"));
}

TEST_F(TekeningenReportTest, TheDrawingBoxIsStretchedAndPinsSitOnTheirSpot)
{
    const qint64 id = db.stores().inspections().createInspection();
    const qint64 t = db.stores().drawings().insertTekening(
        Tekening(id, "Plan", squareImage("plan.png", QColor(0, 160, 0)), "jpeg"));
    pin(t, 0.5, 0.5, 1, "Rd");
    pin(t, 0.0, 0.0, 2, "Bl");
    const QString pdf = generate(id);
    const int page = pagesWith(pdf, "Plan").at(0);
    // At scale 1 a pixel stands for one point, so the sizes below are in points.
    const QImage raster = render(pdf, page, 1);
    const QRect box = boxOf(raster, QColor(0, 160, 0));
    // The picture is 300 by 300 but fills 515 by 360, so its aspect ratio is given up to fill the
    // box.
    EXPECT_NEAR(box.width(), 515, 2);
    EXPECT_NEAR(box.height(), 360, 2);
    // The search is limited to the drawing's box, so the same colour elsewhere on the page cannot
    // enlarge the result.
    const QRect rood = boxOf(raster, report::_pdfColorForPin("Rd"), 40, box);
    EXPECT_NEAR(rood.center().x(), box.center().x(), 1.5);
    EXPECT_NEAR(rood.center().y(), box.center().y(), 1.5);
    // At (0, 0) only the inner quarter of the circle shows.
    const QRect blauw = boxOf(raster, report::_pdfColorForPin("Bl"), 40, box);
    EXPECT_NEAR(blauw.left(), box.left(), 1.5);
    EXPECT_NEAR(blauw.top(), box.top(), 1.5);
    // A quarter of a circle measures one radius each way, so 8 is the radius of a pin, not its
    // diameter.
    EXPECT_NEAR(blauw.width(), 8, 1.5);
    EXPECT_NEAR(blauw.height(), 8, 1.5);
}

TEST_F(TekeningenReportTest, APdfDrawingGivesOneImagePerPageAndPinsOnTheFirstOnly)
{
    const qint64 id = db.stores().inspections().createInspection();
    const qint64 t =
        db.stores().drawings().insertTekening(Tekening(id, "Schema", pdfOfPages("schema.pdf", 3), "pdf"));
    pin(t, 0.5, 0.5, 1, "Rd");
    const QString pdf = generate(id);
    // The count covers the whole report, so it also shows that no other image is placed in it.
    EXPECT_EQ(pdfprobe::images(pdf).size(), 3u);
    int pagesWithRed = 0;
    // Scans every page of the report, not just those of the drawing, so a pin repeated on the
    // second or third page would raise the count above 1.
    for (int page = 1; page <= pdfprobe::pageCount(pdf); ++page)
        pagesWithRed += boxOf(render(pdf, page, 1), report::_pdfColorForPin("Rd"), 20).isValid() ? 1 : 0;
    EXPECT_EQ(pagesWithRed, 1);
}

TEST_F(TekeningenReportTest, TheSketchOnOneLandscapePageThenItsRemarks)
{
    const qint64 leeg = db.stores().inspections().createInspection();
    const int basis = pdfprobe::pageCount(generate(leeg));

    // Not marked for the report, or without blocks: no page.
    const qint64 niet = db.stores().inspections().createInspection();
    db.stores().drawings().saveDigitaleSchets(
        DigitaleSchets(niet, std::nullopt, {SchetsBlok("a")}, {}, false));
    EXPECT_EQ(pdfprobe::pageCount(generate(niet)), basis);
    const qint64 zonder = db.stores().inspections().createInspection();
    db.stores().drawings().saveDigitaleSchets(DigitaleSchets(zonder, std::nullopt, {}, {}, true));
    EXPECT_EQ(pdfprobe::pageCount(generate(zonder)), basis);

    const qint64 id = db.stores().inspections().createInspection();
    SwitchboardFields sf;
    sf.name = "HVK";
    HoofdschakelaarEntry::Fields e1;
    e1.hoofdschakelaar = "63";
    // Two equal entries: the block shows the first value and counts the rest, giving "63 A (+1)".
    sf.hoofdschakelaars = {HoofdschakelaarEntry(e1), HoofdschakelaarEntry(e1)};
    const qint64 hvk = db.stores().switchboards().insertSwitchboard(Switchboard(id, sf));
    SchetsBlokFields verdeler;
    verdeler.type = "verdeler";
    verdeler.switchboardId = hvk;
    verdeler.x = 40;
    verdeler.y = 40;
    SchetsBlokFields weg = verdeler;
    // No switchboard has this id, so the block stands for one that was removed and gets the
    // "Verdeler verwijderd" text.
    weg.switchboardId = 999;
    weg.x = 300;
    SchetsBlokFields ups;
    ups.label = "UPS";
    ups.soort = "Noodstroom";
    // A remark puts " *" behind the label in the sketch and adds an entry to the remarks page.
    ups.opmerking = "Accu vervangen";
    ups.x = 40;
    ups.y = 260;
    db.stores().drawings().saveDigitaleSchets(DigitaleSchets(
        id, std::nullopt, {SchetsBlok("v", verdeler), SchetsBlok("w", weg), SchetsBlok("u", ups)},
        {SchetsVerbinding("1", "v", "u", "YMvK 5x10")}, true));
    const QString pdf = generate(id);
    // The switchboard's own page, the sketch and its remarks.
    EXPECT_EQ(pdfprobe::pageCount(pdf), basis + 3);
    const std::vector<int> schets = pagesWith(pdf, "Verdeler verwijderd");
    ASSERT_EQ(schets.size(), 1u);
    // Page numbers start at 1 but the list of sizes at 0, hence the subtraction.
    const QSizeF size = pdfprobe::pageSizes(pdf).at(size_t(schets[0] - 1));
    EXPECT_NEAR(size.width(), 842, 1);
    EXPECT_NEAR(size.height(), 595, 1);
    const QString tekst = words(pdf, schets[0]);
    EXPECT_TRUE(tekst.contains("Niet meer aanwezig in deze inspectie"));
    EXPECT_TRUE(tekst.contains("63 A (+1)") || tekst.contains("63 A  (+1)")) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains("UPS *"));
    EXPECT_TRUE(tekst.contains("Noodstroom"));
    EXPECT_TRUE(tekst.contains("YMvK 5x10"));
    // The remarks follow on a portrait page, the title without " *".
    const QString remarks = words(pdf, schets[0] + 1);
    EXPECT_TRUE(remarks.contains("Opmerkingen"));
    EXPECT_TRUE(remarks.contains("UPS Accu vervangen"));
    EXPECT_FALSE(remarks.contains("UPS *"));
    // A small sketch keeps its size: a block's border is 200 pt wide.
    const QImage raster = render(pdf, schets[0], 1);
    // The box spans all matching pixels. Were the blocks at x 40 and x 300 both drawn in this red,
    // it would be about 460 wide instead of 201.
    const QRect rood = boxOf(raster, QColor(0xF4, 0x43, 0x36), 30);
    EXPECT_NEAR(rood.width(), 201, 3);
}

TEST_F(TekeningenReportTest, AWideOrFarAwaySketchIsScaledIntoItsPage)
{
    const qint64 id = db.stores().inspections().createInspection();
    SchetsBlokFields ver;
    // Far beyond the range of a 32-bit integer, while the other block keeps its default position,
    // so the sketch has an enormous extent to scale down.
    ver.x = 1e18;
    ver.label = "Ver weg";
    SchetsBlokFields dichtbij;
    dichtbij.label = "Dichtbij";
    db.stores().drawings().saveDigitaleSchets(
        DigitaleSchets(id, std::nullopt, {SchetsBlok("a", dichtbij), SchetsBlok("b", ver)}, {}, true));
    const QString pdf = generate(id);
    const std::vector<QSizeF> sizes = pdfprobe::pageSizes(pdf);
    // A landscape page is 842 pt wide and a portrait one 595, so a width above 800 proves that the
    // sketch page was made.
    EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [](const QSizeF &s) { return s.width() > 800; }));
}
