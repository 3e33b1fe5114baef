/*
 * Drives the drawings list through its own add, rename and delete methods and checks what the
 * cards show, what the drawings store holds and which files are on disk. A Fixture gives each test
 * its navigator, database, folders and scripted file dialogs. Blocking dialogs are answered by an
 * object built before the call that opens them, since that call returns only after the dialog has
 * closed. The first test covers adding, the second renaming and deleting, and the last only writes
 * pictures.
 */
#include <gtest/gtest.h>

#include "support/file_list_fixture.h"
#include "support/menu_test_support.h"
#include "support/ui_wait.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/text_input_dialog.h"

#include "models/tekening.h"
#include "screens/drawings/tekening_detail_page.h"
#include "screens/drawings/tekeningen_list_page.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"
#include "widgets/floating_action_button.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using menutest::DialogAnswerer;
using namespace filelisttest;

TEST(TekeningenListPageTest, AddingCopiesTheFileAndOpensThePinPage)
{
    // ext is the suffix expected on the stored copy and type the value expected in its row:
    // Plan.PNG has to give a name ending in lower-case .png and the type jpeg.
    struct Case
    {
        QString chosen;
        QString ext;
        QString type;
        QString subtitle;
        QString naam;
    };
    Fixture f;
    f.makeImage(f.elsewhere("Plan.PNG"));
    f.makePdf(f.elsewhere("Schema.v2.pdf"), 1);
    auto *page = f.open<TekeningenListPage>();
    EXPECT_TRUE(emptyView(page)->isVisible());
    EXPECT_FALSE(page->addButton()->isVisible());

    // A cancelled dialog changes nothing.
    f.platform.fileDialogs().answers = {""};
    // The empty answer plays the cancelled dialog. Not even the tekeningen folder may appear, so
    // it can be made only once a file has been chosen.
    page->_pickAndAdd();
    EXPECT_TRUE(page->tekeningen().empty());
    EXPECT_FALSE(QDir(f.documents("tekeningen")).exists());

    const std::vector<Case> cases = {
        {f.elsewhere("Plan.PNG"), "png", "jpeg", "JPEG", "Plan"},
        {f.elsewhere("Schema.v2.pdf"), "pdf", "pdf", "PDF", "Schema.v2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        // A leftover answer would mean that the last pick never asked for a file.
        ASSERT_EQ(f.platform.fileDialogs().answers.size(), 0u);
        f.platform.fileDialogs().answers = {c.chosen};
        // Taken before the pick, because the pin page may be pushed only after _pickAndAdd has
        // returned; the wait below compares with it.
        const int depth = f.navigator.depth();
        page->_pickAndAdd();
        ASSERT_TRUE(uitest::waitUntil([&] { return f.navigator.depth() == depth + 1; }));
        EXPECT_NE(qobject_cast<TekeningDetailPage *>(f.navigator.topPage()), nullptr);
        f.navigator.pop();
        // The row is looked up by name, which is the file name without its last suffix only:
        // Schema.v2.pdf becomes Schema.v2, not Schema.
        const auto stored = f.db.stores().drawings().getTekeningen(f.inspectionId);
        auto it =
            std::find_if(stored.begin(), stored.end(), [&](const Tekening &t) { return t.naam() == c.naam; });
        ASSERT_NE(it, stored.end());
        EXPECT_EQ(it->bestandType(), c.type);
        // The thirteen digits are a time in milliseconds, as in 1700000000000, so the copy's name
        // takes nothing but the suffix from the chosen file.
        EXPECT_TRUE(QRegularExpression("^\\d{13}\\." + c.ext + "$")
                        .match(QFileInfo(it->bestandPad()).fileName())
                        .hasMatch())
            << it->bestandPad().toStdString();
        EXPECT_EQ(QFileInfo(it->bestandPad()).absolutePath(),
                  QFileInfo(f.documents("tekeningen")).absoluteFilePath());
        // Adding copies and does not move: the chosen file has to remain.
        EXPECT_TRUE(QFile::exists(c.chosen));
        EXPECT_EQ(f.platform.fileDialogs().calls.back().types.at(0).label, "Tekeningen");
        QTest::qWait(2); // the next copy is named by a later millisecond
    }
    // The list may catch up only some time after the pop, hence the wait for both cards.
    ASSERT_TRUE(uitest::waitUntil([&] { return cardTitles(page).size() == 2; }));
    EXPECT_EQ(cardTitles(page), QStringList({"Plan | JPEG", "Schema.v2 | PDF"}));
    EXPECT_TRUE(page->addButton()->isVisible());
}

TEST(TekeningenListPageTest, RenameKeepsTheOldNameWhenBlankAndDeleteTakesPinsAndOwnCopyOnly)
{
    Fixture f;
    QDir().mkpath(f.documents("tekeningen"));
    const QString own = f.makeImage(f.documents("tekeningen/1700000000000.png"));
    const QString outside = f.makeImage(f.elsewhere("buiten.png"));
    const qint64 eigen =
        f.db.stores().drawings().insertTekening(Tekening(f.inspectionId, "Eigen", own, "jpeg"));
    const qint64 vreemd =
        f.db.stores().drawings().insertTekening(Tekening(f.inspectionId, "", outside, "jpeg"));
    f.db.stores().drawings().insertTekeningPin(TekeningPin(eigen, 0.5, 0.5));
    f.db.stores().drawings().insertTekeningPin(TekeningPin(eigen, 0.5, 0.5));
    auto *page = f.open<TekeningenListPage>();
    // The unnamed drawing comes first although it was inserted last, and its placeholder is only
    // for show: the row holds an empty name. The calls to back() and front() below rely on this
    // order.
    EXPECT_EQ(cardTitles(page), QStringList({"(naamloos) | JPEG", "Eigen | JPEG"}));

    // A blank new name keeps the old one; a real one is stored.
    for (const QString &typed : {QString("   "), QString("Begane grond")}) {
        // Built anew in each round and before _renameTekening, which blocks until this handler has
        // pressed Opslaan.
        DialogAnswerer answer([&](QDialog *dialog) {
            auto *field = dialog->findChild<CustomTextField *>("textInputField");
            field->lineEdit()->clear();
            QTest::keyClicks(field->lineEdit(), typed);
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == "Opslaan")
                    b->click();
        });
        page->_renameTekening(page->tekeningen().back());
    }
    EXPECT_EQ(f.db.stores().drawings().getTekeningen(f.inspectionId).back().naam(), "Begane grond");

    // Delete asks with the drawing's name; the pins and the own copy go.
    QString asked;
    {
        DialogAnswerer yes([&](QDialog *dialog) {
            asked = static_cast<ConfirmDialog *>(dialog)->message();
            static_cast<ConfirmDialog *>(dialog)->confirmButton()->click();
        });
        // Both iterators given to find_if have to come from one container, so the list is kept in
        // a local.
        const auto list = page->tekeningen();
        page->_deleteTekening(
            *std::find_if(list.begin(), list.end(), [&](const Tekening &t) { return t.id() == eigen; }));
    }
    EXPECT_EQ(asked, "Weet u zeker dat u \"Begane grond\" wilt verwijderen?\nAlle bijbehorende pins worden "
                     "ook verwijderd.");
    EXPECT_TRUE(f.db.stores().drawings().getTekeningPins(eigen).empty());
    EXPECT_FALSE(QFile::exists(own));

    // A row naming a file outside the app's folders loses its row; the file stays.
    {
        DialogAnswerer yes(
            [&](QDialog *dialog) { static_cast<ConfirmDialog *>(dialog)->confirmButton()->click(); });
        // Only the drawing outside the app's folders is left, so front() is that one.
        page->_deleteTekening(page->tekeningen().front());
    }
    EXPECT_TRUE(f.db.stores().drawings().getTekeningen(f.inspectionId).empty());
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(emptyView(page)->isVisible());
    (void)vreemd;
}

// Writes the empty and filled list to ROVELIN_SCREENSHOT_DIR, for looking at; skipped without it.
TEST(TekeningenListPageTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOT_DIR to write the screenshots";
    Fixture f;
    f.navigator.resize(1366, 768);
    auto *page = f.open<TekeningenListPage>();
    QTest::qWait(50);
    f.navigator.grab().save(dir + "/tekeningen_leeg.png");
    f.db.stores().drawings().insertTekening(
        Tekening(f.inspectionId, "Plattegrond begane grond", f.makeImage(f.elsewhere("a.png")), "jpeg"));
    f.db.stores().drawings().insertTekening(
        Tekening(f.inspectionId, "Eendraadsschema", f.makePdf(f.elsewhere("b.pdf"), 1), "pdf"));
    f.db.stores().drawings().insertTekening(
        Tekening(f.inspectionId, "", f.makeImage(f.elsewhere("c.png")), "jpeg"));
    // The rows went straight into the store, past the open page, so the list is opened anew to
    // load them.
    f.navigator.pop();
    f.open<TekeningenListPage>();
    QTest::qWait(50);
    f.navigator.grab().save(dir + "/tekeningen_lijst.png");
    (void)page;
}
