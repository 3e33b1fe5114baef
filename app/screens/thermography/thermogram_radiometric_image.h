#pragma once

#include "models/thermogram.h"

#include <QFrame>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class CustomTextField;
class FileDropTarget;
class QLabel;
class QPainter;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The measuring spots drawn over the rendering: a yellow dot with a black ring and the
// temperature in a dark box hanging below it. Spot positions are pixels of the thermal image,
// placed as the image is fitted whole into the box.
class SpotPainter
{
public:
    SpotPainter(QList<FlirSpot> validSpots, qint64 imageWidth, qint64 imageHeight);

    // The centres of the markers in a box of this size, in spot order; none for an image
    // without a size.
    static QList<QPointF> markerCentres(const QList<FlirSpot> &spots, qint64 imageWidth, qint64 imageHeight,
                                        const QSizeF &box);
    // "45.3°": one decimal, no unit letter.
    static QString labelText(const FlirSpot &spot);
    // The rectangle the image fills when fitted whole into the box, centred.
    static QRectF pictureRect(qint64 imageWidth, qint64 imageHeight, const QSizeF &box);
    // The dark box of a label of this size for the marker at centre: below it, above it near
    // the bottom edge, and moved sideways as needed to lie whole on the picture.
    static QRectF labelRect(const QPointF &centre, const QSizeF &size, const QRectF &picture);

    void paint(QPainter &painter, const QSizeF &box) const;
    // Whether painting again is needed for these inputs.
    bool shouldRepaint(const SpotPainter &old) const;

private:
    QList<FlirSpot> m_spots;
    qint64 m_width;
    qint64 m_height;
};

// The grey line of camera and object data and, under it, the spot readings.
class ImageInfoLine : public QWidget
{
    Q_OBJECT
public:
    explicit ImageInfoLine(QWidget *parent = nullptr);

    void setRecord(const Thermogram &thermogram);

    static QString paletteLabel(const QString &paletteName);
    static QString firstLine(const Thermogram &thermogram);
    // Empty without valid spots.
    static QString secondLine(const Thermogram &thermogram);

    QLabel *firstLabel() const { return m_first; }
    QLabel *secondLabel() const { return m_second; }

private:
    QLabel *m_first;
    QLabel *m_second;
};

// The current per measuring spot, typed by the inspector and printed beside the spot's
// temperature in the report. Rows for the valid spots; entries of other spots are kept.
class SpotCurrentsTable : public QWidget
{
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const SpotCurrents &)>;

    SpotCurrentsTable(QList<FlirSpot> validSpots, SpotCurrents currents, ChangeHandler onChanged,
                      QWidget *parent = nullptr);

    // How a stored current starts in its field: "12" for a whole number, else its shortest form.
    static QString currentText(double current);

    const SpotCurrents &currents() const { return _currents; }
    // The field of a spot, or null.
    CustomTextField *field(qint64 spotId) const;
    QList<QLabel *> rowLabels() const { return m_rowLabels; }

    void _onChanged(qint64 spotId, const QString &text);

private:
    QList<FlirSpot> m_spots;
    SpotCurrents _currents;
    ChangeHandler m_onChanged;
    std::map<qint64, CustomTextField *> m_fields;
    QList<QLabel *> m_rowLabels;
};

// The picture box of the radiometric panel: the shown file fitted whole on black with the spot
// markers, or the placeholder; a drop target for image files.
class RadiometricImageBox : public QFrame
{
    Q_OBJECT
public:
    explicit RadiometricImageBox(QWidget *parent = nullptr);

    void setContent(const std::optional<QString> &shownFile, std::optional<SpotPainter> spots, bool busy);
    void setDragHover(bool hover);
    bool dragHover() const { return m_dragHover; }
    bool isBusy() const { return m_busy; }
    // The part of the box the picture takes (contain fit), empty without one.
    QRectF imageRect() const;
    const QImage &image() const { return m_image; }
    // The line shown in place of a picture ("FLIR-, FOTRIC- of Fluke-beeld toevoegen", or the drop
    // hint while files hover); empty while a picture is shown.
    QString placeholderText() const;

    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<QString> m_file;
    QImage m_image;
    std::optional<SpotPainter> m_spots;
    bool m_busy = false;
    bool m_dragHover = false;
};

// "Beeld 1 — radiometrisch": the thermogram's rendering (or its picture) with its spots, the
// information line and the buttons that replace, edit or remove the image.
class RadiometricImage : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> pick;
        // Absent while there is no camera import.
        std::function<void()> camera;
        std::function<void(const QString &)> import;
        std::function<void()> edit;
        std::function<void()> remove;
    };

    RadiometricImage(const Thermogram &thermogram, bool busy, Actions actions, QWidget *parent = nullptr);

    void setRecord(const Thermogram &thermogram);
    void setBusy(bool busy);
    void setCameraAction(std::function<void()> camera);

    // The file shown: the rendering, else the radiometric picture (never an IS2 file), the first
    // that exists.
    static std::optional<QString> shownFile(const Thermogram &thermogram);
    // Whether a dropped file is taken.
    static bool acceptsDroppedFile(const QString &path);

    std::optional<QString> currentFile() const { return m_shown; }
    bool spotsShown() const { return m_spotsShown; }
    bool processable() const { return m_processable; }
    bool dragHover() const { return m_box->dragHover(); }

    QLabel *caption() const { return m_caption; }
    RadiometricImageBox *box() const { return m_box; }
    ImageInfoLine *infoLine() const { return m_info; }
    QPushButton *editorButton() const { return m_editor; }
    QToolButton *pickButton() const { return m_pick; }
    QToolButton *cameraButton() const { return m_camera; }
    QToolButton *removeButton() const { return m_remove; }
    QLabel *processNote() const { return m_note; }
    QPushButton *fromCameraButton() const { return m_fromCamera; }

    void _onDrop(const QStringList &paths);
    void _onTap();

private:
    void _refresh();

    Thermogram m_record;
    bool m_busy;
    Actions m_actions;
    std::optional<QString> m_shown;
    bool m_spotsShown = false;
    bool m_processable = false;

    QLabel *m_caption = nullptr;
    RadiometricImageBox *m_box = nullptr;
    FileDropTarget *m_drop = nullptr;
    QWidget *m_withFile = nullptr;
    ImageInfoLine *m_info = nullptr;
    QPushButton *m_editor = nullptr;
    QToolButton *m_pick = nullptr;
    QToolButton *m_camera = nullptr;
    QToolButton *m_remove = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_fromCamera = nullptr;
};
