/*
 * Builds CustomDropdown from a config and checks the order of its entries, which value counts as
 * chosen and when a choice is reported; a last test checks where SectionHeader puts its title and
 * trailing control. A value that is not among the items shows as no choice, yet the dropdown
 * remembers it and shows it once the items include it. Opening the list reports nothing, a pick in
 * it does.
 */
#include "widgets/custom_dropdown.h"
#include "widgets/section_header.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(CustomDropdownTest, ListsItemsInNaturalOrderUnlessSortingIsOff)
{
    struct Case
    {
        QStringList items;
        bool sortItems;
        QStringList expected;
    };
    // Natural order compares runs of digits as numbers: "9" comes before "10" and "Verdeler 2"
    // before "Verdeler 10", where comparing characters would put the "1" first. With sorting off
    // the given order stays.
    const std::vector<Case> cases = {
        {{"10", "9", "abc", "Abc"}, true, {"9", "10", "Abc", "abc"}},
        {{"Rd", "Or", "Ge", "Bl", "Pa", "Gr", "I"}, false, {"Rd", "Or", "Ge", "Bl", "Pa", "Gr", "I"}},
        {{"Verdeler 10", "Verdeler 2"}, true, {"Verdeler 2", "Verdeler 10"}},
        {{}, true, {}},
    };
    for (const Case &c : cases) {
        CustomDropdown dropdown(
            {.label = "Klasse", .value = std::nullopt, .items = c.items, .sortItems = c.sortItems});
        EXPECT_EQ(dropdown.entries(), c.expected) << c.items.join('|').toStdString();
    }
}

TEST(CustomDropdownTest, ShowsTheValueOnlyWhenItIsAmongTheItems)
{
    struct Case
    {
        std::optional<QString> value;
        std::optional<QString> shown;
    };
    // The match is exact: "ge" does not select "Ge".
    const std::vector<Case> cases = {
        {QStringLiteral("Ge"), QStringLiteral("Ge")},
        {QStringLiteral("Xx"), std::nullopt},
        {QStringLiteral("ge"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        CustomDropdown dropdown(
            {.label = "Klasse", .value = c.value, .items = {"Rd", "Ge", "Bl"}, .sortItems = false});
        EXPECT_EQ(dropdown.currentChoice(), c.shown);
        EXPECT_EQ(dropdown.entries().size(), 3); // no empty entry added
    }
}

TEST(CustomDropdownTest, ReportsTheChosenText)
{
    // Declared before the dropdown, so it outlives the callback that refers to it.
    QStringList chosen;
    CustomDropdown dropdown({.label = "Systeem",
                             .value = QStringLiteral("TN-S"),
                             .items = {"TT", "TN-S", "TN-C-S"},
                             .onChanged = [&](const QString &t) { chosen.append(t); }});
    dropdown.show();
    // Natural order: "TN-C-S", "TN-S", "TT". An arrow key opens the list; the pick is made in it.
    QTest::keyClick(dropdown.comboBox(), Qt::Key_Down);
    EXPECT_TRUE(chosen.isEmpty());
    QAbstractItemView *list = dropdown.comboBox()->view();
    ASSERT_TRUE(list->isVisible());
    // One step down from the current "TN-S" is "TT", the last entry; Return then picks it.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(chosen, QStringList{"TT"});
    dropdown.setValue(QStringLiteral("onbekend"));
    EXPECT_EQ(dropdown.currentChoice(), std::nullopt);
    // No new setValue() is needed: the value set above was kept while it had no entry.
    dropdown.setItems({"onbekend", "TT"});
    EXPECT_EQ(dropdown.currentChoice(), QStringLiteral("onbekend"));
}

TEST(SectionHeaderTest, PutsTheTrailingControlAtTheRightEnd)
{
    auto *button = new QPushButton(QStringLiteral("+"));
    SectionHeader header(QStringLiteral("Adres"), button);
    header.resize(400, 50);
    header.show();
    EXPECT_EQ(header.titleLabel()->text(), QStringLiteral("Adres"));
    EXPECT_TRUE(header.titleLabel()->font().bold());
    EXPECT_EQ(header.titleLabel()->palette().color(QPalette::WindowText), QColor(0x19, 0x76, 0xD2));
    // QRect::right() is the last column inside the rectangle, 399 for a width of 400, so equality
    // means no margin on the right.
    EXPECT_EQ(button->geometry().right(), header.rect().right());
}
