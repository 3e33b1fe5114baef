// The reorderable column reports drags of a row's grip, and Up/Down on a focused grip, as the
// row's old index and the drop position counted before the move.
#include "support/checklist_ui.h"
#include "widgets/app_theme.h"
#include "widgets/reorderable_column.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Column
{
    explicit Column(int rows)
    {
        AppTheme::apply(*qApp);
        column.resize(300, 400);
        for (int i = 0; i < rows; ++i) {
            auto *row = new QWidget;
            row->setFixedHeight(40);
            auto *layout = new QHBoxLayout(row);
            layout->addWidget(new QLabel(QString::number(i), row), 1);
            auto *handle = new DragHandle(row);
            layout->addWidget(handle);
            column.addRow(row, handle);
        }
        column.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&column));
    }
    ReorderableColumn column;
};

} // namespace

TEST(ReorderableColumnTest, DragsReportTheOldIndexAndTheDropPosition)
{
    struct Case
    {
        int from;
        int to;
        std::optional<std::pair<int, int>> reported;
    };
    const std::vector<Case> cases = {
        {0, 3, std::pair{0, 3}}, // first to the end
        {2, 0, std::pair{2, 0}}, // last to the top
        {0, 2, std::pair{0, 2}}, // first between the second and the third
        {1, 1, std::nullopt},    // dropped on its own place
        {1, 2, std::nullopt},    // just below itself: the same place
    };
    for (const Case &c : cases) {
        Column w(3);
        QSignalSpy spy(&w.column, &ReorderableColumn::reorderRequested);
        checklistui::dragRow(&w.column, c.from, c.to);
        if (c.reported) {
            ASSERT_EQ(spy.count(), 1) << c.from << "->" << c.to;
            EXPECT_EQ(spy[0][0].toInt(), c.reported->first);
            EXPECT_EQ(spy[0][1].toInt(), c.reported->second);
        } else {
            EXPECT_EQ(spy.count(), 0) << c.from << "->" << c.to;
        }
        EXPECT_FALSE(w.column.isDragging());
        EXPECT_FALSE(w.column.findChild<QFrame *>("dropIndicator")->isVisible());
    }
}

TEST(ReorderableColumnTest, ArrowKeysOnAGripMoveItsRowOnePlace)
{
    Column w(3);
    QSignalSpy spy(&w.column, &ReorderableColumn::reorderRequested);
    const QList<QWidget *> rows = w.column.rows();
    QTest::keyClick(rows[0]->findChild<DragHandle *>(), Qt::Key_Up);   // already first
    QTest::keyClick(rows[2]->findChild<DragHandle *>(), Qt::Key_Down); // already last
    EXPECT_EQ(spy.count(), 0);
    QTest::keyClick(rows[0]->findChild<DragHandle *>(), Qt::Key_Down);
    QTest::keyClick(rows[2]->findChild<DragHandle *>(), Qt::Key_Up);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0], QList<QVariant>({0, 2}));
    EXPECT_EQ(spy[1], QList<QVariant>({2, 1}));
    // A click on the grip without moving is no drag.
    QTest::mouseClick(rows[1]->findChild<DragHandle *>(), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 2);
}
