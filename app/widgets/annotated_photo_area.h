#pragma once

#include "models/defect_annotation.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLoggingCategory;
class QPushButton;
class QToolButton;

// A photo cut to cover the area with rounded corners, with its annotations drawn over it as
// placed on the scaled photo, so that a part cut off carries its annotations along. A click or
// Space/Enter calls onOpen. The photo is decoded on a worker; the annotations are the owner's
// list, read at every paint.
class AnnotatedPhotoArea : public QWidget
{
public:
    using LogCategory = const QLoggingCategory &(*)();
    // With `clearOnNewPath` the previous photo is dropped at once when another path is set;
    // otherwise it stays until the new one is read.
    AnnotatedPhotoArea(const std::vector<DefectAnnotation> &annotations, std::function<void()> onOpen,
                       LogCategory category, bool clearOnNewPath, QWidget *parent);

    void setPhoto(const QString &path);
    bool hasPhoto() const { return !m_photo.isNull(); }
    // Where the photo lies in the area (it may reach past the edges).
    QRectF photoRect() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const std::vector<DefectAnnotation> &m_annotations;
    std::function<void()> m_onOpen;
    LogCategory m_category;
    bool m_clearOnNewPath;
    QString m_path;
    QImage m_photo;
    int m_generation = 0;
};

// The grey caption above an annotated photo.
QLabel *makePhotoCaption(const QString &text, QWidget *parent);

// The row below a photo, with the annotate button (annotateButton) first; the owner connects the
// button and adds the rest of the row.
struct PhotoActionRow
{
    QWidget *row = nullptr;
    QHBoxLayout *layout = nullptr;
    QPushButton *annotate = nullptr;
};
PhotoActionRow makePhotoActionRow(QWidget *parent);

// The style of an "annotate" button (object name annotateButton) in the classification colour.
QString annotateButtonStyle(const QColor &ink);

// The red bin below a photo (object name deletePhotoButton); the owner connects it.
QToolButton *makeDeletePhotoButton(QWidget *parent);
