/*
 * Clicks through the settings menu inside a real Navigator and checks which page type each entry
 * opens. Every round pushes one page on top of the settings page and pops it again, so the rounds
 * depend on the stack returning to depth 1. A second test builds the page in English and checks
 * which titles are translated.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "screens/checklists/standard_checklists_page.h"
#include "screens/fire_alarm/brandmeld_standaard_page.h"
#include "screens/library/rapport_constateringen_page.h"
#include "screens/library/report_templates_page.h"
#include "screens/library/standards_page.h"
#include "screens/report_layout/pdf_opmaak_page.h"
#include "screens/settings/company_details_page.h"
#include "screens/settings/privacy_screen.h"
#include "screens/settings/settings_page.h"
#include "support/menu_test_support.h"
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
    // The language is set before this page is built, because its title and entry texts are
    // compared with Dutch strings.
    auto *settings = new SettingsPage(menutest::services());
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
    // Asserted rather than expected, because the loop indexes entries() up to 7.
    ASSERT_EQ(settings->entries().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        QPushButton *entry = settings->entries()[size_t(i)];
        EXPECT_EQ(entry->text(), titles[i]);
        QTest::mouseClick(entry, Qt::LeftButton);
        // Depth 2 is the settings page plus the opened one. Without a push, topPage() would still
        // be the settings page and the type check would look at the wrong widget.
        ASSERT_EQ(navigator.depth(), 2) << i;
        QWidget *page = navigator.topPage();
        // Every entry opens its page.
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
        // The position in the menu is the key, so moving an entry means changing both this map and
        // the titles list. The assertion keeps a missing key from being dereferenced.
        const auto real = realPages.find(i);
        ASSERT_NE(real, realPages.end()) << i;
        EXPECT_TRUE(real->second(page)) << i;
        navigator.pop();
        // The same settings object must be on top again, since the next round clicks one of its
        // buttons.
        EXPECT_EQ(navigator.topPage(), settings);
    }
}

TEST(SettingsPageTest, EnglishLeavesEntriesFourToSevenDutch)
{
    AppLocalizations::setCurrentLanguage("en");
    SettingsPage settings(menutest::services());
    EXPECT_EQ(settings.findChild<AppBar *>()->title(), "Settings");
    // entryTitles() is static and follows the current language, not the page built above. Counting
    // from 1, entries 4 to 7 keep the same text as in the Dutch list.
    EXPECT_EQ(SettingsPage::entryTitles(),
              QStringList({"Company Details", "Standards", "Report texts", "PDF-opmaak en teksten",
                           "Rapport constateringen", "Standaard checklijsten",
                           "Standaard brandmeldinstallaties", "Privacy Policy"}));
    // Other tests in the process share the language, so Dutch is put back.
    AppLocalizations::setCurrentLanguage("nl");
}
