/*
 * Runs the picker dialog by itself and through the rows that open it, checking what it lists, what
 * a pick saves and what closing leaves alone. A row made by forCategory() takes its choices from
 * the standards of one category, and its button opens the dialog as a child of the row. A picked
 * text goes back into the row's field and on to the save callback. The row tests use a database of
 * their own, and the long one builds on its earlier steps: the text and the number of saves after
 * the first pick are what later closings must not change.
 */
#include "models/standard.h"
#include "screens/shared/location_row.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/custom_text_field.h"
#include "widgets/location_picker_dialog.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Reads the texts in display order, so one comparison checks the filter and the sorting together.
QStringList rows(const LocationPickerDialog &dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.resultList()->count(); ++i)
        texts.append(dialog.resultList()->item(i)->text());
    return texts;
}

// The click goes to the viewport, because visualItemRect() answers in viewport coordinates.
void clickRow(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Finds a dialog among the owner's children, visible or not, so a closed one still counts until it
// is really deleted; null when there is none.
LocationPickerDialog *openDialog(QWidget *owner)
{
    return owner->findChild<LocationPickerDialog *>();
}

} // namespace

TEST(LocationPickerDialogTest, FiltersCaseInsensitivelyInNaturalOrder)
{
    struct Case
    {
        QString typed;
        QStringList expected;
    };
    // Holds "Kelder" twice, and numbers that sort differently as text: the duplicate is kept, and
    // 2 comes before 10 where plain text order would put 10 first. The typed text may match
    // anywhere in a choice and is not trimmed, so " kel" finds only "Trap kelderbox".
    const QStringList choices = {"Trap kelderbox", "kelder 2", "Kelder", "Hal", "Kelder 10", "Kelder"};
    const std::vector<Case> cases = {
        {"", {"Hal", "Kelder", "Kelder", "kelder 2", "Kelder 10", "Trap kelderbox"}},
        {"kel", {"Kelder", "Kelder", "kelder 2", "Kelder 10", "Trap kelderbox"}},
        {"KEL", {"Kelder", "Kelder", "kelder 2", "Kelder 10", "Trap kelderbox"}},
        {" kel", {"Trap kelderbox"}},
        {"der 1", {"Kelder 10"}},
    };
    for (const Case &c : cases) {
        // A new dialog for each case, so typed text does not pile up in the search field.
        LocationPickerDialog dialog(choices);
        QTest::keyClicks(dialog.searchField(), c.typed);
        EXPECT_EQ(rows(dialog), c.expected) << '"' << c.typed.toStdString() << '"';
        EXPECT_EQ(dialog._filtered(), c.expected);
        EXPECT_FALSE(dialog.isShowingEmptyText());
    }
    LocationPickerDialog ruimtes({"Ruimte 10", "ruimte 2", "Ruimte 1"});
    EXPECT_EQ(rows(ruimtes), (QStringList{"Ruimte 1", "ruimte 2", "Ruimte 10"}));
}

TEST(LocationPickerDialogTest, ShowsTheEmptyTexts)
{
    LocationPickerDialog dialog({});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kies locatie"));
    EXPECT_EQ(dialog.searchField()->placeholderText(), QStringLiteral("Zoeken..."));
    EXPECT_TRUE(dialog.isShowingEmptyText());
    EXPECT_EQ(dialog.emptyLabel()->text(), QStringLiteral("Geen opties beschikbaar."));
    EXPECT_EQ(dialog.emptyLabel()->palette().color(QPalette::WindowText), QColor(0x75, 0x75, 0x75));

    // The search field capitalises the sentence start like every free-text input.
    QTest::keyClicks(dialog.searchField(), QStringLiteral("ab"));
    EXPECT_EQ(dialog.searchText(), QStringLiteral("Ab"));
    EXPECT_EQ(dialog.emptyLabel()->text(), QStringLiteral("Geen resultaten voor \"Ab\"."));

    LocationPickerDialog other({"Hal"});
    QTest::keyClicks(other.searchField(), QStringLiteral("zolder"));
    EXPECT_TRUE(other.isShowingEmptyText());
    EXPECT_EQ(other.emptyLabel()->text(), QStringLiteral("Geen resultaten voor \"Zolder\"."));
    QTest::keyClicks(other.searchField(), QString());
    // "Zolder" has six letters, so six backspaces empty the field and bring the whole list back.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(other.searchField(), Qt::Key_Backspace);
    EXPECT_FALSE(other.isShowingEmptyText());
    EXPECT_EQ(rows(other), QStringList{"Hal"});
}

TEST(LocationRowTest, PicksFromTheStandardsOfItsCategory)
{
    TestEnv env;
    TestDatabase database(env.filePath("inspections.db"));
    // Emptied first, so the choices counted below come only from the rows inserted here: four, one
    // and none.
    for (const QString category : {"location", "location_a", "location_b"})
        database.stores().standards().deleteAllStandards(category);
    // The last two arguments differ on purpose of the check: the picker has to list "Kelder 2",
    // not "Toon Kelder 2".
    for (const QString value : {"Kelder 10", "Kelder 2", "Trap kelderbox", "Hal"})
        database.stores().standards().insertStandard(
            Standard(std::nullopt, "location", value, "Toon " + value));
    database.stores().standards().insertStandard(
        Standard(std::nullopt, "location_a", "Meterkast", "Meterkast"));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QStringList saved;
    const auto save = [&](const QString &text) { saved.append(text); };
    auto *locatie = LocationRow::forCategory(database, "Locatie", "location", save, "Hal", &window);
    auto *locatieA = LocationRow::forCategory(database, "Locatie A", "location_a", save, {}, &window);
    auto *locatieB = LocationRow::forCategory(database, "Locatie B", "location_b", save, {}, &window);
    layout->addWidget(locatie);
    layout->addWidget(locatieA);
    layout->addWidget(locatieB);
    window.resize(500, 500);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_EQ(LocationRow::locationChoices(database, "location").size(), 4);
    EXPECT_EQ(locatie->pickButton()->toolTip(), QStringLiteral("Kies Locatie"));
    EXPECT_EQ(locatieA->pickButton()->toolTip(), QStringLiteral("Kies Locatie A"));
    EXPECT_EQ(locatieB->pickButton()->toolTip(), QStringLiteral("Kies Locatie B"));
    EXPECT_EQ(locatie->textField()->label(), QStringLiteral("Locatie"));
    EXPECT_TRUE(locatie->pickButton()->isEnabled());
    EXPECT_TRUE(locatieA->pickButton()->isEnabled());
    EXPECT_FALSE(locatieB->pickButton()->isEnabled());

    // An empty list: the button does nothing, typing still works and is saved.
    QTest::mouseClick(locatieB->pickButton(), Qt::LeftButton);
    EXPECT_EQ(openDialog(locatieB), nullptr);
    QTest::keyClicks(locatieB->textField()->lineEdit(), QStringLiteral("zolder"));
    // Only the last saved text is compared, so the number of saves made while typing does not
    // matter. It arrives capitalised, as the field shows it.
    EXPECT_EQ(saved.last(), QStringLiteral("Zolder"));

    // Picking replaces the whole text and is saved at once.
    saved.clear();
    QTest::mouseClick(locatie->pickButton(), Qt::LeftButton);
    // The dialog deletes itself when it closes: a guarded pointer tells when it is gone.
    QPointer<LocationPickerDialog> dialog = openDialog(locatie);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    // The search field has the keyboard focus of the dialog.
    EXPECT_EQ(dialog->focusWidget(), dialog->searchField());
    EXPECT_EQ(rows(*dialog), (QStringList{"Hal", "Kelder 2", "Kelder 10", "Trap kelderbox"}));
    QTest::keyClicks(dialog->searchField(), QStringLiteral("kel"));
    EXPECT_EQ(rows(*dialog), (QStringList{"Kelder 2", "Kelder 10", "Trap kelderbox"}));
    // Row 1 counts in the filtered list, where it is "Kelder 10"; in the full list it would be
    // "Kelder 2".
    clickRow(dialog->resultList(), 1);
    EXPECT_EQ(locatie->text(), QStringLiteral("Kelder 10"));
    EXPECT_EQ(saved, QStringList{"Kelder 10"});
    QTest::qWait(0);
    // Without this the closed dialog could still be a child of the row, waiting for its deferred
    // delete, and openDialog() would find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openDialog(locatie), nullptr);

    // Closing without a pick leaves the field as it was.
    QTest::mouseClick(locatie->pickButton(), Qt::LeftButton);
    dialog = openDialog(locatie);
    ASSERT_FALSE(dialog.isNull());
    QTest::mouseClick(dialog->findChild<QToolButton *>("closeButton"), Qt::LeftButton);
    EXPECT_EQ(locatie->text(), QStringLiteral("Kelder 10"));
    EXPECT_EQ(saved.size(), 1);

    // A tap outside it and Escape close it without a pick as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(locatie->pickButton(), Qt::LeftButton);
    dialog = openDialog(locatie);
    ASSERT_FALSE(dialog.isNull());
    QTest::keyClicks(dialog->searchField(), QStringLiteral("hal"));
    // The point (2, 498) lies in the bottom left corner. The click goes to the window handle, not
    // to a widget, so it passes through Qt's own window event handling.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(2, window.height() - 2));
    // Closing may have deleted the dialog or only hidden it; isNull() comes first so that a
    // deleted one is not called.
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(locatie->pickButton(), Qt::LeftButton);
    dialog = openDialog(locatie);
    ASSERT_FALSE(dialog.isNull());
    QTest::keyClick(dialog->searchField(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_EQ(locatie->text(), QStringLiteral("Kelder 10"));
    EXPECT_EQ(saved.size(), 1);

    // The pick list itself is not touched.
    EXPECT_EQ(database.stores().standards().getStandards("location").size(), 4u);
}

TEST(LocationRowTest, OwnerPickHandlerDecidesTheButton)
{
    int picks = 0;
    // With a pick handler the button calls it on a click; without one, as in the next row, the
    // button is disabled.
    LocationRow withHandler("Locatie", {}, [&] { ++picks; });
    LocationRow without("Locatie", {});
    withHandler.show();
    QTest::mouseClick(withHandler.pickButton(), Qt::LeftButton);
    EXPECT_EQ(picks, 1);
    EXPECT_FALSE(without.pickButton()->isEnabled());
}

TEST(LocationRowTest, UnreadableListGivesADisabledButton)
{
    TestEnv env;
    // A folder where the database file should be: opening fails.
    QDir(env.path()).mkpath("broken.db");
    TestDatabase database(env.filePath("broken.db"));
    // The failed read must not escape as an exception or give a null row: the caller still gets a
    // row, only without a list to pick from.
    auto *row = LocationRow::forCategory(database, "Locatie", "location", {});
    EXPECT_FALSE(row->pickButton()->isEnabled());
    // The row was made without a parent, so it is deleted by hand, while the database it was built
    // on still exists.
    delete row;
}
