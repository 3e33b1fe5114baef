#include <gtest/gtest.h>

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
    EXPECT_FALSE(BottomSheet::pick(nullptr, options).has_value());
}
