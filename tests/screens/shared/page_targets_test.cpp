/*
 * Checks that pages open other pages through the PageTargets in their ScreenServices, and hand
 * those same targets on. A recording implementation answers each request for a page with an empty
 * widget whose object name spells out the request and its arguments. The page under test is shown
 * as the first page of a navigator, an entry is clicked or a method called, and the name of the
 * page on top then tells what was asked for. Popping after each step matters, because the name is
 * only read when exactly two pages are stacked.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/defect.h"
#include "models/inspection.h"
#include "screens/home/home_page.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/inspection/menu_card.h"
#include "screens/screen_targets.h"
#include "screens/settings/settings_page.h"
#include "screens/shared/page_targets.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "support/menu_test_support.h"
#include "widgets/navigator.h"

#include <QPushButton>
#include <QTest>

namespace {
// Targets that make an empty page named after the place asked for, and remember the services
// they were handed.
class RecordingTargets final : public PageTargets
{
public:
    // Mutable because the overrides that record into it are const. It grows with each request and
    // is never cleared, so it also shows repeats and order.
    mutable QStringList asked;
    // Holds the targets from the latest request only, so a test has to check it after each step.
    mutable const PageTargets *passedOn = nullptr;

    // The overrides that return a page all end here, so recording happens in one place. The new
    // widget has no parent; whoever asked for it takes it over.
    QWidget *page(const QString &name, const ScreenServices &services) const
    {
        asked << name;
        passedOn = services.targets;
        auto *widget = new QWidget;
        widget->setObjectName(name);
        return widget;
    }

    QWidget *modulePage(ModulePage page_, qint64 id, const ScreenServices &s) const override
    {
        // The enum goes in as its number, so an expected name has to be built with int(kind) as
        // well.
        return page(QStringLiteral("module:%1:%2").arg(int(page_)).arg(id), s);
    }
    QWidget *inspectionMenuPage(qint64 id, const ScreenServices &s) const override
    {
        return page(QStringLiteral("inspectionMenu:%1").arg(id), s);
    }
    QWidget *brandmeldInstallatieDetailPage(qint64 id, qint64 installatie, const QString &tab,
                                            const ScreenServices &s) const override
    {
        // The tab is filled in last, so a percent sign with a digit in its text is not taken for a
        // place to fill.
        return page(QStringLiteral("brandmeld:%1:%2:%3").arg(id).arg(installatie).arg(tab), s);
    }
    QWidget *switchboardDetailPage(qint64 board, qint64 id, const ScreenServices &s) const override
    {
        return page(QStringLiteral("switchboard:%1:%2").arg(board).arg(id), s);
    }
    QWidget *defectDetailPage(qint64 defect, qint64 id, const ScreenServices &s) const override
    {
        return page(QStringLiteral("defect:%1:%2").arg(defect).arg(id), s);
    }
    QWidget *meldingGevaarlijkeSituatiePage(qint64 id, const Defect &, int nummer,
                                            const ScreenServices &s) const override
    {
        // The defect is left out of the name; a request is known by its inspection id and number
        // alone.
        return page(QStringLiteral("melding:%1:%2").arg(id).arg(nummer), s);
    }
    QWidget *companyDetailsPage(const ScreenServices &s) const override { return page("companyDetails", s); }
    QWidget *standardsPage(const ScreenServices &s) const override { return page("standards", s); }
    QWidget *reportTemplatesPage(const ScreenServices &s) const override
    {
        return page("reportTemplates", s);
    }
    QWidget *pdfOpmaakPage(const ScreenServices &s) const override { return page("pdfOpmaak", s); }
    QWidget *rapportConstateringenPage(const ScreenServices &s) const override
    {
        return page("rapportConstateringen", s);
    }
    QWidget *standardChecklistsPage(const ScreenServices &s) const override
    {
        return page("standardChecklists", s);
    }
    QWidget *brandmeldStandaardPage(const ScreenServices &s) const override
    {
        return page("brandmeldStandaard", s);
    }
    // This and copySections make no page and record nothing; they return fixed values because the
    // class must implement them.
    qint64 duplicateInspection(Stores &, qint64, const QString &) const override { return 0; }
    std::optional<QString> copySections(QWidget *, Stores &, const Inspection &,
                                        const std::vector<Inspection> &) const override
    {
        return std::nullopt;
    }
};

// Changes a copy of the shared test services, so other tests keep theirs. Only the address of
// targets is stored, so the object must outlive every page built with the result.
ScreenServices servicesWith(const PageTargets &targets)
{
    ScreenServices services = menutest::services();
    services.targets = &targets;
    return services;
}

// A page built with recording targets, shown as the first page of a navigator.
struct Shown
{
    // Declared before navigator and so destroyed after it: the pages hold a pointer to these
    // targets until they are gone.
    RecordingTargets recording;
    Navigator navigator;

    // Builds Page with the given arguments followed by the services, so it fits constructors that
    // take the services last. The language is set before that, as texts may be read while the page
    // is built.
    template <typename Page, typename... Args> Page *show(Args... args)
    {
        AppLocalizations::setCurrentLanguage("nl");
        auto *page = new Page(args..., servicesWith(recording));
        navigator.push(page);
        navigator.resize(600, 800);
        navigator.show();
        return page;
    }
    // Depth 2 is the page under test plus the one it opened. When nothing opened, or more than one
    // page did, the result is empty and matches no expected name.
    QString top() const { return navigator.depth() == 2 ? navigator.topPage()->objectName() : QString(); }
};
} // namespace

TEST(PageTargetsTest, ServicesWithoutTargetsReachTheShellsAndHandedInOnesWin)
{
    const ScreenServices plain = menutest::services();
    // Addresses are compared, so an equal but separate object would not pass.
    EXPECT_EQ(&PageTargets::of(plain), &ScreenTargets::shell());
    // A named object, since servicesWith keeps its address.
    const RecordingTargets recording;
    EXPECT_EQ(&PageTargets::of(servicesWith(recording)), &recording);
}

TEST(PageTargetsTest, SettingsEntriesOpenTheHandedInTargetsAndPassThemOn)
{
    Shown shown;
    auto *settings = shown.show<SettingsPage>();
    // In the order of the entries on the page: entry i has to open name i.
    const QStringList expected = {
        "companyDetails",        "standards",          "reportTemplates",   "pdfOpmaak",
        "rapportConstateringen", "standardChecklists", "brandmeldStandaard"};
    // Guards the indexing below. More entries are allowed, but they are not clicked.
    ASSERT_GE(settings->entries().size(), size_t(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
        QTest::mouseClick(settings->entries()[size_t(i)], Qt::LeftButton);
        EXPECT_EQ(shown.top(), expected[i]) << i;
        EXPECT_EQ(shown.recording.passedOn, &shown.recording) << i;
        // Back to depth 1, or the next page would be the third and top() would give an empty text.
        shown.navigator.pop();
    }
    // The whole record at once: each target was asked for exactly once, and nothing else in
    // between.
    EXPECT_EQ(shown.recording.asked, expected);
}

TEST(PageTargetsTest, HomeOpensAnInspectionThroughTheHandedInTargets)
{
    Shown shown;
    shown.show<HomePage>()->openInspection(42);
    // The id has to arrive unchanged: 42 passed in gives "inspectionMenu:42".
    EXPECT_EQ(shown.top(), "inspectionMenu:42");
    EXPECT_EQ(shown.recording.passedOn, &shown.recording);
}

TEST(PageTargetsTest, InspectionMenuCardsOpenModulePagesOfTheHandedInTargets)
{
    // A stored inspection, because the menu page loads its data before its cards are used.
    const qint64 id = menutest::db().stores().inspections().createInspection(QString());
    const std::vector<std::pair<QString, ModulePage>> cards = {
        {"titlepage", ModulePage::titlePage},
        {"generaldata", ModulePage::generalData},
        {"download", ModulePage::download},
    };
    Shown shown;
    auto *menu = shown.show<InspectionMenuPage>(id);
    // The cards are looked up only after loading has ended.
    QTRY_VERIFY(!menu->isLoading());
    for (const auto &[key, kind] : cards) {
        // Stops with the key in the message when a card is missing, before the click would use a
        // null pointer.
        ASSERT_NE(menu->card(key), nullptr) << key.toStdString();
        QTest::mouseClick(menu->card(key), Qt::LeftButton);
        EXPECT_EQ(shown.top(), QStringLiteral("module:%1:%2").arg(int(kind)).arg(id)) << key.toStdString();
        shown.navigator.pop();
    }
}
