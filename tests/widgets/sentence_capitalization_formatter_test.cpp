/*
 * Types into real text fields key by key and checks which letters become capitals, then checks how
 * the fields treat Enter, clearing and taps. The rule for a sentence start is first tested alone
 * as a table of texts and positions, then through single-line and multi-line editors. Fields are
 * made by one helper inside a window that has a layout, and that window is shown only where focus,
 * visibility or mouse clicks matter. Text set by code is expected to stay as given, so tests use
 * it to prepare a state before typing.
 */
#include "widgets/custom_text_field.h"
#include "widgets/sentence_capitalization_formatter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Adds the field to the parent's layout, so the parent must already have one. The parent owns the
// field; loops delete theirs early to start each round with a clean window. An empty label is
// filled in, so a config needs to name only what its test is about.
CustomTextField *makeField(QWidget *parent, CustomTextField::Config config = {})
{
    if (config.label.isEmpty())
        config.label = QStringLiteral("Opmerking");
    auto *field = new CustomTextField(std::move(config), parent);
    parent->layout()->addWidget(field);
    return field;
}

struct Window
{
    Window()
    {
        widget.setLayout(new QVBoxLayout);
        widget.resize(400, 600);
    }
    // Focus moves only in an active window, so tests that look at focusWidget() call this first,
    // after adding their fields. Key events sent straight to an editor do not need it.
    void show()
    {
        widget.show();
        QApplication::setActiveWindow(&widget);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&widget));
    }
    QWidget widget;
};

} // namespace

TEST(SentenceCapitalizationFormatterTest, FindsSentenceStarts)
{
    struct Case
    {
        QString text;
        int position;
        bool expected;
    };
    // The position is the index of the letter being judged: in "hallo. a" the point is at 5, the
    // space at 6 and the letter at 7. After a point, exclamation or question mark a space or tab
    // is required, while a line break is enough by itself, also with spaces behind it. A carriage
    // return or no-break space does not count as that space, and an opening bracket does not pass
    // the start on to the next letter.
    const std::vector<Case> cases = {
        {"", 0, true},           {"abc", 0, true},
        {"  a", 2, true},        {"\t a", 2, true},
        {"hallo. a", 7, true},   {"hallo! a", 7, true},
        {"hallo? a", 7, true},   {"hallo.\ta", 7, true},
        {"hallo.a", 6, false},   {"hallo\na", 6, true},
        {"hallo\n  a", 8, true}, {"hallo, a", 7, false},
        {"(a", 1, false},        {"hallo a", 6, false},
        {"hallo.\ra", 7, false}, {QStringLiteral("hallo.\u00A0a"), 7, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SentenceCapitalizationFormatter::_isSentenceStart(c.text, c.position), c.expected)
            << c.text.toStdString() << " @" << c.position;
}

TEST(SentenceCapitalizationFormatterTest, CapitalisesSentenceStartsWhileTyping)
{
    struct Case
    {
        QString typed;
        QString expected;
    };
    // In "12 ab. 3" the digits take the sentence start, so "ab" stays small, and the 3 after the
    // point has no capital form.
    const std::vector<Case> cases = {
        {"a", "A"},
        {"hallo. wereld", "Hallo. Wereld"},
        {"hallo.wereld", "Hallo.wereld"},
        {"ja! nee? misschien", "Ja! Nee? Misschien"},
        {"  a", "  A"},
        {"x, a", "X, a"},
        {"x (a", "X (a"},
        {"(a", "(a"},
        {"12 ab. 3", "12 ab. 3"},
    };
    Window window;
    for (const Case &c : cases) {
        QStringList reported;
        // The callback refers to this round's list, so the field must be gone before the list is.
        auto *field = makeField(&window.widget, {.onChanged = [&](const QString &t) { reported.append(t); }});
        QTest::keyClicks(field->lineEdit(), c.typed);
        EXPECT_EQ(field->text(), c.expected) << c.typed.toStdString();
        // Every keystroke reaches the owner once, with the text as shown.
        EXPECT_EQ(reported.size(), c.typed.size());
        // value() gives an empty string when nothing was reported, so a failure shows up as a
        // mismatch instead of an index out of range.
        EXPECT_EQ(reported.value(reported.size() - 1), c.expected);
        delete field;
    }
}

TEST(SentenceCapitalizationFormatterTest, CapitalisesAfterLineBreakInMultiLineField)
{
    Window window;
    // More than one line makes the field use a QPlainTextEdit, in which Enter adds a line break.
    // That break alone makes the "t" of "tweede" a sentence start.
    auto *field = makeField(&window.widget, {.maxLines = 5});
    ASSERT_TRUE(field->isMultiLine());
    QTest::keyClicks(field->plainTextEdit(), QStringLiteral("eerste regel"));
    QTest::keyClick(field->plainTextEdit(), Qt::Key_Return);
    QTest::keyClicks(field->plainTextEdit(), QStringLiteral("tweede"));
    EXPECT_EQ(field->text(), QStringLiteral("Eerste regel\nTweede"));
}

TEST(SentenceCapitalizationFormatterTest, CapitalisesInTheMiddleOfExistingText)
{
    Window window;
    auto *field = makeField(&window.widget);
    field->setText(QStringLiteral("Wat? en"));
    EXPECT_EQ(field->text(), QStringLiteral("Wat? en")); // programmatic text is not formatted
    // Position 5 is just behind the space after "Wat?", so the "z" is a sentence start although
    // text follows it. Putting in the capital must leave the cursor behind it, at 6, or the next
    // letter would land in the wrong place.
    field->lineEdit()->setCursorPosition(5);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("z"));
    EXPECT_EQ(field->text(), QStringLiteral("Wat? Zen"));
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 6);
}

// Both texts begin at position 0, where a single typed letter would get a capital. A paste and a
// letter that replaces a selection are left alone.
TEST(SentenceCapitalizationFormatterTest, LeavesPastesAndReplacedSelectionsAsTyped)
{
    Window window;
    auto *field = makeField(&window.widget);
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keyClick(field->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));

    field->setText(QStringLiteral("hallo"));
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("b"));
    EXPECT_EQ(field->text(), QStringLiteral("b"));
}

// Backspace right after an automatic capital means the small letter was wanted: "a" gives "A",
// Backspace empties the field, and the next "a" stays small. The exception holds for that letter
// only, as the "d" after "als. " becomes a capital again.
TEST(SentenceCapitalizationFormatterTest, BackspaceUndoesTheCapitalOnce)
{
    Window window;
    for (const bool multiLine : {false, true}) {
        auto *field = makeField(&window.widget, {.maxLines = multiLine ? 3 : 1});
        QWidget *editor = field->editor();
        QTest::keyClicks(editor, QStringLiteral("a"));
        EXPECT_EQ(field->text(), QStringLiteral("A"));
        QTest::keyClick(editor, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QString());
        QTest::keyClicks(editor, QStringLiteral("a"));
        EXPECT_EQ(field->text(), QStringLiteral("a"));
        QTest::keyClicks(editor, QStringLiteral("ls. dan"));
        EXPECT_EQ(field->text(), QStringLiteral("als. Dan")) << "multi-line " << multiLine;
        delete field;
    }
}

TEST(SentenceCapitalizationFormatterTest, LeavesEmailUrlAndPasswordFieldsAlone)
{
    using KT = CustomTextField::KeyboardType;
    Window window;
    for (const KT type : {KT::EmailAddress, KT::Url, KT::VisiblePassword}) {
        auto *field = makeField(&window.widget, {.keyboardType = type});
        // Both the "j" and the "d" after the point would be capitals in an ordinary field.
        QTest::keyClicks(field->lineEdit(), QStringLiteral("jan. de vries"));
        EXPECT_EQ(field->text(), QStringLiteral("jan. de vries"));
        EXPECT_EQ(field->effectiveCapitalization(), CustomTextField::TextCapitalization::None);
        EXPECT_FALSE(field->hasCapitalizationFormatter());
        EXPECT_TRUE(field->lineEdit()->inputMethodHints().testFlag(Qt::ImhNoAutoUppercase));
        delete field;
    }
    // Numbers and phone numbers keep the formatter; it has nothing to do in digits.
    auto *number = makeField(&window.widget, {.keyboardType = KT::Phone});
    EXPECT_TRUE(number->hasCapitalizationFormatter());
    QTest::keyClicks(number->lineEdit(), QStringLiteral("06-123"));
    EXPECT_EQ(number->text(), QStringLiteral("06-123"));
    // Other capitalisation modes get no formatter.
    auto *upper =
        makeField(&window.widget, {.textCapitalization = CustomTextField::TextCapitalization::Characters});
    EXPECT_FALSE(upper->hasCapitalizationFormatter());
    QTest::keyClicks(upper->lineEdit(), QStringLiteral("ab"));
    // The field leaves typed letters as they are in this mode; upper case is only a hint to the
    // input method.
    EXPECT_EQ(upper->text(), QStringLiteral("ab"));
    EXPECT_TRUE(upper->lineEdit()->inputMethodHints().testFlag(Qt::ImhPreferUppercase));
}

TEST(SentenceCapitalizationFormatterTest, ProvidesAFreshFormatterList)
{
    const auto first = sentenceCapitalizationFormatters();
    const auto second = sentenceCapitalizationFormatters();
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    // Both lists are still alive here, so different addresses really mean different objects.
    EXPECT_NE(first[0].get(), second[0].get());
    EXPECT_NE(dynamic_cast<SentenceCapitalizationFormatter *>(first[0].get()), nullptr);
}

// The fields are added in the order in which Enter should walk through them: from the single-line
// field the focus goes to the multi-line one, and no line break is left behind.
TEST(CustomTextFieldTest, EnterMovesOnInASingleLineFieldAndBreaksTheLineInAMultiLineField)
{
    Window window;
    auto *single = makeField(&window.widget);
    auto *multi = makeField(&window.widget, {.maxLines = 20});
    auto *expanding = makeField(&window.widget, {.expands = true});
    window.show();

    single->lineEdit()->setFocus();
    QTest::keyClick(single->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), multi->plainTextEdit());
    EXPECT_EQ(single->text(), QString());

    QTest::keyClicks(multi->plainTextEdit(), QStringLiteral("een"));
    QTest::keyClick(multi->plainTextEdit(), Qt::Key_Return);
    QTest::keyClicks(multi->plainTextEdit(), QStringLiteral("twee"));
    EXPECT_EQ(multi->text(), QStringLiteral("Een\nTwee"));
    EXPECT_TRUE(multi->plainTextEdit()->inputMethodHints().testFlag(Qt::ImhMultiLine));

    EXPECT_TRUE(expanding->isMultiLine());
    // QWIDGETSIZE_MAX is Qt's value for no height limit. An expanding field has none, while one
    // with a set number of lines is capped.
    EXPECT_EQ(expanding->plainTextEdit()->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_LT(multi->plainTextEdit()->maximumHeight(), QWIDGETSIZE_MAX);
}

TEST(CustomTextFieldTest, ShowsTheClearButtonOnlyWhileThereIsText)
{
    Window window;
    int clears = 0;
    auto *calendar = new QToolButton;
    // The callback needs the field that is still being made. It captures the variable by reference
    // and runs only on a click, when the pointer has been filled in.
    CustomTextField *field = nullptr;
    field = makeField(&window.widget, {.label = QStringLiteral("Datum"),
                                       .onClear =
                                           [&] {
                                               ++clears;
                                               field->setText(QString());
                                           },
                                       .suffixIcon = calendar});
    window.show();
    ASSERT_NE(field->clearButton(), nullptr);
    EXPECT_EQ(field->clearButton()->toolTip(), QStringLiteral("Wissen"));
    EXPECT_FALSE(field->clearButton()->isVisible());
    // The clear button and the suffix icon take turns: the icon shows while the field is empty,
    // the button while it has text.
    EXPECT_TRUE(calendar->isVisible());

    QTest::keyClicks(field->lineEdit(), QStringLiteral("x"));
    EXPECT_TRUE(field->clearButton()->isVisible());
    EXPECT_FALSE(calendar->isVisible());

    QTest::mouseClick(field->clearButton(), Qt::LeftButton);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(field->clearButton()->isVisible());
    EXPECT_TRUE(calendar->isVisible());

    auto *plain = makeField(&window.widget);
    // Without onClear no clear button is made at all, so callers must expect null.
    EXPECT_EQ(plain->clearButton(), nullptr);
}

TEST(CustomTextFieldTest, ReadOnlyFieldReportsTaps)
{
    Window window;
    int taps = 0;
    auto *field = makeField(&window.widget, {.readOnly = true, .onTap = [&] { ++taps; }});
    window.show();
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    // Press and release together count as one tap.
    EXPECT_EQ(taps, 1);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("abc"));
    EXPECT_EQ(field->text(), QString());
}
