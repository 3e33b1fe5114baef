/*
 * Checks which items the navigation bar offers on each screen and what a click on them does to the
 * page stack. The first test builds bars on their own and compares their labels with a table. The
 * other two create an inspection, put a bar inside a page and push that page on the navigator of a
 * fresh root. They then click items by label and follow the result through the navigator's depth
 * and top page.
 */
#include <gtest/gtest.h>

#include "screens/defects/defects_list_page.h"
#include "screens/defects/herstel_overview_page.h"
#include "screens/drawings/tekeningen_list_page.h"
#include "screens/emergency_lighting/noodverlichting_list_page.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/solar/solar_installations_list_page.h"
#include "screens/switchboards/switchboards_list_page.h"
#include "screens/thermography/thermografie_list_page.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/menu_test_support.h"
#include "widgets/navigation_bar.h"
#include "widgets/snack_bar.h"

#include <QToolButton>
#include <QVBoxLayout>

using menutest::db;

namespace {

// A page that shows the bar under its own content, as the module screens do.
QWidget *pageWithBar(InspectionNavBar *bar)
{
    // The page has no parent yet; the navigator receives it on push. Adding the bar to the layout
    // makes it a child of the page, so it is destroyed together with the page and needs no delete
    // in the tests.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addStretch(1);
    return page;
}

} // namespace

TEST(InspectionNavBarTest, ShowsTheItemsOfEachScreen)
{
    struct Case
    {
        // Used only in the failure message, to tell which row of the table went wrong.
        const char *screen;
        bool showMenuButton;
        std::optional<NavSection> current;
        bool isBrandmeld;
        QStringList labels;
    };
    // The rows follow a few rules. "Inspecties" always comes first, the menu button adds
    // "Inspectie" behind it, and the current section is left out: the ten labels of the details
    // screen become nine on switchboards, without "Verdelers". A fire-alarm inspection keeps the
    // same two items with or without the menu button.
    const std::vector<Case> cases = {
        {"menu of an installation inspection",
         false,
         std::nullopt,
         false,
         {"Inspecties", "Verdelers", "Zonnestroom", "Noodverlichting", "Accu", "Gebreken", "Thermografie",
          "Herstel", "Tekeningen"}},
        {"menu of a fire-alarm inspection", false, std::nullopt, true, {"Inspecties", "Gebreken"}},
        {"fire-alarm with menu button", true, std::nullopt, true, {"Inspecties", "Gebreken"}},
        {"inspection details",
         true,
         std::nullopt,
         false,
         {"Inspecties", "Inspectie", "Verdelers", "Zonnestroom", "Noodverlichting", "Accu", "Gebreken",
          "Thermografie", "Herstel", "Tekeningen"}},
        {"switchboards",
         true,
         NavSection::switchboards,
         false,
         {"Inspecties", "Inspectie", "Zonnestroom", "Noodverlichting", "Accu", "Gebreken", "Thermografie",
          "Herstel", "Tekeningen"}},
        {"solar",
         true,
         NavSection::solar,
         false,
         {"Inspecties", "Inspectie", "Verdelers", "Noodverlichting", "Accu", "Gebreken", "Thermografie",
          "Herstel", "Tekeningen"}},
        {"emergency lighting",
         true,
         NavSection::noodverlichting,
         false,
         {"Inspecties", "Inspectie", "Verdelers", "Zonnestroom", "Accu", "Gebreken", "Thermografie",
          "Herstel", "Tekeningen"}},
        {"defects",
         true,
         NavSection::defects,
         false,
         {"Inspecties", "Inspectie", "Verdelers", "Zonnestroom", "Noodverlichting", "Accu", "Thermografie",
          "Herstel", "Tekeningen"}},
        {"thermography",
         true,
         NavSection::thermografie,
         false,
         {"Inspecties", "Inspectie", "Verdelers", "Zonnestroom", "Noodverlichting", "Accu", "Gebreken",
          "Herstel", "Tekeningen"}},
    };
    for (const Case &c : cases) {
        // No inspection is created for id 1, as the test only reads labels and height and clicks
        // nothing.
        InspectionNavBar bar(1, c.showMenuButton, c.current, c.isBrandmeld);
        EXPECT_EQ(bar.itemLabels(), c.labels) << c.screen;
        EXPECT_EQ(bar.height(), 56) << c.screen;
    }
}

TEST(InspectionNavBarTest, InspectiesLeavesOneHomeScreen)
{
    const qint64 id = db().stores().inspections().createInspection();
    auto root = menutest::makeRoot();
    Navigator *navigator = root->navigator();
    navigator->push(new InspectionMenuPage(id, menutest::services()));
    navigator->push(pageWithBar(new InspectionNavBar(id, true, NavSection::defects, false)));
    auto *bar = new InspectionNavBar(id, true, NavSection::switchboards, false);
    navigator->push(pageWithBar(bar));
    // The home page from the root, the menu and two module pages. Several pages must lie above
    // home, or the click below could not be told from a single step back.
    ASSERT_EQ(navigator->depth(), 4);

    // One click has to drop three pages at once. The bar sits on one of them, so it is not used
    // again after this.
    QTest::mouseClick(bar->item("Inspecties"), Qt::LeftButton);
    EXPECT_EQ(navigator->depth(), 1);
    ASSERT_NE(navigator->topPage(), nullptr);
    EXPECT_EQ(navigator->topPage()->objectName(), "homePage");
    // Confirms that the existing home page was uncovered and no second one was pushed on top of
    // it.
    EXPECT_FALSE(navigator->canPop());
}

TEST(InspectionNavBarTest, ItemsPushTheirPagesOnTop)
{
    const qint64 id = db().stores().inspections().createInspection();
    auto root = menutest::makeRoot();
    Navigator *navigator = root->navigator();
    auto *bar = new InspectionNavBar(id, true, std::nullopt, false);
    navigator->push(pageWithBar(bar));
    // Holds the expected depth from here on. Each check that expects a new page raises it inside
    // the assertion, which evaluates its arguments once.
    int depth = navigator->depth();

    // "Inspectie" opens a new menu of the inspection; repeated taps stack further pages.
    QTest::mouseClick(bar->item("Inspectie"), Qt::LeftButton);
    ASSERT_EQ(navigator->depth(), ++depth);
    auto *menu = qobject_cast<InspectionMenuPage *>(navigator->topPage());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->inspectionId(), id);
    // Removes the menu again, so the counter has to go down with it before the module items are
    // tried.
    navigator->pop();
    --depth;

    // Each item opens its module's page.
    const std::vector<std::pair<QString, std::function<bool(QWidget *)>>> items = {
        {"Verdelers", [](QWidget *page) { return qobject_cast<SwitchboardsListPage *>(page) != nullptr; }},
        {"Zonnestroom",
         [](QWidget *page) { return qobject_cast<SolarInstallationsListPage *>(page) != nullptr; }},
        {"Noodverlichting",
         [](QWidget *page) { return qobject_cast<NoodverlichtingListPage *>(page) != nullptr; }},
        {"Gebreken", [](QWidget *page) { return qobject_cast<DefectsListPage *>(page) != nullptr; }},
        {"Thermografie", [](QWidget *page) { return qobject_cast<ThermografieListPage *>(page) != nullptr; }},
        {"Herstel", [](QWidget *page) { return qobject_cast<HerstelOverviewPage *>(page) != nullptr; }},
        {"Tekeningen", [](QWidget *page) { return qobject_cast<TekeningenListPage *>(page) != nullptr; }},
        {"Verdelers", [](QWidget *page) { return qobject_cast<SwitchboardsListPage *>(page) != nullptr; }},
    };
    // Pages are not popped between clicks, so the stack grows by eight. The bar is covered after
    // the first one, but QTest sends the click to the button directly. "Verdelers" is both first
    // and last in the list: the second click must push another page and not return to the earlier
    // one.
    for (const auto &[label, isExpectedPage] : items) {
        QTest::mouseClick(bar->item(label), Qt::LeftButton);
        EXPECT_EQ(navigator->depth(), ++depth) << label.toStdString();
        // The cast gives null for a page of another class, so a wrong page fails here even when
        // the depth is right.
        EXPECT_TRUE(isExpectedPage(navigator->topPage())) << label.toStdString();
    }

    // "Accu" only tells that it is coming.
    QTest::mouseClick(bar->item("Accu"), Qt::LeftButton);
    // The counter is not raised here: the item must leave the stack alone and answer with a
    // message only.
    EXPECT_EQ(navigator->depth(), depth);
    SnackBar *snack = SnackBar::current(bar);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), "Accu-installaties: binnenkort beschikbaar");
    EXPECT_EQ(snack->duration(), std::chrono::milliseconds(4000));
}
