/*
 * Drives the settings menu, here built without a services argument, by clicking each entry in a
 * Navigator and inspecting the page that lands on top. The entry's index ties together three
 * things: its button, its expected title and the page type it must open. Each round ends with a
 * pop, which leaves the settings page ready for the next click. The second test covers the English
 * titles without a Navigator.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "screens/brandmeld_standaard_page.h"
#include "screens/company_details_page.h"
#include "screens/not_available_page.h"
#include "screens/pdf_opmaak_page.h"
#include "screens/privacy_screen.h"
#include "screens/rapport_constateringen_page.h"
#include "screens/report_templates_page.h"
#include "screens/settings_page.h"
#include "screens/standard_checklists_page.h"
#include "screens/standards_page.h"
#include "widgets/app_bar.h"
#include "widgets/navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>

TEST(SettingsPageTest, EightEntriesInOrderEachOpeningItsPageAndBack)
{
    AppLocalizations::setCurrentLanguage("nl");
    Navigator navigator;
    auto *settings = new SettingsPage;
    // The page is pushed before any click, so that depth counts from 1 and an opened page makes it
    // 2.
    navigator.push(settings);
    navigator.resize(600, 800);
    navigator.show();

    EXPECT_EQ(settings->findChild<AppBar *>()->title(), "Instellingen");
    const QStringList titles = {"Bedrijfsgegevens",
                                "Standaarden",
                                "Rapport teksten",
                                "PDF-opmaak en teksten",
                                "Rapport constateringen",
                                "Standaard checklijsten",
                                "Standaard brandmeldinstallaties",
                                "Privacybeleid"};
    // Stops the test when the count differs, since both the buttons and the titles are indexed
    // from 0 to 7 below.
    ASSERT_EQ(settings->entries().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        QPushButton *entry = settings->entries()[size_t(i)];
        // Compared before the click, while the settings page is still the one on top.
        EXPECT_EQ(entry->text(), titles[i]);
        QTest::mouseClick(entry, Qt::LeftButton);
        // A click that opens nothing ends the test here; otherwise topPage() would return the
        // settings page itself.
        ASSERT_EQ(navigator.depth(), 2) << i;
        QWidget *page = navigator.topPage();
        // Entries whose page exists open it; the others still say plainly they are not available.
        const std::map<int, std::function<bool(QWidget *)>> realPages = {
            {0, [](QWidget *p) { return qobject_cast<CompanyDetailsPage *>(p) != nullptr; }},
            {1, [](QWidget *p) { return qobject_cast<StandardsPage *>(p) != nullptr; }},
            {2, [](QWidget *p) { return qobject_cast<ReportTemplatesPage *>(p) != nullptr; }},
            {3, [](QWidget *p) { return qobject_cast<PdfOpmaakPage *>(p) != nullptr; }},
            {4, [](QWidget *p) { return qobject_cast<RapportConstateringenPage *>(p) != nullptr; }},
            {5, [](QWidget *p) { return qobject_cast<StandardChecklistsPage *>(p) != nullptr; }},
            {6, [](QWidget *p) { return qobject_cast<BrandmeldStandaardPage *>(p) != nullptr; }},
            {7, [](QWidget *p) { return qobject_cast<PrivacyScreen *>(p) != nullptr; }},
        };
        // The index is looked up first, and the predicate found there is a qobject_cast that gives
        // null for another page type. For i = 3, for example, the top page must be a
        // PdfOpmaakPage.
        if (const auto real = realPages.find(i); real != realPages.end()) {
            EXPECT_TRUE(real->second(page)) << i;
        } else {
            // Pages of later parts say plainly that they are not available yet.
            auto *standIn = qobject_cast<NotAvailablePage *>(page);
            ASSERT_NE(standIn, nullptr) << i;
            EXPECT_EQ(standIn->findChild<AppBar *>()->title(), titles[i]);
            EXPECT_EQ(standIn->findChild<QLabel *>("notAvailableText")->text(),
                      "Deze pagina is nog niet beschikbaar.");
        }
        navigator.pop();
        // Comparing pointers proves that the original settings page came back, not a newly built
        // one.
        EXPECT_EQ(navigator.topPage(), settings);
    }
}

TEST(SettingsPageTest, EnglishLeavesEntriesFourToSevenDutch)
{
    // Set before the page is constructed, so its title is already built in English.
    AppLocalizations::setCurrentLanguage("en");
    SettingsPage settings;
    EXPECT_EQ(settings.findChild<AppBar *>()->title(), "Settings");
    // The list is compared as a whole, so both a changed text and a changed order fail. Items 4 to
    // 7 read the same as in Dutch.
    EXPECT_EQ(SettingsPage::entryTitles(),
              QStringList({"Company Details", "Standards", "Report texts", "PDF-opmaak en teksten",
                           "Rapport constateringen", "Standaard checklijsten",
                           "Standaard brandmeldinstallaties", "Privacy Policy"}));
    // Puts the shared language back to Dutch for the tests that run afterwards.
    AppLocalizations::setCurrentLanguage("nl");
}
