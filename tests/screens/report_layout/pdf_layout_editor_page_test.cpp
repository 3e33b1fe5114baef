// The block layout editor driven as a user drives it: the free-layout switch, dragging and
// resizing blocks, typed positions, hiding blocks and restoring; the settings read back from
// the database, and a moved block found in the next report.
#include "models/defect.h"
#include "models/pdf_layout_def.h"
#include "screens/report_layout/pdf_layout_editor_page.h"
#include "services/database/defects_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "support/mouse_drag.h"
#include "support/page_test_support.h"
#include "support/pdf_probe.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/confirm_dialog.h"
#include "widgets/draggable_resizable_item.h"
#include "widgets/position_size_row.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;

namespace {

// Works the block layout editor for three layouts and compares the drawn blocks, the settings the
// page holds and the stored settings. Positions are fractions of the area with x and y at the
// block's centre, so the edges lie at x ± w/2 and y ± h/2. store puts known settings in place
// before a Screen opens on them; dragBlock, resizeBlock and typeInto then act on the page. Changes
// are saved after a pause, which the tests follow through isSavePending and through a count of the
// writes.
const QString kP1 = QStringLiteral("melding_p1");
const QString kP2 = QStringLiteral("melding_p2");
const QString kBlok = QStringLiteral("constatering");

// Gives the page the same database as the helpers below use, so what the page saves is what they
// read back.
struct Screen : pagetest::PageScreen<PdfLayoutEditorPage>
{
    explicit Screen(const QString &layout) : PageScreen(new PdfLayoutEditorPage(layout, db())) {}
};

// Counts the rows inserted into the settings table, by a trigger that adds a row to a test table
// for each. Both stay in the shared database and the count runs on from test to test, so compare
// it with a count taken earlier in the same test, after store.
int settingsWrites()
{
    // The first call sets up the counting and later ones find it there; inserts made before that
    // first call are not counted.
    db().execute(QStringLiteral("CREATE TABLE IF NOT EXISTS test_opmaak_writes (n INTEGER)"));
    db().execute(
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS test_count_opmaak_writes AFTER INSERT ON pdf_opmaak "
                       "BEGIN INSERT INTO test_opmaak_writes VALUES (1); END"));
    return int(db().rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM test_opmaak_writes"))
                   .front()
                   .value(QStringLiteral("n"))
                   .asInt());
}

// Starts from a reset, so nothing of an earlier test remains. Default settings are not saved at
// all, which leaves the state of a user who never changed anything.
void store(const PdfOpmaak &opmaak)
{
    db().stores().reportSettings().resetPdfOpmaak();
    if (!(opmaak == PdfOpmaak()))
        db().stores().reportSettings().savePdfOpmaak(opmaak);
}

// Only the given layout is free; the others keep the fixed arrangement, and no block gets a
// position of its own.
PdfOpmaak freeLayout(const QString &layout)
{
    PdfOpmaakChanges c;
    c.vrijeLayouts = QStringList{layout};
    return PdfOpmaak().copyWith(c);
}

// Asks each scroll area in the page, since the widget may lie inside any of them, and lets the
// scrolling take effect before a mouse position is worked out from it.
void scrollTo(PdfLayoutEditorPage &page, QWidget *widget)
{
    for (QScrollArea *scroll : page.findChildren<QScrollArea *>())
        scroll->ensureWidgetVisible(widget, 20, 40);
    QCoreApplication::processEvents();
}

// Takes the block at the middle of its box, given relative to the box's corner. The delta is in
// canvas pixels: on a canvas 460 wide, 46 pixels to the right add 0.1 to x.
void dragBlock(PdfLayoutEditorPage &page, const QString &blok, QPoint delta)
{
    DraggableResizableItem *item = page.item(blok);
    scrollTo(page, page.canvas());
    mousedrag::drag(item, item->box().center() - item->box().topLeft(), delta);
}

void resizeBlock(PdfLayoutEditorPage &page, const QString &blok, QPoint delta)
{
    DraggableResizableItem *item = page.item(blok);
    scrollTo(page, page.canvas());
    // The handle is a widget of its own and gets the mouse events itself; a drag on the item would
    // move the block instead.
    QWidget *handle = item->handle();
    mousedrag::drag(handle, handle->rect().center(), delta);
}

// The keys replace the selected value. An empty text would send no key and leave the old value
// standing.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Reads the settings afresh from the database. A block without a stored position answers with its
// default, so a match with a default does not prove that something was saved.
PdfBlokPositie stored(const QString &layout, const QString &blok)
{
    return db().stores().reportSettings().getPdfOpmaak().positie(layout, blok);
}

} // namespace

TEST(PdfLayoutEditorPageTest, WithoutFreeLayoutOnlyRestoreWorks)
{
    store(PdfOpmaak());
    Screen screen(kP1);
    PdfLayoutEditorPage &page = *screen.page;
    EXPECT_EQ(page.appBar()->title(), QStringLiteral(u"Melding gevaarlijke situatie – pagina 1"));
    EXPECT_EQ(page.restoreAction()->toolTip(), QStringLiteral("Standaardposities herstellen"));
    EXPECT_TRUE(page.restoreAction()->isEnabled());
    EXPECT_FALSE(page.freeSwitch()->isChecked());
    EXPECT_EQ(page.freeNote()->text(),
              QStringLiteral("Uit: de PDF gebruikt de vaste standaardopmaak. Zet aan om de "
                             "blokken te verplaatsen."));
    // The canvas has the page's proportions and the notice colour.
    EXPECT_EQ(page.canvasSize().width(), 460);
    // The page is A4 in points. 460 × 841.89 / 595.28 is 650.6, and the tolerance leaves room for
    // rounding to whole pixels: 651 / 460 is 1.4152 against 1.4143.
    EXPECT_NEAR(double(page.canvasSize().height()) / page.canvasSize().width(), 841.89 / 595.28, 0.005);
    pagetest::screenshot(screen.root.get(), "pdf_layout_editor_melding_p1");
    const PdfBlokPositie before = page.opmaak().positie(kP1, QStringLiteral("opdrachtgever"));
    // With the switch off each block is locked in all its controls: the item, its handle, its
    // visibility switch and its number fields.
    for (const PdfBlokDef &blok : pdfLayout(kP1)->blokken()) {
        EXPECT_TRUE(page.item(blok.sleutel())->isLocked()) << blok.sleutel().toStdString();
        EXPECT_FALSE(page.item(blok.sleutel())->handle()->isVisible());
        EXPECT_FALSE(page.visibleSwitch(blok.sleutel())->isEnabled());
        EXPECT_TRUE(page.positionRow(blok.sleutel())->isLocked());
        EXPECT_FALSE(page.positionRow(blok.sleutel())->wField()->isEnabled());
    }
    const int writes = settingsWrites();
    dragBlock(page, QStringLiteral("opdrachtgever"), QPoint(40, 60));
    EXPECT_EQ(page.opmaak().positie(kP1, QStringLiteral("opdrachtgever")), before);
    EXPECT_FALSE(page.isSavePending());
    // Longer than the save pause of 300 ms, so a write wrongly started by the drag would have been
    // counted by now.
    QTest::qWait(350);
    EXPECT_EQ(settingsWrites(), writes);

    // Restore still works and keeps the switch as it is.
    screen.close();
    // A hidden block stored for a layout that is not free. It gives the restore something to undo
    // while the switch is off.
    store(PdfOpmaak().metPositie(kP1, QStringLiteral("kop"), PdfBlokPositie(0.3, 0.3, 0.2, 0.1, false)));
    Screen again(kP1);
    ASSERT_FALSE(again.page->item(QStringLiteral("kop"))->isVisible());
    uitest::whenShown<ConfirmDialog>([](ConfirmDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Standaardposities herstellen"));
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
    QTest::mouseClick(again.page->restoreAction(), Qt::LeftButton);
    // Checked right after the click, because the dialog is answered within it; only the save comes
    // later.
    EXPECT_TRUE(again.page->item(QStringLiteral("kop"))->isVisible());
    ASSERT_TRUE(uitest::waitUntil([&] { return !again.page->isSavePending(); }));
    // The heading was the one block with a stored position, so the whole map must be empty and not
    // just hold defaults.
    EXPECT_TRUE(db().stores().reportSettings().getPdfOpmaak().blokPosities().isEmpty());
    EXPECT_FALSE(db().stores().reportSettings().getPdfOpmaak().isVrij(kP1));
}

TEST(PdfLayoutEditorPageTest, DragsStayInsideAndStoreOnce300MsAfterTheEnd)
{
    store(freeLayout(kP2));
    Screen screen(kP2);
    PdfLayoutEditorPage &page = *screen.page;
    EXPECT_TRUE(page.freeSwitch()->isChecked());
    EXPECT_EQ(page.freeNote()->text(),
              QStringLiteral("De blokken staan in de PDF op de positie hieronder. Past de "
                             "inhoud niet in een blok, dan wordt die verkleind."));
    const QString datum = QStringLiteral("datum");
    // Its default height is below the smallest a drag leaves.
    const PdfBlokPositie start = PdfLayoutEditorPage::_binnen(page.opmaak().positie(kP2, datum));
    EXPECT_DOUBLE_EQ(start.h(), 0.03);
    const int writes = settingsWrites();
    // Far beyond the top-left corner: the block ends against both edges.
    dragBlock(page, datum, QPoint(-600, -900));
    EXPECT_EQ(page.selected(), datum);
    const PdfBlokPositie moved = page.opmaak().positie(kP2, datum);
    // The centre stops at half the size from the edge, so with a height of 0.03 y ends at 0.015.
    // The size itself does not give way.
    EXPECT_DOUBLE_EQ(moved.x(), start.w() / 2);
    EXPECT_DOUBLE_EQ(moved.y(), start.h() / 2);
    EXPECT_DOUBLE_EQ(moved.w(), start.w());
    EXPECT_TRUE(page.card(datum)->property("gekozen").toBool()) << "its card is tinted";
    EXPECT_TRUE(page.isSavePending());
    EXPECT_EQ(settingsWrites(), writes) << "nothing while dragging";
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isSavePending(); }));
    // One write for the whole drag, however many mouse moves it had.
    EXPECT_EQ(settingsWrites(), writes + 1);
    EXPECT_EQ(stored(kP2, datum), moved);

    // Far beyond the bottom-right corner.
    dragBlock(page, datum, QPoint(900, 1200));
    const PdfBlokPositie corner = page.opmaak().positie(kP2, datum);
    // The mirror image of the first corner: with a height of 0.03, y ends at 0.985.
    EXPECT_DOUBLE_EQ(corner.x(), 1 - start.w() / 2);
    EXPECT_DOUBLE_EQ(corner.y(), 1 - start.h() / 2);
    pagetest::screenshot(screen.root.get(), "pdf_layout_editor_melding_p2");
    // Closing within the pause still stores.
    screen.close();
    EXPECT_EQ(stored(kP2, datum), corner);
    // The second drag adds a single write, made by closing; the pause that was still running must
    // not add another.
    EXPECT_EQ(settingsWrites(), writes + 2);
}

TEST(PdfLayoutEditorPageTest, AResizeKeepsTheTopLeftCornerAndItsMinimums)
{
    store(freeLayout(kBlok));
    Screen screen(kBlok);
    PdfLayoutEditorPage &page = *screen.page;
    EXPECT_EQ(page.canvasSize().width(), 620);
    // This layout is not a whole page but an area of 515 by 340, so the canvas is about 409 high
    // at a width of 620.
    EXPECT_NEAR(double(page.canvasSize().height()) / page.canvasSize().width(), 340.0 / 515, 0.005);
    pagetest::screenshot(screen.root.get(), "pdf_layout_editor_constatering");
    // The corner handles of blocks against the right and bottom edge can be taken whole.
    for (const PdfBlokDef &blok : pdfLayout(kBlok)->blokken()) {
        QWidget *handle = page.item(blok.sleutel())->handle();
        // Mapped to canvas coordinates, because a handle that stuck out would be clipped and could
        // not be grabbed at its centre.
        const QRect inCanvas(handle->mapTo(page.canvas(), QPoint(0, 0)), handle->size());
        EXPECT_TRUE(page.canvas()->rect().contains(inCanvas)) << blok.sleutel().toStdString();
    }
    const QString foto = QStringLiteral("foto1");
    const PdfBlokPositie start = page.opmaak().positie(kBlok, foto);
    // The corner that has to stay put, worked out from the centre. As a position stores the
    // centre, x and y must shift by half of each change in size.
    const double left = start.x() - start.w() / 2, top = start.y() - start.h() / 2;
    struct Case
    {
        const char *name;
        QPoint delta;
        double w, h; // < 0: the right or bottom edge of the area
    };
    // The cases build on each other: the first shrinks the photo to the minimum of 0.04 by 0.03,
    // and the second grows it from there until it meets the right and bottom edges.
    for (const Case &c : std::vector<Case>{{"smaller than allowed", {-900, -900}, 0.04, 0.03},
                                           {"beyond the edges", {2000, 2000}, -1, -1}}) {
        resizeBlock(page, foto, c.delta);
        const PdfBlokPositie p = page.opmaak().positie(kBlok, foto);
        EXPECT_NEAR(p.x() - p.w() / 2, left, 1e-12) << c.name;
        EXPECT_NEAR(p.y() - p.h() / 2, top, 1e-12) << c.name;
        EXPECT_NEAR(p.w(), c.w < 0 ? 1 - left : c.w, 1e-12) << c.name;
        EXPECT_NEAR(p.h(), c.h < 0 ? 1 - top : c.h, 1e-12) << c.name;
    }
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isSavePending(); }));
    EXPECT_EQ(stored(kBlok, foto), page.opmaak().positie(kBlok, foto));
}

TEST(PdfLayoutEditorPageTest, TheResizeOfABlockBeyondTheEdgesBringsItInsideFirst)
{
    // Sizes as a workbook may hold them: left edge beyond 0.96, top edge beyond 0.97.
    struct Case
    {
        const char *name;
        PdfBlokPositie from;
        // The change in size, as a fraction of the area like the sizes themselves and not in
        // pixels.
        double dw, dh;
        PdfBlokPositie to;
    };
    // In the first case the size is raised to 0.04 by 0.03 and the block moved inside, with its
    // centre at 0.98 and 0.985. Its left edge is then at 0.96, which leaves no room for the extra
    // 0.02, so the width stays 0.04.
    const std::vector<Case> cases{
        {"right and bottom edge", PdfBlokPositie(0.995, 0.995, 0.01, 0.01), 0.02, 0.02,
         PdfBlokPositie(0.98, 0.985, 0.04, 0.03)},
        {"only the right edge", PdfBlokPositie(0.99, 0.5, 0.01, 0.2), -0.5, 0.1,
         PdfBlokPositie(0.98, 0.55, 0.04, 0.3)},
        {"centre outside the area", PdfBlokPositie(1.5, -0.2, 0.1, 0.1, false), 0, 0,
         PdfBlokPositie(0.95, 0.05, 0.1, 0.1, false)},
        {"inside: no change first", PdfBlokPositie(0.5, 0.5, 0.2, 0.2), 0.1, -0.05,
         PdfBlokPositie(0.55, 0.475, 0.3, 0.15)},
    };
    // The second case shrinks to the minimum width while its top edge stays at 0.4: the height
    // becomes 0.3 and the centre 0.55. The last keeps its corner at 0.4, 0.4, so a width of 0.3
    // puts x at 0.55 and a height of 0.15 puts y at 0.475.
    for (const Case &c : cases) {
        const PdfBlokPositie p = PdfLayoutEditorPage::_vergroot(c.from, c.dw, c.dh);
        EXPECT_NEAR(p.x(), c.to.x(), 1e-12) << c.name;
        EXPECT_NEAR(p.y(), c.to.y(), 1e-12) << c.name;
        EXPECT_NEAR(p.w(), c.to.w(), 1e-12) << c.name;
        EXPECT_NEAR(p.h(), c.to.h(), 1e-12) << c.name;
        // Resizing must not bring a hidden block back into view; the third case starts hidden for
        // this.
        EXPECT_EQ(p.zichtbaar(), c.to.zichtbaar()) << c.name;
    }

    // On the screen, with the handle.
    store(freeLayout(kP2).metPositie(kP2, QStringLiteral("klant"), PdfBlokPositie(0.995, 0.995, 0.01, 0.01)));
    Screen screen(kP2);
    resizeBlock(*screen.page, QStringLiteral("klant"), QPoint(8, 8));
    const PdfBlokPositie p = screen.page->opmaak().positie(kP2, QStringLiteral("klant"));
    // Limits instead of exact values, since the 8 pixels of the drag become fractions that depend
    // on the canvas size.
    EXPECT_GE(p.w(), 0.04);
    EXPECT_GE(p.h(), 0.03);
    EXPECT_LE(p.x() + p.w() / 2, 1 + 1e-12);
    EXPECT_LE(p.y() + p.h() / 2, 1 + 1e-12);
}

TEST(PdfLayoutEditorPageTest, TypedPositionsPassTheLimits)
{
    store(freeLayout(kP2));
    Screen screen(kP2);
    PdfLayoutEditorPage &page = *screen.page;
    const QString klant = QStringLiteral("klant");
    struct Case
    {
        const char *name;
        // A pointer to the getter of the field to type in, so one loop serves both the width and
        // the left edge.
        QLineEdit *(PositionSizeRow::*field)() const;
        const char *typed;
        double w, right; // width after it, and right edge (< 0: unchanged left edge)
    };
    const PdfBlokPositie start = page.opmaak().positie(kP2, klant);
    const double left = start.x() - start.w() / 2;
    for (const Case &c :
         std::vector<Case>{{"a width of 1 %", &PositionSizeRow::wField, "1", 0.04, -1},
                           {"a left edge of 99 %", &PositionSizeRow::xField, "99", 0.04, 1}}) {
        PositionSizeRow *row = page.positionRow(klant);
        scrollTo(page, row);
        // No Enter follows and the focus stays: the row passes the value on as it is typed, and
        // the limits are applied to it straight away.
        typeInto((row->*c.field)(), QString::fromUtf8(c.typed));
        const PdfBlokPositie p = page.opmaak().positie(kP2, klant);
        EXPECT_NEAR(p.w(), c.w, 1e-9) << c.name;
        // The row reports at least 2 % about the left edge it shows; the minimum widens that about its
        // centre.
        if (c.right < 0)
            EXPECT_NEAR(p.x(), left + 0.01, 0.001) << c.name;
        else
            EXPECT_NEAR(p.x() + p.w() / 2, c.right, 1e-9) << c.name << ": moved inward";
    }
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isSavePending(); }));
    EXPECT_NEAR(stored(kP2, klant).w(), 0.04, 1e-9);
}

TEST(PdfLayoutEditorPageTest, AHiddenBlockIsNotDrawnAndRestoreShowsItAgain)
{
    // The second layout gets a position too, though it is not the one being edited, to show later
    // that a restore stays within its own layout.
    PdfOpmaak other =
        freeLayout(kP1).metPositie(kP2, QStringLiteral("kop"), PdfBlokPositie(0.4, 0.4, 0.3, 0.1));
    store(other);
    Screen screen(kP1);
    PdfLayoutEditorPage &page = *screen.page;
    const QString blok = QStringLiteral("inspectiebedrijf");
    QCheckBox *zichtbaar = page.visibleSwitch(blok);
    scrollTo(page, zichtbaar);
    ASSERT_TRUE(zichtbaar->isEnabled());
    QTest::mouseClick(zichtbaar, Qt::LeftButton);
    EXPECT_FALSE(page.item(blok)->isVisible());
    EXPECT_FALSE(page.positionRow(blok)->isVisible());
    // Another block is moved after the hiding, so the save has to carry both changes and not just
    // the last one.
    dragBlock(page, QStringLiteral("kop"), QPoint(0, 50));
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isSavePending(); }));
    EXPECT_FALSE(stored(kP1, blok).zichtbaar());
    pagetest::screenshot(screen.root.get(), "pdf_layout_editor_verborgen");
    // Switched on again: drawn at its effective position.
    QTest::mouseClick(zichtbaar, Qt::LeftButton);
    EXPECT_TRUE(page.item(blok)->isVisible());
    EXPECT_TRUE(page.positionRow(blok)->isVisible());
    // Hidden once more, so that the restore below has something to bring back.
    QTest::mouseClick(zichtbaar, Qt::LeftButton);

    for (bool confirm : {false, true}) {
        uitest::whenShown<ConfirmDialog>([confirm](ConfirmDialog *d) {
            EXPECT_EQ(d->message(), QStringLiteral("Alle blokken van deze layout worden teruggezet naar hun "
                                                   "standaardpositie en weer zichtbaar gemaakt."));
            QTest::mouseClick(confirm ? d->confirmButton() : d->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(page.restoreAction(), Qt::LeftButton);
        // Hidden after the no and shown after the yes, so the answer itself is the expected value.
        EXPECT_EQ(page.item(blok)->isVisible(), confirm);
    }
    ASSERT_TRUE(uitest::waitUntil([&] { return !page.isSavePending(); }));
    const PdfOpmaak after = db().stores().reportSettings().getPdfOpmaak();
    // The restore takes the layout's entry out altogether instead of storing the default
    // positions.
    EXPECT_FALSE(after.blokPosities().contains(kP1));
    EXPECT_EQ(after.positie(kP2, QStringLiteral("kop")), PdfBlokPositie(0.4, 0.4, 0.3, 0.1))
        << "other layouts stay";
    EXPECT_TRUE(after.isVrij(kP1)) << "the switch keeps its state";
    EXPECT_TRUE(page.freeSwitch()->isChecked());
}

#ifdef ROVELIN_MAKE_REPORT
// Makes the report twice with the separate report program, before and after a block is moved, and
// looks up the same word in both files. The editor is closed before each run, because its changes
// must be in the database before the other process reads them.
TEST(PdfLayoutEditorPageTest, AMovedBlockLandsWhereItWasPutInTheNextReport)
{
    const QStringList others = {"titelpagina",       "inleiding",         "algemene_gegevens",
                                "inspectie_details", "eindbeoordeling",   "verdelers",
                                "zonnestroom",       "tekeningen",        "digitale_schets",
                                "thermografie",      "herstelverklaring", "melding_gevaarlijke_situatie",
                                "bijlagen"};
    PdfOpmaakChanges c;
    // The other sections are hidden, which keeps the report short and the search for the word
    // within the defects.
    c.verborgen = others;
    c.constateringenZonderFoto = 1;
    store(PdfOpmaak().copyWith(c));
    const qint64 id = db().stores().inspections().createInspection();
    DefectFields f;
    // A single word, because the probe gives the text of the page word by word and the comparison
    // is with one whole word.
    f.description = QStringLiteral("Scheurvorming");
    f.location = QStringLiteral("Hal");
    f.classification = QStringLiteral("Ge");
    db().stores().defects().insertDefect(Defect(id, f));

    const auto report = [id] {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the program at the data folder of this test run, so both processes work on the
        // same database.
        environment.insert(QStringLiteral("ROVELIN_HOME"), AppPaths::root());
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(ROVELIN_MAKE_REPORT), {QString::number(id), QStringLiteral("--no-mark")});
        EXPECT_TRUE(tool.waitForFinished(120000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // The program prints the path of the file it made; trimming takes off the line end.
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    };
    // Gives the box of the first match, or a null rectangle when the word is not found, which the
    // callers assert against.
    const auto wordBox = [](const QString &pdf) {
        for (const pdfprobe::Word &word : pdfprobe::words(pdf)) {
            if (word.text == QLatin1String("Scheurvorming"))
                return word.box;
        }
        return QRectF();
    };

    // Declared outside the block below, because the page that supplies the value is gone when the
    // report is checked.
    PdfBlokPositie placed(0, 0, 0, 0);
    QRectF before;
    {
        Screen screen(kBlok);
        PdfLayoutEditorPage &page = *screen.page;
        // Switches the free layout on before the first report as well, so the two reports differ
        // only in the moved block and not in the kind of layout.
        QTest::mouseClick(page.freeSwitch(), Qt::LeftButton);
        screen.close();
    }
    before = wordBox(report());
    ASSERT_FALSE(before.isNull());
    {
        Screen screen(kBlok);
        PdfLayoutEditorPage &page = *screen.page;
        const QString omschrijving = QStringLiteral("omschrijving");
        // Narrower, then to the right and up.
        resizeBlock(page, omschrijving, QPoint(-300, 0));
        // About a third of the 620 pixel canvas to the right. The block has to be narrowed first,
        // since a wide one would stop against the edge.
        dragBlock(page, omschrijving, QPoint(200, -60));
        placed = page.opmaak().positie(kBlok, omschrijving);
        screen.close();
    }
    // Shows that the resize took hold; otherwise the comparison of positions below would say
    // little about the move.
    ASSERT_LT(placed.w(), 0.7);
    const QString pdf = report();
    const QRectF after = wordBox(pdf);
    ASSERT_FALSE(after.isNull());
    // The area of the block is the page's width between the margins (40 pt each side).
    const double areaWidth = 595.28 - 2 * 40;
    // A left edge at 0.25 of the area would put the word at 40 + 0.25 × 515.28 = 168.8 points from
    // the left of the page.
    EXPECT_NEAR(after.left(), 40 + (placed.x() - placed.w() / 2) * areaWidth, 1.5);
    // The vertical coordinate runs downwards, so a smaller top is higher on the page.
    EXPECT_LT(after.top(), before.top() - 10) << "moved up";
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        // Renders the first page as a picture to look at. The result is ignored, so the test also
        // passes where pdftoppm is not installed.
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), pdf,
                           QDir(dir).filePath(QStringLiteral("layout_editor_report"))});
    }
}
#endif

TEST(PdfLayoutEditorPageTest, AKeyWithoutALayoutStaysLoading)
{
    store(PdfOpmaak());
    auto root = menutest::makeRoot();
    auto *page = new PdfLayoutEditorPage(QStringLiteral("bestaat_niet"), db());
    root->navigator()->push(page);
    // Gives the page time to finish loading if it could; an unknown key must leave it waiting.
    QTest::qWait(50);
    EXPECT_TRUE(page->isLoading());
    EXPECT_FALSE(page->restoreAction()->isEnabled());
    // Called directly, because a disabled action takes no clicks. Without a layout both methods
    // must return without changing the settings.
    page->_herstel();
    page->_zetVrij(true);
    EXPECT_FALSE(page->isSavePending());
    root->navigator()->pop();
    // Objects given to deleteLater are not deleted by a plain processEvents call here. Sending the
    // deferred deletes makes the page go now, so anything it saved on leaving would be in the
    // database before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(db().stores().reportSettings().getPdfOpmaak(), PdfOpmaak());
}

// The editor warns, below the canvas, when a block of a free layout will be covered by another or
// reaches past the edge of its area; dragging it clear takes the warning away.
TEST(PdfLayoutEditorPageTest, AWarningNamesBlocksThatOverlapOrAreCut)
{
    // The defaults overlap nowhere and lie inside.
    for (const QString &layout : {kP1, kP2, kBlok})
        EXPECT_TRUE(PdfLayoutEditorPage::_waarschuwingen(*pdfLayout(layout), freeLayout(layout)).isEmpty())
            << layout.toStdString();
    // The QR block covers x 0.75 to 0.85 and y 0 to 0.14, which runs into the heading. The
    // explanation runs from y 0.93 to 1.03 and so passes the bottom edge by 0.03.
    const QStringList gevallen = PdfLayoutEditorPage::_waarschuwingen(
        *pdfLayout(kBlok),
        freeLayout(kBlok)
            .metPositie(kBlok, QStringLiteral("qr"), PdfBlokPositie(0.8, 0.07, 0.1, 0.14))
            .metPositie(kBlok, QStringLiteral("toelichting"), PdfBlokPositie(0.5, 0.98, 1, 0.1)));
    // The whole list is compared: the cut block first, then the overlap, with the upper block
    // named as the one that covers. A warning about a further pair would fail here.
    EXPECT_EQ(gevallen,
              (QStringList{QStringLiteral(u"\u201cToelichting\u201d valt deels buiten het vlak en wordt "
                                          u"daar afgesneden."),
                           QStringLiteral(u"\u201cQR-code herstel\u201d overlapt \u201cNummer, klasse en "
                                          u"locatie\u201d: in de PDF ligt \u201cQR-code herstel\u201d "
                                          u"eroverheen en dekt dat deel af.")}));

    store(freeLayout(kBlok));
    Screen screen(kBlok);
    PdfLayoutEditorPage &page = *screen.page;
    EXPECT_FALSE(page.warning()->isVisible());
    // The QR block dragged to the left, over the heading.
    dragBlock(page, QStringLiteral("qr"), QPoint(-page.canvasSize().width() / 5, 0));
    // A fifth of the canvas width is enough to bring the block over the heading. The warning
    // follows the drag at once, without waiting for the save.
    ASSERT_TRUE(page.warning()->isVisible());
    EXPECT_TRUE(page.warning()->text().contains(QStringLiteral(u"\u201cQR-code herstel\u201d overlapt")))
        << page.warning()->text().toStdString();
    pagetest::screenshot(screen.root.get(), "pdf_layout_editor_warning");
    // Back at the right edge: no overlap, no warning.
    dragBlock(page, QStringLiteral("qr"), QPoint(page.canvasSize().width(), 0));
    // The drag of a full canvas width is stopped at the right edge, so the block ends clear of the
    // heading wherever it started.
    EXPECT_FALSE(page.warning()->isVisible()) << page.warning()->text().toStdString();
    // Switched off, the fixed arrangement prints and nothing is warned about.
    dragBlock(page, QStringLiteral("qr"), QPoint(-page.canvasSize().width() / 5, 0));
    // The overlap is still there when the switch goes off, so it is the switch that takes the
    // warning away.
    QTest::mouseClick(page.freeSwitch(), Qt::LeftButton);
    EXPECT_FALSE(page.warning()->isVisible());
}
