// The layer that covers a page's body while files are dragged over it.
#include <gtest/gtest.h>

#include "widgets/file_drop_layer.h"
#include "widgets/platform/file_drop_target.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <QWidget>

// The drag events are made by hand and sent to the body, so no real drag runs; the layer learns of
// them through the target that watch() returns.
TEST(FileDropLayerTest, CoversTheBodyWhileFilesAreDraggedAndHandsOnTheFirstDroppedFile)
{
    QWidget body;
    body.resize(400, 300);
    body.show();
    // Declared after body and so destroyed before it: the layer never outlives the widget it is
    // given.
    FileDropLayer layer(QStringLiteral("Laat het bestand los om te importeren"), &body);
    EXPECT_EQ(layer.objectName(), QStringLiteral("dropLayer"));
    EXPECT_EQ(layer.textLabel()->text(), QStringLiteral("Laat het bestand los om te importeren"));
    EXPECT_FALSE(layer.isVisible());

    FileDropTarget *target = layer.watch(&body);
    EXPECT_EQ(layer.watch(&body), target) << "one target for the layer";
    QSignalSpy all(&layer, &FileDropLayer::filesDropped);
    QSignalSpy first(&layer, &FileDropLayer::fileDropped);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a.xlsx"), QUrl::fromLocalFile("/tmp/b.xlsx")});
    // The enter has to precede the drop, because QApplication hands a drop to the widget that
    // accepted the last enter.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&body, &enter);
    EXPECT_TRUE(layer.isDragging());
    EXPECT_TRUE(layer.isVisible());
    EXPECT_EQ(layer.geometry(), body.rect());

    // The layer follows the body while it shows.
    body.resize(500, 320);
    // Nothing is sent to the layer here: the body's resize alone has to take it from 400×300 to
    // 500×320.
    EXPECT_EQ(layer.geometry(), body.rect());

    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&body, &drop);
    EXPECT_FALSE(layer.isDragging());
    EXPECT_FALSE(layer.isVisible());
    // One drop of two files gives one signal on each spy: the whole list in order, and a.xlsx
    // alone.
    ASSERT_EQ(all.count(), 1);
    EXPECT_EQ(all.at(0).at(0).toStringList(), QStringList({"/tmp/a.xlsx", "/tmp/b.xlsx"}));
    ASSERT_EQ(first.count(), 1);
    EXPECT_EQ(first.at(0).at(0).toString(), QStringLiteral("/tmp/a.xlsx"));
}
