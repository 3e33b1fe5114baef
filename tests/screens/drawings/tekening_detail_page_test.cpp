/*
 * Tests the drawing page and its pin dialog by driving real widgets against a test database and
 * files written on the spot. A typical page test writes an image or PDF, stores a drawing row and
 * its pins, opens the page on a navigator, clicks or calls the page, and compares its state with
 * what is expected. Pins hold their position as fractions from 0 to 1 of the drawing, while clicks
 * are pixels, so helpers convert between the two. Loading and dialogs need the event loop, which
 * is why waits stand between an action and its check. Pure calculations such as fitting, hit
 * testing and descriptions are checked from tables without opening a page.
 */
#include <gtest/gtest.h>

#include "screens/drawings/tekening_detail_page.h"
#include "screens/shared/pin_config_dialog.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/file_list_fixture.h"
#include "support/menu_test_support.h"
#include "support/test_database.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/zoom_pan_view.h"

#include <QComboBox>
#include <QImageWriter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QToolButton>
#include <optional>
#include <vector>

using menutest::DialogAnswerer;
using namespace filelisttest;

namespace {

// Adds drawing and pin helpers to the shared fixture. The tests store the drawing first, then its
// pins, and open the page last, so that the page finds the pins when it loads.
struct PageFixture : Fixture
{
    // A fixed window size gives the page the same room in each run, which matters because clicks
    // are rounded to whole pixels and hits depend on pixel distances.
    PageFixture() { navigator.resize(1000, 800); }

    // Stores the row and returns a second object that carries the new id, because the one inserted
    // was built without it. Callers dereference id() to attach pins. The file at path need not
    // exist; one test relies on that to provoke a load error.
    Tekening addDrawing(const QString &path, const QString &type = "jpeg", const QString &naam = "Plan")
    {
        const qint64 id = db.stores().drawings().insertTekening(Tekening(inspectionId, naam, path, type));
        return Tekening(inspectionId, naam, path, type, id);
    }

    // Pushes the page, then waits for the window to be exposed and for loading to end, since
    // drawingRect() and mouse clicks need a page that is laid out. The last short wait lets
    // pending layout and paint events run. The waits use EXPECT, so the page is returned even
    // after a timeout and the test goes on with a recorded failure.
    TekeningDetailPage *openPage(const Tekening &tekening)
    {
        auto *page = new TekeningDetailPage(tekening, ScreenServices{db, PhotoService::instance()});
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(uitest::waitUntil([&] { return !page->isLoading(); }));
        QTest::qWait(20);
        return page;
    }

    // Stores a pin with only number and colour set, leaving the other fields at their defaults,
    // and returns its row id. x and y are fractions of the drawing, not pixels.
    qint64 addPin(qint64 tekeningId, double x, double y, qint64 nummer, const QString &kleur = "Gr")
    {
        TekeningPin::Fields f;
        f.volgnummer = nummer;
        f.kleur = kleur;
        return db.stores().drawings().insertTekeningPin(TekeningPin(tekeningId, x, y, f));
    }
};

// Clicks the drawing at a point given in fractions of the drawing.
void clickDrawing(TekeningDetailPage *page, double fx, double fy)
{
    const QRectF drawing = page->drawingRect();
    const QPointF content(drawing.left() + fx * drawing.width(), drawing.top() + fy * drawing.height());
    QTest::mouseClick(page->view()->viewport(), Qt::LeftButton, {},
                      page->view()->transformation().map(content).toPoint());
    QTest::qWait(30);
}

// Waits for the pin dialog and acts on it.
PinConfigDialog *waitDialog(TekeningDetailPage *page)
{
    uitest::waitUntil([&] { return page->openDialog() != nullptr && page->openDialog()->isVisible(); });
    return page->openDialog();
}

} // namespace

TEST(TekeningDetailPageTest, OpensPdfsImagesAndTurnedPhotosAtTheirSizeOrShowsTheError)
{
    PageFixture f;
    {
        QPdfWriter writer(f.elsewhere("a.pdf"));
        writer.setPageSize(QPageSize(QSizeF(300, 150), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.drawText(10, 10, "A1");
    }
    QImage wide(60, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(f.elsewhere("b.png")));
    QImageWriter jpeg(f.elsewhere("c.jpg"));
    // Stores the picture as 60×20 with a rotation tag in the file. The page is expected to honour
    // that tag and report 20×60.
    jpeg.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(jpeg.write(wide));

    struct Case
    {
        QString path;
        QString type;
        QSize size;
    };
    // A PDF page is measured at two pixels per point, so 300×150 points gives 600×300. The PNG
    // keeps its pixel size.
    for (const Case &c : {Case{f.elsewhere("a.pdf"), "pdf", QSize(600, 300)},
                          Case{f.elsewhere("b.png"), "jpeg", QSize(60, 20)},
                          Case{f.elsewhere("c.jpg"), "jpeg", QSize(20, 60)}}) {
        SCOPED_TRACE(c.path.toStdString());
        auto *page = f.openPage(f.addDrawing(c.path, c.type));
        EXPECT_TRUE(page->loadError().isEmpty()) << page->loadError().toStdString();
        EXPECT_EQ(page->imageSize(), c.size);
        f.navigator.pop();
    }

    // This file is never written, so loading fails. The stored pin shows that the list stays
    // hidden because of the error and not for lack of pins.
    const Tekening missing = f.addDrawing(f.elsewhere("weg.png"));
    f.addPin(*missing.id(), 0.5, 0.5, 1);
    auto *page = f.openPage(missing);
    EXPECT_TRUE(page->loadError().startsWith("Kan bestand niet laden: ")) << page->loadError().toStdString();
    EXPECT_FALSE(page->pinList()->isVisible());
}

TEST(TekeningDetailPageTest, DisplaySizesAndHitTests)
{
    // The image is scaled to the largest size that fits the box with its ratio kept: 200×100 in
    // 400×400 is limited by width and gives 400×200, while 100×200 in 400×100 is limited by height
    // and gives 50×100. An empty image takes the whole box. A zero side of the box is replaced by
    // 400 and the ratio is then not applied, so 0×50 gives 400×50.
    struct SizeCase
    {
        QSize image;
        double w, h;
        QSizeF expected;
    };
    for (const SizeCase &c :
         {SizeCase{{200, 100}, 400, 400, {400, 200}}, SizeCase{{200, 100}, 100, 400, {100, 50}},
          SizeCase{{100, 200}, 400, 100, {50, 100}}, SizeCase{{0, 0}, 300, 200, {300, 200}},
          SizeCase{{200, 100}, 0, 0, {400, 400}}, SizeCase{{200, 100}, 0, 50, {400, 50}}}) {
        EXPECT_EQ(TekeningDetailPage::_calcDisplaySize(c.image, c.w, c.h), c.expected);
    }

    std::vector<TekeningPin> pins = {TekeningPin(1, 0.10, 0.10), TekeningPin(1, 0.12, 0.10)};
    // A pin is hit up to and including 18 pixels from its centre: x = 138 is 18 from pin 1 and
    // hits, 138.1 misses. At x = 110 both pins are 10 pixels away and the later one in the list
    // wins.
    struct HitCase
    {
        QPointF p;
        std::optional<int> hit;
    };
    // Display 1000×1000: pin 0 at (100, 100), pin 1 at (120, 100).
    for (const HitCase &c :
         {HitCase{{110, 100}, 1}, HitCase{{82, 100}, 0}, HitCase{{138, 100}, 1},
          HitCase{{138.1, 100}, std::nullopt}, HitCase{{100, 118}, 0}, HitCase{{500, 500}, std::nullopt}}) {
        EXPECT_EQ(TekeningDetailPage::hitPin(pins, c.p, 1000, 1000), c.hit) << c.p.x() << "," << c.p.y();
    }
}

// Starts with pins 1 and 3, so number 2 is free. The next number is one above the highest, 4, and
// the gap stays open.
TEST(TekeningDetailPageTest, PlacingStoresTheSameFractionAtAnyZoomAndNumbersKeepTheirGaps)
{
    PageFixture f;
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.save(f.elsewhere("p.png"));
    const Tekening tekening = f.addDrawing(f.elsewhere("p.png"));
    f.addPin(*tekening.id(), 0.9, 0.9, 1);
    f.addPin(*tekening.id(), 0.9, 0.1, 3);
    auto *page = f.openPage(tekening);
    // In placing mode a tap on an empty spot opens the dialog for a new pin, and a tap on an
    // existing pin opens that pin for editing.
    page->setPlacingMode(true);

    // An empty spot opens "Nieuwe pin" with the next number; the first colour is grey.
    clickDrawing(page, 0.25, 0.5);
    PinConfigDialog *dialog = waitDialog(page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Nieuwe pin");
    EXPECT_EQ(dialog->kleur(), "Gr");
    dialog->setKleur("Bl");
    dialog->confirmButton()->click();
    // Confirming leads to a pin in the page's list only after some event handling, so the test
    // waits for the count. The new pin is then the last element.
    ASSERT_TRUE(uitest::waitUntil([&] { return page->pins().size() == 3; }));
    const TekeningPin first = page->pins().back();
    EXPECT_EQ(first.volgnummer(), 4);
    EXPECT_NEAR(first.x(), 0.25, 0.005);
    EXPECT_NEAR(first.y(), 0.5, 0.005);

    // Zoomed and panned, the same spot stores the same fraction; the colour carries over.
    page->view()->zoomAt(3, QPointF(200, 200));
    clickDrawing(page, 0.25, 0.5);
    // That spot now holds pin 4: it opens for editing.
    dialog = waitDialog(page);
    EXPECT_EQ(dialog->windowTitle(), "Pin bewerken");
    dialog->reject();
    QTest::qWait(30);
    // This spot must lie farther from pin 4 than the hit radius, or the tap would open that pin
    // for editing instead of offering a new one.
    clickDrawing(page, 0.3, 0.5);
    dialog = waitDialog(page);
    EXPECT_EQ(dialog->windowTitle(), "Nieuwe pin");
    EXPECT_EQ(dialog->kleur(), "Bl");
    dialog->confirmButton()->click();
    ASSERT_TRUE(uitest::waitUntil([&] { return page->pins().size() == 4; }));
    EXPECT_NEAR(page->pins().back().x(), 0.3, 0.002);
    EXPECT_EQ(page->pins().back().volgnummer(), 5);

    // An edge click stores exactly 0 or 1.
    page->view()->resetTransformation();
    // Calls the tap handler directly with a point outside the drawing, which clickDrawing is not
    // meant to produce. The x of -5 is clamped to 0 and the y of 1e6 to the full height, fraction
    // 1, so exact comparison works here.
    page->_handleTap(QPointF(-5, 1e6), page->drawingRect().size());
    dialog = waitDialog(page);
    dialog->confirmButton()->click();
    ASSERT_TRUE(uitest::waitUntil([&] { return page->pins().size() == 5; }));
    EXPECT_EQ(page->pins().back().x(), 0);
    EXPECT_EQ(page->pins().back().y(), 1);
}

TEST(TekeningDetailPageTest, SelectionDeleteAndTheList)
{
    PageFixture f;
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.save(f.elsewhere("s.png"));
    const Tekening tekening = f.addDrawing(f.elsewhere("s.png"));
    f.addPin(*tekening.id(), 0.2, 0.2, 1);
    f.addPin(*tekening.id(), 0.5, 0.5, 2);
    // Keeps the row id of pin 3, so that the test can recognise the pin after its index in the
    // list has changed.
    const qint64 drie = f.addPin(*tekening.id(), 0.8, 0.8, 3);
    auto *page = f.openPage(tekening);
    EXPECT_TRUE(page->pinList()->isVisible());
    EXPECT_FALSE(page->deleteButton()->isVisible());

    // Navigation mode: a tap selects, a second tap clears, an empty spot clears.
    clickDrawing(page, 0.8, 0.8);
    // The selection is an index into pins(), not a pin number: the pin numbered 3 sits at index 2.
    EXPECT_EQ(page->selectedIndex(), 2);
    EXPECT_TRUE(page->deleteButton()->isVisible());
    clickDrawing(page, 0.8, 0.8);
    // Checks that no index is held. That differs from index 0, which is a valid selection and
    // appears further down.
    EXPECT_FALSE(page->selectedIndex());
    clickDrawing(page, 0.8, 0.8);

    // Deleting pin 1 keeps pin 3 selected.
    {
        // The answerer must exist before the delete call, because the checks that follow expect
        // the question to be answered and the pin gone as soon as that call returns. The cast
        // holds only while the dialog shown is a ConfirmDialog.
        DialogAnswerer yes([](QDialog *d) { static_cast<ConfirmDialog *>(d)->confirmButton()->click(); });
        page->_deletePin(0);
        EXPECT_TRUE(yes.asked());
    }
    ASSERT_EQ(page->pins().size(), 2u);
    // Removing index 0 moves the later pins down by one, so the selection has to go from 2 to 1 to
    // stay on the same pin. The id check below confirms that it is the same one.
    EXPECT_EQ(page->selectedIndex(), 1);
    EXPECT_EQ(page->pins()[1].id(), drie);

    // The app bar's delete button asks "Pin 3 verwijderen?" and clears the selection.
    QString asked;
    {
        DialogAnswerer yes([&](QDialog *d) {
            asked = static_cast<ConfirmDialog *>(d)->message();
            static_cast<ConfirmDialog *>(d)->confirmButton()->click();
        });
        page->deleteButton()->click();
    }
    // The question uses the pin's own number, 3, although the pin is now at index 1.
    EXPECT_EQ(asked, "Pin 3 verwijderen?");
    EXPECT_FALSE(page->selectedIndex());
    ASSERT_EQ(page->pins().size(), 1u);

    // A list row toggles the selection; its edit button opens the dialog in navigation mode.
    QTest::qWait(20);
    QList<QPushButton *> rows;
    // findChildren also returns hidden buttons, so only visible rows are counted. One pin is left,
    // the one numbered 2, at index 0.
    for (QPushButton *row : page->pinList()->findChildren<QPushButton *>("pinRij"))
        if (row->isVisible())
            rows << row;
    ASSERT_EQ(rows.size(), 1);
    rows[0]->click();
    EXPECT_EQ(page->selectedIndex(), 0);
    page->setPlacingMode(true);
    // Switching to placing mode drops the selection. Switching back does not need to restore it,
    // because the edit button works without one.
    EXPECT_FALSE(page->selectedIndex());
    page->setPlacingMode(false);
    QTest::qWait(20);
    for (QToolButton *edit : page->pinList()->findChildren<QToolButton *>("pinBewerken"))
        if (edit->isVisible())
            edit->click();
    PinConfigDialog *dialog = waitDialog(page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Pin bewerken");
    dialog->reject();

    // Without pins the list is gone.
    {
        DialogAnswerer yes([](QDialog *d) { static_cast<ConfirmDialog *>(d)->confirmButton()->click(); });
        page->_deletePin(0);
    }
    EXPECT_FALSE(page->pinList()->isVisible());
}

// For a measurement the text is type, value and unit, and a label is ignored, as the Zs case with
// "x" shows. "Zi+Zs" keeps two values in one string split at "|"; a missing second part, with or
// without the separator, leaves the Zs value blank, hence the two spaces before "Ω". A type that
// is not known falls back on its label.
TEST(TekeningDetailPageTest, PinDescriptions)
{
    auto pin = [](const QString &type, const QString &metingType, const QString &waarde,
                  const QString &eenheid, const QString &label) {
        TekeningPin::Fields f;
        f.type = type;
        f.metingType = metingType;
        f.metingWaarde = waarde;
        f.metingEenheid = eenheid;
        f.label = label;
        return TekeningPin(1, 0, 0, f);
    };
    struct Case
    {
        TekeningPin pin;
        QString text;
    };
    for (const Case &c : {Case{pin("meting", "Zi", "0,35", "Ω", ""), "Zi: 0,35 Ω"},
                          Case{pin("meting", "Zs", "0,8", "Ω", "x"), "Zs: 0,8 Ω"},
                          Case{pin("meting", "Overig", "230", "V", ""), "Overig: 230 V"},
                          Case{pin("meting", "Zi+Zs", "0,3|0,5", "Ω", ""), "Zi: 0,3 Ω / Zs: 0,5 Ω"},
                          Case{pin("meting", "Zi+Zs", "0,3|", "Ω", ""), "Zi: 0,3 Ω / Zs:  Ω"},
                          Case{pin("meting", "Zi+Zs", "0,3", "Ω", ""), "Zi: 0,3 Ω / Zs:  Ω"},
                          Case{pin("meting", "", "", "Ω", ""), "(geen waarde)"},
                          Case{pin("constatering", "", "", "Ω", ""), "(constatering gekoppeld)"},
                          Case{pin("notitie", "", "", "Ω", ""), "(geen label)"},
                          Case{pin("iets", "", "", "Ω", "Kast"), "Kast"}}) {
        EXPECT_EQ(TekeningDetailPage::_pinDescription(c.pin), c.text);
    }
}

TEST(PinConfigDialogTest, BuildsPinsAsTheTypeSays)
{
    PageFixture f;
    QWidget parent;
    // The position, colour and number passed here serve a new pin. When an existing pin is given,
    // its own values win: the edited pin below keeps x 0.5 and number 2 instead of 0.25 and 9.
    auto make = [&](std::optional<TekeningPin> pin) {
        return new PinConfigDialog(f.inspectionId, 7, pin, 0.25, 0.75, "Or", 9,
                                   ScreenServices{f.db, PhotoService::instance()}, &parent);
    };

    // A new pin: note, "Zi" ready, unit "Ω"; "Overig" shows "Ω" as unit.
    PinConfigDialog *fresh = make(std::nullopt);
    EXPECT_EQ(fresh->type(), "notitie");
    EXPECT_EQ(fresh->metingType(), "Zi");
    EXPECT_EQ(fresh->kleur(), "Or");
    // The field turns the first letter into a capital while typing, so the text reads "Bij de
    // deur" when checked below.
    QTest::keyClicks(fresh->field("label")->plainTextEdit(), "bij de deur");
    fresh->setType("meting");
    fresh->setMetingType("Overig");
    EXPECT_EQ(fresh->field("eenheid")->text(), "Ω");
    EXPECT_EQ(fresh->field("label")->text(), "Bij de deur"); // kept across the type change
    // A unit of only spaces is trimmed to an empty string and stored that way; the default "Ω"
    // does not come back for "Overig".
    fresh->field("eenheid")->lineEdit()->clear();
    QTest::keyClicks(fresh->field("eenheid")->lineEdit(), "  ");
    const TekeningPin overig = fresh->_buildPin();
    EXPECT_EQ(overig.metingType(), "Overig");
    EXPECT_EQ(overig.metingEenheid(), "");
    EXPECT_EQ(overig.volgnummer(), 9);
    EXPECT_EQ(overig.x(), 0.25);

    // Zi+Zs with empty fields stores "|".
    fresh->setMetingType("Zi+Zs");
    // The two value fields are joined with "|" even when both are empty, so the stored string can
    // always be split again.
    EXPECT_EQ(fresh->_buildPin().metingWaarde(), "|");

    // A former measurement saved as a note: no measurement, unit "Ω", label kept; a link only for defects.
    TekeningPin::Fields meting;
    meting.id = 3;
    meting.type = "meting";
    meting.metingType = "Zi+Zs";
    meting.metingWaarde = "0,2|0,4";
    meting.label = "L1";
    meting.defectId = 99;
    meting.volgnummer = 2;
    PinConfigDialog *edit = make(TekeningPin(7, 0.5, 0.5, meting));
    EXPECT_EQ(edit->windowTitle(), "Pin bewerken");
    // The stored "0,2|0,4" is split at the separator over the two value fields, the reverse of the
    // joining checked above.
    EXPECT_EQ(edit->field("waarde1")->text(), "0,2");
    EXPECT_EQ(edit->field("waarde2")->text(), "0,4");
    edit->setType("notitie");
    const TekeningPin note = edit->_buildPin();
    EXPECT_EQ(note.id(), 3);
    EXPECT_EQ(note.metingType(), "");
    EXPECT_EQ(note.metingWaarde(), "");
    EXPECT_EQ(note.metingEenheid(), "Ω");
    EXPECT_EQ(note.label(), "L1");
    // The link with defect 99 was passed in, but building a note leaves it out, just as it leaves
    // out the measurement type and value.
    EXPECT_FALSE(note.defectId());
    EXPECT_EQ(note.x(), 0.5);
    EXPECT_EQ(note.volgnummer(), 2);
    // Defect 99 does not exist: the defect section drops the link.
    edit->setType("constatering");
    EXPECT_FALSE(edit->_buildPin().defectId());
}

TEST(PinConfigDialogTest, DefectListAndANewDefectMadeOnTheSpot)
{
    PageFixture f;
    auto addDefect = [&](const QString &description, const QString &location, const QString &classification) {
        DefectFields d;
        d.description = description;
        d.location = location;
        d.classification = classification;
        return f.db.stores().defects().insertDefect(Defect(f.inspectionId, d));
    };
    addDefect("Kast 10 open", "", "Rd");
    addDefect("", "Kast 2", "I");
    addDefect(QString(60, 'x'), "", "Zz");
    // The host is pushed on the navigator because the dialog opens the new defect's page there,
    // and the test follows that through the navigator's depth.
    auto *host = new QWidget;
    f.navigator.push(host);
    auto *dialog = new PinConfigDialog(f.inspectionId, 7, std::nullopt, 0.5, 0.5, "Gr", 1,
                                       ScreenServices{f.db, PhotoService::instance()}, host);
    dialog->setType("constatering");
    QComboBox *combo = dialog->defectCombo();
    ASSERT_NE(combo, nullptr);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The first entry stands for no link. A defect without a description shows its location, and
    // the 60-character text is cut to 55 plus an ellipsis. "Kast 2" comes before "Kast 10 open",
    // although it was stored later and plain text order would put the 10 first.
    EXPECT_EQ(items, QStringList({"— Geen koppeling —", "Kast 2", "Kast 10 open", QString(55, 'x') + "…"}));
    EXPECT_EQ(PinConfigDialog::_defectColor("I"), QColor("#546E7A"));
    EXPECT_EQ(PinConfigDialog::_defectColor("Zz"), QColor("#9E9E9E"));

    // "Nieuwe constatering aanmaken": a "Ge" defect, its page over the dialog; back, the pin links to it.
    dialog->open();
    const int depth = f.navigator.depth();
    dialog->newDefectButton()->click();
    EXPECT_EQ(f.navigator.depth(), depth + 1);
    EXPECT_FALSE(dialog->isVisible());
    // Going back without entering anything is enough: the defect is already stored, and the dialog
    // reappears with the link set.
    f.navigator.pop();
    ASSERT_TRUE(uitest::waitUntil([&] { return dialog->isVisible(); }));
    const std::vector<Defect> defects = f.db.stores().defects().getDefects(f.inspectionId);
    ASSERT_EQ(defects.size(), 4u);
    // The order in which getDefects returns rows is not relied on. The highest id is taken as the
    // newest defect, and the size check above makes sure there is an element to dereference.
    const Defect &made = *std::max_element(
        defects.begin(), defects.end(), [](const Defect &a, const Defect &b) { return *a.id() < *b.id(); });
    EXPECT_EQ(made.classification(), "Ge");
    EXPECT_EQ(dialog->linkedDefect(), made.id());
    EXPECT_EQ(dialog->_buildPin().defectId(), made.id());
    dialog->reject();
}

// Writes the drawing page and the pin dialog to ROVELIN_SCREENSHOT_DIR; skipped without it.
TEST(TekeningDetailPageTest, Screenshots)
{
    // The directory must already exist, since saving a pixmap does not create it.
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOT_DIR to write the screenshots";
    PageFixture f;
    f.navigator.resize(1366, 768);
    {
        QPdfWriter writer(f.elsewhere("plan.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter(&writer);
        painter.setPen(QPen(Qt::black, 20));
        // Coordinates are device units of the PDF writer, by default 1200 per inch, so the 8000
        // wide rectangle is about 6.7 inches on the page.
        painter.drawRect(600, 600, 8000, 5000);
        painter.drawLine(600, 3000, 8600, 3000);
        painter.drawLine(4000, 600, 4000, 5600);
        painter.drawText(1000, 1200, "Plattegrond begane grond");
    }
    const Tekening tekening = f.addDrawing(f.elsewhere("plan.pdf"), "pdf", "Plattegrond");
    TekeningPin::Fields a;
    a.volgnummer = 1;
    a.kleur = "Rd";
    a.type = "constatering";
    a.label = "Verdeler zonder afdekplaat";
    f.db.stores().drawings().insertTekeningPin(TekeningPin(*tekening.id(), 0.2, 0.3, a));
    TekeningPin::Fields b;
    b.volgnummer = 2;
    b.kleur = "Bl";
    b.type = "meting";
    b.metingType = "Zi+Zs";
    b.metingWaarde = "0,32|0,58";
    f.db.stores().drawings().insertTekeningPin(TekeningPin(*tekening.id(), 0.6, 0.5, b));
    TekeningPin::Fields c;
    c.volgnummer = 3;
    c.label = "Meterkast";
    f.db.stores().drawings().insertTekeningPin(TekeningPin(*tekening.id(), 0.8, 0.7, c));
    auto *page = f.openPage(tekening);
    // Selects the second pin, which lies at exactly this fraction, so the navigation picture shows
    // a selected pin.
    clickDrawing(page, 0.6, 0.5);
    QTest::qWait(50);
    f.navigator.grab().save(dir + "/tekening_navigatie.png");
    page->setPlacingMode(true);
    QTest::qWait(50);
    f.navigator.grab().save(dir + "/tekening_plaatsen.png");
    for (const QString type : {"notitie", "constatering", "meting"}) {
        page->_showPinDialog(1);
        PinConfigDialog *dialog = waitDialog(page);
        dialog->setType(type);
        QTest::qWait(50);
        dialog->grab().save(dir + "/pin_dialoog_" + type + ".png");
        // The dialog must be closed before the next pass, because waitDialog would otherwise
        // accept the one still open.
        dialog->reject();
        QTest::qWait(30);
    }
}

TEST(PinConfigDialogTest, TheFindingViewFitsTheDialogAt1366By768)
{
    PageFixture f;
    // The theme is applied before the widgets are built and measured, because style and fonts
    // decide how wide they become.
    AppTheme::apply(*qApp);
    f.navigator.resize(1366, 768);
    for (int i = 0; i < 6; ++i) {
        DefectFields d;
        // Each text has 72 characters, longer than the 60 that were shortened in the test above,
        // so the combo box gets entries of the greatest length it will show.
        d.description =
            QString("Beschermingsleiding van de eindgroep in kast %1 ontbreekt geheel of deels").arg(i);
        d.classification = "Rd";
        f.db.stores().defects().insertDefect(Defect(f.inspectionId, d));
    }
    auto *host = new QWidget;
    f.navigator.push(host);
    auto *dialog = new PinConfigDialog(f.inspectionId, 7, std::nullopt, 0.5, 0.5, "Gr", 1,
                                       ScreenServices{f.db, PhotoService::instance()}, host);
    dialog->setType("constatering");
    dialog->open();
    // Both conditions are needed: loading must have ended and the combo box must exist before its
    // width means anything.
    ASSERT_TRUE(uitest::waitUntil([&] { return !dialog->defectsLoading() && dialog->defectCombo(); }));
    QTest::qWait(20);
    auto *scroll = dialog->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    const int room = scroll->viewport()->width();
    EXPECT_LE(scroll->widget()->width(), room);
    for (QWidget *w :
         {static_cast<QWidget *>(dialog->defectCombo()), static_cast<QWidget *>(dialog->field("label"))}) {
        ASSERT_NE(w, nullptr);
        // Maps the widget's right edge into the viewport and compares that position, not just the
        // width, so a widget that is narrow enough but shifted to the right also fails.
        EXPECT_LE(w->mapTo(scroll->viewport(), QPoint(w->width(), 0)).x(), room)
            << w->objectName().toStdString();
    }
    EXPECT_LE(dialog->width(), 1366);
    EXPECT_LE(dialog->height(), 768);
    dialog->reject();
}
