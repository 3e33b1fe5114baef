// The emergency-lighting list, wide (list and editor side by side) and narrow (cards and pages),
// driven as a user drives it, with the rows read back after each step.
#include "screens/emergency_lighting/noodverlichting_detail_page.h"
#include "screens/emergency_lighting/noodverlichting_detail_view.h"
#include "screens/emergency_lighting/noodverlichting_import_log_page.h"
#include "screens/emergency_lighting/noodverlichting_list_page.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/workbooks/noodverlichting_export_service.h"
#include "support/card_list_ui.h"
#include "support/menu_test_support.h"
#include "support/mouse_drag.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/qt_print.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/card_list_view.h"
#include "widgets/chip.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/floating_action_button.h"
#include "widgets/progress_indicator.h"
#include "widgets/snack_bar.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;

namespace {

// Drives the list page with simulated mouse and keyboard input over a real store and faked
// platform services, then compares the cards on screen with the stored rows. A test builds a
// Fixture, adds units to its one inspection and calls open(), which pushes a page and waits until
// its cards have loaded. The helpers that read or tap cards work on that page, so they need open()
// first. shownIds() reads the screen and storedIds() reads the database, so equal lists mean that
// both hold the same units in the same order. Rows changed directly in the store after open() are
// followed by page->_loadData().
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

    // Appends a unit after those already stored: the count of existing rows becomes its sort
    // order, so the first gets 0 and the third gets 2. The count is a free last position only
    // while the stored orders run from 0 without gaps.
    qint64 add(const NoodverlichtingInstallationChanges &c = {}, bool repaired = false)
    {
        const qint64 order =
            qint64(db().stores().noodverlichting().getNoodverlichtingInstallations(inspectionId).size());
        // copyWith() lays the fields set by the test over a blank unit, so a test names just the
        // fields it cares about.
        const qint64 id = db().stores().noodverlichting().insertNoodverlichtingInstallation(
            NoodverlichtingInstallation(inspectionId, std::nullopt, order).copyWith(c));
        // The repaired state is no field of the unit but a separate record that refers to its id,
        // so the unit has to be inserted first.
        if (repaired)
            db().stores().herstel().insertHerstel(Herstel(id, {.isHersteld = true}),
                                                  HerstelBron::noodverlichting);
        return id;
    }
    // Reads the ids from the database on each call, in the order the store returns them, so a test
    // can compare before and after a step without touching the page.
    std::vector<qint64> storedIds() const
    {
        std::vector<qint64> ids;
        for (const NoodverlichtingInstallation &unit :
             db().stores().noodverlichting().getNoodverlichtingInstallations(inspectionId))
            ids.push_back(unit.id().value_or(0));
        return ids;
    }
    // Pushes a fresh page at the given window width and makes it the page that the helpers use. A
    // test that opens twice pops the first page before opening the second, and must not use the
    // old pointer after that.
    NoodverlichtingListPage *open(int width)
    {
        // The width is set before the page is built, so the page starts in its wide or narrow form
        // and does not switch later.
        root->resize(width, 768);
        page = new NoodverlichtingListPage(inspectionId, menutest::services());
        root->navigator()->push(page);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns a pointer.
        EXPECT_TRUE(uitest::waitUntil([&] { return !page->cards()->isLoading(); }));
        settle();
        return page;
    }
    // Brings the widgets to rest between a step and its checks. processEvents() alone may leave
    // objects passed to deleteLater() alive, so their deletion is sent explicitly, and the last
    // pass handles what that deletion posted.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::vector<qint64> shownIds() const { return page->cards()->shownIds(); }
    // Searches the current page on each call, so the result follows page after a second open().
    CardListView *list() const { return page->findChild<CardListView *>("noodverlichtingList"); }
    bool listed(qint64 id) const { return cardlist::indexOf(list(), id).isValid(); }
    // A failed ASSERT in this helper ends the helper and not the calling test, which goes on with
    // its next line.
    void tapCard(qint64 id) const
    {
        ASSERT_TRUE(listed(id));
        cardlist::clickCard(list(), id);
        settle();
    }
    void tapAction(qint64 id, const QString &name) const
    {
        ASSERT_TRUE(cardlist::clickAction(list(), id, name)) << name.toStdString();
        settle();
    }
    // Gives an empty string when no snack bar is up, so a test can wait for a non-empty text or
    // check that nothing was reported.
    QString snackText() const
    {
        SnackBar *snack = SnackBar::current(root.get());
        return snack ? snack->text() : QString();
    }

    // The order of these members matters: the folder must exist before platform takes its path,
    // and as members are destroyed in reverse, the window goes before the fakes and the folder it
    // may still use.
    QTemporaryDir documents;
    ScopedFakePlatform platform;
    qint64 inspectionId = 0;
    std::unique_ptr<VidurirApp> root;
    NoodverlichtingListPage *page = nullptr;
};

// Arms an answer for the next confirm dialog, so it has to be called before the click that opens
// it. The lambda copies the pointers because it runs after this function has returned; the strings
// they point to must live until the dialog has been answered. A null pointer means that text is
// not wanted.
void answerConfirm(bool yes, QString *title = nullptr, QString *message = nullptr, QString *confirm = nullptr)
{
    uitest::whenShown<ConfirmDialog>([=](ConfirmDialog *dialog) {
        if (title)
            *title = dialog->windowTitle();
        if (message)
            *message = dialog->message();
        if (confirm)
            *confirm = dialog->confirmButton()->text();
        (yes ? dialog->confirmButton() : dialog->cancelButton())->click();
    });
}

// Clicks the middle of a widget and lets the page settle. QTest hands the event straight to the
// widget, so visibility is checked first to make sure a user could have reached it.
void click(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    Fixture::settle();
}

} // namespace

TEST(NoodverlichtingListPageTest, WithoutUnitsTheEmptyTextAndNoFilterBar)
{
    Fixture f;
    // One width on each side of the split at 800: 1366 shows list and editor side by side, 700 the
    // list alone. The expressions with width >= 800 below give true and then false.
    for (int width : {1366, 700}) {
        SCOPED_TRACE(width);
        NoodverlichtingListPage *page = f.open(width);
        EXPECT_EQ(page->isSplit(), width >= 800);
        EXPECT_EQ(page->appBar()->title(), "Noodverlichting");
        EXPECT_TRUE(page->cards()->emptyLabel()->isVisible());
        EXPECT_EQ(page->cards()->emptyLabel()->text(), "Nog geen noodverlichting toegevoegd.");
        EXPECT_FALSE(page->filterBar()->isVisible());
        // Export and delete-all are disabled because there is no unit for them to act on, while
        // the three imports stay enabled, since an empty list can be filled by them.
        EXPECT_FALSE(page->exportAction()->isEnabled());
        EXPECT_FALSE(page->deleteAllAction()->isEnabled());
        EXPECT_TRUE(page->importLogAction()->isEnabled());
        EXPECT_TRUE(page->importExcelAction()->isEnabled());
        EXPECT_TRUE(page->importPdfAction()->isEnabled());
        const std::vector<std::pair<QToolButton *, QString>> tips = {
            {page->importLogAction(), "Importeren uit Tessarin"},
            {page->importExcelAction(), "Importeren uit Excel"},
            {page->importPdfAction(), "Importeren uit PDF-rapport"},
            {page->exportAction(), "Exporteren naar Excel"},
            {page->deleteAllAction(), "Alle noodverlichting verwijderen"},
        };
        for (const auto &[button, tip] : tips)
            EXPECT_EQ(button->toolTip(), tip);
        EXPECT_TRUE(page->newButton()->isVisible());
        EXPECT_EQ(page->newButton()->text(), "Nieuwe noodverlichting");
        EXPECT_EQ(page->placeholderLabel()->isVisible(), width >= 800);
        EXPECT_EQ(page->placeholderLabel()->text(),
                  "Selecteer een noodverlichting om de details te bekijken.");
        // The page is popped and deleted before the next width, so that the second round does not
        // find widgets of the first.
        f.root->navigator()->pop();
        Fixture::settle();
    }
}

TEST(NoodverlichtingListPageTest, TitlesBadgesAndTheRepairedMark)
{
    Fixture f;
    // The units differ in which title parts they have: code and name, name alone, code alone, and
    // twice neither. This one has no status set and is still expected to get the green badge.
    const qint64 both = f.add({.name = "Gang", .nameCode = "NV-1", .location = "Hal", .locationB = "Kast"});
    const qint64 nameOnly = f.add({.name = "Trap", .status = "R"}, true);
    const qint64 codeOnly = f.add({.nameCode = "NV-3", .status = "X"});
    const qint64 none = f.add({.status = "O"});
    // A status the page does not know: its badge is expected in the colour of "G", not blank.
    const qint64 other = f.add({.status = "Q"});
    struct Case
    {
        qint64 id;
        QString title;
        QString subtitle;
        QColor badge;
        bool repaired;
    };
    // Code and name are joined by two spaces, the two location parts by one. Without either name
    // or code the title is built from the id, so a unit with id 4 reads "Noodverlichting #4".
    const std::vector<Case> cases = {
        {both, "NV-1  Gang", "Hal Kast", noodverlichtingStatusColor("G"), false},
        {nameOnly, "Trap", "", noodverlichtingStatusColor("R"), true},
        {codeOnly, "NV-3", "", noodverlichtingStatusColor("X"), false},
        {none, QString("Noodverlichting #%1").arg(none), "", noodverlichtingStatusColor("O"), false},
        {other, QString("Noodverlichting #%1").arg(other), "", noodverlichtingStatusColor("G"), false},
    };
    // Guards the badge checks below: if two statuses shared a colour, a card with the wrong status
    // could still pass.
    EXPECT_NE(noodverlichtingStatusColor("R"), noodverlichtingStatusColor("G"));
    EXPECT_NE(noodverlichtingStatusColor("O"), noodverlichtingStatusColor("X"));
    for (int width : {1366, 700}) {
        SCOPED_TRACE(width);
        f.open(width);
        EXPECT_EQ(f.shownIds(), f.storedIds());
        CardListView *list = f.list();
        for (const Case &c : cases) {
            SCOPED_TRACE(c.title.toStdString());
            ASSERT_TRUE(f.listed(c.id));
            EXPECT_EQ(cardlist::title(list, c.id), c.title);
            EXPECT_EQ(cardlist::subtitle(list, c.id), c.subtitle);
            EXPECT_EQ(cardlist::value(list, c.id, CardRole::BadgeColor).value<QColor>(), c.badge);
            EXPECT_EQ(cardlist::hasTitleMark(list, c.id), c.repaired);
            if (c.repaired) {
                EXPECT_EQ(cardlist::value(list, c.id, CardRole::TitleIconText).toString(), "Hersteld");
            }
            EXPECT_EQ(cardlist::actionToolTip(list, "copyButton"), "Noodverlichting kopiëren");
            const QStringList actions = cardlist::actions(list, c.id);
            // The chevron is expected in the wide layout only, the drag handle in both.
            EXPECT_EQ(actions.contains("chevron"), width >= 800);
            EXPECT_TRUE(actions.contains("dragHandle"));
            // Copy must stand directly before delete. If both were missing, this would compare 0
            // with -1 and still fail.
            EXPECT_EQ(actions.indexOf("copyButton") + 1, actions.indexOf("deleteButton"));
        }
        // The name code is the title's semi-bold start.
        EXPECT_EQ(cardlist::value(list, both, CardRole::TitleLead).toString(), "NV-1");
        EXPECT_EQ(cardlist::value(list, codeOnly, CardRole::TitleLead).toString(), "NV-3");
        // A title without a code has no semi-bold start at all; the name does not take its place.
        EXPECT_TRUE(cardlist::value(list, nameOnly, CardRole::TitleLead).toString().isEmpty());
        f.root->navigator()->pop();
        Fixture::settle();
    }
}

TEST(NoodverlichtingListPageTest, ALongTitleIsCutWithAnEllipsisWithinTheCard)
{
    Fixture f;
    const QString longName = "Vluchtrouteaanduiding boven de nooduitgang aan de achterzijde van de "
                             "productiehal richting parkeerterrein";
    // Repaired as well as long, so the repaired mark competes with the title for the width of the
    // card.
    const qint64 withCode = f.add({.name = longName, .nameCode = "NV-014"}, true);
    const qint64 nameOnly = f.add({.name = longName});
    const qint64 shortOne = f.add({.name = "Gang", .nameCode = "NV-1"});
    f.open(1366);
    CardListView *list = f.list();
    // Asks the delegate what it would draw in the rectangle this card has now. cardlist::title()
    // gives the full text from the model, so the two together tell a shortened drawing from a
    // shortened title.
    const auto shownText = [&](qint64 id) {
        const QModelIndex index = cardlist::indexOf(list, id);
        return list->cardDelegate()->shownTitle(list->visualRect(index), index, list->font());
    };
    for (const qint64 id : {withCode, nameOnly}) {
        const QString shown = shownText(id);
        SCOPED_TRACE(shown.toStdString());
        // 0x2026 is the single ellipsis character, not three full stops.
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
        EXPECT_EQ(cardlist::title(list, id), id == withCode ? "NV-014  " + longName : longName);
    }
    // The code and the start of the name survive, so the cut falls at the end of the text and not
    // in the middle.
    EXPECT_TRUE(shownText(withCode).startsWith(QString::fromUtf8("NV-014  Vlucht")));
    EXPECT_TRUE(cardlist::hasTitleMark(list, withCode));
    // A title that fits is drawn whole, without an ellipsis.
    EXPECT_EQ(shownText(shortOne), QString("NV-1  Gang"));
    pagetest::screenshot(f.root.get(), "noodverlichting_long_titles_1366");
}

TEST(NoodverlichtingListPageTest, FiltersShowUnitsMatchingAnyActiveKeyAndCountsStay)
{
    Fixture f;
    // The five units overlap on purpose: orangeRepaired matches both "O" and "H", greenRepaired
    // matches "H" only, and green matches no chip.
    const qint64 red = f.add({.name = "Rood", .status = "R"});
    const qint64 orangeRepaired = f.add({.name = "Oranje hersteld", .status = "O"}, true);
    const qint64 green = f.add({.name = "Groen", .status = "G"});
    const qint64 orange = f.add({.name = "Oranje", .status = "O"});
    const qint64 greenRepaired = f.add({.name = "Groen hersteld", .status = "G"}, true);
    NoodverlichtingListPage *page = f.open(1366);
    ASSERT_TRUE(page->filterBar()->isVisible());
    const auto chipTexts = [&] {
        return QStringList{page->filterChip("R")->chipText(), page->filterChip("O")->chipText(),
                           page->filterChip("H")->chipText()};
    };
    // The counts run over all units and not over the shown ones: two are orange, one of them
    // repaired, and two are repaired. The same list is expected again under each filter below.
    const QStringList counts = {"Rood (1)", "Oranje (2)", "Hersteld (2)"};
    EXPECT_EQ(chipTexts(), counts);

    struct Case
    {
        std::set<QString> filters;
        std::vector<qint64> shown;
    };
    // Active filters add up. With "R" and "H", red matches by status and the two repaired units by
    // their mark, giving three cards in stored order. An empty set means no filtering, so all five
    // show.
    const std::vector<Case> cases = {
        {{"R"}, {red}},
        {{"R", "H"}, {red, orangeRepaired, greenRepaired}},
        {{"H"}, {orangeRepaired, greenRepaired}},
        {{"O", "H"}, {orangeRepaired, orange, greenRepaired}},
        {{}, {red, orangeRepaired, green, orange, greenRepaired}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.size());
        // A click toggles a chip and the previous case leaves its chips set, so only those that
        // differ from the wanted state are clicked. Going from "R" with "H" to "H" alone takes one
        // click, on "R".
        for (const QString &key : {QString("R"), QString("O"), QString("H")}) {
            FilterChip *chip = page->filterChip(key);
            if (chip->isChecked() != (c.filters.count(key) > 0))
                click(chip);
        }
        EXPECT_EQ(page->activeFilters(), c.filters);
        EXPECT_EQ(f.shownIds(), c.shown);
        EXPECT_EQ(chipTexts(), counts);
        // Reordering only while no filter is active.
        for (const qint64 id : f.shownIds())
            EXPECT_EQ(cardlist::actions(f.list(), id).contains("dragHandle"), c.filters.empty());
        EXPECT_EQ(f.list()->isReorderable(), c.filters.empty());
    }
    // "R" with "H": the repaired orange unit shows, the unrepaired green one does not.
    click(page->filterChip("R"));
    click(page->filterChip("H"));
    EXPECT_TRUE(f.listed(orangeRepaired));
    EXPECT_FALSE(f.listed(green));

    // No red unit left: the filter's own text.
    db().stores().noodverlichting().updateNoodverlichtingInstallation(
        db().stores().noodverlichting().getNoodverlichtingInstallation(red)->copyWith({.status = "G"}));
    // Turns "H" off and leaves "R" alone. With "H" still active the two repaired units would match
    // and the list would not become empty.
    click(page->filterChip("H"));
    // The status was changed in the store behind the page, so the page has to read again before it
    // can show the result.
    page->_loadData();
    Fixture::settle();
    EXPECT_TRUE(f.shownIds().empty());
    // This label is distinct from the one for an inspection without units: units exist here, but
    // none passes the filter.
    EXPECT_TRUE(page->cards()->noMatchLabel()->isVisible());
    EXPECT_EQ(page->cards()->noMatchLabel()->text(), "Geen noodverlichting voor dit filter.");
    EXPECT_EQ(page->filterChip("R")->chipText(), "Rood (0)");
}

TEST(NoodverlichtingListPageTest, MovingTheFirstOfThreeToTheEndStoresTheOrder)
{
    Fixture f;
    const qint64 a = f.add({.name = "A"});
    const qint64 b = f.add({.name = "B"});
    const qint64 c = f.add({.name = "C"});
    f.open(1366);
    CardListView *list = f.list();
    ASSERT_EQ(f.shownIds().size(), 3u);
    // The handle is painted by the list and is no widget of its own, so its place is asked for as
    // a rectangle. An empty one would mean there is nothing to grab.
    const QRect grip = list->actionRect(cardlist::indexOf(list, a), "dragHandle");
    ASSERT_FALSE(grip.isEmpty());
    const QRect last = list->visualRect(cardlist::indexOf(list, c));
    // Just past the bottom edge of the last card, so the drop falls after C and not onto it.
    const int below = last.bottom() + 4;
    // The last point is a distance from the grip and not a position, hence the subtraction of the
    // grip's own y.
    mousedrag::drag(list->viewport(), grip.center(), QPoint(0, below - grip.center().y()), 8);
    Fixture::settle();
    EXPECT_EQ(f.shownIds(), (std::vector<qint64>{b, c, a}));
    EXPECT_EQ(f.storedIds(), (std::vector<qint64>{b, c, a}));
    // The ids alone would not show how the order is stored: after the move the sort orders must
    // again run from 0 without gaps, which Fixture::add() relies on too.
    std::vector<qint64> orders;
    for (const NoodverlichtingInstallation &unit :
         db().stores().noodverlichting().getNoodverlichtingInstallations(f.inspectionId))
        orders.push_back(unit.sortOrder());
    EXPECT_EQ(orders, (std::vector<qint64>{0, 1, 2}));

    // The same move with the keyboard: Ctrl+Up on the last card.
    list->setFocus();
    // The drag left A at the end, so moving it up one place turns B, C, A into B, A, C. The key
    // acts on the current card, so A is made current first.
    list->setCurrentIndex(cardlist::indexOf(list, a));
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    Fixture::settle();
    EXPECT_EQ(f.storedIds(), (std::vector<qint64>{b, a, c}));
}

TEST(NoodverlichtingListPageTest, CreatingSelectsWhenTheWindowIsWideElseOpensThePage)
{
    struct Case
    {
        int width;
        bool selects;
    };
    // 800 and 799 sit on either side of the limit: exactly 800 still splits, one pixel less does
    // not.
    for (const Case &c : std::vector<Case>{{1366, true}, {800, true}, {799, false}, {600, false}}) {
        SCOPED_TRACE(c.width);
        // A new Fixture for each width, so each round starts with one stored unit and the new one
        // is the second, with sort order 1.
        Fixture f;
        f.add({.name = "Bestaand"});
        NoodverlichtingListPage *page = f.open(c.width);
        // The split follows the width of the content area, which is what the page really has to
        // lay out, rather than the width of the window.
        EXPECT_EQ(page->isSplit(), page->contentArea()->width() >= 800);
        // The depth of the page stack tells the two outcomes apart: it stays the same when the
        // unit is selected in the pane and grows by one when a page opens.
        const int depth = f.root->navigator()->depth();
        click(page->newButton());
        const std::vector<NoodverlichtingInstallation> units =
            db().stores().noodverlichting().getNoodverlichtingInstallations(f.inspectionId);
        ASSERT_EQ(units.size(), 2u);
        const NoodverlichtingInstallation &made = units.back();
        EXPECT_EQ(made.sortOrder(), 1);
        // A new unit starts with these values filled in and its name empty; the component number
        // and the photo path checked here are unset rather than zero or blank.
        EXPECT_EQ(made.status(), "G");
        EXPECT_EQ(made.typeInstallatie(), "Noodverlichtingsinstallatie");
        EXPECT_EQ(made.installatieOnderdeel(), "Noodverlichting");
        EXPECT_EQ(made.componentFunctie(), "Noodverlichting");
        EXPECT_EQ(made.name(), "");
        EXPECT_FALSE(made.componentNr());
        EXPECT_FALSE(made.photoAccuPath());
        if (c.selects) {
            EXPECT_EQ(f.root->navigator()->depth(), depth);
            EXPECT_EQ(page->selectedId(), made.id());
            // The pane may be missing or still loading right after the click, so both are waited
            // for before its fields are used.
            ASSERT_TRUE(
                uitest::waitUntil([&] { return page->detailView() && !page->detailView()->isLoading(); }));
            EXPECT_EQ(page->detailView()->unitId(), made.id().value_or(0));
            EXPECT_TRUE(cardlist::isTinted(f.list(), made.id().value_or(0)));
            // Typing in the pane changes the card at once, without a reload.
            QTest::keyClicks(page->detailView()->textField("Naam / code")->lineEdit(), "Nieuw");
            // Read without settling first: the card must already have the new name when the key
            // presses return.
            EXPECT_EQ(cardlist::title(f.list(), made.id().value_or(0)), "Nieuw");
        } else {
            EXPECT_EQ(f.root->navigator()->depth(), depth + 1);
            auto *detail = qobject_cast<NoodverlichtingDetailPage *>(f.root->navigator()->topPage());
            ASSERT_NE(detail, nullptr);
            ASSERT_TRUE(uitest::waitUntil([&] { return !detail->isLoading(); }));
            EXPECT_EQ(detail->view()->unitId(), made.id().value_or(0));
            // There is no wait for a save between typing and closing. The typed name must be in
            // the store by the time the list reads again, or the card below would still have the
            // old title.
            QTest::keyClicks(detail->view()->textField("Naam / code")->lineEdit(), "Nieuw");
            f.root->navigator()->pop();
            Fixture::settle();
            // The list reads again when the page closes.
            ASSERT_TRUE(f.listed(made.id().value_or(0)));
            EXPECT_EQ(cardlist::title(f.list(), made.id().value_or(0)), "Nieuw");
        }
    }
}

TEST(NoodverlichtingListPageTest, ACopyKeepsEveryFieldAndPhotoPath)
{
    Fixture f;
    // Values are chosen to differ from those of a newly created unit where that has one, such as
    // status "R" and installation type "Anders", so a copy that fell back to its defaults would be
    // noticed.
    const qint64 source = f.add({.componentNr = 12,
                                 .name = "Gang",
                                 .nameCode = "NV-12",
                                 .location = "Hal",
                                 .locationA = "1e",
                                 .locationB = "Kast",
                                 .merk = "Zemper",
                                 .lichtbron = "LED",
                                 .accuType = "NiMH",
                                 .typeNoodverlichting = "Vluchtweg",
                                 .typeSteker = "Wieland",
                                 .hoogte = "2,5 m",
                                 .functie = "Decentraal",
                                 .montage = "Wand",
                                 .chemieVanDeAccu = "NiMH",
                                 .typeInstallatie = "Anders",
                                 .jaarVanAanleg = "2018",
                                 .inspectieDatum = "01-02-2024",
                                 .inspectieInterval = "1",
                                 .photoAccuPath = "/tmp/a.jpg",
                                 .photoStekkerAansluitingPath = "/tmp/b.jpg",
                                 .photoAfbeeldingPath = "/tmp/c.jpg",
                                 .photoTypePlaatjePath = "/tmp/d.jpg",
                                 .photoGebruiktPictogramPath = "/tmp/e.jpg",
                                 .photoAfbeeldingDetailPath = "/tmp/f.jpg",
                                 .status = "R",
                                 .opmerkingOptie = "Accu defect",
                                 .opmerking = "Accu defect, vervangen"});
    const qint64 second = f.add({.name = "Trap"});
    NoodverlichtingListPage *page = f.open(1366);
    // Another unit than the source is selected, so the check at the end can show that copying does
    // not move the selection to the source or the copy.
    f.tapCard(second);
    ASSERT_EQ(page->selectedId(), second);
    f.tapAction(source, "copyButton");
    const std::vector<NoodverlichtingInstallation> units =
        db().stores().noodverlichting().getNoodverlichtingInstallations(f.inspectionId);
    ASSERT_EQ(units.size(), 3u);
    const NoodverlichtingInstallation &copy = units.back();
    EXPECT_NE(copy.id(), source);
    // Two units had orders 0 and 1, so the copy goes to the end with 2 and not next to its source.
    EXPECT_EQ(copy.sortOrder(), 2);
    // Whole rows are compared and not single fields, so each column in toMap() takes part without
    // being named here. The copy therefore holds the same photo paths as its source, and both rows
    // point to the same files.
    RowMap expected = db().stores().noodverlichting().getNoodverlichtingInstallation(source)->toMap();
    RowMap actual = copy.toMap();
    for (RowMap *row : {&expected, &actual}) {
        // Only the id and the sort order are meant to differ, so they are taken out before the
        // comparison.
        row->remove("id");
        row->remove("sort_order");
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(page->selectedId(), second);
    EXPECT_EQ(f.shownIds().size(), 3u);
}

TEST(NoodverlichtingListPageTest, DeletingOneOrAllAfterTheQuestion)
{
    Fixture f;
    // Repaired, so that deleting it must also remove the repair record kept in the other store.
    const qint64 a = f.add({.name = "A"}, true);
    const qint64 b = f.add({.name = "B"});
    const qint64 c = f.add({.name = "C"});
    NoodverlichtingListPage *page = f.open(1366);
    // B is selected while A is deleted first, which separates the case where the selection stays
    // from the one where it is cleared.
    f.tapCard(b);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->detailView() && !page->detailView()->isLoading(); }));

    // Deleting another unit keeps the selection; cancelling deletes nothing.
    answerConfirm(false);
    f.tapAction(a, "deleteButton");
    EXPECT_EQ(f.storedIds().size(), 3u);
    // These are declared here because answerConfirm() writes through pointers to them while the
    // dialog is open. They are used again for the delete-all question.
    QString title, message, confirm;
    answerConfirm(true, &title, &message, &confirm);
    f.tapAction(a, "deleteButton");
    EXPECT_EQ(title, "Noodverlichting verwijderen");
    EXPECT_EQ(message, "Weet je zeker dat je deze noodverlichting wilt verwijderen?");
    EXPECT_EQ(confirm, "Verwijderen");
    EXPECT_EQ(f.storedIds(), (std::vector<qint64>{b, c}));
    // The repair record has to go with its unit, or it would stay behind for an id that no longer
    // exists.
    EXPECT_FALSE(db().stores().herstel().getHerstel(a, HerstelBron::noodverlichting));
    EXPECT_EQ(page->selectedId(), b);
    ASSERT_NE(page->detailView(), nullptr);

    // Deleting the selected unit empties the pane.
    answerConfirm(true);
    f.tapAction(b, "deleteButton");
    EXPECT_EQ(f.storedIds(), (std::vector<qint64>{c}));
    // With the selected unit gone, no neighbour is selected in its place: the selection is empty,
    // the editor is gone and the placeholder returns.
    EXPECT_FALSE(page->selectedId());
    EXPECT_EQ(page->detailView(), nullptr);
    EXPECT_TRUE(page->placeholderLabel()->isVisible());

    // Delete-all names the count.
    f.add({.name = "D"});
    // D was added directly to the store. Without this reload the page would know only C, while the
    // question is expected to name 2 units.
    page->_loadData();
    Fixture::settle();
    answerConfirm(true, &title, &message, &confirm);
    click(page->deleteAllAction());
    EXPECT_EQ(title, "Alle noodverlichting verwijderen");
    EXPECT_EQ(message,
              "Weet je zeker dat je alle 2 noodverlichting(en) in deze inspectie wilt verwijderen? Dit "
              "kan niet ongedaan worden gemaakt.");
    EXPECT_EQ(confirm, "Alles verwijderen");
    EXPECT_TRUE(f.storedIds().empty());
    EXPECT_TRUE(page->cards()->emptyLabel()->isVisible());
    EXPECT_FALSE(page->deleteAllAction()->isEnabled());
}

TEST(NoodverlichtingListPageTest, TheRepairedSwitchInThePaneUpdatesMarkAndCounts)
{
    Fixture f;
    const qint64 a = f.add({.name = "A", .status = "O"});
    NoodverlichtingListPage *page = f.open(1366);
    f.tapCard(a);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->detailView() && !page->detailView()->isLoading(); }));
    EXPECT_FALSE(cardlist::hasTitleMark(f.list(), a));
    QCheckBox *sw = page->detailView()->hersteldSwitch();
    // A check box takes clicks on its indicator and label only. The middle of a wide one could
    // fall outside both, so the click is placed near the left edge.
    QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(8, sw->height() / 2));
    // Mark, count and set are read without settling, so the switch has to update the list
    // directly.
    EXPECT_EQ(page->hersteldeIds(), std::set<qint64>{a});
    EXPECT_TRUE(cardlist::hasTitleMark(f.list(), a));
    EXPECT_EQ(page->filterChip("H")->chipText(), "Hersteld (1)");

    // A status chosen in the pane moves the unit out of a filter that no longer matches.
    click(page->filterChip("O"));
    // The unit is listed for its orange status. It is repaired too, but "H" is not active, so the
    // status change below leaves it without a match.
    ASSERT_TRUE(f.listed(a));
    QTest::mouseClick(page->detailView()->statusButton("G"), Qt::LeftButton);
    Fixture::settle();
    EXPECT_FALSE(f.listed(a));
    EXPECT_EQ(page->filterChip("O")->chipText(), "Oranje (0)");
    // The filter hides the card but does not end the selection, so the editor keeps the unit the
    // user is working on.
    EXPECT_EQ(page->selectedId(), a);
}

TEST(NoodverlichtingListPageTest, TheRecordsSystemEntryOpensItsImportPage)
{
    Fixture f;
    NoodverlichtingListPage *page = f.open(1366);
    // Set up before the click, because opening the import page brings up a dialog that has to be
    // answered. It is rejected, as nothing is to be imported here.
    menutest::DialogAnswerer cancel([](QDialog *dialog) { dialog->reject(); });
    click(page->importLogAction());
    // Waits until the dialog has been answered; the import page is expected to stay on top after
    // that.
    ASSERT_TRUE(uitest::waitUntil([&] { return cancel.asked(); }));
    auto *log = qobject_cast<NoodverlichtingImportLogPage *>(f.root->navigator()->topPage());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->inspectionId(), f.inspectionId);
}

TEST(NoodverlichtingListPageTest, PdfImportDialogTextAndButtonsPerCase)
{
    struct Case
    {
        int components, photos;
        QString address;
        int existing;
        QString message;
        QStringList buttons;
    };
    // Closes the text in all cases, whether or not units exist already.
    const QString tail =
        "\n\nLege velden in Algemene gegevens en de titelpagina worden aangevuld met de gegevens uit het "
        "rapport.";
    // An empty address drops the parentheses along with it. With 0 existing units there is no
    // paragraph about them and two buttons; with 1 or more that paragraph appears, "Vervangen" is
    // offered and the import button reads "Toevoegen".
    const std::vector<Case> cases = {
        {6,
         12,
         "Dorpsstraat 1, Ergenshoven",
         0,
         "6 noodverlichting(en) met 12 foto's gevonden (Dorpsstraat 1, Ergenshoven)." + tail,
         {"Annuleren", "Importeren"}},
        {6, 12, "", 0, "6 noodverlichting(en) met 12 foto's gevonden." + tail, {"Annuleren", "Importeren"}},
        {1,
         0,
         "Kerkplein 3",
         4,
         "1 noodverlichting(en) met 0 foto's gevonden (Kerkplein 3).\n\nEr staan al 4 noodverlichting(en) in "
         "deze "
         "inspectie." +
             tail,
         {"Annuleren", "Vervangen", "Toevoegen"}},
        {2,
         3,
         "",
         1,
         "2 noodverlichting(en) met 3 foto's gevonden.\n\nEr staan al 1 noodverlichting(en) in deze "
         "inspectie." +
             tail,
         {"Annuleren", "Vervangen", "Toevoegen"}},
    };
    QWidget owner;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const QString message =
            NoodverlichtingPdfImportDialog::messageText(c.components, c.photos, c.address, c.existing);
        EXPECT_EQ(message, c.message);
        NoodverlichtingPdfImportDialog dialog(&owner, message, c.existing);
        EXPECT_EQ(dialog.windowTitle(), "Importeren uit PDF");
        EXPECT_EQ(dialog.message(), c.message);
        QStringList buttons;
        // replaceButton() is null when there is nothing to replace, so null entries are skipped.
        // The order here is the order expected in the cases.
        for (QPushButton *b : {dialog.cancelButton(), dialog.replaceButton(), dialog.importButton()})
            if (b)
                buttons << b->text();
        EXPECT_EQ(buttons, c.buttons);
    }
}

TEST(NoodverlichtingListPageTest, TestReportImportAddsReplacesOrStops)
{
    Fixture f;
    const QString report = QStringLiteral(ROVELIN_FIXTURES_DIR "/noodverlichting/rapport.pdf");
    NoodverlichtingListPage *page = f.open(1366);
    FakeFileDialogs &dialogs = f.platform.fileDialogs();

    // No file chosen: nothing happens.
    dialogs.answers = {""};
    click(page->importPdfAction());
    ASSERT_EQ(dialogs.calls.size(), 1u);
    ASSERT_EQ(dialogs.calls[0].types.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].types[0].label, "PDF");
    EXPECT_EQ(dialogs.calls[0].types[0].extensions, QStringList({"pdf", "PDF"}));
    EXPECT_EQ(ProgressIndicator::current(page), nullptr);

    struct Step
    {
        QString answer; // the button pressed
        QStringList buttons;
        bool existingLine;
        size_t unitsAfter;
    };
    // The steps build on each other and must stay in this order: 0 and 6 make 6, adding makes 12,
    // cancelling leaves 12, and replacing brings it back to the 6 of the report.
    const std::vector<Step> steps = {
        {"Importeren", {"Annuleren", "Importeren"}, false, 6},
        {"Toevoegen", {"Annuleren", "Vervangen", "Toevoegen"}, true, 12},
        {"Annuleren", {"Annuleren", "Vervangen", "Toevoegen"}, true, 12},
        {"Vervangen", {"Annuleren", "Vervangen", "Toevoegen"}, true, 6},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.answer.toStdString());
        // A snack bar left from the previous step would satisfy the wait below before this import
        // has finished.
        SnackBar::hideCurrent(f.root.get());
        const size_t before = f.storedIds().size();
        dialogs.answers = {report};
        QString message, indicatorText;
        QStringList buttons;
        bool asked = false;
        // Takes its variables by reference, so the dialog must appear before this round of the
        // loop ends. The wait for asked sees to that.
        uitest::whenShown<NoodverlichtingPdfImportDialog>([&](NoodverlichtingPdfImportDialog *d) {
            asked = true;
            message = d->message();
            for (QPushButton *b : {d->cancelButton(), d->replaceButton(), d->importButton()})
                if (b)
                    buttons << b->text();
            // A second loop, because the click answers the dialog: the texts of all the buttons
            // are collected before one is pressed.
            for (QPushButton *b : {d->cancelButton(), d->replaceButton(), d->importButton()})
                if (b && b->text() == step.answer)
                    b->click();
        });
        // Not click(), since that settles the page and could run past the moment at which the
        // spinner is up.
        QTest::mouseClick(page->importPdfAction(), Qt::LeftButton);
        // The spinner that cannot be dismissed stands while the report is read.
        if (ProgressIndicator *indicator = ProgressIndicator::current(page))
            indicatorText = indicator->message();
        EXPECT_EQ(indicatorText, "Rapport inlezen…");
        // Reading the report goes on after the click has returned, so the question is waited for,
        // with 30 seconds allowed.
        ASSERT_TRUE(uitest::waitUntil([&] { return asked; }, 30000));
        EXPECT_EQ(buttons, step.buttons);
        EXPECT_TRUE(message.startsWith("6 noodverlichting(en) met 12 foto's gevonden (Dorpsstraat 1, 1234 AB "
                                       "Ergenshoven)."))
            << message.toStdString();
        // The number named is the count before this step: 6 when adding, 12 when cancelling and
        // when replacing. In the first step it is 0 and the sentence must be absent.
        EXPECT_EQ(
            message.contains(QString("Er staan al %1 noodverlichting(en) in deze inspectie.").arg(before)),
            step.existingLine);
        // A cancelled import reports nothing, so there is no text to wait for. Settling gives a
        // wrong message the chance to appear.
        if (step.answer == "Annuleren") {
            Fixture::settle();
            EXPECT_EQ(f.snackText(), "");
        } else {
            // The snack bar closes a successful import, so the row counts below are read only once
            // it is up.
            ASSERT_TRUE(uitest::waitUntil([&] { return !f.snackText().isEmpty(); }, 30000));
            EXPECT_EQ(f.snackText(), "6 noodverlichting(en) en 12 foto's geïmporteerd.");
        }
        EXPECT_EQ(f.storedIds().size(), step.unitsAfter);
        EXPECT_EQ(f.shownIds(), f.storedIds());
        EXPECT_EQ(ProgressIndicator::current(page), nullptr);
    }

    // A file that is no readable report: the reader's reason after the failure phrase, nothing asked.
    const size_t before = f.storedIds().size();
    bool asked = false;
    // Not expected to run. Should the question come up after all, it is cancelled so that the test
    // does not hang, and asked records it.
    uitest::whenShown<NoodverlichtingPdfImportDialog>([&](NoodverlichtingPdfImportDialog *d) {
        asked = true;
        d->cancelButton()->click();
    });
    dialogs.answers = {QStringLiteral(ROVELIN_FIXTURES_DIR "/noodverlichting/geen_paginas.pdf")};
    click(page->importPdfAction());
    ASSERT_TRUE(uitest::waitUntil([&] { return f.snackText().startsWith("Importeren mislukt"); }, 30000));
    EXPECT_EQ(f.snackText(), "Importeren mislukt: Geen pagina's gevonden in de PDF.");
    EXPECT_FALSE(asked);
    EXPECT_EQ(ProgressIndicator::current(page), nullptr);
    EXPECT_EQ(f.storedIds().size(), before);
}

TEST(NoodverlichtingListPageTest, WorkbookExportAndImport)
{
    Fixture f;
    f.add({.name = "Gang", .nameCode = "NV-1", .status = "R"});
    f.add({.name = "Trap", .status = "O"});
    NoodverlichtingListPage *page = f.open(1366);

    // Export: the one file to the share sheet, without text or subject.
    click(page->exportAction());
    ASSERT_EQ(f.platform.shareSheet().requests.size(), 1u);
    // Copied, because the same list of requests is looked at again after the failed export.
    const ShareRequest request = f.platform.shareSheet().requests.front();
    ASSERT_EQ(request.files.size(), 1);
    EXPECT_TRUE(request.text.isEmpty());
    EXPECT_TRUE(request.subject.isEmpty());
    const QString workbook = request.files.front();
    EXPECT_TRUE(QFileInfo(workbook).fileName().startsWith("noodverlichting_"));
    EXPECT_TRUE(workbook.endsWith(".xlsx"));
    EXPECT_TRUE(QFile::exists(workbook));

    // Import: the sheet's units after the existing ones, and the count.
    FakeFileDialogs &dialogs = f.platform.fileDialogs();
    // The workbook just exported is read back, so this also checks that the import understands
    // what the export writes.
    dialogs.answers = {workbook};
    click(page->importExcelAction());
    ASSERT_EQ(dialogs.calls.back().types.size(), 1u);
    EXPECT_EQ(dialogs.calls.back().types[0].label, "Excel");
    EXPECT_EQ(dialogs.calls.back().types[0].extensions, QStringList({"xlsx"}));
    EXPECT_EQ(f.snackText(), "2 noodverlichting(en) geïmporteerd.");
    // Nothing is replaced or merged: the two units from the workbook come on top of the two they
    // were exported from.
    ASSERT_EQ(f.storedIds().size(), 4u);
    EXPECT_EQ(f.shownIds(), f.storedIds());
    // Index 2 is the first imported unit, behind the two existing ones. Its title shows that name
    // and code both survived the round trip.
    EXPECT_EQ(cardlist::title(f.list(), f.storedIds()[2]), "NV-1  Gang");

    // A file that is no workbook, and an export that cannot be written.
    const QString text = QDir(f.documents.path()).filePath("geen.xlsx");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("geen werkmap");
    file.close();
    dialogs.answers = {text};
    click(page->importExcelAction());
    EXPECT_TRUE(f.snackText().startsWith("Importeren mislukt: ")) << f.snackText().toStdString();
    // The text must be longer than the phrase itself, so a reason has to follow, whatever its
    // wording.
    EXPECT_GT(f.snackText().size(), QString("Importeren mislukt: ").size());
    EXPECT_EQ(f.storedIds().size(), 4u);

    // A plain file takes the place of the export folder, so no workbook can be written inside it.
    // The folder of the first export has to go first, as the two cannot share a name.
    QDir(QDir(f.documents.path()).filePath("exports")).removeRecursively();
    QFile blocker(QDir(f.documents.path()).filePath("exports"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    click(page->exportAction());
    EXPECT_TRUE(f.snackText().startsWith("Exporteren mislukt: ")) << f.snackText().toStdString();
    // Still the one request of the first export: a failed export must not open the share sheet.
    EXPECT_EQ(f.platform.shareSheet().requests.size(), 1u);
}

// While a workbook imports, the indicator counts the rows stored and offers "Annuleren", which
// ends the import with none of its rows stored.
TEST(NoodverlichtingListPageTest, AWorkbookImportCountsItsRowsAndCanBeCancelled)
{
    Fixture f;
    // This number comes back in the progress text, which the pattern below expects to end in "van
    // 300".
    for (int i = 0; i < 300; ++i)
        f.add({.name = QStringLiteral("Unit %1").arg(i)});
    const QString workbook =
        NoodverlichtingExportService(db()).generateExcel(f.inspectionId, f.documents.path());
    NoodverlichtingListPage *page = f.open(1366);
    const std::size_t before = f.storedIds().size();
    // Each stored row made slow, so the import is seen under way.
    db().execute(
        "CREATE TRIGGER traag AFTER INSERT ON noodverlichting_installations BEGIN SELECT COUNT(*) FROM "
        "sqlite_master a, sqlite_master b, sqlite_master c; END");
    QString seen;
    QString cancelText;
    // The click further down returns only when the import has ended, so cancelling has to happen
    // from a timer that fires while the import lets events through.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ProgressIndicator *indicator = ProgressIndicator::current(page);
        if (!indicator || !indicator->cancelButton() || !indicator->cancelButton()->isEnabled())
            return;
        // The first digit may not be 0, so the cancel comes only after at least one row has been
        // counted as stored. That gives the import something to undo.
        static const QRegularExpression count(QStringLiteral("^[1-9]\\d* van 300$"));
        if (!count.match(indicator->message()).hasMatch())
            return;
        // Both texts are read before the click, since cancelling may take the indicator away.
        seen = indicator->message();
        cancelText = indicator->cancelButton()->text();
        indicator->cancelButton()->click();
        // Stops after the one click, so the cancel button is pressed once.
        watch.stop();
    });
    watch.start();
    f.platform.fileDialogs().answers = {workbook};
    click(page->importExcelAction());
    // The import has ended by now, so the slowing trigger can go before the results are checked.
    db().execute("DROP TRIGGER traag");
    // Empty would mean that the import ended before a count was ever seen, and the cancel was
    // never tried.
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_EQ(cancelText, "Annuleren");
    EXPECT_EQ(f.snackText(), "Importeren geannuleerd");
    // The count is back at 300: the rows stored before the cancel are gone as well, not just the
    // remaining ones left out.
    EXPECT_EQ(f.storedIds().size(), before);
    EXPECT_EQ(ProgressIndicator::current(page), nullptr);
}

TEST(NoodverlichtingListPageTest, Screenshots)
{
    // Runs only on request, as the pictures are for looking at and the test compares nothing in
    // them. GTEST_SKIP() leaves the test here, before any window is built.
    if (qEnvironmentVariable("ROVELIN_SCREENSHOTS").isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOTS to a folder to look at the screens";
    Fixture f;
    f.add({.name = "Noodverlichting gang",
           .nameCode = "NV-01",
           .location = "Begane grond",
           .locationA = "Gang",
           .status = "R"});
    // Carries the most on one card: a code, a long location, a repaired mark and the orange badge.
    // It is also the unit opened in the pane.
    const qint64 second =
        f.add({.name = "Uitgang",
               .nameCode = "NV-02",
               .location = "Begane grond",
               .locationA = "Hoofdingang",
               .locationB = "Boven de deur bij de receptie en de trap naar de eerste verdieping",
               .status = "O"},
              true);
    f.add({.name = "Trappenhuis", .location = "1e verdieping", .status = "G"});
    // Neither name nor code, so the pictures also show a title built from the id.
    f.add({.status = "X"});
    NoodverlichtingListPage *page = f.open(1366);
    f.tapCard(second);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->detailView() && !page->detailView()->isLoading(); }));
    pagetest::screenshot(f.root.get(), "noodverlichting_list_wide");
    // The wide page is closed before the narrow one opens, and its pointer is not used again: the
    // filter click below goes through f.page.
    f.root->navigator()->pop();
    Fixture::settle();
    f.open(600);
    pagetest::screenshot(f.root.get(), "noodverlichting_list_narrow");
    // Only NV-02 is orange, so the last picture shows the narrow list with a single card and an
    // active chip.
    click(f.page->filterChip("O"));
    pagetest::screenshot(f.root.get(), "noodverlichting_list_narrow_filtered");
}
