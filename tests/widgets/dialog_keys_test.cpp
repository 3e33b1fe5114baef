// Enter in a dialog's field confirms it; a question that deletes or overwrites answers no to
// Enter; every dialog puts "Annuleren" before the answer that confirms. Theme applied.
#include "support/measurement_ui.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/group_edit_dialog.h"
#include "widgets/reading_edit_dialog.h"
#include "widgets/text_input_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The keys in these tests go to the line edit inside the field, not to the field widget around it.
// findChild() answers null when there is no such child, so this is for single-line fields.
QLineEdit *lineOf(CustomTextField *field)
{
    return field->findChild<QLineEdit *>();
}

class DialogKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTheme::apply(*qApp);
        window.resize(900, 700);
        window.show();
        // A fatal failure in SetUp() keeps the test body from running, so no dialog is opened on a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
};

// Shows the dialog without blocking and waits until it can take keys.
void showAndFocus(QDialog &dialog, QWidget *field)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    field->setFocus();
    // A widget gets the focus only when its window is active, which the window system may grant a
    // little later. The tests send keys to QApplication::focusWidget(), so without this wait they
    // could land elsewhere.
    ASSERT_TRUE(uitest::waitUntil([&] { return field->hasFocus(); }));
}

} // namespace

TEST_F(DialogKeysTest, EnterInTheLastFieldOfAnAddDialogStoresTheEntry)
{
    // The std::nullopt means that there is no entry to edit, so the fields are filled by typing
    // alone.
    GroupEditDialog dialog(std::nullopt, &window);
    showAndFocus(dialog, lineOf(dialog.omschrijvingField()));
    QTest::keyClicks(lineOf(dialog.omschrijvingField()), "Keuken");
    QTest::keyClick(lineOf(dialog.omschrijvingField()), Qt::Key_Tab);
    // The middle field is not looked up but reached with Tab, so the "2" arriving in groepNummer
    // also proves the order of the fields.
    QTest::keyClicks(QApplication::focusWidget(), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QLineEdit *last = lineOf(dialog.puntField());
    ASSERT_TRUE(last->hasFocus());
    QTest::keyClicks(last, "7");
    QTest::keyClick(last, Qt::Key_Return);
    // The dialog was shown and not run with exec(), so its outcome is read from result(); the
    // object lives on after closing, which keeps answer() readable.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.answer().has_value());
    EXPECT_EQ(dialog.answer()->omschrijving, "Keuken");
    EXPECT_EQ(dialog.answer()->groepNummer, "2");
    EXPECT_EQ(dialog.answer()->puntNummer, "7");
}

// The reading dialog in free input: Enter in the point number, or in the last value field, keeps the
// reading as typed; "Annuleren" stands first and never takes Enter.
TEST_F(DialogKeysTest, EnterInTheReadingDialogStoresTheReading)
{
    for (const bool fromLastField : {true, false}) {
        SCOPED_TRACE(fromLastField ? "last field" : "point number");
        ReadingEditDialog dialog(std::nullopt, &window);
        showAndFocus(dialog, lineOf(dialog.puntField()));
        // Chooses free input only if the dialog did not open with it; the free rows used below
        // belong to that type.
        if (dialog.chosenType() != ReadingEditDialog::freeInput) {
            ASSERT_TRUE(measurementui::choose(dialog.typeChoice(), ReadingEditDialog::freeInput));
        }
        // Adds a row only if there is none, so that both rounds go on with exactly one.
        if (dialog.freeRows().isEmpty())
            QTest::mouseClick(dialog.addRowButton(), Qt::LeftButton);
        ASSERT_EQ(dialog.freeRows().size(), 1);
        // In a QDialog a focused auto-default button takes over as the default button. The focus
        // therefore goes back to a field before the defaults are checked.
        lineOf(dialog.puntField())->setFocus();
        EXPECT_TRUE(dialog.saveButton()->isDefault());
        EXPECT_FALSE(dialog.cancelButton()->isDefault());
        QTest::keyClicks(lineOf(dialog.puntField()), "3");
        measurementui::typeInto(dialog.freeTypeField(), "Isolatie");
        measurementui::typeInto(dialog.freeRows()[0].label, "L-PE");
        measurementui::typeInto(dialog.freeRows()[0].value, "250");
        measurementui::typeInto(dialog.freeRows()[0].unit, "MOhm");
        // Both rounds fill in the same reading; only the field in which Enter is pressed differs.
        QLineEdit *enterIn = fromLastField ? lineOf(dialog.freeRows()[0].unit) : lineOf(dialog.puntField());
        enterIn->setFocus();
        ASSERT_TRUE(uitest::waitUntil([&] { return enterIn->hasFocus(); }));
        QTest::keyClick(enterIn, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(dialog.answer().has_value());
        EXPECT_EQ(dialog.answer()->puntNummer, "3");
        EXPECT_EQ(dialog.answer()->metingType, "Isolatie");
        ASSERT_EQ(dialog.answer()->waarden.size(), 1);
        EXPECT_EQ(dialog.answer()->waarden[0].v(), "250");
        EXPECT_EQ(dialog.answer()->waarden[0].u(), "MOhm");
    }
}

TEST_F(DialogKeysTest, EnterInAOneFieldDialogConfirmsIt)
{
    TextInputDialog dialog(&window, "Naam wijzigen", "Naam", "Plattegrond", "Opslaan");
    QLineEdit *line = lineOf(dialog.field());
    showAndFocus(dialog, line);
    // The field opens with "Plattegrond"; with that selected, typing replaces it instead of adding
    // to it.
    line->selectAll();
    QTest::keyClicks(line, "Begane grond");
    QTest::keyClick(line, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.field()->text(), "Begane grond");
}

TEST_F(DialogKeysTest, CancelStandsBeforeTheConfirmingAnswer)
{
    // A dialog with a button box and a dialog that lays its buttons out itself.
    TextInputDialog input(&window, "Naam wijzigen", "Naam", QString(), "Opslaan");
    // Shown so that the layouts place the buttons; the positions compared below mean nothing
    // before that.
    input.show();
    ConfirmDialog question(&window, "Verwijderen", "Zeker?", "Verwijderen");
    question.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
    QPushButton *inputCancel = nullptr;
    QPushButton *inputConfirm = nullptr;
    // The buttons are looked up by their text. A text that is not found leaves its pointer null,
    // which the assertion after the loop catches before the positions are read.
    for (QPushButton *b : input.findChildren<QPushButton *>()) {
        if (b->text() == "Annuleren")
            inputCancel = b;
        if (b->text() == "Opslaan")
            inputConfirm = b;
    }
    ASSERT_TRUE(inputCancel && inputConfirm);
    // Buttons can sit in nested containers, so their positions are mapped to the dialog before
    // they are compared.
    EXPECT_LT(inputCancel->mapTo(&input, QPoint()).x(), inputConfirm->mapTo(&input, QPoint()).x());
    EXPECT_LT(question.cancelButton()->mapTo(&question, QPoint()).x(),
              question.confirmButton()->mapTo(&question, QPoint()).x());
    // A button box takes its order from this style hint; the GNOME order puts the rejecting button
    // before the accepting one.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout), QDialogButtonBox::GnomeLayout);
}

TEST_F(DialogKeysTest, EnterNeverAnswersYesToAQuestionThatDeletesOrOverwrites)
{
    struct Case
    {
        ConfirmDialog::Kind kind;
        bool enterConfirms;
    };
    // PlainOverwriting shares its answer to Enter with Destructive, not with Plain: only a
    // question that loses nothing may be confirmed by Enter.
    for (const Case &c :
         {Case{ConfirmDialog::Kind::Destructive, false}, Case{ConfirmDialog::Kind::PlainOverwriting, false},
          Case{ConfirmDialog::Kind::Plain, true}}) {
        ConfirmDialog dialog(&window, "Tekst opnieuw ophalen", "Weet u het zeker?", "Ja, opnieuw ophalen",
                             "Annuleren", c.kind);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.confirmButton()->isDefault(), c.enterConfirms);
        // Goes to the dialog itself, which passes Enter to its default button; where the
        // confirming button is not the default, the outcome has to be Rejected.
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), c.enterConfirms ? QDialog::Accepted : QDialog::Rejected) << int(c.kind);
    }
}

// A reading typed with the keyboard alone: Tab goes through the fields as they stand on screen,
// row by row, then to the buttons; a row added later takes its place before the buttons.
TEST_F(DialogKeysTest, TabInTheReadingDialogFollowsTheScreen)
{
    ReadingEditDialog dialog(std::nullopt, &window);
    showAndFocus(dialog, lineOf(dialog.puntField()));
    ASSERT_EQ(dialog.chosenType(), ReadingEditDialog::freeInput);
    // Sends Tab from wherever the focus is, so each call starts where the one before ended and the
    // order of the calls is the order under test. A miss does not stop the test, and the steps
    // after it then start from the wrong widget.
    const auto tabTo = [](QWidget *expected, const char *what) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << what;
    };
    QTest::keyClicks(QApplication::focusWidget(), "3");
    tabTo(dialog.typeChoice()->comboBox(), "Meting type");
    tabTo(lineOf(dialog.freeTypeField()), "Meting type (vrije tekst)");
    QTest::keyClicks(QApplication::focusWidget(), "Isolatie");
    tabTo(lineOf(dialog.freeRows()[0].label), "Label");
    QTest::keyClicks(QApplication::focusWidget(), "L-PE");
    tabTo(lineOf(dialog.freeRows()[0].value), "Waarde");
    QTest::keyClicks(QApplication::focusWidget(), "250");
    tabTo(lineOf(dialog.freeRows()[0].unit), "Eenheid");
    QTest::keyClicks(QApplication::focusWidget(), "MOhm");
    // With a single row, Tab goes from its unit straight to this button. The row's remove button
    // becomes a stop only when there is a second row, as the steps below show.
    tabTo(dialog.addRowButton(), "Waarde toevoegen");
    QTest::keyClick(dialog.addRowButton(), Qt::Key_Space);
    ASSERT_EQ(dialog.freeRows().size(), 2);
    // The new row shows once the dialog has gone round its event loop.
    ASSERT_TRUE(uitest::waitUntil([&] { return lineOf(dialog.freeRows()[1].label)->isVisible(); }));
    // The new row stands between the first and the buttons.
    lineOf(dialog.freeRows()[0].unit)->setFocus();
    // From here the first row is left through its remove button, and the second row follows before
    // the buttons at the bottom.
    tabTo(dialog.freeRows()[0].remove, "Verwijderen of row 1");
    tabTo(lineOf(dialog.freeRows()[1].label), "Label of row 2");
    QTest::keyClicks(QApplication::focusWidget(), "N-PE");
    tabTo(lineOf(dialog.freeRows()[1].value), "Waarde of row 2");
    QTest::keyClicks(QApplication::focusWidget(), "180");
    tabTo(lineOf(dialog.freeRows()[1].unit), "Eenheid of row 2");
    // The unit of row 2 is left empty on purpose of the count below: a label and a value are
    // enough for the row to be kept.
    tabTo(dialog.freeRows()[1].remove, "Verwijderen of row 2");
    tabTo(dialog.addRowButton(), "Waarde toevoegen");
    tabTo(dialog.cancelButton(), "Annuleren");
    tabTo(dialog.saveButton(), "Opslaan");
    // Back into the last value, Enter keeps the reading with every typed value.
    lineOf(dialog.freeRows()[1].value)->setFocus();
    // Enter is pressed in a field in the middle of the form, which has to store both rows just as
    // it does from the last field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.answer().has_value());
    EXPECT_EQ(dialog.answer()->puntNummer, "3");
    EXPECT_EQ(dialog.answer()->metingType, "Isolatie");
    ASSERT_EQ(dialog.answer()->waarden.size(), 2);
    EXPECT_EQ(dialog.answer()->waarden[0].l(), "L-PE");
    EXPECT_EQ(dialog.answer()->waarden[0].v(), "250");
    EXPECT_EQ(dialog.answer()->waarden[0].u(), "MOhm");
    EXPECT_EQ(dialog.answer()->waarden[1].l(), "N-PE");
    EXPECT_EQ(dialog.answer()->waarden[1].v(), "180");
}

// With a template the value fields and their units follow the sub-type, then the buttons.
TEST_F(DialogKeysTest, TabInATemplatedReadingGoesThroughItsValues)
{
    ReadingEditDialog dialog(std::nullopt, &window);
    showAndFocus(dialog, lineOf(dialog.puntField()));
    ASSERT_TRUE(measurementui::choose(dialog.typeChoice(), "Riso"));
    // Without rows the list below would hold only the two choices and the buttons, and the test
    // would pass without visiting a value.
    ASSERT_FALSE(dialog.templateRows().isEmpty());
    // The expected order is read from the dialog itself, so it follows the rows that the template
    // gives and no number of rows is fixed here.
    QList<QWidget *> expected = {dialog.typeChoice()->comboBox(), dialog.subTypeChoice()->comboBox()};
    for (const ReadingEditDialog::TemplateRow &row : dialog.templateRows()) {
        expected << lineOf(row.value);
        // A row without a choice of units adds just its value field as a stop.
        if (row.unitChoice)
            expected << row.unitChoice->comboBox();
    }
    // The button that adds a row is not in the list: with a template, Tab goes from the last value
    // or unit straight to "Annuleren".
    expected << dialog.cancelButton() << dialog.saveButton();
    // Starts one stop before the first expected widget, since the loop presses Tab before it
    // looks.
    lineOf(dialog.puntField())->setFocus();
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
}

// Enter never keeps a reading without values unnoticed: the dialog says why and stays; only a
// second "Opslaan" keeps it so.
TEST_F(DialogKeysTest, EnterWithoutValuesSaysSoBeforeItKeepsTheReading)
{
    ReadingEditDialog dialog(std::nullopt, &window);
    showAndFocus(dialog, lineOf(dialog.puntField()));
    QTest::keyClicks(lineOf(dialog.puntField()), "4");
    // A value without a label does not count.
    lineOf(dialog.freeRows()[0].value)->setFocus();
    QTest::keyClicks(lineOf(dialog.freeRows()[0].value), "230");
    QTest::keyClick(lineOf(dialog.freeRows()[0].value), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // Without an answer the dialog has stored nothing yet; the first Enter brought up the notice
    // instead.
    EXPECT_FALSE(dialog.answer().has_value());
    auto *notice = dialog.findChild<QLabel *>("noValuesNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains("nog geen waarden")) << notice->text().toStdString();
    // The label field of the row takes the keys, so that typing goes on at once.
    EXPECT_EQ(QApplication::focusWidget(), lineOf(dialog.freeRows()[0].label));
    // Gives the row its label; the "230" typed before the refusal is still there, so the row now
    // counts and the next Enter stores it.
    QTest::keyClicks(QApplication::focusWidget(), "Spanning");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(dialog.answer().has_value());
    ASSERT_EQ(dialog.answer()->waarden.size(), 1);
    EXPECT_EQ(dialog.answer()->waarden[0].v(), "230");

    // A second dialog, with nothing typed at all: the first Enter is held back and the second one
    // keeps the reading with an empty list of values.
    ReadingEditDialog empty(std::nullopt, &window);
    showAndFocus(empty, lineOf(empty.puntField()));
    QTest::keyClick(lineOf(empty.puntField()), Qt::Key_Return);
    EXPECT_FALSE(empty.answer().has_value());
    // Sent to whatever has the focus by now, because the refusal may have moved it away from the
    // point number.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(empty.answer().has_value());
    EXPECT_TRUE(empty.answer()->waarden.isEmpty());
}
