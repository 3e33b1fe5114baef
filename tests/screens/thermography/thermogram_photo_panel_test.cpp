// The photo half of the thermogram editor: the panel by the photo and its annotations, the
// annotation editor on an in-memory store, replacing, removing and extracting the photo. The
// editor's state is played by a small host that holds the record as the editor does.
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/thermogram.h"
#include "screens/shared/defect_annotation_screen.h"
#include "screens/shared/photo_container.h"
#include "screens/thermography/thermogram_photo_actions.h"
#include "screens/thermography/thermogram_photo_panel.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/thermograms/thermogram_file_service.h"
#include "support/menu_test_support.h"
#include "support/page_test_support.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/thermal_fixtures.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/defect_photo_annotator.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

namespace {

// Writes an 800 by 600 JPEG with a dark block on a plain ground and returns the path, so a call
// can stand where a path is needed. The colour can be varied to make a second, different photo.
QString photoFile(const QString &path, QColor color = QColor(0x9A, 0xA4, 0xAE))
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(color);
    QPainter p(&image);
    p.fillRect(100, 100, 300, 200, QColor(0x50, 0x50, 0x58));
    // The painter must let go of the image before it is saved; otherwise it would still be active
    // on it until the function returns.
    p.end();
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
}

// Builds a mark for photo 2 of the given owner. Position and size are fixed except for x, so marks
// in one list can be placed side by side.
DefectAnnotation mark(qint64 id, qint64 owner, double x, qint64 order, const QString &color,
                      const QString &shape = QStringLiteral("rect"))
{
    DefectAnnotation::Fields f;
    f.id = id;
    f.color = color;
    f.orderNumber = order;
    f.shape = shape;
    return DefectAnnotation(owner, 2, x, 0.2, 0.25, 0.3, f);
}

// The editor's state as far as the photo actions use it.
struct Host
{
    // Builds the record, the hooks, the actions and the panel in that order and shows them. The
    // lambdas hold this and look up panel and actions when they are called, so none may run before
    // the constructor is through, and a Host must not be copied or moved.
    Host()
    {
        AppTheme::apply(*qApp);
        // The expected texts in these tests are Dutch, so the language is set here and not left to
        // the system.
        AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
        ThermogramFileService::setDatabase(&db.service());
        inspectionId = db.stores().inspections().createInspection();
        ThermogramFields f;
        f.classification = QStringLiteral("Or");
        const qint64 id = db.stores().drawings().insertThermogram(Thermogram(inspectionId, f));
        // Reading the row back gives the record its id, which set(), stored() and the marks of the
        // tests rely on.
        record = db.stores().drawings().getThermogram(id);

        page = new QWidget;
        auto *column = new QVBoxLayout(page);
        ThermogramViewHooks hooks;
        hooks.view = page;
        hooks.record = [this] { return record; };
        // Holding and saving are separate steps: hold changes the record in memory and what the
        // panel shows, and the database follows only when save is called, with whatever record is
        // held then.
        hooks.hold = [this](const Thermogram &t) {
            record = t;
            panel->setRecord(t);
        };
        hooks.save = [this] {
            db.stores().drawings().updateThermogram(*record);
            ++saves;
        };
        // busy follows the current state, while everBusy stays true once work has started, so a
        // test can still see work that is already over.
        hooks.setBusy = [this](bool b) {
            busy = b;
            everBusy = everBusy || b;
        };
        hooks.changed = [this](const Thermogram &) { ++changes; };
        // The actions get at the record, the panel and the database row through the hooks, so each
        // test can count saves and changes here.
        actions =
            std::make_unique<ThermogramPhotoActions>(hooks, ScreenServices{db, PhotoService::instance()});
        // The three callbacks are, in order: another photo chosen, remove the photo, open the
        // annotations. They lead straight to the actions, as in the editor.
        panel = new ThermogramPhotoPanel(*record,
                                         {[this](const QString &p) { actions->_onPhotoChanged(p); },
                                          [this] { actions->_removePhoto(); },
                                          [this] { actions->_openAnnotations(); }},
                                         PhotoService::instance(), page);
        panel->setFixedWidth(420);
        column->addWidget(panel);
        column->addStretch(1);
        navigator.resize(560, 700);
        navigator.push(page);
        navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    }
    ~Host() { ThermogramFileService::setDatabase(nullptr); }

    // Stores the record with these changes and shows it, as the editor's load does.
    void set(const ThermogramChanges &c)
    {
        // This goes past the hooks, so preparing a test does not add to saves or changes. The
        // events are handled at the end so that visibility can be checked right after the call.
        record = record->copyWith(c);
        db.stores().drawings().updateThermogram(*record);
        panel->setRecord(*record);
        QCoreApplication::processEvents();
    }
    Thermogram stored() { return *db.stores().drawings().getThermogram(*record->id()); }

    // The database needs the path from env, so env comes first. On destruction the actions go
    // before the navigator, and the navigator before the database.
    TestEnv env;
    TestDatabase db{env.databasePath()};
    qint64 inspectionId = 0;
    std::optional<Thermogram> record;
    Navigator navigator;
    QWidget *page = nullptr;
    ThermogramPhotoPanel *panel = nullptr;
    std::unique_ptr<ThermogramPhotoActions> actions;
    int saves = 0;
    int changes = 0;
    bool busy = false;
    bool everBusy = false;
};

QString annotationsJson(const std::vector<DefectAnnotation> &list)
{
    return Thermogram::encodeAnnotations(QList<DefectAnnotation>(list.begin(), list.end()));
}

// Draws a mark with the mouse between two positions on the photo and dismisses the question for a
// label. A failed ASSERT in here leaves only this helper; the calling test goes on and fails at
// its own checks.
void drawRectangle(DefectAnnotationScreen *s, QPointF from, QPointF to)
{
    const QPoint a = s->annotator()->viewportPos(from), b = s->annotator()->viewportPos(to);
    QWidget *viewport = s->annotator()->view()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, a);
    // The drag is made in five steps so that the annotator sees movement between press and
    // release. At i = 5 the position is exactly b.
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(viewport, a + (b - a) * i / 5);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, b);
    ASSERT_TRUE(uitest::waitUntil([&] { return s->labelDialog() && s->labelDialog()->isVisible(); }));
    // Rejecting the dialog gives up the label, not the rectangle: the editor test counts three
    // marks afterwards.
    s->labelDialog()->reject();
    QCoreApplication::processEvents();
}

} // namespace

TEST(ThermogramPhotoPanelTest, AnnotatedPhotoOrSlotByTheCount)
{
    Host h;
    const QString photo = photoFile(h.env.filePath("foto.jpg"));
    const qint64 id = *h.record->id();
    struct Case
    {
        const char *naam;
        std::optional<QString> pad;
        std::vector<DefectAnnotation> marks;
        bool annotated;
        bool row;
        bool deleteButton;
        const char *button;
    };
    // The last case has marks and a path, but no file at that path. The panel then falls back to
    // the slot as if there were no photo, while the marks have to stay in the database.
    const Case cases[] = {
        {"no photo", std::nullopt, {}, false, false, false, "Annoteer foto"},
        {"a photo without marks", photo, {}, false, true, false, "Annoteer foto"},
        {"a photo with two marks",
         photo,
         {mark(1, id, 0.1, 1, "Or"), mark(2, id, 0.5, 2, "Or")},
         true,
         true,
         true,
         "Annotaties (2)"},
        {"marks of a photo whose file is gone",
         h.env.filePath("weg.jpg"),
         {mark(1, id, 0.1, 1, "Or")},
         false,
         false,
         false,
         "Annotaties (1)"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.naam);
        // The cases run on one host, so each sets the path, the clear flag and the marks together.
        // Nothing from the case before can then show through.
        ThermogramChanges c;
        c.photoPath = k.pad;
        c.clearPhoto = !k.pad;
        c.photoAnnotationsJson = annotationsJson(k.marks);
        h.set(c);
        auto *w = h.panel;
        EXPECT_EQ(w->showsAnnotatedPhoto(), k.annotated);
        // isVisible() is true only when all parents are shown too, so these checks depend on the
        // host having shown its window.
        EXPECT_EQ(w->captionLabel()->isVisible(), k.annotated);
        EXPECT_EQ(w->photoSlot()->isVisible(), !k.annotated);
        EXPECT_EQ(w->photoSlot()->captionLabel()->text(), "Beeld 2 — foto");
        EXPECT_EQ(w->actionRow()->isVisible(), k.row);
        EXPECT_EQ(w->deleteButton()->isVisible(), k.deleteButton);
        // The button's text is compared only while its row is visible. For the cases without a row
        // the text in the table has no effect.
        if (k.row) {
            EXPECT_EQ(w->annotateButton()->text(), k.button);
        }
        EXPECT_EQ(h.stored().photoAnnotations().size(), qsizetype(k.marks.size())) << "marks stay stored";
    }
    // Two marks in orange, the button in the classification's colour.
    ThermogramChanges c;
    c.photoPath = photo;
    c.photoAnnotationsJson = annotationsJson({mark(1, id, 0.1, 1, "Or"), mark(2, id, 0.5, 2, "Or", "arrow")});
    // The record's classification is "Or", and that is where the orange #ff9800 of the button
    // comes from.
    h.set(c);
    EXPECT_EQ(h.panel->captionLabel()->text(), "Beeld 2 — foto");
    EXPECT_TRUE(h.panel->annotateButton()->styleSheet().contains("#ff9800"));
    EXPECT_EQ(h.panel->deleteButton()->toolTip(), "Verwijderen");
    QTest::qWait(200); // the photo is decoded on a worker
    pagetest::screenshot(&h.navigator, "thermogram_photo_annotated");

    // A click on the photo opens the annotation editor.
    QTest::mouseClick(h.panel->annotatedArea(), Qt::LeftButton);
    // The cast gives null when another page is on top, and the ASSERT then stops the test before
    // the pointer is used.
    auto *screen = qobject_cast<DefectAnnotationScreen *>(h.navigator.topPage());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->appBar()->title(), "Annotaties - Foto 2");
}

TEST(ThermogramPhotoPanelTest, TheEditorWorksOnRenumberedCopiesAndStoresItsListWhenClosed)
{
    Host h;
    const qint64 id = *h.record->id();
    ThermogramChanges c;
    c.photoPath = photoFile(h.env.filePath("foto.jpg"));
    // The stored ids 5 and 9 leave gaps on purpose. The editor must show them as 1 and 2, so an id
    // taken over unchanged would be noticed.
    c.photoAnnotationsJson = annotationsJson({mark(5, id, 0.05, 1, "Or"), mark(9, id, 0.4, 2, "Or")});
    h.set(c);
    const int savesBefore = h.saves;

    QTest::mouseClick(h.panel->annotateButton(), Qt::LeftButton);
    auto *screen = qobject_cast<DefectAnnotationScreen *>(h.navigator.topPage());
    ASSERT_NE(screen, nullptr);
    // Waiting for the list alone is not enough. Drawing turns positions on the photo into
    // positions in the viewport, and that needs the photo itself.
    ASSERT_TRUE(
        uitest::waitUntil([&] { return !screen->isLoading() && screen->annotator()->isPhotoReady(); }));
    QTest::qWait(30);
    ASSERT_EQ(screen->annotations().size(), 2u);
    EXPECT_EQ(*screen->annotations()[0].id(), 1);
    EXPECT_EQ(*screen->annotations()[1].id(), 2);
    // The rectangle starts at 0.6 from the top, below the existing marks, which end at 0.2 + 0.3 =
    // 0.5. The press therefore begins a new mark and does not hit an old one.
    drawRectangle(screen, {0.6, 0.6}, {0.9, 0.9});
    EXPECT_EQ(h.stored().photoAnnotations().size(), 2) << "nothing is written while the editor is open";
    EXPECT_EQ(h.saves, savesBefore);

    // Leaving through the back button is what hands the editor's list to the record. Depth 1 means
    // that only the host's page is left.
    QTest::mouseClick(screen->appBar()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return h.navigator.depth() == 1; }));
    QCoreApplication::processEvents();
    const QList<DefectAnnotation> stored = h.stored().photoAnnotations();
    ASSERT_EQ(stored.size(), 3);
    // The stored list is numbered afresh: id and order number both run from 1 to 3, and the drawn
    // mark has the same owner, photo number and colour as the others.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(*stored[i].id(), i + 1);
        EXPECT_EQ(stored[i].orderNumber(), i + 1);
        EXPECT_EQ(stored[i].defectId(), id);
        EXPECT_EQ(stored[i].photoNumber(), 2);
        EXPECT_EQ(stored[i].color(), "Or");
    }
    EXPECT_EQ(h.panel->annotateButton()->text(), "Annotaties (3)");

    // Deleting every mark stores empty text and brings the slot back.
    QTest::mouseClick(h.panel->annotatedArea(), Qt::LeftButton);
    screen = qobject_cast<DefectAnnotationScreen *>(h.navigator.topPage());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(uitest::waitUntil([&] { return !screen->isLoading(); }));
    // The first mark is deleted again and again until none is left. The loop waits for the count
    // to drop each time, because the next click needs the button of the new first mark.
    while (!screen->annotations().empty()) {
        const size_t before = screen->annotations().size();
        // The answerer must exist before the click, which brings up the question, and lives for
        // one round, so each deletion gets its own.
        menutest::DialogAnswerer yes(
            [](QDialog *d) { static_cast<ConfirmDialog *>(d)->confirmButton()->click(); });
        QTest::mouseClick(screen->deleteButton(0), Qt::LeftButton);
        ASSERT_TRUE(uitest::waitUntil([&] { return screen->annotations().size() < before; }));
    }
    QTest::mouseClick(screen->appBar()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return h.navigator.depth() == 1; }));
    // An empty and a null QString compare equal, so this accepts both but refuses an encoded empty
    // list such as "[]".
    EXPECT_EQ(h.stored().photoAnnotationsJson(), QString());
    EXPECT_FALSE(h.panel->showsAnnotatedPhoto());
}

TEST(ThermogramPhotoPanelTest, AReplacedRemovedOrExtractedPhotoDropsTheMarks)
{
    struct Case
    {
        const char *naam;
        std::function<void(Host &)> act;
        bool photoAfter;
        const char *extension;
    };
    const Case cases[] = {
        {"another photo from the slot",
         [](Host &h) {
             // The file comes in through the slot, so the path runs over the panel's callback to
             // the photo action, as it does for a user.
             h.panel->photoSlot()->importDroppedFiles({photoFile(h.env.filePath("nieuw.jpg"), Qt::red)});
         },
         true, ".jpg"},
        {"the photo removed",
         [](Host &h) {
             menutest::DialogAnswerer yes(
                 [](QDialog *d) { static_cast<ConfirmDialog *>(d)->confirmButton()->click(); });
             QTest::mouseClick(h.panel->deleteButton(), Qt::LeftButton);
         },
         false, ""},
        {"the photo of a FOTRIC image",
         [](Host &h) {
             // Makes a thermal image file with a small photo inside, so that there is something to
             // extract. The record gets its path while the old photo and its mark stay.
             fixtures::FotricDescription d;
             d.photo = fixtures::smallJpeg(16, 12);
             const QString ir = h.env.filePath("ir.jpg");
             ASSERT_TRUE(fixtures::writeFile(ir, fixtures::fotricBytes(d)));
             ThermogramChanges c;
             c.radiometricPath = ir;
             h.record = h.record->copyWith(c);
             h.db.stores().drawings().updateThermogram(*h.record);
             // The record already has a photo, so extracting asks before replacing it, and this
             // confirms.
             menutest::DialogAnswerer yes(
                 [](QDialog *dlg) { static_cast<ConfirmDialog *>(dlg)->confirmButton()->click(); });
             h.actions->_onExtractPhotoPressed();
             ASSERT_TRUE(uitest::waitUntil([&] { return !h.busy; }));
         },
         true, ".jpg"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.naam);
        // Every case gets a host of its own, because each one ends with another photo or none.
        Host h;
        const QString old = h.env.filePath("oud.jpg");
        ThermogramChanges c;
        c.photoPath = photoFile(old);
        c.photoAnnotationsJson = annotationsJson({mark(1, *h.record->id(), 0.1, 1, "Or")});
        h.set(c);
        ASSERT_TRUE(h.panel->showsAnnotatedPhoto());
        k.act(h);
        // The action may still be at work when act() returns, so the database is polled. A removed
        // photo also ends the wait, since an absent path is unequal to the old one.
        ASSERT_TRUE(uitest::waitUntil([&] { return h.stored().photoPath() != old; }));
        const Thermogram stored = h.stored();
        EXPECT_EQ(stored.photoAnnotationsJson(), QString());
        // The held record must have lost the marks as well. If only the row had, the next save
        // would bring them back.
        EXPECT_EQ(h.record->photoAnnotationsJson(), QString());
        EXPECT_EQ(stored.photoPath().has_value(), k.photoAfter);
        if (k.photoAfter) {
            EXPECT_TRUE(stored.photoPath()->endsWith(QLatin1String(k.extension)))
                << stored.photoPath()->toStdString();
        }
        EXPECT_FALSE(h.panel->showsAnnotatedPhoto());
        EXPECT_TRUE(QFile::exists(old)) << "a photo outside the photos folder is never deleted";
    }
}

TEST(ThermogramPhotoPanelTest, RemovingDeletesOnlyInsideThePhotosFolder)
{
    Host h;
    // The service copies the file into the photos folder and returns the new path, which makes it
    // a photo that may be deleted. The source file elsewhere is not what the record points to.
    const QString inside = *PhotoService::instance().copyPhotoToInspection(
        photoFile(h.env.filePath("bron.jpg")), h.inspectionId);
    ASSERT_TRUE(QFile::exists(inside));
    ThermogramChanges c;
    c.photoPath = inside;
    h.set(c);
    // Cancelled: nothing changes.
    {
        // The block ends the life of this answerer before the next one is made, so the second
        // question is not cancelled too.
        menutest::DialogAnswerer no(
            [](QDialog *d) { static_cast<ConfirmDialog *>(d)->cancelButton()->click(); });
        h.actions->_removePhoto();
        EXPECT_EQ(no.title(), "Foto verwijderen");
    }
    EXPECT_EQ(h.stored().photoPath(), inside);
    EXPECT_TRUE(QFile::exists(inside));
    {
        menutest::DialogAnswerer yes(
            [](QDialog *d) { static_cast<ConfirmDialog *>(d)->confirmButton()->click(); });
        h.actions->_removePhoto();
    }
    EXPECT_FALSE(h.stored().photoPath().has_value());
    EXPECT_FALSE(QFile::exists(inside));
    // Two removals were asked for and one was confirmed, so exactly one change is reported.
    EXPECT_EQ(h.changes, 1);
}

TEST(ThermogramPhotoPanelTest, CancellingFotoVervangenChangesNothing)
{
    Host h;
    fixtures::FotricDescription d;
    d.photo = fixtures::smallJpeg(16, 12);
    const QString ir = h.env.filePath("ir.jpg");
    ASSERT_TRUE(fixtures::writeFile(ir, fixtures::fotricBytes(d)));
    // The existing photo is what makes the extraction ask first; without one it would start at
    // once.
    const QString photo = photoFile(h.env.filePath("foto.jpg"));
    ThermogramChanges c;
    c.radiometricPath = ir;
    c.photoPath = photo;
    c.photoAnnotationsJson = annotationsJson({mark(1, *h.record->id(), 0.1, 1, "Or")});
    h.set(c);
    QString text;
    {
        menutest::DialogAnswerer no([&](QDialog *dlg) {
            // The message is copied while the dialog is open, as the dialog may be gone by the
            // time it is compared.
            text = static_cast<ConfirmDialog *>(dlg)->message();
            static_cast<ConfirmDialog *>(dlg)->cancelButton()->click();
        });
        h.actions->_onExtractPhotoPressed();
        EXPECT_EQ(no.title(), "Foto vervangen?");
    }
    EXPECT_EQ(text, "De huidige foto in beeld 2 wordt vervangen door de foto uit het warmtebeeld.");
    // The pause gives work that had started after all the time to show up in the checks below,
    // which would otherwise pass too early.
    QTest::qWait(50);
    EXPECT_FALSE(h.everBusy);
    EXPECT_EQ(h.stored().photoPath(), photo);
    EXPECT_EQ(h.stored().photoAnnotations().size(), 1);
    EXPECT_EQ(h.changes, 0);
}

TEST(ThermogramPhotoPanelTest, AnImageWithoutAPhotoSaysSo)
{
    Host h;
    const QString ir = h.env.filePath("kaal.is2");
    // The image is built from an empty description and so has no ordinary photo in it.
    ASSERT_TRUE(fixtures::writeFile(ir, fixtures::is2Bytes({})));
    ThermogramChanges c;
    c.radiometricPath = ir;
    h.set(c);
    h.actions->_onExtractPhotoPressed(); // no photo yet: no question
    // Not being busy is also true before the work begins, so the wait asks for both: that it has
    // been busy and is no longer.
    ASSERT_TRUE(uitest::waitUntil([&] { return h.everBusy && !h.busy; }));
    SnackBar *bar = SnackBar::current(h.page);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), "Dit warmtebeeld bevat geen gewone foto.");
    EXPECT_FALSE(h.stored().photoPath().has_value());
    EXPECT_EQ(h.changes, 0);
}
