#pragma once

#include "models/defect_annotation.h"
#include "screens/screen_services.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class Stores;
class PhotoContainer;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

// One of the two photos of the defect editor. Without annotations it is the shared photo slot,
// which takes a new photo; with annotations it shows the photo with them drawn over it, and a
// click opens the annotation screen. Below an existing photo: the annotate button with the count
// of annotations and the delete button. The editor owns the photo path and its removal.
class AnnotatablePhoto : public QWidget
{
    Q_OBJECT

public:
    struct Config
    {
        QString label;
        std::optional<QString> photoPath;
        qint64 defectId = 0;
        qint64 photoNumber = 1;
        QString classification = QStringLiteral("Ge");
        std::function<void(const QString &path)> onPhotoChanged;
        std::function<void()> onRemove;
        double aspectRatio = 4.0 / 3.0;
    };

    AnnotatablePhoto(Config config, ScreenServices services, QWidget *parent = nullptr);
    ~AnnotatablePhoto() override;

    // The editor builds the photo again after every change of the defect; the annotations are
    // read again only when the path, the defect or the classification differs.
    void setConfig(Config config);
    const Config &config() const { return m_config; }

    const std::vector<DefectAnnotation> &annotations() const { return m_annotations; }
    // The photo path is set and its file exists (checked at every build).
    bool photoExists() const;
    bool showsAnnotatedPhoto() const;

    PhotoContainer *photoSlot() const { return m_slot; }
    QWidget *annotatedArea() const;
    QPushButton *annotateButton() const { return m_annotate; }
    QLabel *checkIcon() const { return m_check; }
    QToolButton *deleteButton() const { return m_delete; }
    QWidget *actionRow() const { return m_row; }
    // The colour of the button, the icons and the annotations' default.
    QColor color() const;

    // Opens the annotation screen for this photo (only with a photo path).
    void _openAnnotationScreen();
    void _loadAnnotations();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Area;
    void _build();
    void _fitHeight();

    Config m_config;
    Stores &m_db;
    PhotoService &m_photos;
    std::vector<DefectAnnotation> m_annotations;

    QLabel *m_caption = nullptr;
    QStackedWidget *m_stack = nullptr;
    PhotoContainer *m_slot = nullptr;
    Area *m_area = nullptr;
    QWidget *m_row = nullptr;
    QPushButton *m_annotate = nullptr;
    QLabel *m_check = nullptr;
    QToolButton *m_delete = nullptr;
};
