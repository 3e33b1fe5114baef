// The repair overview against the loopback double of the Firebase project, driven as a user
// drives it, with the database read back.
#include "models/company_details.h"
#include "models/defect.h"
#include "peers/herstel_peer.h"
#include "screens/defects/herstel_editor.h"
#include "screens/defects/herstel_overview_page.h"
#include "screens/shared/photo_container.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/herstel_sync_service.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/ui_wait.h"
#include "widgets/custom_text_field.h"
#include "widgets/snack_bar.h"
#include "widgets/wrapping_label.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;
using Screen = pagetest::PageScreen<HerstelOverviewPage>;

namespace {

// Drives the repair overview with simulated mouse and key events, then compares the widgets, the
// snack bar and the stored records. Tests that push or fetch build a Fixture, which points the
// shared sync endpoints at a local peer, stores the project details, inserts three defects and
// puts the endpoints back at the end. Push and fetch run asynchronously, so a test clicks, waits
// until the page is no longer busy and then reads the results. The layout tests do without the
// peer and measure geometry after pending events have run. Every test works on an inspection of
// its own.
const QString kToken = QStringLiteral("OoOoOoOoOoOoOoOoOoOo12");

// The three defects cover the cases the page must tell apart: withToken has a token but is not
// repaired, repairedWithout is repaired but has no token, and internal is repaired but has
// classification I. Member order matters, because C++ initialises members from top to bottom: docs
// must exist before platform takes its path, and previous must be copied before the constructor
// body replaces the endpoints.
struct Fixture
{
    QTemporaryDir docs;
    ScopedFakePlatform platform{docs.path()};
    HerstelPeer peer;
    HerstelSyncEndpoints previous = HerstelSyncEndpoints::current();
    qint64 inspection = db().stores().inspections().createInspection();
    qint64 withToken = 0;
    qint64 repairedWithout = 0;
    qint64 internal = 0;

    Fixture()
    {
        // current() hands out process-wide state by reference, so this assignment affects later
        // syncs until the destructor writes the saved value back. Both base addresses lead to the
        // same peer.
        HerstelSyncEndpoints::current() = {peer.baseUrl(), peer.baseUrl(), std::chrono::milliseconds(5000)};
        setProject(HerstelPeer::projectId);
        DefectFields a;
        a.location = "Meterkast";
        a.classification = "Rd";
        withToken = db().stores().defects().insertDefect(Defect(inspection, a));
        DefectFields b;
        b.classification = "Or";
        repairedWithout = db().stores().defects().insertDefect(Defect(inspection, b));
        DefectFields i;
        i.classification = "I";
        i.location = "Intern";
        internal = db().stores().defects().insertDefect(Defect(inspection, i));
        // This record leaves isHersteld at its default, so its row reads as not yet repaired. A
        // sync picks it up because of the token, while a push leaves it out of its counts.
        db().stores().herstel().insertHerstel(
            Herstel(withToken, HerstelFields{.naam = "Oud", .token = kToken}));
        db().stores().herstel().insertHerstel(
            Herstel(repairedWithout, HerstelFields{.isHersteld = true, .naam = "Bert"}));
        db().stores().herstel().insertHerstel(Herstel(internal, HerstelFields{.isHersteld = true}));
    }
    // The destructor body runs before the members are destroyed, so the peer is still alive at the
    // moment the endpoints stop pointing at it.
    ~Fixture() { HerstelSyncEndpoints::current() = previous; }
    // Starts from the stored company details, or from blank ones when there are none, and changes
    // just the project id and the bucket. An empty id counts as a value and replaces the stored
    // one, which is how the tests below make push and sync fail.
    void setProject(const QString &projectId)
    {
        CompanyDetailsChanges c;
        c.herstelFirebaseProjectId = projectId;
        c.herstelFirebaseStorageBucket = HerstelPeer::bucket;
        db().stores().company().saveCompanyDetails(
            db().stores().company().getCompanyDetails().value_or(CompanyDetails()).copyWith(c));
    }
};

// Gives an empty string when no snack bar is showing, so a missing message appears as a failed
// comparison and not as a null dereference.
QString snackText(QWidget *window)
{
    SnackBar *snack = SnackBar::current(window);
    return snack ? snack->text() : QString();
}

// Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
// list itself. The row must exist and be scrolled into view.
void selectRow(HerstelOverviewPage *page, int row)
{
    QListWidget *list = page->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace

// Pushes twice from one page: first with a complete project, then after its id has been emptied,
// so that the success count, the new token and the failure dialog are seen in sequence.
TEST(HerstelOverviewPageTest, ListsCustomerDefectsAndPushAllGivesATokenAndReportsFailures)
{
    Fixture f;
    Screen screen(new HerstelOverviewPage(f.inspection, menutest::services()));
    HerstelOverviewPage *page = screen.page;
    ASSERT_EQ(page->list()->count(), 2);
    EXPECT_EQ(page->list()->item(0)->text(), "Meterkast\nNog niet hersteld");
    // A defect without a location is labelled by its database id instead; the status stands on the
    // second line.
    EXPECT_EQ(page->list()->item(1)->text(), QStringLiteral("Gebrek #%1\nHersteld").arg(f.repairedWithout));
    EXPECT_TRUE(page->pushButton()->isVisible());
    EXPECT_TRUE(page->syncButton()->isVisible());
    ASSERT_TRUE(page->panelEditor());
    pagetest::screenshot(screen.root.get(), "herstel_overview");

    QTest::mouseClick(page->pushButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->isPushing(); }));
    // The one sent is repairedWithout. withToken adds to neither number because it is not
    // repaired, so a token alone does not make it count as skipped.
    EXPECT_EQ(snackText(screen.root.get()), "1 verstuurd, 0 al ingezonden overgeslagen.");
    const QString token = db().stores().herstel().getHerstel(f.repairedWithout)->token().value_or(QString());
    EXPECT_EQ(token.size(), 22);
    // The page's own copy must hold the new token too. If it stayed behind, a later save from that
    // copy would write the record back without it.
    EXPECT_EQ(page->recordOf(f.repairedWithout)->token(), token);
    // The internal defect is repaired as well, but a push must not give it a token.
    EXPECT_FALSE(db().stores().herstel().getHerstel(f.internal)->token());

    // The panel of the defect that got the token does not undo it.
    selectRow(page, 1);
    // One keystroke is enough to make the panel save its record, turning "Bert" into "Bert!". A
    // panel still holding the record from before the push would erase the token here.
    QTest::keyClicks(page->panelEditor()->naamField()->lineEdit(), "!");
    EXPECT_EQ(db().stores().herstel().getHerstel(f.repairedWithout)->token(), token);
    EXPECT_EQ(db().stores().herstel().getHerstel(f.repairedWithout)->naam(), "Bert!");

    // Without the project every repaired record fails, and the dialog lists them.
    f.setProject("");
    QString failures;
    // Set up before the click, so that it is ready when the dialog appears. The lambda writes to
    // failures by reference, and that string must therefore outlive the answerer's use of it.
    menutest::DialogAnswerer answer([&](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Mislukte uploads");
        failures = d->findChild<QPlainTextEdit *>("failureLines")->toPlainText();
        QTest::mouseClick(d->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
    });
    QTest::mouseClick(page->pushButton(), Qt::LeftButton);
    // Both conditions are needed: failures is filled while the dialog is answered, and the page's
    // final state is reached when pushing has ended.
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->isPushing() && answer.asked(); }));
    // repairedWithout already has a token by now, yet it is counted as failed and not as skipped,
    // since nothing can be looked up without a project. withToken is still not repaired and stays
    // out of the count.
    EXPECT_EQ(snackText(screen.root.get()), "0 verstuurd, 0 al ingezonden overgeslagen, 1 mislukt.");
    // Each failure line begins with the same label as the row in the list, followed by the cause.
    EXPECT_EQ(failures,
              QStringLiteral("Gebrek #%1: Firebase-projectgegevens ontbreken. Vul ze in op de pagina "
                             "Bedrijfsgegevens.")
                  .arg(f.repairedWithout));
}

// Runs three syncs with different outcomes: a submission that is merged, a token with no
// submission, and missing project details.
TEST(HerstelOverviewPageTest, SyncAllMergesAndThePanelKeepsTheFetchedValues)
{
    Fixture f;
    // The peer looks documents up by token, and the body wraps each value in its type, as
    // Firestore's REST format does. It has to be in place before the sync button is clicked.
    f.peer.documents.insert(kToken, R"({"isHersteld":{"booleanValue":true},"naam":{"stringValue":"Eigenaar"},
        "datum":{"stringValue":"02-02-2026"},"toelichting":{"stringValue":"Gedaan"}})");
    Screen screen(new HerstelOverviewPage(f.inspection, menutest::services()));
    HerstelOverviewPage *page = screen.page;
    // The first row is selected on opening without a click, so the panel already shows the record
    // that the sync is about to change.
    ASSERT_EQ(page->selectedId(), f.withToken);
    EXPECT_EQ(page->panelEditor()->naamField()->text(), "Oud");

    QTest::mouseClick(page->syncButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->isSyncing(); }));
    EXPECT_EQ(snackText(screen.root.get()), "1 bijgewerkt");
    // One sync that changed a record raises the counter to 1.
    EXPECT_EQ(page->refreshCounter(), 1);
    // Carries out pending deleteLater calls now, because no event loop is running here that would
    // do it. Widgets that were replaced are then gone before the fields are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->panelEditor()->naamField()->text(), "Eigenaar");
    EXPECT_TRUE(page->panelEditor()->hersteldSwitch()->isChecked());
    EXPECT_EQ(db().stores().herstel().getHerstel(f.withToken)->naam(), "Eigenaar");
    EXPECT_EQ(page->list()->item(0)->text(), "Meterkast\nHersteld");

    // Closing the page keeps what the sync stored.
    screen.close();
    // Read again after closing: a panel that saved its old contents on the way out would bring
    // "Oud" back over the fetched name.
    const Herstel stored = *db().stores().herstel().getHerstel(f.withToken);
    EXPECT_EQ(stored.naam(), "Eigenaar");
    EXPECT_EQ(stored.toelichting(), "Gedaan");
    EXPECT_EQ(stored.token(), kToken);

    // Not yet submitted, and failures: counts without a full stop.
    f.peer.documents.clear();
    // With the peer's documents cleared, the token no longer leads to a submission. The new page
    // therefore counts withToken as not submitted, while repairedWithout has no token and is not
    // counted.
    Screen second(new HerstelOverviewPage(f.inspection, menutest::services()));
    QTest::mouseClick(second.page->syncButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !second.page->isSyncing(); }));
    EXPECT_EQ(snackText(second.root.get()), "0 bijgewerkt, 1 nog geen inzending");
    f.setProject("");
    QTest::mouseClick(second.page->syncButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return !second.page->isSyncing(); }));
    // Missing project details turn the same record from "not submitted" into "failed", and the
    // part of the message whose count is zero is left out.
    EXPECT_EQ(snackText(second.root.get()), "0 bijgewerkt, 1 mislukt");
}

// Combines ordinary sentences with a component name that has no spaces, since a text without break
// points is the one that could push the panel wider than its window.
TEST(HerstelOverviewPageTest, LongTextsWrapInThePanelAndItScrollsToTheEnd)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    DefectFields d;
    d.classification = "Rd";
    d.location = "Technische ruimte " + QString("achter de liftschacht ").repeated(6);
    d.installationComponent = "Hoofdverdeelinrichting_met_een_zeer_lange_aanduiding_zonder_spaties_"
                              "die_niet_op_een_regel_past_HVI-01-02-03-04-05";
    d.description =
        QString("De beschermingsleiding van de eindgroep ontbreekt of is onderbroken. ").repeated(12);
    d.toelichting = QString("Toelichting bij het gebrek, ter plaatse vastgesteld. ").repeated(10);
    const qint64 id = db().stores().defects().insertDefect(Defect(inspection, d));
    Screen screen(new HerstelOverviewPage(inspection, menutest::services()));
    HerstelOverviewPage *page = screen.page;
    ASSERT_NE(page->panelEditor(), nullptr);
    // The object name contains the defect's id, so finding it also shows that the panel belongs to
    // this defect.
    auto *panel = page->findChild<QScrollArea *>(QStringLiteral("detailPanel_%1").arg(id));
    ASSERT_NE(panel, nullptr);
    // Layout is settled through posted events; sizes read before this could still be the initial
    // ones.
    QCoreApplication::processEvents();
    QWidget *content = panel->widget();
    EXPECT_LE(content->width(), panel->viewport()->width()) << "nothing cut off at the right";
    for (QLabel *label : content->findChildren<QLabel *>()) {
        if (label->isVisible() && label->wordWrap()) {
            // The label's right edge is converted to the content's coordinates, so that the
            // offsets of the widgets it is nested in count as well as its width.
            EXPECT_LE(label->mapTo(content, QPoint(label->width(), 0)).x(), panel->viewport()->width())
                << label->text().left(40).toStdString();
        }
    }
    // These labels are measured without asking for wordWrap(), so every visible one has to fit.
    for (WrappingLabel *label : content->findChildren<WrappingLabel *>()) {
        if (label->isVisible())
            EXPECT_LE(label->mapTo(content, QPoint(label->width(), 0)).x(), panel->viewport()->width())
                << label->text().left(40).toStdString();
    }
    // The whole panel can be scrolled through: its end, the editor, comes into view.
    ASSERT_GT(panel->verticalScrollBar()->maximum(), 0);
    // Content 1000 pixels high in a viewport of 400 must give a maximum of 600. A smaller value
    // would leave the end out of reach and a larger one would scroll into empty space.
    EXPECT_EQ(panel->verticalScrollBar()->maximum(), content->height() - panel->viewport()->height());
    panel->verticalScrollBar()->setValue(panel->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // The editor's place is taken relative to the viewport after scrolling, so its bottom edge
    // tells whether it is really in view.
    const QRect editor(page->panelEditor()->mapTo(panel->viewport(), QPoint(0, 0)),
                       page->panelEditor()->size());
    EXPECT_LE(editor.bottom(), panel->viewport()->height());
    pagetest::screenshot(screen.root.get(), "herstel_overview_long_texts");
}

// Goes from an inspection without defects, where both buttons are hidden, to one with a bare
// defect, where the buttons depend on the state of its record.
TEST(HerstelOverviewPageTest, WithoutDefectsOrTokens)
{
    ScopedFakePlatform platform;
    const qint64 inspection = db().stores().inspections().createInspection();
    Screen empty(new HerstelOverviewPage(inspection, menutest::services()));
    EXPECT_FALSE(empty.page->pushButton()->isVisible());
    EXPECT_FALSE(empty.page->syncButton()->isVisible());
    empty.close();

    const qint64 defect = db().stores().defects().insertDefect(Defect(inspection));
    Screen screen(new HerstelOverviewPage(inspection, menutest::services()));
    EXPECT_FALSE(screen.page->pushButton()->isVisible());
    // No wait follows, because without a single token the message is already there when the click
    // returns.
    QTest::mouseClick(screen.page->syncButton(), Qt::LeftButton);
    EXPECT_EQ(snackText(screen.root.get()), "Geen gebreken met een herstel-QR gevonden");
    // The panel created the record; switching it to repaired shows the push button at once.
    ASSERT_TRUE(db().stores().herstel().getHerstel(defect));
    QCheckBox *sw = screen.page->panelEditor()->hersteldSwitch();
    // A checkbox can be wider than its indicator and text, and a click in the empty part does not
    // toggle it. Eight pixels from the left at half height lands on the indicator.
    QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(8, sw->height() / 2));
    EXPECT_TRUE(screen.page->pushButton()->isVisible());
    EXPECT_TRUE(db().stores().herstel().getHerstel(defect)->isHersteld());
}

// Uses texts that consist of one unbroken word each, so the layout has to break inside a word or
// overflow.
TEST(HerstelOverviewPageTest, AWordOfThousandsOfLettersWrapsAndKeepsThePanelAndItsPhotosInTheWindow)
{
    const qint64 inspection = db().stores().inspections().createInspection();
    DefectFields d;
    d.classification = "Rd";
    d.location = QString("Kelderruimte").repeated(250); // 3,000 letters, no space
    d.installationComponent = QString("x").repeated(3000);
    d.description = QString("y").repeated(3000);
    d.toelichting = QString("z").repeated(3000);
    const qint64 id = db().stores().defects().insertDefect(Defect(inspection, d));
    Screen screen(new HerstelOverviewPage(inspection, menutest::services()));
    HerstelOverviewPage *page = screen.page;
    ASSERT_NE(page->panelEditor(), nullptr);
    auto *panel = page->findChild<QScrollArea *>(QStringLiteral("detailPanel_%1").arg(id));
    ASSERT_NE(panel, nullptr);
    QCoreApplication::processEvents();
    const int window = screen.root->width();
    QWidget *content = panel->widget();
    EXPECT_LE(content->width(), panel->viewport()->width());
    // Content that fits its viewport proves little if the panel itself has grown, so the panel's
    // right edge is also held against the window.
    EXPECT_LE(panel->mapTo(screen.root.get(), QPoint(panel->width(), 0)).x(), window);
    auto *label = content->findChild<WrappingLabel *>(QStringLiteral("defectLabel"));
    ASSERT_NE(label, nullptr);
    // The full word must still be in the label; shortening it would also have made it fit.
    EXPECT_TRUE(label->text().contains(d.location));
    EXPECT_LE(label->mapTo(content, QPoint(label->width(), 0)).x(), panel->viewport()->width());
    // A height of more than ten text lines shows that the word was wrapped and not cut off after
    // the first lines.
    EXPECT_GT(label->height(), 10 * label->fontMetrics().height()) << "the word runs over many lines";
    // The photos share the panel's width; neither grows past it.
    for (PhotoContainer *photo : content->findChildren<PhotoContainer *>()) {
        // In a viewport 600 pixels wide a photo may take 300 at most, which leaves room for the
        // other beside it.
        EXPECT_LE(photo->width(), panel->viewport()->width() / 2);
        EXPECT_LE(photo->height(), panel->viewport()->height());
    }
    pagetest::screenshot(screen.root.get(), "herstel_overview_long_word");
}
