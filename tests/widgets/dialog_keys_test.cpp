// Enter in a dialog's field confirms it; a question that deletes or overwrites answers no to
// Enter; every dialog puts "Annuleren" before the answer that confirms. Theme applied.
#include "support/measurement_ui.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/group_edit_dialog.h"
#include "widgets/reading_edit_dialog.h"
#include "widgets/text_input_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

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
    ASSERT_TRUE(uitest::waitUntil([&] { return field->hasFocus(); }));
}

} // namespace

TEST_F(DialogKeysTest, EnterInTheLastFieldOfAnAddDialogStoresTheEntry)
{
    GroupEditDialog dialog(std::nullopt, &window);
    showAndFocus(dialog, lineOf(dialog.omschrijvingField()));
    QTest::keyClicks(lineOf(dialog.omschrijvingField()), "Keuken");
    QTest::keyClick(lineOf(dialog.omschrijvingField()), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QLineEdit *last = lineOf(dialog.puntField());
    ASSERT_TRUE(last->hasFocus());
    QTest::keyClicks(last, "7");
    QTest::keyClick(last, Qt::Key_Return);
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
        if (dialog.chosenType() != ReadingEditDialog::freeInput) {
            ASSERT_TRUE(measurementui::choose(dialog.typeChoice(), ReadingEditDialog::freeInput));
        }
        if (dialog.freeRows().isEmpty())
            QTest::mouseClick(dialog.addRowButton(), Qt::LeftButton);
        ASSERT_EQ(dialog.freeRows().size(), 1);
        lineOf(dialog.puntField())->setFocus();
        EXPECT_TRUE(dialog.saveButton()->isDefault());
        EXPECT_FALSE(dialog.cancelButton()->isDefault());
        QTest::keyClicks(lineOf(dialog.puntField()), "3");
        measurementui::typeInto(dialog.freeTypeField(), "Isolatie");
        measurementui::typeInto(dialog.freeRows()[0].label, "L-PE");
        measurementui::typeInto(dialog.freeRows()[0].value, "250");
        measurementui::typeInto(dialog.freeRows()[0].unit, "MOhm");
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
    input.show();
    ConfirmDialog question(&window, "Verwijderen", "Zeker?", "Verwijderen");
    question.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
    QPushButton *inputCancel = nullptr;
    QPushButton *inputConfirm = nullptr;
    for (QPushButton *b : input.findChildren<QPushButton *>()) {
        if (b->text() == "Annuleren")
            inputCancel = b;
        if (b->text() == "Opslaan")
            inputConfirm = b;
    }
    ASSERT_TRUE(inputCancel && inputConfirm);
    EXPECT_LT(inputCancel->mapTo(&input, QPoint()).x(), inputConfirm->mapTo(&input, QPoint()).x());
    EXPECT_LT(question.cancelButton()->mapTo(&question, QPoint()).x(),
              question.confirmButton()->mapTo(&question, QPoint()).x());
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout), QDialogButtonBox::GnomeLayout);
}

TEST_F(DialogKeysTest, EnterNeverAnswersYesToAQuestionThatDeletesOrOverwrites)
{
    struct Case
    {
        ConfirmDialog::Kind kind;
        bool enterConfirms;
    };
    for (const Case &c :
         {Case{ConfirmDialog::Kind::Destructive, false}, Case{ConfirmDialog::Kind::PlainOverwriting, false},
          Case{ConfirmDialog::Kind::Plain, true}}) {
        ConfirmDialog dialog(&window, "Tekst opnieuw ophalen", "Weet u het zeker?", "Ja, opnieuw ophalen",
                             "Annuleren", c.kind);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.confirmButton()->isDefault(), c.enterConfirms);
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), c.enterConfirms ? QDialog::Accepted : QDialog::Rejected) << int(c.kind);
    }
}
