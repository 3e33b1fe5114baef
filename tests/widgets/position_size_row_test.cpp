// The position and size row typed into with the keyboard, its reports collected.
#include "widgets/app_theme.h"
#include "widgets/position_size_row.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct Report
{
    double x, y, w, h;
};

struct Row
{
    std::unique_ptr<PositionSizeRow> row;
    std::vector<Report> reports;

    // echo: the owner passes every report back at once, as the designer does.
    Row(double x, double y, double w, double h, bool locked = false, bool echo = false)
    {
        AppTheme::apply(*qApp);
        row = std::make_unique<PositionSizeRow>(QStringLiteral("Titel"), x, y, w, h, locked,
                                                [this, echo](double x, double y, double w, double h) {
                                                    reports.push_back({x, y, w, h});
                                                    if (echo)
                                                        row->setValues(x, y, w, h);
                                                });
        row->resize(520, 60);
        row->show();
        row->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(row.get()));
    }
    QStringList texts() const
    {
        return {row->xField()->text(), row->yField()->text(), row->wField()->text(), row->hField()->text()};
    }
    // The keyboard leaves the row's fields.
    void leave()
    {
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    }
    // Replaces a field's text as a user does: select all, type.
    void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }
};

} // namespace

TEST(PositionSizeRowTest, ShowsTheTopLeftCornerAndSizeInPercent)
{
    Row r(0.5, 0.15, 0.8, 0.1);
    EXPECT_EQ(r.texts(), QStringList({"10.0", "10.0", "80.0", "10.0"}));
    EXPECT_EQ(r.row->label(), QStringLiteral("Titel"));
    Row odd(0.82, 0.07, 0.3, 0.12);
    EXPECT_EQ(odd.texts(), QStringList({"67.0", "1.0", "30.0", "12.0"}));
}

TEST(PositionSizeRowTest, TypedValuesAreReadAndClamped)
{
    struct Case
    {
        const char *name;
        int field; // 0 X, 1 Y, 2 B, 3 H
        QString typed;
        Report expected;
    };
    // The row starts at x 0.5, y 0.15, w 0.8, h 0.10327 (shown as 10.0, 9.8, 80.0, 10.3).
    const std::vector<Case> cases = {
        {"a decimal comma", 0, "12,5", {0.525, 0.098 + 0.103 / 2, 0.8, 0.103}},
        {"zero width", 2, "0", {0.1 + 0.01, 0.098 + 0.103 / 2, 0.02, 0.103}},
        {"too wide", 2, "150", {0.1 + 0.5, 0.098 + 0.103 / 2, 1.0, 0.103}},
        {"centre past the right edge", 0, "95", {1.0, 0.098 + 0.103 / 2, 0.8, 0.103}},
        {"centre past the top", 1, "-50", {0.5, 0.0, 0.8, 0.103}},
        {"an exponent", 3, "2e1", {0.5, 0.098 + 0.1, 0.8, 0.2}},
        {"a huge exponent", 1, "1e999", {0.5, 1.0, 0.8, 0.103}},
    };
    for (const Case &c : cases) {
        Row r(0.5, 0.15, 0.8, 0.10327);
        QLineEdit *fields[] = {r.row->xField(), r.row->yField(), r.row->wField(), r.row->hField()};
        r.type(fields[c.field], c.typed);
        ASSERT_FALSE(r.reports.empty()) << c.name;
        const Report &got = r.reports.back();
        EXPECT_NEAR(got.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-9) << c.name;
        EXPECT_NEAR(got.w, c.expected.w, 1e-9) << c.name;
        EXPECT_NEAR(got.h, c.expected.h, 1e-9) << c.name;
        // What was typed stays until the owner passes values back.
        EXPECT_EQ(fields[c.field]->text(), c.typed) << c.name;
    }
}

TEST(PositionSizeRowTest, AFieldThatIsNoNumberReportsNothing)
{
    for (const char *text : {"", "abc", "-", "nan", "inf", "e1"}) {
        Row r(0.5, 0.15, 0.8, 0.1);
        r.type(r.row->hField(), QString::fromUtf8(text));
        EXPECT_TRUE(r.reports.empty()) << text;
        // Typing a number into it again reports at once.
        r.type(r.row->hField(), QStringLiteral("5"));
        ASSERT_EQ(r.reports.size(), 1u) << text;
        EXPECT_NEAR(r.reports.back().h, 0.05, 1e-12) << text;
    }
    // Each keystroke that leaves four numbers reports.
    Row r(0.5, 0.15, 0.8, 0.1);
    r.type(r.row->wField(), QStringLiteral("45"));
    EXPECT_EQ(r.reports.size(), 2u);
}

TEST(PositionSizeRowTest, OnlyThePairsThatChangedAreRewritten)
{
    struct Case
    {
        const char *name;
        Report next;
        QStringList expected; // after typing "7,5" in X and "33" in Y, then the owner's values
    };
    const std::vector<Case> cases = {
        // Only horizontal values from outside: Y and H keep what was typed.
        {"horizontal", {0.3, 0.15, 0.2, 0.1}, {"20.0", "33", "20.0", "10.0"}},
        {"vertical", {0.5, 0.4, 0.8, 0.2}, {"7,5", "30.0", "80.0", "20.0"}},
        {"nothing", {0.5, 0.15, 0.8, 0.1}, {"7,5", "33", "80.0", "10.0"}},
        {"NaN counts as changed", {std::nan(""), 0.15, 0.8, 0.1}, {"nan", "33", "80.0", "10.0"}},
    };
    for (const Case &c : cases) {
        Row r(0.5, 0.15, 0.8, 0.1);
        r.type(r.row->xField(), QStringLiteral("7,5"));
        r.type(r.row->yField(), QStringLiteral("33"));
        r.leave();
        r.row->setValues(c.next.x, c.next.y, c.next.w, c.next.h);
        EXPECT_EQ(r.texts(), c.expected) << c.name;
    }
    // A clamped width comes back as the clamped value.
    Row r(0.5, 0.15, 0.8, 0.1);
    r.type(r.row->wField(), QStringLiteral("150"));
    r.leave();
    const Report last = r.reports.back();
    r.row->setValues(last.x, last.y, last.w, last.h);
    EXPECT_EQ(r.row->wField()->text(), QStringLiteral("100.0"));
}

TEST(PositionSizeRowTest, AnOwnerThatPassesEachValueBackDoesNotDisturbTyping)
{
    // The owner stores every report and passes it back at once, as the designer does.
    struct Case
    {
        const char *name;
        int field;
        QString typed;
        QString whileTyping, afterLeaving;
        Report last;
    };
    const std::vector<Case> cases = {
        {"a decimal comma", 0, "12,5", "12,5", "12.5", {0.525, 0.15, 0.8, 0.1}},
        {"a clamped width", 2, "150", "150", "100.0", {0.1 + 0.5, 0.15, 1.0, 0.1}},
        {"a clamped centre", 0, "95", "95", "60.0", {1.0, 0.15, 0.8, 0.1}},
    };
    for (const Case &c : cases) {
        Row r(0.5, 0.15, 0.8, 0.1, false, true);
        QLineEdit *fields[] = {r.row->xField(), r.row->yField(), r.row->wField(), r.row->hField()};
        r.type(fields[c.field], c.typed);
        EXPECT_EQ(fields[c.field]->text(), c.whileTyping) << c.name;
        EXPECT_EQ(int(r.reports.size()), c.typed.size()) << c.name;
        const Report &got = r.reports.back();
        EXPECT_NEAR(got.x, c.last.x, 1e-9) << c.name;
        EXPECT_NEAR(got.w, c.last.w, 1e-9) << c.name;
        // Leaving the field shows the stored value.
        fields[(c.field + 1) % 4]->setFocus();
        EXPECT_EQ(fields[c.field]->text(), c.afterLeaving) << c.name;
        EXPECT_EQ(r.reports.size(), size_t(c.typed.size())) << c.name;
    }
}

TEST(PositionSizeRowTest, LockedFieldsCannotBeEditedButFollowTheOwner)
{
    Row r(0.5, 0.15, 0.8, 0.1, true);
    for (QLineEdit *field : {r.row->xField(), r.row->yField(), r.row->wField(), r.row->hField()}) {
        EXPECT_FALSE(field->isEnabled());
    }
    QTest::keyClicks(r.row->xField(), QStringLiteral("5"));
    EXPECT_TRUE(r.reports.empty());
    EXPECT_EQ(r.row->xField()->text(), QStringLiteral("10.0"));
    r.row->setValues(0.5, 0.5, 0.6, 0.35);
    EXPECT_EQ(r.texts(), QStringList({"20.0", "32.5", "60.0", "35.0"}));
    r.row->setLocked(false);
    EXPECT_TRUE(r.row->xField()->isEnabled());
}
