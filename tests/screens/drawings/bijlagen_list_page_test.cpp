/*
 * Drives the page that lists an inspection's PDF attachments, and the viewer for one of them,
 * through the fixture's database, fake file dialogs and navigator. The first test adds, renames
 * and deletes on one open page, so its steps rely on the rows and files left by the steps before
 * them. Page counts come in after the rows do, so the tests poll for them before reading card
 * titles or taking the list's picture.
 */
#include <gtest/gtest.h>

#include "support/file_list_fixture.h"
#include "support/menu_test_support.h"
#include "support/ui_wait.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/text_input_dialog.h"

#include "screens/drawings/bijlagen_list_page.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"

#include <QFile>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>

using menutest::DialogAnswerer;
using namespace filelisttest;

TEST(BijlagenListPageTest, PageCountsCopiesAndOrder)
{
    Fixture f;
    const QString een = f.makePdf(f.elsewhere("Certificaat.pdf"), 1);
    const QString drie = f.makePdf(f.elsewhere("Meetrapport.pdf"), 3);
    QFile::copy(een, f.elsewhere("kapot.pdf"));
    {
        // The inner block closes the file, so the broken content is on disk before the page reads
        // it. Only a PDF header is left, with no document behind it.
        QFile damaged(f.elsewhere("kapot.pdf"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("%PDF-1.4 niet meer");
    }
    // The two unreadable cases, a damaged file and one that does not exist, go straight into the
    // store before the page opens, so they come first in the list.
    f.db.stores().drawings().insertBijlage(Bijlage(f.inspectionId, "Kapot", f.elsewhere("kapot.pdf")));
    f.db.stores().drawings().insertBijlage(Bijlage(f.inspectionId, "Weg", f.elsewhere("bestaat-niet.pdf")));
    auto *page = f.open<BijlagenListPage>();

    // The same file is chosen twice on purpose: it must give two rows and two copies, not one
    // shared entry.
    for (const QString &chosen : {een, drie, een}) {
        f.platform.fileDialogs().answers = {chosen};
        const size_t before = page->bijlagen().size();
        page->_pickAndAdd();
        ASSERT_TRUE(uitest::waitUntil([&] { return page->bijlagen().size() == before + 1; }));
        QTest::qWait(2);
    }
    // Three counted and two unreadable make all five rows, so no count is still on its way.
    ASSERT_TRUE(
        uitest::waitUntil([&] { return page->pageCounts().size() == 3 && page->unreadable().size() == 2; }));
    EXPECT_EQ(cardTitles(page),
              QStringList({"Kapot | PDF", "Weg | PDF", "Certificaat | PDF · 1 pagina",
                           "Meetrapport | PDF · 3 pagina's", "Certificaat | PDF · 1 pagina"}));
    // Only the three picked files are copied; the two rows inserted directly keep their paths
    // elsewhere.
    EXPECT_EQ(filesIn(f.documents("bijlagen")).size(), 3);
    EXPECT_EQ(BijlagenListPage::subtitle(0), "PDF · 0 pagina's");

    // After a rename the count is not read again (the file is gone by then).
    const Bijlage meetrapport = page->bijlagen()[3];
    QFile::remove(meetrapport.bestandPad());
    DialogAnswerer rename([&](QDialog *dialog) {
        auto *field = dialog->findChild<CustomTextField *>("textInputField");
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), "Metingen");
        static_cast<TextInputDialog *>(dialog)->accept();
    });
    page->_renameBijlage(meetrapport);
    QTest::qWait(50);
    EXPECT_EQ(cardTitles(page)[3], "Metingen | PDF · 3 pagina's");

    // Delete removes the row and the own copy; the chosen original stays.
    const Bijlage laatste = page->bijlagen().back();
    QString asked;
    DialogAnswerer yes([&](QDialog *dialog) {
        asked = static_cast<ConfirmDialog *>(dialog)->message();
        static_cast<ConfirmDialog *>(dialog)->confirmButton()->click();
    });
    page->_deleteBijlage(laatste);
    EXPECT_EQ(asked, "Weet u zeker dat u \"Certificaat\" wilt verwijderen?");
    // The path comes from a copy taken before the deletion, so it can still be checked after the
    // row is gone.
    EXPECT_FALSE(QFile::exists(laatste.bestandPad()));
    EXPECT_TRUE(QFile::exists(een));
    EXPECT_EQ(f.db.stores().drawings().getBijlagen(f.inspectionId).size(), 4u);
}

TEST(BijlagenListPageTest, ViewerShowsAllPagesOrTheError)
{
    Fixture f;
    const QString drie = f.makePdf(f.elsewhere("drie.pdf"), 3);
    BijlagePreviewPage good(Bijlage(f.inspectionId, "Drie", drie));
    ASSERT_NE(good.document(), nullptr);
    EXPECT_EQ(good.document()->pageCount(), 3);
    ASSERT_NE(good.view(), nullptr);
    EXPECT_EQ(good.view()->pageMode(), QPdfView::PageMode::MultiPage);
    EXPECT_TRUE(good.errorText().isEmpty());

    // Only the start of the message is compared, since the reason after it can differ.
    BijlagePreviewPage missing(Bijlage(f.inspectionId, "Weg", f.elsewhere("weg.pdf")));
    EXPECT_EQ(missing.view(), nullptr);
    EXPECT_TRUE(missing.errorText().startsWith("Kan PDF niet openen: ")) << missing.errorText().toStdString();
}

// Writes the empty and filled list and the viewer to ROVELIN_SCREENSHOT_DIR; skipped without it.
TEST(BijlagenListPageTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOT_DIR to write the screenshots";
    Fixture f;
    f.navigator.resize(1366, 768);
    f.open<BijlagenListPage>();
    QTest::qWait(50);
    f.navigator.grab().save(dir + "/bijlagen_leeg.png");
    f.db.stores().drawings().insertBijlage(
        Bijlage(f.inspectionId, "Keuringscertificaat", f.makePdf(f.elsewhere("a.pdf"), 1)));
    f.db.stores().drawings().insertBijlage(
        Bijlage(f.inspectionId, "Meetrapport", f.makePdf(f.elsewhere("b.pdf"), 3)));
    // The open list was made before the two rows were inserted, so the page is closed and opened
    // again to show them.
    f.navigator.pop();
    auto *page = f.open<BijlagenListPage>();
    uitest::waitUntil([&] { return page->pageCounts().size() == 2; });
    QTest::qWait(50);
    f.navigator.grab().save(dir + "/bijlagen_lijst.png");
    page->_openBijlage(page->bijlagen()[1]);
    // Gives the viewer time to draw the PDF before the picture is taken.
    QTest::qWait(300);
    f.navigator.grab().save(dir + "/bijlage_viewer.png");
}
