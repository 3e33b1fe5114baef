/*
 * Drives the defect editor through its widgets and checks both what the view shows and what the
 * database holds afterwards. The tests share one database, so each makes its own inspection and
 * works only with the ids it gets back. Most open a DefectDetailPage on an inserted defect, act on
 * its view and read the defect from the store again. A dialog that opens during a click is
 * answered by a DialogAnswerer, which has to exist before that click; asked() then tells whether
 * the dialog came at all.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/rapport_constatering.h"
#include "models/switchboard.h"
#include "screens/defects/defect_detail_page.h"
#include "screens/defects/defect_detail_view.h"
#include "screens/defects/melding_gevaarlijke_situatie_page.h"
#include "screens/library/constateringen_picker.h"
#include "screens/shared/annotatable_photo.h"
#include "screens/shared/location_row.h"
#include "screens/switchboards/switchboard_picker_dialog.h"
#include "services/database/defects_store.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/ui_wait.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using menutest::db;
using menutest::DialogAnswerer;

namespace {

using Screen = pagetest::PageScreen<DefectDetailPage>;

// The page is made inside the callback, after the language is set, because the tests compare Dutch
// texts. The ids are captured by value, so the callback does not depend on the arguments staying
// alive.
std::unique_ptr<Screen> openEditor(qint64 defectId, qint64 inspectionId)
{
    return std::make_unique<Screen>([=] {
        AppLocalizations::setCurrentLanguage("nl");
        return new DefectDetailPage(defectId, inspectionId, menutest::services());
    });
}

// Writes a real JPEG, since the photo widgets load the file and the removal test looks for it on
// disk. The folder of a new inspection may not exist yet, hence the mkpath.
QString writePhoto(const QString &dir, const QString &name)
{
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name);
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(0x90, 0xA0, 0xB0));
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
}

// Every annotation starts as "Ge", so a later "Rd" can only come from the editor. The rectangle is
// the same each time; just the photo number and the order differ.
void annotate(qint64 defectId, qint64 photoNumber, qint64 order)
{
    DefectAnnotation::Fields f;
    f.color = QStringLiteral("Ge");
    f.orderNumber = order;
    db().stores().defects().insertAnnotation(DefectAnnotation(defectId, photoNumber, 0.1, 0.1, 0.2, 0.2, f));
}

// Gives "photo:colour" for each annotation, so one on photo 2 in "Ge" reads "2:Ge". One comparison
// then covers how many are left, on which photo and in what colour.
QStringList colours(qint64 defectId)
{
    QStringList out;
    for (const DefectAnnotation &a : db().stores().defects().getAllAnnotationsForDefect(defectId))
        out << QStringLiteral("%1:%2").arg(a.photoNumber()).arg(a.color());
    return out;
}

// The assertion leaves only this helper when another kind of dialog turns up; the test itself goes
// on and has to notice from what was stored.
void answerConfirm(QDialog *dialog, bool yes)
{
    auto *confirm = qobject_cast<ConfirmDialog *>(dialog);
    ASSERT_NE(confirm, nullptr);
    (yes ? confirm->confirmButton() : confirm->cancelButton())->click();
}

} // namespace

TEST(DefectDetailViewTest, FindingErSetsRdTextsColoursAndTheNoticeCard)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    const QString photos = PhotoService::instance().getPhotosDir(inspection);
    DefectFields f;
    // The place and the internal remark must survive the choice of a finding, while the old
    // description must be replaced. All three are filled in so that either mistake would show.
    f.location = "Kelder";
    f.interneOpmerking = "intern";
    f.description = "oud";
    f.photo1Path = writePhoto(photos, "p1.jpg");
    f.photo2Path = writePhoto(photos, "p2.jpg");
    const qint64 id = db().stores().defects().insertDefect(Defect(inspection, f));
    annotate(id, 1, 1);
    annotate(id, 2, 2);
    RapportConstateringFields rf;
    rf.groep = "Verdelers";
    rf.beschrijving = "Afdekking";
    rf.tekst = "Afdekking ontbreekt";
    // The finding carries "Er", which the defect is to store as "Rd".
    rf.kwalificatie = "Er";
    rf.toelichting = "Aanraakgevaar";
    rf.norm = "NEN 1010";
    db().stores().findingsChecklists().insertRapportConstatering(RapportConstatering(rf));

    auto screen = openEditor(id, inspection);
    DefectDetailView *view = screen->page->view();
    EXPECT_FALSE(view->meldingCard()->isVisibleTo(view));
    ASSERT_TRUE(view->findingsButton()->isEnabled());
    EXPECT_EQ(view->findingsButton()->toolTip(), "Opzoeken in rapport constateringen");
    {
        DialogAnswerer pick([](QDialog *d) {
            auto *picker = qobject_cast<ConstateringenPicker *>(d);
            ASSERT_NE(picker, nullptr);
            // The row is looked up by its text, so the test does not depend on how many findings
            // are listed or in what order.
            const int row = int(picker->resultRows().indexOf("Afdekking"));
            if (row < 0) {
                // Closed before failing, because FAIL leaves the lambda at once and the dialog
                // would stay open.
                picker->reject();
                FAIL() << "the finding is not listed";
            }
            QListView *list = picker->resultList();
            const QModelIndex index = list->model()->index(row, 0);
            // visualRect gives a place inside the viewport only for a row that is scrolled into
            // view; without this the click could miss. The click goes to the viewport because that
            // is where an item view receives its mouse events.
            list->scrollTo(index);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        });
        view->findingsButton()->click();
        ASSERT_TRUE(pick.asked());
    }
    QCoreApplication::processEvents();
    const Defect stored = *db().stores().defects().getDefect(id);
    EXPECT_EQ(stored.classification(), "Rd");
    EXPECT_EQ(stored.description(), "Afdekking ontbreekt");
    EXPECT_EQ(stored.toelichting(), "Aanraakgevaar");
    EXPECT_EQ(stored.interneOpmerking(), "intern");
    EXPECT_EQ(stored.location(), "Kelder");
    // The new classification reaches the annotations on both photos and not just those on the
    // first.
    EXPECT_EQ(colours(id), QStringList({"1:Rd", "2:Rd"}));
    EXPECT_EQ(view->descriptionField()->text(), "Afdekking ontbreekt");
    EXPECT_EQ(view->classificationDropdown()->currentChoice(), "Rd");
    EXPECT_TRUE(view->meldingCard()->isVisibleTo(view));
    EXPECT_EQ(view->photo(1)->config().classification, "Rd");
    pagetest::screenshot(screen->root.get(), "defect_editor_rd");

    // The notice opens with the record and its number; what it stores is read back on return.
    const int depth = screen->navigator()->depth();
    static_cast<QPushButton *>(view->meldingCard())->click();
    ASSERT_EQ(screen->navigator()->depth(), depth + 1);
    auto *notice = qobject_cast<MeldingGevaarlijkeSituatiePage *>(screen->navigator()->topPage());
    ASSERT_NE(notice, nullptr);
    // The notice fills itself after it is pushed, so the field may still be null here. The wait
    // checks for that before it asks about visibility.
    ASSERT_TRUE(
        uitest::waitUntil([&] { return notice->naamKlantField() && notice->naamKlantField()->isVisible(); }));
    QTest::keyClicks(notice->naamKlantField()->lineEdit(), "Jansen");
    screen->navigator()->pop();
    QCoreApplication::processEvents();
    // The view has read the defect again on return; the notice had stored the name without going
    // through it.
    EXPECT_EQ(view->record()->meldingNaamKlant(), "Jansen");
    // One typed character makes the view save its record. Had it kept the copy from before the
    // notice, this save would write the customer name away again.
    QTest::keyClicks(view->toelichtingField()->plainTextEdit(), "!");
    EXPECT_EQ(db().stores().defects().getDefect(id)->meldingNaamKlant(), "Jansen");

    // Back to "Ge" by the dropdown: colours follow, the card goes.
    QComboBox *combo = view->classificationDropdown()->comboBox();
    combo->setCurrentIndex(combo->findText("Ge"));
    // setCurrentIndex does not emit activated, the signal Qt keeps for a choice by the user, so it
    // is sent by hand.
    emit combo->activated(combo->currentIndex());
    QCoreApplication::processEvents();
    EXPECT_EQ(db().stores().defects().getDefect(id)->classification(), "Ge");
    EXPECT_EQ(colours(id), QStringList({"1:Ge", "2:Ge"}));
    EXPECT_FALSE(view->meldingCard()->isVisibleTo(view));
}

TEST(DefectDetailViewTest, NieuwGebrekTakesThePlaceWithGeAndSortOrderZero)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    DefectFields f;
    f.location = "Kelder";
    f.locationA = "Ruimte 1";
    f.locationB = "Wand";
    // Everything is given a value that differs from that of a new defect. A field that is wrongly
    // copied, such as the order 4 or "Rd", then shows up as clearly as one that is wrongly left
    // out.
    f.installationComponent = "Verdeler";
    f.naamCode = "V1";
    f.classification = "Rd";
    f.description = "Kapot";
    f.toelichting = "Uitleg";
    f.scope8 = true;
    f.sortOrder = 4;
    const qint64 id = db().stores().defects().insertDefect(Defect(inspection, f));
    auto screen = openEditor(id, inspection);
    const int depth = screen->navigator()->depth();
    // Typed just before: stored with the new defect's place.
    QTest::keyClicks(screen->page->view()->locationRow(0)->textField()->lineEdit(), "s");
    screen->page->view()->newDefectButton()->click();
    // The new page comes after the click. The wait ends only when the top page has another defect
    // id and has finished loading, since its fields are read below.
    ASSERT_TRUE(uitest::waitUntil([&] {
        auto *top = qobject_cast<DefectDetailPage *>(screen->navigator()->topPage());
        return top && top->defectId() != id && !top->isLoading();
    }));
    // The new editor takes the place of the old one, so going back leads to the list and not to
    // the previous defect.
    EXPECT_EQ(screen->navigator()->depth(), depth);
    auto *next = qobject_cast<DefectDetailPage *>(screen->navigator()->topPage());
    const Defect made = *db().stores().defects().getDefect(next->defectId());
    EXPECT_EQ(made.location(), "Kelders");
    EXPECT_EQ(made.locationA(), "Ruimte 1");
    EXPECT_EQ(made.locationB(), "Wand");
    EXPECT_EQ(made.installationComponent(), "Verdeler");
    EXPECT_EQ(made.naamCode(), "V1");
    EXPECT_EQ(made.classification(), "Ge");
    EXPECT_EQ(made.description(), "");
    EXPECT_EQ(made.toelichting(), "");
    EXPECT_FALSE(made.scope8());
    EXPECT_FALSE(made.photo1Path().has_value());
    EXPECT_FALSE(made.defectNumber().has_value());
    EXPECT_EQ(made.sortOrder(), 0);
    EXPECT_EQ(next->view()->locationRow(0)->text(), "Kelders");
    // The typed "s" makes "Kelder" into "Kelders", and it is stored with the old defect as well as
    // copied to the new one.
    EXPECT_EQ(db().stores().defects().getDefect(id)->location(), "Kelders");
}

// The same removal runs for three kinds of file. The row loses its first photo in all of them;
// what differs is whether the file stays on disk.
TEST(DefectDetailViewTest, RemovingPhotoOneKeepsPhotoTwo_OnlyOurUnsharedFilesGo)
{
    enum class Kind { ownFile, fileOutsideOurFolders, fileAnotherRowNames };
    struct Case
    {
        const char *name;
        Kind kind;
        bool fileRemains;
    };
    const std::vector<Case> cases = {
        {"our photo, named by no other row, goes", Kind::ownFile, false},
        {"a file an imported row points to elsewhere stays", Kind::fileOutsideOurFolders, true},
        {"a photo another row still names stays", Kind::fileAnotherRowNames, true},
    };
    // Declared outside the loop so the folder lasts through all cases; it is removed with its
    // contents at the end of the test.
    QTemporaryDir elsewhere;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 inspection = db().stores().inspections().createInspection();
        const QString photos = PhotoService::instance().getPhotosDir(inspection);
        DefectFields f;
        f.photo1Path = c.kind == Kind::fileOutsideOurFolders
                           ? writePhoto(elsewhere.path(), QStringLiteral("user%1.jpg").arg(inspection))
                           : writePhoto(photos, "p1.jpg");
        f.photo2Path = writePhoto(photos, "p2.jpg");
        const qint64 id = db().stores().defects().insertDefect(Defect(inspection, f));
        // The second row belongs to another inspection, so the search for other users of a file
        // has to look beyond the inspection that is open.
        if (c.kind == Kind::fileAnotherRowNames) {
            DefectFields copy;
            copy.photo1Path = f.photo1Path;
            db().stores().defects().insertDefect(
                Defect(db().stores().inspections().createInspection(), copy));
        }
        // One annotation on photo 1 and two on photo 2, so the numbers left over tell which
        // photo's annotations went.
        annotate(id, 1, 1);
        annotate(id, 2, 2);
        annotate(id, 2, 3);
        auto screen = openEditor(id, inspection);
        DefectDetailView *view = screen->page->view();
        {
            // Refused first, to show that nothing changes without a yes. Each answerer has its own
            // block, so this one is gone before the next is set up.
            DialogAnswerer no([](QDialog *d) { answerConfirm(d, false); });
            view->photo(1)->deleteButton()->click();
            ASSERT_TRUE(no.asked());
        }
        EXPECT_EQ(db().stores().defects().getDefect(id)->photo1Path(), f.photo1Path);
        {
            DialogAnswerer yes([](QDialog *d) {
                EXPECT_EQ(qobject_cast<ConfirmDialog *>(d)->message(),
                          "Weet je zeker dat je deze foto en de bijbehorende annotaties wilt verwijderen?");
                answerConfirm(d, true);
            });
            view->photo(1)->deleteButton()->click();
            ASSERT_TRUE(yes.asked());
        }
        const Defect after = *db().stores().defects().getDefect(id);
        EXPECT_FALSE(after.photo1Path().has_value());
        EXPECT_EQ(after.photo2Path(), f.photo2Path);
        // Both annotations of photo 2 are left and keep their number. The second photo does not
        // move up to the first place, as its path and the widgets below confirm too.
        EXPECT_EQ(colours(id), QStringList({"2:Ge", "2:Ge"}));
        // Still true because two annotations remain on the other photo.
        EXPECT_TRUE(after.hasAnnotations());
        EXPECT_EQ(QFile::exists(*f.photo1Path), c.fileRemains);
        EXPECT_TRUE(QFile::exists(*f.photo2Path));
        EXPECT_FALSE(view->photo(1)->photoExists());
        EXPECT_TRUE(view->photo(2)->photoExists());
    }
}

TEST(DefectDetailViewTest, NumberCountsKindsApart_KeystrokesNeverWriteIt)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    std::vector<qint64> ids;
    for (const char *code : {"Rd", "I", "Ge"}) {
        DefectFields f;
        f.classification = code;
        // The size before the push gives the orders 0, 1 and 2, so the defects are counted in the
        // order they are made.
        f.sortOrder = qint64(ids.size());
        ids.push_back(db().stores().defects().insertDefect(Defect(inspection, f)));
    }
    // As the list, the report and the notice count them: 1, 1, 2.
    const QStringList expected = {"1", "1", "2"};
    // "Rd" and "Ge" share one count and "I" has its own: "Rd" is 1, "I" starts again at 1, and
    // "Ge" follows "Rd" as 2.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto screen = openEditor(ids[i], inspection);
        EXPECT_EQ(screen->page->view()->numberField()->text(), expected[int(i)]) << i;
        EXPECT_TRUE(screen->page->view()->numberField()->lineEdit()->isReadOnly());
    }

    // Written straight to the column, past the editor. A stored number goes before the counted
    // one, so the field shows 7 and not 2.
    db().update(QStringLiteral("defects"), {{QStringLiteral("defect_number"), qint64(7)}},
                QStringLiteral("id = ?"), {ids[2]});
    auto screen = openEditor(ids[2], inspection);
    DefectDetailView *view = screen->page->view();
    EXPECT_EQ(view->numberField()->text(), "7");
    // A renumbering elsewhere while the editor is open: typing never writes the number back.
    db().update(QStringLiteral("defects"), {{QStringLiteral("defect_number"), qint64(9)}},
                QStringLiteral("id = ?"), {ids[2]});
    // Text fields of different kinds and a checkbox each cause a save, so every one of them has a
    // chance to write the old 7 over the 9.
    QTest::keyClicks(view->locationRow(0)->textField()->lineEdit(), "Hal");
    QTest::keyClicks(view->naamCodeField()->lineEdit(), "V3");
    QTest::keyClicks(view->descriptionField()->plainTextEdit(), "Los");
    view->scopeChips()->checkBox(1)->click();
    const Defect stored = *db().stores().defects().getDefect(ids[2]);
    EXPECT_EQ(stored.location(), "Hal");
    EXPECT_EQ(stored.naamCode(), "V3");
    EXPECT_EQ(stored.description(), "Los");
    EXPECT_TRUE(stored.scope10());
    EXPECT_EQ(stored.defectNumber(), 9);
    // Closing the editor may save once more, so the number is checked again after it.
    screen->close();
    EXPECT_EQ(db().stores().defects().getDefect(ids[2])->defectNumber(), 9);
}

TEST(DefectDetailViewTest, SwitchboardPickerSearchesAndFillsNaamCode)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    // One switchboard with both values, one without a name and one without a component. The
    // nameless one has no code to offer, which is why the view counts two.
    for (const auto &[component, name] :
         std::vector<std::pair<QString, QString>>{{"Verdeler", "V1"}, {"Machine", ""}, {"", "HK"}}) {
        SwitchboardFields sf;
        sf.installationComponent = component;
        sf.name = name;
        db().stores().switchboards().insertSwitchboard(Switchboard(inspection, sf));
    }
    DefectFields f;
    f.installationComponent = "Gebouw";
    const qint64 id = db().stores().defects().insertDefect(Defect(inspection, f));
    auto screen = openEditor(id, inspection);
    DefectDetailView *view = screen->page->view();
    ASSERT_TRUE(view->naamCodeButton()->isEnabled());
    EXPECT_EQ(view->naamCodeButton()->toolTip(), "Kies Naam/code");
    EXPECT_EQ(view->switchboards().size(), 2u);

    QString noMatch;
    // Starts at -1, a count no list can give, so a picker that never opened is not mistaken for an
    // empty one.
    int rowsWithoutSearch = -1;
    {
        DialogAnswerer pick([&](QDialog *d) {
            auto *picker = qobject_cast<SwitchboardPickerDialog *>(d);
            ASSERT_NE(picker, nullptr);
            QTest::keyClicks(picker->searchField(), "zzz");
            // Typed as "zzz" but shown as "Zzz" in the message below: the search field makes the
            // first letter a capital.
            noMatch = picker->isShowingEmptyText() ? picker->emptyLabel()->text() : QString();
            picker->searchField()->clear();
            rowsWithoutSearch = picker->resultList()->count();
            // Finds "HK" although the letters were typed small, so upper and lower case make no
            // difference to the search.
            QTest::keyClicks(picker->searchField(), "hk");
            ASSERT_EQ(picker->resultList()->count(), 1);
            // The signal is sent directly, as a click on the row would do, and with it the picker
            // takes the row as the choice.
            emit picker->resultList()->itemClicked(picker->resultList()->item(0));
        });
        view->naamCodeButton()->click();
        ASSERT_TRUE(pick.asked());
    }
    EXPECT_EQ(noMatch, "Geen resultaten voor \"Zzz\".");
    EXPECT_EQ(rowsWithoutSearch, 2);
    // A switchboard without a component changes only the naam/code.
    EXPECT_EQ(db().stores().defects().getDefect(id)->naamCode(), "HK");
    // "HK" has no component, and its empty value must not wipe out the one the defect already had.
    EXPECT_EQ(db().stores().defects().getDefect(id)->installationComponent(), "Gebouw");
    {
        DialogAnswerer pick([&](QDialog *d) {
            auto *picker = qobject_cast<SwitchboardPickerDialog *>(d);
            ASSERT_NE(picker, nullptr);
            // Row 0 is "V1", which does have a component. This choice therefore changes both
            // fields, and "Gebouw" becomes "Verdeler".
            emit picker->resultList()->itemClicked(picker->resultList()->item(0));
        });
        view->naamCodeButton()->click();
        ASSERT_TRUE(pick.asked());
    }
    EXPECT_EQ(view->naamCodeField()->text(), "V1");
    EXPECT_EQ(db().stores().defects().getDefect(id)->installationComponent(), "Verdeler");
    EXPECT_EQ(view->installationComponentDropdown()->currentChoice(), "Verdeler");
}

TEST(DefectDetailViewTest, MissingDefectClosesThePageOrTellsTheList)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    auto root = menutest::makeRoot();
    const int depth = root->navigator()->depth();
    root->navigator()->push(new DefectDetailPage(999999, inspection, menutest::services()));
    // No defect has this id. The page finds that out while loading and closes itself, which brings
    // the depth back to where it was before the push.
    ASSERT_TRUE(uitest::waitUntil([&] { return root->navigator()->depth() == depth; }));

    bool told = false;
    DefectDetailView::Callbacks callbacks;
    // Set before the view is made, because the view takes the callbacks in its constructor.
    // Without a page around it, the view can only report the missing defect.
    callbacks.onNotFound = [&] { told = true; };
    DefectDetailView view(999999, inspection, menutest::services(), callbacks);
    ASSERT_TRUE(uitest::waitUntil([&] { return told; }));
    // The view stays in its loading state, so it does not offer an empty form for a defect that is
    // not there.
    EXPECT_TRUE(view.isLoading());
}
