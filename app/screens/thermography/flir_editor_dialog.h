#pragma once

#include "models/flir_types.h"
#include "services/thermal/flir_max_areas.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class BusySpinner;
class ZoomPanView;
class FlirImageCanvas;

// The colouring a thermogram keeps after the editor: both scale ends while the manual scale was
// on at saving, neither otherwise.
struct FlirEditorResult
{
    FlirPalette palette = FlirPalette::iron;
    FlirColorDist colorDist = FlirColorDist::linear;
    std::optional<double> scaleMin;
    std::optional<double> scaleMax;
};

struct FlirEditorOptions
{
    FlirPalette palette = FlirPalette::iron;
    FlirColorDist colorDist = FlirColorDist::linear;
    std::optional<double> scaleMin;
    std::optional<double> scaleMax;
};

enum class MeasurementTool { none, spot, maxArea };

// The full-window editor of one radiometric image (FLIR through the tool, IS2 and FOTRIC through
// the own engine). It works on a copy in the private temporary folder: every command runs on the
// copy and a fresh rendering follows; "Opslaan" writes the copy and its side files back over the
// source, discarding leaves the source as it was.
//
// Facade calls run on a worker, one at a time in the order they were asked for (two commands on
// the working copy must never overlap); the controls stay usable meanwhile and `_busy` is on
// while a command waits or runs.
class FlirEditorDialog : public QDialog
{
    Q_OBJECT

public:
    FlirEditorDialog(QWidget *context, const QString &radiometricPath, const FlirEditorOptions &options);
    ~FlirEditorDialog() override;

    // Opens the editor modally over the context's window; the result after "Opslaan", nothing
    // after discarding.
    static std::optional<FlirEditorResult> show(QWidget *context, const QString &radiometricPath,
                                                const FlirEditorOptions &options);
    using QDialog::show;

    std::optional<FlirEditorResult> result() const { return m_editorResult; }

    // Palette and colour-distribution labels of the control panel and the top bar.
    static QString paletteLabel(FlirPalette palette);
    static QString colorDistLabel(FlirColorDist dist);
    // The working copy for a source: "<temp>/flir_editor_work_<stamp>" + the source's extension
    // (from its file name; ".jpg" when the name has none).
    static QString _workingPathFor(const QString &sourcePath, const QString &tempDir, const QString &stamp);
    // Removes what editors of an earlier run left in the temporary folder (working copies with
    // their side files, rendered pictures): a session that was killed could not clean up. Run at
    // start-up, while no editor is open. Answers how many files went.
    static int removeLeftovers(const QString &tempDir);
    // Span and level to scale ends kept inside −40…150 °C.
    static std::pair<double, double> _spanLevel(double span, double level);

    // ---- state (read by the panels and the tests) ----
    const QString &_workingPath() const { return m_workingPath; }
    const QString &stamp() const { return m_stamp; }
    const std::optional<IrbridgeResult> &_result() const { return m_result; }
    const std::optional<QString> &_renderPath() const { return m_renderPath; }
    bool _busy() const { return m_busyCount > 0; }
    const std::optional<QString> &_status() const { return m_status; }
    FlirPalette _palette() const { return m_palette; }
    FlirColorDist _colorDist() const { return m_colorDist; }
    double _scaleMin() const { return m_scaleMin; }
    double _scaleMax() const { return m_scaleMax; }
    bool _manualScale() const { return m_manualScale; }
    double _emissivity() const { return m_emissivity; }
    double _distance() const { return m_distance; }
    double _reflectedTemp() const { return m_reflectedTemp; }
    double _humidity() const { return m_humidity; }
    MeasurementTool _tool() const { return m_tool; }
    struct Reading
    {
        std::optional<double> temperature;
        qint64 x = 0;
        qint64 y = 0;
    };
    const std::optional<Reading> &reading() const { return m_reading; }
    const QMap<QPair<qint64, qint64>, QRectF> &_maxAreas() const { return m_maxAreas; }
    // The colouring chosen on screen: palette, distribution and, while the manual scale is on,
    // its ends.
    struct Colouring
    {
        FlirPalette palette;
        FlirColorDist dist;
        std::optional<double> low;
        std::optional<double> high;
    };
    Colouring _colouring() const;
    const QStringList &_tempFiles() const { return m_tempFiles; }
    double _zoom() const { return m_zoom; }

    // ---- operations ----
    void _render();
    void _onPaletteChanged(FlirPalette palette);
    void _onColorDistChanged(FlirColorDist dist);
    void _onScaleChanged();
    void _onParamsApply();
    void _onAddIsotherm(FlirIsothermType type, double first, std::optional<double> second);
    void _onMoveSpot(qint64 id, qint64 x, qint64 y);
    void _onRemoveSpot(qint64 id);
    // A press at pos on the image shown at shownSize.
    void _onImageTap(const QPointF &pos, const QSizeF &shownSize);
    void setTool(MeasurementTool tool);
    void setManualScale(bool on);
    void setScale(double minimum, double maximum);
    void _setSpanLevel(double span, double level);
    void setParams(double emissivity, double distance, double reflectedTemp, double humidity);
    void _setZoom(double zoom);
    void _closeEditor();
    void _discard();

    // ---- widgets the tests drive ----
    QPushButton *saveButton() const { return m_save; }
    QToolButton *closeButton() const { return m_close; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *readingLabel() const { return m_readingLabel; }
    QLabel *colouringLabel() const { return m_colouringLabel; }
    QLabel *zoomLabel() const { return m_zoomLabel; }
    QLabel *imageMessage() const { return m_imageMessage; }
    ZoomPanView *imageView() const { return m_view; }
    FlirImageCanvas *canvas() const { return m_canvas; }
    QWidget *controlPanel() const { return m_controls; }
    // The section card with the title, and whether it is open.
    QWidget *section(const QString &title) const;
    void setSectionOpen(const QString &title, bool open);
    bool sectionOpen(const QString &title) const;

    // Spot dragged on the image, with its centre (image units).
    std::optional<std::pair<qint64, QPointF>> dragging() const { return m_drag; }
    void startDrag(qint64 id, const QPointF &centre);
    void dragBy(const QPointF &delta);
    void endDrag();

signals:
    // Any change of the state the panels show.
    void stateChanged();

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Outcome;
    using Work = std::function<Outcome(const std::atomic<bool> &closed)>;
    using Done = std::function<void(Outcome &)>;
    void _enqueue(Work work, Done done, bool countsAsBusy = true);
    void _startNext();
    QString _nextRenderPath();
    void _copyCompanions(const QString &from, const QString &to);
    void _loadMaxAreas();
    void _saveMaxAreas();
    void _doInitialRender();
    void _runCommand(const QString &successKind, std::function<std::optional<Json>(const QString &out)> call,
                     std::function<void(const Json &answer, Outcome &)> onSuccess, bool readInfo = true);
    std::optional<QPoint> _spotPosition(qint64 id) const;
    static QRectF _maxAreaAround(qint64 x, qint64 y);
    void _cleanUp();

    void _build();
    QWidget *_buildTitleBar();
    QWidget *_buildImagePanel();
    QWidget *_buildControlPanel();
    QWidget *_buildSection(const QString &title, bool open, std::function<QWidget *()> content);
    QWidget *_buildPaletteSelector();
    QWidget *_buildColorDistSelector();
    QWidget *_buildScaleControls();
    QWidget *_buildParamsControls();
    QWidget *_buildMeasurementTools();
    QWidget *_buildIsothermControls();
    QWidget *_buildSpotList();
    void _refresh();
    void _refreshSections();

    QString m_source;
    QString m_stamp;
    QString m_workingPath;
    bool m_workingCopyFailed = false;
    std::optional<IrbridgeResult> m_result;
    std::optional<QString> m_renderPath;
    int m_busyCount = 0;
    std::optional<QString> m_status;
    FlirPalette m_palette;
    FlirColorDist m_colorDist;
    double m_scaleMin = 20.0;
    double m_scaleMax = 50.0;
    bool m_manualScale = false;
    double m_emissivity = 0.95;
    double m_distance = 1.0;
    double m_reflectedTemp = 20.0;
    double m_humidity = 50.0;
    MeasurementTool m_tool = MeasurementTool::none;
    std::optional<Reading> m_reading;
    QMap<QPair<qint64, qint64>, QRectF> m_maxAreas;
    int m_renderSeq = 0;
    QStringList m_tempFiles;
    double m_zoom = 1.0;
    std::optional<std::pair<qint64, QPointF>> m_drag;
    std::optional<FlirEditorResult> m_editorResult;
    bool m_closed = false;

    struct Job
    {
        Work work;
        Done done;
        bool busy;
    };
    std::deque<Job> m_queue;
    bool m_running = false;
    std::shared_ptr<std::atomic<bool>> m_closedFlag = std::make_shared<std::atomic<bool>>(false);

    // widgets
    QToolButton *m_close = nullptr;
    QLabel *m_statusLabel = nullptr;
    BusySpinner *m_spinner = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_readingLabel = nullptr;
    QLabel *m_colouringLabel = nullptr;
    QStackedWidget *m_imageStack = nullptr;
    QLabel *m_imageMessage = nullptr;
    ZoomPanView *m_view = nullptr;
    FlirImageCanvas *m_canvas = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QWidget *m_controls = nullptr;
    QVBoxLayout *m_sectionsLayout = nullptr;
    struct Section
    {
        QWidget *card;
        QToolButton *header;
        QWidget *body;
        std::function<QWidget *()> content;
        bool open;
    };
    QList<Section> m_sections;
    // The isotherm form's state lives while its section is open.
    FlirIsothermType m_isoType = FlirIsothermType::above;
    QString m_isoFirst = QStringLiteral("40");
    QString m_isoSecond = QStringLiteral("45");

    friend class FlirImageCanvas;
};

// The image panel's content: the rendering at the image's own pixel size with a marker per
// readable spot. Markers are dragged to move spots.
class FlirImageCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit FlirImageCanvas(FlirEditorDialog *editor);
    void setPicture(const QPixmap &picture, QSize size);
    void rebuildMarkers();
    // Marker widgets by spot id (tests).
    QWidget *marker(qint64 id) const;
    QList<qint64> markerIds() const;
    // The marker under a point of the picture (image units), if any.
    QWidget *markerAt(const QPointF &pos) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FlirEditorDialog *m_editor;
    QPixmap m_picture;
    QList<QWidget *> m_markers;
};
