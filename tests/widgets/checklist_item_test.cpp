// The checklist item control: what it marks and what a click reports.
#include "widgets/app_theme.h"
#include "widgets/checklist_item.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with one item whose owner stores what the item reports, as the editors do.
struct Owner
{
    QWidget window;
    ChecklistItem *item = nullptr;
    QString value;
    QStringList reported;

    Owner(const QString &initial, bool showChoiceLabels) : value(initial)
    {
        AppTheme::apply(*qApp);
        ChecklistItem::Config config;
        config.label = QStringLiteral("Aardlekschakelaar aanwezig");
        config.value = initial;
        config.showChoiceLabels = showChoiceLabels;
        config.onChanged = [this](const QString &choice) {
            reported << choice;
            value = choice;
            item->setValue(value);
        };
        auto *layout = new QVBoxLayout(&window);
        item = new ChecklistItem(std::move(config));
        layout->addWidget(item);
        window.resize(600, 60);
        window.show();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(ChecklistItemTest, MarksOnlyAnExactValue)
{
    struct Case
    {
        QString value;
        QString marked;
    };
    const std::vector<Case> cases = {
        {"Ja", "Ja"}, {"Nee", "Nee"}, {"N.v.t.", "N.v.t."}, {"ja", ""}, {"", ""}, {"N.V.T.", ""}, {" Ja", ""},
    };
    for (const Case &c : cases) {
        Owner owner(c.value, true);
        EXPECT_EQ(owner.item->markedChoice(), c.marked) << c.value.toStdString();
        for (const QString &choice : ChecklistItem::choices()) {
            ASSERT_NE(owner.item->choiceButton(choice), nullptr);
            EXPECT_EQ(owner.item->choiceButton(choice)->isChecked(), false) << "never toggled by itself";
        }
    }
}

TEST(ChecklistItemTest, ClicksReportTheChoiceAlsoWhenAlreadyMarked)
{
    for (bool labels : {false, true}) {
        Owner owner("ja", labels);
        QTest::mouseClick(owner.item->choiceButton("Ja"), Qt::LeftButton);
        EXPECT_EQ(owner.reported, QStringList({"Ja"}));
        EXPECT_EQ(owner.item->markedChoice(), "Ja");

        // Again on the marked choice: reported again.
        QTest::mouseClick(owner.item->choiceButton("Ja"), Qt::LeftButton);
        EXPECT_EQ(owner.reported, QStringList({"Ja", "Ja"}));

        // The keyboard: Space on a focused choice.
        owner.item->choiceButton("N.v.t.")->setFocus();
        QTest::keyClick(owner.item->choiceButton("N.v.t."), Qt::Key_Space);
        EXPECT_EQ(owner.reported.last(), "N.v.t.");
        EXPECT_EQ(owner.item->markedChoice(), "N.v.t.");
    }
}

TEST(ChecklistItemTest, TheTextOfAChoiceIsClickableWhenShown)
{
    Owner owner("", true);
    QAbstractButton *nee = owner.item->choiceButton("Nee");
    // Beside the mark (24 px) lies the text.
    ASSERT_GT(nee->width(), 30);
    QTest::mouseClick(nee, Qt::LeftButton, {}, QPoint(nee->width() - 3, nee->height() / 2));
    EXPECT_EQ(owner.reported, QStringList({"Nee"}));

    // Without texts each mark stands alone, centred in its part.
    Owner bare("", false);
    QAbstractButton *ja = bare.item->choiceButton("Ja");
    EXPECT_EQ(ja->size(), QSize(24, 24));
    const QWidget *part = ja->parentWidget();
    EXPECT_NEAR(ja->geometry().center().x(), part->width() / 2, 1);
    // The label takes three parts of the width, each choice one.
    EXPECT_NEAR(double(bare.item->labelWidget()->width()) / part->width(), 3.0, 0.1);
}
