// When a dialog closes the focus is back on the control that opened it, so the screen's keys work
// at once; a control that went meanwhile leaves it to its nearest parent still shown, and code that
// focuses another control after the dialog keeps its choice. Theme applied, keys to the real widgets.
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

struct Screen
{
    Screen()
    {
        AppTheme::apply(*qApp);
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        card = new QWidget(&window);
        card->setFocusPolicy(Qt::StrongFocus);
        auto *cardLayout = new QVBoxLayout(card);
        opener = new QPushButton(QStringLiteral("Verwijderen"), card);
        cardLayout->addWidget(opener);
        layout->addWidget(card);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Opens a question from the opener with Enter, as the keyboard does, and answers it with Escape.
    void askFromOpener(const std::function<void()> &whileOpen, const std::function<void()> &after = {})
    {
        QObject::connect(opener, &QPushButton::clicked, opener, [this, after] {
            ConfirmDialog::ask(opener, QStringLiteral("Verwijderen"), QStringLiteral("Pin 3 verwijderen?"),
                               QStringLiteral("Verwijderen"));
            if (after)
                after();
        });
        uitest::whenShown<ConfirmDialog>([whileOpen](ConfirmDialog *dialog) {
            whileOpen();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        opener->setFocus();
        QTest::keyClick(opener, Qt::Key_Space);
        QTest::qWait(50);
    }

    QWidget window;
    QLineEdit *field;
    QWidget *card;
    QPointer<QPushButton> opener;
};

} // namespace

TEST(DialogFocusReturnTest, TheOpenerHasTheFocusAgainAndTheScreensKeysWorkAtOnce)
{
    Screen s;
    int escapes = 0;
    auto *back = new QShortcut(QKeySequence(Qt::Key_Escape), &s.window);
    QObject::connect(back, &QShortcut::activated, [&] { ++escapes; });
    // While the question stands the user clicks into nothing; the focus is in the dialog.
    s.askFromOpener([] {});
    ASSERT_TRUE(uitest::waitUntil([&] { return QApplication::focusWidget() == s.opener; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(escapes, 1) << "Escape reaches the screen right after the dialog";
}

TEST(DialogFocusReturnTest, AnOpenerThatWentLeavesTheFocusToItsNearestParentShown)
{
    Screen s;
    s.askFromOpener([&] { delete s.opener.data(); });
    EXPECT_TRUE(uitest::waitUntil([&] { return QApplication::focusWidget() == s.card; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
}

TEST(DialogFocusReturnTest, FocusSetAfterTheDialogIsKept)
{
    Screen s;
    s.askFromOpener([] {}, [&] { s.field->setFocus(); });
    QTest::qWait(50);
    EXPECT_EQ(QApplication::focusWidget(), s.field);
}

TEST(DialogFocusReturnTest, ANestedQuestionGivesTheFocusBackStepByStep)
{
    Screen s;
    QPointer<QPushButton> inner;
    QObject::connect(s.opener, &QPushButton::clicked, s.opener, [&] {
        QDialog outer(s.opener);
        auto *layout = new QVBoxLayout(&outer);
        inner = new QPushButton(QStringLiteral("Pin verwijderen"), &outer);
        layout->addWidget(inner);
        QObject::connect(inner, &QPushButton::clicked, inner, [&] {
            ConfirmDialog::ask(inner, QStringLiteral("Verwijderen"), QStringLiteral("Pin 1 verwijderen?"),
                               QStringLiteral("Verwijderen"));
        });
        uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *dialog) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTimer::singleShot(0, &outer, [&] {
                // (the window system may take a moment to make the first dialog active again)
                EXPECT_TRUE(
                    uitest::waitUntil([&] { return QApplication::focusWidget() == inner.data(); }, 3000))
                    << "back in the first dialog";
                outer.reject();
            });
        });
        QTimer::singleShot(50, inner, [&] {
            inner->setFocus();
            QTest::keyClick(inner, Qt::Key_Space);
        });
        outer.exec();
    });
    s.opener->setFocus();
    QTest::keyClick(s.opener, Qt::Key_Space);
    EXPECT_TRUE(uitest::waitUntil([&] { return QApplication::focusWidget() == s.opener; }));
}
