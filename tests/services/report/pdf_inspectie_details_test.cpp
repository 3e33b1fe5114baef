/*
 * Generates whole reports for inspections stored in a test database and compares the text of their
 * pages with the expected lines. Each test stores an inspection with a chosen set of detail
 * fields, generates the PDF and looks at the pages from the second one on. Together they show
 * which headings and rows appear for filled, partly filled, empty and absent records, and which
 * parts start a new page.
 */
#include <gtest/gtest.h>

#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/report_test_support.h"

namespace {

class InspectieDetailsTest : public ReportTest
{
protected:
    // Creates an inspection and a detail record that carries its id, with just the given fields
    // set. The inspection has to exist first, because its id is what ties the detail record and
    // later sampling items to it.
    qint64 withDetail(const InspectionDetailChanges &c)
    {
        const qint64 id = db.stores().inspections().createInspection();
        db.stores().generalSections().insertInspectionDetail(InspectionDetail(id).copyWith(c));
        return id;
    }
};

TEST_F(InspectieDetailsTest, EveryBlockFilledGivesItsRowsAndTheMethodOnNewPages)
{
    InspectionDetailChanges c;
    c.aardingsstelsel = QStringLiteral("TN-C-S");
    c.netaansluiting = QStringLiteral("3x400V");
    c.hoofdaansluiting = QStringLiteral("35");
    // Two options joined by a bare comma; the report prints them with a comma and a blank between
    // them.
    c.gebouwfunctie = QStringLiteral("Kantoorfunctie,Winkelfunctie");
    c.bouwjaar = QStringLiteral("1985");
    // The first option holds ", " in its own name; a trailing comma adds a line of "- " alone.
    c.bijzondereInstallatie = QStringLiteral("705 Bedrijfsruimten en bedrijfsterreinen voor landbouw, "
                                             "tuinbouw en veeteelt,702 Zwembaden en fonteinen,");
    c.scopeDescription = QStringLiteral("Gehele installatie");
    c.inspectionReason = QStringLiteral("Periodiek");
    c.inleidingToelichting = QStringLiteral("Zie bijlage");
    // The newline in this field prints as a blank on page 3, while the one in the criteria below
    // keeps its two lines apart on page 4.
    c.methodeVisueleInspectie = QStringLiteral("Rondgang\ndoor het pand");
    c.methodeCriteria = QStringLiteral("Rd: direct gevaar\nOr: ernstig");
    c.inleiding = QString(); // no introduction section
    const qint64 id = withDetail(c);
    // The four numbers print in this order under the columns for lot size, sample, G and F, so the
    // row reads "WCD 1200 80 2 3".
    db.stores().generalSections().insertSteekproefItem(
        SteekproefItem(std::nullopt, id, QStringLiteral("WCD"), 1200, 80, 2, 3));

    const QString path = generate(id);
    ASSERT_EQ(pdfprobe::pageCount(path), 4);
    const QStringList p2 = lines(path, 2);
    const QStringList expected = {
        "Inspectie Details",       "Netaansluiting",
        "Aardingsstelsel: TN-C-S", "Netaansluiting: 3x400V",
        "Hoofdaansluiting: 35 A",  "Gebouw",
        "Bouwjaar: 1985",          "Gebouwfunctie volgens Bbl: Kantoorfunctie, Winkelfunctie",
    };
    // Only the first eight lines are compared as a block; the rows after them are looked up one by
    // one below.
    EXPECT_EQ(p2.mid(0, expected.size()), expected) << p2.join('\n').toStdString();
    // Joining the lines allows a search for part of a line. The 705 option is checked only up to
    // "tuinbouw" that way, whatever the rest of its text does at the column's edge.
    const QString all = p2.join('\n');
    EXPECT_TRUE(
        all.contains(QStringLiteral("- 705 Bedrijfsruimten en bedrijfsterreinen voor landbouw, tuinbouw")))
        << all.toStdString();
    EXPECT_TRUE(p2.contains(QStringLiteral("- 702 Zwembaden en fonteinen")));
    EXPECT_TRUE(p2.contains(QStringLiteral("-"))) << "the trailing comma's empty line";
    EXPECT_FALSE(all.contains(QStringLiteral("- tuinbouw"))) << "an option's own comma does not split it";
    EXPECT_TRUE(p2.contains(QStringLiteral("Omschrijving van de inspectie: Gehele installatie")));
    EXPECT_TRUE(p2.contains(QStringLiteral("WCD 1200 80 2 3"))) << all.toStdString();
    EXPECT_TRUE(p2.contains(QStringLiteral("Reden van inspectie: Periodiek")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Toelichting: Zie bijlage")));
    // The method starts a page of its own and so do the criteria, which makes four pages with the
    // first page and the details.
    EXPECT_EQ(words(path, 3), QStringLiteral("Methode Visuele inspectie: Rondgang door het pand"));
    EXPECT_EQ(lines(path, 4),
              (QStringList{"Classificatie van constateringen", "Rd: direct gevaar", "Or: ernstig"}));
}

TEST_F(InspectieDetailsTest, AYearWithoutBuildingFunctionsAndAnEmptyRecordGiveTheTitleAlone)
{
    InspectionDetailChanges c;
    c.bouwjaar = QStringLiteral("1985");
    const QString path = generate(withDetail(c));
    ASSERT_EQ(pdfprobe::pageCount(path), 2);
    // The words of the whole page are compared, so this also shows that neither the year nor the
    // heading "Gebouw" is printed when no building function is filled in.
    EXPECT_EQ(words(path, 2), QStringLiteral("Inspectie Details"));
    EXPECT_EQ(words(generate(withDetail({})), 2), QStringLiteral("Inspectie Details"));
}

TEST_F(InspectieDetailsTest, SamplingAloneShowsTheScopeHeadingAndTheTable)
{
    const qint64 id = withDetail({});
    // The detail record itself is empty, so the headings "Omvang" and "Steekproef" come from this
    // one sampling item.
    db.stores().generalSections().insertSteekproefItem(
        SteekproefItem(std::nullopt, id, QStringLiteral("Groepen"), 40, 13, 1, 2));
    const QString path = generate(id);
    EXPECT_EQ(lines(path, 2),
              (QStringList{"Inspectie Details", "Omvang", "Steekproef",
                           "Beschrijving Omvang partij Steekproef G F", "Groepen 40 13 1 2"}));
    // An inspection without a detail record differs from one with an empty record: the empty one
    // still prints the section title.
    const QString none = generate(db.stores().inspections().createInspection());
    EXPECT_FALSE(words(none).contains(QStringLiteral("Inspectie Details"))) << "no record, no section";
}

TEST_F(InspectieDetailsTest, OnlyTheCriteriaGiveTheMethodHeadingAloneThenTheCriteriaPage)
{
    InspectionDetailChanges c;
    c.methodeCriteria = QStringLiteral("Criteria");
    const QString path = generate(withDetail(c));
    ASSERT_EQ(pdfprobe::pageCount(path), 4);
    // The method page is kept although its own text is empty, so the criteria stay on page 4.
    EXPECT_EQ(words(path, 3), QStringLiteral("Methode"));
    EXPECT_EQ(words(path, 4), QStringLiteral("Classificatie van constateringen Criteria"));
}

} // namespace
