/*
 * Types a postcode and a city with the keyboard and checks the stored texts, the postcode's
 * uppercase hint and the reports that one callback collects from both fields.
 */
#include "l10n/app_localizations.h"
#include "widgets/custom_text_field.h"
#include "widgets/postcode_plaats_fields.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(PostcodePlaatsFieldsTest, StoresWhatIsTypedAndReportsEveryKeystroke)
{
    QStringList reported;
    PostcodePlaatsFields fields([&](const QString &text) { reported.append(text); });
    EXPECT_EQ(fields.postcodeField()->label(), AppLocalizations::current().postalCode());
    EXPECT_EQ(fields.plaatsField()->label(), AppLocalizations::current().city());

    QTest::keyClicks(fields.postcodeField()->lineEdit(), QStringLiteral("1234ab"));
    EXPECT_EQ(fields.postcode(), QStringLiteral("1234ab"));
    EXPECT_FALSE(fields.postcodeField()->hasCapitalizationFormatter());
    EXPECT_TRUE(fields.postcodeField()->lineEdit()->inputMethodHints().testFlag(Qt::ImhPreferUppercase));

    QTest::keyClicks(fields.plaatsField()->lineEdit(), QStringLiteral("den haag"));
    EXPECT_EQ(fields.plaats(), QStringLiteral("Den haag"));

    // Six keys for "1234ab" and eight for "den haag", the space included, make 14 reports; index 5
    // is therefore the report with the whole postcode.
    EXPECT_EQ(reported.size(), 6 + 8);
    EXPECT_EQ(reported[5], QStringLiteral("1234ab"));
    EXPECT_EQ(reported.last(), QStringLiteral("Den haag"));

    fields.setPostcode(QStringLiteral("9999 ZZ"));
    EXPECT_EQ(fields.postcode(), QStringLiteral("9999 ZZ"));
    // Setting the postcode from code adds no report: the count is still the 14 from typing.
    EXPECT_EQ(reported.size(), 14);
}
