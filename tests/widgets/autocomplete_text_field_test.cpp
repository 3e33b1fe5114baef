/*
 * Drives the field with real key presses and clicks in a shown window, and follows its text, its
 * reports through onChanged and its list of suggestions. The list depends on both focus and text:
 * it opens when the focused field has matches and closes when there are none, after a choice or
 * when focus leaves. The second test reads the matches without showing the field.
 */
#include "widgets/autocomplete_text_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A null list gives no texts, the same as an empty one.
QStringList rows(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; list && i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

} // namespace

TEST(AutocompleteTextFieldTest, OffersMatchesInNaturalOrderAndTakesAChoice)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QStringList reported;
    auto *field = new AutocompleteTextField({.label = "Verdeler",
                                             .suggestions = {"Verdeler 10", "Verdeler 2", "Hoofdverdeler"},
                                             .onChanged = [&](const QString &t) { reported.append(t); }});
    auto *other = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(other);
    layout->addStretch();
    window.resize(400, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus changes take effect only in an active window, and the checks below depend on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Without focus no list.
    other->setFocus();
    EXPECT_FALSE(field->isSuggestionListShown());

    // An empty text with focus offers everything.
    field->lineEdit()->setFocus();
    ASSERT_TRUE(field->isSuggestionListShown());
    // Natural order compares numbers by value, so 2 comes before 10; plain text order would turn
    // them round.
    const QStringList all = {"Hoofdverdeler", "Verdeler 2", "Verdeler 10"};
    EXPECT_EQ(rows(field->suggestionList()), all);

    QTest::keyClicks(field->lineEdit(), QStringLiteral("ver"));
    // The first letter is made a capital, and the reports already carry it.
    EXPECT_EQ(field->text(), QStringLiteral("Ver"));
    EXPECT_EQ(reported, (QStringList{"V", "Ve", "Ver"}));
    // Matching ignores case and looks inside the text, so "Hoofdverdeler" stays in for "Ver".
    EXPECT_EQ(field->matches(), all);
    EXPECT_EQ(rows(field->suggestionList()), all);

    QTest::keyClicks(field->lineEdit(), QStringLiteral("deler 1"));
    EXPECT_EQ(rows(field->suggestionList()), QStringList{"Verdeler 10"});

    // "Verdeler 1x" matches nothing; the backspace brings back "Verdeler 1" and with it the list.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("x"));
    EXPECT_FALSE(field->isSuggestionListShown());
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    ASSERT_TRUE(field->isSuggestionListShown());

    // Tapping a row puts its text in and closes the list.
    QListWidget *list = field->suggestionList();
    // The item's rectangle is in viewport coordinates, so the click goes to the viewport.
    const QRect row = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(field->text(), QStringLiteral("Verdeler 10"));
    // The cursor stands behind the last of the 11 characters, ready for further typing.
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 11);
    EXPECT_EQ(reported.last(), QStringLiteral("Verdeler 10"));
    EXPECT_FALSE(field->isSuggestionListShown());
    EXPECT_EQ(QApplication::focusWidget(), field->lineEdit());

    // Leaving the field hides the list.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(field->isSuggestionListShown());
    other->setFocus();
    EXPECT_FALSE(field->isSuggestionListShown());
}

TEST(AutocompleteTextFieldTest, KeepsDuplicatesAndShowsNothingForNoSuggestions)
{
    AutocompleteTextField field({.label = "Locatie", .suggestions = {"Hal", "hal", "Hal"}});
    EXPECT_EQ(field.matches(), (QStringList{"Hal", "Hal", "hal"}));
    field.setSuggestions({});
    EXPECT_TRUE(field.matches().isEmpty());
    EXPECT_FALSE(field.isSuggestionListShown());
}
