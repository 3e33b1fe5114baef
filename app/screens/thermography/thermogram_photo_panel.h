#pragma once

#include "models/thermogram.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

class PhotoContainer;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The photo half of the thermogram editor, "Beeld 2 — foto": with a photo and annotations, the
// photo in a 4:3 box with the annotations drawn over it (a click opens the annotation editor);
// otherwise the shared photo slot, which takes a new photo and removes the present one. Below a
// present photo the annotate button in the classification's colour and, with annotations, the
// delete button. The panel keeps no state: the view hands it its held record after every change.
class PhotoService;

class ThermogramPhotoPanel : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const QString &path)> change;
        std::function<void()> remove;
        std::function<void()> annotate;
    };

    ThermogramPhotoPanel(const Thermogram &record, Actions actions, PhotoService &photos,
                         QWidget *parent = nullptr);
    ~ThermogramPhotoPanel() override;

    // Builds the panel for this record: presence of the photo and the annotations are read anew.
    void setRecord(const Thermogram &record);

    // The photo path is set and names an existing file.
    static bool photoPresent(const Thermogram &record);
    bool showsAnnotatedPhoto() const;
    const std::vector<DefectAnnotation> &annotations() const { return m_annotations; }

    QLabel *captionLabel() const { return m_caption; }
    PhotoContainer *photoSlot() const { return m_slot; }
    QWidget *annotatedArea() const;
    QWidget *actionRow() const { return m_row; }
    QPushButton *annotateButton() const { return m_annotate; }
    QToolButton *deleteButton() const { return m_delete; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Area;
    void annotateAction();
    void _build();
    void _fitHeight();

    Thermogram m_record;
    Actions m_actions;
    PhotoService &m_photos;
    std::vector<DefectAnnotation> m_annotations;
    QColor m_ink;

    QLabel *m_caption = nullptr;
    QStackedWidget *m_stack = nullptr;
    PhotoContainer *m_slot = nullptr;
    Area *m_area = nullptr;
    QWidget *m_row = nullptr;
    QPushButton *m_annotate = nullptr;
    QToolButton *m_delete = nullptr;
};
