/*
 * Opens the sheet through BottomSheet::pick and operates it by mouse and keyboard. Because pick
 * returns only once the sheet is closed, each test first queues a zero timer whose callback runs
 * inside that wait, finds the open sheet and acts on it. The answer is the value of the chosen
 * row, or nothing when the sheet is dismissed.
 */
#include <gtest/gtest.h>

#include "widgets/app_theme.h"
#include "widgets/bottom_sheet.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

TEST(BottomSheetTest, AnswersTheChosenRowOrNothingWhenDismissed)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    const std::vector<BottomSheet::Option> options = {
        {QIcon(), "Camera", "camera"},
        {QIcon(), "Galerij", "gallery"},
        {QIcon(), "Bestand", "file"},
    };

    QString shownTexts;
    QTimer::singleShot(0, [&] {
        // The sheet is looked for both as a modal and as a popup window, so the test does not
        // depend on which of the two it is.
        auto *sheet = qobject_cast<BottomSheet *>(QApplication::activeModalWidget());
        if (!sheet)
            sheet = qobject_cast<BottomSheet *>(QApplication::activePopupWidget());
        ASSERT_NE(sheet, nullptr);
        QStringList texts;
        QPushButton *gallery = nullptr;
        for (QPushButton *row : sheet->findChildren<QPushButton *>()) {
            texts << row->text();
            if (row->text() == "Galerij")
                gallery = row;
        }
        shownTexts = texts.join(',');
        // QRect::bottom() is the last row inside the rectangle, one less than the window's lower
        // edge: for a window at y 0 and 600 high that is 599.
        EXPECT_EQ(sheet->geometry().bottom(), window.mapToGlobal(QPoint(0, window.height())).y() - 1);
        QTest::mouseClick(gallery, Qt::LeftButton);
    });
    const auto chosen = BottomSheet::pick(&window, options);
    EXPECT_EQ(shownTexts, "Camera,Galerij,Bestand");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->toString(), "gallery");

    QTimer::singleShot(0, [] {
        QWidget *sheet = QApplication::activePopupWidget();
        if (!sheet)
            sheet = QApplication::activeModalWidget();
        ASSERT_NE(sheet, nullptr);
        QTest::keyClick(sheet, Qt::Key_Escape);
    });
    EXPECT_FALSE(BottomSheet::pick(&window, options).has_value());
    // Without a parent the answer is empty at once; no timer is queued here to close a sheet.
    EXPECT_FALSE(BottomSheet::pick(nullptr, options).has_value());
}

TEST(BottomSheetTest, TheArrowKeysMoveTheChoiceAndEnterTakesIt)
{
    AppTheme::apply(*qApp);
    QWidget window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::vector<BottomSheet::Option> options = {
        {QIcon(), "Camera", "camera"},
        {QIcon(), "Galerij", "gallery"},
        {QIcon(), "Bestand", "file"},
    };
    QString first;
    QTimer::singleShot(0, [&] {
        QWidget *sheet = QApplication::activePopupWidget();
        if (!sheet)
            sheet = QApplication::activeModalWidget();
        ASSERT_NE(sheet, nullptr);
        // The keys go to the focused row, so the callback waits until a button has focus.
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QPushButton *>(QApplication::focusWidget()); }));
        first = static_cast<QPushButton *>(QApplication::focusWidget())->text();
        // The third Down stays on the last row: Up then gives "Galerij" and Down "Bestand". If the
        // choice wrapped round to the top, these keys would end on "Camera".
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down})
            QTest::keyClick(QApplication::focusWidget(), key);
        // The focused widget is asked for again, since the arrow keys have moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    const auto chosen = BottomSheet::pick(&window, options);
    EXPECT_EQ(first, "Camera");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->toString(), "file");
}
