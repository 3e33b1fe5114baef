// Counts in the texts of the screens: the singular after 1, the plural after any other number.
#include "l10n/app_localizations.h"
#include "l10n/count_text.h"

#include <gtest/gtest.h>

TEST(CountTextTest, OneTakesTheSingularEveryOtherNumberThePlural)
{
    // Each row pairs a count with the result expected from countText and the one expected from
    // allOf. 11 is there because it ends in a 1 yet takes the plural, and -1 because only the
    // exact value 1 gives the singular.
    const struct
    {
        qint64 count;
        const char *text;
        // For 1 this equals text, as no "alle" goes before a single item; the other rows put it
        // before the number.
        const char *all;
    } cases[] = {
        {0, "0 teksten", "alle 0 teksten"},    {1, "1 tekst", "1 tekst"},
        {2, "2 teksten", "alle 2 teksten"},    {11, "11 teksten", "alle 11 teksten"},
        {-1, "-1 teksten", "alle -1 teksten"},
    };
    for (const auto &c : cases) {
        // Names the count in a failure message, since all rows run through the same two checks.
        SCOPED_TRACE(c.count);
        EXPECT_EQ(countText(c.count, QStringLiteral("tekst"), QStringLiteral("teksten")),
                  QString::fromUtf8(c.text));
        EXPECT_EQ(allOf(c.count, QStringLiteral("tekst"), QStringLiteral("teksten")),
                  QString::fromUtf8(c.all));
    }
}

TEST(CountTextTest, TheCataloguesCountsAfterOne)
{
    const AppLocalizations nl(QStringLiteral("nl"));
    const AppLocalizations en(QStringLiteral("en"));
    EXPECT_EQ(nl.panelCount(1), QStringLiteral("1 paneel"));
    EXPECT_EQ(nl.panelCount(24), QStringLiteral("24 panelen"));
    EXPECT_EQ(en.panelCount(1), QStringLiteral("1 panel"));
    // Zero takes the plural in English as well.
    EXPECT_EQ(en.panelCount(0), QStringLiteral("0 panels"));
    // The count decides more than the noun: 1 gives "1 item", while 3 in the next check gives
    // "alle 3 items".
    EXPECT_EQ(nl.deleteAllStandardsConfirm(1, QStringLiteral("Gebreken")),
              QStringLiteral("Weet u zeker dat u 1 item in Gebreken wilt verwijderen? Dit kan niet ongedaan "
                             "worden gemaakt."));
    EXPECT_EQ(nl.deleteAllStandardsConfirm(3, QStringLiteral("Gebreken")),
              QStringLiteral("Weet u zeker dat u alle 3 items in Gebreken wilt verwijderen? Dit kan niet "
                             "ongedaan worden gemaakt."));
    // The "alle" here belongs to the categories, so it stays in the sentence for a count of 1.
    EXPECT_EQ(nl.deleteAllStandardsEverywhereConfirm(1),
              QStringLiteral("Weet u zeker dat u 1 standaard in alle categorieën wilt verwijderen? Dit kan "
                             "niet ongedaan worden gemaakt."));
    EXPECT_EQ(nl.deleteAllReportTemplatesConfirm(1),
              QStringLiteral("Weet u zeker dat u 1 rapport tekst wilt verwijderen? Dit kan niet ongedaan "
                             "worden gemaakt."));
    EXPECT_EQ(nl.deleteAllReportTemplatesConfirm(5),
              QStringLiteral("Weet u zeker dat u alle 5 rapport teksten wilt verwijderen? Dit kan niet "
                             "ongedaan worden gemaakt."));
    // English follows the same pattern: "1 report text" against "all 2 report texts".
    EXPECT_EQ(en.deleteAllReportTemplatesConfirm(1),
              QStringLiteral("Are you sure you want to delete 1 report text? This cannot be undone."));
    EXPECT_EQ(en.deleteAllReportTemplatesConfirm(2),
              QStringLiteral("Are you sure you want to delete all 2 report texts? This cannot be undone."));
}
