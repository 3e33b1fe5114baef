// The title-page preview on a canvas of 400 pixels wide, driven with real mouse events through
// its window; the owner's side is a counter of the changed title pages it was handed.
#include "support/mouse_drag.h"
#include "widgets/app_theme.h"
#include "widgets/draggable_resizable_item.h"
#include "widgets/title_page_preview.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Block = TitlePagePreview::Block;

namespace {

// The movements below are in pixels and the geometry in fractions of the page: at this width 40
// pixels are 0.1 and 100 pixels are 0.25.
constexpr int kCanvasWidth = 400;

// Records what the preview reports through its two callbacks. The title pages are kept in order of
// arrival, so a test can check both how many changes a drag gave and what the change held.
struct Owner
{
    std::vector<TitlePage> changes;
    int lockToggles = 0;
};

// A window holding one preview, its canvas exactly 400 pixels wide.
struct PreviewWindow
{
    // The window is the parent of the preview and deletes it; the plain pointer below is valid for
    // as long as the window lives.
    std::unique_ptr<QWidget> window;
    TitlePagePreview *preview = nullptr;
    // The callbacks given to the preview hold the address of this PreviewWindow, so the object has
    // to stay where it was constructed.
    Owner owner;

    // The default ZADUR path is an empty string, not nullopt, so the Logo block exists unless a
    // test passes nullopt. The address is a separate argument because it is no part of the title
    // page.
    explicit PreviewWindow(const TitlePage &page, std::optional<QString> zadur = QString(),
                           bool locked = false, std::optional<QString> background = std::nullopt,
                           QString address = QString())
    {
        AppTheme::apply(*qApp);
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        preview = new TitlePagePreview(
            page, QStringLiteral("Titel"), QStringLiteral("Subtitel"), background, zadur, address, locked,
            [this] { ++owner.lockToggles; }, [this](const TitlePage &p) { owner.changes.push_back(p); },
            window.get());
        layout->addWidget(preview);
        layout->addStretch(1);
        window->resize(kCanvasWidth + 40, 900);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Widen the window by what the card's margins take.
        window->resize(window->width() + kCanvasWidth - preview->canvas()->width(), 900);
        QCoreApplication::processEvents();
        EXPECT_EQ(preview->canvas()->width(), kCanvasWidth);
    }

    double W() const { return preview->canvas()->width(); }
    double H() const { return preview->canvas()->height(); }
    QRect box(Block b) const { return preview->item(b)->box(); }

    // Drags a block by its middle. The box is in canvas coordinates and the press is given
    // relative to the item, so the box's own corner is subtracted from its centre.
    void moveBody(Block b, QPoint delta)
    {
        DraggableResizableItem *item = preview->item(b);
        mousedrag::drag(item, item->box().center() - item->box().topLeft(), delta);
    }
    // Drags the resize handle from its middle. The handle is a widget of its own, so the press is
    // in the handle's coordinates.
    void moveHandle(Block b, QPoint delta)
    {
        QWidget *handle = preview->item(b)->handle();
        mousedrag::drag(handle, handle->rect().center(), delta);
    }
};

// A drag arrives as several small moves whose fractions are added up, so exact equality would fail
// on rounding; 1e-9 is far below one pixel, which is 0.0025 of the width.
void expectNear(double actual, double expected, const std::string &what)
{
    EXPECT_NEAR(actual, expected, 1e-9) << what;
}

} // namespace

TEST(TitlePagePreviewTest, MovesStopAtThePageEdges)
{
    struct Case
    {
        const char *name;
        Block block;
        QPoint delta;
        double x, y; // expected centre; NAN: as computed from the movement
    };
    // A centre may lie between half the block's size and one minus that half. The ZADUR block is
    // 0.3 wide, so its centre stops at 1 - 0.15 = 0.85; the photo is 0.35 high, so its centre
    // stops at 0.175 from the top. The last case meets no edge, and its y depends on the canvas
    // height, which is known only at run time.
    const std::vector<Case> cases = {
        {"title far left stops at half its width", Block::Title, {-300, 0}, 0.4, 0.15},
        {"ZADUR far right stops at 0.85", Block::Logo, {200, 0}, 0.85, 0.07},
        {"date far down stops at the bottom", Block::Date, {0, 600}, 0.5, 1 - 0.065 / 2},
        {"photo far up stops at the top", Block::Photo, {0, -600}, 0.5, 0.35 / 2},
        {"code moved a little", Block::Code, {40, -28}, 0.5 + 40.0 / kCanvasWidth, NAN},
    };
    for (const Case &c : cases) {
        // A new window for each case, so that one movement does not become the starting point of
        // the next.
        PreviewWindow w(TitlePage(0));
        w.moveBody(c.block, c.delta);
        const TitlePagePreview::Geometry g = w.preview->geometry(c.block);
        const TitlePagePreview::Geometry before = TitlePagePreview::geometryOf(TitlePage(0), c.block);
        // The pixels moved are divided by the real canvas height to get the expected fraction.
        const double y = std::isnan(c.y) ? before.y + c.delta.y() / w.H() : c.y;
        expectNear(g.x, c.x, c.name);
        expectNear(g.y, y, c.name);
        // A move leaves the size alone. For the box check further on: QRect::center() rounds down,
        // so with an even width it lies one pixel left of the middle. A width of 320 takes off
        // (320 + 1) % 2 = 1, a width of 321 takes off nothing.
        EXPECT_DOUBLE_EQ(g.w, before.w) << c.name;
        EXPECT_DOUBLE_EQ(g.h, before.h) << c.name;
        // The drawn box follows the working values.
        EXPECT_EQ(w.box(c.block).center().x(),
                  int(std::lround(g.x * w.W())) - (w.box(c.block).width() + 1) % 2)
            << c.name;
        // The whole drag gives one report, however many mouse moves it was made of.
        ASSERT_EQ(w.owner.changes.size(), 1u) << c.name;
    }
}

TEST(TitlePagePreviewTest, ResizeGrowsBothSidesAndStopsAtItsLimits)
{
    struct Case
    {
        const char *name;
        Block block;
        QPoint delta;
        double w, h;
        double x; // expected centre x
    };
    // The centre stays put while the width grows by the pointer's movement: 100 pixels are 0.25,
    // so the photo goes from 0.6 to 0.85, half of it on either side. With 400 pixels the sum would
    // be 1.6 and is held at 0.98; with -400 it would be -0.4 and is held at 0.1.
    const std::vector<Case> cases = {
        {"100 px wider adds 0.25", Block::Photo, {100, 0}, 0.85, 0.35, 0.5},
        {"grows to 0.98 at most", Block::Photo, {400, 800}, 0.98, 0.98, 0.5},
        {"shrinks to 0.1 and 0.04 at least", Block::Photo, {-400, -800}, 0.1, 0.04, 0.5},
        // The ZADUR block touches no edge at 0.82; at 0.3 + 0.25 it would stick out on the right:
        // its centre is pushed inwards to 1 - 0.55 / 2.
        {"a block at the right edge is pushed inwards", Block::Logo, {100, 0}, 0.55, 0.12, 1 - 0.55 / 2},
    };
    for (const Case &c : cases) {
        PreviewWindow w(TitlePage(0));
        const QRect before = w.box(c.block);
        // Only the handle is dragged here, so a change of the centre can come from nothing but the
        // push away from an edge.
        w.moveHandle(c.block, c.delta);
        const TitlePagePreview::Geometry g = w.preview->geometry(c.block);
        expectNear(g.w, c.w, c.name);
        expectNear(g.h, c.h, c.name);
        expectNear(g.x, c.x, c.name);
        if (c.block == Block::Photo && c.delta == QPoint(100, 0)) {
            // Both side edges move 50 pixels outwards.
            EXPECT_EQ(w.box(c.block).left(), before.left() - 50);
            EXPECT_EQ(w.box(c.block).right(), before.right() + 50);
        }
        ASSERT_EQ(w.owner.changes.size(), 1u) << c.name;
    }
}

TEST(TitlePagePreviewTest, OneChangeAtTheEndOfADragTouchingOnlyThatBlock)
{
    // Texts are filled in so that the checks at the end can tell whether a drag carries the other
    // fields along unchanged.
    TitlePageChanges texts;
    texts.inspectionDate = QStringLiteral("01-03-2026");
    texts.identificationCode = QStringLiteral("ID-7");
    texts.projectNumber = QStringLiteral("P-12");
    texts.title = QStringLiteral("Kantoor");
    const TitlePage page = TitlePage(0).copyWith(texts);
    PreviewWindow w(page);

    DraggableResizableItem *title = w.preview->item(Block::Title);
    // The press, the moves and the release are sent to the native window in its coordinates, and
    // not with one drag call, because the test has to look at the state halfway.
    const QPoint start = mousedrag::inWindow(title, title->box().center() - title->box().topLeft());
    QWindow *window = mousedrag::windowOf(title);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    mousedrag::moveBy(window, start, QPoint(0, 200), 5);
    // Nothing while the drag goes on; the block follows the pointer.
    EXPECT_TRUE(w.owner.changes.empty());
    expectNear(w.preview->geometry(Block::Title).y, 0.15 + 200 / w.H(), "title while dragged");
    // The owner passes a change of another block meanwhile: the dragged block stays put.
    TitlePageChanges photo;
    photo.photoY = 0.6;
    // This page is built from the one before the drag, so its title is still at 0.15. Taking it
    // over completely would make the title jump back under the pointer.
    const TitlePage owners = page.copyWith(photo);
    w.preview->setTitlePage(owners);
    expectNear(w.preview->geometry(Block::Title).y, 0.15 + 200 / w.H(), "title after the owner's change");
    expectNear(w.preview->geometry(Block::Photo).y, 0.6, "photo after the owner's change");
    // The release is at the point where the last move ended, so it adds no movement of its own.
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, 200));

    ASSERT_EQ(w.owner.changes.size(), 1u);
    const TitlePage &changed = w.owner.changes.front();
    // The result holds the dragged position, although the page passed in during the drag had the
    // old one.
    expectNear(changed.titleY(), 0.15 + 200 / w.H(), "stored title");
    // Everything else is the owner's current title page.
    EXPECT_EQ(changed.withLayoutFrom(owners).toMap(), owners.toMap());
    // The comparison above takes the layout from the owner's page and so cannot show a block that
    // moved; the other blocks are therefore compared one by one.
    for (Block other : {Block::Subtitle, Block::Date, Block::Code, Block::Project, Block::Photo,
                        Block::Address, Block::Logo}) {
        const auto a = TitlePagePreview::geometryOf(changed, other);
        const auto b = TitlePagePreview::geometryOf(owners, other);
        // Exact comparison is meant here: values that a drag does not touch are to be copied, not
        // computed again.
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) << int(other);
    }
    EXPECT_EQ(changed.title(), QStringLiteral("Kantoor"));
}

TEST(TitlePagePreviewTest, LockedShowsNoHandleAndIgnoresDrags)
{
    PreviewWindow w(TitlePage(0), QString(), true);
    EXPECT_EQ(w.preview->caption(), QStringLiteral("Voorbeeldweergave — vergrendeld"));
    EXPECT_EQ(w.preview->lockButton()->toolTip(), QStringLiteral("Ontgrendel velden"));
    for (int i = 0; i < TitlePagePreview::kBlockCount; ++i) {
        EXPECT_FALSE(w.preview->item(Block(i))->handle()->isVisible()) << i;
    }
    // The box before the attempts is kept to compare with after them, and again after collapsing
    // and expanding.
    const QRect before = w.box(Block::Photo);
    w.moveBody(Block::Photo, {60, 60});
    // Where the handle would be: the press lands on the page, not on a handle.
    mousedrag::drag(w.preview->canvas(), before.bottomRight() + QPoint(1, 1), {60, 60});
    EXPECT_EQ(w.box(Block::Photo), before);
    EXPECT_TRUE(w.owner.changes.empty());

    // The lock button asks the owner; the owner unlocks.
    QTest::mouseClick(w.preview->lockButton(), Qt::LeftButton);
    // A click only calls the owner's callback. The preview stays locked until the owner answers
    // with setLocked(), so the state is kept in one place.
    EXPECT_EQ(w.owner.lockToggles, 1);
    EXPECT_TRUE(w.preview->isLocked());
    w.preview->setLocked(false);
    EXPECT_EQ(w.preview->caption(), QStringLiteral("Voorbeeldweergave — sleep en vergroot/verklein blokken"));
    EXPECT_EQ(w.preview->lockButton()->toolTip(), QStringLiteral("Vergrendel velden"));
    EXPECT_TRUE(w.preview->item(Block::Photo)->handle()->isVisible());

    // The header still collapses and expands the page, keeping the working values.
    w.preview->setLocked(true);
    // The click is 5 pixels from the left edge at half height. The same click is repeated below to
    // expand the page again.
    QTest::mouseClick(w.preview->header(), Qt::LeftButton, {}, QPoint(5, w.preview->header()->height() / 2));
    EXPECT_FALSE(w.preview->isExpanded());
    EXPECT_FALSE(w.preview->canvas()->isVisible());
    EXPECT_FALSE(w.preview->hintRow()->isVisible());
    QTest::mouseClick(w.preview->header(), Qt::LeftButton, {}, QPoint(5, w.preview->header()->height() / 2));
    EXPECT_TRUE(w.preview->canvas()->isVisible());
    EXPECT_EQ(w.box(Block::Photo), before);
}

// The distinction is between nullopt and a string: nullopt leaves the block out and item() gives
// null for it, while an empty path or the path of a missing file still gives a block.
TEST(TitlePagePreviewTest, TheZadurBlockNeedsAPath)
{
    struct Case
    {
        const char *name;
        std::optional<QString> path;
        bool shown;
    };
    for (const Case &c : std::vector<Case>{{"no path", std::nullopt, false},
                                           {"empty path", QString(), true},
                                           {"missing file", QStringLiteral("/nowhere/zadur.png"), true}}) {
        PreviewWindow w(TitlePage(0), c.path);
        // The items are counted on the canvas itself, 8 with the ZADUR block and 7 without it, so
        // a block left visible by mistake would be noticed even when item() gives null.
        int visible = 0;
        for (auto *item : w.preview->canvas()->findChildren<DraggableResizableItem *>())
            visible += item->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, c.shown ? 8 : 7) << c.name;
        EXPECT_EQ(w.preview->item(Block::Logo) != nullptr, c.shown) << c.name;
    }
}

TEST(TitlePagePreviewTest, FieldBoxesReadLabelAndValue)
{
    struct Case
    {
        const char *name;
        QString date, end, address;
        QString dateText, addressText;
    };
    // An empty value leaves the bare label, and an end date changes the label from date to period.
    // In the last case the address equals its own label; it is still a value and gets the label in
    // front of it.
    const std::vector<Case> cases = {
        {"nothing filled", "", "", "", "Inspectiedatum", "Inspectieadres"},
        {"a period", "01-03-2026", "05-03-2026", "Kerkstraat 1",
         "Inspectieperiode: 01-03-2026 t/m 05-03-2026", "Inspectieadres: Kerkstraat 1"},
        {"one date", "01-03-2026", "", "Inspectieadres", "Inspectiedatum: 01-03-2026",
         "Inspectieadres: Inspectieadres"},
    };
    for (const Case &c : cases) {
        // Only the dates go through the title page; code and project number stay empty here, so
        // their boxes show the label alone in each case.
        TitlePageChanges t;
        t.inspectionDate = c.date;
        t.inspectionDateEnd = c.end;
        PreviewWindow w(TitlePage(0).copyWith(t), QString(), false, std::nullopt, c.address);
        EXPECT_EQ(w.preview->blockText(Block::Date), c.dateText) << c.name;
        EXPECT_EQ(w.preview->blockText(Block::Address), c.addressText) << c.name;
        EXPECT_EQ(w.preview->blockText(Block::Code), QStringLiteral("Identificatiecode")) << c.name;
        EXPECT_EQ(w.preview->blockText(Block::Project), QStringLiteral("Projectnummer")) << c.name;
        EXPECT_EQ(w.preview->blockText(Block::Title), QStringLiteral("Titel")) << c.name;
    }
    // Values follow the owner's title page.
    PreviewWindow w(TitlePage(0));
    TitlePageChanges t;
    t.identificationCode = QStringLiteral("ID-9");
    t.projectNumber = QStringLiteral("P-3");
    // The same preview is given a new page, which shows that the texts are renewed after
    // construction too.
    w.preview->setTitlePage(TitlePage(0).copyWith(t));
    EXPECT_EQ(w.preview->blockText(Block::Code), QStringLiteral("Identificatiecode: ID-9"));
    EXPECT_EQ(w.preview->blockText(Block::Project), QStringLiteral("Projectnummer: P-3"));
}

TEST(TitlePagePreviewTest, SizesBeyondThePageShowAndDragWithoutHarm)
{
    // A layout workbook may bring any size: wider than the page, below zero, not a number.
    {
        // Wider than the page: it has no centre that keeps it on the page, so a move centres it.
        TitlePageChanges t;
        t.photoW = 1.5;
        PreviewWindow w(TitlePage(0).copyWith(t));
        // 1.5 times 400 pixels: the box is drawn at its full width and is not cut to the page.
        EXPECT_EQ(w.box(Block::Photo).width(), 600);
        // For a width of 1.5 the lowest centre would be 0.75 and the highest 0.25, a range with
        // nothing in it, hence the middle of the page.
        w.moveBody(Block::Photo, {40, 0});
        expectNear(w.preview->geometry(Block::Photo).x, 0.5, "wide block moved");
        expectNear(w.preview->geometry(Block::Photo).w, 1.5, "wide block moved");
        ASSERT_EQ(w.owner.changes.size(), 1u);
        // The move reports the width as it was brought in; only a resize applies the size limits.
        EXPECT_DOUBLE_EQ(w.owner.changes.front().photoW(), 1.5);
    }
    {
        // Below zero: an empty box with only its handle to grab; the first resize brings the
        // width to the smallest allowed, after which the block moves as any other.
        TitlePageChanges t;
        t.photoW = -0.5;
        PreviewWindow w(TitlePage(0).copyWith(t));
        EXPECT_EQ(w.box(Block::Photo).width(), 0);
        QWidget *handle = w.preview->item(Block::Photo)->handle();
        mousedrag::drag(handle, QPoint(14, 14), {4, 0});
        // Four steps of one pixel: the first clamps to 0.1, the other three add to it.
        expectNear(w.preview->geometry(Block::Photo).w, 0.1 + 3.0 / kCanvasWidth, "negative block resized");
        w.moveBody(Block::Photo, {40, 0});
        // With a width of 0.1075 the block has room on both sides, so 40 pixels move the centre
        // from 0.5 to 0.6.
        expectNear(w.preview->geometry(Block::Photo).x, 0.6, "negative block moved");
    }
    {
        TitlePageChanges t;
        // Comparisons with NaN are false, so ordinary limit checks can let it through, and
        // infinity stays infinite when a movement is added. No resulting position is expected
        // here, only one report from the drag.
        t.titleW = std::nan("");
        t.titleX = std::numeric_limits<double>::infinity();
        PreviewWindow w(TitlePage(0).copyWith(t));
        QWidget *handle = w.preview->item(Block::Title)->handle();
        mousedrag::drag(handle, QPoint(14, 14), {10, 10});
        // Grabbing forces a paint with these values, which the drag alone might not do.
        w.preview->grab();
        EXPECT_EQ(w.owner.changes.size(), 1u);
    }
}

TEST(TitlePagePreviewTest, ShowsTheBackgroundAndPhotoFiles)
{
    // The pictures live in a temporary folder that is removed at the end of the test, so the
    // preview has to be done with them before then.
    QTemporaryDir dir;
    QImage green(60, 40, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    const QString photo = dir.filePath("foto.png");
    ASSERT_TRUE(green.save(photo));
    // The picture is 40 by 60 and plain red, so that any red found on the canvas outside the photo
    // comes from the background.
    QImage red(40, 60, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    const QString background = dir.filePath("achtergrond.png");
    ASSERT_TRUE(red.save(background));
    TitlePageChanges t;
    t.photoPath = photo;
    PreviewWindow w(TitlePage(0).copyWith(t), QString(), false, background);
    const QImage shot = w.preview->canvas()->grab().toImage();
    const QRect photoBox = w.box(Block::Photo);
    // The colour is judged by limits and not by equality, since scaling may shift it a little.
    const QColor inPhoto = shot.pixelColor(photoBox.center());
    EXPECT_GT(inPhoto.green(), 150);
    EXPECT_LT(inPhoto.red(), 80);
    // The background is contained: red in the middle of the page near the top, white at its sides.
    const QColor middle = shot.pixelColor(w.preview->canvas()->width() / 2, 5);
    // The point lies 5 pixels below the top edge at half the width, above the photo block.
    EXPECT_GT(middle.red(), 150);
    const QColor side = shot.pixelColor(5, w.preview->canvas()->height() / 2);
    // The red picture has 220 more red than green, white has none; 40 lies well between the two.
    EXPECT_LT(side.red() - side.green(), 40); // not the red picture
    // Pictures of the window are saved only when the environment variable names a folder; the
    // outcome of the test does not depend on it.
    const QString dirOut = qEnvironmentVariable("ROVELIN_SCREENSHOTS");
    if (!dirOut.isEmpty()) {
        QDir().mkpath(dirOut);
        w.window->grab().save(QDir(dirOut).filePath("title_page_preview_images.png"));
    }
}
