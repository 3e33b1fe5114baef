/*
 * Drives the sketch page, where blocks for switchboards and components are joined by connections,
 * with simulated clicks, and compares what the page shows with what the database holds. Each test
 * builds one Env with one inspection, then fills the sketch through the store before opening the
 * page or through the toolbar afterwards. Answers to dialogs and sheets must be set up before the
 * click that opens them. The effect of a tap can come after the click returns, so it is usually
 * polled for. Positions are canvas units, mapped through the view's transformation to the pixels
 * that are clicked.
 */
#include <gtest/gtest.h>

#include "domain/schets_indeling.h"
#include "screens/drawings/digitale_schets_page.h"
#include "screens/drawings/schets_werkbalk.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "services/sql/sql_database.h"
#include "support/menu_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/bottom_sheet.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/snack_bar.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <optional>

using menutest::DialogAnswerer;

namespace {

// Holds one inspection in a database of its own. A test can call open() again to see what a new
// page makes of the stored sketch.
struct Env
{
    Env() : db(env.databasePath())
    {
        AppTheme::apply(*qApp);
        inspectionId = db.stores().inspections().createInspection();
    }

    // The sort order counts up per call, so switchboards keep the order in which a test adds them;
    // the expected positions and picker lists depend on that.
    qint64 addSwitchboard(const QString &name, const QString &location = {})
    {
        SwitchboardFields f;
        f.name = name;
        f.location = location;
        f.sortOrder = sortOrder++;
        return db.stores().switchboards().insertSwitchboard(Switchboard(inspectionId, f));
    }

    // The caller owns the page and must let it go before the Env, whose database it uses;
    // declaring it after the Env does that.
    std::unique_ptr<DigitaleSchetsPage> open()
    {
        auto page =
            std::make_unique<DigitaleSchetsPage>(inspectionId, ScreenServices{db, PhotoService::instance()});
        page->resize(1100, 760);
        page->show();
        // An EXPECT, because gtest's ASSERT macros only work in functions that return void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }

    // Reads the row directly instead of through the store. That tells "no row" (nullopt) from a
    // stored empty sketch, and shows damaged text exactly as it stands.
    std::optional<QString> storedJson()
    {
        const auto rows = db.database().rawQuery(
            "SELECT data_json FROM digitale_schetsen WHERE inspection_id = ?", {SqlValue(inspectionId)});
        if (rows.empty())
            return std::nullopt;
        return rows.front().text("data_json");
    }

    // Reads from the database on each call, so a value checked here was really written and is not
    // just held by the page.
    DigitaleSchets stored() { return db.stores().drawings().getDigitaleSchets(inspectionId); }

    // The order of these members matters: db is built from env's path, so env must come first, and
    // it is then also destroyed last.
    TestEnv env;
    TestDatabase db;
    qint64 inspectionId = 0;
    int sortOrder = 0;
};

// An empty list gives a block with an empty id, so a polling condition can read a field before
// anything is stored.
SchetsBlok first(const QList<SchetsBlok> &list)
{
    return list.isEmpty() ? SchetsBlok(QString()) : list.first();
}

SchetsVerbinding first(const QList<SchetsVerbinding> &list)
{
    return list.isEmpty() ? SchetsVerbinding({}, {}, {}, "<geen>") : list.first();
}

// Keeps the order of the list, so a comparison checks the order of the blocks as well as their
// places. Whole numbers print without decimals: x 40 and y 230 give "40,230".
QStringList positions(const QList<SchetsBlok> &blokken)
{
    QStringList out;
    for (const SchetsBlok &b : blokken)
        out.append(QString("%1,%2").arg(b.x()).arg(b.y()));
    return out;
}

// Hidden buttons are passed over and the text must match in full. The result is null without a
// match, and callers click it directly.
QPushButton *buttonWithText(QWidget *root, const QString &text)
{
    for (QPushButton *button : root->findChildren<QPushButton *>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

// Returns an empty string when no snack bar is up, so it can be used in a polling condition.
QString snackText(QWidget *context)
{
    SnackBar *bar = SnackBar::current(context);
    if (!bar)
        return {};
    for (QLabel *label : bar->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            return label->text();
    return {};
}

// Clicks the centre of a block as a user would: press and release without moving.
void tapBlock(DigitaleSchetsPage &page, const QString &id)
{
    QWidget *block = page.blokWidget(id);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(block, nullptr);
    const QPointF centre = block->geometry().center();
    // The block's geometry is in canvas units and the click needs viewport pixels. At zoom 0.7
    // without a shift, canvas point (100, 200) is clicked at (70, 140).
    const QPoint viewPos = page.view()->transformation().map(centre).toPoint();
    QTest::mouseClick(page.view()->viewport(), Qt::LeftButton, {}, viewPos);
}

void tapCanvas(DigitaleSchetsPage &page, QPointF canvasPos)
{
    QTest::mouseClick(page.view()->viewport(), Qt::LeftButton, {},
                      page.view()->transformation().map(canvasPos).toPoint());
    // Lets the page handle the click before the caller goes on, which matters where a test expects
    // nothing to happen.
    QTest::qWait(20);
}

// Adds a component through the app bar and its dialog.
void addComponent(DigitaleSchetsPage &page, const QString &label, const QString &soort = {})
{
    DialogAnswerer answer([&](QDialog *dialog) {
        if (!soort.isEmpty()) {
            auto *dropdown = dialog->findChild<CustomDropdown *>("soortDropdown");
            // The kind must be spelled exactly as in the list: findText gives -1 for an unknown
            // text, which would leave nothing selected.
            dropdown->comboBox()->setCurrentIndex(dropdown->comboBox()->findText(soort));
            // Setting the index from code does not emit activated(), which a user's choice does,
            // so it is emitted by hand.
            emit dropdown->comboBox()->activated(dropdown->comboBox()->currentIndex());
        }
        auto *field = dialog->findChild<CustomTextField *>("omschrijvingField");
        QTest::keyClicks(field->lineEdit(), label);
        buttonWithText(dialog, "Toevoegen")->click();
    });
    page.werkbalk()->onderdeelButton()->click();
    // The dialog has been answered by the time click() returns, so this needs no polling.
    EXPECT_TRUE(answer.asked());
}

// Answers the next modal dialog with this object name (a bottom sheet may show first).
void whenDialogShown(const QString &name, std::function<void(QDialog *)> act)
{
    // Looks every 10 ms until the named dialog is the active modal one, and skips others such as
    // the sheet before it. The name and the action are copied into the timer, which outlives this
    // call; what the action itself captures by reference must live until it has run.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != name)
            return;
        // Stopped before the action runs, since typing and clicking there can run events and a
        // second timeout would answer the dialog twice.
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start(10);
}

} // namespace

TEST(DigitaleSchetsPageTest, FirstOpeningFillsOneRowOfSwitchboardsOnce)
{
    Env e;
    e.addSwitchboard("HVK", "Kelder");
    e.addSwitchboard("OV1");
    e.addSwitchboard("OV2");
    {
        auto page = e.open();
        // The blocks stand in one row, 240 apart: 40, 280, 520.
        EXPECT_EQ(positions(page->blokken()), QStringList({"40,40", "280,40", "520,40"}));
        const DigitaleSchets stored = e.stored();
        // An id shows that the filled sketch was saved on opening, without any action by the user.
        ASSERT_TRUE(stored.id());
        ASSERT_EQ(stored.blokken().size(), 3);
        EXPECT_EQ(stored.blokken()[0].type(), "verdeler");
        // Delete every block: the stored sketch stays empty on the next opening.
        for (const SchetsBlok &blok : QList<SchetsBlok>(page->blokken())) {
            // The loop runs over a copy of the list, because each deletion changes the page's own.
            DialogAnswerer none([](QDialog *) {});
            uitest::whenShown<BottomSheet>(
                [](BottomSheet *sheet) { sheet->findChild<QPushButton *>("blokActie_verwijder")->click(); });
            tapBlock(*page, blok.id());
            // The block must be gone before the next tap, or two sheets could overlap.
            ASSERT_TRUE(uitest::waitUntil([&] { return page->blokWidget(blok.id()) == nullptr; }));
        }
        EXPECT_TRUE(page->emptyView()->isVisible());
    }
    // The three switchboards still exist, so only the stored empty sketch keeps this opening from
    // filling the row again.
    auto again = e.open();
    EXPECT_TRUE(again->blokken().isEmpty());
    EXPECT_TRUE(again->emptyView()->isVisible());
    EXPECT_TRUE(e.stored().blokken().isEmpty());
}

TEST(DigitaleSchetsPageTest, WithoutSwitchboardsTheEmptyViewAndNothingStored)
{
    Env e;
    auto page = e.open();
    EXPECT_TRUE(page->emptyView()->isVisible());
    // There must be no row at all, not just an empty sketch: a stored empty one would stop the
    // filling once switchboards are added.
    EXPECT_FALSE(e.storedJson());
    // Each refusal has its snack bar.
    page->werkbalk()->verdelersButton()->click();
    EXPECT_EQ(snackText(page.get()), "Deze inspectie heeft nog geen verdelers.");
    addComponent(*page, "Net", "Hoofdaansluiting");
    ASSERT_EQ(page->blokken().size(), 1);
    EXPECT_EQ(positions(page->blokken()), QStringList({"40,40"}));
    EXPECT_EQ(page->blokken()[0].label(), "Net");
    EXPECT_EQ(page->blokken()[0].soort(), "Hoofdaansluiting");
    // The first component is what creates the row.
    EXPECT_TRUE(e.storedJson());
}

TEST(DigitaleSchetsPageTest, NewBlocksLandOnTheNextRowAndThePickerOffersTheMissingSwitchboards)
{
    Env e;
    QList<qint64> ids;
    for (const char *name : {"A", "B", "C", "D", "E"})
        ids.append(e.addSwitchboard(name));
    SchetsBlokFields inSketch;
    inSketch.type = "verdeler";
    // B is in the sketch at y 230 and D at y 40, so the picker must offer A, C and E. The lowest
    // block decides the next row.
    inSketch.switchboardId = ids[1];
    inSketch.y = 230;
    SchetsBlokFields other = inSketch;
    other.switchboardId = ids[3];
    other.x = 240;
    other.y = 40;
    e.db.stores().drawings().saveDigitaleSchets(DigitaleSchets(
        e.inspectionId, std::nullopt, {SchetsBlok("1", inSketch), SchetsBlok("2", other)}, {}, false));
    auto page = e.open();

    QStringList offered;
    DialogAnswerer answer([&](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>("verdelersLijst");
        for (int i = 0; i < list->count(); ++i) {
            offered.append(list->item(i)->text());
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
        }
        // Item 1 is C. It is left out now and is the one switchboard remaining for the second use
        // of the picker.
        list->item(1)->setCheckState(Qt::Unchecked);
        buttonWithText(dialog, "Toevoegen")->click();
    });
    page->werkbalk()->verdelersButton()->click();
    EXPECT_EQ(offered, QStringList({"A", "C", "E"}));
    ASSERT_EQ(page->blokken().size(), 4);
    // The next row lies 190 below the lowest block, 230 + 190 = 420, and starts again at x 40.
    EXPECT_EQ(positions(page->blokken()).mid(2), QStringList({"40,420", "280,420"}));
    EXPECT_EQ(page->blokken()[2].switchboardId(), ids[0]);
    EXPECT_EQ(page->blokken()[3].switchboardId(), ids[4]);

    // A component goes to the next row too, and when every switchboard is in, the picker refuses.
    addComponent(*page, "Meter", "kWh-meter");
    // The two new blocks are now the lowest, so the row after them is at 420 + 190 = 610.
    EXPECT_EQ(positions(page->blokken()).last(), "40,610");
    DialogAnswerer all([&](QDialog *dialog) { buttonWithText(dialog, "Toevoegen")->click(); });
    // The first click adds C, the last one missing; the second finds nothing to offer and shows
    // the snack bar.
    page->werkbalk()->verdelersButton()->click();
    page->werkbalk()->verdelersButton()->click();
    EXPECT_EQ(snackText(page.get()), "Alle verdelers staan al in de schets.");
    // Two from the start, then A and E, the meter, and C.
    EXPECT_EQ(e.stored().blokken().size(), 6);
}

TEST(DigitaleSchetsPageTest, ConnectModeMakesOneConnectionPerPair)
{
    Env e;
    auto page = e.open();
    addComponent(*page, "A");
    addComponent(*page, "B");
    addComponent(*page, "C");
    // The ids are copied, so the taps below do not depend on the page's list.
    const QString a = page->blokken()[0].id(), b = page->blokken()[1].id(), c = page->blokken()[2].id();

    page->werkbalk()->verbindenButton()->click();
    EXPECT_TRUE(page->werkbalk()->connectBanner()->isVisible());
    EXPECT_EQ(page->werkbalk()->connectBannerText(), "Tik op het voedende blok (bijv. de hoofdverdeler).");
    EXPECT_EQ(page->werkbalk()->verbindenButton()->toolTip(), "Verbinden stoppen");
    tapBlock(*page, a);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->connectSource() == a; }));
    EXPECT_EQ(page->werkbalk()->connectBannerText(), "Tik nu op het blok dat hieruit gevoed wordt.");
    tapBlock(*page, b);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->verbindingen().size() == 1; }));
    // A finished connection clears the source but leaves the mode on, so the next pair can be
    // tapped straight away.
    EXPECT_FALSE(page->connectSource());
    EXPECT_TRUE(page->connectMode());

    // B to A is the same pair, refused either way.
    tapBlock(*page, b);
    // The first tap must be handled as the source before the second one comes, or the pair would
    // not be complete.
    QTest::qWait(20);
    tapBlock(*page, a);
    ASSERT_TRUE(
        uitest::waitUntil([&] { return snackText(page.get()) == "Deze blokken zijn al verbonden."; }));
    EXPECT_EQ(page->verbindingen().size(), 1);
    // A refusal clears the source too, so the next tap starts a new pair.
    EXPECT_FALSE(page->connectSource());

    // A to C is a second connection from A; a tap on the canvas clears a picked source.
    tapBlock(*page, a);
    QTest::qWait(20);
    tapBlock(*page, c);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->verbindingen().size() == 2; }));
    EXPECT_EQ(page->verbindingen()[1].van(), a);
    EXPECT_EQ(page->verbindingen()[1].naar(), c);
    tapBlock(*page, a);
    QTest::qWait(20);
    // A point far from the blocks, so the tap reaches the bare canvas.
    tapCanvas(*page, QPointF(1500, 1200));
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->connectSource(); }));

    page->werkbalk()->connectBannerDone()->click();
    EXPECT_FALSE(page->connectMode());
    EXPECT_FALSE(page->werkbalk()->connectBanner()->isVisible());
    // Neither the refused pair nor the cleared source left a connection in the database.
    EXPECT_EQ(e.stored().verbindingen().size(), 2);

    // "Verbinden vanaf hier" starts it with that block as the source.
    uitest::whenShown<BottomSheet>(
        [](BottomSheet *sheet) { sheet->findChild<QPushButton *>("blokActie_verbind")->click(); });
    // Connect mode is off here, so the tap opens the block's sheet instead of picking a source.
    tapBlock(*page, c);
    ASSERT_TRUE(uitest::waitUntil([&] { return page->connectMode() && page->connectSource() == c; }));
}

TEST(DigitaleSchetsPageTest, ClickNearALineOpensTheConnectionWithinTheTolerance)
{
    Env e;
    SchetsBlokFields a;
    a.x = 40;
    a.y = 40;
    a.label = "Net";
    SchetsBlokFields b = a;
    b.x = 540;
    b.label = "Meter";
    // Side by side: the route is the line y = 76 from x 240 to x 540.
    e.db.stores().drawings().saveDigitaleSchets(
        DigitaleSchets(e.inspectionId, std::nullopt, {SchetsBlok("a", a), SchetsBlok("b", b)},
                       {SchetsVerbinding("v", "a", "b", "oud")}, false));
    auto page = e.open();

    // The point lies straight below the segment, so the distance is 87.9 - 76 = 11.9, just inside
    // the limit of 12.
    EXPECT_DOUBLE_EQ(_afstandTotSegment(QPointF(300, 87.9), QPointF(240, 76), QPointF(540, 76)), 11.9);
    // Within 12 units: the dialog; then an empty label is stored as "".
    DialogAnswerer save([&](QDialog *dialog) {
        EXPECT_EQ(dialog->findChild<QLabel *>("verbindingRoute")->text(), "Net  →  Meter");
        auto *field = dialog->findChild<CustomTextField *>("labelField");
        EXPECT_EQ(field->text(), "oud");
        field->lineEdit()->clear();
        buttonWithText(dialog, "Opslaan")->click();
    });
    // Halfway along the line, at x 390, and 85 - 76 = 9 units below it.
    tapCanvas(*page, QPointF(390, 85));
    ASSERT_TRUE(uitest::waitUntil([&] { return save.asked(); }));
    ASSERT_TRUE(uitest::waitUntil([&] { return first(e.stored().verbindingen()).label().isEmpty(); }));

    {
        // 12 units away nothing opens; in connect mode nothing opens either.
        DialogAnswerer never([](QDialog *dialog) { dialog->reject(); });
        // 88.5 is 12.5 below the line. The click lands on a whole pixel, at scale 1 on 89, which
        // is still outside.
        tapCanvas(*page, QPointF(390, 88.5));
        page->werkbalk()->verbindenButton()->click();
        // One unit from the line, close enough to open the dialog, so only connect mode holds it
        // back.
        tapCanvas(*page, QPointF(390, 77));
        QTest::qWait(50);
        EXPECT_FALSE(never.asked());
        // Connect mode is switched off again, or the taps below would not open the dialog.
        page->werkbalk()->verbindenButton()->click();
    }

    // A typed "verwijder" is a label; only the button deletes.
    DialogAnswerer typed([&](QDialog *dialog) {
        // The label was cleared above, so this text becomes the whole label. It is stored with a
        // capital, as the check below expects.
        QTest::keyClicks(dialog->findChild<CustomTextField *>("labelField")->lineEdit(), "verwijder");
        buttonWithText(dialog, "Opslaan")->click();
    });
    tapCanvas(*page, QPointF(390, 76));
    ASSERT_TRUE(uitest::waitUntil([&] { return typed.asked(); }));
    ASSERT_TRUE(uitest::waitUntil([&] { return first(page->verbindingen()).label() == "Verwijder"; }));
    DialogAnswerer remove([&](QDialog *dialog) { buttonWithText(dialog, "Verwijderen")->click(); });
    tapCanvas(*page, QPointF(390, 76));
    ASSERT_TRUE(uitest::waitUntil([&] { return page->verbindingen().isEmpty(); }));
    EXPECT_TRUE(e.stored().verbindingen().isEmpty());
}

// The sketch's one-field dialogs confirm with Enter in their field: a new component keeps its
// description, a connection its label.
TEST(DigitaleSchetsPageTest, EnterInTheOneFieldDialogsConfirmsThem)
{
    Env e;
    SchetsBlokFields a;
    a.x = 40;
    a.y = 40;
    a.label = "Net";
    SchetsBlokFields b = a;
    b.x = 540;
    b.label = "Meter";
    e.db.stores().drawings().saveDigitaleSchets(
        DigitaleSchets(e.inspectionId, std::nullopt, {SchetsBlok("a", a), SchetsBlok("b", b)},
                       {SchetsVerbinding("v", "a", "b", "oud")}, false));
    auto page = e.open();

    // Read while the dialog is open and checked after it has closed, because the button is gone by
    // then.
    bool confirmIsDefault = false;
    DialogAnswerer component([&](QDialog *dialog) {
        QLineEdit *line = dialog->findChild<CustomTextField *>("omschrijvingField")->lineEdit();
        confirmIsDefault = buttonWithText(dialog, "Toevoegen")->isDefault();
        // Focus is set by hand here; the connection dialog below must put it in its field by
        // itself.
        line->setFocus();
        QTest::keyClicks(line, "Hoofdschakelaar");
        // Return here and the keypad's Enter in the next dialog are two different keys in Qt; both
        // must confirm.
        QTest::keyClick(line, Qt::Key_Return);
    });
    page->werkbalk()->onderdeelButton()->click();
    ASSERT_TRUE(component.asked());
    EXPECT_TRUE(confirmIsDefault);
    ASSERT_EQ(page->blokken().size(), 3);
    EXPECT_EQ(page->blokken().last().label(), "Hoofdschakelaar");
    EXPECT_EQ(e.stored().blokken().size(), 3);

    // Reset, so the second check cannot pass on the result of the first dialog.
    confirmIsDefault = false;
    DialogAnswerer connection([&](QDialog *dialog) {
        QLineEdit *line = dialog->findChild<CustomTextField *>("labelField")->lineEdit();
        confirmIsDefault = buttonWithText(dialog, "Opslaan")->isDefault();
        ASSERT_TRUE(uitest::waitUntil([&] { return line->hasFocus(); }));
        // Selects "oud", so that typing replaces it instead of adding to it.
        line->selectAll();
        QTest::keyClicks(line, "YMvK 5x10");
        QTest::keyClick(line, Qt::Key_Enter, Qt::KeypadModifier);
    });
    tapCanvas(*page, QPointF(390, 76));
    ASSERT_TRUE(uitest::waitUntil([&] { return connection.asked(); }));
    EXPECT_TRUE(confirmIsDefault);
    ASSERT_TRUE(uitest::waitUntil([&] { return first(e.stored().verbindingen()).label() == "YMvK 5x10"; }));
    // The label of the existing connection changed; no second one was made.
    EXPECT_EQ(page->verbindingen().size(), 1);
}

TEST(DigitaleSchetsPageTest, BlockSheetStoresTheRemarkOrRemovesTheBlockWithItsConnections)
{
    Env e;
    SchetsBlokFields vreemd;
    // A kind that the dropdown does not have, used further on to see whether an edit keeps it.
    vreemd.soort = "Windturbine";
    vreemd.label = "Turbine";
    SchetsBlokFields net;
    // Places this block apart from the other, so a tap on either hits the right one.
    net.x = 300;
    e.db.stores().drawings().saveDigitaleSchets(
        DigitaleSchets(e.inspectionId, std::nullopt, {SchetsBlok("t", vreemd), SchetsBlok("n", net)},
                       {SchetsVerbinding("v", "n", "t")}, false));
    auto page = e.open();

    // A remark edited and the sheet dismissed is stored.
    uitest::whenShown<BottomSheet>([](BottomSheet *sheet) {
        auto *field = sheet->findChild<CustomTextField *>("opmerkingField");
        QTest::keyClicks(field->plainTextEdit(), "Nieuw");
        // Closes the sheet without a button, and the remark must be stored all the same.
        sheet->reject();
    });
    tapBlock(*page, "t");
    // Block "t" was saved first, so it is the first in the stored list.
    ASSERT_TRUE(uitest::waitUntil([&] { return first(e.stored().blokken()).opmerking() == "Nieuw"; }));

    // An unknown kind shows "Overig" and is kept when only the description changes.
    QString shownKind;
    bool edited = false;
    // Two modal windows follow each other here, the sheet and then the component dialog. Both
    // answers are set up before the tap, and this one waits by name until the sheet is gone.
    whenDialogShown("onderdeelDialog", [&](QDialog *dialog) {
        edited = true;
        shownKind = dialog->findChild<CustomDropdown *>("soortDropdown")->comboBox()->currentText();
        auto *field = dialog->findChild<CustomTextField *>("omschrijvingField");
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), "Molen");
        buttonWithText(dialog, "Opslaan")->click();
    });
    uitest::whenShown<BottomSheet>(
        [](BottomSheet *sheet) { sheet->findChild<QPushButton *>("blokActie_wijzig")->click(); });
    tapBlock(*page, "t");
    // The answer runs from a timer, so the test waits for its flag before it reads what the dialog
    // showed.
    ASSERT_TRUE(uitest::waitUntil([&] { return edited; }));
    ASSERT_TRUE(uitest::waitUntil([&] { return first(e.stored().blokken()).label() == "Molen"; }));
    EXPECT_EQ(shownKind, "Overig");
    // The dropdown's "Overig" is for display only; the kind that was stored stays.
    EXPECT_EQ(first(e.stored().blokken()).soort(), "Windturbine");

    // Edited, then removed: gone with its connection, the remark never written.
    const QString before = *e.storedJson();
    uitest::whenShown<BottomSheet>([](BottomSheet *sheet) {
        QTest::keyClicks(sheet->findChild<CustomTextField *>("opmerkingField")->plainTextEdit(), " en meer");
        sheet->findChild<QPushButton *>("blokActie_verwijder")->click();
    });
    tapBlock(*page, "t");
    ASSERT_TRUE(uitest::waitUntil([&] { return page->blokken().size() == 1; }));
    // The connection ended at "t", so it goes with the block, although its other end stays.
    EXPECT_TRUE(page->verbindingen().isEmpty());
    EXPECT_FALSE(e.storedJson()->contains("en meer"));
    // The removal was written, so the missing remark is not simply due to a save that never
    // happened.
    EXPECT_NE(*e.storedJson(), before);
}

TEST(DigitaleSchetsPageTest, DraggingStoresAtReleaseStopsAtZeroAndGrowsTheCanvas)
{
    Env e;
    SchetsBlokFields f;
    f.x = 100;
    f.y = 100;
    e.db.stores().drawings().saveDigitaleSchets(
        DigitaleSchets(e.inspectionId, std::nullopt, {SchetsBlok("a", f)}, {}, false));
    auto page = e.open();
    QWidget *viewport = page->view()->viewport();
    // Maps with the transformation at the moment of the call, so each point stays right if the
    // view moves during the drag.
    auto toView = [&](QPointF p) { return page->view()->transformation().map(p).toPoint(); };

    // The block is gripped 50 right of and 30 below its corner at (100, 100).
    QTest::mousePress(viewport, Qt::LeftButton, {}, toView(QPointF(150, 130)));
    QTest::mouseMove(viewport, toView(QPointF(120, 130)));
    // The pointer at x 0 would put the corner at 0 - 50 = -50, so the block is held at 0.
    QTest::mouseMove(viewport, toView(QPointF(0, 150)));
    EXPECT_EQ(page->blokken()[0].x(), 0);
    EXPECT_EQ(e.stored().blokken()[0].x(), 100); // not written while dragging
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, toView(QPointF(0, 150)));
    ASSERT_TRUE(uitest::waitUntil([&] { return e.stored().blokken()[0].x() == 0; }));
    // Only the direction is checked: the pointer went down from 130 to 150, so y must have grown.
    EXPECT_GT(e.stored().blokken()[0].y(), 100);

    // Far to the right: the canvas grows to x + 200 + 600.
    SchetsBlokChanges c;
    c.x = 1900;
    // The block is at x 0 here and needs only 0 + 200 + 600 = 800, so this is the smallest width
    // the canvas takes.
    EXPECT_EQ(page->_canvasGrootte().width(), 2000);
    e.db.stores().drawings().saveDigitaleSchets(
        DigitaleSchets(e.inspectionId, std::nullopt, {page->blokken()[0].copyWith(c)}, {}, false));
    auto moved = e.open();
    // 1900 + 200 + 600 = 2700, more than the smallest width.
    EXPECT_EQ(moved->_canvasGrootte().width(), 2700);
    EXPECT_EQ(moved->canvas()->width(), 2700);
}

TEST(DigitaleSchetsPageTest, InPdfToggleAndLayoutButton)
{
    Env e;
    SchetsBlokFields f;
    // Both blocks start on the same spot, so the layout has to move them apart.
    f.x = 900;
    f.y = 700;
    e.db.stores().drawings().saveDigitaleSchets(DigitaleSchets(e.inspectionId, std::nullopt,
                                                               {SchetsBlok("a", f), SchetsBlok("b", f)},
                                                               {SchetsVerbinding("v", "a", "b")}, false));
    auto page = e.open();
    page->werkbalk()->pdfButton()->click();
    // The toggle is stored at once, without a separate save.
    EXPECT_TRUE(e.stored().inPdf());
    EXPECT_EQ(snackText(page.get()), "De schets wordt opgenomen in de PDF.");
    EXPECT_EQ(page->werkbalk()->pdfButton()->toolTip(), "Opgenomen in PDF (tik om uit te zetten)");
    page->werkbalk()->pdfButton()->click();
    EXPECT_FALSE(e.stored().inPdf());
    EXPECT_EQ(snackText(page.get()), "De schets wordt niet opgenomen in de PDF.");

    // Zoomed in first, so the check of the scale at the end shows that the layout button resets
    // it.
    page->view()->zoomAt(2, QPointF(100, 100));
    page->werkbalk()->indelenButton()->click();
    // "a" feeds "b", so "b" comes one row lower: 40 + 190 = 230.
    EXPECT_EQ(positions(e.stored().blokken()), QStringList({"40,40", "40,230"}));
    EXPECT_EQ(page->view()->transformation().m11(), 1);
}

TEST(DigitaleSchetsPageTest, ABatchGetsDistinctIdsWithTheClockAndRandomHeldFixed)
{
    Env e;
    for (const char *name : {"A", "B", "C"})
        e.addSwitchboard(name);
    SchetsBlokFields f;
    f.type = "verdeler";
    f.switchboardId = 999; // a deleted switchboard keeps the sketch from being filled
    e.db.stores().drawings().saveDigitaleSchets(
        DigitaleSchets(e.inspectionId, std::nullopt, {SchetsBlok("x", f)}, {}, false));
    auto page = e.open();
    // Both sources give the same value each time, as if the whole batch were made in one instant.
    // The ids must then differ by some other means.
    page->setIdSources([] { return qint64(1700000000000000); }, [] { return 7; });
    DialogAnswerer all([](QDialog *dialog) { buttonWithText(dialog, "Toevoegen")->click(); });
    page->werkbalk()->verdelersButton()->click();
    ASSERT_EQ(page->blokken().size(), 4);
    QSet<QString> ids;
    // The first block is the stored "x", whose id is not made of digits, so it is skipped.
    for (const SchetsBlok &b : page->blokken().mid(1)) {
        ids.insert(b.id());
        EXPECT_TRUE(std::all_of(b.id().cbegin(), b.id().cend(), [](QChar ch) { return ch.isDigit(); }));
    }
    // The set drops duplicates, so three entries mean three different ids.
    EXPECT_EQ(ids.size(), 3);
}

TEST(DigitaleSchetsPageTest, DamagedOrHugeStoredSketches)
{
    Env e;
    // Saves an empty sketch first, because the UPDATE needs a row to change.
    e.db.stores().drawings().saveDigitaleSchets(DigitaleSchets(e.inspectionId));
    e.db.database().execute(
        "UPDATE digitale_schetsen SET data_json = '{\"blokken\": [' WHERE inspection_id = ?",
        {SqlValue(e.inspectionId)});
    {
        auto page = e.open();
        EXPECT_FALSE(page->loadError().isEmpty());
        // With the stored text unreadable, these buttons stay off, so they cannot write a new
        // sketch over it.
        EXPECT_FALSE(page->werkbalk()->verdelersButton()->isEnabled());
        EXPECT_FALSE(page->werkbalk()->onderdeelButton()->isEnabled());
        EXPECT_FALSE(page->werkbalk()->pdfButton()->isEnabled());
        // Opening and closing the page must leave the damaged text as it was.
        EXPECT_EQ(*e.storedJson(), "{\"blokken\": [");
    }

    SchetsBlokFields far;
    // Far beyond the range of an int, so sizes and positions taken from it must be limited before
    // they become pixels.
    far.x = 1e18;
    far.y = 1e18;
    e.db.stores().drawings().saveDigitaleSchets(
        DigitaleSchets(e.inspectionId, std::nullopt, {SchetsBlok("ver", far), SchetsBlok("a")},
                       {SchetsVerbinding("v", "a", "ver", "lang")}, false));
    auto page = e.open();
    EXPECT_TRUE(page->loadError().isEmpty());
    // Paints at once rather than at the next event, so the huge block and the long line to it are
    // really drawn within the test.
    page->view()->viewport()->repaint();
    EXPECT_EQ(page->blokken().size(), 2);
}

// Writes the screens a user sees to ROVELIN_SCREENSHOT_DIR, for looking at; skipped without it.
TEST(DigitaleSchetsPageTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOT_DIR to write the screenshots";
    Env e;
    {
        // Taken before any switchboard is added, since the first opening would otherwise fill the
        // sketch.
        auto empty = e.open();
        empty->resize(1366, 768);
        QTest::qWait(50);
        empty->grab().save(dir + "/schets_leeg.png");
    }
    const qint64 hvk = e.addSwitchboard("HVK", "Kelder");
    const qint64 ov1 = e.addSwitchboard("OV1", "Begane grond");
    const qint64 ov2 = e.addSwitchboard("OV2 keuken");
    QList<SchetsBlok> blokken;
    // Collects the blocks without positions; the automatic layout gives them their places before
    // saving.
    auto add = [&](const QString &id, const QString &type, std::optional<qint64> sb, const QString &soort,
                   const QString &label, const QString &opmerking = {}) {
        SchetsBlokFields f;
        f.type = type;
        f.switchboardId = sb;
        f.soort = soort;
        f.label = label;
        f.opmerking = opmerking;
        blokken.append(SchetsBlok(id, f));
    };
    add("net", "onderdeel", {}, "Hoofdaansluiting", "Netaansluiting 3x80 A");
    add("kwh", "onderdeel", {}, "kWh-meter", "");
    add("hvk", "verdeler", hvk, {}, {}, "Deur klemt");
    add("pv", "onderdeel", {}, "Zonnestroom-omvormer", "Omvormer dak");
    add("ov1", "verdeler", ov1, {}, {});
    add("ov2", "verdeler", ov2, {}, {});
    // No switchboard with this id was added, so the picture shows a block whose switchboard is
    // gone.
    add("weg", "verdeler", 4242, {}, {});
    add("lp", "onderdeel", {}, "Laadpaal", "Laadpaal parkeerplaats");
    add("wp", "onderdeel", {}, "Warmtepomp", "");
    add("m", "onderdeel", {}, "Machine / apparaat", "Compressor werkplaats met een lange naam");
    const QList<SchetsVerbinding> verbindingen = {
        SchetsVerbinding("1", "net", "kwh", "YMvK 4x35 mm²"),
        SchetsVerbinding("2", "kwh", "hvk", "gG 80 A"),
        SchetsVerbinding("3", "pv", "hvk", "B 16 A"),
        SchetsVerbinding("4", "hvk", "ov1", "XMvK 5x10 mm² / C 50 A"),
        SchetsVerbinding("5", "hvk", "ov2", ""),
        SchetsVerbinding("6", "hvk", "weg", ""),
        SchetsVerbinding("7", "ov1", "lp", "C 32 A"),
        SchetsVerbinding("8", "ov2", "wp", ""),
        SchetsVerbinding("9", "ov2", "m", "D 20 A")};
    // The layout uses the connections to place the blocks, so it runs on both lists before they
    // are saved together.
    e.db.stores().drawings().saveDigitaleSchets(DigitaleSchets(
        e.inspectionId, std::nullopt, schetsAutomatischIndelen(blokken, verbindingen), verbindingen, true));
    auto page = e.open();
    page->resize(1366, 768);
    page->view()->zoomAt(0.7, QPointF(0, 0));
    QTest::qWait(50);
    page->grab().save(dir + "/schets_tien_blokken.png");
    page->werkbalk()->verbindenButton()->click();
    tapBlock(*page, "hvk");
    // Waits for the picked source, so that it is visible in the picture.
    uitest::waitUntil([&] { return page->connectSource().has_value(); });
    QTest::qWait(50);
    page->grab().save(dir + "/schets_verbinden.png");
    // Leaves connect mode, because the next tap has to open the block's sheet.
    page->werkbalk()->connectBannerDone()->click();
    uitest::whenShown<BottomSheet>([&](BottomSheet *sheet) {
        QTest::qWait(100);
        page->window()->grab().save(dir + "/schets_blok.png");
        sheet->grab().save(dir + "/schets_blok_sheet.png");
        sheet->reject();
    });
    tapBlock(*page, "hvk");
    // Keeps the page alive while the sheet is pictured and closed; that answer uses the page and
    // the folder by reference.
    QTest::qWait(300);
}
