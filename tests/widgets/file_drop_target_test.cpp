/*
 * Sends hand-made drag events to a small widget inside a page and checks which targets report the
 * drop. The page and its two children each get a target of their own, and one drop on slot has to
 * reach slotTarget and pageTarget but not otherTarget. A drag without local files must be left
 * unaccepted.
 */
#include <gtest/gtest.h>

#include "widgets/platform/file_drop_target.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <QWidget>

TEST(FileDropTargetTest, DropReachesEveryTargetUnderThePointerNestedOnesIncluded)
{
    QWidget window;
    window.resize(400, 300);
    auto *page = new QWidget(&window);
    page->setGeometry(0, 0, 400, 300);
    auto *slot = new QWidget(page);
    slot->setGeometry(20, 20, 100, 100);
    auto *other = new QWidget(page);
    other->setGeometry(200, 20, 100, 100);
    window.show();

    // Declared after window, so the targets are destroyed before the widgets they were given.
    FileDropTarget pageTarget(page);
    FileDropTarget slotTarget(slot);
    FileDropTarget otherTarget(other);
    QSignalSpy pageSpy(&pageTarget, &FileDropTarget::filesDropped);
    QSignalSpy slotSpy(&slotTarget, &FileDropTarget::filesDropped);
    QSignalSpy otherSpy(&otherTarget, &FileDropTarget::filesDropped);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/bedrijf.xlsx")});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slot, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(slotTarget.isDragActive());

    // Position (50, 50) in slot is (70, 70) in page, well left of other, which starts at x 200.
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slot, &drop);
    ASSERT_EQ(slotSpy.count(), 1);
    ASSERT_EQ(pageSpy.count(), 1);
    EXPECT_EQ(otherSpy.count(), 0);
    EXPECT_EQ(slotSpy.at(0).at(0).toStringList(), QStringList({"/tmp/bedrijf.xlsx"}));
    EXPECT_FALSE(slotTarget.isDragActive());

    // Something that is not a local file is not taken.
    QMimeData text;
    text.setText("hallo");
    QDragEnterEvent textEnter(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Ignored beforehand, so the event can only end up accepted if a handler accepts it.
    textEnter.ignore();
    QApplication::sendEvent(slot, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
}
