// The editor of one thermogram driven like a user on a real database file: the form, the
// temperatures, the findings library, saving and the view's life.
#include "models/standard.h"
#include "screens/library/constateringen_picker.h"
#include "screens/shared/location_row.h"
#include "screens/thermography/thermogram_detail_page.h"
#include "screens/thermography/thermogram_detail_view.h"
#include "screens/thermography/thermogram_radiometric_image.h"
#include "screens/thermography/thermogram_temperature_row.h"
#include "services/database/drawings_store.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/inspections_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/thermograms/thermogram_file_service.h"
#include "support/measurement_ui.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each test builds its own Fixture, adds a row with thermogram(), shows it with open(), acts on
// the widgets and reads the row back with stored(). Checks therefore compare the database with
// what was typed, not the view with itself.
struct Fixture
{
    Fixture()
    {
        AppTheme::apply(*qApp);
        // The service gets a plain pointer to this fixture's database and keeps it outside the
        // fixture. The destructor takes it back, so the next test does not start with a pointer to
        // a database that is gone.
        ThermogramFileService::setDatabase(&db.service());
        inspectionId = db.stores().inspections().createInspection();
        navigator.resize(1200, 900);
        // With a page below, popping the editor leaves the navigator with something to show, and a
        // depth can be compared before and after.
        navigator.push(new QWidget); // the page below, as the inspection menu is
        navigator.show();
    }
    ~Fixture() { ThermogramFileService::setDatabase(nullptr); }

    qint64 thermogram(ThermogramFields fields = {})
    {
        // The row belongs to the inspection made in the constructor. The returned row id is what
        // open() and stored() take.
        return db.stores().drawings().insertThermogram(Thermogram(inspectionId, std::move(fields)));
    }

    // Shows the view inside a plain page and returns once its record is loaded. The checks in here
    // are EXPECT, since ASSERT cannot be used in a function that returns a value; a failed load is
    // reported and the test goes on.
    ThermogramDetailView *open(qint64 id, ThermogramDetailView::Callbacks callbacks = {})
    {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        // The page is the view's parent, so the view goes when the page is deleted. A returned
        // pointer must not be used after its page is popped.
        auto *view = new ThermogramDetailView(id, inspectionId, ScreenServices{db, PhotoService::instance()},
                                              std::move(callbacks), page);
        layout->addWidget(view);
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        // The constructor returns while the view is still loading, so typing at once would meet
        // fields that have not been filled yet.
        EXPECT_TRUE(uitest::waitUntil([view] { return !view->isLoading(); }));
        QCoreApplication::processEvents();
        return view;
    }

    // Reads the row anew on each call. The id must be that of an existing row, because the result
    // is dereferenced without a check.
    Thermogram stored(qint64 id) { return *db.stores().drawings().getThermogram(id); }

    // The order of these members matters: platform and db take their paths from env, and navigator
    // comes last so that it is destroyed first. Views still open are then torn down while the
    // database they write to exists.
    TestEnv env;
    ScopedFakePlatform platform{env.filePath("documents")};
    TestDatabase db{env.databasePath()};
    qint64 inspectionId = 0;
    Navigator navigator;
};

// Replaces the text by key events, as a user would: select all, Backspace, then one key per
// character. Setting the text from code would not do, since the view tells edits by the user from
// changes made by code.
void typeMultiLine(CustomTextField *field, const QString &text)
{
    QPlainTextEdit *edit = field->plainTextEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

QString spotsOf(const QList<FlirSpot> &spots)
{
    return Thermogram::encodeSpots(spots);
}

QString snackText(QWidget *context)
{
    // Without a snack bar the result is an empty text, so a comparison fails with a readable
    // message instead of a null pointer being used.
    SnackBar *snack = SnackBar::current(context);
    return snack ? snack->text() : QString();
}

} // namespace

// Every edit is followed directly by a read of the row, with no Save and no waiting in between.
// This holds only as long as the view writes during the edit itself; a delayed or batched write
// would fail here.
TEST(ThermogramDetailViewTest, EveryFieldIsStoredAtOnce)
{
    Fixture f;
    const qint64 id = f.thermogram();
    ThermogramDetailView *view = f.open(id);

    // Rows 0, 1 and 2 of the location belong to location, locationA and locationB of the record,
    // in that order.
    measurementui::typeInto(view->locationRow(0)->textField(), "Kelder");
    EXPECT_EQ(f.stored(id).location(), "Kelder");
    measurementui::typeInto(view->locationRow(1)->textField(), "Ruimte 2");
    EXPECT_EQ(f.stored(id).locationA(), "Ruimte 2");
    measurementui::typeInto(view->locationRow(2)->textField(), "Kast ");
    EXPECT_EQ(f.stored(id).locationB(), "Kast ") << "stored as typed, not trimmed";
    measurementui::typeInto(view->naamCodeField(), "HV-1");
    EXPECT_EQ(f.stored(id).naamCode(), "HV-1");
    typeMultiLine(view->descriptionField(), "Warme aansluiting");
    EXPECT_EQ(f.stored(id).description(), "Warme aansluiting");
    typeMultiLine(view->toelichtingField(), "Aandraaien");
    EXPECT_EQ(f.stored(id).toelichting(), "Aandraaien");
    // The dropdown must really offer the entry. ASSERT stops the test here if it does not, instead
    // of reporting a wrong stored value below.
    ASSERT_TRUE(measurementui::choose(view->installationComponentDropdown(), "Omvormer"));
    EXPECT_EQ(f.stored(id).installationComponent(), "Omvormer");
    // The classification list is alphabetical and has no internal class.
    EXPECT_EQ(view->classificationDropdown()->entries(), QStringList({"Bl", "Ge", "Gr", "Or", "Pa", "Rd"}));
    ASSERT_TRUE(measurementui::choose(view->classificationDropdown(), "Rd"));
    EXPECT_EQ(f.stored(id).classification(), "Rd");
    EXPECT_EQ(view->classificationDropdown()->label(), "Classificatie");
    EXPECT_EQ(view->saveButton()->text(), "Opslaan");
    EXPECT_EQ(view->findingsButton()->toolTip(), "Opzoeken in rapport constateringen");
    EXPECT_EQ(view->temperatures()->takeOverButton()->toolTip(),
              "Overnemen uit meetpunten (hoogste en laagste spot)");
}

TEST(ThermogramDetailViewTest, TemperaturesReadADecimalCommaAndShowTheDifference)
{
    Fixture f;
    const qint64 id = f.thermogram();
    ThermogramDetailView *view = f.open(id);
    EXPECT_EQ(view->temperatures()->deltaLabel()->text(), "—");

    // The comma is read as a decimal sign: "45,3" becomes 45.3, and 45.3 - 20 gives the 25.3 that
    // the label shows with a point.
    measurementui::typeInto(view->temperatures()->tMaxField(), "45,3");
    measurementui::typeInto(view->temperatures()->tRefField(), "20");
    EXPECT_EQ(view->temperatures()->deltaLabel()->text(), "25.3");
    // Comparing doubles exactly is fine here, because the parsed text and the literal both give
    // the double nearest to 45.3.
    EXPECT_EQ(f.stored(id).tMax(), 45.3);
    EXPECT_EQ(f.stored(id).tRef(), 20.0);

    // An emptied field stores no value and ΔT becomes the dash.
    measurementui::typeInto(view->temperatures()->tRefField(), "");
    EXPECT_EQ(view->temperatures()->deltaLabel()->text(), "—");
    EXPECT_EQ(f.stored(id).tRef(), std::nullopt);
    // Text that is no number is stored like an empty field, as no value, and not as 0 or as the
    // 45.3 that was there before.
    measurementui::typeInto(view->temperatures()->tMaxField(), "warm");
    EXPECT_EQ(f.stored(id).tMax(), std::nullopt);

    // Stored values come back with one decimal.
    ThermogramFields stored;
    // 41.26 shows as 41.3 and -3.0 keeps its decimal. The difference is 41.26 + 3.0 = 44.26, shown
    // as 44.3.
    stored.tMax = 41.26;
    stored.tRef = -3.0;
    ThermogramDetailView *other = f.open(f.thermogram(stored));
    EXPECT_EQ(other->temperatures()->tMaxField()->text(), "41.3");
    EXPECT_EQ(other->temperatures()->tRefField()->text(), "-3.0");
    EXPECT_EQ(other->temperatures()->deltaLabel()->text(), "44.3");
}

// The last number of each spot decides whether it counts: in these cases 1 is used, while 0 and 2
// are passed over. With one usable spot there is no lowest to take, so T ref keeps its value; with
// several, the highest goes to T max and the lowest to T ref.
TEST(ThermogramDetailViewTest, TheTakeOverUsesValidSpotsOnly)
{
    struct Case
    {
        const char *name;
        QList<FlirSpot> spots;
        bool enabled;
        QString tMax;
        QString tRef;
    };
    // In the first case the spot of 90.0 is hotter but ignored, so 41.27 gives 41.3. In the
    // second, 55.56 and 30.04 become 55.6 and 30.0, and the 41.0 between them plays no part.
    const std::vector<Case> cases = {
        {"one valid spot sets T max only",
         {{1, "Sp1", 10, 10, 41.27, 1}, {2, "", 5, 5, 90.0, 0}},
         true,
         "41.3",
         "7.0"},
        {"several: highest and lowest",
         {{1, "", 1, 1, 30.04, 1}, {2, "", 2, 2, 55.56, 1}, {3, "", 3, 3, 41.0, 1}},
         true,
         "55.6",
         "30.0"},
        {"none valid: disabled", {{1, "", 1, 1, 80.0, 2}, {2, "", 2, 2, 10.0, 0}}, false, "", "7.0"},
    };
    Fixture f;
    for (const Case &c : cases) {
        ThermogramFields fields;
        fields.spotsJson = spotsOf(c.spots);
        // A T ref is stored beforehand, so that a case can tell "left alone" (still 7.0) from
        // "overwritten".
        fields.tRef = 7.0;
        const qint64 id = f.thermogram(fields);
        ThermogramDetailView *view = f.open(id);
        EXPECT_EQ(view->temperatures()->takeOverButton()->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(view->currentsTable() != nullptr, c.enabled)
            << c.name << ": the currents table needs valid spots";
        // The disabled case is not clicked; its expected values are simply those the record was
        // opened with.
        if (c.enabled)
            QTest::mouseClick(view->temperatures()->takeOverButton(), Qt::LeftButton);
        EXPECT_EQ(view->temperatures()->tMaxField()->text(), c.tMax) << c.name;
        EXPECT_EQ(view->temperatures()->tRefField()->text(), c.tRef) << c.name;
        const Thermogram stored = f.stored(id);
        // The expected number is made from the shown text, so the take-over has to store the
        // rounded value: 41.3, not the 41.27 of the spot. An empty text stands for no value.
        EXPECT_EQ(stored.tMax(), c.tMax.isEmpty() ? std::nullopt : std::optional<double>(c.tMax.toDouble()))
            << c.name;
        EXPECT_EQ(stored.tRef(), std::optional<double>(c.tRef.toDouble())) << c.name;
        // The cases share one fixture. Popping brings the navigator back to the base page before
        // the next thermogram is opened.
        f.navigator.pop();
    }
}

TEST(ThermogramDetailViewTest, AFindingFillsTheTextsAndRecoloursThePhotoAnnotations)
{
    Fixture f;
    RapportConstateringFields finding;
    finding.groep = "Warmte";
    finding.beschrijving = "Aansluiting";
    finding.tekst = "Verhoogde temperatuur aansluiting";
    // The library entry carries a qualification, not a classification. The view has to translate
    // it: "NO" ends up as "Pa" below, in the record, in the dropdown and in the annotations.
    finding.kwalificatie = "NO";
    finding.toelichting = "Nader onderzoeken";
    f.db.stores().findingsChecklists().insertRapportConstatering(RapportConstatering(finding));
    QList<DefectAnnotation> annotations;
    for (int i = 0; i < 2; ++i) {
        // Both annotations start as "Ge", a colour other than the expected "Pa", and have labels
        // of their own, L0 and L1. That way a changed colour and an unchanged label can both be
        // seen.
        RowMap row{{"defect_id", qint64(0)},
                   {"photo_number", qint64(2)},
                   {"x", 0.1 * i},
                   {"y", 0.2},
                   {"width", 0.3},
                   {"height", 0.3},
                   {"label", QString("L%1").arg(i)},
                   {"color", QString("Ge")},
                   {"order_number", qint64(i + 1)},
                   {"shape", QString("rect")}};
        annotations << DefectAnnotation::fromMap(row);
    }
    ThermogramFields fields;
    fields.photoAnnotationsJson = Thermogram::encodeAnnotations(annotations);
    const qint64 id = f.thermogram(fields);
    ThermogramDetailView *view = f.open(id);
    ASSERT_TRUE(view->findingsButton()->isEnabled());

    // The handler has to be in place before the click that opens the picker. The checks after the
    // click do not wait, so the picker must have been answered by the time the click returns.
    uitest::whenShown<ConstateringenPicker>([](ConstateringenPicker *picker) {
        QListView *list = picker->resultList();
        for (int i = 0; i < list->model()->rowCount(); ++i)
            if (list->model()->index(i, 0).data(Qt::DisplayRole).toString() == "Aansluiting") {
                // A row outside the visible part of the list has no place to click, so it is
                // scrolled into view before its rectangle is asked for.
                list->scrollTo(list->model()->index(i, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(list->model()->index(i, 0)).center());
                return;
            }
        // If the row is not in the list the picker is closed anyway, so that the checks below fail
        // instead of the dialog staying open.
        picker->reject();
    });
    QTest::mouseClick(view->findingsButton(), Qt::LeftButton);

    const Thermogram stored = f.stored(id);
    EXPECT_EQ(stored.description(), "Verhoogde temperatuur aansluiting");
    EXPECT_EQ(stored.toelichting(), "Nader onderzoeken");
    EXPECT_EQ(stored.classification(), "Pa");
    ASSERT_EQ(stored.photoAnnotations().size(), 2);
    for (const DefectAnnotation &a : stored.photoAnnotations())
        EXPECT_EQ(a.color(), "Pa");
    EXPECT_EQ(stored.photoAnnotations()[1].label(), "L1") << "only the colour changes";
    EXPECT_EQ(view->classificationDropdown()->currentChoice(), QString("Pa"));
    EXPECT_EQ(view->descriptionField()->text(), "Verhoogde temperatuur aansluiting");

    // A dismissed picker changes nothing.
    uitest::whenShown<ConstateringenPicker>([](ConstateringenPicker *picker) { picker->reject(); });
    QTest::mouseClick(view->findingsButton(), Qt::LeftButton);
    EXPECT_EQ(f.stored(id).description(), "Verhoogde temperatuur aansluiting");
}

TEST(ThermogramDetailViewTest, EmptyPickListsDisableTheirButtonsAndAnUnknownComponentIsKept)
{
    Fixture f;
    // Emptying this one list must disable the pick button of row 1 only. Row 0 picks from another
    // list and keeps its button.
    for (const Standard &s : f.db.stores().standards().getStandards("location_a"))
        f.db.stores().standards().deleteStandard(*s.id());
    ThermogramFields fields;
    // "Trafo" is not among the dropdown's entries, so the dropdown shows no choice while the
    // record still holds the text.
    fields.installationComponent = "Trafo";
    const qint64 id = f.thermogram(fields);
    ThermogramDetailView *view = f.open(id);

    EXPECT_FALSE(view->findingsButton()->isEnabled()) << "an empty findings library";
    EXPECT_TRUE(view->locationRow(0)->pickButton()->isEnabled());
    EXPECT_FALSE(view->locationRow(1)->pickButton()->isEnabled());
    EXPECT_TRUE(view->locationRow(1)->textField()->lineEdit()->isEnabled()) << "the field stays editable";

    EXPECT_EQ(view->installationComponentDropdown()->currentChoice(), std::nullopt);
    EXPECT_EQ(view->installationComponentDropdown()->entries().size(), 9);
    // An edit in another field makes the view write the record. A write that took the component
    // from the dropdown would replace "Trafo" by nothing.
    measurementui::typeInto(view->naamCodeField(), "T1");
    EXPECT_EQ(f.stored(id).installationComponent(), "Trafo") << "kept until another is chosen";
}

TEST(ThermogramDetailViewTest, SaveInThePaneRunsTheCloseCallbackAndAPageCloses)
{
    // These variables are declared before the fixture and so outlive it. The callbacks refer to
    // them, and the view may still call back while the fixture is being destroyed.
    int closed = 0;
    std::vector<QString> changed;
    Fixture f;
    const qint64 id = f.thermogram();
    ThermogramDetailView::Callbacks callbacks;
    callbacks.onClose = [&closed] { ++closed; };
    callbacks.onChanged = [&changed](const Thermogram &t) { changed.push_back(t.location()); };
    ThermogramDetailView *view = f.open(id, callbacks);
    measurementui::typeInto(view->locationRow(0)->textField(), "Hal");
    ASSERT_FALSE(changed.empty());
    // Only the last report is compared, since typing "Hal" may report more than once on the way.
    EXPECT_EQ(changed.back(), "Hal");
    const int depth = f.navigator.depth();
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.navigator.depth(), depth) << "the pane's view closes no page";
    EXPECT_EQ(snackText(view), "Opgeslagen");

    // As a page of its own, Save closes the page.
    auto *page = new ThermogramDetailPage(id, f.inspectionId, ScreenServices{f.db, PhotoService::instance()});
    f.navigator.push(page);
    ASSERT_TRUE(uitest::waitUntil([page] { return !page->isLoading(); }));
    EXPECT_EQ(page->appBar()->title(), "Thermogram");
    QTest::mouseClick(page->view()->saveButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The page raised the depth by one and its Save brings it back, whereas the Save in the pane
    // left the depth as it was.
    EXPECT_EQ(f.navigator.depth(), depth);
}

TEST(ThermogramDetailViewTest, AThermogramThatNoLongerExistsClosesTheView)
{
    int missing = 0;
    Fixture f;
    ThermogramDetailView::Callbacks callbacks;
    callbacks.onMissing = [&missing] { ++missing; };
    // This view has no parent and is in no page, so the test owns it and deletes it itself. No
    // thermogram is inserted in this test, so the id cannot exist.
    auto *view = new ThermogramDetailView(4711, f.inspectionId,
                                          ScreenServices{f.db, PhotoService::instance()}, callbacks);
    ASSERT_TRUE(uitest::waitUntil([&missing] { return missing == 1; }));
    // A missing record never ends the loading, so code that waits for isLoading() to become false
    // would wait in vain; onMissing is the signal to go by.
    EXPECT_TRUE(view->isLoading());
    delete view;

    // Without the callback the page is closed.
    const int depth = f.navigator.depth();
    f.navigator.push(
        new ThermogramDetailPage(4711, f.inspectionId, ScreenServices{f.db, PhotoService::instance()}));
    // The page is still there directly after the push. The missing record is noticed later, from
    // the event loop, which is why the next line waits.
    EXPECT_EQ(f.navigator.depth(), depth + 1);
    ASSERT_TRUE(uitest::waitUntil([&f, depth] { return f.navigator.depth() == depth; }));
}

TEST(ThermogramDetailViewTest, AWriteTheDatabaseRefusesShowsItsMessage)
{
    int closed = 0;
    Fixture f;
    const qint64 id = f.thermogram();
    ThermogramDetailView *view = f.open(id);
    // The trigger refuses every UPDATE of the table while inserts and reads keep working. Its text
    // has to reach the user through the error snack bar.
    f.db.execute("CREATE TRIGGER refuse_thermogram BEFORE UPDATE ON thermogrammen "
                 "BEGIN SELECT RAISE(ABORT, 'Schijf is vol'); END");
    measurementui::typeInto(view->naamCodeField(), "X");
    EXPECT_TRUE(snackText(view).contains("Schijf is vol")) << snackText(view).toStdString();
    EXPECT_EQ(SnackBar::current(view)->kind(), SnackBar::Kind::Error);
    EXPECT_EQ(f.stored(id).naamCode(), "");

    // Save does not confirm nor close while the write fails.
    f.navigator.pop();
    ThermogramDetailView::Callbacks callbacks;
    callbacks.onClose = [&closed] { ++closed; };
    // The trigger is still in place and nothing is edited in this second view. Save must
    // nevertheless meet the refused write and hold back onClose.
    view = f.open(id, callbacks);
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(snackText(view).contains("Schijf is vol"));
}

TEST(ThermogramDetailViewTest, TheLastTextsAreWrittenWhenTheViewGoes)
{
    Fixture f;
    const qint64 id = f.thermogram();
    ThermogramDetailView *view = f.open(id);
    view->locationRow(0)->textField()->setText("Zolder"); // not reported as an edit
    f.navigator.pop();
    // Popped pages are deleted through a deferred delete, which needs an event loop to be carried
    // out. No loop runs here, so the event is delivered by hand; the view then goes and writes its
    // texts before the row is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.stored(id).location(), "Zolder");
}

// Opening a thermogram, walking through its fields and leaving it changes nothing that was
// stored: the fields show T max and T ref with one decimal and a multi-line field plain spaces,
// but only what the user changes is written.
TEST(ThermogramDetailViewTest, LookingAtAThermogramChangesNothingStored)
{
    Fixture f;
    ThermogramFields fields;
    // Both temperatures have two decimals while the fields show one, so a value written back from
    // a field would be noticed.
    fields.tMax = 73.45;
    fields.tRef = 20.45;
    // The editor widget gives back a non-breaking space as a plain space and its own line ends, so
    // text read from it would differ from this even if nobody typed.
    fields.description = QStringLiteral("Kabel\u00A0schoen\r\nwarm");
    fields.naamCode = QStringLiteral("HV\u00A01");
    const qint64 id = f.thermogram(fields);
    const RowMap before = f.stored(id).toMap();

    ThermogramDetailView *view = f.open(id);
    EXPECT_EQ(view->temperatures()->tMaxField()->text(), "73.5");
    // The double nearest to 20.45 lies just below it and rounds to 20.4, while the one nearest to
    // 73.45 lies just above and rounds to 73.5. The shown values would differ by 53.1, the stored
    // ones by 53.0.
    EXPECT_EQ(view->temperatures()->tRefField()->text(), "20.4");
    // ΔT is that of the stored values, as the list and the report show it.
    EXPECT_EQ(view->temperatures()->deltaLabel()->text(), "53.0");
    // Through every field with the keyboard, and a write caused by another field.
    QLineEdit *first = view->locationRow(0)->textField()->lineEdit();
    first->setFocus();
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // This edit makes the view write the record after each field has had its chance to react to
    // gaining and losing focus.
    measurementui::typeInto(view->locationRow(1)->textField(), "Kelder");
    Thermogram afterEdit = f.stored(id);
    EXPECT_EQ(afterEdit.tMax(), 73.45);
    EXPECT_EQ(afterEdit.tRef(), 20.45);
    EXPECT_EQ(afterEdit.description(), fields.description);
    EXPECT_EQ(afterEdit.naamCode(), fields.naamCode);
    EXPECT_EQ(afterEdit.locationA(), "Kelder");

    f.navigator.pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RowMap after = f.stored(id).toMap();
    // The location is the one intended change. Once it is put back, the whole row must equal the
    // one read before the view was opened, including columns the form does not show.
    after.insert(QStringLiteral("location_a"), before.value(QStringLiteral("location_a")));
    EXPECT_EQ(after, before);

    // What the user types is stored as typed, also a value equal to the one shown.
    view = f.open(id);
    measurementui::typeInto(view->temperatures()->tMaxField(), "73,4");
    // The field already shows 20.4 while 20.45 is stored. Typing the same text is an edit all the
    // same, so 20.4 replaces it, and the difference is 73.4 - 20.4 = 53.0.
    measurementui::typeInto(view->temperatures()->tRefField(), "20.4");
    EXPECT_EQ(f.stored(id).tMax(), 73.4);
    EXPECT_EQ(f.stored(id).tRef(), 20.4);
    EXPECT_EQ(view->temperatures()->deltaLabel()->text(), "53.0");
    typeMultiLine(view->descriptionField(), "Kabelschoen");
    EXPECT_EQ(f.stored(id).description(), "Kabelschoen");
}
