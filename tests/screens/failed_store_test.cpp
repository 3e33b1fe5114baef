// A store that the database refuses is told: typing in an editor against a read-only database
// shows one red snack bar with "Opslaan mislukt: " and SQLite's message for the whole run of
// keystrokes, and the editor stays usable. Theme applied, 1366×768.
#include "models/defect.h"
#include "models/noodverlichting_installation.h"
#include "models/solar_installation.h"
#include "models/switchboard.h"
#include "models/thermogram.h"
#include "screens/defects/defect_detail_page.h"
#include "screens/defects/herstel_overview_page.h"
#include "screens/defects/herstel_page.h"
#include "screens/emergency_lighting/noodverlichting_detail_page.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_page.h"
#include "screens/module_pages.h"
#include "screens/solar/solar_installation_detail_page.h"
#include "screens/switchboards/switchboard_detail_page.h"
#include "screens/thermography/thermogram_detail_page.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/maak_brandmeld_installatie.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "support/menu_test_support.h"
#include "support/test_database.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/snack_bar.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <vector>

#include <functional>

using menutest::db;
using uitest::waitUntil;

namespace {

// The snack bars the window shows, in order, as the user sees them appear.
struct SnackWatch : QObject
{
    // The filter sits on the window itself, so it sees only events sent to that widget, which for
    // child events means its direct children. Qt drops the filter when the watch is destroyed, so
    // a watch local to a test or loop pass needs no removal.
    explicit SnackWatch(QWidget *window) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Polishing comes after construction. At ChildAdded a widget is usually still inside its
        // base constructor, where the cast to SnackBar would give null and the bar would be
        // missed.
        if (event->type() == QEvent::ChildPolished) {
            // A bar that is polished again counts once, which keeps the size of shown equal to the
            // number of separate bars.
            if (auto *bar = qobject_cast<SnackBar *>(static_cast<QChildEvent *>(event)->child());
                bar && !seen.contains(bar)) {
                seen << bar;
                shown << qMakePair(bar->text(), bar->kind());
            }
        }
        // False lets the window handle the event as usual; the watch only listens.
        return false;
    }
    // Bars already counted, kept for comparing addresses only and never dereferenced, since a bar
    // may be gone before the watch is.
    QList<QObject *> seen;
    // Text and kind are copied when the bar is polished, so they can be checked after the bar
    // itself has been deleted.
    QList<QPair<QString, SnackBar::Kind>> shown;
};

void setReadOnly(bool on)
{
    // SQLite keeps query_only per connection until it is switched back. Reads go on working while
    // it is on and writes fail, so pages can still show their data.
    db().execute(on ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
}

// The first one-line text field of the editor that the user can type in.
QLineEdit *firstField(QWidget *page)
{
    // The search goes through all descendants. Spin boxes and combo boxes hold a line edit of
    // their own as a direct child, so the parent is tested to skip those. isVisible() also
    // requires every ancestor to be shown, so a page that is still hidden yields no field.
    for (QLineEdit *line : page->findChildren<QLineEdit *>())
        if (line->isVisible() && line->isEnabled() && !line->isReadOnly() &&
            !qobject_cast<QAbstractSpinBox *>(line->parentWidget()) &&
            !line->parentWidget()->inherits("QComboBox"))
            return line;
    // Null also means "not yet": the wait in typeAgainstReadOnly polls until it changes.
    return nullptr;
}

class FailedStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = menutest::makeRoot();
        AppTheme::apply(*qApp);
        root->resize(1366, 768);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        root->activateWindow();
        TestDatabase &d = db();
        inspection = d.stores().inspections().createInspection();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown after a failed ASSERT too, and such a test may have stopped
        // with the database still read-only.
        setReadOnly(false);
        root.reset();
        // Pool tasks still running are waited for, so none of them reaches into the next test.
        QThreadPool::globalInstance()->waitForDone();
    }

    // Opens the editor, makes the database read-only, types a word in its first field and
    // answers what the user saw.
    void typeAgainstReadOnly(QWidget *page, const QString &name)
    {
        SCOPED_TRACE(name.toStdString());
        root->navigator()->push(page);
        // Becomes null when the page is destroyed, so the later check can tell without touching
        // freed memory.
        const QPointer<QWidget> alive(page);
        // The field turns up only once the page is visible and enabled for typing. Each poll gives
        // the pool at most 10 ms to finish its work.
        ASSERT_TRUE(waitUntil([&] {
            QThreadPool::globalInstance()->waitForDone(10);
            return firstField(page) != nullptr;
        }));
        QTest::qWait(100);
        // Attached after loading and before the first refused write, so the count covers just the
        // typing.
        SnackWatch watch(root.get());
        QLineEdit *field = firstField(page);
        field->setFocus();
        // Only now, because the record had to be inserted while the database still took writes.
        setReadOnly(true);
        QTest::keyClicks(field, QStringLiteral("Kelder"));
        // Stores that wait for a pause in the typing are written now.
        QTest::qWait(1200);
        ASSERT_TRUE(waitUntil([&] { return !watch.shown.isEmpty(); }, 3000)) << "no message at all";
        // Five more keystrokes after the six of "Kelder", with a pause of 1200 ms between them. A
        // store attempted after each pause would be refused twice, yet the count below must still
        // be 1.
        QTest::keyClicks(field, QStringLiteral(" west"));
        QTest::qWait(1200);
        ASSERT_EQ(watch.shown.size(), 1);
        EXPECT_TRUE(watch.shown.first().first.startsWith(QStringLiteral("Opslaan mislukt: ")))
            << watch.shown.first().first.toStdString();
        EXPECT_TRUE(watch.shown.first().first.contains(QStringLiteral("de database is alleen-lezen")))
            << watch.shown.first().first.toStdString();
        EXPECT_EQ(watch.shown.first().second, SnackBar::Kind::Error);
        // Still usable: the page stands, the field keeps what was typed and takes more.
        ASSERT_TRUE(alive);
        EXPECT_EQ(root->navigator()->topPage(), page);
        EXPECT_TRUE(field->text().contains(QStringLiteral("Kelder west")));
        // With writes allowed again, the "!" leads to a store that succeeds, and the count has to
        // stay at 1.
        setReadOnly(false);
        QTest::keyClicks(field, QStringLiteral("!"));
        QTest::qWait(1200);
        EXPECT_EQ(watch.shown.size(), 1) << "a store that goes through tells nothing";
        root->navigator()->pop();
        // Objects passed to deleteLater() normally wait for the event loop. Flushing them here
        // ends the old page before the next editor opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone();
        SnackBar::hideCurrent(root.get());
    }

    std::unique_ptr<VidurirApp> root;
    qint64 inspection = 0;
};

} // namespace

TEST_F(FailedStoreTest, EveryEditorTellsARefusedStoreOnceAndStaysUsable)
{
    TestDatabase &d = db();
    struct Editor
    {
        const char *name;
        // Called inside the loop, not while the list is built, so each record is inserted just
        // before its page opens.
        std::function<QWidget *()> open;
    };
    const std::vector<Editor> editors = {
        {"defect",
         [&] {
             return new DefectDetailPage(
                 d.stores().defects().insertDefect(Defect(inspection, DefectFields{})), inspection,
                 menutest::services());
         }},
        {"switchboard",
         [&] {
             return new SwitchboardDetailPage(
                 d.stores().switchboards().insertSwitchboard(Switchboard(inspection)), inspection,
                 menutest::services());
         }},
        {"thermogram",
         [&] {
             return new ThermogramDetailPage(d.stores().drawings().insertThermogram(Thermogram(inspection)),
                                             inspection, menutest::services());
         }},
        {"unit",
         [&] {
             return new NoodverlichtingDetailPage(
                 d.stores().noodverlichting().insertNoodverlichtingInstallation(
                     NoodverlichtingInstallation(inspection)),
                 inspection, menutest::services());
         }},
        {"solar",
         [&] {
             return new SolarInstallationDetailPage(
                 d.stores().solar().insertSolarInstallation(SolarInstallation(inspection)), inspection,
                 menutest::services());
         }},
        {"fire alarm",
         [&] {
             return createBrandmeldInstallatieDetailPage(
                 inspection, maakBrandmeldInstallatie(d, inspection, QStringLiteral("Hal 1"), 0), QString(),
                 menutest::services());
         }},
    };
    for (const Editor &editor : editors)
        typeAgainstReadOnly(editor.open(), QString::fromLatin1(editor.name));
}

// The repair pages write their inputs once more when the user leaves them. Refused, that store is
// told in the main window after the page has gone, once; "Opslaan" that is refused keeps the page.
TEST_F(FailedStoreTest, LeavingARepairPageTellsARefusedStoreInTheWindow)
{
    TestDatabase &d = db();
    const qint64 defect = d.stores().defects().insertDefect(
        Defect(inspection, DefectFields{.location = QStringLiteral("Meterkast")}));
    struct Page
    {
        const char *name;
        std::function<QWidget *()> open;
        // Each predicate casts to the page type made by open in the same entry, so the two must be
        // changed together.
        std::function<bool(QWidget *)> loaded;
    };
    const std::vector<Page> pages = {
        {"repair page",
         [&] {
             return new HerstelPage(defect, inspection, QStringLiteral("Meterkast"), menutest::services());
         },
         [](QWidget *page) { return !static_cast<HerstelPage *>(page)->isLoading(); }},
        {"repair overview", [&] { return new HerstelOverviewPage(inspection, menutest::services()); },
         [](QWidget *page) {
             auto *overview = static_cast<HerstelOverviewPage *>(page);
             // Loading being over is not enough here; the panel's editor must exist as well before
             // the page is left.
             return !overview->isLoading() && overview->panelEditor() != nullptr;
         }},
    };
    for (const Page &entry : pages) {
        SCOPED_TRACE(entry.name);
        QWidget *page = entry.open();
        const QPointer<QWidget> alive(page);
        root->navigator()->push(page);
        ASSERT_TRUE(waitUntil([&] { return entry.loaded(page); }));
        QTest::qWait(50);
        // Nothing is typed in this test: the pop alone has to trigger the store.
        SnackWatch watch(root.get());
        setReadOnly(true);
        root->navigator()->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The page must be gone before the message is checked, which shows that the telling does
        // not depend on the page staying alive.
        EXPECT_FALSE(alive);
        ASSERT_TRUE(waitUntil([&] { return !watch.shown.isEmpty(); }, 3000))
            << "the refused store was not told";
        // Leaves time for a second, unwanted bar to appear before the count is taken.
        QTest::qWait(100);
        ASSERT_EQ(watch.shown.size(), 1);
        EXPECT_TRUE(watch.shown.first().first.startsWith(QStringLiteral("Opslaan mislukt: ")))
            << watch.shown.first().first.toStdString();
        EXPECT_TRUE(watch.shown.first().first.contains(QStringLiteral("de database is alleen-lezen")));
        EXPECT_EQ(watch.shown.first().second, SnackBar::Kind::Error);
        ASSERT_NE(SnackBar::current(root.get()), nullptr);
        // A bar parented to the page would have disappeared with it.
        EXPECT_EQ(SnackBar::current(root.get())->parentWidget(), root->window());
        setReadOnly(false);
        SnackBar::hideCurrent(root.get());
    }

    // "Opslaan" against a refusing database: the message, and the page stays to try again.
    auto *page = new HerstelPage(defect, inspection, QStringLiteral("Meterkast"), menutest::services());
    root->navigator()->push(page);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    SnackWatch watch(root.get());
    setReadOnly(true);
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !watch.shown.isEmpty(); }, 3000));
    EXPECT_TRUE(watch.shown.first().first.startsWith(QStringLiteral("Opslaan mislukt: ")));
    EXPECT_EQ(root->navigator()->topPage(), page);
    // The same button now succeeds and the page leaves the top. From here the page pointer is only
    // compared, never dereferenced, because the page may already be deleted.
    setReadOnly(false);
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(root->navigator()->topPage(), page);
}
