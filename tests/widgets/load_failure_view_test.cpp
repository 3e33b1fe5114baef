// A page whose first read is refused shows the failure with its cause and "Opnieuw proberen" in
// place of the spinner; once the cause is gone, trying again loads the page. Real database file,
// the table the page reads renamed away for the first read, theme applied, 1366×768.
#include "models/company_details.h"
#include "models/switchboard.h"
#include "models/title_page.h"
#include "screens/inspection/inspection_menu_page.h"
#include "screens/report_layout/title_page_screen.h"
#include "screens/settings/company_details_page.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "support/menu_test_support.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/first_field_focus.h"
#include "widgets/load_failure_view.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using menutest::db;
using uitest::waitUntil;

namespace {

struct Case
{
    const char *name;
    // The table whose absence refuses the page's read; read once first, so its schema stands.
    QString table;
    std::function<void()> readOnce;
    std::function<QWidget *(qint64 inspectionId)> make;
    std::function<bool(QWidget *)> loading;
};

std::vector<Case> cases()
{
    return {
        {"company details", QStringLiteral("company_details"),
         [] { db().stores().company().getCompanyDetails(); },
         [](qint64) { return new CompanyDetailsPage(menutest::services()); },
         [](QWidget *p) { return static_cast<CompanyDetailsPage *>(p)->isLoading(); }},
        {"title page", QStringLiteral("title_pages"), [] { db().stores().generalSections().getTitlePage(0); },
         [](qint64 id) { return new TitlePageScreen(id, menutest::services()); },
         [](QWidget *p) { return static_cast<TitlePageScreen *>(p)->isLoading(); }},
        {"inspection menu", QStringLiteral("switchboards"),
         [] { db().stores().switchboards().getSwitchboards(0); },
         [](qint64 id) { return new InspectionMenuPage(id, menutest::services()); },
         [](QWidget *p) { return static_cast<InspectionMenuPage *>(p)->isLoading(); }},
    };
}

bool spinnerShown(QWidget *page)
{
    for (BusySpinner *spinner : page->findChildren<BusySpinner *>())
        if (spinner->isVisible())
            return true;
    return false;
}

} // namespace

TEST(LoadFailureViewTest, ARefusedFirstReadShowsItsCauseAndTryingAgainLoadsThePage)
{
    AppTheme::apply(*qApp);
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        auto root = menutest::makeRoot();
        root->resize(1366, 768);
        const qint64 id = db().stores().inspections().createInspection();
        c.readOnce();
        db().execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_weg").arg(c.table));

        QWidget *page = c.make(id);
        root->navigator()->push(page);
        auto *failure = page->findChild<LoadFailureView *>();
        ASSERT_TRUE(failure);
        ASSERT_TRUE(waitUntil([&] { return failure->isVisible(); }));
        EXPECT_TRUE(c.loading(page));
        EXPECT_FALSE(spinnerShown(page));
        EXPECT_TRUE(failure->text().startsWith(QStringLiteral("Laden mislukt: ")))
            << failure->text().toStdString();
        EXPECT_GT(failure->text().size(), QStringLiteral("Laden mislukt: ").size()); // with its cause
        EXPECT_TRUE(failure->retryButton()->isVisible());
        EXPECT_EQ(failure->retryButton()->text(), QStringLiteral("Opnieuw proberen"));

        // Still refused: the failure again, not a spinner for good.
        QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return failure->isVisible(); }));
        EXPECT_TRUE(c.loading(page));

        // The cause gone, the keyboard alone: the button has the focus and Space presses it.
        db().execute(QStringLiteral("ALTER TABLE %1_weg RENAME TO %1").arg(c.table));
        ASSERT_TRUE(failure->retryButton()->hasFocus());
        QTest::keyClick(failure->retryButton(), Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return !c.loading(page); }));
        EXPECT_FALSE(failure->isVisible());
        EXPECT_FALSE(failure->isShown());
        EXPECT_FALSE(spinnerShown(page));
        auto *body = qobject_cast<QStackedWidget *>(failure->parentWidget());
        ASSERT_TRUE(body);
        EXPECT_NE(body->currentIndex(), 0);
        EXPECT_EQ(body->indexOf(failure), -1);
        // The keys go on in the loaded page: in its first field where it has one, never on the
        // back arrow next to where the button stood.
        QTest::qWait(100);
        if (QWidget *field = firstField(page))
            EXPECT_EQ(QApplication::focusWidget(), field);
        else
            EXPECT_EQ(QApplication::focusWidget(), page);
    }
}
