/*
 * Splits stored texts of joined choices and joins them again, expecting the same text back. A
 * comma followed by a space belongs to a choice; a comma directly followed by other text separates
 * two. Thus "landbouw, tuinbouw en veeteelt,Niet van toepassing" has one separator.
 */
#include "utils/multi_select_value.h"

#include <gtest/gtest.h>

TEST(MultiSelectValue, SplitsOnlyAtCommasWithoutASpace)
{
    // An empty text gives an empty list, not a list with one empty choice.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"", {}},
        {"Woonfunctie", {"Woonfunctie"}},
        {"Woonfunctie,Kantoorfunctie", {"Woonfunctie", "Kantoorfunctie"}},
        {"705 Bedrijfsruimten en bedrijfsterreinen voor landbouw, tuinbouw en veeteelt,Niet van toepassing",
         {"705 Bedrijfsruimten en bedrijfsterreinen voor landbouw, tuinbouw en veeteelt",
          "Niet van toepassing"}},
        {"711 Tentoonstellingen, shows en stands,740 Tijdelijke elektrische installaties voor constructies, "
         "toestellen "
         "en kramen op kermissen, in attractieparken en circussen",
         {"711 Tentoonstellingen, shows en stands",
          "740 Tijdelijke elektrische installaties voor constructies, toestellen en kramen op kermissen, in "
          "attractieparken en circussen"}},
        {"Vrije tekst", {"Vrije tekst"}},
    };
    for (const auto &[stored, parts] : cases) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(splitMultiSelectValue(stored), parts);
        EXPECT_EQ(joinMultiSelectValue(parts), stored);
    }
}

TEST(MultiSelectValue, StoredTextSurvivesARoundTrip)
{
    // Empty parts must survive the split: if they were dropped, "a,,b" would come back as "a,b".
    for (const QString stored : {",", "a,", ",b", "a,,b", "a, b,c ,d"}) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(joinMultiSelectValue(splitMultiSelectValue(stored)), stored);
    }
}
