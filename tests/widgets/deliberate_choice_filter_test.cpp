// Drop-down lists change only on a pick from the open list: wheel turns and keys passing by a
// closed list change nothing. The application theme is applied as the app does.
#include "support/test_env.h"
#include "support/wheel.h"
#include "widgets/app_theme.h"
#include "widgets/custom_dropdown.h"
#include "widgets/deliberate_choice_filter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Sends one wheel event to the middle of the target. 120 units make one notch, so -2 gives an
// angle delta of -240, a turn that scrolls down. sendEvent() delivers at once, so the caller can
// check the effect on its next line.
void turnWheel(QWidget *target, int notches)
{
    const QPointF at = QRectF(target->rect()).center();
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// A page that scrolls, with a drop-down list of each kind on it.
struct Page
{
    QScrollArea area;
    QWidget *content = nullptr;
    CustomDropdown *dropdown = nullptr;
    QComboBox *plain = nullptr;
    QSpinBox *spin = nullptr;
    QStringList reported;

    Page()
    {
        content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        // The callback keeps a pointer to this Page, so a Page has to stay where it was built; its
        // QScrollArea member cannot be copied, which rules out copies.
        dropdown = new CustomDropdown({.label = QStringLiteral("Aardingsstelsel"),
                                       .value = QStringLiteral("TN-S"),
                                       .items = {"TT", "TN-S", "TN-C-S"},
                                       .onChanged = [this](const QString &t) { reported.append(t); }},
                                      content);
        plain = new QComboBox(content);
        plain->addItems({"Overslaan", "Overnemen zonder markeren", "Overnemen en markeren"});
        spin = new QSpinBox(content);
        spin->setValue(5);
        layout->addWidget(dropdown);
        layout->addWidget(plain);
        layout->addWidget(spin);
        // Makes the content far taller than the 300 px area, so the page has something to scroll.
        layout->addSpacing(2000);
        // The area takes ownership of content, and with it of the controls laid out on it.
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(400, 300);
        area.show();
        // A constructor cannot use ASSERT_TRUE, which needs to return a value of type void, so a
        // failure here is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
};

// Applies the theme again before each test, so a test starts from the application's usual setup;
// m_env is constructed before SetUp() runs and lives until the test has ended.
class DeliberateChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override { AppTheme::apply(*qApp); }
    TestEnv m_env;
};

} // namespace

TEST_F(DeliberateChoiceTest, WheelAndKeysOverAClosedListChangeNothing)
{
    Page page;
    struct Case
    {
        const char *name;
        QComboBox *combo;
    };
    const std::vector<Case> cases = {{"CustomDropdown", page.dropdown->comboBox()},
                                     {"QComboBox", page.plain}};
    for (const Case &c : cases) {
        // The dropdown starts on "TN-S", index 1 of the sorted "TN-C-S", "TN-S", "TT", so it has a
        // neighbour on both sides. The plain list starts at index 0, where a turn down would have
        // moved it.
        const int before = c.combo->currentIndex();
        // Without focus and with focus: the wheel never turns a closed list.
        turnWheel(c.combo, -1);
        turnWheel(c.combo, 1);
        c.combo->setFocus();
        turnWheel(c.combo, -2);
        EXPECT_EQ(c.combo->currentIndex(), before) << c.name;
        EXPECT_FALSE(c.combo->view()->isVisible()) << c.name;

        // Keys that would step through the entries open the list instead.
        for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_T}) {
            // Key_T stands for typing a letter, which in a stock combo box jumps to an entry
            // beginning with it, such as "TT". Here it has to open the list and leave the index
            // alone.
            QTest::keyClick(c.combo, Qt::Key(key));
            EXPECT_EQ(c.combo->currentIndex(), before) << c.name << " key " << key;
            EXPECT_TRUE(c.combo->view()->isVisible()) << c.name << " key " << key;
            // Closed again, so that the next key also meets a closed list.
            c.combo->hidePopup();
        }
    }
    // Covers the CustomDropdown only: no turn or key reached its onChanged, not even in passing.
    EXPECT_TRUE(page.reported.isEmpty());
    // A spin box without focus keeps its value too; it takes no focus from the wheel.
    page.plain->setFocus();
    turnWheel(page.spin, 1);
    EXPECT_EQ(page.spin->value(), 5);
    EXPECT_FALSE(page.spin->hasFocus());
    // A stock spin box has Qt::WheelFocus, with which a turn of the wheel gives it the focus.
    // StrongFocus leaves Tab and click as the ways in.
    EXPECT_EQ(page.spin->focusPolicy(), Qt::StrongFocus);
}

TEST_F(DeliberateChoiceTest, APickFromTheOpenListStillCounts)
{
    Page page;
    QComboBox *combo = page.dropdown->comboBox();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down); // opens the list on the current entry "TN-S"
    QAbstractItemView *view = combo->view();
    ASSERT_TRUE(view->isVisible());
    // Moves the highlight from "TN-S" to "TT"; the choice itself waits for Return.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_TRUE(page.reported.isEmpty()) << "moving the highlight is no choice";
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(page.reported, QStringList({"TT"}));
    EXPECT_EQ(page.dropdown->currentChoice(), std::optional<QString>("TT"));

    // A click on an entry of the open list.
    combo->showPopup();
    ASSERT_TRUE(view->isVisible());
    // Row 0 is "TN-C-S", although "TT" was given first, because the dropdown sorts its items.
    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the view.
    const QRect first = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(page.reported, QStringList({"TT", "TN-C-S"}));
}

TEST_F(DeliberateChoiceTest, TheSharedDropdownIsSafeAlsoWithoutTheAppWideFilter)
{
    // Takes the filter off the application, so what still holds the value below is the dropdown's
    // own doing.
    qApp->removeEventFilter(&DeliberateChoiceFilter::instance());
    Page page;
    turnWheel(page.dropdown->comboBox(), -1);
    page.dropdown->comboBox()->setFocus();
    QTest::keyClick(page.dropdown->comboBox(), Qt::Key_Down);
    // Closing the list without a pick is no choice either, so the value stays "TN-S".
    page.dropdown->comboBox()->hidePopup();
    EXPECT_EQ(page.dropdown->currentChoice(), std::optional<QString>("TN-S"));
    EXPECT_TRUE(page.reported.isEmpty());
    // The application object is shared with the tests that follow, so the filter goes back on. The
    // checks above are EXPECT and not ASSERT, so a failing one does not skip this line.
    DeliberateChoiceFilter::installApplicationWide(*qApp);
}

TEST_F(DeliberateChoiceTest, AnEditableListKeepsHomeAndEndForTheText)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"Kelder", "Zolder"});
    combo.setCurrentIndex(0);
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    combo.setFocus();
    // Sent to the combo box, not to its line edit; the cursor position shows that the key reached
    // the text.
    QTest::keyClick(&combo, Qt::Key_Home);
    EXPECT_EQ(combo.lineEdit()->cursorPosition(), 0);
    EXPECT_FALSE(combo.view()->isVisible());
    QTest::keyClick(&combo, Qt::Key_End);
    // Behind the last of the six letters of "Kelder".
    EXPECT_EQ(combo.lineEdit()->cursorPosition(), 6);
    turnWheel(&combo, -1);
    EXPECT_EQ(combo.currentIndex(), 0);
    // Down has no use in a single line of text, so here it opens the list as it does for a list
    // that is not editable.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_TRUE(combo.view()->isVisible());
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.hidePopup();
}

TEST_F(DeliberateChoiceTest, TheWheelOverAnUnfocusedValueControlScrollsThePageInstead)
{
    QScrollArea area;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *slider = new QSlider(Qt::Horizontal, content);
    slider->setRange(0, 100);
    // Away from both ends of the range, so a turn either way would show.
    slider->setValue(20);
    auto *date = new QDateEdit(QDate(2024, 5, 1), content);
    auto *number = new QDoubleSpinBox(content);
    number->setValue(3.5);
    auto *tabs = new QTabBar(content);
    tabs->addTab(QStringLiteral("Opmaak"));
    tabs->addTab(QStringLiteral("Teksten"));
    auto *other = new QLineEdit(content);
    for (QWidget *w : std::initializer_list<QWidget *>{slider, date, number, tabs, other})
        layout->addWidget(w);
    layout->addSpacing(2000);
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.resize(400, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // Parks the focus on a field that is not tested, so none of the four controls has it.
    other->setFocus();

    struct Case
    {
        const char *name;
        QWidget *control;
        // Gives the value as text, so one comparison serves a number, a date and a tab index.
        std::function<QString()> value;
    };
    const std::vector<Case> cases = {
        {"slider", slider, [&] { return QString::number(slider->value()); }},
        {"date", date, [&] { return date->date().toString(Qt::ISODate); }},
        {"spin box", number, [&] { return QString::number(number->value()); }},
        {"tab bar", tabs, [&] { return QString::number(tabs->currentIndex()); }},
    };
    for (const Case &c : cases) {
        const QString before = c.value();
        uitest::turnWheelOver(c.control, 1);
        // The two turns do not cancel out: +1 and -3 leave -2, so a control that obeyed them would
        // not end where it began.
        uitest::turnWheelOver(c.control, -3);
        EXPECT_EQ(c.value(), before) << c.name;
        EXPECT_FALSE(c.control->hasFocus()) << c.name;
        EXPECT_NE(c.control->focusPolicy(), Qt::WheelFocus) << c.name;
        // Not taken: the wheel goes on to the page under the control.
        QWheelEvent wheel(QPointF(5, 5), c.control->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // This event is built here because its accepted flag has to be read afterwards. A control
        // that accepted it would keep the wheel from the page.
        QApplication::sendEvent(c.control, &wheel);
        EXPECT_FALSE(wheel.isAccepted()) << c.name;
    }
    // Once the user has given the control the focus, the wheel is theirs.
    slider->setFocus();
    uitest::turnWheelOver(slider, 1);
    // How far a notch moves the slider depends on its settings, so only the change is checked.
    EXPECT_NE(slider->value(), 20);
    // A scroll bar stays a scroll bar.
    QScrollBar *bar = area.verticalScrollBar();
    bar->setValue(100);
    // The bar starts at 100, below the top; a turn down has to raise its value, without the bar
    // having been given the focus.
    turnWheel(bar, -1);
    EXPECT_GT(bar->value(), 100);
}

TEST_F(DeliberateChoiceTest, EnterPressesAFocusedButtonAndTheScrollingPageIsNoTabStop)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("Nieuwe Inspectie"), &window);
    auto *tool = new QToolButton(&window);
    auto *area = new QScrollArea(&window);
    auto *content = new QWidget;
    auto *field = new QLineEdit(content);
    (new QVBoxLayout(content))->addWidget(field);
    area->setWidget(content);
    area->setWidgetResizable(true);
    layout->addWidget(button);
    layout->addWidget(tool);
    layout->addWidget(area);
    int pressed = 0;
    int toolPressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    QObject::connect(tool, &QToolButton::clicked, [&] { ++toolPressed; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();

    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    // The Enter key of the numeric keypad is a key of its own, Key_Enter, and not Key_Return. With
    // Space that makes three ways to press, hence the count of 3.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(pressed, 3);
    tool->setFocus();
    QTest::keyClick(tool, Qt::Key_Return);
    EXPECT_EQ(toolPressed, 1);

    // Tab from the last button goes straight into the page's first field.
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(tool, Qt::Key_Tab);
    EXPECT_TRUE(field->hasFocus());
}
