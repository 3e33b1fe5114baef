// Escape in a search field clears and leaves the search first; only the next Escape goes back
// (a page) or closes (a dialog). Keys sent to the real fields, theme applied.
#include "models/rapport_constatering.h"
#include "screens/library/constateringen_picker.h"
#include "screens/library/rapport_constateringen_page.h"
#include "screens/switchboards/switchboard_picker_dialog.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"
#include "widgets/search_escape.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// The two findings belong to different groups and only one contains "lamp", so the row count tells
// whether the filter is on: 4 row texts without it, 2 with it.
TEST(SearchEscapeTest, TheFirstEscapeClearsAndLeavesTheSearchTheSecondGoesBack)
{
    AppTheme::apply(*qApp);
    TestEnv env;
    TestDatabase db(env.databasePath());
    db.stores().findingsChecklists().insertRapportConstatering(
        RapportConstatering({.groep = "Verlichting", .beschrijving = "Lamp defect"}));
    db.stores().findingsChecklists().insertRapportConstatering(
        RapportConstatering({.groep = "Aarding", .beschrijving = "Geen aarding"}));
    Navigator navigator;
    navigator.resize(1366, 768);
    // A bare page goes underneath, so that going back has somewhere to land: depth is 2 with the
    // findings page on top and 1 once it is gone.
    navigator.push(new QWidget);
    auto *page = new RapportConstateringenPage(db, PhotoService::instance());
    navigator.push(page);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    // The rows need not be there as soon as the window is, so the count is awaited. Typing earlier
    // could filter a list that is still empty.
    ASSERT_TRUE(uitest::waitUntil([&] { return page->rowTexts().size() == 4; }));

    QTest::mouseClick(page->searchButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->searchField()->hasFocus(); }));
    QTest::keyClicks(page->searchField(), "lamp");
    ASSERT_EQ(page->rowTexts().size(), 2);

    // The key goes to whatever has the focus, as from a real keyboard. For the first Escape that
    // is the search field, for the second the search button, so the second also proves that the
    // page hears the key from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 2) << "the page stays";
    EXPECT_FALSE(page->isSearching());
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    EXPECT_EQ(page->rowTexts().size(), 4) << "every finding again";
    EXPECT_TRUE(page->searchButton()->hasFocus()) << "back on the button that opened the search";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 1) << "now the page goes";
}

TEST(SearchEscapeTest, InADialogTheFirstEscapeClearsTheSearchTheSecondCloses)
{
    AppTheme::apply(*qApp);
    QWidget owner;
    owner.resize(1366, 768);
    owner.show();
    // Declared after its owner, the picker is destroyed first, so the owner cannot delete a dialog
    // that lives on the stack.
    ConstateringenPicker picker({RapportConstatering({.groep = "Verlichting", .beschrijving = "Lamp defect"}),
                                 RapportConstatering({.groep = "Aarding", .beschrijving = "Geen aarding"})},
                                &owner);
    // open() returns at once, where exec() would block the test in its own event loop.
    picker.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    ASSERT_TRUE(uitest::waitUntil([&] { return picker.searchField()->hasFocus(); }));
    QTest::keyClicks(picker.searchField(), "lamp");

    QTest::keyClick(picker.searchField(), Qt::Key_Escape);
    EXPECT_TRUE(picker.isVisible()) << "the dialog stays";
    EXPECT_TRUE(picker.searchField()->text().isEmpty());
    EXPECT_FALSE(picker.searchField()->hasFocus());

    // The field has just given up the focus and possibly nothing took it over. The dialog itself
    // then gets the key, since focusWidget() may be null.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &picker, Qt::Key_Escape);
    EXPECT_FALSE(picker.isVisible()) << "now the dialog closes";
    EXPECT_EQ(picker.result(), QDialog::Rejected);
}

TEST(SearchEscapeTest, AFieldThatTellsItsEditsHearsTheClearAndAnEmptyFieldLeavesEscapeToThePage)
{
    AppTheme::apply(*qApp);
    Navigator navigator;
    navigator.resize(1366, 768);
    navigator.push(new QWidget);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *bar = new AppBar(page);
    layout->addWidget(bar);
    QStringList heard;
    CustomTextField::Config config;
    config.hint = QStringLiteral("Zoek in teksten");
    config.onChanged = [&heard](const QString &text) { heard << text; };
    auto *search = new CustomTextField(config, page);
    layout->addWidget(search);
    // With nullptr as second argument no widget is named besides the field; the field must still
    // lose the focus on Escape.
    leaveSearchOnEscape(search->lineEdit(), nullptr);
    navigator.push(page);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    search->lineEdit()->setFocus();
    QTest::keyClicks(search->lineEdit(), "ti");
    // Typing has to be reported first, otherwise the empty text expected below would not stand out
    // as a report of the clear.
    ASSERT_FALSE(heard.isEmpty());

    QTest::keyClick(search->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 2);
    // The clear has to arrive through onChanged like typed text. If it did not, the last entry
    // would still be what was typed and a page filtering on it would stay filtered.
    EXPECT_EQ(heard.last(), QString()) << "the page shows everything again";
    EXPECT_FALSE(search->lineEdit()->hasFocus());

    // In the empty field Escape goes back at once.
    search->lineEdit()->setFocus();
    QTest::keyClick(search->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 1);
}

// "onder" leaves OVK1 and OVK2. The first hit is already current after typing, so one Down moves
// to OVK2 and Return accepts it; without that preselection Down would end on OVK1.
TEST(SearchEscapeTest, InTheSwitchboardPickerTheArrowsMoveThroughTheResultsWhileTheSearchHasTheFocus)
{
    AppTheme::apply(*qApp);
    QWidget owner;
    owner.resize(1366, 768);
    owner.show();
    SwitchboardPickerDialog picker(
        {{"HVK", "Hoofdverdeler"}, {"OVK1", "Onderverdeler 1"}, {"OVK2", "Onderverdeler 2"}}, &owner);
    picker.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    picker.searchField()->setFocus();
    QTest::keyClicks(picker.searchField(), "onder");
    QTest::keyClick(picker.searchField(), Qt::Key_Down);
    EXPECT_TRUE(picker.searchField()->hasFocus()) << "the typing can go on";
    QTest::keyClick(picker.searchField(), Qt::Key_Return);
    ASSERT_TRUE(picker.chosen().has_value());
    EXPECT_EQ(picker.chosen()->component, QStringLiteral("OVK2"));
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}
