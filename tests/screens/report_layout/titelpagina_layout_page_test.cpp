// The title-page designer driven as a user drives it (mouse drags on the preview, typing in the
// rows, the lock and the restore dialog), with the stored layout read back; and the report that
// follows the stored layout.
#include "screens/report_layout/titelpagina_layout_page.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "support/mouse_drag.h"
#include "support/page_test_support.h"
#include "support/pdf_probe.h"
#include "support/ui_wait.h"
#include "utils/block_geometry.h"
#include "utils/ordered_map.h"
#include "widgets/app_bar.h"
#include "widgets/confirm_dialog.h"
#include "widgets/draggable_resizable_item.h"
#include "widgets/position_size_row.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;
using Screen = pagetest::PageScreen<TitelpaginaLayoutPage>;
using Block = TitlePagePreview::Block;

namespace {

// Positions in page.rows(). The enum is unscoped, so a name can index the vector directly. Its
// order must match the row order checked by label in the first test, from Titel at 0 to LogoZadur
// at 7.
enum Row {
    Titel,
    Subtitel,
    Foto,
    Inspectiedatum,
    Identificatiecode,
    Projectnummer,
    Inspectieadres,
    LogoZadur
};

// Counts the writes of the layout row with a trigger in the database file itself.
int layoutWrites()
{
    // The table and trigger come into being on the first call, so writes made before it are not
    // counted. Tests therefore take a number before the action and compare the difference, such as
    // writes + 1. The trigger fires on inserts, so the deletes in freshInstallation leave the
    // count alone.
    db().execute(QStringLiteral("CREATE TABLE IF NOT EXISTS test_layout_writes (n INTEGER)"));
    db().execute(QStringLiteral(
        "CREATE TRIGGER IF NOT EXISTS test_count_layout_writes AFTER INSERT ON title_page_defaults "
        "BEGIN INSERT INTO test_layout_writes VALUES (1); END"));
    // COUNT(*) yields one row even when the table is empty, so front() has something to return.
    return int(db().rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM test_layout_writes"))
                   .front()
                   .value(QStringLiteral("n"))
                   .asInt());
}

// Must run before a page is built, so that the page finds neither a stored layout nor company
// details left by an earlier test.
void freshInstallation()
{
    db().execute(QStringLiteral("DELETE FROM title_page_defaults"));
    // Deleting from a table that does not exist is an SQL error, hence the check.
    if (db().tableExists(QStringLiteral("company_details")))
        db().execute(QStringLiteral("DELETE FROM company_details"));
}

// The fields in the order x, y, width, height, as percentages of the page. Here x and y are the
// top-left corner of the block, while the stored record holds its centre.
QStringList rowTexts(PositionSizeRow *row)
{
    return {row->xField()->text(), row->yField()->text(), row->wField()->text(), row->hField()->text()};
}

void openRows(TitelpaginaLayoutPage &page)
{
    // The click is skipped when the section is already open, so the helper can be called in either
    // state.
    if (!page.sectionContent()->isVisible())
        QTest::mouseClick(page.sectionHeader(), Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The characters arrive as separate key presses, so a page that stores on every change sees the
// intermediate texts too. Selecting the old value first makes the first key replace it instead of
// adding to it.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Drags a block of the preview by its middle.
void dragBlock(TitelpaginaLayoutPage &page, Block block, QPoint delta)
{
    // item() is null for Block::Logo while there is no company logo, so the block passed in must
    // be one that is on the preview.
    DraggableResizableItem *item = page.preview()->item(block);
    // The grab point is given relative to the box. For a box with its top-left at (40, 60) and its
    // centre at (200, 90) that is (160, 30).
    mousedrag::drag(item, item->box().center() - item->box().topLeft(), delta);
}

} // namespace

TEST(TitelpaginaLayoutPageTest, AFirstStartShowsTheDefaults)
{
    freshInstallation();
    Screen screen(new TitelpaginaLayoutPage(db()));
    TitelpaginaLayoutPage &page = *screen.page;
    pagetest::screenshot(screen.root.get(), "titelpagina_layout_open");
    EXPECT_EQ(page.appBar()->title(), QStringLiteral("Titelpagina"));
    EXPECT_EQ(page.restoreAction()->toolTip(), QStringLiteral("Standaardlayout herstellen"));
    EXPECT_TRUE(page.restoreAction()->isEnabled());
    EXPECT_FALSE(page.sectionContent()->isVisible());
    // The doubled ampersand is Qt's escape for a literal one; a single ampersand would mark a
    // shortcut letter.
    EXPECT_EQ(page.sectionHeader()->text(), QStringLiteral("Positie && afmetingen"));
    const TitlePage defaults(0);
    for (int i = 0; i < TitlePagePreview::kBlockCount; ++i) {
        // Exact equality holds only while the preview keeps the fractions as given. Values that
        // went through pixels and back would fail here.
        const auto shown = page.preview()->geometry(Block(i));
        const auto expected = TitlePagePreview::geometryOf(defaults, Block(i));
        EXPECT_TRUE(shown.x == expected.x && shown.y == expected.y && shown.w == expected.w &&
                    shown.h == expected.h)
            << i;
    }
    // No company details: seven blocks, but the ZADUR row is there.
    EXPECT_EQ(page.preview()->item(Block::Logo), nullptr);
    openRows(page);
    // Fatal, because the checks below index the rows by the enum and would read past the end of a
    // shorter vector.
    ASSERT_EQ(page.rows().size(), 8u);
    QStringList labels;
    for (PositionSizeRow *row : page.rows())
        labels << row->label();
    EXPECT_EQ(labels, QStringList({"Titel", "Subtitel", "Foto", "Inspectiedatum", "Identificatiecode",
                                   "Projectnummer", "Inspectieadres", "Logo (ZADUR)"}));
    // Corner and centre differ by half the size: the default title is centred at (0.5, 0.15) and
    // measures 0.8 by 0.1, so its corner is 0.5 - 0.4 = 10.0% and 0.15 - 0.05 = 10.0%.
    EXPECT_EQ(rowTexts(page.rows()[Titel]), QStringList({"10.0", "10.0", "80.0", "10.0"}));
    EXPECT_EQ(rowTexts(page.rows()[LogoZadur]), QStringList({"67.0", "1.0", "30.0", "12.0"}));
    // The date, code and project blocks show their labels alone; the address its word twice.
    EXPECT_EQ(page.preview()->blockText(Block::Date), QStringLiteral("Inspectiedatum"));
    EXPECT_EQ(page.preview()->blockText(Block::Address), QStringLiteral("Inspectieadres: Inspectieadres"));
    pagetest::screenshotOfEnd(screen.root.get(), screen.page, "titelpagina_layout_rows");
    // Showing the page and opening the rows stores nothing: the defaults stay implicit until the
    // user changes something.
    EXPECT_FALSE(db().stores().reportSettings().getTitlePageLayoutDefaults().has_value());
}

TEST(TitelpaginaLayoutPageTest, ADropIsWrittenOnceAndSurvivesReopening)
{
    freshInstallation();
    // Declared outside the block because the second screen, opened after the first is gone, is
    // checked against it.
    double droppedY = 0;
    {
        Screen screen(new TitelpaginaLayoutPage(db()));
        const int writes = layoutWrites();
        const double H = screen.page->preview()->canvas()->height();
        dragBlock(*screen.page, Block::Subtitle, QPoint(0, 120));
        // The whole drag adds a single write, however many mouse moves it is made of.
        EXPECT_EQ(layoutWrites(), writes + 1);
        // The default subtitle centre is 0.26 of the page height, and the pixels dragged are
        // converted with the canvas height. With a canvas of 600 pixels the drop lands at 0.26 +
        // 0.2 = 0.46.
        droppedY = 0.26 + 120 / H;
        EXPECT_NEAR(db().stores().reportSettings().getTitlePageLayout().subtitleY(), droppedY, 1e-9);
        // The rows follow what was stored.
        openRows(*screen.page);
        // The row shows the top edge, half the subtitle's height of 0.07 above the centre. In the
        // example of 600 pixels that is 0.46 - 0.035, or 42.5%.
        EXPECT_EQ(screen.page->rows()[Subtitel]->yField()->text(),
                  blockgeometry::percentText(droppedY - 0.035));
        // A typed change of another block right after keeps both.
        typeInto(screen.page->rows()[Titel]->xField(), QStringLiteral("5"));
        // The typed title must be merged into the layout that the drag just stored. A page that
        // saved from the copy it loaded at the start would put the subtitle back at 0.26.
        const TitlePage stored = db().stores().reportSettings().getTitlePageLayout();
        EXPECT_NEAR(stored.subtitleY(), droppedY, 1e-9);
        // A left edge of 5% plus half the title width of 0.8 gives a centre of 0.45.
        EXPECT_NEAR(stored.titleX(), 0.05 + 0.4, 1e-9);
        screen.close();
    }
    // A new page has no memory of the first one, so these positions can come only from the
    // database.
    Screen again(new TitelpaginaLayoutPage(db()));
    EXPECT_NEAR(again.page->preview()->geometry(Block::Subtitle).y, droppedY, 1e-9);
    EXPECT_NEAR(again.page->preview()->geometry(Block::Title).x, 0.45, 1e-9);
}

TEST(TitelpaginaLayoutPageTest, TypingInFotoMovesThePhotoOnceStored)
{
    freshInstallation();
    Screen screen(new TitelpaginaLayoutPage(db()));
    TitelpaginaLayoutPage &page = *screen.page;
    openRows(page);
    PositionSizeRow *foto = page.rows()[Foto];
    const int writes = layoutWrites();
    // A decimal comma is accepted as well as a point.
    typeInto(foto->xField(), QStringLiteral("12,5"));
    // Every keystroke leaves a number: "1", "12", "12," and "12,5".
    EXPECT_EQ(layoutWrites(), writes + 4);
    // The photo is 0.6 wide, so a left edge of 12.5% becomes a centre of 0.125 + 0.3 = 0.425.
    EXPECT_NEAR(db().stores().reportSettings().getTitlePageLayout().photoX(), 0.125 + 0.3, 1e-9);
    EXPECT_NEAR(page.preview()->geometry(Block::Photo).x, 0.425, 1e-9);
    // The typed text stays as typed while the field is being typed in, then reads the stored value.
    EXPECT_EQ(foto->xField()->text(), QStringLiteral("12,5"));
    // Moving the focus ends the editing of x; the field then drops the typed comma for the point
    // used in the other rows.
    foto->yField()->setFocus();
    EXPECT_EQ(foto->xField()->text(), QStringLiteral("12.5"));
    EXPECT_EQ(foto->yField()->text(), QStringLiteral("32.5"));
    const QRect box = page.preview()->item(Block::Photo)->box();
    // The box has whole pixels, so the left edge may be off by up to one from the exact fraction.
    EXPECT_NEAR(box.left(), 0.125 * page.preview()->canvas()->width(), 1.0);
    // Values typed for the ZADUR block are stored even without a ZADUR block on the preview.
    typeInto(page.rows()[LogoZadur]->wField(), QStringLiteral("20"));
    EXPECT_NEAR(db().stores().reportSettings().getTitlePageLayout().logoW(), 0.2, 1e-9);
    // Something that is no number is not stored.
    const int before = layoutWrites();
    typeInto(foto->hField(), QStringLiteral("x"));
    EXPECT_EQ(layoutWrites(), before);
}

TEST(TitelpaginaLayoutPageTest, TheLockStopsDragsAndRowsButNotRestore)
{
    freshInstallation();
    Screen screen(new TitelpaginaLayoutPage(db()));
    TitelpaginaLayoutPage &page = *screen.page;
    openRows(page);
    QTest::mouseClick(page.preview()->lockButton(), Qt::LeftButton);
    EXPECT_TRUE(page.isLocked());
    EXPECT_TRUE(page.preview()->isLocked());
    EXPECT_EQ(page.preview()->caption(), QStringLiteral("Voorbeeldweergave — vergrendeld"));
    pagetest::screenshot(screen.root.get(), "titelpagina_layout_locked");
    // Taken after the lock is clicked, so the count covers just the attempts made while locked.
    const int writes = layoutWrites();
    dragBlock(page, Block::Title, QPoint(0, 100));
    for (PositionSizeRow *row : page.rows()) {
        EXPECT_FALSE(row->xField()->isEnabled()) << row->label().toStdString();
    }
    // The keys are sent straight to the field, without a click or focus first. A disabled widget
    // ignores them, so no value based on "3" may reach the database.
    QTest::keyClicks(page.rows()[Foto]->xField(), QStringLiteral("3"));
    EXPECT_EQ(layoutWrites(), writes);
    EXPECT_TRUE(page.restoreAction()->isEnabled());
    // The answer has to be arranged before the click: the click returns once the dialog has been
    // dealt with, as the count right after it shows.
    uitest::whenShown<ConfirmDialog>(
        [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    QTest::mouseClick(page.restoreAction(), Qt::LeftButton);
    // The layout was still at its defaults here, so a confirmed restore writes even when no value
    // differs.
    EXPECT_EQ(layoutWrites(), writes + 1);
    // Unlocking gives the drags back.
    QTest::mouseClick(page.preview()->lockButton(), Qt::LeftButton);
    EXPECT_FALSE(page.isLocked());
    EXPECT_TRUE(page.rows()[Foto]->xField()->isEnabled());
    dragBlock(page, Block::Title, QPoint(0, 100));
    // The two writes are the restore and this drag; unlocking itself adds none.
    EXPECT_EQ(layoutWrites(), writes + 2);
}

TEST(TitelpaginaLayoutPageTest, RestoreAsksFirst)
{
    struct Case
    {
        const char *name;
        std::function<void(ConfirmDialog *)> answer;
        // Whether this answer should put the defaults back. Anything but the confirm button must
        // count as a refusal.
        bool restored;
    };
    const std::vector<Case> cases = {
        {"Annuleren", [](ConfirmDialog *d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); }, false},
        {"closed otherwise", [](ConfirmDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"Herstellen", [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); }, true},
    };
    for (const Case &c : cases) {
        // The earlier case left a layout row behind, so every case starts from an empty table
        // again.
        freshInstallation();
        TitlePageChanges moved;
        // Centre (0.3, 0.4) with size 0.5 by 0.2 gives the corner 0.3 - 0.25 = 5% and 0.4 - 0.1 =
        // 30%, the texts expected in the title row.
        moved.titleX = 0.3;
        moved.titleY = 0.4;
        moved.titleW = 0.5;
        moved.titleH = 0.2;
        // Wider than the page. Opening the page and refusing the restore must leave even such a
        // value in the database as it was.
        moved.photoW = 1.5;
        db().stores().reportSettings().saveTitlePageLayoutDefaults(TitlePage(0).copyWith(moved));
        Screen screen(new TitelpaginaLayoutPage(db()));
        TitelpaginaLayoutPage &page = *screen.page;
        openRows(page);
        EXPECT_EQ(rowTexts(page.rows()[Titel]), QStringList({"5.0", "30.0", "50.0", "20.0"})) << c.name;
        // Copied while the dialog is open, since its widgets can no longer be relied on after the
        // answer.
        QString title, message, confirm, cancel;
        uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
            title = d->windowTitle();
            message = d->message();
            confirm = d->confirmButton()->text();
            cancel = d->cancelButton()->text();
            c.answer(d);
        });
        QTest::mouseClick(page.restoreAction(), Qt::LeftButton);
        // The string stays empty if no dialog appears, so this also proves that the question was
        // asked.
        EXPECT_EQ(title, QStringLiteral("Standaardlayout herstellen")) << c.name;
        EXPECT_EQ(message, QStringLiteral("Positie en afmetingen van alle blokken op de titelpagina worden "
                                          "teruggezet naar de standaard. Weet u het zeker?"));
        EXPECT_EQ(confirm, QStringLiteral("Herstellen"));
        EXPECT_EQ(cancel, QStringLiteral("Annuleren"));
        const TitlePage stored = db().stores().reportSettings().getTitlePageLayout();
        if (c.restored) {
            EXPECT_EQ(rowTexts(page.rows()[Titel]), QStringList({"10.0", "10.0", "80.0", "10.0"}));
            // Comparing the full maps covers the blocks not looked at one by one.
            EXPECT_EQ(stored.toMap(), TitlePage(0).toMap());
            EXPECT_DOUBLE_EQ(page.preview()->geometry(Block::Title).y, 0.15);
            EXPECT_DOUBLE_EQ(page.preview()->geometry(Block::Photo).w, 0.6);
        } else {
            EXPECT_EQ(rowTexts(page.rows()[Titel]), QStringList({"5.0", "30.0", "50.0", "20.0"})) << c.name;
            EXPECT_DOUBLE_EQ(stored.titleX(), 0.3) << c.name;
            EXPECT_DOUBLE_EQ(stored.photoW(), 1.5) << c.name;
        }
    }
}

TEST(TitelpaginaLayoutPageTest, ShowsTheCompanyBackgroundAndZadurLogo)
{
    freshInstallation();
    const QString dir = AppPaths::root();
    // The picture has the proportions of an A4 page, 210 by 297, so when contained it can reach
    // close to the bottom edge.
    QImage background(210, 297, QImage::Format_RGB32);
    background.fill(QColor(0x0D, 0x47, 0xA1));
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(QColor(0xFF, 0xC1, 0x07));
    ASSERT_TRUE(background.save(dir + QStringLiteral("/achtergrond.png")));
    ASSERT_TRUE(logo.save(dir + QStringLiteral("/zadur.png")));
    CompanyDetailsChanges c;
    c.companyName = QStringLiteral("Keurbedrijf");
    c.logoTitelpaginaPath = dir + QStringLiteral("/achtergrond.png");
    c.logoZadurPath = dir + QStringLiteral("/zadur.png");
    // The details must be stored before the screen is built, because the page is not told of later
    // changes here.
    db().stores().company().saveCompanyDetails(CompanyDetails().copyWith(c));
    Screen screen(new TitelpaginaLayoutPage(db()));
    ASSERT_NE(screen.page->preview()->item(Block::Logo), nullptr);
    pagetest::screenshot(screen.root.get(), "titelpagina_layout_logos");
    const QImage shot = screen.page->preview()->canvas()->grab().toImage();
    const QRect zadur = screen.page->preview()->item(Block::Logo)->box();
    // The thresholds leave room for scaling and blending: the fill is (255, 193, 7), and the
    // checks ask for more than 200 red, more than 150 green and less than 80 blue.
    const QColor inLogo = shot.pixelColor(zadur.center());
    EXPECT_GT(inLogo.red(), 200);
    EXPECT_GT(inLogo.green(), 150);
    EXPECT_LT(inLogo.blue(), 80);
    // The background is contained: its blue shows in the middle of the page, near the bottom.
    const QColor page = shot.pixelColor(shot.width() / 2, shot.height() - 3);
    // The fill is (13, 71, 161). White paper would pass the blue check but fail the red one, so
    // both are needed to tell them apart.
    EXPECT_GT(page.blue(), 120);
    EXPECT_LT(page.red(), 60);
}

#ifdef ROVELIN_MAKE_REPORT
TEST(TitelpaginaLayoutPageTest, TheNextReportPutsTheTitleInTheMovedBlock)
{
    freshInstallation();
    const qint64 id = db().stores().inspections().createInspection();
    TitlePageChanges t;
    t.title = QStringLiteral("Kantoorpand");
    db().stores().generalSections().updateTitlePage(
        db().stores().generalSections().getOrCreateTitlePage(id).copyWith(t));

    double titleY = 0;
    {
        // The inner scope closes the page before the report tool, a separate process, reads the
        // same data.
        Screen screen(new TitelpaginaLayoutPage(db()));
        const double H = screen.page->preview()->canvas()->height();
        dragBlock(*screen.page, Block::Title, QPoint(0, 240));
        titleY = 0.15 + 240 / H;
        ASSERT_NEAR(db().stores().reportSettings().getTitlePageLayout().titleY(), titleY, 1e-9);
        // The default title block ends at 0.15 + 0.05 = 0.20 of the page. The drag must carry the
        // centre clearly past that, or the position check at the end could not tell the two
        // layouts apart.
        ASSERT_GT(titleY, 0.22);
        screen.close();
    }

    QProcess tool;
    // setProcessEnvironment replaces the whole environment, so the system's variables are taken
    // over first and ROVELIN_HOME is added to point the tool at this test's data.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ROVELIN_HOME"), AppPaths::root());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(ROVELIN_MAKE_REPORT), {QString::number(id), QStringLiteral("--no-mark")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The tool prints the path of the PDF on standard output; trimming removes the line end.
    const QString pdf = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();

    // A4 in points, the unit in which the word boxes are compared.
    const double pageW = 595.28, pageH = 841.89;
    // The stored centre turned into a rectangle: left 0.5 - 0.4, top titleY - 0.05, size 0.8 by
    // 0.1. With titleY at 0.45 the top is 0.40 * 841.89, about 336.8 points.
    const QRectF block(0.1 * pageW, (titleY - 0.05) * pageH, 0.8 * pageW, 0.1 * pageH);
    // Without this flag a report that lacks the title would pass, because the loop would check
    // nothing.
    bool found = false;
    for (const pdfprobe::Word &word : pdfprobe::words(pdf)) {
        // Pages count from 1. The same word on a later page says nothing about the title block and
        // is skipped.
        if (word.page != 1 || word.text != QStringLiteral("Kantoorpand"))
            continue;
        found = true;
        EXPECT_TRUE(block.adjusted(-1, -1, 1, 1).contains(word.box))
            << word.box.top() << " " << word.box.bottom() << " in " << block.top() << " " << block.bottom();
        // Centred in its block, below where the built-in layout has it.
        EXPECT_NEAR(word.box.center().y(), block.center().y(), 6);
        EXPECT_GT(word.box.top(), 0.2 * pageH);
    }
    EXPECT_TRUE(found);
    // The picture is an extra for people to look at. It is made when the variable is set, and the
    // result of pdftoppm is not checked, so a machine without it still passes.
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), pdf,
                           QDir(dir).filePath(QStringLiteral("titelpagina_report"))});
    }
}
#endif
