// The installation editor with its inverters, photos and bonding table, driven as a user drives
// it, with the rows read back after each step.
#include "l10n/app_localizations.h"
#include "screens/shared/location_row.h"
#include "screens/shared/photo_container.h"
#include "screens/solar/solar_installation_detail_page.h"
#include "screens/solar/solar_inverter_detail_page.h"
#include "screens/solar/solar_inverter_tile.h"
#include "screens/solar/solar_vereffening_table.h"
#include "services/database/inspections_store.h"
#include "services/database/solar_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/ui_wait.h"
#include "support/visible_rows.h"
#include "widgets/app_bar.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/snack_bar.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;

namespace {

// Drives the editor of one solar installation in a root window and compares the database with what
// was typed, chosen or clicked. Each test builds its own Fixture, which creates an inspection and
// an installation for the editor to load. open() pushes the page and waits for its load to end;
// the tests then act on the view and reread the row through stored(). The answer to a dialog has
// to be registered before the click that opens it. close() pops the top page and flushes pending
// deletions, after which the page below or a newly opened one can be checked.
struct Fixture
{
    Fixture() : platform(documents.path())
    {
        db();
        // Standards left by an earlier test would enable pick buttons that a test expects to be
        // disabled, so the three location lists start empty.
        for (const char *category : {"location", "location_a", "location_b"})
            db().stores().standards().deleteAllStandards(QString::fromLatin1(category));
        // The inspection comes first because the installation row carries its id.
        inspectionId = db().stores().inspections().createInspection();
        installationId = db().stores().solar().insertSolarInstallation(SolarInstallation(inspectionId));
        AppTheme::apply(*qApp);
        root = menutest::makeRoot();
        // A fixed window size keeps the layout, and with it the mouse positions and the number of
        // rows in sight, the same from run to run.
        root->resize(1366, 768);
    }
    // The language is a setting of the whole process. Putting Dutch back here, which also happens
    // when an ASSERT leaves the test early, lets the next test find its Dutch texts.
    ~Fixture() { AppLocalizations::setCurrentLanguage(QStringLiteral("nl")); }

    // Reads the row again on each call, so a result kept from before an edit does not change with
    // it. The optional is dereferenced unchecked: the installation must still exist.
    SolarInstallation stored() { return *db().stores().solar().getSolarInstallation(installationId); }
    SolarInstallationDetailPage *open()
    {
        auto *page = new SolarInstallationDetailPage(installationId, inspectionId, menutest::services());
        root->navigator()->push(page);
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this method
        // has to return the page.
        EXPECT_TRUE(uitest::waitUntil([&] { return !page->isLoading(); }));
        QCoreApplication::processEvents();
        return page;
    }
    void close()
    {
        root->navigator()->pop();
        QCoreApplication::processEvents();
        // processEvents() does not by itself guarantee that objects released with deleteLater()
        // are gone, so their delete events are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Writes a real 40 by 30 PNG below the temporary folder and returns its full path, so that a
    // test can check on disk whether a file was removed or kept.
    QString photo(const QString &relative)
    {
        const QString path = QDir(documents.path()).filePath(relative);
        // QImage::save() does not create folders, so a path such as photos/0/dak.png needs its
        // parents made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // The order of these members matters. The platform fake takes the folder's path in its
    // constructor, so the folder is declared before it. Destruction runs the other way: the root
    // window and its pages go first, while the fake and the folder still exist.
    QTemporaryDir documents;
    ScopedFakePlatform platform;
    qint64 inspectionId = 0;
    qint64 installationId = 0;
    std::unique_ptr<VidurirApp> root;
};

// Sends one key press per character at the cursor, so the text is added to what the field holds: "
// 2" after "Van HAR naar omvormer" gives "Van HAR naar omvormer 2". An empty text sends no keys.
// Use clear() first to replace the contents.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// Empties the field with a key press because QLineEdit emits textEdited for a user's edit but not
// for clear() or setText().
void clear(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
}

// Picks an item by its exact text. A failed ASSERT leaves this helper but not the calling test,
// which then goes on with the old choice.
void choose(CustomDropdown *dropdown, const QString &item)
{
    QComboBox *combo = dropdown->comboBox();
    const int index = combo->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, which QComboBox reserves for a choice made by the
    // user, so the signal is sent by hand.
    emit combo->activated(index);
}

// Registers an answer for the next confirmation; call it before the click that opens the dialog.
// The message is written when the dialog appears, so the string behind the pointer must live until
// then.
void answerConfirm(bool yes, QString *message = nullptr)
{
    uitest::whenShown<ConfirmDialog>([yes, message](ConfirmDialog *dialog) {
        if (message)
            *message = dialog->message();
        (yes ? dialog->confirmButton() : dialog->cancelButton())->click();
    });
}

} // namespace

// Runs the cases in order on one open view, so each starts from the text and the row that the one
// before it left.
TEST(SolarInstallationDetailViewTest, NumbersAreStoredAsReadAndAnEmptiedFieldClearsThem)
{
    Fixture f;
    // All three numbers start filled. With null columns, a case that expects an emptied field to
    // clear the value would pass without any write.
    db().stores().solar().updateSolarInstallation(
        f.stored().copyWith({.panelCount = 10, .inverterCount = 1, .wattPeak = 3000}));
    // Field and column are given as functions because the table is built before the view exists,
    // and the row has to be read anew after typing.
    struct Case
    {
        std::function<CustomTextField *(SolarInstallationDetailView *)> field;
        std::function<std::optional<qint64>(const SolarInstallation &)> stored;
        QString typed;
        // No value means a null column, which is not the same as a stored 0.
        std::optional<qint64> expected;
    };
    const auto panels = [](SolarInstallationDetailView *v) { return v->panelCountField(); };
    const auto panelCount = [](const SolarInstallation &i) { return i.panelCount(); };
    const auto watt = [](SolarInstallationDetailView *v) { return v->wattPeakField(); };
    const auto wattPeak = [](const SolarInstallation &i) { return i.wattPeak(); };
    const auto invs = [](SolarInstallationDetailView *v) { return v->inverterCountField(); };
    const auto inverterCount = [](const SolarInstallation &i) { return i.inverterCount(); };
    // "12a" is expected to store null, not the 12 it begins with and not the 24 of the case
    // before. The inverter count goes from 1 to 2 and then to null, so both writes are visible.
    const std::vector<Case> cases = {
        {panels, panelCount, "", std::nullopt},
        {panels, panelCount, "24", 24},
        {panels, panelCount, "12a", std::nullopt},
        {watt, wattPeak, "", std::nullopt},
        {invs, inverterCount, "2", 2},
        {invs, inverterCount, "", std::nullopt},
    };
    SolarInstallationDetailView *view = f.open()->view();
    EXPECT_EQ(view->panelCountField()->text(), "10");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        clear(c.field(view)->lineEdit());
        type(c.field(view)->lineEdit(), c.typed);
        // Read right after the last key, with the focus still in the field: the value has to be
        // stored without leaving the field or pressing a save button.
        EXPECT_EQ(c.stored(f.stored()), c.expected);
    }
    // Left and reopened: the emptied field stays empty.
    clear(view->panelCountField()->lineEdit());
    // A write from another field follows the emptied one, to show that saving the tilt angle does
    // not bring an old panel count back. The angle is kept as text, hence the comparison with
    // "35".
    type(view->tiltAngleField()->lineEdit(), "35");
    f.close();
    EXPECT_EQ(f.stored().panelCount(), std::nullopt);
    EXPECT_EQ(f.stored().tiltAngle(), "35");
    view = f.open()->view();
    EXPECT_EQ(view->panelCountField()->text(), "");
    // Its 3000 was emptied in the table above, so this checks that a cleared number stays cleared
    // through a new load as well.
    EXPECT_EQ(view->wattPeakField()->text(), "");
}

// Covers a stored text that its dropdown does not offer: it shows as no choice, survives edits
// elsewhere and gives way when the user picks an item.
TEST(SolarInstallationDetailViewTest, ChoicesShowOnlyTheirItemsAndKeepAnotherStoredText)
{
    Fixture f;
    db().stores().solar().updateSolarInstallation(
        f.stored().copyWith({.buildingType = "Kantoor", .ballastPlan = "Nee"}));
    // Goes in before the page opens and fills just one of the three location lists, which sets up
    // the difference between the pick buttons checked at the end.
    db().stores().standards().insertStandard(Standard(std::nullopt, "location", "Dak", "Dak"));
    SolarInstallationDetailView *view = f.open()->view();

    for (const QString label :
         {"Legplan panelen", "Ballastplan", "Kabelplan (>1 streng)",
          "Verklaring constructiebureau m.b.t. dakconstructie", "Installatiegegevens"}) {
        // Stops here when a label has no dropdown, since the next line would call through a null
        // pointer.
        ASSERT_NE(view->choice(label), nullptr) << label.toStdString();
        EXPECT_EQ(view->choice(label)->entries(), QStringList({"Ja", "N.v.t.", "Nee"}))
            << label.toStdString();
    }
    EXPECT_EQ(view->choice("Ballastplan")->currentChoice(), "Nee");
    // "Kantoor" is stored but is not among the items, so there is no current choice, unlike "Nee"
    // above, which is an item and is shown.
    EXPECT_EQ(view->choice("Type gebouw")->currentChoice(), std::nullopt);
    EXPECT_EQ(view->choice("Frame")->entries(), QStringList({"Kunststof gedeelten", "Volledig geleidend"}));

    // Makes the view write the row while "Type gebouw" shows nothing. If the empty dropdown were
    // written along with the year, "Kantoor" would be lost.
    type(view->constructionTypeField()->lineEdit(), "2019");
    EXPECT_EQ(f.stored().buildingType(), "Kantoor");
    EXPECT_EQ(f.stored().constructionType(), "2019");
    choose(view->choice("Type gebouw"), "Veestal");
    choose(view->choice("Kabelplan (>1 streng)"), "N.v.t.");
    EXPECT_EQ(f.stored().buildingType(), "Veestal");
    EXPECT_EQ(f.stored().cablePlan(), "N.v.t.");
    EXPECT_EQ(view->choice("Type gebouw")->currentChoice(), "Veestal");

    // A pick button works only with a list.
    EXPECT_TRUE(view->locationRow(0)->pickButton()->isEnabled());
    // The fixture emptied location_a and location_b and this test added to neither, so these two
    // rows have nothing to offer.
    EXPECT_FALSE(view->locationRow(1)->pickButton()->isEnabled());
    EXPECT_FALSE(view->locationRow(2)->pickButton()->isEnabled());
    EXPECT_EQ(view->locationRow(1)->pickButton()->toolTip(), "Kies Locatie A");
}

// Follows one inverter from the add button through a copy to its deletion, with a string
// measurement attached to the original so that the copy has something to leave out.
TEST(SolarInstallationDetailViewTest, InvertersAreAddedWithTheLocationCopiedWithoutStringsAndDeleted)
{
    Fixture f;
    SolarInstallationDetailPage *page = f.open();
    SolarInstallationDetailView *view = page->view();
    EXPECT_TRUE(view->inverterCards().isEmpty());

    // The text of "Locatie" as it stands, even when it was not written.
    view->locationRow(0)->setText("Dak oost");
    // setText() bypasses the typing path, so the text stands in the field while the installation's
    // own location remains empty. The new inverter must still receive it.
    const int depth = f.root->navigator()->depth();
    QTest::mouseClick(view->addInverterButton(), Qt::LeftButton);
    ASSERT_EQ(f.root->navigator()->depth(), depth + 1);
    auto *inverterPage = qobject_cast<SolarInverterDetailPage *>(f.root->navigator()->topPage());
    ASSERT_NE(inverterPage, nullptr);
    // The row is read while the inverter's page is open and untouched: adding stores the inverter
    // at once, without waiting for a save.
    const std::vector<SolarInverter> made = db().stores().solar().getSolarInverters(f.installationId);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].location(), "Dak oost");
    EXPECT_TRUE(made[0].showInverterFields());
    EXPECT_TRUE(made[0].showPanelFields());
    EXPECT_EQ(made[0].photoPath(), std::nullopt);
    EXPECT_EQ(f.stored().location(), ""); // the installation itself was not written
    db().stores().solar().insertSolarStringMeasurement(SolarStringMeasurement(*made[0].id()));
    // Pops the inverter's page. The installation page stayed below it, so view is still valid and
    // must now show a card for the new row.
    f.close();
    ASSERT_EQ(view->inverterCards().size(), 1);
    auto *tile = qobject_cast<SolarInverterTile *>(view->inverterCards()[0]);
    // Without a name the title falls back to the row's id; an inverter with id 7 would read
    // "Omvormer 7".
    EXPECT_EQ(tile->title(), QString("Omvormer %1").arg(*made[0].id()));
    EXPECT_EQ(tile->subtitle(), "Dak oost");

    // A copy: same title, no string measurements.
    db().stores().solar().updateSolarInverter(
        made[0].copyWith({.inverterName = "WR-1", .photoPath = "/x.jpg"}));
    // The name was written straight to the store, past the view, so the cards have to be loaded
    // again before the copy is made from one.
    view->_loadInverters();
    QTest::mouseClick(qobject_cast<SolarInverterTile *>(view->inverterCards()[0])->copyButton(),
                      Qt::LeftButton);
    ASSERT_EQ(view->inverterCards().size(), 2);
    const std::vector<SolarInverter> both = db().stores().solar().getSolarInverters(f.installationId);
    EXPECT_EQ(qobject_cast<SolarInverterTile *>(view->inverterCards()[1])->title(), "WR-1");
    // The copy carries the same path text as the original. No file exists at that path, so the
    // check concerns the column alone.
    EXPECT_EQ(both[1].photoPath(), "/x.jpg");
    EXPECT_EQ(both[1].location(), "Dak oost");
    EXPECT_TRUE(db().stores().solar().getSolarStringMeasurements(*both[1].id()).empty());
    EXPECT_EQ(db().stores().solar().getSolarStringMeasurements(*both[0].id()).size(), 1u);

    // Delete asks; "Annuleren" keeps it.
    QString asked;
    // The cards are fetched anew for each click, because a reload after copying or deleting may
    // replace the tiles.
    answerConfirm(false, &asked);
    QTest::mouseClick(qobject_cast<SolarInverterTile *>(view->inverterCards()[0])->deleteButton(),
                      Qt::LeftButton);
    EXPECT_EQ(asked, "Weet je zeker dat je deze omvormer wilt verwijderen?");
    EXPECT_EQ(db().stores().solar().getSolarInverters(f.installationId).size(), 2u);
    answerConfirm(true);
    QTest::mouseClick(qobject_cast<SolarInverterTile *>(view->inverterCards()[0])->deleteButton(),
                      Qt::LeftButton);
    EXPECT_EQ(db().stores().solar().getSolarInverters(f.installationId).size(), 1u);
    // The rows in both are copies taken before the deletion, so the id can still be used to ask
    // whether the measurement went along with its inverter.
    EXPECT_TRUE(db().stores().solar().getSolarStringMeasurements(*both[0].id()).empty());
    EXPECT_EQ(view->inverterCards().size(), 1);
}

// Checks the same condition at two levels: the page leaves the navigator by itself, while a view
// on its own reports to its owner through onMissing.
TEST(SolarInstallationDetailViewTest, AMissingInstallationClosesThePageOrCallsOnMissing)
{
    Fixture f;
    db().stores().solar().deleteSolarInstallation(f.installationId);
    const int depth = f.root->navigator()->depth();
    // Pushed by hand instead of with open(), which keeps asking the page whether it is loading and
    // would use a pointer to a page that may have closed.
    f.root->navigator()->push(
        new SolarInstallationDetailPage(f.installationId, f.inspectionId, menutest::services()));
    EXPECT_TRUE(uitest::waitUntil([&] { return f.root->navigator()->depth() == depth; }));
    int missing = 0;
    // The view has no parent, so the test owns it and deletes it. The callback refers to the local
    // counter, which therefore has to outlive the view.
    auto *view = new SolarInstallationDetailView(f.installationId, f.inspectionId, menutest::services(),
                                                 {.onMissing = [&] { ++missing; }});
    EXPECT_TRUE(uitest::waitUntil([&] { return missing == 1; }));
    delete view;
}

// Removing a photo clears the column in all cases, but the file goes only in the case where it
// lies in the photo folder and no other installation names it.
TEST(SolarInstallationDetailViewTest, RemovingAPhotoKeepsAFileThatAnotherRowNamesAndSaveCloses)
{
    Fixture f;
    const QString shared = f.photo("photos/0/dak.png");
    const QString own = f.photo("photos/0/omvormer.png");
    // Lies beside the photos folder, not in it. It is expected to stay although no other row names
    // it.
    const QString outside = f.photo("elders/buiten.png");
    db().stores().solar().updateSolarInstallation(f.stored().copyWith(
        {.photoRoof1Path = shared, .photoInverter1Path = own, .photoInverter2Path = outside}));
    // Another installation names the same roof photo.
    db().stores().solar().insertSolarInstallation(
        SolarInstallation(f.inspectionId).copyWith({.photoRoof1Path = shared}));

    struct Case
    {
        SolarInstallationDetailView::Photo slot;
        QString path;
        bool fileStays;
    };
    const std::vector<Case> cases = {
        {SolarInstallationDetailView::Photo::roof1, shared, true},
        {SolarInstallationDetailView::Photo::inverter1, own, false},
        {SolarInstallationDetailView::Photo::inverter2, outside, true},
    };
    std::vector<SolarInstallation> saved;
    auto *view =
        new SolarInstallationDetailView(f.installationId, f.inspectionId, menutest::services(),
                                        {.onSaved = [&](const SolarInstallation &i) { saved.push_back(i); }});
    // Tall enough to lay the photo slots out without a scroll area, so that the mouse clicks below
    // land on their buttons.
    view->resize(900, 3000);
    view->show();
    ASSERT_TRUE(uitest::waitUntil([&] { return !view->isLoading(); }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        PhotoContainer *slot = view->photoSlot(c.slot);
        ASSERT_TRUE(slot->isFilled());
        QString asked;
        answerConfirm(true, &asked);
        QTest::mouseClick(slot->removeButton(), Qt::LeftButton);
        EXPECT_EQ(asked, "Weet je zeker dat je deze foto wilt verwijderen?");
        // The slot has to be empty as soon as the click returns, without a reload.
        EXPECT_FALSE(slot->isFilled());
        EXPECT_EQ(QFile::exists(c.path), c.fileStays);
    }
    EXPECT_EQ(f.stored().photoRoof1Path(), std::nullopt);
    EXPECT_EQ(f.stored().photoInverter1Path(), std::nullopt);
    EXPECT_EQ(f.stored().photoInverter2Path(), std::nullopt);
    // Removing a photo reports the changed installation through onSaved. The last report belongs
    // to the last case, so its second inverter photo is already gone.
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back().photoInverter2Path(), std::nullopt);
    // Ends the loose view before the page opens an editor for the same installation.
    delete view;

    // "Opslaan" writes, says so and closes the page.
    SolarInstallationDetailPage *page = f.open();
    type(page->view()->panelSublocationField()->lineEdit(), "Zuid");
    const int depth = f.root->navigator()->depth();
    QTest::mouseClick(page->view()->saveButton(), Qt::LeftButton);
    // The message is looked up on the root window, so it can still be read although the page that
    // caused it has been popped.
    ASSERT_NE(SnackBar::current(f.root.get()), nullptr);
    EXPECT_EQ(SnackBar::current(f.root.get())->text(), "Opgeslagen");
    EXPECT_EQ(f.root->navigator()->depth(), depth - 1);
    EXPECT_EQ(f.stored().panelSublocation(), "Zuid");
}

// Each step works on the rows that the one before it left, so the steps cannot be reordered or run
// alone. Positions count from 0, the stored numbers from 1.
TEST(SolarInstallationDetailViewTest, BondingTableStepByStep)
{
    Fixture f;
    SolarInstallationDetailView *view = f.open()->view();
    SolarVereffeningTable *table = view->vereffeningTable();
    auto rowIds = [&] {
        std::vector<qint64> ids;
        for (const SolarVereffening &r : table->rows())
            ids.push_back(*r.id());
        return ids;
    };
    // The stored rows, in their order, as "number:description:type:mm2:rlow".
    auto storedRows = [&] {
        QStringList out;
        // The four texts go into one arg() call, which fills %2 to %5 in a single pass, so a
        // percent sign inside a description is not replaced again. A row with just a description
        // gives "1:R1:::".
        for (const SolarVereffening &r : db().stores().solar().getSolarVereffeningsrijen(f.installationId))
            out << QString("%1:%2:%3:%4:%5")
                       .arg(r.volgnummer())
                       .arg(r.omschrijving(), r.leidingType(), r.leidingMm2(), r.rlow());
        return out;
    };
    // Looks the line up by id on each call, since adding, moving or deleting changes which row
    // stands at a position. at() throws for a position that does not exist.
    auto line = [&](int position) { return table->line(rowIds().at(size_t(position))); };
    EXPECT_TRUE(table->emptyLabel()->isVisible());
    EXPECT_EQ(table->emptyLabel()->text(), "Nog geen vereffeningsrijen.");

    struct Step
    {
        const char *what;
        std::function<void()> act;
        QStringList stored;
    };
    std::vector<qint64> firstThree;
    const std::vector<Step> steps = {
        {"numbers on add",
         [&] {
             QTest::mouseClick(table->addButton(), Qt::LeftButton);
             // The numbers on offer grow with the table: one row gives just "1", and after the
             // last step three rows give "1" to "3".
             EXPECT_EQ(line(0)->groep->entries(), QStringList({"1"}));
             QTest::mouseClick(table->addButton(), Qt::LeftButton);
             QTest::mouseClick(table->addButton(), Qt::LeftButton);
             for (int i = 0; i < 3; ++i)
                 type(line(i)->omschrijving->lineEdit(), QString("R%1").arg(i + 1));
             firstThree = rowIds();
         },
         {"1:R1:::", "2:R2:::", "3:R3:::"}},
        {"the third row moved to 1", [&] { choose(line(2)->groep, "1"); }, {"1:R3:::", "2:R1:::", "3:R2:::"}},
        {"a row given its own position",
         [&] {
             // The table shows R3, R1, R2. R1 gets number 7 behind its back and is then given
             // position 2, which it already has there. The 7 must survive, which shows that
             // nothing was renumbered. The next step deletes R1, still in the middle, and closes
             // the gap: R3 and R2 become 1 and 2.
             db().stores().solar().updateSolarVereffening(table->rows()[1].copyWith({.volgnummer = 7}));
             choose(line(1)->groep, "2");
         },
         {"1:R3:::", "3:R2:::", "7:R1:::"}},
        {"the middle row deleted",
         [&] { QTest::mouseClick(line(1)->remove, Qt::LeftButton); },
         {"1:R3:::", "2:R2:::"}},
        {"type, cross-section and Rlow",
         [&] {
             choose(line(0)->type, "Cu");
             choose(line(0)->mm2, "16");
             type(line(0)->rlow->lineEdit(), "0,05");
         },
         {"1:R3:Cu:16:0,05", "2:R2:::"}},
        {"the first copied, placed last",
         [&] { QTest::mouseClick(line(0)->copy, Qt::LeftButton); },
         {"1:R3:Cu:16:0,05", "2:R2:::", "3:R3:Cu:16:0,05"}},
        {"a description picked from the list",
         [&] {
             // Registered before the click on the pick button. The answer runs inside the dialog,
             // so a failed ASSERT in it leaves this function and not the test.
             uitest::whenShown<QDialog>([](QDialog *dialog) {
                 EXPECT_EQ(dialog->windowTitle(), "Kies omschrijving");
                 auto *list = dialog->findChild<QListWidget *>("omschrijvingList");
                 ASSERT_NE(list, nullptr);
                 ASSERT_EQ(list->count(), 9);
                 // Item views take mouse events on their viewport, and visualItemRect() gives the
                 // item's place in the same coordinates.
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                   list->visualItemRect(list->item(4)).center());
             });
             QTest::mouseClick(line(1)->pick, Qt::LeftButton);
             EXPECT_EQ(line(1)->omschrijving->text(), "Van HAR naar omvormer");
         },
         {"1:R3:Cu:16:0,05", "2:Van HAR naar omvormer:::", "3:R3:Cu:16:0,05"}},
        {"a description and an Rlow typed one after the other",
         [&] {
             // Two fields of one row are edited in turn without a reload. The write for Rlow must
             // carry the new description and not the one the row had before.
             type(line(1)->omschrijving->lineEdit(), " 2");
             type(line(1)->rlow->lineEdit(), "0,1");
         },
         {"1:R3:Cu:16:0,05", "2:Van HAR naar omvormer 2:::0,1", "3:R3:Cu:16:0,05"}},
    };
    // Every stored row stands whole in the table after each action, before anything else
    // happens on the page.
    auto rowsSeen = [&] {
        // Pending layout work has to finish first, or a row just added could be measured at a
        // place it is about to leave.
        uitest::settleLayouts();
        std::vector<QWidget *> widgets;
        for (const SolarVereffening &r : db().stores().solar().getSolarVereffeningsrijen(f.installationId))
            if (const SolarVereffeningTable::Line *l = table->line(*r.id()))
                widgets.push_back(l->widget);
        // A stored row without a line in the table is not collected, so it lowers this count and
        // fails the comparison with the expected rows. The cast gives both sides the type of
        // QStringList::size().
        return qsizetype(uitest::rowsSeenWhole(widgets));
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(storedRows(), step.stored);
        EXPECT_FALSE(table->emptyLabel()->isVisible());
        EXPECT_EQ(rowsSeen(), step.stored.size());
    }
    pagetest::screenshot(f.root.get(), "solar_bonding_rows_added");
    EXPECT_EQ(line(0)->groep->entries(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(line(0)->type->entries(), QStringList({"Al", "Cu", "Cu/Al"}));
    EXPECT_EQ(line(0)->mm2->entries(),
              QStringList({"4", "6", "10", "16", "25", "35", "50", "70", "95", "120"}));
    // A stored type outside the three shows empty and stays.
    db().stores().solar().updateSolarVereffening(table->rows()[1].copyWith({.leidingType = "Staal"}));
    f.close();
    view = f.open()->view();
    EXPECT_EQ(
        view->vereffeningTable()->line(*view->vereffeningTable()->rows()[1].id())->type->currentChoice(),
        std::nullopt);
    // Opening the page must not write the empty dropdown back over the stored text.
    EXPECT_EQ(db().stores().solar().getSolarVereffeningsrijen(f.installationId)[1].leidingType(), "Staal");
}

TEST(SolarInstallationDetailViewTest, Screenshots)
{
    for (const QString language : {"nl", "en"}) {
        // A new fixture per language. The language is set after it is built and before the page
        // is, so the page's texts come out in that language.
        Fixture f;
        AppLocalizations::setCurrentLanguage(language);
        db().stores().solar().updateSolarInstallation(f.stored().copyWith(
            {.location = "Hoofdgebouw", .panelCount = 24, .buildingType = "Residentieel"}));
        db().stores().solar().insertSolarInverter(
            SolarInverter(f.installationId).copyWith({.location = "Zolder", .inverterName = "WR-1"}));
        db().stores().solar().insertSolarVereffening(
            SolarVereffening(f.installationId, 1)
                .copyWith({.omschrijving = "Van HAR naar dakrail", .rlow = "0,05"}));
        SolarInstallationDetailPage *page = f.open();
        EXPECT_EQ(page->appBar()->title(),
                  language == "nl" ? "Zonnestroom-installatie" : "Solar Installation");
        SolarVereffeningTable *table = page->view()->vereffeningTable();
        EXPECT_EQ(table->line(*table->rows()[0].id())->groep->currentChoice(), "1");
        pagetest::screenshot(f.root.get(), "solar_installation_" + language);
        // Brings the add button into view with a vertical margin of 300 pixels, so the picture
        // also takes in what surrounds it.
        if (auto *scroll = page->findChild<QScrollArea *>("solarInstallationScroll"))
            scroll->ensureWidgetVisible(page->view()->addInverterButton(), 0, 300);
        pagetest::screenshot(f.root.get(), "solar_installation_inverters_" + language);
        pagetest::screenshotOfEnd(f.root.get(), page, "solar_installation_end_" + language);
    }
}
