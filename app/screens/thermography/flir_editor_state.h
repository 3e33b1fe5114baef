#pragma once

#include "models/flir_types.h"
#include "screens/thermography/flir_spot_drag.h"
#include "screens/thermography/flir_working_copy.h"

#include <QMap>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

class FlirCommandQueue;
class QWidget;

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

// What the thermal image editor works on: the working copy, the image's spots and measurement
// areas as the last command left them, the colouring and thermal parameters chosen, and the queue
// of commands to the thermal tool. Every command runs on the copy and a fresh rendering follows;
// the controls stay usable meanwhile and `_busy` is on while a command waits or runs. The panels
// show it and follow `changed`; what they ask for reaches it through their signals.
class FlirEditorState : public QObject
{
    Q_OBJECT

public:
    // Makes the working copy of the source; start() then loads it.
    FlirEditorState(const QString &radiometricPath, const FlirEditorOptions &options, QObject *parent);
    ~FlirEditorState() override;

    // Loads the working copy and renders it; without a working copy only the failure is shown.
    void start();
    // Shows the state again in the panels.
    void refresh() { emit changed(); }
    // Span and level to scale ends kept inside −40…150 °C.
    static std::pair<double, double> _spanLevel(double span, double level);

    // ---- state ----
    const FlirWorkingCopy &workingCopy() const { return m_copy; }
    const std::optional<IrbridgeResult> &_result() const { return m_result; }
    const std::optional<QString> &_renderPath() const { return m_renderPath; }
    bool _busy() const;
    bool _closed() const;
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
    // A colouring: palette, distribution and, for a manual scale, its ends.
    struct Colouring
    {
        FlirPalette palette;
        FlirColorDist dist;
        std::optional<double> low;
        std::optional<double> high;
    };
    // The spot marker dragged on the image.
    FlirSpotDrag *drag() const { return m_drag; }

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
    // Span and level are set by hand only: they switch the manual scale on.
    void _setSpanLevel(double span, double level);
    void setParams(double emissivity, double distance, double reflectedTemp, double humidity);

    // Writes the copy back over the source (a failure shown in the context) and closes; answers
    // the colouring to keep.
    FlirEditorResult save(QWidget *context);
    // Stops the commands and removes the editor's files; the source stays as it was.
    void close();

signals:
    // Any change of the state the panels show.
    void changed();
    // The spots, their areas or the drag changed: the markers on the image follow.
    void markersChanged();

private:
    FlirWorkingCopy m_copy;
    QString m_openFailure;
    FlirCommandQueue *m_queue = nullptr;
    std::optional<IrbridgeResult> m_result;
    std::optional<QString> m_renderPath;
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
    FlirSpotDrag *m_drag = nullptr;
};
