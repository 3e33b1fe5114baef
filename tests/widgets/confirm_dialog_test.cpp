/*
 * Answers ConfirmDialog's blocking questions from a timer, and reads texts, colours and the
 * default button from dialogs that are merely shown. ask() and askDelete() return only after their
 * dialog has closed, so answerWith() has to queue the answer before the question is asked; the
 * queued lambda then finds the open dialog as the active modal widget and acts on it. The language
 * and the application style sheet are shared by the whole process, so dialogs built later in a
 * test depend on what was set before them.
 */
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// Answers the dialog that ask() opens, the way a user does.
void answerWith(std::function<void(ConfirmDialog *)> act)
{
    // A zero timer fires once an event loop runs, here the one of the dialog opened after this
    // call. By then answerWith() has returned, so act is captured by copy.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<ConfirmDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}
} // namespace

TEST(ConfirmDialogTest, AnswersYesOnlyForTheConfirmingButton)
{
    QWidget window;
    window.show();
    struct Case
    {
        const char *name;
        std::function<void(ConfirmDialog *)> act;
        bool expected;
    };
    // Each act closes the dialog, which is what lets ask() return; an act that left it open would
    // keep the test waiting.
    const std::vector<Case> cases = {
        {"confirm", [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); }, true},
        {"cancel", [](ConfirmDialog *d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); }, false},
        {"escape", [](ConfirmDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"close", [](ConfirmDialog *d) { d->close(); }, false},
    };
    for (const Case &c : cases) {
        answerWith(c.act);
        const bool answer = ConfirmDialog::ask(
            &window, "Verwijderen", "Weet u zeker dat u deze inspectie wilt verwijderen?", "Verwijderen");
        EXPECT_EQ(answer, c.expected) << c.name;
    }
}

TEST(ConfirmDialogTest, ShowsTheCallersTextsAndColoursTheDestructiveButtonRed)
{
    QWidget window;
    window.show();
    // Set before the dialogs are built: the first one passes no cancel text and gets "Annuleren"
    // from the language.
    AppLocalizations::setCurrentLanguage("nl");

    ConfirmDialog destructive(&window, "Gebrek verwijderen",
                              "Weet u zeker dat u dit gebrek wilt verwijderen?", "Verwijderen");
    destructive.show();
    EXPECT_EQ(destructive.message(), "Weet u zeker dat u dit gebrek wilt verwijderen?");
    EXPECT_EQ(destructive.confirmButton()->text(), "Verwijderen");
    EXPECT_EQ(destructive.cancelButton()->text(), "Annuleren");
    EXPECT_EQ(destructive.confirmButton()->property("variant").toString(), "danger");
    const QColor red = AppTheme::colors().error;
    qApp->setStyleSheet(AppTheme::styleSheet());
    // Style sheet colours reach a widget's palette when it is polished, so polishing is forced
    // before the palette is read.
    destructive.confirmButton()->ensurePolished();
    EXPECT_EQ(destructive.confirmButton()->palette().color(QPalette::ButtonText), red);

    ConfirmDialog plain(&window, "Gebouwgegevens", "Overschrijven?", "Overschrijven", "Nee",
                        ConfirmDialog::Kind::Plain);
    plain.show();
    plain.confirmButton()->ensurePolished();
    EXPECT_EQ(plain.cancelButton()->text(), "Nee");
    EXPECT_NE(plain.confirmButton()->palette().color(QPalette::ButtonText), red);

    AppLocalizations::setCurrentLanguage("en");
    ConfirmDialog english(&window, "Delete", "Sure?", "Delete");
    EXPECT_EQ(english.cancelButton()->text(), "Cancel");
    // The language outlives this test, so it goes back to Dutch for what runs next.
    AppLocalizations::setCurrentLanguage("nl");
}

TEST(ConfirmDialogTest, AsksNothingWhenTheScreenIsGone)
{
    // No answer is queued here: ask() has to return no by itself, without a dialog that waits for
    // one.
    EXPECT_FALSE(ConfirmDialog::ask(nullptr, "Verwijderen", "Zeker?", "Verwijderen"));
}

// A delete question names its record above the text; Enter, with the focus where the dialog puts
// it, answers no.
TEST(ConfirmDialogTest, ADeleteQuestionNamesTheRecordAndEnterAnswersNo)
{
    AppTheme::apply(*qApp);
    QWidget window;
    window.show();
    QString subject, message;
    bool subjectShown = false;
    // The texts are copied out while the dialog is open, since askDelete() hands back only the
    // answer.
    answerWith([&](ConfirmDialog *d) {
        subject = d->subject();
        message = d->message();
        subjectShown = d->findChild<QLabel *>("confirmSubject")->isVisible();
        EXPECT_FALSE(d->confirmButton()->isDefault());
        QWidget *focused = QApplication::focusWidget();
        // keyClick() sends to the widget it is given, so the key goes to the focused widget only
        // if that lies in the dialog, else to the dialog.
        QTest::keyClick(focused && d->isAncestorOf(focused) ? focused : static_cast<QWidget *>(d),
                        Qt::Key_Return);
    });
    EXPECT_FALSE(ConfirmDialog::askDelete(&window, "Thermogram verwijderen", "Thermogram 3. Kast 3",
                                          "Weet je zeker dat je dit thermogram wilt verwijderen?",
                                          "Verwijderen"));
    EXPECT_EQ(subject, "Thermogram 3. Kast 3");
    EXPECT_TRUE(subjectShown);
    EXPECT_EQ(message, "Weet je zeker dat je dit thermogram wilt verwijderen?");

    // Without a name the line is not there; the button still answers yes.
    answerWith([&](ConfirmDialog *d) {
        // The label still exists with an empty subject; it is hidden, not left out.
        subjectShown = d->findChild<QLabel *>("confirmSubject")->isVisible();
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(ConfirmDialog::askDelete(&window, "Verwijderen", QString(), "Zeker?", "Verwijderen"));
    EXPECT_FALSE(subjectShown);
}
