// A page that opens puts the focus in its first field, also when it builds its fields after
// loading, so keys typed right after opening go somewhere; a control the user chose first keeps
// the focus. Theme applied, keys sent to the real widgets.
#include "models/company_details.h"
#include "screens/settings/company_details_page.h"
#include "services/database/company_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/first_field_focus.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Shows an active navigator with an empty page at the bottom, so a page under test is pushed on
// top of another and can be popped again.
struct Window
{
    Window()
    {
        AppTheme::apply(*qApp);
        navigator.resize(1366, 768);
        navigator.push(new QWidget);
        navigator.show();
        // Keyboard focus only lands in an active window, so the tests depend on this wait. It is
        // an EXPECT because GoogleTest's fatal ASSERT macros do not compile in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&navigator));
    }
    Navigator navigator;
};

// A page that shows a button, a read-only field and its editable fields only after a while, as a
// page that loads does.
QWidget *loadingPage(int afterMs, QLineEdit **name, QPushButton **button)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Laden…"), page));
    *button = new QPushButton(QStringLiteral("Importeren"), page);
    layout->addWidget(*button);
    *name = new QLineEdit(page);
    (*name)->hide();
    // Made after name but laid out above it, so child order and layout order disagree about which
    // of the two comes first.
    auto *readOnly = new QLineEdit(QStringLiteral("vast"), page);
    readOnly->setReadOnly(true);
    readOnly->hide();
    layout->addWidget(readOnly);
    layout->addWidget(*name);
    // The page is the timer's context object: if it is deleted before the timeout, the callback
    // does not run and the field pointers are not used. The lambda captures the field itself,
    // since the parameter points at a variable of the caller.
    QTimer::singleShot(afterMs, page, [name = *name, readOnly] {
        readOnly->show();
        name->show();
    });
    return page;
}

} // namespace

TEST(FirstFieldFocusTest, KeysTypedRightAfterOpeningGoIntoTheFirstFieldOnceItShows)
{
    Window w;
    QLineEdit *name = nullptr;
    QPushButton *button = nullptr;
    QWidget *page = loadingPage(150, &name, &button);
    w.navigator.push(page);
    // The timer cannot fire before the event loop runs, so name is still hidden here; the button,
    // though visible, does not count as a field.
    EXPECT_EQ(firstField(page), nullptr) << "nothing to type in yet";
    ASSERT_TRUE(uitest::waitUntil([&] { return name->hasFocus(); }));
    EXPECT_EQ(firstField(page), name) << "past the button and the read-only field";
    // Sent to whatever has the focus, not to name, so the text arrives only if the focus is right.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Meterkast"));
    EXPECT_EQ(name->text(), QStringLiteral("Meterkast"));
}

TEST(FirstFieldFocusTest, AControlChosenBeforeTheFieldsShowKeepsTheFocus)
{
    Window w;
    QLineEdit *name = nullptr;
    QPushButton *button = nullptr;
    QWidget *page = loadingPage(150, &name, &button);
    w.navigator.push(page);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(uitest::waitUntil([&] { return name->isVisible(); }));
    // Leaves time for a focus change that comes after the field has shown; checking at once could
    // miss it.
    QTest::qWait(100);
    EXPECT_TRUE(button->hasFocus());
}

TEST(FirstFieldFocusTest, TheCompanyDetailsTakeWhatIsTypedRightAfterOpening)
{
    Window w;
    TestEnv env;
    TestDatabase db(env.databasePath());
    auto *page = new CompanyDetailsPage(ScreenServices{db, PhotoService::instance()});
    w.navigator.push(page);
    ASSERT_TRUE(uitest::waitUntil([&] { return !page->isLoading(); }));
    ASSERT_TRUE(uitest::waitUntil([&] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }));
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(page->isAncestorOf(focus));
    EXPECT_EQ(focus, firstField(page));
    QTest::keyClicks(focus, QStringLiteral("Rovelin Keuringen"));
    EXPECT_EQ(static_cast<QLineEdit *>(focus)->text(), QStringLiteral("Rovelin Keuringen"));
    w.navigator.pop();
    // Carries out deferred deletes at once, so a page that goes through deleteLater() is gone
    // before the record is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Stored in the company's record.
    const std::optional<CompanyDetails> stored = db.stores().company().getCompanyDetails();
    ASSERT_TRUE(stored.has_value());
    bool found = false;
    // A match in one column is enough, so the check does not depend on which column the first
    // field writes.
    for (const auto &[column, value] : stored->toMap())
        found = found || (value.isText() && value.asText() == QStringLiteral("Rovelin Keuringen"));
    EXPECT_TRUE(found);
}
