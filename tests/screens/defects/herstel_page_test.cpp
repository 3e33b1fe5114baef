// The repair page of one defect, and the repair statement page, driven as a user drives them,
// with the database read back; the fetch runs against the loopback double of the Firebase project.
#include "models/company_details.h"
#include "models/defect.h"
#include "peers/herstel_peer.h"
#include "screens/defects/herstel_page.h"
#include "screens/defects/herstelverklaring_page.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/herstel_defaults_service.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/herstel_sync_service.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/ui_wait.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/snack_bar.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;

namespace {

// Tests the repair page of one defect, the default executor and the repair statement page by
// simulating input and reading the stored data back. The pages create a missing record when they
// open and write changes as they are made, so the checks follow a click or keystroke directly,
// without a save step. Fixture supplies the inspection, the defect, the fake platform and a local
// peer for the sync endpoints, which it restores afterwards. Fetching is asynchronous, so that
// test waits until the page reports that it has finished.
const QString kToken = QStringLiteral("HhHhHhHhHhHhHhHhHhHh-_");

// Inserts a defect but no repair record, so a test can see the page create one or insert its own
// first. The members are initialised in the order written: docs before the platform that uses its
// path, and previous before the body changes the endpoints.
struct Fixture
{
    QTemporaryDir docs;
    ScopedFakePlatform platform{docs.path()};
    HerstelPeer peer;
    HerstelSyncEndpoints previous = HerstelSyncEndpoints::current();
    qint64 inspection = db().stores().inspections().createInspection();
    qint64 defect = db().stores().defects().insertDefect(Defect(inspection));

    Fixture()
    {
        // The endpoints are shared by the whole process; without the restore in the destructor a
        // later test would talk to a peer that no longer exists.
        HerstelSyncEndpoints::current() = {peer.baseUrl(), peer.baseUrl(), std::chrono::milliseconds(5000)};
        CompanyDetailsChanges c;
        c.herstelFirebaseProjectId = HerstelPeer::projectId;
        c.herstelFirebaseStorageBucket = HerstelPeer::bucket;
        // Builds on the stored details, or on blank ones if there are none, so that the other
        // company fields keep their values.
        db().stores().company().saveCompanyDetails(
            db().stores().company().getCompanyDetails().value_or(CompanyDetails()).copyWith(c));
    }
    ~Fixture() { HerstelSyncEndpoints::current() = previous; }
};

// Returns an empty string if no snack bar is present, which makes the comparison fail instead of
// the test crash.
QString snackText(QWidget *window)
{
    SnackBar *snack = SnackBar::current(window);
    return snack ? snack->text() : QString();
}

} // namespace

TEST(HerstelPageTest, OpeningCreatesTheRecordAndRepairedFillsDefaultsAndToday)
{
    Fixture f;
    // Stored before the switch is clicked, because the page takes the executor's name from this
    // preference when the name is filled in.
    f.platform.preferences().setString(HerstelDefaultsService::keyUitvoerder, "Bert Installateur");
    // Shows that the record found after opening was made by the page and was not there before.
    ASSERT_FALSE(db().stores().herstel().getHerstel(f.defect));
    pagetest::PageScreen<HerstelPage> screen(
        new HerstelPage(f.defect, f.inspection, "Meterkast", menutest::services()));
    ASSERT_TRUE(db().stores().herstel().getHerstel(f.defect));
    HerstelPage *page = screen.page;

    // No token: the fetch button asks for the report first.
    EXPECT_EQ(page->fetchButton()->text(), "Genereer eerst een PDF met QR-code");
    EXPECT_FALSE(page->fetchButton()->isEnabled());

    QCheckBox *sw = page->hersteldSwitch();
    // Aims at the indicator at the left end, since a click on the empty part of a wide checkbox
    // would not toggle it.
    QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(8, sw->height() / 2));
    Herstel stored = *db().stores().herstel().getHerstel(f.defect);
    EXPECT_TRUE(stored.isHersteld());
    EXPECT_EQ(stored.naam(), "Bert Installateur");
    EXPECT_EQ(stored.datum(), QDate::currentDate().toString("dd-MM-yyyy"));

    // Switching off keeps executor and date; typing stores every keystroke.
    QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(8, sw->height() / 2));
    // stored is a copy made at the previous read, so it has to be fetched again to show the effect
    // of the second click.
    stored = *db().stores().herstel().getHerstel(f.defect);
    EXPECT_FALSE(stored.isHersteld());
    EXPECT_EQ(stored.naam(), "Bert Installateur");
    QTest::keyClicks(page->toelichtingField()->plainTextEdit(), "Kap");
    EXPECT_EQ(db().stores().herstel().getHerstel(f.defect)->toelichting(), "Kap");

    // The date picker: 2000 to 2100, opening on today; a choice is written dd-MM-yyyy.
    QDate first, last, opened;
    // The handler is registered before _pickDatum is called, because the dialog has come and gone
    // by the time that call returns. It records the limits first and changes the selection
    // afterwards, so opened holds the date the picker started with.
    uitest::whenShown<DatePickerDialog>([&](DatePickerDialog *d) {
        first = d->calendar()->minimumDate();
        last = d->calendar()->maximumDate();
        opened = d->calendar()->selectedDate();
        d->calendar()->setSelectedDate(QDate(2026, 3, 5));
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    page->_pickDatum();
    EXPECT_EQ(first, QDate(2000, 1, 1));
    EXPECT_EQ(last, QDate(2100, 1, 1));
    EXPECT_EQ(opened, QDate::currentDate());
    // 5 March 2026 is stored day first with leading zeros, as 05-03-2026.
    EXPECT_EQ(db().stores().herstel().getHerstel(f.defect)->datum(), "05-03-2026");
    pagetest::screenshot(screen.root.get(), "herstel_page");
}

// Fetches twice for the same token: first with nothing at the peer, which must leave the record
// alone, then with a submission that consists of blank values and one photo.
TEST(HerstelPageTest, FetchShowsNotFoundThenMergesASubmission)
{
    Fixture f;
    HerstelFields own;
    // The record gets non-blank values of its own, so that afterwards each field shows whether it
    // was replaced or kept.
    own.naam = "Eigen";
    own.toelichting = "Eigen tekst";
    own.photo1Path = "/eigen/1.jpg";
    own.token = kToken;
    // Inserted before the page is built, because the token decides the text of the fetch button
    // and whether it is enabled.
    db().stores().herstel().insertHerstel(Herstel(f.defect, own));
    pagetest::PageScreen<HerstelPage> screen(
        new HerstelPage(f.defect, f.inspection, "", menutest::services()));
    HerstelPage *page = screen.page;
    ASSERT_EQ(page->fetchButton()->text(), "Ophalen");
    ASSERT_TRUE(page->fetchButton()->isEnabled());

    QTest::mouseClick(page->fetchButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->isFetching(); }));
    EXPECT_EQ(snackText(screen.root.get()), "Nog geen inzending gevonden voor dit gebrek.");
    EXPECT_EQ(db().stores().herstel().getHerstel(f.defect)->naam(), "Eigen");

    // Blank strings and false are answers too: they replace "Eigen" and "Eigen tekst" and are not
    // treated as missing.
    f.peer.documents.insert(kToken, R"({"isHersteld":{"booleanValue":false},"naam":{"stringValue":""},
        "datum":{"stringValue":""},"toelichting":{"stringValue":""}})");
    // Just the second photo exists at the peer, so the two photo fields take different paths in
    // the merge.
    f.peer.objects.insert("herstel_photos/" + kToken + "/photo2.jpg", HerstelPeer::jpeg());
    QTest::mouseClick(page->fetchButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->isFetching(); }));
    EXPECT_EQ(snackText(screen.root.get()), "Herstelmelding opgehaald");
    const Herstel stored = *db().stores().herstel().getHerstel(f.defect);
    EXPECT_FALSE(stored.isHersteld());
    EXPECT_EQ(stored.naam(), "");
    EXPECT_EQ(stored.toelichting(), "");
    // A photo that the submission lacks does not clear the record's own path, unlike a blank text.
    EXPECT_EQ(stored.photo1Path(), "/eigen/1.jpg");
    ASSERT_TRUE(stored.photo2Path());
    // The stored path must lead to a downloaded file that exists on disk, not to the peer's object
    // name.
    EXPECT_TRUE(QFile::exists(*stored.photo2Path()));
    EXPECT_EQ(stored.token(), kToken);
    // The visible fields have to follow the merge; old text left in them could be written back
    // over the fetched values.
    EXPECT_EQ(page->naamField()->text(), "");
    EXPECT_EQ(page->toelichtingField()->text(), "");

    // Closing the page writes the same record back.
    screen.close();
    EXPECT_EQ(db().stores().herstel().getHerstel(f.defect)->photo2Path(), stored.photo2Path());
}

// Checks the default executor directly through the service and then through the dialog on the
// page; both ways trim the spaces around the name.
TEST(HerstelDefaults, BlankNameRemovesTheDefault)
{
    Fixture f;
    HerstelDefaultsService::setUitvoerder("  Piet  ");
    EXPECT_EQ(f.platform.preferences().value(HerstelDefaultsService::keyUitvoerder).toString(), "Piet");
    EXPECT_EQ(HerstelDefaultsService::getUitvoerder(), "Piet");
    HerstelDefaultsService::setUitvoerder("   ");
    // An invalid value means that the key is gone, which differs from a stored empty string. The
    // getter turns the missing key into an empty name.
    EXPECT_FALSE(f.platform.preferences().value(HerstelDefaultsService::keyUitvoerder).isValid());
    EXPECT_EQ(HerstelDefaultsService::getUitvoerder(), "");
    EXPECT_EQ(QDate::fromString(HerstelDefaultsService::vandaag(), "dd-MM-yyyy"), QDate::currentDate());

    // The dialog from a page whose executor holds a name: the stored default changes, the input stays.
    pagetest::PageScreen<HerstelPage> screen(
        new HerstelPage(f.defect, f.inspection, "", menutest::services()));
    QTest::keyClicks(screen.page->naamField()->lineEdit(), "Jan");
    // Created before the click that opens the dialog. The dialog proposes the name typed on the
    // page, and selectAll makes the new text replace "Jan" instead of being added to it.
    menutest::DialogAnswerer answer([](QDialog *d) {
        QLineEdit *edit = d->findChild<CustomTextField *>("naamUitvoerderField")->lineEdit();
        EXPECT_EQ(edit->text(), "Jan");
        edit->selectAll();
        QTest::keyClicks(edit, " Kees ");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::mouseClick(screen.page->findChild<QToolButton *>("standaardUitvoerderButton"), Qt::LeftButton);
    EXPECT_TRUE(answer.asked());
    EXPECT_EQ(HerstelDefaultsService::getUitvoerder(), "Kees");
    // Changing the default must not touch the executor already entered for this defect.
    EXPECT_EQ(screen.page->naamField()->text(), "Jan");
    EXPECT_EQ(snackText(screen.root.get()), "Standaard uitvoerder ingesteld: Kees");
}

// Opening the page creates the inspection's detail row, and each edit is written to it at once.
TEST(HerstelverklaringPageTest, CreatesTheDetailsAndStoresEveryKeystroke)
{
    Fixture f;
    ASSERT_FALSE(db().stores().generalSections().getInspectionDetail(f.inspection));
    pagetest::PageScreen<HerstelverklaringPage> screen(new HerstelverklaringPage(f.inspection, db()));
    ASSERT_TRUE(db().stores().generalSections().getInspectionDetail(f.inspection));
    QPlainTextEdit *edit = screen.page->textField()->plainTextEdit();
    ASSERT_TRUE(edit);
    // A single key comes first, to show that one keystroke is enough to store the text.
    QTest::keyClick(edit, Qt::Key_H);
    EXPECT_EQ(db().stores().generalSections().getInspectionDetail(f.inspection)->herstelVerklaring(), "H");
    QTest::keyClicks(edit, "ersteld");
    EXPECT_EQ(db().stores().generalSections().getInspectionDetail(f.inspection)->herstelVerklaring(),
              "Hersteld");
    screen.close();
    // Closing must leave the finished text as it was; a write of an earlier state would show here.
    EXPECT_EQ(db().stores().generalSections().getInspectionDetail(f.inspection)->herstelVerklaring(),
              "Hersteld");
}
