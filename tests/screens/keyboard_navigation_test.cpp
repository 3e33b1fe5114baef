// The home list, the card menu, the location picker and going back, with the keyboard alone.
// The application theme is applied as the app does; results are read back from the database.
#include "l10n/app_localizations.h"
#include "models/title_page.h"
#include "screens/home/home_page.h"
#include "screens/home/inspection_list_model.h"
#include "screens/home/inspection_list_view.h"
#include "screens/home/welkom_banner_dialog.h"
#include "screens/inspection/inspection_menu_page.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/location_picker_dialog.h"
#include "widgets/navigator.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using uitest::waitUntil;

namespace {

// Each test gets a fresh environment, fake platform and database. Tests add their inspections
// first and then call showHome(), which builds the window, the navigator and the home page; the
// raw pointers stay null in a test that does not call it.
class KeyboardNavigationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTheme::apply(*qApp);
        // The language is fixed because a test compares a dialog title with its Dutch text.
        AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
        m_platform.preferences().setString(WelkomBannerDialog::preferenceKey(), QStringLiteral("2.3.4+56"));
    }
    void TearDown() override
    {
        // The navigator is a child of the window, so the pages go with it while the database and
        // the fakes still exist. Deleting null is allowed, for the test that shows no home page.
        // The pool is drained before the members are destroyed.
        delete m_window;
        QThreadPool::globalInstance()->waitForDone();
    }

    // The title is kept on the title page and not passed on creation, so that page is fetched or
    // made first and then written back with the changed title. Returns the new inspection's id.
    qint64 addInspection(const QString &title)
    {
        const qint64 id = m_db.stores().inspections().createInspection();
        TitlePageChanges changes;
        changes.title = title;
        m_db.stores().generalSections().updateTitlePage(
            m_db.stores().generalSections().getOrCreateTitlePage(id).copyWith(changes));
        return id;
    }

    // Needs at least one inspection in the database: an empty list counts as not ready, so the
    // wait would run out and fail.
    HomePage *showHome()
    {
        m_window = new QWidget;
        m_window->resize(900, 700);
        auto *layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_navigator = new Navigator(m_window);
        layout->addWidget(m_navigator);
        m_home = new HomePage(ScreenServices{m_db, PhotoService::instance()});
        m_navigator->push(m_home);
        m_window->show();
        m_window->activateWindow();
        // EXPECT is used because the method returns a value, which rules out fatal assertions.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window));
        EXPECT_TRUE(waitUntil([this] {
            InspectionListModel *model = m_home->listModel();
            if (m_home->isLoading() || model->rowCount() == 0)
                return false;
            // Rows can be present before their own reads are done. Waiting for each row's flag
            // keeps the tests from comparing titles that are still being filled in.
            for (int row = 0; row < model->rowCount(); ++row) {
                if (!model->index(row).data(InspectionListModel::ReadsDoneRole).toBool())
                    return false;
            }
            return true;
        }));
        return m_home;
    }

    // Presses a key where the keyboard focus is, as a user does.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // An open popup takes the keys first (its focus widget, if it has one), as the window
        // system hands them to it.
        QWidget *target = QApplication::activePopupWidget();
        if (target && target->focusWidget())
            target = target->focusWidget();
        if (!target)
            target = QApplication::focusWidget();
        // The last resort when neither a popup nor a control has the focus; shortcuts of the
        // window can still be reached this way.
        if (!target)
            target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    // Gives an empty string when the list has no current card, as an invalid index carries no
    // data.
    QString currentTitle() const
    {
        return m_home->listView()->currentIndex().data(InspectionListModel::TitleRole).toString();
    }

    // The order of these members matters: the platform and the database take their paths from the
    // environment, so it is built first and destroyed last.
    TestEnv m_env;
    ScopedFakePlatform m_platform{m_env.path()};
    TestDatabase m_db{m_env.databasePath()};
    QWidget *m_window = nullptr;
    Navigator *m_navigator = nullptr;
    HomePage *m_home = nullptr;
};

} // namespace

TEST_F(KeyboardNavigationTest, ListCardsOpenWithEnterAndEscapeOrAltLeftGoBack)
{
    addInspection("Eerste");
    addInspection("Tweede");
    HomePage *home = showHome();
    InspectionListView *list = home->listView();

    // Tab brings the focus to the list; the focus ring stands on the first card.
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    ASSERT_TRUE(list->currentIndex().isValid());
    EXPECT_EQ(list->currentIndex().row(), 0);
    // The two titles are compared with each other and not with fixed texts, so the test does not
    // settle which inspection comes first.
    const QString first = currentTitle();
    press(Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);
    const QString second = currentTitle();
    EXPECT_NE(first, second);
    // Without the variable the picture goes into the test's own environment directory.
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR", m_env.path());
    EXPECT_TRUE(m_window->grab().save(QDir(dir).filePath(QStringLiteral("home_list_focus.png"))));

    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    // Both ways back run through the same steps. A round must end as it began, with the second
    // card current and the list focused, or the checks at the top of the next one fail.
    for (const Case &back : {Case{Qt::Key_Escape, Qt::NoModifier}, Case{Qt::Key_Left, Qt::AltModifier}}) {
        // The focus is on the second card: at the start, and again after coming back.
        ASSERT_EQ(QApplication::focusWidget(), list);
        ASSERT_EQ(list->currentIndex().row(), 1);
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([this] { return m_navigator->depth() == 2; }));
        auto *menu = qobject_cast<InspectionMenuPage *>(m_navigator->topPage());
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(waitUntil([menu] { return !menu->isLoading(); }));
        // Row 1 of the list must be the second inspection the store returns. A record without an
        // id turns into -1, which fails the comparison instead of throwing.
        EXPECT_EQ(menu->inspectionId(), m_db.stores().inspections().getInspections()[1].id().value_or(-1));

        press(back.key, back.modifiers);
        EXPECT_TRUE(waitUntil([this] { return m_navigator->depth() == 1; })) << back.key;
        // Arriving at depth 1 is not the end: the page may still be reloading, and the next Enter
        // needs the focus back on the list.
        EXPECT_TRUE(waitUntil([&] { return !home->isLoading() && list->hasFocus(); })) << back.key;
    }
    // On the first page Escape goes nowhere.
    press(Qt::Key_Escape);
    EXPECT_EQ(m_navigator->depth(), 1);
}

TEST_F(KeyboardNavigationTest, CardMenuOpensFromTheKeyboardAndDeleteTakesEnter)
{
    addInspection("Blijft");
    addInspection("Weg");
    HomePage *home = showHome();
    InspectionListView *list = home->listView();
    list->setFocus(Qt::TabFocusReason);
    // The title is read from the current card, so the test holds whichever of the two inspections
    // is listed first.
    const QString doomed = currentTitle();

    // Shift+F10 and the menu key open the card's menu; Escape closes it again.
    press(Qt::Key_F10, Qt::ShiftModifier);
    QMenu *menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = uitest::visibleTopLevel<QMenu>()) != nullptr; }));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return uitest::visibleTopLevel<QMenu>() == nullptr; }));
    // The Escape that closes the menu must not also reach the navigator. A step back from the
    // first page would change nothing, so the depth here is expected to stay 1.
    EXPECT_EQ(m_navigator->depth(), 1) << "closing the menu is no step back";

    list->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Menu);
    ASSERT_TRUE(waitUntil([&] { return (menu = uitest::visibleTopLevel<QMenu>()) != nullptr; }));
    // "Verwijderen" is the last entry: Up from the top reaches it; Enter takes it.
    bool asked = false;
    // Registered before Enter picks the entry, so that the question is answered when it appears.
    // Both the handler and the test share the asked flag.
    uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *dialog) {
        asked = true;
        EXPECT_EQ(dialog->windowTitle(), "Inspectie verwijderen");
        // The safe answer has the focus; Tab goes to "Verwijderen", Enter presses it.
        ASSERT_TRUE(waitUntil([dialog] { return QApplication::focusWidget() == dialog->cancelButton(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog->confirmButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // With no entry highlighted yet, Up wraps round to the last one.
    press(Qt::Key_Up);
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->data().toString(), "delete");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return asked; }));
    ASSERT_TRUE(waitUntil([&] { return m_db.stores().inspections().getInspections().size() == 1u; }));
    EXPECT_NE(m_db.stores().inspections().getInspections()[0].id(), std::nullopt);
    // The database is checked first and the list after it, since the page has to reload before the
    // card disappears.
    ASSERT_TRUE(waitUntil([&] { return home->listModel()->rowCount() == 1 && !home->isLoading(); }));
    EXPECT_NE(home->listModel()->index(0).data(InspectionListModel::TitleRole).toString(), doomed);
}

TEST_F(KeyboardNavigationTest, LocationPickerTakesTheHighlightedResultOnEnter)
{
    struct Case
    {
        // The typed text goes into the search field, the keys move the highlight, and an empty
        // chosen means that Enter must have no effect.
        QString typed;
        std::vector<int> keys; // pressed after typing, before Enter
        std::optional<QString> chosen;
    };
    // The names are handed over as Zolder, Kelder, Hal but shown sorted, so Hal is highlighted
    // first. Down, Down, Up goes Hal, Kelder, Zolder and back to Kelder. In the fifth case Tab
    // leaves the search field, and two Downs still end on Zolder.
    const std::vector<Case> cases = {
        {"kel", {}, QStringLiteral("Kelder")},
        {"", {}, QStringLiteral("Hal")},
        {"", {Qt::Key_Down}, QStringLiteral("Kelder")},
        {"", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, QStringLiteral("Kelder")},
        {"", {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Down}, QStringLiteral("Zolder")},
        {"xyz", {}, std::nullopt},
    };
    QWidget window;
    window.resize(900, 700);
    window.show();
    for (const Case &c : cases) {
        std::optional<QString> chosen;
        bool done = false;
        // pick() returns while the dialog is still open and hands over the answer later through
        // the callback. The callback writes to locals of this round, so the round must not end
        // before done is set.
        LocationPickerDialog *dialog = LocationPickerDialog::pick(&window, {"Zolder", "Kelder", "Hal"},
                                                                  [&](const std::optional<QString> &value) {
                                                                      chosen = value;
                                                                      done = true;
                                                                  });
        // The keys that follow go to the focus widget, so the search field must have the focus
        // first.
        ASSERT_TRUE(waitUntil([&] { return dialog->searchField()->hasFocus(); }));
        QTest::keyClicks(dialog->searchField(), c.typed);
        for (int key : c.keys)
            press(key);
        press(Qt::Key_Return);
        if (c.chosen) {
            ASSERT_TRUE(waitUntil([&] { return done; })) << c.typed.toStdString();
            EXPECT_EQ(chosen, c.chosen) << c.typed.toStdString();
        } else {
            // Nothing to take: the picker stays open until Escape, which yields nothing.
            EXPECT_FALSE(done);
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return done; }));
            EXPECT_EQ(chosen, std::nullopt);
        }
    }
}
