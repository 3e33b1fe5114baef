/*
 * Drives the home screen in a real window on a database file made for the test, with fakes for the
 * file dialogs, share sheet, clipboard and preferences. A typical test fills the stores, calls
 * showHome(), waits for the list and its card reads, then clicks or calls a menu handler. The
 * outcome is read from the list model, the snack bar, the page on top of the stack, the database
 * or the exports folder. Loading and exporting go on after the click has returned, so their
 * results are awaited with waitUntil. Where nothing should happen, the test lets a fixed time pass
 * and then checks that the state is unchanged.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/brandmeld_installatie.h"
#include "models/defect.h"
#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/herstel.h"
#include "models/title_page.h"
#include "screens/home/home_page.h"
#include "screens/home/inspection_list_model.h"
#include "screens/home/inspection_list_view.h"
#include "screens/home/inspection_tile_delegate.h"
#include "screens/home/welkom_banner_dialog.h"
#include "screens/inspection/copy_sections_dialog.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/settings/settings_page.h"
#include "screens/shared/pdf_preview_page.h"
#include "screens/vidurir_app.h"
#include "services/database/brandmeld_store.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/inspection_package_service.h"
#include "services/photos/photo_service.h"
#include "services/readers/zip_archive_reader.h"
#include "services/sql/sql_database.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/confirm_dialog.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/snack_bar.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <sqlite3.h>
#include <vector>

using uitest::waitUntil;

namespace {
// A window with a page stack whose first page is a home screen on the test's own database.
// The welcome banner is hidden for the fake version unless a test asks for it.
class HomePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
        // The same version that the version line shows as v2.3.4+56, so a change of the fake
        // version has to be made here too.
        m_platform.preferences().setString(WelkomBannerDialog::preferenceKey(), QStringLiteral("2.3.4+56"));
    }
    void TearDown() override
    {
        // The window goes first, and the navigator inside it goes with it, so the screen is gone
        // before the wait for its workers. The database is a member of the fixture and lives until
        // after TearDown. The pointer is still null in tests that never call showHome(), and
        // deleting null does nothing.
        delete m_window;
        // Work left running on a worker must end before the database goes.
        QThreadPool::globalInstance()->waitForDone();
        AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
    }

    // Returns once the first load has ended, whether it succeeded or failed, so the error tests
    // use it as well. Rows and files that the first load should meet must be in place before the
    // call. The cards may still be reading at that point; tests that look at card texts call
    // waitCards() next.
    HomePage *showHome()
    {
        m_window = new QWidget;
        m_window->resize(800, 700);
        auto *layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_navigator = new Navigator(m_window);
        layout->addWidget(m_navigator);
        m_home = new HomePage(ScreenServices{m_db, PhotoService::instance()});
        m_navigator->push(m_home);
        m_window->show();
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // After a timeout the test goes on with the page as it is.
        EXPECT_TRUE(waitUntil([this] { return !m_home->isLoading(); }));
        return m_home;
    }

    // Waits for the list only, not for the reads of its cards. The load has to be under way at the
    // call, or the wait ends at once on the old state.
    bool waitLoaded()
    {
        return waitUntil([this] { return !m_home->isLoading(); });
    }
    // Waits until every card has its reads.
    bool waitCards()
    {
        // Every poll starts again at row 0, because a reload can replace the rows between two
        // polls. An empty list passes as soon as loading ends, so tests assert the row count
        // themselves. The last check rejects rows that are complete but belong to a list that is
        // being reloaded.
        return waitUntil([this] {
            InspectionListModel *model = m_home->listModel();
            for (int row = 0; row < model->rowCount(); ++row) {
                if (!model->index(row).data(InspectionListModel::ReadsDoneRole).toBool())
                    return false;
            }
            return !m_home->isLoading();
        });
    }
    // A role without a value also reads as an empty string, so tests that expect an empty text
    // assert the row count first.
    QString cardText(int row, int role) const
    {
        return m_home->listModel()->index(row).data(role).toString();
    }
    QString snackText() const
    {
        // No snack bar and an empty one both give an empty string. That lets tests poll for a
        // message and also check that none is shown.
        SnackBar *snack = SnackBar::current(m_window);
        return snack ? snack->text() : QString();
    }
    // A database file that SQLite cannot read.
    void writeGarbageDatabase()
    {
        QFile file(m_env.databasePath());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A SQLite file starts with a fixed header text, and 8192 times the letter x does not
        // contain it, so opening the file as a database fails. Call this before showHome(), so
        // that the first load meets the file. A failed ASSERT above leaves only this helper, not
        // the test that called it.
        file.write(QByteArray(8192, 'x'));
    }
    // Writes straight to the stores, so an open home screen shows the row only after its next
    // load. With an empty title the card falls back to the number, as in "Inspectie #5" for id 5.
    qint64 addInspectionWithTitle(const QString &title)
    {
        const qint64 id = m_db.stores().inspections().createInspection();
        TitlePageChanges changes;
        changes.title = title;
        m_db.stores().generalSections().updateTitlePage(
            m_db.stores().generalSections().getOrCreateTitlePage(id).copyWith(changes));
        return id;
    }
    // Clicks the menu button of a card and picks the entry with the value.
    void pickFromCardMenu(int row, const QString &value)
    {
        // The menu button is not a widget that can be looked up: its place is computed from the
        // row's rectangle by the delegate. Both rectangles are in viewport coordinates, so the
        // click goes to the viewport and not to the list itself.
        InspectionListView *list = m_home->listView();
        const QRect rowRect = list->visualRect(m_home->listModel()->index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          InspectionTileDelegate::menuButtonRect(rowRect).center());
        QMenu *menu = nullptr;
        // The menu is a top-level window of its own, so it is searched among the visible windows
        // and not below the home page.
        ASSERT_TRUE(waitUntil([&] { return (menu = uitest::visibleTopLevel<QMenu>()) != nullptr; }));
        for (QAction *action : menu->actions()) {
            // Matched on the stored value and not on the text, so the helper works in both
            // languages.
            if (action->data().toString() == value) {
                action->trigger();
                menu->close();
                return;
            }
        }
        // Like the ASSERT above, this ends only the helper. The calling test continues and usually
        // fails on its next wait.
        FAIL() << "no entry " << value.toStdString();
    }

    // The order of these members matters: the platform fakes and the database take their paths
    // from the environment. Destruction runs the other way round, so the database is gone before
    // the environment that holds its file.
    TestEnv m_env;
    ScopedFakePlatform m_platform{m_env.path()};
    TestDatabase m_db{m_env.databasePath()};
    // Created by showHome() and deleted in TearDown; the two pointers below point into this window
    // and own nothing.
    QWidget *m_window = nullptr;
    Navigator *m_navigator = nullptr;
    // Read by the wait helpers and cardText(), so a test that builds its own home page has to set
    // it. Set it to null when the page is destroyed before the fixture is.
    HomePage *m_home = nullptr;
};
} // namespace

TEST_F(HomePageTest, EmptyListShowsTheTwoLineTextAndVersionLine)
{
    HomePage *home = showHome();
    auto *body = home->findChild<QLabel *>("homeBody");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isVisible());
    EXPECT_EQ(body->text(), "Geen inspecties gevonden.\nMaak een nieuwe inspectie aan.");
    EXPECT_EQ(home->versionText(), "v2.3.4+56");
    // The button names the language it switches to, so it reads EN while the screen is Dutch.
    EXPECT_EQ(home->findChild<QPushButton *>("languageButton")->text(), "EN");
    EXPECT_EQ(home->findChild<QPushButton *>("newInspectionButton")->text(), "Nieuwe Inspectie");
    EXPECT_EQ(home->findChild<QPushButton *>("brandmeldButton")->text(), "Brandmeldinstallatie");
    EXPECT_EQ(home->findChild<QToolButton *>("importZipButton")->toolTip(), "ZIP importeren");
    EXPECT_EQ(home->findChild<QToolButton *>("manualButton")->toolTip(), "Handleiding");
    EXPECT_EQ(home->findChild<QToolButton *>("privacyButton")->toolTip(), "Privacybeleid");
    // The settings button is the one tool button here without a tool tip.
    EXPECT_TRUE(home->findChild<QToolButton *>("settingsButton")->toolTip().isEmpty());
}

TEST_F(HomePageTest, NewInspectionOpensItsMenuAndBackShowsTheDraftCard)
{
    HomePage *home = showHome();
    QTest::mouseClick(home->findChild<QPushButton *>("newInspectionButton"), Qt::LeftButton);
    // Depth 2 is the home page with the inspection's menu page on top.
    ASSERT_TRUE(waitUntil([this] { return m_navigator->depth() == 2; }));
    const std::vector<Inspection> stored = m_db.stores().inspections().getInspections();
    ASSERT_EQ(stored.size(), 1u);
    auto *menu = qobject_cast<InspectionMenuPage *>(m_navigator->topPage());
    ASSERT_NE(menu, nullptr);
    // Compared with the stored row, which shows that the menu was opened for the inspection just
    // created. A row read from the database has an id, so the optional can be dereferenced.
    EXPECT_EQ(menu->inspectionId(), *stored[0].id());
    EXPECT_EQ(stored[0].status(), "draft");

    m_navigator->pop();
    // Coming back starts a reload, and the new card can be checked only after its reads are done.
    ASSERT_TRUE(waitCards());
    ASSERT_EQ(home->listModel()->rowCount(), 1);
    EXPECT_TRUE(home->listView()->isVisible());
    EXPECT_EQ(cardText(0, InspectionListModel::TitleRole),
              QStringLiteral("Inspectie #%1").arg(*stored[0].id()));
    EXPECT_EQ(cardText(0, InspectionListModel::StatusTextRole), "Concept");
    EXPECT_EQ(home->listModel()->index(0).data(InspectionListModel::StatusColorRole).value<QColor>(),
              QColor(0xFF, 0x98, 0x00));
    EXPECT_TRUE(cardText(0, InspectionListModel::DateRole).isEmpty());
}

TEST_F(HomePageTest, FireAlarmInspectionShowsItsTitleAfterTheMenuCloses)
{
    HomePage *home = showHome();
    QTest::mouseClick(home->findChild<QPushButton *>("brandmeldButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return m_navigator->depth() == 2; }));
    m_navigator->pop();
    ASSERT_TRUE(waitCards());
    ASSERT_EQ(home->listModel()->rowCount(), 1);
    // No title was entered. An inspection stored directly with type "brandmeld" shows the same
    // text in CardTextsFollowTheReads, while an ordinary one without a title shows its number.
    EXPECT_EQ(cardText(0, InspectionListModel::TitleRole), "Rapport van onderhoud");
    EXPECT_EQ(home->inspections()[0].type(), "brandmeld");
}

TEST_F(HomePageTest, TappingACardOpensItsMenuAndReloadsOnReturn)
{
    addInspectionWithTitle("Kantoor Noord");
    HomePage *home = showHome();
    ASSERT_TRUE(waitCards());
    InspectionListView *list = home->listView();
    const QRect rowRect = list->visualRect(home->listModel()->index(0));
    // A point 30 pixels in from the card's top left corner, so the click lands on the card and not
    // in the margin of the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      InspectionTileDelegate::cardRect(rowRect).topLeft() + QPoint(30, 30));
    // Asserted without waiting: the menu page is on the stack by the time the click returns.
    ASSERT_EQ(m_navigator->depth(), 2);
    // Stored behind the screen's back while the menu page is open, so the second card can appear
    // only if the return really reloads the list.
    addInspectionWithTitle("Magazijn");
    m_navigator->pop();
    ASSERT_TRUE(waitCards());
    ASSERT_EQ(home->listModel()->rowCount(), 2);
    // Newest first.
    EXPECT_EQ(cardText(0, InspectionListModel::TitleRole), "Magazijn");
    EXPECT_EQ(cardText(1, InspectionListModel::TitleRole), "Kantoor Noord");
}

TEST_F(HomePageTest, CardMenuListsTheThirteenEntriesInOrder)
{
    const qint64 id = addInspectionWithTitle("A");
    HomePage *home = showHome();
    const Inspection inspection = *m_db.stores().inspections().getInspection(id);
    const std::vector<std::pair<QString, QString>> expected = {
        {"zip", "Exporteren als ZIP"},
        {"zip_folder", "ZIP opslaan in map…"},
        {"pdf", "PDF Rapport"},
        {"pdf_constatering", "PDF Constatering"},
        {"pdf_constatering_intern", "PDF Constatering intern"},
        {"pdf_schakelv", "PDF Schakel- en verdeelinrichtingen en constateringen"},
        {"pdf_herstel", "PDF Herstel"},
        {"pdf_noodverlichting", "PDF Noodverlichting"},
        {"pdf_noodverlichting_intern", "PDF Noodverlichting intern"},
        {"pdf_brandmeld", "Rapport van Onderhoud BMI (PDF)"},
        {"copy_sections", "Onderdelen overnemen"},
        {"duplicate", "Dupliceren"},
        {"delete", "Verwijderen"},
    };
    // The builder returns the menu without showing it, and the test owns it. Value and text are
    // compared pair by pair, because the value is what _onMenuValue receives while the text is
    // only what the user reads.
    std::unique_ptr<QMenu> menu(home->_buildActionMenu(inspection));
    const QList<QAction *> actions = menu->actions();
    // The sizes must agree before the loop indexes the actions with the positions of the expected
    // list.
    ASSERT_EQ(actions.size(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actions[int(i)]->data().toString(), expected[i].first);
        EXPECT_EQ(actions[int(i)]->text(), expected[i].second) << expected[i].first.toStdString();
    }
    EXPECT_EQ(HomePage::menuValues().size(), 13);
}

TEST_F(HomePageTest, AnUnknownMenuValueDoesNothing)
{
    const qint64 id = addInspectionWithTitle("A");
    HomePage *home = showHome();
    ASSERT_TRUE(waitCards());
    // Called directly, because no menu entry carries this value. Page, snack bar and database are
    // then checked for the absence of any effect.
    home->_onMenuValue("unknown", *m_db.stores().inspections().getInspection(id));
    EXPECT_EQ(m_navigator->topPage(), home);
    EXPECT_TRUE(snackText().isEmpty());
    EXPECT_EQ(m_db.stores().inspections().getInspections().size(), 1u);
}

namespace {

// A file that cannot be opened gives an empty list, so the caller's check on the number of entries
// fails instead of the helper stopping the test.
QStringList zipEntries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ZipArchiveReader(file.readAll()).entryNames();
}

} // namespace

TEST_F(HomePageTest, ZipPackageIsWrittenToExportsAndShared)
{
    // A title full of characters that cannot stand in a Windows file name. Each of them becomes
    // one underscore and spaces stay: / and : and the quotes, *, ?, <, > and | turn this title
    // into "Hal_Kantoor_ _A_B__ _1__".
    const qint64 id = addInspectionWithTitle("Hal/Kantoor: \"A*B?\" <1>|");
    const QString exports = PhotoService::instance().getExportsDir();
    const QString expected = QDir(exports).filePath("Hal_Kantoor_ _A_B__ _1__.zip");
    // A file of the same name is already there, so the test can tell replacing apart from counting
    // up to a second name.
    QFile earlier(expected);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("old");
    earlier.close();
    showHome();
    ASSERT_TRUE(waitCards());
    pickFromCardMenu(0, "zip");
    // Up to a minute, because the package contains a PDF report that has to be generated first.
    ASSERT_TRUE(waitUntil([&] { return !m_platform.shareSheet().requests.empty(); }, 60000));
    const ShareRequest request = m_platform.shareSheet().requests.front();
    EXPECT_EQ(request.files, QStringList{expected}); // the exports folder replaces
    EXPECT_EQ(request.text, AppLocalizations::current().shareText());
    const QStringList entries = zipEntries(expected);
    // Must hold before the entries are indexed. The report and the XML file are matched by
    // extension only, while inspection.json has a fixed name.
    ASSERT_EQ(entries.size(), 3) << entries.join(",").toStdString();
    EXPECT_TRUE(entries[0].endsWith(".pdf"));
    EXPECT_TRUE(entries[1].endsWith(".xml"));
    EXPECT_EQ(entries[2], "inspection.json");
    EXPECT_EQ(m_db.stores().inspections().getInspection(id)->status(), "exported");
}

TEST_F(HomePageTest, ZipSavedInAFolderCountsUpAndACancelWritesNothing)
{
    // Without a title the file name is made from the id, as in inspectie_1.zip for id 1.
    addInspectionWithTitle("");
    const QString folder = m_env.filePath("gekozen");
    QDir().mkpath(folder);
    showHome();
    ASSERT_TRUE(waitCards());
    const qint64 id = m_db.stores().inspections().getInspections().front().id().value();

    m_platform.fileDialogs().answers = {QString()}; // cancelled
    pickFromCardMenu(0, "zip_folder");
    // The condition never holds, so this simply runs the event loop for 200 ms. An export started
    // in spite of the cancel gets that time to show itself before the folders are checked.
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(QDir(folder).isEmpty());
    // The exports folder has to stay empty too, since the other ZIP entry writes there.
    EXPECT_TRUE(QDir(PhotoService::instance().getExportsDir()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(m_platform.fileDialogs().calls.back().kind, "folder");
    EXPECT_EQ(m_platform.fileDialogs().calls.back().title, "Opslaan");

    const QString first = QDir(folder).filePath(QStringLiteral("inspectie_%1.zip").arg(id));
    // An empty file occupies the first name, so the export has to move on to "inspectie_1 (2).zip"
    // for id 1.
    QFile taken(first);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    m_platform.fileDialogs().answers = {folder};
    pickFromCardMenu(0, "zip_folder");
    const QString second = QDir(folder).filePath(QStringLiteral("inspectie_%1 (2).zip").arg(id));
    ASSERT_TRUE(waitUntil([&] { return snackText().startsWith("ZIP opgeslagen"); }, 60000))
        << snackText().toStdString();
    EXPECT_EQ(snackText(), "ZIP opgeslagen: " + second);
    EXPECT_EQ(zipEntries(second).size(), 3);
    // Still 0 bytes, so the occupied name was not overwritten. Saving in a chosen folder differs
    // in this from the exports folder, where an earlier file is replaced.
    EXPECT_EQ(QFileInfo(first).size(), 0);
    EXPECT_TRUE(m_platform.shareSheet().requests.empty());
}

TEST_F(HomePageTest, ImportZipOpensTheNewInspectionAndAFailureSaysSo)
{
    const qint64 id = addInspectionWithTitle("Bron");
    const QString zip = m_env.filePath("pakket.zip");
    // Made directly with the service, so this test does not depend on the export entries of the
    // menu.
    InspectionPackageService(m_db).writeZip(zip, id, {});
    const QString junk = m_env.filePath("geen.zip");
    // Plain text under a .zip name: the extension lets it be chosen, but its content is no
    // archive.
    QFile junkFile(junk);
    ASSERT_TRUE(junkFile.open(QIODevice::WriteOnly));
    junkFile.write("geen zip");
    junkFile.close();
    HomePage *home = showHome();
    ASSERT_TRUE(waitCards());

    m_platform.fileDialogs().answers = {junk};
    QTest::mouseClick(home->findChild<QToolButton *>("importZipButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snackText().startsWith("Importeren mislukt: "); }, 60000))
        << snackText().toStdString();
    EXPECT_EQ(snackText(), "Importeren mislukt: Geen geldig ZIP-archief");
    // Still one inspection, so the failed import left no half-made row behind.
    EXPECT_EQ(m_db.stores().inspections().getInspections().size(), 1u);
    EXPECT_EQ(m_platform.fileDialogs().calls.back().types.at(0).label, "ZIP");

    m_platform.fileDialogs().answers = {zip};
    // The same button is used again on the same page, which also shows that a failed import does
    // not block the next one.
    QTest::mouseClick(home->findChild<QToolButton *>("importZipButton"), Qt::LeftButton);
    InspectionMenuPage *menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = qobject_cast<InspectionMenuPage *>(m_navigator->topPage())); },
                          60000));
    // The package came from an inspection that still exists. The import creates a new one beside
    // it with its own id and does not overwrite the source.
    EXPECT_NE(menu->inspectionId(), id);
    EXPECT_EQ(m_db.stores().inspections().getInspections().size(), 2u);
    m_navigator->pop();
    // Waits for both conditions: the old list of one row is also "not loading", so that alone
    // could end the wait too early.
    ASSERT_TRUE(waitUntil([&] { return home->listModel()->rowCount() == 2 && !home->isLoading(); }, 60000));
}

TEST_F(HomePageTest, AFailedPackageExportSaysSoAndSharesNothing)
{
    addInspectionWithTitle("Mislukt");
    // A file where the exports folder belongs: the report cannot be written.
    const QString exports = PhotoService::instance().getExportsDir();
    // The folder has to go first, because a file cannot be created under the name of an existing
    // directory.
    QDir(exports).removeRecursively();
    QFile blocker(exports);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("earlier");
    blocker.close();
    showHome();
    ASSERT_TRUE(waitCards());
    pickFromCardMenu(0, "zip");
    ASSERT_TRUE(waitUntil([&] { return snackText().startsWith("Export mislukt: "); }, 60000))
        << snackText().toStdString();
    EXPECT_TRUE(m_platform.shareSheet().requests.empty());
    // The word "earlier" has 7 bytes, so the blocking file was neither replaced nor extended.
    EXPECT_EQ(QFileInfo(exports).size(), 7);
}

TEST_F(HomePageTest, PackageScreenshots)
{
    // The pictures are made for people to look at, so without a target folder the whole test is
    // skipped.
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOT_DIR to write the screenshots";
    addInspectionWithTitle("Kantoor Zuid");
    const QString folder = m_env.filePath("map");
    QDir().mkpath(folder);
    HomePage *home = showHome();
    m_window->resize(1366, 768);
    ASSERT_TRUE(waitCards());
    m_window->grab().save(dir + "/pakket_1_start.png");
    m_platform.fileDialogs().answers = {folder};
    pickFromCardMenu(0, "zip_folder");
    ASSERT_TRUE(waitUntil([&] { return snackText().startsWith("ZIP opgeslagen"); }, 60000));
    m_window->grab().save(dir + "/pakket_2_opgeslagen.png");
    // The package saved just above: the title "Kantoor Zuid" has no characters to replace, so it
    // is the file name as it stands.
    m_platform.fileDialogs().answers = {QDir(folder).filePath("Kantoor Zuid.zip")};
    QTest::mouseClick(home->findChild<QToolButton *>("importZipButton"), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<InspectionMenuPage *>(m_navigator->topPage()) != nullptr; }));
    // The page is on the stack at this point; the extra 100 ms let it lay out and paint before the
    // picture is taken.
    QTest::qWait(100);
    m_window->grab().save(dir + "/pakket_3_geimporteerd.png");
    m_navigator->pop();
    ASSERT_TRUE(waitUntil([&] { return home->listModel()->rowCount() == 2 && !home->isLoading(); }));
    ASSERT_TRUE(waitCards());
    m_window->grab().save(dir + "/pakket_4_lijst.png");
}

TEST_F(HomePageTest, CancellingADeleteKeepsTheInspectionConfirmingRemovesIt)
{
    addInspectionWithTitle("Blijft");
    addInspectionWithTitle("Weg");
    HomePage *home = showHome();
    ASSERT_TRUE(waitCards());

    bool asked = false;
    // Set up before the menu entry is picked, because the dialog has to be answered once it is on
    // screen. The flag proves that it really appeared; otherwise a delete entry that does nothing
    // would pass as a cancelled one.
    uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *dialog) {
        asked = true;
        EXPECT_EQ(dialog->windowTitle(), "Inspectie verwijderen");
        EXPECT_EQ(dialog->message(), "Weet u zeker dat u deze inspectie wilt verwijderen?");
        EXPECT_EQ(dialog->confirmButton()->text(), "Verwijderen");
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    // Row 0 is the newest inspection, "Weg", both here and in the second round.
    pickFromCardMenu(0, "delete");
    ASSERT_TRUE(waitUntil([&] { return asked; }));
    // Gives a delete that ignored the answer 100 ms to run before the rows are counted.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(m_db.stores().inspections().getInspections().size(), 2u);

    uitest::whenShown<ConfirmDialog>(
        [](ConfirmDialog *dialog) { QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); });
    pickFromCardMenu(0, "delete");
    ASSERT_TRUE(waitUntil([&] { return home->listModel()->rowCount() == 1 && !home->isLoading(); }));
    ASSERT_TRUE(waitCards());
    EXPECT_EQ(m_db.stores().inspections().getInspections().size(), 1u);
    EXPECT_EQ(cardText(0, InspectionListModel::TitleRole), "Blijft");
}

TEST_F(HomePageTest, CopySectionsNeedsAnotherInspection)
{
    const qint64 first = addInspectionWithTitle("Enige");
    HomePage *home = showHome();
    // With a single inspection there is nothing to copy from, so a message is shown in place of
    // the dialog.
    home->_onMenuValue("copy_sections", *m_db.stores().inspections().getInspection(first));
    EXPECT_EQ(snackText(), "Er is geen andere inspectie om onderdelen van over te nemen");

    addInspectionWithTitle("Tweede");
    // The row was stored outside the screen, so the list is loaded again before the second
    // attempt.
    home->_loadInspections();
    ASSERT_TRUE(waitLoaded());
    // With another inspection the copy dialog opens for the target; cancelling it shows nothing.
    bool opened = false;
    uitest::whenShown<CopySectionsDialog>([&](CopySectionsDialog *dialog) {
        opened = true;
        dialog->reject();
    });
    // The message of the first attempt may still be showing and would spoil the check below that
    // no message appears.
    SnackBar::hideCurrent(m_window);
    home->_onMenuValue("copy_sections", *m_db.stores().inspections().getInspection(first));
    // Checked without waiting: the dialog has been shown and answered by the time the handler
    // returns.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(snackText().isEmpty());
}

TEST_F(HomePageTest, ADatabaseHeldByAnotherProgramSaysSoAndTryingAgainLoadsIt)
{
    {
        // This connection creates the tables and one row. The block closes it before the other
        // connection asks for its exclusive lock.
        TestDatabase first(m_env.databasePath());
        first.stores().inspections().createInspection();
    }
    // Another program's connection holds the whole file (a write transaction alone no longer keeps
    // readers out of the write-ahead log): an exclusive locking mode and an exclusive transaction.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(m_env.databasePath().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other,
                     "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT COUNT(*) FROM sqlite_master",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);

    HomePage *home = showHome();
    ASSERT_TRUE(home->loadError().has_value());
    EXPECT_TRUE(home->loadError()->contains("De database is in gebruik door een ander programma."))
        << home->loadError()->toStdString();
    // A busy file must not be reported with the wording for a file that is no usable database.
    EXPECT_FALSE(home->loadError()->contains("geen bruikbare")) << home->loadError()->toStdString();
    EXPECT_TRUE(home->findChild<QLabel *>("homeError")->isVisible());
    pagetest::screenshot(m_window, QStringLiteral("home_database_in_use"));

    // In exclusive locking mode SQLite keeps its file lock after the transaction has ended.
    // Closing the connection is what frees the file, so it comes before the retry.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QTest::mouseClick(home->findChild<QPushButton *>("retryButton"), Qt::LeftButton);
    ASSERT_TRUE(waitLoaded());
    EXPECT_FALSE(home->loadError().has_value());
    // The row stored at the start, so the retry read the real database.
    EXPECT_EQ(home->listModel()->rowCount(), 1);
}

TEST_F(HomePageTest, UnreadableDatabaseShowsTheOpenFailureAndCopiesTheError)
{
    writeGarbageDatabase();
    HomePage *home = showHome();
    ASSERT_TRUE(home->loadError().has_value());
    EXPECT_TRUE(home->loadError()->startsWith("Database openen mislukt: "))
        << home->loadError()->toStdString();
    auto *errorLabel = home->findChild<QLabel *>("homeError");
    EXPECT_TRUE(errorLabel->isVisible());
    // The label shows the complete message, including the cause after the opening words, and the
    // copy button puts the same text on the clipboard.
    EXPECT_EQ(errorLabel->text(), *home->loadError());
    auto *retry = home->findChild<QPushButton *>("retryButton");
    auto *copy = home->findChild<QPushButton *>("copyErrorButton");
    EXPECT_EQ(retry->text(), "Opnieuw proberen");
    EXPECT_EQ(copy->text(), "Foutmelding kopiëren");

    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(m_platform.clipboard().text(), *home->loadError());
    EXPECT_EQ(snackText(), "Foutmelding gekopieerd");

    QTest::mouseClick(retry, Qt::LeftButton);
    // Checked right after the click, before the event loop runs: the retry switches to the loading
    // state at once. The waitLoaded() below relies on this, since it would otherwise return on the
    // old state.
    EXPECT_TRUE(home->isLoading());
    EXPECT_TRUE(home->findChild<QWidget *>("homeLoading")->isVisible());
    ASSERT_TRUE(waitLoaded());
    // The file is still unreadable, so the second load ends in an error too.
    EXPECT_TRUE(home->loadError().has_value());
}

TEST_F(HomePageTest, CardTextsFollowTheReads)
{
    // The three inspections are stored in the order plain, fire alarm, exported. The list puts the
    // newest first, so this one ends up in row 2.
    const qint64 plain = addInspectionWithTitle("");
    {
        // The card of this inspection draws on three places: project number and date come from the
        // title page, the address name from the general data and the status from the inspection
        // itself.
        TitlePageChanges changes;
        changes.projectNumber = QStringLiteral("P-2024-17");
        changes.inspectionDate = QStringLiteral("03-04-2025");
        m_db.stores().generalSections().updateTitlePage(
            m_db.stores().generalSections().getOrCreateTitlePage(plain).copyWith(changes));
        GeneralDataChanges data;
        data.inspectionAddressName = QStringLiteral("Stadhuis");
        m_db.stores().generalSections().insertGeneralData(GeneralData(plain).copyWith(data));
        m_db.stores().inspections().updateInspectionStatus(plain, QStringLiteral("completed"));
    }
    const qint64 fire = m_db.stores().inspections().createInspection(QStringLiteral("brandmeld"));
    BrandmeldInstallatieChanges leeg;
    // The first installation has the date field with an empty value and the second has a filled
    // one. The card shows 12-05-2025, so an empty date is passed over and the search goes on.
    leeg.velden = BmiVelden{{QStringLiteral("datum_opgesteld"), QString()}};
    m_db.stores().brandmeld().insertBrandmeldInstallatie(
        BrandmeldInstallatie(fire, std::nullopt, "A", 0).copyWith(leeg));
    BrandmeldInstallatieChanges gevuld;
    gevuld.velden = BmiVelden{{QStringLiteral("datum_opgesteld"), QStringLiteral("12-05-2025")}};
    m_db.stores().brandmeld().insertBrandmeldInstallatie(
        BrandmeldInstallatie(fire, std::nullopt, "B", 1).copyWith(gevuld));
    const qint64 exported = m_db.stores().inspections().createInspection();
    m_db.stores().inspections().updateInspectionStatus(exported, QStringLiteral("exported"));

    HomePage *home = showHome();
    ASSERT_TRUE(waitCards());
    ASSERT_EQ(home->listModel()->rowCount(), 3);
    // Rows: exported (newest), fire alarm, plain.
    EXPECT_EQ(cardText(0, InspectionListModel::TitleRole), QStringLiteral("Inspectie #%1").arg(exported));
    EXPECT_EQ(cardText(0, InspectionListModel::StatusTextRole), "Geëxporteerd");
    // Nothing was stored for this inspection besides its status, so the missing project number
    // gives an empty text.
    EXPECT_TRUE(cardText(0, InspectionListModel::ProjectNumberRole).isEmpty());
    EXPECT_EQ(cardText(1, InspectionListModel::TitleRole), "Rapport van onderhoud");
    EXPECT_EQ(cardText(1, InspectionListModel::DateRole), "Datum opgesteld: 12-05-2025");
    EXPECT_EQ(cardText(2, InspectionListModel::TitleRole), QStringLiteral("Inspectie #%1").arg(plain));
    EXPECT_EQ(cardText(2, InspectionListModel::ProjectNumberRole), "P-2024-17");
    EXPECT_EQ(cardText(2, InspectionListModel::AddressRole), "Stadhuis");
    EXPECT_EQ(cardText(2, InspectionListModel::DateRole), "03-04-2025");
    EXPECT_EQ(cardText(2, InspectionListModel::StatusTextRole), "Afgerond");
}

TEST_F(HomePageTest, DatumOpgesteldNeedsAnInstallationWithADate)
{
    // Three ways to have no date: the installations were not read, they were read but there are
    // none, and there is one without a date. Each has to give an empty text.
    InspectionTileReads none;
    EXPECT_EQ(InspectionListModel::_datumOpgesteld(none), "");
    InspectionTileReads empty;
    empty.installaties = std::vector<BrandmeldInstallatie>{};
    EXPECT_EQ(InspectionListModel::_datumOpgesteld(empty), "");
    InspectionTileReads undated;
    undated.installaties = std::vector<BrandmeldInstallatie>{BrandmeldInstallatie(1)};
    EXPECT_EQ(InspectionListModel::_datumOpgesteld(undated), "");
}

TEST_F(HomePageTest, DuplicateIsListedFirstWithTheCopySuffixAsDraft)
{
    const qint64 id = addInspectionWithTitle("Bron");
    // The source is set to exported so that the copy's status says something: a copy that simply
    // took it over would not show "Concept".
    m_db.stores().inspections().updateInspectionStatus(id, QStringLiteral("exported"));
    HomePage *home = showHome();
    ASSERT_TRUE(waitCards());
    pickFromCardMenu(0, "duplicate");
    // The row count is part of the wait, because the old list is also "not loading" until the
    // reload begins.
    ASSERT_TRUE(waitUntil([&] { return home->listModel()->rowCount() == 2 && !home->isLoading(); }));
    ASSERT_TRUE(waitCards());
    EXPECT_EQ(cardText(0, InspectionListModel::TitleRole), "Bron (kopie)");
    EXPECT_EQ(cardText(0, InspectionListModel::StatusTextRole), "Concept");
    // The source keeps its title and status and moves down to row 1 below the newer copy.
    EXPECT_EQ(cardText(1, InspectionListModel::TitleRole), "Bron");
    EXPECT_EQ(cardText(1, InspectionListModel::StatusTextRole), "Geëxporteerd");
    // The copy is not opened.
    EXPECT_EQ(m_navigator->depth(), 1);
}

TEST_F(HomePageTest, FailedDuplicateClosesTheIndicatorAndSaysWhy)
{
    writeGarbageDatabase();
    HomePage *home = showHome();
    // Built by hand, because the unreadable database cannot supply a row. The call gets an
    // inspection with an id, and the failure comes from the database.
    const Inspection inspection =
        Inspection::fromMap(RowMap{{QStringLiteral("id"), qint64(7)},
                                   {QStringLiteral("created_at"), QStringLiteral("x")},
                                   {QStringLiteral("updated_at"), QStringLiteral("x")}});
    home->_duplicateInspection(inspection);
    // Both checks follow without a wait, so the failing call has removed its progress indicator
    // and set its message before it returns.
    EXPECT_EQ(ProgressIndicator::current(m_window), nullptr);
    EXPECT_TRUE(snackText().startsWith("Dupliceren mislukt: ")) << snackText().toStdString();
    // Longer than the fixed opening words, so a reason follows them.
    EXPECT_GT(snackText().size(), QString("Dupliceren mislukt: ").size());
}

TEST_F(HomePageTest, LanguageButtonSwitchesCatalogueTextsAndLeavesFixedDutchTexts)
{
    addInspectionWithTitle("");
    // Switching the language involves the root widget, which holds the language code, so this test
    // builds one instead of calling showHome(). The fixture's window stays null here, which is why
    // the snack bar and card menu helpers are not used.
    VidurirApp root(ScreenServices{m_db, PhotoService::instance()});
    root.resize(800, 700);
    auto *home = new HomePage(ScreenServices{m_db, PhotoService::instance()});
    // Lets waitCards() and cardText() work on this page.
    m_home = home;
    root.navigator()->push(home);
    root.show();
    ASSERT_TRUE(waitCards());

    QTest::mouseClick(home->findChild<QPushButton *>("languageButton"), Qt::LeftButton);
    EXPECT_EQ(root.languageCode(), "en");
    EXPECT_EQ(home->findChild<QPushButton *>("languageButton")->text(), "NL");
    EXPECT_EQ(home->findChild<QPushButton *>("newInspectionButton")->text(), "New Inspection");
    // Some texts are the same in both languages, such as this button, the ZIP tool tip and the two
    // error buttons. They are checked along with the translated ones, so translating one of them
    // fails here.
    EXPECT_EQ(home->findChild<QPushButton *>("brandmeldButton")->text(), "Brandmeldinstallatie");
    EXPECT_EQ(home->findChild<QToolButton *>("manualButton")->toolTip(), "User guide");
    EXPECT_EQ(home->findChild<QToolButton *>("privacyButton")->toolTip(), "Privacy Policy");
    EXPECT_EQ(home->findChild<QToolButton *>("importZipButton")->toolTip(), "ZIP importeren");
    EXPECT_EQ(home->findChild<QLabel *>("homeBody")->text(),
              "No inspections found.\nCreate a new inspection.");
    // The existing card follows the switch as well, both in its fallback title and in its status.
    EXPECT_TRUE(cardText(0, InspectionListModel::TitleRole).startsWith("Inspection #"));
    EXPECT_EQ(cardText(0, InspectionListModel::StatusTextRole), "Draft");
    EXPECT_EQ(home->findChild<QPushButton *>("retryButton")->text(), "Opnieuw proberen");
    EXPECT_EQ(home->findChild<QPushButton *>("copyErrorButton")->text(), "Foutmelding kopiëren");

    // A menu built after the switch takes its texts from the new language, apart from the fixed
    // Dutch entries.
    std::unique_ptr<QMenu> menu(home->_buildActionMenu(home->inspections()[0]));
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts,
              QStringList(
                  {"Exporteren als ZIP", "ZIP opslaan in map…", "Generate PDF", "Generate PDF Findings",
                   "Generate PDF Findings (internal)", "Generate PDF Switchboards and findings", "PDF Repair",
                   "Generate PDF Emergency Lighting", "Generate PDF Emergency Lighting (internal)",
                   "Rapport van Onderhoud BMI (PDF)", "Onderdelen overnemen", "Duplicate", "Delete"}));

    // The settings page follows, its entries 4 to 7 stay Dutch.
    QTest::mouseClick(home->findChild<QToolButton *>("settingsButton"), Qt::LeftButton);
    auto *settings = qobject_cast<SettingsPage *>(root.navigator()->topPage());
    ASSERT_NE(settings, nullptr);
    QStringList titles;
    for (QPushButton *entry : settings->entries())
        titles << entry->text();
    EXPECT_EQ(titles, QStringList({"Company Details", "Standards", "Report texts", "PDF-opmaak en teksten",
                                   "Rapport constateringen", "Standaard checklijsten",
                                   "Standaard brandmeldinstallaties", "Privacy Policy"}));

    // Switches back while the settings page is on top. An open page has to renew its entries in
    // place, without being built again.
    QTest::mouseClick(root.findChild<QPushButton *>("languageButton"), Qt::LeftButton);
    EXPECT_EQ(settings->entries()[0]->text(), "Bedrijfsgegevens");
    EXPECT_EQ(settings->entries()[7]->text(), "Privacybeleid");
    // The root is a local object and takes this page with it at the end of the test, before
    // TearDown runs.
    m_home = nullptr;
}

TEST_F(HomePageTest, ClosingTheHomeScreenDuringALoadTouchesNothing)
{
    // Twenty rows give the reload enough reading to do that it can still be busy when the page is
    // replaced.
    for (int i = 0; i < 20; ++i)
        addInspectionWithTitle(QStringLiteral("I%1").arg(i));
    HomePage *home = showHome();
    home->_loadInspections();
    // Replaces the whole stack while the load started on the line above may still be running,
    // which takes the home page away from under it.
    m_navigator->replaceAll(new QWidget);
    m_home = nullptr;
    // Gives late results 200 ms to arrive. A result that still used the removed page would show up
    // as a crash here.
    waitUntil([] { return false; }, 200);
    // Reaching this line is the check; there is no state left to compare.
    SUCCEED();
}

TEST_F(HomePageTest, TheFullReportEntryOpensItsPdfInThePreviewAndDoesNotReloadAfter)
{
    const qint64 id = addInspectionWithTitle("Rapport");
    HomePage *home = showHome();
    ASSERT_TRUE(waitCards());
    // Kept for the last check: the report changes the stored status, but the card has to keep
    // showing this text.
    const QString statusBefore = cardText(0, InspectionListModel::StatusTextRole);

    pickFromCardMenu(0, "pdf");
    PdfPreviewPage *preview = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (preview = qobject_cast<PdfPreviewPage *>(m_navigator->topPage())); }));
    EXPECT_EQ(ProgressIndicator::current(m_window), nullptr);
    EXPECT_EQ(preview->pageTitle(), "Inspectie PDF");
    EXPECT_TRUE(QFileInfo(preview->filePath()).isFile());
    // Both sides are made absolute, so a different way of writing the same folder does not matter.
    EXPECT_EQ(QFileInfo(preview->filePath()).absolutePath(),
              QDir(PhotoService::instance().getExportsDir()).absolutePath());
    EXPECT_EQ(m_db.stores().inspections().getInspection(id)->status(), "exported");

    // The shared text is the page title, and the file is the one in the preview, not a new export.
    preview->_share();
    ASSERT_EQ(m_platform.shareSheet().requests.size(), 1u);
    EXPECT_EQ(m_platform.shareSheet().requests[0].files, QStringList{preview->filePath()});
    EXPECT_EQ(m_platform.shareSheet().requests[0].text, "Inspectie PDF");

    m_navigator->pop();
    ASSERT_TRUE(waitUntil([&] { return m_navigator->topPage() == home; }));
    // A reload would begin after the return, so it gets 100 ms to show itself before the old card
    // text is expected.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(cardText(0, InspectionListModel::StatusTextRole), statusBefore) << "the list is not reloaded";
}

TEST_F(HomePageTest, AFailingReportShowsPdfFailedAndStaysOnTheList)
{
    const qint64 id = addInspectionWithTitle("Kapot");
    FinalAssessmentChanges c;
    // The space and the exclamation mark are not in the base64 alphabet, so the signature cannot
    // be decoded and the report fails on it.
    c.handtekening1 = QStringLiteral("geen base64!");
    m_db.stores().generalSections().insertFinalAssessment(
        FinalAssessment(id).copyWith(QString(), QString(), c));
    const QString statusBefore = m_db.stores().inspections().getInspection(id)->status();
    HomePage *home = showHome();
    ASSERT_TRUE(waitCards());

    pickFromCardMenu(0, "pdf");
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), "PDF generatie mislukt: Handtekening 1 kan niet worden gelezen.");
    EXPECT_EQ(ProgressIndicator::current(m_window), nullptr);
    EXPECT_EQ(m_navigator->topPage(), home);
    // The status becomes "exported" only when a report succeeds, so a failure has to leave it
    // alone.
    EXPECT_EQ(m_db.stores().inspections().getInspection(id)->status(), statusBefore);
}

TEST_F(HomePageTest, TheFireAlarmReportEntryShowsWhyItFailsOrOpensThePreviewLeavingTheStatus)
{
    const qint64 id = addInspectionWithTitle("Brandmeld");
    const QString statusBefore = m_db.stores().inspections().getInspection(id)->status();
    HomePage *home = showHome();
    ASSERT_TRUE(waitCards());

    // Without installations: the report's message after the failure phrase, no file.
    home->_onMenuValue("pdf_brandmeld", *m_db.stores().inspections().getInspection(id));
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), "PDF generatie mislukt: Geen brandmeldinstallaties in deze inspectie.");
    EXPECT_EQ(ProgressIndicator::current(m_window), nullptr);
    EXPECT_EQ(m_navigator->topPage(), home);
    EXPECT_TRUE(QDir(PhotoService::instance().getExportsDir()).entryList(QDir::Files).isEmpty());

    // Stored without reloading the list. The report still finds both installations, so it reads
    // them from the database at the moment it is made.
    m_db.stores().brandmeld().insertBrandmeldInstallatie(
        BrandmeldInstallatie(id, std::nullopt, QStringLiteral("BMC 1")));
    m_db.stores().brandmeld().insertBrandmeldInstallatie(
        BrandmeldInstallatie(id, std::nullopt, QStringLiteral("BMC 2")));
    SnackBar::hideCurrent(m_window);
    home->_onMenuValue("pdf_brandmeld", *m_db.stores().inspections().getInspection(id));
    PdfPreviewPage *preview = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (preview = qobject_cast<PdfPreviewPage *>(m_navigator->topPage())); }));
    EXPECT_EQ(ProgressIndicator::current(m_window), nullptr);
    EXPECT_EQ(preview->pageTitle(), "Inspectie PDF");
    // The file name starts with the inspection's id, as in 1_rapport_van_onderhoud_bmi_ for id 1;
    // the rest is left open.
    EXPECT_TRUE(QFileInfo(preview->filePath())
                    .fileName()
                    .startsWith(QStringLiteral("%1_rapport_van_onderhoud_bmi_").arg(id)));
    EXPECT_EQ(QFileInfo(preview->filePath()).absolutePath(),
              QDir(PhotoService::instance().getExportsDir()).absolutePath());
    // Unlike the full report, this one does not mark the inspection as exported.
    EXPECT_EQ(m_db.stores().inspections().getInspection(id)->status(), statusBefore);
}

TEST_F(HomePageTest, TheDefectsSwitchboardsRepairAndEmergencyLightingEntriesOpenTheirPdfsWithTheirTitles)
{
    const qint64 id = addInspectionWithTitle("Constateringen");
    DefectFields f;
    f.description = QStringLiteral("Kabel los");
    f.location = QStringLiteral("Hal");
    f.classification = QStringLiteral("Ge");
    m_db.stores().defects().insertDefect(Defect(id, f));
    // The same fields are used again, so the second defect keeps the location "Hal". With one
    // defect of class Ge and one of class I, both the ordinary and the internal report have
    // something to show.
    f.description = QStringLiteral("Intern punt");
    f.classification = QStringLiteral("I");
    m_db.stores().defects().insertDefect(Defect(id, f));
    HomePage *home = showHome();
    ASSERT_TRUE(waitCards());

    struct Case
    {
        QString value;
        QString title;
        QString fileStart;
        QString status;
    };
    // The order counts: the internal findings report comes first, because it has to leave the
    // status at "draft". After the second case the inspection is already "exported", so the later
    // ones show only that the status stays that way.
    const std::vector<Case> cases = {
        {"pdf_constatering_intern", "PDF Constatering intern", QString::number(id) + "_constatering_intern_",
         "draft"},
        {"pdf_schakelv", "Inspectie PDF", QString::number(id) + "_schakelv_constatering_", "exported"},
        {"pdf_constatering", "Inspectie PDF", QString::number(id) + "_constatering_", "exported"},
        {"pdf_herstel", "Inspectie PDF", QString::number(id) + "_herstel_", "exported"},
        {"pdf_noodverlichting", "Inspectie PDF", QString::number(id) + "_noodverlichting_", "exported"},
        {"pdf_noodverlichting_intern", "Inspectie PDF", QString::number(id) + "_noodverlichting_intern_",
         "exported"},
    };
    for (const Case &c : cases) {
        // Adds the menu value to every failure message in this round, since all cases share the
        // same lines.
        SCOPED_TRACE(c.value.toStdString());
        pickFromCardMenu(0, c.value);
        PdfPreviewPage *preview = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (preview = qobject_cast<PdfPreviewPage *>(m_navigator->topPage())); }));
        EXPECT_EQ(ProgressIndicator::current(m_window), nullptr);
        EXPECT_EQ(preview->pageTitle(), c.title);
        EXPECT_TRUE(QFileInfo(preview->filePath()).isFile());
        EXPECT_TRUE(QFileInfo(preview->filePath()).fileName().startsWith(c.fileStart));
        EXPECT_EQ(QFileInfo(preview->filePath()).absolutePath(),
                  QDir(PhotoService::instance().getExportsDir()).absolutePath());
        EXPECT_EQ(m_db.stores().inspections().getInspection(id)->status(), c.status);
        preview->_share();
        // The share requests pile up over the rounds, so the newest one is at the back.
        EXPECT_EQ(m_platform.shareSheet().requests.back().text, c.title);
        m_navigator->pop();
        // The next round clicks on the list, so the home page has to be on top again first.
        ASSERT_TRUE(waitUntil([&] { return m_navigator->topPage() == home; }));
    }
}

TEST_F(HomePageTest, ADefectsReportWithoutPagesIsRefusedAndWritesNothing)
{
    const qint64 id = addInspectionWithTitle("Leeg");
    DefectFields f;
    f.description = QStringLiteral("Alleen intern");
    // The only defect has class I. These three reports leave it out and so have nothing to show.
    f.classification = QStringLiteral("I");
    m_db.stores().defects().insertDefect(Defect(id, f));
    HomePage *home = showHome();
    ASSERT_TRUE(waitCards());

    // The list holds plain character pointers, and each is converted to a QString for its round.
    for (const QString value : {"pdf_constatering", "pdf_herstel", "pdf_schakelv"}) {
        SCOPED_TRACE(value.toStdString());
        pickFromCardMenu(0, value);
        ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
        EXPECT_EQ(snackText(), "PDF generatie mislukt: Er is niets om te rapporteren.");
        EXPECT_EQ(ProgressIndicator::current(m_window), nullptr);
        EXPECT_EQ(m_navigator->topPage(), home);
        // A refused report leaves the status as it was and, as checked below, no file in the
        // exports folder.
        EXPECT_EQ(m_db.stores().inspections().getInspection(id)->status(), "draft");
        EXPECT_TRUE(QDir(PhotoService::instance().getExportsDir()).entryList(QDir::Files).isEmpty());
        SnackBar::hideCurrent(m_window);
        // The next round waits for any message at all, so the old one has to be gone first or that
        // wait would end on it.
        ASSERT_TRUE(waitUntil([&] { return snackText().isEmpty(); }));
    }
}
