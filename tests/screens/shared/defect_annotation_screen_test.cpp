/*
 * Exercises the annotation editor from mouse press to stored row: drawing, labelling, moving,
 * resizing, deleting and zooming. Mouse positions are given as fractions of the photo and
 * converted by the annotator, so the tests do not depend on window pixels. After most actions the
 * rows are read from the database again, which proves that the change was saved at once and not
 * merely shown. The last test passes a memory store and checks that the database stays untouched.
 * Each screen must have finished loading before any mouse event, which open() takes care of.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/defect.h"
#include "screens/shared/defect_annotation_screen.h"
#include "services/database/annotation_store.h"
#include "services/database/defects_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/page_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/defect_photo_annotator.h"
#include "widgets/navigator.h"
#include "widgets/zoom_pan_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <vector>

namespace {

// Holds the database, one defect, one photo file and the window. The order of the members matters:
// env provides the path for db, and the navigator with its screens is destroyed before the
// database those screens use.
struct Fixture
{
    Fixture() : db(env.databasePath())
    {
        AppTheme::apply(*qApp);
        AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
        const qint64 inspectionId = db.stores().inspections().createInspection();
        defectId = db.stores().defects().insertDefect(Defect(inspectionId));
        photo = env.filePath("foto.png");
        // Much larger than the 1000 by 760 window, so the photo is shown reduced and zooming in
        // has more detail to reveal.
        QImage image(2400, 1800, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 2400, 1800);
        g.setColorAt(0, QColor(0x60, 0x70, 0x80));
        g.setColorAt(1, QColor(0xC0, 0xB0, 0x90));
        p.fillRect(image.rect(), g);
        // Doubles everything drawn after it: the frame given as 300, 200, 500, 400 lands at 600,
        // 400 with size 1000 by 800, and its line becomes 24 wide.
        p.scale(2, 2);
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 12));
        p.drawRect(300, 200, 500, 400);
        p.end();
        EXPECT_TRUE(image.save(photo));
        navigator.resize(1000, 760);
        navigator.show();
    }

    // Opens the editor and returns once it can take input. An id of 0 stands for the fixture's own
    // defect, and without a store the annotations come from the database. Rows that should be on
    // screen at the start must be inserted before this call.
    DefectAnnotationScreen *open(qint64 photoNumber, const QString &classification = "Rd",
                                 std::shared_ptr<AnnotationStore> store = {}, qint64 id = 0)
    {
        auto *screen = new DefectAnnotationScreen(id ? id : defectId, photoNumber, photo, classification, db,
                                                  std::move(store));
        navigator.push(screen);
        // Only EXPECT is possible, since a function that returns a value cannot use the ASSERT
        // macros. After a failure the screen is therefore still returned.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(
            uitest::waitUntil([&] { return !screen->isLoading() && screen->annotator()->isPhotoReady(); }));
        QTest::qWait(30);
        return screen;
    }

    // Inserts a row directly, bypassing the editor. It covers 0.3 to 0.6 of the photo both ways,
    // so a point such as (0.45, 0.45) lies inside it and a drag that should draw something new has
    // to start elsewhere.
    qint64 addAnnotation(qint64 photoNumber, qint64 number, const QString &color = "Bl",
                         const QString &shape = "rect", const QString &label = {})
    {
        DefectAnnotation::Fields f;
        f.orderNumber = number;
        f.color = color;
        f.shape = shape;
        f.label = label;
        return db.stores().defects().insertAnnotation(
            DefectAnnotation(defectId, photoNumber, 0.3, 0.3, 0.3, 0.3, f));
    }

    // Queries the database on each call, so a result kept in a variable does not follow later
    // edits.
    std::vector<DefectAnnotation> stored(qint64 photoNumber)
    {
        return db.stores().defects().getAnnotations(defectId, photoNumber);
    }

    TestEnv env;
    TestDatabase db;
    Navigator navigator;
    qint64 defectId = 0;
    QString photo;
};

QWidget *viewport(DefectAnnotationScreen *s)
{
    return s->annotator()->view()->viewport();
}

// A mouse drag over the photo between two points given in fractions of the photo.
void drag(DefectAnnotationScreen *s, QPointF from, QPointF to)
{
    // Both ends are converted before the press, so a view that pans during the drag does not shift
    // the target.
    const QPoint a = s->annotator()->viewportPos(from), b = s->annotator()->viewportPos(to);
    QTest::mousePress(viewport(s), Qt::LeftButton, {}, a);
    // Six even steps, with the last one exactly on b before the button is released there.
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(viewport(s), a + (b - a) * i / 6);
    QTest::mouseRelease(viewport(s), Qt::LeftButton, {}, b);
    QCoreApplication::processEvents();
}

void click(DefectAnnotationScreen *s, QPointF at)
{
    QTest::mouseClick(viewport(s), Qt::LeftButton, {}, s->annotator()->viewportPos(at));
    QCoreApplication::processEvents();
}

// Gives null if no dialog came up in time, because the result of the wait itself is ignored.
// Callers assert on the pointer before using it.
AnnotationLabelDialog *waitLabelDialog(DefectAnnotationScreen *s)
{
    uitest::waitUntil([&] { return s->labelDialog() && s->labelDialog()->isVisible(); });
    return s->labelDialog();
}

// Finds the button by its visible text, so the text must be in the current language. It returns
// straight after the click, as the dialog may be closing by then; no match counts as a failure
// without stopping the test.
void pressDialogButton(QDialog *dialog, const QString &text)
{
    for (auto *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// A missing row gives the same empty string as an empty label text. A row without a label is still
// distinguishable, because it shows "Geen label" or "No label".
QString rowText(DefectAnnotationScreen *s, int index)
{
    QWidget *row = s->row(index);
    auto *label = row ? row->findChild<QLabel *>(QStringLiteral("annotationLabel")) : nullptr;
    return label ? label->text() : QString();
}

} // namespace

TEST(DefectAnnotationScreenTest, DrawingARectangleAsksForItsLabelAndEveryAnswerIsStored)
{
    Fixture f;
    // An older annotation in another colour and with its own label: the new one must get number 2,
    // must not take over the blue, and must leave "Oud" alone.
    f.addAnnotation(1, 1, "Bl", "rect", "Oud");
    auto *s = f.open(1, "Rd");
    EXPECT_EQ(s->appBar()->title(), "Annotaties - Foto 1");
    EXPECT_EQ(s->hintLabel()->text(), "Teken een rechthoek op de foto om een gebrek te markeren");
    EXPECT_TRUE(s->toolBar()->isVisible());

    drag(s, {0.05, 0.55}, {0.25, 0.9});
    auto *dialog = waitLabelDialog(s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Annotatie 2");
    // Read while the dialog is still open: the annotation is stored as soon as it is drawn, before
    // the label is answered.
    auto rows = f.stored(1);
    ASSERT_EQ(rows.size(), 2u);
    const DefectAnnotation &made = rows[1];
    EXPECT_EQ(made.orderNumber(), 2);
    EXPECT_EQ(made.shape(), "rect");
    EXPECT_EQ(made.color(), "Rd") << "the screen's classification, not the others' colour";
    EXPECT_NEAR(made.x(), 0.05, 0.01);
    EXPECT_NEAR(made.y(), 0.55, 0.01);
    // The drag went from 0.05 to 0.25 across and from 0.55 to 0.9 down, which gives 0.20 and 0.35.
    // The margin of 0.01 absorbs rounding to whole mouse pixels.
    EXPECT_NEAR(made.width(), 0.20, 0.01);
    EXPECT_NEAR(made.height(), 0.35, 0.01);
    EXPECT_EQ(s->selectedIndex(), 1);
    EXPECT_EQ(s->hintLabel()->text(), "Sleep om te verplaatsen, gebruik hoeken om te vergroten/verkleinen");
    pagetest::screenshot(&f.navigator, "annotation_screen_label_dialog");
    pagetest::screenshot(dialog, "annotation_label_dialog");

    pressDialogButton(dialog, "Annuleren");
    // Cancelling refuses only the label; the annotation stays, with an empty one.
    EXPECT_EQ(f.stored(1)[1].label(), "");
    EXPECT_EQ(rowText(s, 1), "Geen label");

    // The pencil opens the dialog again; what is typed is stored with its first capital.
    QTest::mouseClick(s->editButton(1), Qt::LeftButton);
    dialog = waitLabelDialog(s);
    ASSERT_NE(dialog, nullptr);
    // Typed in lower case and with a trailing space on purpose: the capital comes from the field,
    // and the space must survive.
    QTest::keyClicks(dialog->field()->lineEdit(), "kabel los ");
    pressDialogButton(dialog, "Opslaan");
    EXPECT_EQ(f.stored(1)[1].label(), "Kabel los ") << "stored exactly as typed, not trimmed";
    EXPECT_EQ(rowText(s, 1), "Kabel los ");

    // An emptied field clears the label.
    QTest::mouseClick(s->editButton(1), Qt::LeftButton);
    dialog = waitLabelDialog(s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->field()->text(), "Kabel los ");
    // Selecting everything first lets a single Backspace empty the field.
    dialog->field()->lineEdit()->selectAll();
    QTest::keyClick(dialog->field()->lineEdit(), Qt::Key_Backspace);
    pressDialogButton(dialog, "Opslaan");
    EXPECT_EQ(f.stored(1)[1].label(), "");
    EXPECT_EQ(f.stored(1)[0].label(), "Oud");
}

TEST(DefectAnnotationScreenTest, MoveResizeAndDeleteAreStoredAtOnceAndDeleteAsksFirst)
{
    Fixture f;
    f.addAnnotation(1, 1, "Ge");
    f.addAnnotation(1, 2, "Or", "double_arrow");
    {
        // Moves the arrow out of the rectangle's way before the screen loads it: it now runs from
        // (0.1, 0.85) to (0.6, 0.75). The negative height makes it point upwards.
        DefectAnnotation arrow = f.stored(1)[1];
        f.db.stores().defects().updateAnnotation(
            arrow.copyWith({.x = 0.1, .y = 0.85, .width = 0.5, .height = -0.1}));
    }
    auto *s = f.open(1, "Ge");
    EXPECT_GE(s->annotationList()->height(), 2 * 30) << "the list is as high as its rows";

    click(s, {0.45, 0.45});
    EXPECT_EQ(s->selectedIndex(), 0);
    // A click on a bare part of the photo clears the selection.
    click(s, {0.9, 0.1});
    EXPECT_EQ(s->selectedIndex(), std::nullopt);

    // Move the rectangle by (0.1, 0.2).
    drag(s, {0.45, 0.45}, {0.55, 0.65});
    // Nothing was selected before this drag, so pressing on the rectangle both selects and moves
    // it in one go.
    EXPECT_EQ(s->selectedIndex(), 0);
    auto rect = f.stored(1)[0];
    EXPECT_NEAR(rect.x(), 0.4, 0.01);
    EXPECT_NEAR(rect.y(), 0.5, 0.01);
    // The position may be off by a mouse pixel, but a move must leave the size as it was, hence
    // the far tighter margin.
    EXPECT_NEAR(rect.width(), 0.3, 1e-9);
    pagetest::screenshot(&f.navigator, "annotation_screen_selected");

    // Resize it by its bottom-right handle.
    drag(s, {0.7, 0.8}, {0.9, 0.95});
    // After the move the rectangle ended at (0.4 + 0.3, 0.5 + 0.3) = (0.7, 0.8), where the drag
    // took hold. Letting go at (0.9, 0.95) gives a width of 0.5 and a height of 0.45, with the
    // top-left corner unmoved.
    rect = f.stored(1)[0];
    EXPECT_NEAR(rect.x(), 0.4, 0.01);
    EXPECT_NEAR(rect.width(), 0.5, 0.01);
    EXPECT_NEAR(rect.height(), 0.45, 0.01);

    // Delete asks first: no keeps it, yes removes it and renumbers.
    uitest::whenShown<ConfirmDialog>([](ConfirmDialog *d) {
        EXPECT_EQ(d->windowTitle(), "Annotatie verwijderen");
        EXPECT_EQ(d->message(), "Weet u zeker dat u deze annotatie wilt verwijderen?");
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    });
    // The handler for the dialog has to be in place before this click, since the click is what
    // brings the dialog up. The stored rows are checked as soon as it returns.
    QTest::mouseClick(s->deleteButton(0), Qt::LeftButton);
    EXPECT_EQ(f.stored(1).size(), 2u);
    uitest::whenShown<ConfirmDialog>([](ConfirmDialog *d) {
        EXPECT_EQ(d->confirmButton()->text(), "Verwijderen");
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
    QTest::mouseClick(s->deleteButton(0), Qt::LeftButton);
    ASSERT_EQ(f.stored(1).size(), 1u);
    EXPECT_EQ(f.stored(1)[0].shape(), "double_arrow");
    // The arrow had number 2 and moves up to 1, so the numbers stay consecutive.
    EXPECT_EQ(f.stored(1)[0].orderNumber(), 1);
    EXPECT_EQ(s->selectedIndex(), std::nullopt);
    // The defect's flag stays on while one annotation is left and is cleared with the last one, as
    // checked below.
    EXPECT_TRUE(f.db.stores().defects().getDefect(f.defectId)->hasAnnotations());

    uitest::whenShown<ConfirmDialog>(
        [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    // Index 0 is now the arrow, because the rows moved up after the first delete.
    QTest::mouseClick(s->deleteButton(0), Qt::LeftButton);
    EXPECT_TRUE(f.stored(1).empty());
    EXPECT_FALSE(s->annotationList()->isVisible()) << "no list without annotations";
    EXPECT_FALSE(f.db.stores().defects().getDefect(f.defectId)->hasAnnotations());
}

TEST(DefectAnnotationScreenTest, ViewModeClearsTheSelectionHidesTheToolsAndADragPans)
{
    Fixture f;
    f.addAnnotation(1, 1, "Rd");
    auto *s = f.open(1, "Rd");
    // Selects first, so that there is a selection for view mode to clear and an edit button for it
    // to hide.
    click(s, {0.45, 0.45});
    ASSERT_EQ(s->selectedIndex(), 0);
    EXPECT_TRUE(s->editButton(0)->isVisible());

    // The tooltip names the mode a click leads to, not the present one: it says "Bekijkmodus"
    // while editing and "Bewerkmodus" while viewing.
    EXPECT_EQ(s->modeButton()->toolTip(), "Bekijkmodus");
    QTest::mouseClick(s->modeButton(), Qt::LeftButton);
    EXPECT_FALSE(s->editMode());
    EXPECT_EQ(s->modeButton()->toolTip(), "Bewerkmodus");
    EXPECT_EQ(s->selectedIndex(), std::nullopt);
    EXPECT_FALSE(s->toolBar()->isVisible());
    EXPECT_FALSE(s->editButton(0)->isVisible());
    EXPECT_FALSE(s->deleteButton(0)->isVisible());

    // Zoomed in, a drag over the annotation pans the photo and changes nothing.
    ZoomPanView *view = s->annotator()->view();
    view->zoomAt(2.0, QPointF(viewport(s)->width() / 2.0, viewport(s)->height() / 2.0));
    const QTransform before = view->transformation();
    const DefectAnnotation was = f.stored(1)[0];
    // Starts inside the annotation, where the same drag would move it in edit mode.
    drag(s, {0.45, 0.45}, {0.3, 0.35});
    EXPECT_NE(view->transformation(), before);
    // Panning may change only the offset, so the scale must still be exactly the 2.0 set above.
    EXPECT_NEAR(view->scale(), 2.0, 1e-9);
    const DefectAnnotation now = f.stored(1)[0];
    EXPECT_EQ(now.x(), was.x());
    EXPECT_EQ(now.y(), was.y());
    EXPECT_EQ(f.stored(1).size(), 1u);
    // The zoomed photo is painted from a copy made for the zoom.
    const int sharp =
        std::min(s->annotator()->photoSize().width(), int(s->annotator()->displaySize().width() * 2));
    // Makes sure the photo has enough spare pixels for the wait below to prove anything. With a
    // display width of 900, sharp is min(2400, 1800) = 1800, well above 1080, so a copy made for
    // the unzoomed size cannot pass.
    EXPECT_GT(sharp, int(s->annotator()->displaySize().width() * 1.2));
    EXPECT_TRUE(uitest::waitUntil([&] { return s->annotator()->paintedPhotoSize().width() >= sharp - 2; }))
        << s->annotator()->paintedPhotoSize().width() << " " << sharp;

    // The list still selects; the selected annotation is drawn without handles.
    QTest::mouseClick(s->row(0), Qt::LeftButton, {}, QPoint(200, 10));
    // View mode blocks editing on the photo, not selecting through the list.
    EXPECT_EQ(s->selectedIndex(), 0);
    EXPECT_FALSE(s->annotator()->editMode());

    // Back in edit mode the tool bar returns.
    QTest::mouseClick(s->modeButton(), Qt::LeftButton);
    EXPECT_TRUE(s->toolBar()->isVisible());
}

TEST(DefectAnnotationScreenTest, NumbersRunOnFromTheOtherPhotoAndArrowsKeepTheirTail)
{
    Fixture f;
    // Numbers 1 and 2 go to photo 1, so the first annotation on photo 2 has to become 3: the count
    // runs over the whole defect, while the list shows one photo.
    f.addAnnotation(1, 1);
    f.addAnnotation(1, 2);
    auto *s = f.open(2, "Or");
    EXPECT_EQ(s->appBar()->title(), "Annotaties - Foto 2");
    EXPECT_FALSE(s->annotationList()->isVisible()) << "photo 1's annotations are not listed";

    QTest::mouseClick(s->toolButton(AnnotationShape::arrow), Qt::LeftButton);
    EXPECT_EQ(s->currentShape(), AnnotationShape::arrow);
    EXPECT_EQ(s->hintLabel()->text(), "Teken een pijl op de foto om een gebrek te markeren");
    // Drawn towards the upper left. The start is kept as x and y and the size turns negative, 0.3
    // - 0.6 = -0.3 and 0.4 - 0.6 = -0.2; swapping the corners to make it positive would lose which
    // end is the tail.
    drag(s, {0.6, 0.6}, {0.3, 0.4});
    auto *dialog = waitLabelDialog(s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Annotatie 3");
    QTest::keyClicks(dialog->field()->lineEdit(), "Aansluiting warm");
    // Return in the field must store the label just as the save button does.
    QTest::keyClick(dialog->field()->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();

    auto photo2 = f.stored(2);
    ASSERT_EQ(photo2.size(), 1u);
    EXPECT_EQ(photo2[0].orderNumber(), 3);
    EXPECT_EQ(photo2[0].shape(), "arrow");
    EXPECT_EQ(photo2[0].label(), "Aansluiting warm");
    EXPECT_NEAR(photo2[0].x(), 0.6, 0.01);
    EXPECT_NEAR(photo2[0].width(), -0.3, 0.01);
    EXPECT_NEAR(photo2[0].height(), -0.2, 0.01);

    QTest::mouseClick(s->toolButton(AnnotationShape::doubleArrow), Qt::LeftButton);
    drag(s, {0.1, 0.85}, {0.5, 0.85});
    dialog = waitLabelDialog(s);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->field()->lineEdit(), "Kop-staart");
    pressDialogButton(dialog, "Opslaan");
    photo2 = f.stored(2);
    ASSERT_EQ(photo2.size(), 2u);
    EXPECT_EQ(photo2[1].shape(), "double_arrow");
    EXPECT_EQ(photo2[1].orderNumber(), 4);
    // A rectangle too, for the picture: a rectangle, an arrow and a double arrow, one selected.
    QTest::mouseClick(s->toolButton(AnnotationShape::rectangle), Qt::LeftButton);
    // Starts away from both arrows, so the press draws a new rectangle instead of picking up an
    // existing shape.
    drag(s, {0.25, 0.22}, {0.67, 0.67});
    dialog = waitLabelDialog(s);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->field()->lineEdit(), "Kabelgoot beschadigd");
    pressDialogButton(dialog, "Opslaan");
    EXPECT_EQ(f.stored(2).size(), 3u);
    // Photo 1 still has its two rows after all the drawing on photo 2.
    EXPECT_EQ(f.stored(1).size(), 2u);
    pagetest::screenshot(&f.navigator, "annotation_screen_shapes");
}

// The thermography screens keep the annotations in memory: nothing reaches the database, and the
// store's list holds the new annotation under the thermogram's id.
TEST(DefectAnnotationScreenTest, AMemoryStoreKeepsEverythingInItsList)
{
    Fixture f;
    // Comes after the fixture, whose constructor sets Dutch, and before open(), so the screen is
    // built with English texts.
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
    DefectAnnotation::Fields given;
    given.orderNumber = 1;
    given.id = 40;
    // The test keeps its own share of the store, so it can read the list that the screen is
    // changing.
    auto store = std::make_shared<MemoryAnnotationStore>(
        std::vector<DefectAnnotation>{DefectAnnotation(77, 2, 0.1, 0.1, 0.2, 0.2, given)});
    // The id 77 replaces the fixture's defect and matches the annotation already in the store.
    auto *s = f.open(2, "Pa", store, 77);
    EXPECT_EQ(s->appBar()->title(), "Annotations - Photo 2");
    EXPECT_EQ(s->modeButton()->toolTip(), "View mode");
    drag(s, {0.5, 0.5}, {0.8, 0.8});
    auto *dialog = waitLabelDialog(s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Annotation 2");
    pressDialogButton(dialog, "Cancel");
    EXPECT_EQ(rowText(s, 1), "No label");
    ASSERT_EQ(store->annotations().size(), 2u);
    EXPECT_EQ(store->annotations()[1].defectId(), 77);
    EXPECT_EQ(store->annotations()[1].color(), "Pa");
    // The existing annotation has id 40, yet the new one gets 2, so the id is not taken from the
    // highest one present.
    EXPECT_EQ(store->annotations()[1].id(), 2);
    // Asked for all photos under 77, so a row written with another photo number would be found as
    // well.
    EXPECT_TRUE(f.db.stores().defects().getAllAnnotationsForDefect(77).empty());
    AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
}
