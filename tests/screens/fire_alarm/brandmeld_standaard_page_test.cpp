/*
 * Drives the page for editing the fire alarm default texts with real key presses and clicks, and
 * compares what it shows with the rows in the report settings store. A fixture opens the page on
 * its own test database, and the texts under test are looked up in the register, so the tests do
 * not depend on particular keys. Edits show in the page at once but reach the store after a pause
 * or at close, so checks on the store either wait or come straight after closing. Overrides needed
 * in advance are saved before the page is opened.
 */
#include <gtest/gtest.h>

#include "data/bmi_tekst_register.h"
#include "data/bmi_teksten.h"
#include "screens/fire_alarm/brandmeld_standaard_page.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "support/menu_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QToolButton>

using menutest::DialogAnswerer;

namespace {

// The member order matters: env is declared before db, so its path exists when db is constructed
// from it, and db is destroyed before env.
struct Fixture
{
    Fixture() : db(env.databasePath()) { AppTheme::apply(*qApp); }
    std::unique_ptr<BrandmeldStandaardPage> open()
    {
        auto page = std::make_unique<BrandmeldStandaardPage>(db);
        page->resize(900, 760);
        page->show();
        return page;
    }
    // Reads through the store on every call, so a test sees what has been written and not what the
    // page still holds.
    QMap<QString, QString> stored() { return db.stores().reportSettings().getBrandmeldTeksten().overrides(); }
    TestEnv env;
    TestDatabase db;
};

// A short single-line text of the register, and the group it is in.
std::pair<const BmiTekstGroep *, const BmiTekstDef *> someText(bool multiLine = false)
{
    // Takes the first text of the wanted kind whose default is not empty. The tests type that
    // default back and compare inputs with it, which would show nothing if it were empty.
    for (const BmiTekstGroep &groep : bmiTekstRegister())
        for (const BmiTekstDef &def : groep.teksten)
            if (def.meerregelig() == multiLine && !def.standaard.isEmpty())
                return {&groep, &def};
    // Both pointers are null when no text fits, so checking def is enough.
    return {nullptr, nullptr};
}

// Sends key events to the editor so that the field reacts as it does to a user. With replace the
// old content is selected and removed first, so an empty text empties the field; without it the
// keys go in at the cursor.
void typeInto(CustomTextField *field, const QString &text, bool replace = true)
{
    QWidget *editor = field->editor();
    editor->setFocus();
    if (replace) {
        if (auto *line = field->lineEdit())
            line->selectAll();
        else
            field->plainTextEdit()->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
    }
    QTest::keyClicks(editor, text);
}

} // namespace

// Follows one text through its whole life: default, changed, saved after the pause, saved by
// closing, and removed again in two ways.
TEST(BrandmeldStandaardPageTest, TypingMarksAtOnceAndWritesAfterThePauseOrAtClose)
{
    Fixture f;
    auto [groep, def] = someText();
    ASSERT_NE(def, nullptr);
    auto page = f.open();
    EXPECT_FALSE(page->herstelAllesButton()->isEnabled());
    EXPECT_FALSE(page->countLabel()->isVisible());
    EXPECT_EQ(page->shownGroups().size(), qsizetype(bmiTekstRegister().size()));
    EXPECT_FALSE(page->isGroupOpen(groep->titel));

    page->setGroupOpen(groep->titel, true);
    CustomTextField *field = page->input(def->sleutel);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), def->standaard);
    EXPECT_FALSE(page->aangepastNote(def->sleutel)->isVisible());
    typeInto(field, "Eigen tekst", true);
    // Marked at once, written 500 ms after the last key.
    EXPECT_TRUE(page->aangepastNote(def->sleutel)->isVisible());
    EXPECT_TRUE(page->herstelAllesButton()->isEnabled());
    EXPECT_EQ(page->countLabel()->text(), "1 tekst(en) aangepast");
    EXPECT_TRUE(page->groupSubtitle(groep->titel).endsWith("teksten · 1 aangepast"));
    // Has to come right after the typing: it shows that the marks above do not wait for the write.
    EXPECT_FALSE(f.stored().contains(def->sleutel));
    ASSERT_TRUE(uitest::waitUntil([&] { return f.stored().value(def->sleutel) == "Eigen tekst"; }, 3000));

    // A change closed before the pause is written at close, from the input's text.
    typeInto(field, " en meer", false);
    // Destroys the page while the write is still pending. The next line reads the store without
    // running events, so the write must be finished when reset returns.
    page.reset();
    EXPECT_EQ(f.stored().value(def->sleutel), "Eigen tekst en meer");

    // Typing the default back, or emptying, removes the row; the emptied input stays empty.
    page = f.open();
    page->setGroupOpen(groep->titel, true);
    field = page->input(def->sleutel);
    EXPECT_EQ(field->text(), "Eigen tekst en meer");
    typeInto(field, def->standaard, true);
    ASSERT_TRUE(uitest::waitUntil([&] { return !f.stored().contains(def->sleutel); }, 3000));
    EXPECT_FALSE(page->aangepastNote(def->sleutel)->isVisible());
    // Puts a row back first; otherwise the removal by emptying below would have nothing to remove.
    typeInto(field, "Weer anders", true);
    ASSERT_TRUE(uitest::waitUntil([&] { return f.stored().contains(def->sleutel); }, 3000));
    typeInto(field, "", true);
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(uitest::waitUntil([&] { return !f.stored().contains(def->sleutel); }, 3000));
    // Checked before and after the removal, because the write must not fill the input with the
    // default under the user's hands.
    EXPECT_EQ(field->text(), "");
}

TEST(BrandmeldStandaardPageTest, SearchShowsOnlyMatchingGroupsOpenedAndClearingClosesThem)
{
    Fixture f;
    auto [groep, def] = someText(true);
    ASSERT_NE(def, nullptr);
    // The stored word is in capitals and the search below is in lower case with spaces around it,
    // so a match needs both trimming and a comparison that ignores case. It is found in the
    // override, not in the default.
    f.db.stores().reportSettings().saveBrandmeldTekst(def->sleutel, "Een ZELDZAAM woord");
    auto page = f.open();
    page->setZoekterm("  zeldzaam ");
    EXPECT_EQ(page->shownGroups(), QStringList({groep->titel}));
    EXPECT_TRUE(page->isGroupOpen(groep->titel));
    ASSERT_NE(page->input(def->sleutel), nullptr);
    EXPECT_TRUE(page->input(def->sleutel)->isVisible());
    EXPECT_TRUE(page->input(def->sleutel)->isMultiLine());
    // Labels match too, whatever the case.
    page->setZoekterm(def->label.toUpper());
    EXPECT_TRUE(page->shownGroups().contains(groep->titel));
    // An empty term ends the search: all groups are listed again, and the one that the search had
    // opened is closed.
    page->setZoekterm("");
    EXPECT_EQ(page->shownGroups().size(), qsizetype(bmiTekstRegister().size()));
    EXPECT_FALSE(page->isGroupOpen(groep->titel));
}

TEST(BrandmeldStandaardPageTest, RestoreOneAndRestoreAll)
{
    Fixture f;
    auto [groep, def] = someText();
    // One single-line and one multi-line text, so the two are different texts even if they are in
    // the same group.
    auto [groep2, def2] = someText(true);
    f.db.stores().reportSettings().saveBrandmeldTekst(def->sleutel, "Eén");
    f.db.stores().reportSettings().saveBrandmeldTekst(def2->sleutel, "Twee");
    auto page = f.open();
    EXPECT_EQ(page->countLabel()->text(), "2 tekst(en) aangepast");
    page->setGroupOpen(groep->titel, true);
    page->setGroupOpen(groep2->titel, true);

    // Restore one: the default is back and the row gone.
    page->herstelButton(def->sleutel)->click();
    EXPECT_EQ(page->input(def->sleutel)->text(), def->standaard);
    EXPECT_FALSE(f.stored().contains(def->sleutel));
    // The count goes from 2 to 1, because only the override of def is gone.
    EXPECT_EQ(page->countLabel()->text(), "1 tekst(en) aangepast");

    // Restore all asks; cancel changes nothing.
    {
        // Set up before the click, since the checks right after the click count on the dialog
        // having been answered.
        DialogAnswerer no([](QDialog *d) { static_cast<ConfirmDialog *>(d)->cancelButton()->click(); });
        page->herstelAllesButton()->click();
        EXPECT_TRUE(no.asked());
    }
    EXPECT_EQ(f.stored().value(def2->sleutel), "Twee");

    // Confirmed, a text typed just before is dropped and every default shows.
    typeInto(page->input(def->sleutel), "Net getypt", true);
    QString asked;
    {
        DialogAnswerer yes([&](QDialog *d) {
            asked = static_cast<ConfirmDialog *>(d)->message();
            EXPECT_EQ(d->windowTitle(), "Standaardteksten herstellen");
            static_cast<ConfirmDialog *>(d)->confirmButton()->click();
        });
        page->herstelAllesButton()->click();
    }
    EXPECT_EQ(asked,
              "Alle aangepaste teksten van brandmeldinstallaties worden teruggezet naar de standaardtekst. "
              "Weet u het zeker?");
    EXPECT_TRUE(f.stored().isEmpty());
    EXPECT_EQ(page->input(def->sleutel)->text(), def->standaard);
    EXPECT_EQ(page->input(def2->sleutel)->text(), def2->standaard);
    EXPECT_FALSE(page->herstelAllesButton()->isEnabled());
    // Longer than the 500 ms pause, so a write left over from the typing would have landed by now
    // and would show in the store.
    QTest::qWait(700);
    EXPECT_TRUE(f.stored().isEmpty());
}

// Writes the editor during a search to ROVELIN_SCREENSHOT_DIR; skipped without it.
TEST(BrandmeldStandaardPageTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOT_DIR to write the screenshots";
    Fixture f;
    auto [groep, def] = someText();
    f.db.stores().reportSettings().saveBrandmeldTekst(def->sleutel, "Rapport van Onderhoud (aangepast)");
    auto page = f.open();
    page->resize(1366, 768);
    // Puts the word in the search field for the picture; the next line sets the term on the page
    // directly.
    page->findChild<CustomTextField *>("zoekveld")->setText("rapport");
    page->setZoekterm("rapport");
    QTest::qWait(100);
    page->grab().save(dir + "/brandmeld_teksten_zoeken.png");
}
