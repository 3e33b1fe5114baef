// The thermography list of an inspection driven like a user on a real database file, wide with
// the editor beside it and narrow with its own page.
#include "l10n/app_localizations.h"
#include "peers/fake_irbridge.h"
#include "screens/module_pages.h"
#include "screens/shared/location_row.h"
#include "screens/thermography/thermografie_list_page.h"
#include "screens/thermography/thermogram_detail_page.h"
#include "screens/thermography/thermogram_detail_view.h"
#include "screens/thermography/thermogram_radiometric_actions.h"
#include "screens/thermography/thermogram_radiometric_image.h"
#include "screens/thermography/thermogram_temperature_row.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/thermograms/thermogram_file_service.h"
#include "support/card_list_ui.h"
#include "support/measurement_ui.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/thermal_fixtures.h"
#include "support/ui_wait.h"
#include "utils/row_map.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/card_delegate.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/floating_action_button.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace fixtures;

namespace {

// The world one test runs in: a folder of its own, a database in it with a single inspection, and
// a Navigator with a bottom page to push on. Tests store rows through it before open() or behind
// the page's back, then read them again with stored() to compare the database with what the cards
// show.
struct Fixture
{
    explicit Fixture(int width = 1000)
    {
        AppTheme::apply(*qApp);
        ThermogramFileService::setDatabase(&db.service());
        // Tests that write literal paths under documents/photos/1 name this inspection's folder
        // only while its id is 1, which they count on for the first row of a new database.
        inspectionId = db.stores().inspections().createInspection();
        navigator.resize(width, 760);
        navigator.push(new QWidget); // the page below, as the inspection menu is
        navigator.show();
        QDir().mkpath(env.filePath("in"));
    }
    // Undoes the state that is static and so outlives a test: a camera dialog left installed would
    // reach the next one. The body runs before the members are destroyed, so the service lets go
    // of the database while it is still there.
    ~Fixture()
    {
        ThermogramRadiometricActions::setCameraDialog({});
        ThermogramFileService::setDatabase(nullptr);
    }

    // before sees the page before it is shown and has loaded.
    ThermografieListPage *open(const std::function<void(ThermografieListPage *)> &before = {})
    {
        auto *page = new ThermografieListPage(inspectionId, ScreenServices{db, PhotoService::instance()});
        if (before)
            before(page);
        navigator.push(page);
        // An EXPECT and not an ASSERT, because a fatal gtest assertion returns without a value and
        // compiles only in a function that returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        // Runs what showing the page has queued, so a caller can read the cards straight after
        // open().
        QCoreApplication::processEvents();
        return page;
    }
    // Appends to the end of the list: the sort order is the number of rows already stored, so with
    // two rows the new one gets 2. A sort order set in the fields by the caller is overwritten.
    qint64 thermogram(ThermogramFields fields = {})
    {
        fields.sortOrder = qint64(db.stores().drawings().getThermogrammen(inspectionId).size());
        return db.stores().drawings().insertThermogram(Thermogram(inspectionId, std::move(fields)));
    }
    qint64 located(const QString &location)
    {
        ThermogramFields fields;
        fields.location = location;
        return thermogram(fields);
    }
    // "location:sort_order" in stored order.
    QStringList stored()
    {
        QStringList out;
        for (const Thermogram &t : db.stores().drawings().getThermogrammen(inspectionId))
            out << QStringLiteral("%1:%2").arg(t.location()).arg(t.sortOrder());
        return out;
    }
    // Creates the folders on the way, so a test can name any relative path. The bytes need not be
    // a real picture; tests for deleting write a few letters only.
    QString file(const QString &relative, const QByteArray &bytes)
    {
        const QString path = env.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    QString photos(const QString &name) const
    {
        return env.filePath("documents/photos/" + QString::number(inspectionId) + "/" + name);
    }

    // The order of these members matters: the platform and the database below take their paths
    // from env in their initialisers, so env has to be constructed before them and is destroyed
    // after them.
    TestEnv env;
    ScopedFakePlatform platform{env.filePath("documents")};
    TestDatabase db{env.databasePath()};
    qint64 inspectionId = 0;
    // Declared last so that it is destroyed first, while the database and the folder still exist.
    Navigator navigator;
};

// Found by object name, so renaming the list in the page makes this return null, and nearly all
// helpers here build on it.
CardListView *listOf(ThermografieListPage *page)
{
    return page->findChild<CardListView *>("thermogramList");
}

// The titles of the cards as shown, top to bottom.
QStringList titles(ThermografieListPage *page)
{
    QStringList out;
    const QAbstractItemModel *model = listOf(page)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data(Qt::DisplayRole).toString();
    return out;
}

// Looked up by thermogram id and not by row, so the answer stays right after a drag or a delete
// has moved the cards.
QString badgeCode(ThermografieListPage *page, qint64 id)
{
    return cardlist::value(listOf(page), id, CardRole::BadgeLabel).toString();
}

// Empty as long as the card has no picture, which is why tests use it as the condition to wait for
// background decoding.
QString thumbnailFile(ThermografieListPage *page, qint64 id)
{
    return cardlist::value(listOf(page), id, ThermogramListModel::ThumbnailFileRole).toString();
}

// The lines of the card's subtitle and of its title as painted, and the room they have.
struct ShownTexts
{
    QStringList subtitle;
    QString title;
    int width = 0;
    // QFontMetrics has no default constructor, so both metrics start from a plain QFont until
    // shownTexts() fills in the real ones.
    QFontMetrics subtitleMetrics{QFont()};
    QFontMetrics titleMetrics{QFont()};
};

// Asks the delegate what it would paint in the card's present rectangle, and builds the two fonts
// at the delegate's own pixel sizes. Widths measured with other sizes would say nothing about
// whether the text fits.
ShownTexts shownTexts(ThermografieListPage *page, qint64 id)
{
    CardListView *view = listOf(page);
    const QModelIndex index = cardlist::indexOf(view, id);
    const QRect item = view->visualRect(index);
    const CardDelegate *delegate = view->cardDelegate();
    QFont subtitleFont = view->font();
    subtitleFont.setPixelSize(delegate->look().subtitlePixelSize);
    QFont titleFont = cardTitleFont(view->font());
    titleFont.setPixelSize(delegate->look().titlePixelSize);
    // Filled by position, so the order here has to follow the order of the fields in ShownTexts;
    // the two metrics have the same type and could be swapped without a compile error.
    return {delegate->shownSubtitle(item, index, view->font()),
            delegate->shownTitle(item, index, view->font()), delegate->textRect(item, index).width(),
            QFontMetrics(subtitleFont), QFontMetrics(titleFont)};
}

// The ASSERT ends only this helper, not the calling test. A test registers its answer to the
// confirm dialog before it calls this, so that the answer is waiting when the dialog shows.
void clickDelete(ThermografieListPage *page, qint64 id)
{
    ASSERT_TRUE(cardlist::clickAction(listOf(page), id, "deleteButton"));
}

// Compares the id as well, since after a click on another card the previous editor may still be in
// the pane and done loading. Typing before loading has ended would not test an edit of the stored
// row.
bool waitForPane(ThermografieListPage *page, qint64 id)
{
    return uitest::waitUntil([page, id] {
        return page->detailView() && page->detailView()->thermogramId() == id &&
               !page->detailView()->isLoading();
    });
}

QString snackText(QWidget *context)
{
    // There may be no snack bar at all; the empty string then makes the comparison in the test
    // fail instead of crashing it.
    SnackBar *snack = SnackBar::current(context);
    return snack ? snack->text() : QString();
}

} // namespace

TEST(ThermografieListPageTest, WideNewThermogramStoresTheDefaultsAndEditsItInThePane)
{
    Fixture f(1000);
    ThermografieListPage *page = f.open();
    EXPECT_EQ(page->appBar()->title(), "Thermografie");
    // At 1000 pixels the list and the editor stand side by side; the narrow test uses 700, where
    // they do not.
    EXPECT_TRUE(page->isSplit());
    EXPECT_FALSE(page->placeholderLabel()->isHidden());
    EXPECT_EQ(page->placeholderLabel()->text(), "Selecteer een thermogram om de details te bekijken.");
    EXPECT_EQ(page->cards()->emptyLabel()->text(),
              "Nog geen thermogrammen.\nVoeg een radiometrisch FLIR-beeld en een gewone "
              "foto toe via \"Nieuw thermogram\".");
    EXPECT_TRUE(page->cards()->emptyLabel()->isVisible());
    EXPECT_EQ(page->cards()->listColumn()->width(), ThermografieListPage::listWidth);
    EXPECT_EQ(page->findChild<QWidget *>("thermografieBody")->findChild<QLabel *>("emptyText"),
              page->cards()->emptyLabel());
    pagetest::screenshot(&f.navigator, "thermografie_empty");

    f.located("Bestaand");
    // The row was stored directly in the database, so the page has to read again to know it. The
    // new thermogram then comes second, with sort order 1 and a title that starts with \"2.\".
    page->_loadData();
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    const std::vector<Thermogram> all = f.db.stores().drawings().getThermogrammen(f.inspectionId);
    // Fatal, because the lines below take all[1] and would read past the end of a shorter list.
    ASSERT_EQ(all.size(), 2u);
    const Thermogram &t = all[1];
    EXPECT_EQ(t.sortOrder(), 1);
    EXPECT_EQ(t.classification(), "Ge");
    EXPECT_EQ(t.palette(), "iron");
    EXPECT_EQ(t.colorDist(), "linear");
    // Adding up the texts checks them in one go: the sum is empty only if each of them is, and a
    // failure prints what was filled in.
    EXPECT_EQ(t.location() + t.locationA() + t.locationB() + t.installationComponent() + t.naamCode() +
                  t.description() + t.toelichting() + t.cameraModel() + t.spotsJson() +
                  t.photoAnnotationsJson() + t.spotCurrentsJson(),
              "");
    EXPECT_EQ(t.imageWidth(), 0);
    EXPECT_EQ(t.imageHeight(), 0);
    EXPECT_FALSE(t.radiometricPath() || t.renderPath() || t.photoPath() || t.tMax() || t.tRef() ||
                 t.scaleMin() || t.emissivity());
    EXPECT_EQ(page->selectedId(), t.id());
    ASSERT_TRUE(waitForPane(page, *t.id()));
    EXPECT_TRUE(page->placeholderLabel()->isHidden());
    CardListView *list = listOf(page);
    EXPECT_TRUE(cardlist::isTinted(list, *t.id()));
    EXPECT_FALSE(cardlist::isTinted(list, *all[0].id()));
    EXPECT_EQ(cardlist::actions(list, *t.id()), QStringList({"deleteButton", "chevron", "dragHandle"}));
    // Without a location the title falls back to the id, after the place in the list counted from
    // 1.
    EXPECT_EQ(cardlist::title(list, *t.id()), QString("2. Thermogram #%1").arg(*t.id()));

    // A change in the pane shows on its card at once, by its row alone.
    int resets = 0;
    // Connected after the load above, so only later resets count. A reset would also make the list
    // lose its current card and scroll position, hence the demand for none.
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    // Kept to compare with further down: the same pointer after the edits shows that the page did
    // not build a new editor while the user was typing.
    ThermogramDetailView *view = page->detailView();
    measurementui::typeInto(view->locationRow(0)->textField(), "Meterkast");
    EXPECT_EQ(cardlist::title(list, *t.id()), "2. Meterkast");
    measurementui::typeInto(view->temperatures()->tMaxField(), "45,26");
    measurementui::typeInto(view->temperatures()->tRefField(), "21");
    // Typed with a decimal comma, shown with a point and one decimal. The difference is taken
    // before rounding: 45.26 − 21 = 24.26, shown as 24.3.
    EXPECT_EQ(cardlist::subtitle(list, *t.id()), "T max 45.3 °C  ·  ΔT 24.3 K");
    measurementui::choose(view->classificationDropdown(), "Rd");
    EXPECT_EQ(badgeCode(page, *t.id()), "Rd");
    EXPECT_EQ(cardlist::value(list, *t.id(), CardRole::BadgeColor).value<QColor>().name(), "#f44336");
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(page->detailView(), view) << "the editor stays";
    pagetest::screenshot(&f.navigator, "thermografie_wide");

    // Deleting the selected one brings the hint back.
    uitest::whenShown<ConfirmDialog>(
        [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    // Removes the card that is being edited, so the pane must drop its editor too and not keep one
    // for a row that is gone.
    clickDelete(page, *t.id());
    QCoreApplication::processEvents();
    EXPECT_EQ(page->selectedId(), std::nullopt);
    EXPECT_EQ(page->detailView(), nullptr);
    EXPECT_FALSE(page->placeholderLabel()->isHidden());
    EXPECT_EQ(f.stored(), QStringList({"Bestaand:0"}));
}

TEST(ThermografieListPageTest, NarrowATapAndNewThermogramOpenItsPage)
{
    Fixture f(700);
    const qint64 first = f.located("Gang");
    ThermografieListPage *page = f.open();
    EXPECT_FALSE(page->isSplit());
    EXPECT_TRUE(page->detailPane()->isHidden());
    // No chevron here, unlike in the wide test, where the actions of the selected card include
    // one.
    EXPECT_EQ(cardlist::actions(listOf(page), first), QStringList({"deleteButton", "dragHandle"}));
    pagetest::screenshot(&f.navigator, "thermografie_narrow");

    cardlist::clickCard(listOf(page), first);
    // The cast gives null for a page of another class, so the check below covers both that a page
    // was opened and which kind it is.
    auto *opened = qobject_cast<ThermogramDetailPage *>(f.navigator.topPage());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->thermogramId(), first);
    // The field may be typed into only once the page has read its row; otherwise the load could
    // still overwrite the text.
    ASSERT_TRUE(uitest::waitUntil([opened] { return !opened->isLoading(); }));
    measurementui::typeInto(opened->view()->locationRow(0)->textField(), "Hal");
    f.navigator.pop();
    QCoreApplication::processEvents();
    EXPECT_EQ(titles(page), QStringList({"1. Hal"})) << "loaded again when the page closes";

    // With the keyboard: Enter, and Space as well, open the current card's page.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        CardListView *list = listOf(page);
        list->setFocus();
        // Looked up anew in each round: closing the page loads the rows again, and a model index
        // does not survive a model reset.
        list->setCurrentIndex(cardlist::indexOf(list, first));
        QTest::keyClick(list, key);
        auto *byKey = qobject_cast<ThermogramDetailPage *>(f.navigator.topPage());
        ASSERT_NE(byKey, nullptr) << int(key);
        EXPECT_EQ(byKey->thermogramId(), first);
        ASSERT_TRUE(uitest::waitUntil([byKey] { return !byKey->isLoading(); }));
        f.navigator.pop();
        QCoreApplication::processEvents();
    }

    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    opened = qobject_cast<ThermogramDetailPage *>(f.navigator.topPage());
    ASSERT_NE(opened, nullptr);
    const std::vector<Thermogram> all = f.db.stores().drawings().getThermogrammen(f.inspectionId);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(opened->thermogramId(), all[1].id());
    // On the narrow page the new thermogram goes to a page of its own, and the list keeps no
    // selection for a pane that is not shown.
    EXPECT_EQ(page->selectedId(), std::nullopt);
}

TEST(ThermografieListPageTest, AViewForAThermogramThatNoLongerExistsClosesItself)
{
    Fixture f(1000);
    const qint64 gone = f.located("Weg");
    ThermografieListPage *page = f.open();
    f.db.stores().drawings().deleteThermogram(gone); // behind the list's back
    cardlist::clickCard(listOf(page), gone);
    // The card is still listed, so the click does open a view, for an id without a row. Both the
    // selection and the view have to go; a selection left behind would point at nothing.
    ASSERT_TRUE(uitest::waitUntil([page] { return !page->selectedId() && !page->detailView(); }));
    EXPECT_FALSE(page->placeholderLabel()->isHidden());
}

TEST(ThermografieListPageTest, CardTitlesSubtitlesBadgesAndThumbnails)
{
    // One thermogram with the texts its card should get. The position is the place counted from 1
    // and is passed in, as it is no part of the thermogram's fields.
    struct Case
    {
        const char *name;
        ThermogramFields fields;
        int position;
        QString title;
        QString subtitle;
    };
    // Gives each case the same id, 12, so that the title without a location is known beforehand:
    // \"Thermogram #12\".
    const auto make = [](auto change) {
        ThermogramFields f;
        f.id = 12;
        change(f);
        return f;
    };
    const std::vector<Case> cases = {
        {"full", make([](ThermogramFields &f) {
             f.location = "Kelder";
             // The first and the last of the three location parts are filled and the middle one is
             // empty; the title must join them with one space and leave no gap for the empty part.
             f.locationB = "Kast 1";
             f.tMax = 45.26;
             f.tRef = 21.0;
             f.description = "D";
         }),
         1, "1. Kelder Kast 1", "T max 45.3 °C  ·  ΔT 24.3 K  —  D"},
        {"no location, second place", make([](ThermogramFields &) {}), 2, "2. Thermogram #12", ""},
        {"T ref without T max", make([](ThermogramFields &f) { f.tRef = 20.0; }), 3, "3. Thermogram #12", ""},
        {"T ref without T max, description", make([](ThermogramFields &f) {
             // A reference alone gives no difference and is not shown itself. The description then
             // stands by itself, without the dash that separates it from temperatures.
             f.tRef = 20.0;
             f.description = "Alleen tekst";
         }),
         1, "1. Thermogram #12", "Alleen tekst"},
        {"T max alone", make([](ThermogramFields &f) {
             // Rounded to one decimal with its sign: -4.04 becomes -4.0. With no reference there
             // is no ΔT and no separator after it.
             f.tMax = -4.04;
             f.locationA = "Dak";
         }),
         4, "4. Dak", "T max -4.0 °C"},
    };
    for (const Case &c : cases) {
        // Not stored anywhere: title() and _subtitle() are static and work on the thermogram
        // alone, so no page is needed for these cases.
        const Thermogram t(1, c.fields);
        EXPECT_EQ(ThermografieListPage::title(t, c.position), c.title) << c.name;
        EXPECT_EQ(ThermografieListPage::_subtitle(t), c.subtitle) << c.name;
    }

    const std::vector<std::pair<QString, QString>> badges = {
        {"Rd", "#f44336"}, {"Or", "#ff9800"}, {"Ge", "#fbc02d"}, {"Bl", "#2196f3"},
        {"Pa", "#9c27b0"}, {"Gr", "#9e9e9e"}, {"I", "#9e9e9e"},  {"", "#9e9e9e"},
    };
    for (const auto &[code, colour] : badges)
        EXPECT_EQ(ThermografieListPage::badgeColor(code).name(), colour) << code.toStdString();

    // Thumbnails: the rendering, else the viewable picture, never the IS2 file.
    Fixture f(1000);
    // Written empty first because this creates the folder, which QImage::save() does not do; the
    // picture then replaces the empty file.
    const QString render = f.file("documents/photos/1/a_render_1.png", QByteArray());
    {
        QImage image(640, 480, QImage::Format_RGB32);
        // One plain colour, so that the centre pixel of the card's thumbnail can tell further down
        // which picture it came from.
        image.fill(Qt::red);
        image.save(render);
    }
    const QString jpeg = f.file("documents/photos/1/b.jpg", smallJpeg(200, 150));
    const QString is2 = f.file("documents/photos/1/c.is2", "IS2");
    ThermogramFields withRender;
    withRender.radiometricPath = jpeg;
    withRender.renderPath = render;
    const qint64 a = f.thermogram(withRender);
    ThermogramFields renderGone;
    renderGone.radiometricPath = jpeg;
    // The path is set but there is no such file, so the card has to fall back on the JPEG and not
    // stay without a picture.
    renderGone.renderPath = f.env.filePath("weg.png");
    const qint64 b = f.thermogram(renderGone);
    ThermogramFields onlyIs2;
    onlyIs2.radiometricPath = is2;
    onlyIs2.classification = "Bl";
    const qint64 c = f.thermogram(onlyIs2);
    // The cache is static and not tied to a page. Starting with it empty makes both pictures
    // arrive by decoding, which the count of changed rows below depends on.
    ThermografieListPage::_clearThumbnailCache();
    int resets = 0, changed = 0;
    // Connected before the page is pushed, so that the first load is counted too; that is the one
    // reset expected below.
    ThermografieListPage *page = f.open([&](ThermografieListPage *made) {
        QObject::connect(made->cards()->listModel(), &QAbstractItemModel::modelReset,
                         [&resets] { ++resets; });
        QObject::connect(made->cards()->listModel(), &QAbstractItemModel::dataChanged,
                         [&changed] { ++changed; });
    });
    // Waits for the first two only. The third has just an IS2 file and would never fill this role,
    // so waiting for it would run into the time limit.
    ASSERT_TRUE(uitest::waitUntil([page, a, b] {
        return !thumbnailFile(page, a).isEmpty() && !thumbnailFile(page, b).isEmpty();
    })) << "decoded in the background";
    EXPECT_EQ(resets, 1) << "the rows are read once; each thumbnail then goes into its row";
    // One change for each decoded picture, a and b. The row without a picture is not touched.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(thumbnailFile(page, a), render);
    EXPECT_EQ(thumbnailFile(page, b), jpeg);
    EXPECT_EQ(thumbnailFile(page, c), "");
    EXPECT_EQ(badgeCode(page, c), "Bl");
    // The source is 640 pixels wide; 96 is twice the 48 a card shows, enough for a screen with a
    // pixel ratio of 2.
    EXPECT_EQ(ThermografieListPage::_thumbnail(render).width(), 96) << "decoded at 96 pixels wide";
    EXPECT_EQ(cardlist::subtitle(listOf(page), c), "");
    // What the rows hold: the picture cropped to 48 × 36 at the screen's pixel ratio, the
    // placeholder while there is none.
    const qreal dpr = page->devicePixelRatioF();
    const QImage shown = cardlist::value(listOf(page), a, CardRole::Thumbnail).value<QImage>();
    // In device pixels: 48 × 36 at a ratio of 1 and 96 × 72 at a ratio of 2, so the test holds on
    // both kinds of screen.
    EXPECT_EQ(shown.size(), QSize(48, 36) * dpr);
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));
    // A null image asks for the placeholder, drawn at the same ratio; at another ratio the two
    // images would differ in size and never be equal.
    EXPECT_EQ(cardlist::value(listOf(page), c, CardRole::Thumbnail).value<QImage>(),
              ThermografieListPage::_cardThumbnail(QImage(), dpr));
    pagetest::screenshot(&f.navigator, "thermografie_thumbnails");
}

TEST(ThermografieListPageTest, AtTheLaptopWidthALongDescriptionIsCutBeforeTheTemperatures)
{
    Fixture f(1366);
    ThermogramFields fields;
    fields.location = "Hoofdverdeler kelder";
    fields.locationB = "Groep 12";
    // Chosen to be rounded down: 61.04 shows as 61.0, and 61.04 − 23.5 = 37.54 as 37.5.
    fields.tMax = 61.04;
    fields.tRef = 23.5;
    fields.description = "Verhoogde temperatuur op de aansluiting van de hoofdschakelaar, fase L2, "
                         "vermoedelijk door een losse klemverbinding";
    const qint64 id = f.thermogram(fields);
    ThermogramFields plain;
    plain.location = "Zolder";
    // 174 characters, and no temperatures, to see what happens to a description that has the
    // subtitle to itself.
    plain.description = QString("Alleen een omschrijving die veel te lang is voor de kaart ").repeated(3);
    const qint64 other = f.thermogram(plain);
    ThermografieListPage *page = f.open();
    cardlist::clickCard(listOf(page), id);
    ASSERT_TRUE(waitForPane(page, id));
    // Lets pending layout work run first, because the texts below are cut to the card's rectangle
    // at this moment.
    QCoreApplication::processEvents();

    // Both temperatures stay readable; the description follows, cut, and nothing runs past the card.
    const ShownTexts texts = shownTexts(page, id);
    // Joined, so that the checks on the content do not depend on which of the two lines a part
    // ends up on.
    const QString shown = texts.subtitle.join('\n');
    SCOPED_TRACE(shown.toStdString());
    EXPECT_TRUE(shown.contains("T max 61.0 °C"));
    EXPECT_TRUE(shown.contains("ΔT 37.5 K"));
    // Only the start of the word is asked for, since where the text is cut depends on the fonts of
    // the machine.
    EXPECT_TRUE(shown.contains("—  Verhoog"));
    // The single ellipsis character, not three dots.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(texts.subtitle.size(), 2);
    // A floor for the room itself: in a rectangle that has hardly any width, the checks on the
    // lines would say little about a real card.
    ASSERT_GT(texts.width, 100);
    for (const QString &line : texts.subtitle)
        EXPECT_LE(texts.subtitleMetrics.horizontalAdvance(line), texts.width);
    // The tooltip carries the whole subtitle, so what is cut on the card can still be read.
    EXPECT_EQ(cardlist::value(listOf(page), id, Qt::ToolTipRole).toString(),
              ThermografieListPage::_subtitle(*f.db.stores().drawings().getThermogram(id)));
    EXPECT_TRUE(texts.title.startsWith("1. Hoofdverdeler")) << texts.title.toStdString();
    EXPECT_TRUE(texts.title.endsWith(QChar(0x2026))) << "cut with an ellipsis, not mid-letter";
    EXPECT_LE(texts.titleMetrics.horizontalAdvance(texts.title), texts.width);

    // Without temperatures the description is cut, on its one line.
    const ShownTexts plainTexts = shownTexts(page, other);
    ASSERT_EQ(plainTexts.subtitle.size(), 1);
    EXPECT_TRUE(plainTexts.subtitle[0].startsWith("Alleen een")) << plainTexts.subtitle[0].toStdString();
    EXPECT_TRUE(plainTexts.subtitle[0].endsWith(QChar(0x2026)));
    EXPECT_LE(plainTexts.subtitleMetrics.horizontalAdvance(plainTexts.subtitle[0]), plainTexts.width);
    // The card of two lines is taller than the one of one line.
    const QModelIndex twoLines = cardlist::indexOf(listOf(page), id);
    const QModelIndex oneLine = cardlist::indexOf(listOf(page), other);
    const CardDelegate *delegate = listOf(page)->cardDelegate();
    // Compares the painted cards and not just the rows, so a row that grows while its card stays
    // the same height fails as well.
    EXPECT_GT(delegate->cardRect(listOf(page)->visualRect(twoLines), twoLines).height(),
              delegate->cardRect(listOf(page)->visualRect(oneLine), oneLine).height());
    pagetest::screenshot(&f.navigator, "thermografie_list_1366");
}

TEST(ThermografieListPageTest, DraggingACardByItsHandleStoresTheNewOrder)
{
    Fixture f(1000);
    f.located("Eerste");
    f.located("Tweede");
    f.located("Derde");
    ThermografieListPage *page = f.open();
    // The target counts the gaps between cards, not the cards: of three rows, 3 is the gap below
    // the last. The first card thus ends at the bottom and the other two move up by one.
    ASSERT_TRUE(cardlist::dragCard(listOf(page), 0, 3));
    EXPECT_EQ(f.stored(), QStringList({"Tweede:0", "Derde:1", "Eerste:2"}));
    EXPECT_EQ(titles(page), QStringList({"1. Tweede", "2. Derde", "3. Eerste"}));

    // An editor open in the pane keeps the new place when it writes.
    const qint64 derde = *f.db.stores().drawings().getThermogrammen(f.inspectionId)[1].id();
    cardlist::clickCard(listOf(page), derde);
    ASSERT_TRUE(waitForPane(page, derde));
    ThermogramDetailView *view = page->detailView();
    ASSERT_TRUE(cardlist::dragCard(listOf(page), 1, 0));
    EXPECT_EQ(f.stored(), QStringList({"Derde:0", "Tweede:1", "Eerste:2"}));
    EXPECT_EQ(page->detailView(), view) << "the editor stays through the move";
    // This editor was loaded when its row had sort order 1, and the drag has made that 0. If it
    // wrote back the order it had read, the list would hold two rows with 1.
    measurementui::typeInto(page->detailView()->naamCodeField(), "V1");
    EXPECT_EQ(f.stored(), QStringList({"Derde:0", "Tweede:1", "Eerste:2"}));

    // With the keyboard alone: Ctrl+Down moves the current card one down, Ctrl+Up back.
    CardListView *list = listOf(page);
    list->setFocus();
    list->setCurrentIndex(cardlist::indexOf(list, derde));
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    // Polls until the order matches, as the move by keyboard may be stored a little after the key
    // press has returned.
    QTRY_COMPARE(f.stored(), QStringList({"Tweede:0", "Derde:1", "Eerste:2"}));
    EXPECT_EQ(titles(page), QStringList({"1. Tweede", "2. Derde", "3. Eerste"}));
    // Made current by id again, so that the key acts on this card wherever the first move has left
    // the current index.
    list->setCurrentIndex(cardlist::indexOf(list, derde));
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    QTRY_COMPARE(f.stored(), QStringList({"Derde:0", "Tweede:1", "Eerste:2"}));
}

TEST(ThermografieListPageTest, ADeleteAsksAndRemovesTheRowAndItsFilesInThePhotoFolderOnly)
{
    Fixture f(1000);
    ThermogramFields fields;
    fields.location = "Weg";
    fields.radiometricPath = f.file("documents/photos/1/beeld.is2", "IS2");
    fields.renderPath = f.file("documents/photos/1/beeld_render_1.png", "png");
    fields.photoPath = f.file("documents/photos/1/beeld_foto_1.png", "png");
    // Two side files that no field of the thermogram mentions; they share the full name of the
    // radiometric file, extension included, and have to be removed with it.
    const QString edits = f.file("documents/photos/1/beeld.is2.json", "{}");
    const QString areas = f.file("documents/photos/1/beeld.is2.areas.json", "[]");
    const qint64 id = f.thermogram(fields);
    ThermogramFields foreign;
    foreign.location = "Vreemd";
    // Outside documents/photos, so this picture is the user's own and deleting the thermogram must
    // leave it alone.
    foreign.radiometricPath = f.file("elders/vreemd.jpg", smallJpeg());
    const qint64 other = f.thermogram(foreign);
    ThermografieListPage *page = f.open();

    // Dutch comes last, so the rest of the test runs in Dutch. The title and the question are the
    // same in both languages; only the buttons are translated.
    for (const bool english : {true, false}) {
        AppLocalizations::setCurrentLanguage(english ? QStringLiteral("en") : QStringLiteral("nl"));
        QString title, message, confirmText, cancelText;
        uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
            title = d->windowTitle();
            message = d->message();
            confirmText = d->confirmButton()->text();
            cancelText = d->cancelButton()->text();
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        });
        clickDelete(page, id);
        QCoreApplication::processEvents();
        EXPECT_EQ(title, "Thermogram verwijderen");
        EXPECT_EQ(message,
                  "Weet je zeker dat je dit thermogram en de bijbehorende beelden wilt verwijderen?");
        EXPECT_EQ(confirmText, english ? "Delete" : "Verwijderen");
        EXPECT_EQ(cancelText, english ? "Cancel" : "Annuleren");
        // Cancelling must leave both rows in place, in either language.
        EXPECT_EQ(f.stored().size(), 2);
    }

    uitest::whenShown<ConfirmDialog>(
        [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    clickDelete(page, id);
    QCoreApplication::processEvents();
    // The remaining row keeps its stored order 1, since a delete does not number the others again.
    // The card counts its place in the list and so shows \"1. Vreemd\".
    EXPECT_EQ(f.stored(), QStringList({"Vreemd:1"}));
    // The paths are read from the local fields, which still hold them although the row is gone.
    for (const QString &path : {*fields.radiometricPath, *fields.renderPath, *fields.photoPath, edits, areas})
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(titles(page), QStringList({"1. Vreemd"}));

    // The Delete key on the current card asks as well.
    uitest::whenShown<ConfirmDialog>(
        [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    listOf(page)->setFocus();
    listOf(page)->setCurrentIndex(cardlist::indexOf(listOf(page), other));
    QTest::keyClick(listOf(page), Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.stored().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(*foreign.radiometricPath)) << "a file outside the photo folder stays";
    EXPECT_TRUE(page->cards()->emptyLabel()->isVisible());
}

TEST(ThermografieListPageTest, PicturesFromTheCameraDialogBecomeThermogramsOldestFirst)
{
    // Declared before the fixture, so it is in force before any page exists and until the last one
    // is gone. Without the tool the import still stores the pictures, but reports a message that
    // the snack bar must show.
    NoIrbridge noTool;
    Fixture f(1000);
    f.located("Bestaand");
    const QString oldest = f.file("in/oud.jpg", smallJpeg(8, 6));
    const QString middle = f.file("in/midden.jpg", smallJpeg(16, 12));
    const QString newest = f.env.filePath("in/verdwenen.jpg"); // gone before its import
    // Records what the dialog was asked, to check that one call was made and that it allowed
    // several pictures.
    std::vector<bool> multiSelect;
    ThermogramRadiometricActions::setCameraDialog([&](QWidget *, bool multi) {
        multiSelect.push_back(multi);
        // Handed over newest first, the reverse of the order in which the thermograms must be
        // stored.
        return QStringList({newest, middle, oldest});
    });
    ThermografieListPage *page = f.open();
    QStringList busyTexts;
    QObject watcher;
    // The watcher owns the timer, so both end with the test. The poll gathers the texts that come
    // and go while the pictures are imported one after another.
    auto *poll = new QTimer(&watcher);
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (page->busyText() && !busyTexts.contains(*page->busyText()))
            busyTexts << *page->busyText();
    });
    poll->start(1);
    page->_importFromCamera();
    // The first picture's text is up when the call returns; under load its import may end
    // before the poll first runs.
    if (page->busyText())
        busyTexts << *page->busyText();
    // The text is absent again once the last picture is done, so this waits for the whole series
    // and not for one picture.
    ASSERT_TRUE(uitest::waitUntil([page] { return !page->busyText(); }, 20000));
    poll->stop();
    EXPECT_EQ(multiSelect, std::vector<bool>({true}));

    const std::vector<Thermogram> all = f.db.stores().drawings().getThermogrammen(f.inspectionId);
    // One existing row and three chosen pictures: the one that has vanished gets a thermogram as
    // well, only without a file.
    ASSERT_EQ(all.size(), 4u);
    QStringList order;
    for (const Thermogram &t : all) {
        const QString path = t.radiometricPath().value_or(QString());
        // The width tells the pictures apart, whatever name they are stored under: 8 for the
        // oldest, 16 for the middle one. A row without a path counts as 0, while QImageReader
        // would give -1 for a file it cannot read.
        order << QString("%1:%2")
                     .arg(t.sortOrder())
                     .arg(path.isEmpty() ? 0 : QImageReader(path).size().width());
    }
    EXPECT_EQ(order, QStringList({"0:0", "1:8", "2:16", "3:0"}));
    EXPECT_EQ(page->selectedId(), all[1].id()) << "the oldest is selected";
    ASSERT_TRUE(waitForPane(page, *all[1].id()));
    const QStringList lines = snackText(page).split('\n');
    // The count comes first, then one line for each different message: the tool that is not there,
    // named once however many pictures met it, and one more.
    ASSERT_EQ(lines.size(), 3) << snackText(page).toStdString();
    EXPECT_EQ(lines[0], "3 thermogrammen geïmporteerd.");
    EXPECT_EQ(lines[1], ThermogramFileService::toolMissingMessage()) << "each distinct message once";
    EXPECT_FALSE(lines[2].isEmpty());
    EXPECT_TRUE(busyTexts.contains("Importeren 1 van 3…")) << busyTexts.join(", ").toStdString();

    // One picture: the singular.
    ThermogramRadiometricActions::setCameraDialog([&](QWidget *, bool) { return QStringList({oldest}); });
    page->_importFromCamera();
    ASSERT_TRUE(uitest::waitUntil([page] { return !page->busyText(); }, 20000));
    EXPECT_TRUE(snackText(page).startsWith("1 thermogram geïmporteerd.\n"));

    // Nothing chosen: nothing happens.
    ThermogramRadiometricActions::setCameraDialog([](QWidget *, bool) { return QStringList(); });
    page->_importFromCamera();
    // Still five: four from before and the single picture; the empty choice has added none.
    EXPECT_EQ(f.db.stores().drawings().getThermogrammen(f.inspectionId).size(), 5u);
}

TEST(ThermografieListPageTest, TheRegistryOpensTheListAndTheCameraEntriesStayHidden)
{
    Fixture f(1000);
    // Owned here, because this page is not pushed onto the navigator.
    std::unique_ptr<QWidget> page(createModulePage(ModulePage::thermografieList, f.inspectionId,
                                                   ScreenServices{f.db, PhotoService::instance()}));
    auto *list = qobject_cast<ThermografieListPage *>(page.get());
    ASSERT_NE(list, nullptr);
    // Asks isHidden() and not !isVisible(), which would be true for each widget on a page that is
    // not shown itself.
    EXPECT_TRUE(list->liveButton()->isHidden());
    EXPECT_TRUE(list->cameraButton()->isHidden());
    {
        FakeIrbridge tool;
        ThermogramRadiometricActions::setCameraDialog([](QWidget *, bool) { return QStringList(); });
        // Built after the tool and the dialog are in place, since the first page was made without
        // them. It is declared after the tool and so destroyed before it.
        ThermografieListPage withDialog(f.inspectionId, ScreenServices{f.db, PhotoService::instance()});
        EXPECT_FALSE(withDialog.cameraButton()->isHidden()) << "offered once a camera dialog is installed";
        EXPECT_FALSE(withDialog.liveButton()->isHidden());
    }
    ThermogramRadiometricActions::setCameraDialog({});
}

TEST(ThermografieListPageTest, ScreenshotOfAnIs2ThermogramWithCurrents)
{
    Fixture f(1366);
    Is2Description d;
    d.width = 160;
    d.height = 120;
    d.counts.assign(160 * 120, 1200);
    // A warm patch of 40 × 40 on an even ground of 1200, stored row by row. The value falls off
    // from the centre: 1200 + 40 · 10 = 1600 at x 80, y 60, and 1200 + (40 − 20 − 10) · 10 = 1300
    // at the corner x 60, y 40.
    for (int y = 40; y < 80; ++y)
        for (int x = 60; x < 100; ++x)
            d.counts[size_t(y * 160 + x)] =
                quint16(1200 + (40 - std::abs(y - 60) - std::abs(x - 80) / 2) * 10);
    // P1 lies on the peak of the patch and P2 on the even ground, so the two spots get different
    // readings.
    d.markers = {{"P1", 80, 60, true, 0, 0}, {"P2", 20, 100, true, 0, 0}};
    const QString source = f.file("in/kast.is2", is2Bytes(d));
    ThermogramFields fields;
    fields.location = "Meterkast";
    fields.description = "Verhoogde temperatuur op aansluiting L2";
    const qint64 id = f.thermogram(fields);
    f.located("Gang");
    ThermografieListPage *page = f.open();
    cardlist::clickCard(listOf(page), id);
    ASSERT_TRUE(waitForPane(page, id));
    ThermogramDetailView *view = page->detailView();
    view->radiometricActions()->_importRadiometric(source);
    ASSERT_TRUE(uitest::waitUntil([view] { return !view->isBusy(); }, 20000));
    // Fatal, because the loop below looks for the fields inside this table.
    ASSERT_NE(view->currentsTable(), nullptr);
    for (CustomTextField *field : view->currentsTable()->findChildren<CustomTextField *>())
        measurementui::typeInto(field, "12,5");
    EXPECT_FALSE(f.db.stores().drawings().getThermogram(id)->spotCurrentsJson().isEmpty());
    // The list has to pick up the picture from the import in the pane; the test does not ask it to
    // load again.
    ASSERT_TRUE(uitest::waitUntil([page, id] { return !thumbnailFile(page, id).isEmpty(); }));
    pagetest::screenshot(&f.navigator, "thermografie_is2_currents");
    pagetest::screenshotOfEnd(&f.navigator, view, "thermografie_is2_currents_end");
}

// Clicking through the cards opens each thermogram beside the list and changes nothing stored:
// T max, T ref and the difference stay what they were, also where the editor shows one decimal.
TEST(ThermografieListPageTest, ClickingThroughTheCardsChangesNoStoredTemperature)
{
    Fixture f(1366);
    // Two decimals, where the editor shows one: if it wrote back what it shows, 41.26 would turn
    // into 41.3. The first pair gives 73.45 − 20.45 = 53.0, and the last has a reference below
    // zero.
    const std::vector<std::pair<double, double>> temperatures = {
        {73.45, 20.45}, {60.25, 20.15}, {41.26, -3.05}};
    std::vector<qint64> ids;
    std::vector<RowMap> before;
    for (const auto &[tMax, tRef] : temperatures) {
        ThermogramFields fields;
        fields.tMax = tMax;
        fields.tRef = tRef;
        ids.push_back(f.thermogram(fields));
        // The whole row as read back from the database, so a change in any column it maps is
        // noticed, not only in the temperatures.
        before.push_back(f.db.stores().drawings().getThermogram(ids.back())->toMap());
    }
    ThermografieListPage *page = f.open();
    const QString firstSubtitle = cardlist::subtitle(listOf(page), ids[0]);
    EXPECT_TRUE(firstSubtitle.contains("ΔT 53.0 K")) << firstSubtitle.toStdString();
    // Two rounds, so that each card is also opened again after its editor has been replaced by
    // another.
    for (int round = 0; round < 2; ++round)
        for (const qint64 id : ids) {
            cardlist::clickCard(listOf(page), id);
            ASSERT_TRUE(waitForPane(page, id));
            QCoreApplication::processEvents();
        }
    // Leaves the last card of the loop too, so that its editor is closed like the others.
    cardlist::clickCard(listOf(page), ids[1]);
    ASSERT_TRUE(waitForPane(page, ids[1]));
    // Carries out the deletions put off with deleteLater(), so that anything an editor would still
    // write while it is destroyed has happened before the rows are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(f.db.stores().drawings().getThermogram(ids[i])->toMap(), before[i]) << i;
    EXPECT_EQ(cardlist::subtitle(listOf(page), ids[0]), firstSubtitle);
}
