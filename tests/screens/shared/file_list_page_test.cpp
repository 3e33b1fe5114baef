// The lists of files (drawings, attachments) driven with the mouse and the keyboard alone: the
// rows read through the list's model, the cards clicked where they are painted.
#include <gtest/gtest.h>

#include "screens/drawings/bijlagen_list_page.h"
#include "screens/drawings/tekening_detail_page.h"
#include "screens/drawings/tekeningen_list_page.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"
#include "support/card_list_ui.h"
#include "support/file_list_fixture.h"
#include "support/menu_test_support.h"
#include "support/ui_wait.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/floating_action_button.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

using menutest::DialogAnswerer;
using namespace filelisttest;

namespace {

// What differs between the lists: how a file is stored and read back, and the page it opens.
struct Kind
{
    // Goes into SCOPED_TRACE, so a failed check tells which of the lists it came from.
    const char *name;
    std::function<FileListPage *(Fixture &)> open;
    // Returns the id of the stored row; the test finds cards by this id, because the name changes
    // halfway.
    std::function<qint64(Fixture &, const QString &naam)> add;
    std::function<QString(Fixture &, qint64 id)> naamOf; // empty when the row is gone
    // Decided with qobject_cast, so a null top page or a page of another type gives false.
    std::function<bool(QWidget *top)> opened;
};

// The lambdas hold nothing of their own and reach the database through the Fixture they are given,
// so the test can start each kind with a fresh one.
std::vector<Kind> kinds()
{
    return {
        {"tekeningen", [](Fixture &f) -> FileListPage * { return f.open<TekeningenListPage>(); },
         [](Fixture &f, const QString &naam) {
             return f.db.stores().drawings().insertTekening(
                 Tekening(f.inspectionId, naam, f.makeImage(f.elsewhere(naam + ".png")), "jpeg"));
         },
         [](Fixture &f, qint64 id) {
             // Read from the store and not from the page, so a rename or delete counts only once
             // it has reached the database.
             for (const Tekening &t : f.db.stores().drawings().getTekeningen(f.inspectionId))
                 if (t.id() == id)
                     return t.naam();
             return QString();
         },
         [](QWidget *top) { return qobject_cast<TekeningDetailPage *>(top) != nullptr; }},
        {"bijlagen", [](Fixture &f) -> FileListPage * { return f.open<BijlagenListPage>(); },
         [](Fixture &f, const QString &naam) {
             return f.db.stores().drawings().insertBijlage(
                 Bijlage(f.inspectionId, naam, f.makePdf(f.elsewhere(naam + ".pdf"), 2)));
         },
         [](Fixture &f, qint64 id) {
             for (const Bijlage &b : f.db.stores().drawings().getBijlagen(f.inspectionId))
                 if (b.id() == id)
                     return b.naam();
             return QString();
         },
         [](QWidget *top) { return qobject_cast<BijlagePreviewPage *>(top) != nullptr; }},
    };
}

// Polls for up to 3000 ms, as the menu need not be up when the click or key returns. After a
// timeout the result is null, so callers assert on it before use.
QMenu *shownMenu()
{
    QMenu *menu = nullptr;
    uitest::waitUntil(
        [&] {
            menu = uitest::visibleTopLevel<QMenu>();
            return menu != nullptr;
        },
        3000);
    return menu;
}

// Keeps the order of the actions, so comparing the list checks order and number as well as the
// words.
QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *action : menu->actions())
        out << action->text();
    return out;
}

// Looks an action up by its data, which does not depend on the visible text; null when no action
// carries it.
QAction *menuAction(QMenu *menu, const QString &data)
{
    for (QAction *action : menu->actions())
        if (action->data().toString() == data)
            return action;
    return nullptr;
}

} // namespace

TEST(FileListPageTest, CardsOpenOnClickAndEnterAndTheirMenuRenamesAndDeletes)
{
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        Fixture f;
        const qint64 alfa = kind.add(f, "Alfa");
        const qint64 beta = kind.add(f, "Beta");
        FileListPage *page = kind.open(f);
        CardListView *view = fileList(page);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(uitest::waitUntil([&] { return cardTitles(page).size() == 2; }));
        // A wide page keeps the list the whole width: a file opens as a page of its own.
        EXPECT_FALSE(page->isSplit());
        EXPECT_TRUE(page->findChild<FloatingActionButton *>("addFab")->isVisible());
        EXPECT_EQ(cardlist::actions(view, alfa), QStringList{"menuButton"});
        EXPECT_EQ(cardlist::actionToolTip(view, "menuButton"), "Meer");

        // A click on the card, and Enter or Space on the current card, open the file.
        const int depth = f.navigator.depth();
        cardlist::clickCard(view, alfa);
        ASSERT_EQ(f.navigator.depth(), depth + 1);
        EXPECT_TRUE(kind.opened(f.navigator.topPage()));
        f.navigator.pop();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            // Focus and current card are set anew each round, because the page opened in the round
            // before took the list's place.
            view->setFocus();
            view->setCurrentIndex(cardlist::indexOf(view, beta));
            QTest::keyClick(view, key);
            ASSERT_EQ(f.navigator.depth(), depth + 1) << key;
            EXPECT_TRUE(kind.opened(f.navigator.topPage()));
            f.navigator.pop();
            QCoreApplication::processEvents();
        }

        // The card's menu: a rename changes that row only, the model is not reset.
        QSignalSpy resets(page->fileModel(), &QAbstractItemModel::modelReset);
        ASSERT_TRUE(cardlist::clickAction(view, beta, "menuButton"));
        QMenu *menu = shownMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), "fileCardMenu");
        EXPECT_EQ(menuTexts(menu), QStringList({"Naam wijzigen", "Verwijderen"}));
        {
            // Set up before the action is triggered, so it is there when the dialog opens. The
            // block ends it before the delete questions get answerers of their own.
            DialogAnswerer rename([&](QDialog *dialog) {
                auto *field = dialog->findChild<CustomTextField *>("textInputField");
                // Emptied first, or the typed letters would join the name already in the field.
                field->lineEdit()->clear();
                QTest::keyClicks(field->lineEdit(), "Gamma");
                for (QPushButton *b : dialog->findChildren<QPushButton *>())
                    if (b->text() == "Opslaan")
                        b->click();
            });
            menuAction(menu, "rename")->trigger();
            menu->close();
            ASSERT_TRUE(uitest::waitUntil([&] { return kind.naamOf(f, beta) == "Gamma"; }));
        }
        EXPECT_EQ(cardlist::title(view, beta), "Gamma");
        EXPECT_EQ(cardlist::title(view, alfa), "Alfa");
        // The spy was made after both cards had loaded, so a count above 0 could only come from
        // the menu or the rename.
        EXPECT_EQ(resets.count(), 0);

        // The menu key opens the same menu for the current card.
        view->setCurrentIndex(cardlist::indexOf(view, alfa));
        QTest::keyClick(view, Qt::Key_Menu);
        menu = shownMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menuTexts(menu), QStringList({"Naam wijzigen", "Verwijderen"}));
        // An open popup takes the keyboard, so it has to be gone before the Delete key is pressed
        // on the list.
        menu->close();
        QCoreApplication::processEvents();

        // Delete asks first: "Annuleren" keeps the file, "Verwijderen" takes it.
        for (const bool yes : {false, true}) {
            // The round that answers no comes first, since it needs the file to survive for the
            // round that answers yes.
            DialogAnswerer answer([&](QDialog *dialog) {
                auto *confirm = static_cast<ConfirmDialog *>(dialog);
                (yes ? confirm->confirmButton() : confirm->cancelButton())->click();
            });
            view->setFocus();
            view->setCurrentIndex(cardlist::indexOf(view, alfa));
            QTest::keyClick(view, Qt::Key_Delete);
            ASSERT_TRUE(uitest::waitUntil([&] { return answer.asked(); }));
            QCoreApplication::processEvents();
            // One check serves both rounds: after "Annuleren" the name is still "Alfa", so
            // isEmpty() is false like yes; after "Verwijderen" the row is gone, naamOf gives an
            // empty text and both are true.
            EXPECT_EQ(kind.naamOf(f, alfa).isEmpty(), yes);
        }
        // The card must leave the list too, not just the database; of the two files only the
        // renamed one remains.
        EXPECT_FALSE(cardlist::indexOf(view, alfa).isValid());
        EXPECT_EQ(cardTitles(page).size(), 1);
    }
}
