// The main roads with the keyboard alone, theme applied: create an inspection, fill a form, add a
// sampling row with Enter, add and delete a pin, zoom and fit the drawing and the preview, and
// leave each page with Escape. Screenshots at 1366×768 go to $ROVELIN_SCREENSHOTS when set.
#include "models/inspection_detail.h"
#include "models/tekening.h"
#include "screens/drawings/tekening_detail_page.h"
#include "screens/drawings/tekeningen_list_page.h"
#include "screens/home/home_page.h"
#include "screens/home/inspection_list_model.h"
#include "screens/home/inspection_list_view.h"
#include "screens/home/welkom_banner_dialog.h"
#include "screens/inspection/inspection_details_page.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/inspection/menu_card.h"
#include "screens/inspection/steekproef_section.h"
#include "screens/shared/pdf_preview_page.h"
#include "screens/shared/pin_config_dialog.h"
#include "services/database/drawings_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/file_list_fixture.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/ui_wait.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/zoom_pan_view.h"

#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;
using uitest::waitUntil;

namespace {

// Presses a key where the keyboard focus is, as the window system hands it.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // An open popup comes first because QTest::keyClick delivers straight to the widget it is
    // given, so the popup has to be picked out here by hand. Its own focus widget is preferred
    // when it has one.
    QWidget *target = QApplication::activePopupWidget();
    if (target && target->focusWidget())
        target = target->focusWidget();
    // Without a popup the focus widget gets the key, and without a focus widget the active window
    // does, so a shortcut still arrives when no control holds the focus.
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    // A fatal assertion ends this helper but not the test that called it. The caller runs on
    // without the key having been sent, and its next wait then fails too.
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Types into the focus widget one character at a time. Unlike press() it looks at neither popups
// nor the active window, so a field must hold the focus before the call.
void typeText(const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, text);
}

// Presses Tab until `found` holds for the focus widget; every stop on the way must be a control
// the user can see, never the page's scroll area.
bool tabUntil(const std::function<bool(QWidget *)> &found, int limit = 60)
{
    // A Tab is sent before the first check, so a widget that already has the focus matches only
    // after the focus has left it and come round again. The limit ends the walk when no stop
    // matches.
    for (int i = 0; i < limit; ++i) {
        press(Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        // These are EXPECT checks because a fatal assertion cannot be used in a function that
        // returns a value. A bad stop is recorded and the walk goes on.
        EXPECT_EQ(qobject_cast<QScrollArea *>(focus), nullptr) << "an invisible stop on the page";
        EXPECT_TRUE(focus->isVisible()) << focus->metaObject()->className();
        if (found(focus))
            return true;
    }
    return false;
}

// A null widget gives false, since qobject_cast passes null through.
bool isTextInput(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
}

// Empty when the variable is unset, which saveWithPopup() takes as the sign to write nothing.
QString shotDir()
{
    return qEnvironmentVariable("ROVELIN_SCREENSHOTS");
}

// The window with an open popup menu painted where it stands.
void saveWithPopup(QWidget *window, QWidget *popup, const QString &name)
{
    if (shotDir().isEmpty())
        return;
    QDir().mkpath(shotDir());
    // A popup is a top-level window of its own, so grabbing the window leaves it out; it is
    // grabbed separately and painted on top.
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    // The popup's corner goes to screen coordinates and from there into the window's. With the
    // window at (100, 50) and the popup at (300, 200) it is painted at (200, 150).
    painter.drawPixmap(window->mapFromGlobal(popup->mapToGlobal(QPoint())), popup->grab());
    // Painting has to end before the pixmap is read for saving.
    painter.end();
    picture.save(QDir(shotDir()).filePath(name + QStringLiteral(".png")));
}

} // namespace

TEST(KeyboardFlowTest, CreateAnInspectionFillAFormAddASamplingRowAndLeaveWithEscape)
{
    // Declared before the root widget, so it is destroyed after it and the pages have the fake
    // platform for their whole life. The preference is written before the root is built for the
    // same reason.
    ScopedFakePlatform platform;
    // The welcome banner of this version has been seen.
    platform.preferences().setString(WelkomBannerDialog::preferenceKey(), QStringLiteral("2.3.4+56"));
    auto root = menutest::makeRoot();
    AppTheme::apply(*qApp);
    root->resize(1366, 768);
    root->activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so press()
    // and typeText() depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    Navigator *navigator = root->navigator();
    auto *home = qobject_cast<HomePage *>(navigator->topPage());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(waitUntil([home] { return !home->isLoading(); }));
    // The count is compared with a later one, so the test does not need the database to start
    // empty.
    const size_t before = db().stores().inspections().getInspections().size();

    // "Nieuwe Inspectie" takes Enter.
    auto *newButton = home->findChild<QPushButton *>(QStringLiteral("newInspectionButton"));
    ASSERT_NE(newButton, nullptr);
    newButton->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    // The home page is at depth 1, the inspection menu at 2 and the form at 3; the Escape steps at
    // the end count back down the same way.
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() == 2; }));
    EXPECT_EQ(db().stores().inspections().getInspections().size(), before + 1);
    auto *menu = qobject_cast<InspectionMenuPage *>(navigator->topPage());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitUntil([menu] { return !menu->isLoading(); }));
    // Kept for reading the stored form and the sampling rows back from the database further on.
    const qint64 inspection = menu->inspectionId();

    // Tab walks the cards; the focused card shows a frame.
    ASSERT_TRUE(tabUntil([](QWidget *w) { return w->objectName() == "menuCard_inspectiondetails"; }));
    MenuCard *card = menu->card(QStringLiteral("inspectiondetails"));
    ASSERT_TRUE(card->hasFocus());
    pagetest::screenshot(root.get(), QStringLiteral("inspection_menu_card_focus"));
    // The card is grabbed once with and once without focus, and one pixel at the left edge,
    // halfway down, is compared. Nothing but the focus changes between the two pictures.
    const QImage focused = card->grab().toImage();
    card->clearFocus();
    const QImage plain = card->grab().toImage();
    EXPECT_NE(focused.pixelColor(1, focused.height() / 2), plain.pixelColor(1, plain.height() / 2))
        << "the focus frame shows on the card's edge";
    // The comparison took the focus away; without giving it back the next Enter would not reach
    // the card.
    card->setFocus(Qt::TabFocusReason);

    // Enter opens the form; Tab goes straight to its first field.
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() == 3; }));
    auto *details = qobject_cast<InspectionDetailsPage *>(navigator->topPage());
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(waitUntil([details] { return !details->isLoading(); }));
    // The first field of the record (a text field named after its column).
    ASSERT_TRUE(tabUntil([](QWidget *w) {
        // The input must sit two levels below a CustomTextField that has an object name. Each
        // parent is tested for null before the next step up, as the walk also passes widgets with
        // fewer ancestors.
        return isTextInput(w) && w->parentWidget() && w->parentWidget()->parentWidget() &&
               qobject_cast<CustomTextField *>(w->parentWidget()->parentWidget()) &&
               !w->parentWidget()->parentWidget()->objectName().isEmpty();
    }));
    typeText(QStringLiteral("Keyboard-veld"));
    // The typed text is looked for in the printed form of the whole record, so the test does not
    // depend on which column comes first. Polling gives the page time to store it.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<InspectionDetail> stored =
            db().stores().generalSections().getInspectionDetail(inspection);
        return stored && stored->toMap().toDebugString().contains(QStringLiteral("Keyboard-veld"));
    }));

    // A sampling row: the add button takes Enter, the dialog's last field takes Enter.
    auto *add = details->findChild<QAbstractButton *>(QStringLiteral("steekproefAdd"));
    ASSERT_NE(add, nullptr);
    bool dialogSeen = false;
    // Registered before the Enter that opens the dialog, because the handler has to be in place
    // when the dialog appears. It writes to a local variable, which is why the test waits for
    // dialogSeen before going on.
    uitest::whenShown<SteekproefDialog>([&](SteekproefDialog *dialog) {
        dialogSeen = true;
        // Until the dialog is the active window the focus widget may still be one of the page
        // behind it, and the typed text would land there.
        ASSERT_TRUE(waitUntil([dialog] { return dialog->isActiveWindow(); }));
        dialog->beschrijvingField()->findChild<QLineEdit *>()->setFocus(Qt::TabFocusReason);
        typeText(QStringLiteral("Wandcontactdozen"));
        // Tab moves on to the next field, which gets the number; Enter there closes the dialog
        // with the row accepted.
        press(Qt::Key_Tab);
        typeText(QStringLiteral("120"));
        press(Qt::Key_Return);
    });
    add->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return dialogSeen; }));
    // The wait is fatal on failure, so the call to front() below is not reached with an empty
    // list.
    ASSERT_TRUE(waitUntil(
        [&] { return db().stores().generalSections().getSteekproefItems(inspection).size() == 1; }));
    EXPECT_EQ(db().stores().generalSections().getSteekproefItems(inspection).front().beschrijving(),
              "Wandcontactdozen");

    // Escape leaves the form, then the menu. (The offscreen platform gives the window back its
    // activation after a dialog only when asked.)
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    // Puts the focus on the page itself, so that Escape starts from the form whatever control had
    // the focus before the dialog.
    details->setFocus();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() == 2; }));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return navigator->depth() == 1; }));
    // Lets background work finish while the root widget and the fake platform still exist; both go
    // when the test returns.
    QThreadPool::globalInstance()->waitForDone();
}

TEST(KeyboardFlowTest, TheHomeCardMenuShowsTheEntryTheArrowsReach)
{
    ScopedFakePlatform platform;
    // The welcome banner of this version has been seen.
    platform.preferences().setString(WelkomBannerDialog::preferenceKey(), QStringLiteral("2.3.4+56"));
    // Created before the root is built, so the home list has a card to open the menu on.
    db().stores().inspections().createInspection();
    auto root = menutest::makeRoot();
    AppTheme::apply(*qApp);
    root->resize(1366, 768);
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    auto *home = qobject_cast<HomePage *>(root->navigator()->topPage());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(waitUntil([home] { return !home->isLoading() && home->listModel()->rowCount() > 0; }));
    home->listView()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Menu);
    QMenu *menu = nullptr;
    // The condition also stores the menu it finds, so the pointer is set once the wait has
    // succeeded.
    ASSERT_TRUE(waitUntil([&] { return (menu = uitest::visibleTopLevel<QMenu>()) != nullptr; }));
    // From here press() finds the open menu as the active popup, so the arrows move its highlight
    // and not the list's.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_NE(menu->activeAction(), nullptr);
    // Gives the event loop time to repaint the highlight before the menu is grabbed.
    QTest::qWait(50);
    // The highlighted entry is drawn in the container colour.
    const QRect entry = menu->actionGeometry(menu->activeAction());
    const QImage picture = menu->grab().toImage();
    // The sample lies four pixels in from the right edge at mid height, to read the background and
    // not the label. For an entry whose right edge is at 200 that is x = 196.
    EXPECT_EQ(picture.pixelColor(entry.right() - 4, entry.center().y()).rgb(),
              AppTheme::colors().primaryContainer.rgb());
    saveWithPopup(root.get(), menu, QStringLiteral("home_card_menu_highlight"));
    // The red delete row, the last entry, shows when the arrows reach it.
    auto *deleteRow = menu->findChild<QToolButton *>(QStringLiteral("deleteEntry"));
    ASSERT_NE(deleteRow, nullptr);
    // The number of entries above the delete row is left open: the arrow goes down until the
    // active entry carries "delete", and the cap of 20 stops a walk that does not find it.
    for (int i = 0; i < 20 && menu->activeAction() && menu->activeAction()->data() != "delete"; ++i)
        press(Qt::Key_Down);
    ASSERT_EQ(menu->activeAction()->data().toString(), "delete");
    EXPECT_TRUE(waitUntil([&] { return deleteRow->property("active").toBool(); }));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return uitest::visibleTopLevel<QMenu>() == nullptr; }));
}

TEST(KeyboardFlowTest, AddAndDeleteAPinZoomAndFitTheDrawingAndLeaveWithEscape)
{
    // The fixture brings its own navigator, database and fake platform, so this test does not use
    // menutest::db().
    filelisttest::Fixture f;
    f.navigator.resize(1366, 768);
    f.navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.navigator));
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(f.elsewhere("Plattegrond.png"), "PNG"));
    auto *list = f.open<TekeningenListPage>();

    // Adding a file opens the drawing page, which takes the keys at once.
    f.platform.fileDialogs().answers = {f.elsewhere("Plattegrond.png")};
    list->_pickAndAdd();
    ASSERT_TRUE(waitUntil([&] { return f.navigator.depth() == 2; }));
    auto *page = qobject_cast<TekeningDetailPage *>(f.navigator.topPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    // The keys go to the focus widget, so the zoom shortcuts below work once the focus lies inside
    // the page.
    ASSERT_TRUE(waitUntil([page] { return page->isAncestorOf(QApplication::focusWidget()); }));
    auto *view = page->findChild<ZoomPanView *>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(f.db.stores().drawings().getTekeningen(f.inspectionId).size(), 1u);
    const qint64 tekening = f.db.stores().drawings().getTekeningen(f.inspectionId).front().id().value();

    // Zoom in and out, then fit again.
    press(Qt::Key_Plus, Qt::ControlModifier);
    // One step multiplies the scale by 1.25. Two steps back give 1.25 / 1.25 = 1 and then 1 / 1.25
    // = 0.8; the tolerance absorbs floating-point rounding.
    EXPECT_NEAR(view->scale(), 1.25, 1e-9);
    press(Qt::Key_Minus, Qt::ControlModifier);
    press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(view->scale(), 0.8, 1e-9);
    press(Qt::Key_0, Qt::ControlModifier);
    // A fitted drawing has the identity transformation, so this covers the panning as well as the
    // scale.
    EXPECT_EQ(view->transformation(), QTransform());

    // Placing mode by its button, Enter on the drawing places a pin, Enter confirms the dialog.
    ASSERT_TRUE(tabUntil([](QWidget *w) { return w->objectName() == "modusKnop"; }));
    press(Qt::Key_Return);
    ASSERT_TRUE(tabUntil([view](QWidget *w) { return w == view; }));
    press(Qt::Key_Return);
    PinConfigDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = uitest::visibleTopLevel<PinConfigDialog>()) != nullptr; }));
    // The dialog can be visible before it is active, and Enter sent too early would go to the
    // drawing again.
    ASSERT_TRUE(waitUntil([&] { return dialog->isActiveWindow(); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return f.db.stores().drawings().getTekeningPins(tekening).size() == 1; }));
    // The dialog must be gone before the window behind it is activated and given the focus.
    ASSERT_TRUE(waitUntil([&] { return uitest::visibleTopLevel<PinConfigDialog>() == nullptr; }));

    // Back to looking, pick the pin in the list, and Delete removes it after the question.
    page->setPlacingMode(false);
    f.navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.navigator));
    // Starts the Tab walk from a known place, so the pin row is reached whatever had the focus
    // before the dialog.
    view->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabUntil([](QWidget *w) { return w->objectName() == "pinRij"; }));
    press(Qt::Key_Return);
    ASSERT_TRUE(page->selectedIndex().has_value());
    bool asked = false;
    // Set up before Delete is pressed, as the question then appears. Cancel has the focus at
    // first, so a Tab is needed before Enter confirms.
    uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *question) {
        asked = true;
        ASSERT_TRUE(
            waitUntil([question] { return QApplication::focusWidget() == question->cancelButton(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    press(Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return asked; }));
    ASSERT_TRUE(waitUntil([&] { return f.db.stores().drawings().getTekeningPins(tekening).empty(); }));

    f.navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.navigator));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return f.navigator.depth() == 1; }));
}

TEST(KeyboardFlowTest, ZoomAndFitThePreviewAndLeaveWithEscape)
{
    filelisttest::Fixture f;
    f.navigator.resize(1366, 768);
    f.navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.navigator));
    const QString pdf = f.makePdf(f.elsewhere("rapport.pdf"), 12);
    // An empty page goes underneath, so that Escape on the preview has something to return to and
    // the depth ends at 1.
    f.navigator.push(new QWidget);
    auto *preview = new PdfPreviewPage(pdf, QStringLiteral("Rapport"));
    f.navigator.push(preview);
    QPdfView *view = preview->pageView();
    ASSERT_NE(view, nullptr);
    // A ready document is not enough: the scroll range is the measure of the zoom below, and it
    // stays 0 until the pages have been laid out.
    ASSERT_TRUE(waitUntil([view] {
        return view->document() && view->document()->status() == QPdfDocument::Status::Ready &&
               view->verticalScrollBar()->maximum() > 0;
    }));
    preview->setFocus();
    const int fitted = view->verticalScrollBar()->maximum();
    // One step out leaves the fit mode for a custom factor, and smaller pages shorten the scroll
    // range.
    press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::Custom);
    EXPECT_LT(view->verticalScrollBar()->maximum(), fitted);
    // The first step in undoes the step out; the second goes past the fitted size, so the range
    // becomes longer than at the start.
    press(Qt::Key_Plus, Qt::ControlModifier);
    press(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(view->verticalScrollBar()->maximum(), fitted);
    press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    // The window has kept its size, so fitting to the width again must give exactly the first
    // range.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), fitted);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return f.navigator.depth() == 1; }));
}
