// The solar module's list, wide (list and editor side by side) and narrow (cards and pages),
// driven as a user drives it, with the rows read back after each step.
#include "l10n/app_localizations.h"
#include "screens/shared/location_row.h"
#include "screens/solar/solar_installation_detail_page.h"
#include "screens/solar/solar_installation_detail_view.h"
#include "screens/solar/solar_installations_list_page.h"
#include "screens/solar/solar_inverter_detail_page.h"
#include "screens/solar/solar_inverter_detail_view.h"
#include "screens/solar/solar_inverter_tile.h"
#include "services/database/inspections_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "support/card_list_ui.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/floating_action_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using menutest::db;

namespace {

// Drives the list of installations at window widths on both sides of the split and compares cards,
// selection and database. A test adds its rows first, opens the page at a width and then acts on
// cards by row id, where an inverter uses its negated id. Wide, a click puts an editor beside the
// list; narrow, it opens the card, and editing happens on a pushed page. settle() runs after such
// steps so that removed pages and editors are gone before the next check. Dialog answers are
// registered before the action that asks.
struct Fixture
{
    Fixture() : platform(documents.path())
    {
        db();
        inspectionId = db().stores().inspections().createInspection();
        AppTheme::apply(*qApp);
        root = menutest::makeRoot();
        root->resize(1366, 768);
    }
    ~Fixture() { AppLocalizations::setCurrentLanguage(QStringLiteral("nl")); }

    // Adds an installation with its location, panel count and duplicate marker. Left at the
    // defaults it has an empty location and no count, which is the case where the card falls back
    // to the number.
    qint64 addInstallation(const QString &location = {}, std::optional<qint64> panels = {},
                           bool marked = false)
    {
        RowMap row =
            SolarInstallation(inspectionId).copyWith({.location = location, .panelCount = panels}).toMap();
        // The row goes in without an id, so the insert gives it one of its own.
        row.remove("id");
        // The marker is set through the column map, where it is a number, 1 or 0, and fromMap()
        // turns the row back into an installation.
        row.insert("is_gemarkeerd", marked ? 1 : 0);
        return db().stores().solar().insertSolarInstallation(SolarInstallation::fromMap(row));
    }
    qint64 addInverter(qint64 installation, const QString &name = {})
    {
        return db().stores().solar().insertSolarInverter(
            SolarInverter(installation).copyWith({.inverterName = name}));
    }
    // Opens the list at the given width and remembers it as the current page. A later call
    // replaces that pointer, so pop the former page first.
    SolarInstallationsListPage *open(int width)
    {
        // Sized before the page is built, so the page starts in the wide or narrow form under test
        // and does not have to switch.
        root->resize(width, 768);
        page = new SolarInstallationsListPage(inspectionId, menutest::services());
        root->navigator()->push(page);
        EXPECT_TRUE(uitest::waitUntil([&] { return !page->cards()->isLoading(); }));
        settle();
        return page;
    }
    void resize(int width)
    {
        root->resize(width, 768);
        settle();
    }
    // Handles waiting events, then deletes objects released with deleteLater(), then handles
    // events once more for whatever those deletions posted. It is static so that the click helpers
    // can use it without a fixture.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The width of the list's content area, which is what the split is checked against, not that
    // of the window.
    int bodyWidth() const { return page->findChild<QWidget *>("solarListBody")->width(); }
    // Searched by object name on each call; the result is null when the page has no such list.
    CardListView *list() const { return page->findChild<CardListView *>("solarList"); }

    // Declared before the platform fake, which needs its path during construction. On destruction
    // the root window goes first and the folder last.
    QTemporaryDir documents;
    ScopedFakePlatform platform;
    qint64 inspectionId = 0;
    std::unique_ptr<VidurirApp> root;
    SolarInstallationsListPage *page = nullptr;
};

// The pointers are captured by value and written when the dialog appears, so the strings behind
// them must still be alive then.
void answerConfirm(bool yes, QString *title = nullptr, QString *message = nullptr)
{
    uitest::whenShown<ConfirmDialog>([=](ConfirmDialog *dialog) {
        if (title)
            *title = dialog->windowTitle();
        if (message)
            *message = dialog->message();
        (yes ? dialog->confirmButton() : dialog->cancelButton())->click();
    });
}

// An inverter's card is the row of the negated id.
qint64 inverterRow(qint64 inverterId)
{
    // Inverter 3 becomes row -3 while installation 3 stays row 3. The ids come from different
    // tables and may be equal, and the sign keeps them apart in one list.
    return -inverterId;
}

// Clicks a card that must be in the list. A failed ASSERT leaves this helper only, so the test
// goes on and its own checks fail next.
void clickCard(CardListView *view, qint64 id)
{
    ASSERT_TRUE(cardlist::indexOf(view, id).isValid()) << id;
    cardlist::clickCard(view, id);
    Fixture::settle();
}

// Presses one of a card's own buttons by name, then settles, so a page or a deletion caused by it
// is complete on return.
void clickAction(CardListView *view, qint64 id, const QString &name)
{
    ASSERT_TRUE(cardlist::clickAction(view, id, name)) << name.toStdString();
    Fixture::settle();
}

} // namespace

// Opens the same three installations twice, first wide and then narrow. Titles, counts and markers
// must agree; the buttons and the visibility of inverters differ.
TEST(SolarInstallationsListPageTest, TitlesCountsAndMarkersWideAndNarrow)
{
    Fixture f;
    const qint64 plain = f.addInstallation();
    const qint64 counted = f.addInstallation("Hal 2", 24);
    const qint64 marked = f.addInstallation("Schuur", std::nullopt, true);
    f.addInverter(counted, "WR-1");

    struct Case
    {
        qint64 id;
        QString title;
        QString subtitle;
        bool marker;
    };
    // One row for each fallback: no location gives the number as title, no panel count gives an
    // empty subtitle, and the marked one alone has the duplicate icon.
    const std::vector<Case> cases = {
        {plain, QString("Installatie #%1").arg(plain), "", false},
        {counted, "Hal 2", "24 panelen", false},
        {marked, "Schuur", "", true},
    };
    for (int width : {1366, 700}) {
        SCOPED_TRACE(width);
        SolarInstallationsListPage *page = f.open(width);
        EXPECT_EQ(page->isSplit(), width == 1366);
        EXPECT_EQ(page->appBar()->title(), "Zonnestroom-installaties");
        EXPECT_TRUE(page->newButton()->isVisible());
        EXPECT_EQ(page->newButton()->text(), "Nieuwe Installatie");
        CardListView *view = f.list();
        ASSERT_NE(view, nullptr);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.title.toStdString());
            EXPECT_EQ(cardlist::title(view, c.id), c.title);
            EXPECT_EQ(cardlist::subtitle(view, c.id), c.subtitle);
            EXPECT_EQ(cardlist::actions(view, c.id).contains("duplicateIcon"), c.marker);
        }
        EXPECT_EQ(cardlist::actionToolTip(view, "duplicateIcon"), "Overgenomen als duplicaat");
        // Wide, every card shows its inverters, or "Geen omvormers"; narrow, only an opened one.
        const qint64 wr1 = *page->inverters(counted)[0].id();
        // The inverter's row exists from the start in the wide form. In the narrow form its card
        // is still closed, so there is no index for it.
        EXPECT_EQ(cardlist::indexOf(view, inverterRow(wr1)).isValid(), page->isSplit());
        if (page->isSplit()) {
            EXPECT_EQ(cardlist::actions(view, counted), QStringList({"deleteButton", "chevron"}));
            EXPECT_EQ(cardlist::actions(view, inverterRow(wr1)),
                      QStringList({"copyButton", "deleteButton", "chevron"}));
            EXPECT_EQ(cardlist::actionToolTip(view, "copyButton"), "Omvormer kopiëren");
        } else {
            // A narrow card opens to show its buttons and inverters, and stays open over a reload.
            EXPECT_EQ(cardlist::actions(view, counted), QStringList{"arrow"});
            clickCard(view, counted);
            EXPECT_EQ(cardlist::actions(view, counted), QStringList({"editButton", "deleteChip", "arrow"}));
            // Called directly to force a reload while the card is open; the open state must not be
            // lost when the rows are read again.
            page->_loadData();
            EXPECT_TRUE(page->isExpanded(counted));
            ASSERT_EQ(page->inverters(counted).size(), 1u);
            EXPECT_EQ(cardlist::title(view, inverterRow(wr1)), "WR-1");
            // "Bewerken" opens the installation's page.
            const int depth = f.root->navigator()->depth();
            clickAction(view, counted, "editButton");
            ASSERT_EQ(f.root->navigator()->depth(), depth + 1);
            EXPECT_NE(qobject_cast<SolarInstallationDetailPage *>(f.root->navigator()->topPage()), nullptr);
            // Back to the list, which is still the page opened above, so page and view remain
            // usable.
            f.root->navigator()->pop();
            Fixture::settle();
            // The keyboard closes it again.
            view->setFocus();
            // Makes the card current first, since the space key acts on the current row. The same
            // card was opened with the mouse, so this is its second toggle.
            view->setCurrentIndex(cardlist::indexOf(view, counted));
            QTest::keyClick(view, Qt::Key_Space);
            EXPECT_FALSE(page->isExpanded(counted));
            EXPECT_FALSE(cardlist::indexOf(view, inverterRow(wr1)).isValid());
        }
        // Removes the page before the next width opens its own.
        f.root->navigator()->pop();
        Fixture::settle();
    }
}

// Resizes one page back and forth, so the split is checked as something that changes while the
// page is in use, not just when it opens.
TEST(SolarInstallationsListPageTest, EmptyTextAndTheSplitAt800PointsOfContent)
{
    Fixture f;
    SolarInstallationsListPage *page = f.open(1000);
    ASSERT_NE(page->cards()->emptyLabel(), nullptr);
    EXPECT_EQ(page->cards()->emptyLabel()->text(), "Geen installaties.\nVoeg een nieuwe installatie toe.");
    EXPECT_EQ(page->placeholderLabel()->text(),
              "Selecteer een zonnestroominstallatie of omvormer om de details te bekijken.");

    struct Case
    {
        int width;
        bool split;
    };
    // 800 is the first width that splits and 799 the last that does not. The order makes the page
    // change form three times: at 799, at 1366 and at 600.
    for (const Case &c : std::vector<Case>{{800, true}, {799, false}, {1366, true}, {600, false}}) {
        f.resize(c.width);
        // The boundary counts content width, so the table's numbers mean something only while
        // content and window are equally wide.
        ASSERT_EQ(f.bodyWidth(), c.width);
        EXPECT_EQ(page->isSplit(), c.split) << c.width;
        EXPECT_EQ(page->placeholderLabel()->isVisible(), c.split) << c.width;
        // Fetched again after each resize instead of being kept, as a change of form may rebuild
        // the list.
        ASSERT_NE(page->cards()->emptyLabel(), nullptr);
        EXPECT_TRUE(page->cards()->emptyLabel()->isVisible());
    }
}

// The same button acts differently by width: wide, the new installation is selected and edited
// beside the list; narrow, its page is pushed.
TEST(SolarInstallationsListPageTest, NewInstallationIsSelectedWideAndOpenedNarrow)
{
    Fixture f;
    SolarInstallationsListPage *page = f.open(1366);
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    Fixture::settle();
    auto installations = db().stores().solar().getSolarInstallations(f.inspectionId);
    ASSERT_EQ(installations.size(), 1u);
    // A copy, because the vector is assigned again below and a reference into it would not last.
    const SolarInstallation made = installations[0];
    EXPECT_EQ(made.location(), "");
    EXPECT_EQ(made.panelCount(), std::nullopt);
    EXPECT_EQ(made.buildingType(), std::nullopt);
    EXPECT_FALSE(made.isGemarkeerd());
    EXPECT_EQ(page->selectedInstallation(), made.id());
    ASSERT_NE(page->installationEditor(), nullptr);
    EXPECT_EQ(page->installationEditor()->installationId(), *made.id());
    // The new card is also the highlighted one, so list and editor agree on what is being edited.
    EXPECT_TRUE(cardlist::isTinted(f.list(), *made.id()));

    f.resize(700);
    const int depth = f.root->navigator()->depth();
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    ASSERT_EQ(f.root->navigator()->depth(), depth + 1);
    auto *opened = qobject_cast<SolarInstallationDetailPage *>(f.root->navigator()->topPage());
    ASSERT_NE(opened, nullptr);
    // The editor fills its fields when the load ends, so the typing waits for that.
    ASSERT_TRUE(uitest::waitUntil([&] { return !opened->isLoading(); }));
    QTest::keyClicks(opened->view()->locationRow(0)->textField()->lineEdit(), "Kas");
    f.root->navigator()->pop();
    Fixture::settle();
    installations = db().stores().solar().getSolarInstallations(f.inspectionId);
    ASSERT_EQ(installations.size(), 2u);
    EXPECT_EQ(page->installations().size(), 2u); // read again on return
    // The second row is the new one. The list page did no typing itself and learns of "Kas" by
    // reading the rows when the editor's page is popped.
    EXPECT_EQ(cardlist::title(f.list(), *installations[1].id()), "Kas");
}

// Builds two trees and deletes one. The other is there to show that the deletion does not reach
// too far.
TEST(SolarInstallationsListPageTest, DeletingAnInstallationAsksAndTakesItsTreeAndSelection)
{
    Fixture f;
    const qint64 keep = f.addInstallation("Blijft");
    const qint64 gone = f.addInstallation("Gaat");
    const qint64 inverter = f.addInverter(gone, "WR");
    db().stores().solar().insertSolarStringMeasurement(SolarStringMeasurement(inverter));
    db().stores().solar().insertSolarVereffening(SolarVereffening(gone, 1));
    const qint64 kept = f.addInverter(keep, "WR-blijft");
    db().stores().solar().insertSolarStringMeasurement(SolarStringMeasurement(kept));
    SolarInstallationsListPage *page = f.open(1366);
    // Selected first, so that the deletion has a selection and an open editor to clear.
    clickCard(f.list(), gone);
    ASSERT_EQ(page->selectedInstallation(), gone);

    QString title, message;
    answerConfirm(false, &title, &message);
    clickAction(f.list(), gone, "deleteButton");
    EXPECT_EQ(title, "Installatie verwijderen");
    EXPECT_EQ(message, "Weet u zeker dat u deze installatie wilt verwijderen?");
    // "Annuleren" must leave both the row and the selection as they were.
    EXPECT_TRUE(db().stores().solar().getSolarInstallation(gone).has_value());
    EXPECT_EQ(page->selectedInstallation(), gone);

    answerConfirm(true);
    clickAction(f.list(), gone, "deleteButton");
    EXPECT_FALSE(db().stores().solar().getSolarInstallation(gone).has_value());
    EXPECT_TRUE(db().stores().solar().getSolarInverters(gone).empty());
    // Asked by the inverter's id from before the deletion, since the inverter itself can no longer
    // lead to its measurements.
    EXPECT_TRUE(db().stores().solar().getSolarStringMeasurements(inverter).empty());
    EXPECT_TRUE(db().stores().solar().getSolarVereffeningsrijen(gone).empty());
    // This measurement belongs to an inverter of the other installation and has to remain.
    EXPECT_EQ(db().stores().solar().getSolarStringMeasurements(kept).size(), 1u);
    EXPECT_EQ(page->selectedInstallation(), std::nullopt);
    EXPECT_EQ(page->installationEditor(), nullptr);
    EXPECT_TRUE(page->placeholderLabel()->isVisible());
    EXPECT_EQ(page->installations().size(), 1u);
    EXPECT_FALSE(cardlist::indexOf(f.list(), gone).isValid());
}

// Copies and deletes through the buttons on the inverter's card while that inverter is open in the
// editor.
TEST(SolarInstallationsListPageTest, InvertersAreCopiedWithoutStringsAndDeletingTheSelectedOneClearsThePane)
{
    Fixture f;
    const qint64 installation = f.addInstallation("Dak");
    const qint64 inverter = f.addInverter(installation, "WR-1");
    db().stores().solar().insertSolarStringMeasurement(SolarStringMeasurement(inverter));
    SolarInstallationsListPage *page = f.open(1366);
    CardListView *view = f.list();
    // Selecting an inverter clears the selected installation: the pane shows one or the other, and
    // just the inverter's card is tinted.
    clickCard(view, inverterRow(inverter));
    EXPECT_EQ(page->selectedInverter(), inverter);
    EXPECT_EQ(page->selectedInstallation(), std::nullopt);
    ASSERT_NE(page->inverterEditor(), nullptr);
    EXPECT_TRUE(cardlist::isTinted(view, inverterRow(inverter)));
    EXPECT_FALSE(cardlist::isTinted(view, installation));

    clickAction(view, inverterRow(inverter), "copyButton");
    const auto both = db().stores().solar().getSolarInverters(installation);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].inverterName(), "WR-1");
    EXPECT_TRUE(db().stores().solar().getSolarStringMeasurements(*both[1].id()).empty());
    EXPECT_EQ(cardlist::title(view, inverterRow(*both[1].id())), "WR-1");
    // Copying reloads the cards, but the editor stays on the original instead of moving to the
    // copy.
    EXPECT_EQ(page->selectedInverter(), inverter); // the selection stays

    QString title;
    answerConfirm(true, &title);
    // The original is both deleted and selected here, so the pane has to drop its editor and go
    // back to the hint.
    clickAction(view, inverterRow(inverter), "deleteButton");
    EXPECT_EQ(title, "Omvormer verwijderen");
    EXPECT_FALSE(db().stores().solar().getSolarInverter(inverter).has_value());
    EXPECT_TRUE(db().stores().solar().getSolarStringMeasurements(inverter).empty());
    EXPECT_EQ(page->selectedInverter(), std::nullopt);
    EXPECT_EQ(page->inverterEditor(), nullptr);
    EXPECT_TRUE(page->placeholderLabel()->isVisible());
}

// Follows one selection through typing, a narrow spell and back, and checks that the cards keep up
// with the editor without the list being rebuilt.
TEST(SolarInstallationsListPageTest, SelectionSurvivesNarrowingAndTheTitleFollowsTheEmbeddedEditor)
{
    Fixture f;
    const qint64 installation = f.addInstallation("Oud");
    const qint64 inverter = f.addInverter(installation, "WR-1");
    SolarInstallationsListPage *page = f.open(1366);
    CardListView *view = f.list();
    // Counts full resets of the model, starting after the first load. A reset would make the view
    // drop its current index, so edits are expected to update single rows instead.
    QSignalSpy resets(view->model(), &QAbstractItemModel::modelReset);
    clickCard(view, installation);
    SolarInstallationDetailView *editor = page->installationEditor();
    ASSERT_NE(editor, nullptr);
    // Typing starts once the stored "Oud" is in the field, so that " dak" is added to it and gives
    // "Oud dak".
    ASSERT_TRUE(uitest::waitUntil([&] { return !editor->isLoading(); }));

    // The title follows the typing; an emptied location gives the number.
    QLineEdit *location = editor->locationRow(0)->textField()->lineEdit();
    location->setFocus();
    QTest::keyClicks(location, " dak");
    EXPECT_EQ(cardlist::title(view, installation), "Oud dak");
    location->selectAll();
    QTest::keyClick(location, Qt::Key_Backspace);
    EXPECT_EQ(cardlist::title(view, installation), QString("Installatie #%1").arg(installation));
    QTest::keyClicks(location, "Nieuw");
    // Leaves both location and panel count changed, with no save pressed, before the editor is
    // taken away.
    QTest::keyClicks(editor->panelCountField()->lineEdit(), "8");
    EXPECT_EQ(cardlist::subtitle(view, installation), "8 panelen");

    f.resize(700);
    EXPECT_FALSE(page->isSplit());
    EXPECT_EQ(page->installationEditor(), nullptr);
    // The editor went with the narrowing, so editor no longer points to anything usable. What had
    // been typed in it must already be stored.
    EXPECT_EQ(db().stores().solar().getSolarInstallation(installation)->location(), "Nieuw");
    // The selection outlives its editor, which is what lets the wide form build the right one
    // again at 1200.
    EXPECT_EQ(page->selectedInstallation(), installation);
    f.resize(1200);
    ASSERT_NE(page->installationEditor(), nullptr);
    EXPECT_EQ(page->installationEditor()->installationId(), installation);

    // The inverter's editor follows the same way; its "Opslaan" closes the pane.
    clickCard(view, inverterRow(inverter));
    SolarInverterDetailView *inverterEditor = page->inverterEditor();
    ASSERT_NE(inverterEditor, nullptr);
    ASSERT_TRUE(uitest::waitUntil([&] { return !inverterEditor->isLoading(); }));
    EXPECT_EQ(page->installationEditor(), nullptr);
    QTest::keyClicks(inverterEditor->nameField()->lineEdit(), "b");
    EXPECT_EQ(cardlist::title(view, inverterRow(inverter)), "WR-1b");
    // click() works without regard to the button's position, so it does not matter whether the
    // button is scrolled into sight.
    inverterEditor->saveButton()->click();
    ASSERT_TRUE(uitest::waitUntil([&] { return page->selectedInverter() == std::nullopt; }));
    Fixture::settle();
    EXPECT_EQ(page->inverterEditor(), nullptr);
    EXPECT_TRUE(page->placeholderLabel()->isVisible());
    // The edits changed their rows only.
    EXPECT_EQ(resets.count(), 0);

    // An editor whose record went reports it missing and the pane shows the hint.
    db().stores().solar().deleteSolarInstallation(installation);
    // The record was deleted behind the page's back, so the selection is accepted at first and
    // cleared when the editor's load finds nothing, hence the wait.
    page->selectInstallation(installation);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->selectedInstallation() == std::nullopt; }));
}

// Covers keys alone in the wide form, then Enter in the narrow one. Delete is always answered with
// "Annuleren", so the rows stay the same throughout.
TEST(SolarInstallationsListPageTest, TheKeyboardAloneSelectsOpensAndAsksToDelete)
{
    Fixture f;
    const qint64 installation = f.addInstallation("Dak");
    const qint64 inverter = f.addInverter(installation, "WR-1");
    const qint64 empty = f.addInstallation("Schuur");
    SolarInstallationsListPage *page = f.open(1366);
    CardListView *view = f.list();
    // The installation, its inverter, the next installation and its "Geen omvormers".
    ASSERT_EQ(view->model()->rowCount(), 4);
    // An installation without inverters takes two rows, its card and this text, so the rows are 0
    // "Dak", 1 "WR-1", 2 "Schuur" and 3 the text.
    EXPECT_EQ(view->model()->index(3, 0).data(CardRole::Subtitle).toString(), "Geen omvormers");

    view->setFocus();
    view->setCurrentIndex(cardlist::indexOf(view, installation));
    QTest::keyClick(view, Qt::Key_Down);
    // One press of Down moves from the installation into its inverter, since both are plain rows
    // of the same list.
    EXPECT_EQ(view->currentIndex(), cardlist::indexOf(view, inverterRow(inverter)));
    QTest::keyClick(view, Qt::Key_Return);
    Fixture::settle();
    EXPECT_EQ(page->selectedInverter(), inverter);
    ASSERT_NE(page->inverterEditor(), nullptr);

    // Delete asks for the card the keys stand on, shown beside the list, an inverter or an
    // installation; "Annuleren" keeps it.
    struct Case
    {
        qint64 row;
        QString title;
    };
    // The order follows the list downwards, because the loop below can only move down from where
    // the keys already stand.
    for (const Case &c : std::vector<Case>{{inverterRow(inverter), "Omvormer verwijderen"},
                                           {empty, "Installatie verwijderen"}}) {
        QString title;
        answerConfirm(false, &title);
        view->setFocus();
        // For the inverter the keys are already on row 1 and no press is needed; "Schuur" on row 2
        // takes one. The limit at row 3, the last one, ends the loop if the wanted card is not
        // found.
        while (view->currentIndex() != cardlist::indexOf(view, c.row) && view->currentIndex().row() < 3)
            QTest::keyClick(view, Qt::Key_Down);
        ASSERT_EQ(view->currentIndex(), cardlist::indexOf(view, c.row));
        Fixture::settle();
        // Moving with the keys is enough to show the card beside the list; Enter was not pressed
        // for "Schuur".
        EXPECT_EQ(page->shownId(), c.row);
        QTest::keyClick(view, Qt::Key_Delete);
        // The title is filled when the dialog appears, so a non-empty title shows that Delete
        // really asked.
        ASSERT_TRUE(uitest::waitUntil([&] { return !title.isEmpty(); }));
        Fixture::settle();
        EXPECT_EQ(title, c.title);
    }
    EXPECT_TRUE(db().stores().solar().getSolarInverter(inverter).has_value());
    EXPECT_TRUE(db().stores().solar().getSolarInstallation(empty).has_value());

    // Narrow, Enter on an inverter opens its page.
    f.resize(700);
    // Narrow cards start closed, so the installation is opened first; without that the inverter
    // has no row to stand on.
    clickCard(view, installation);
    view->setFocus();
    view->setCurrentIndex(cardlist::indexOf(view, inverterRow(inverter)));
    const int depth = f.root->navigator()->depth();
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(f.root->navigator()->depth(), depth + 1);
    EXPECT_NE(qobject_cast<SolarInverterDetailPage *>(f.root->navigator()->topPage()), nullptr);
}

// Takes pictures of the wide form, before and after a selection, and of the narrow form, in both
// languages.
TEST(SolarInstallationsListPageTest, Screenshots)
{
    for (const QString language : {"nl", "en"}) {
        Fixture f;
        AppLocalizations::setCurrentLanguage(language);
        const qint64 first = f.addInstallation("Hoofdgebouw", 24);
        f.addInverter(first, "WR-1");
        f.addInverter(first, "WR-2");
        // Has no location and carries the marker, so the pictures also show the numbered title and
        // the duplicate icon.
        f.addInstallation("", std::nullopt, true);
        SolarInstallationsListPage *page = f.open(1366);
        EXPECT_EQ(page->appBar()->title(),
                  language == "nl" ? "Zonnestroom-installaties" : "Solar Installations");
        pagetest::screenshot(f.root.get(), "solar_list_wide_empty_pane_" + language);
        clickCard(f.list(), first);
        // The click has settled, so the editor exists; waiting for its load keeps half-filled
        // fields out of the picture.
        ASSERT_TRUE(uitest::waitUntil([&] { return !page->installationEditor()->isLoading(); }));
        pagetest::screenshot(f.root.get(), "solar_list_wide_" + language);
        f.resize(700);
        // The same click that selected the card when wide now opens it, which brings its two
        // inverters into the picture.
        clickCard(f.list(), first);
        pagetest::screenshot(f.root.get(), "solar_list_narrow_" + language);
    }
}
