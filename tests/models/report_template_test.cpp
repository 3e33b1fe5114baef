/*
 * Checks a template record whose columns are all texts apart from the id. textColumns() supplies
 * the column order, and both tests lean on it so that reading and writing stay in step with that
 * list.
 */
#include "models/report_template.h"

#include <gtest/gtest.h>

// Null and absent columns both become empty strings, and toMap then writes all 26 texts, so nulls
// do not survive a round trip.
TEST(ReportTemplateTest, MissingColumnsReadAsEmptyTexts)
{
    const ReportTemplate t = ReportTemplate::fromMap({{"type_rapport", "~X"}, {"inleiding", nullptr}});
    EXPECT_FALSE(t.id().has_value());
    EXPECT_EQ(t.typeRapport(), "~X");
    EXPECT_EQ(t.inleiding(), "");
    EXPECT_EQ(t.hiddenModules(), "");
    const RowMap map = t.toMap();
    EXPECT_EQ(map.size(), 26);
    EXPECT_FALSE(map.contains("id"));
    EXPECT_EQ(map.keys(), ReportTemplate::textColumns());
    EXPECT_EQ(map.keys().at(5), "herstel_verklaring");
}

TEST(ReportTemplateTest, RoundTripsEveryColumnWithIdFirst)
{
    RowMap row;
    row.insert("id", 7);
    // Each value contains its own column name, so a getter tied to the wrong column is noticed.
    for (const QString &column : ReportTemplate::textColumns())
        row.insert(column, "waarde " + column);
    const ReportTemplate t = ReportTemplate::fromMap(row);
    EXPECT_EQ(t.id(), 7);
    EXPECT_EQ(t.metingenToelichting(), "waarde metingen_toelichting");
    EXPECT_EQ(t.lijst4Titel(), "waarde lijst4_titel");
    EXPECT_EQ(t.meldingGevaarlijkeSituatie(), "waarde melding_gevaarlijke_situatie");
    const RowMap map = t.toMap();
    EXPECT_EQ(map.size(), 27);
    EXPECT_EQ(map.keys().first(), "id");
    EXPECT_EQ(map, row);
}
