/*
 * Keeps what the editor shows (colouring, scale, parameters, spots, reading and status) and runs
 * every read, edit and rendering on a working copy through one command queue. Each command has two
 * parts: a job that uses only captured values and the closed flag and fills an outcome, and a
 * follow-up that puts the outcome into the members. Edits share one path: run the service command,
 * redraw in the chosen colouring, read the image again, then take over the result and the new
 * picture. The panels are told through changed and markersChanged. Closing stops the queue first
 * and then cleans up the copy.
 */
#include "screens/thermography/flir_editor_state.h"

#include "screens/thermography/flir_command_queue.h"
#include "services/thermal/fluke_is2_service.h"
#include "services/thermal/irbridge_service.h"
#include "widgets/guarded.h"

#include <QPoint>
#include <algorithm>
#include <cmath>

using Outcome = FlirCommandOutcome;
using Colouring = FlirEditorState::Colouring;

namespace {

// Only a JSON object whose "ok" is the boolean true counts as success. No answer, a missing field
// or a number such as 1 all count as failure, and the type is tested first because get<bool>()
// throws on another type.
bool answerOk(const std::optional<Json> &answer)
{
    if (!answer || !answer->is_object())
        return false;
    const auto it = answer->find("ok");
    return it != answer->end() && it->is_boolean() && it->get<bool>();
}

// Formats the temperature for a status text: 21.37 becomes "21.4". A missing or non-numeric value
// becomes "?", so the message can still be shown after a successful edit.
QString oneDecimal(const std::optional<Json> &answer)
{
    if (answer && answer->is_object()) {
        const auto it = answer->find("temperature");
        if (it != answer->end() && it->is_number())
            return QString::number(it->get<double>(), 'f', 1);
    }
    return QStringLiteral("?");
}

// The tool draws the picture of an edit in the colouring stored in the image, which is not the
// one chosen on screen: after an edit that succeeded the picture is drawn again in the chosen
// colouring. The own engine already draws an edit the way its last rendering was drawn.
void redrawInChosenColouring(const QString &working, const QString &out, const Colouring &c)
{
    if (FlukeIs2Service::handles(working))
        return;
    // Draws to the same path the edit wrote to, so the follow-up can show that path without
    // knowing which of the two drawings came last.
    IrbridgeService::render(working, out, c.dist, c.palette, c.low, c.high);
}

// The colouring chosen on screen: palette, distribution and, while the manual scale is on, its
// ends.
Colouring chosenColouring(const FlirEditorState &state)
{
    const bool manual = state._manualScale();
    // With the manual scale off both ends stay empty, even though m_scaleMin and m_scaleMax still
    // hold numbers. The callers take this snapshot before queueing, so a later choice does not
    // alter a command that is waiting.
    return Colouring{state._palette(), state._colorDist(),
                     manual ? std::optional<double>(state._scaleMin()) : std::nullopt,
                     manual ? std::optional<double>(state._scaleMax()) : std::nullopt};
}

// The 8 by 8 area starts four pixels left of and above the point: (100, 50) gives x from 96 and y
// from 46. Nothing is clamped here, so near the border the start can be negative: (2, 3) gives
// (-2, -1).
QRectF maxAreaAround(qint64 x, qint64 y)
{
    return QRectF(double(x - 4), double(y - 4), 8, 8);
}

// Gives nothing when there is no result or no spot with this id, so callers must test before using
// the position.
std::optional<QPoint> spotPosition(const std::optional<IrbridgeResult> &result, qint64 id)
{
    if (!result)
        return std::nullopt;
    for (const FlirSpot &spot : result->spots)
        if (spot.id() == id)
            return QPoint(int(spot.x()), int(spot.y()));
    return std::nullopt;
}

// The measurement areas worth keeping: those under a spot of the image.
QList<FlirMaxArea> areasUnderSpots(const QMap<QPair<qint64, qint64>, QRectF> &maxAreas,
                                   const std::optional<IrbridgeResult> &result)
{
    QList<FlirMaxArea> areas;
    if (result) {
        for (auto it = maxAreas.cbegin(); it != maxAreas.cend(); ++it) {
            // The map's key is the position of the spot that the area belongs to. An area stored
            // under (12, 20) is kept only if a spot lies at exactly that pixel.
            const bool underSpot =
                std::any_of(result->spots.cbegin(), result->spots.cend(), [&](const FlirSpot &s) {
                    return s.x() == it.key().first && s.y() == it.key().second;
                });
            if (underSpot)
                areas.append(FlirMaxArea{it.key().first, it.key().second, it.value()});
        }
    }
    return areas;
}

} // namespace

FlirEditorState::FlirEditorState(const QString &radiometricPath, const FlirEditorOptions &options,
                                 QObject *parent)
    : QObject(parent), m_copy(radiometricPath), m_palette(options.palette), m_colorDist(options.colorDist)
{
    // The working copy with its side files, then the scale the image was shown in.
    m_openFailure = m_copy.open();
    // Both ends are needed. With only one given, the scale stays automatic and that value is
    // ignored.
    if (options.scaleMin && options.scaleMax) {
        m_manualScale = true;
        m_scaleMin = *options.scaleMin;
        m_scaleMax = *options.scaleMax;
    }
    m_queue = new FlirCommandQueue([this] { return m_copy.leftovers(); }, this);
    // The follow-ups set members without calling refresh() themselves; the refresh comes from this
    // signal.
    connect(m_queue, &FlirCommandQueue::changed, this, &FlirEditorState::refresh);
    connect(m_queue, &FlirCommandQueue::failed, this, [this](const QString &text) {
        m_status = text;
        // A move that failed never reaches its own follow-up, so the drag is reset here. The
        // lambda reads m_drag when it runs, which is why it may be connected before the drag is
        // created.
        m_drag->reset();
    });
    m_drag = new FlirSpotDrag(m_result, this);
    connect(m_drag, &FlirSpotDrag::changed, this, &FlirEditorState::markersChanged);
    connect(m_drag, &FlirSpotDrag::dropped, this, &FlirEditorState::_onMoveSpot);
}

FlirEditorState::~FlirEditorState()
{
    // The queue is a child object and the copy is a member, so both still exist in this body.
    // close() returns at once if the editor was already closed.
    close();
}

bool FlirEditorState::_busy() const
{
    return m_queue->busy();
}

bool FlirEditorState::_closed() const
{
    return m_queue->closed();
}

// Turns a span and a level into two ends within -40 to 150, shifting the range at a limit instead
// of cutting it. Span 20 at level 145 gives 135 to 155, which is moved to 130 to 150.
std::pair<double, double> FlirEditorState::_spanLevel(double span, double level)
{
    // The widest span equals the distance between the limits, 150 - (-40) = 190. That is why
    // shifting down from 150 cannot push the low end below -40 again. The minimum of 0.5 keeps the
    // ends apart.
    const double s = std::clamp(span, 0.5, 190.0);
    double low = level - s / 2;
    double high = level + s / 2;
    if (low < -40) {
        high += -40 - low;
        low = -40;
    }
    if (high > 150) {
        low -= high - 150;
        high = 150;
    }
    return {low, high};
}

void FlirEditorState::start()
{
    if (!m_openFailure.isEmpty()) {
        // Without a working copy nothing can be shown: only discarding is left.
        m_status = QStringLiteral("Kan FLIR-data niet laden: ") + m_openFailure;
        refresh();
        return;
    }
    m_maxAreas = m_copy.loadMaxAreas();
    const QString working = m_copy.path();
    // The first read goes through the queue as well. Until its follow-up has run m_result is
    // empty, and taps on the image are ignored.
    m_queue->enqueue(
        [working](const std::atomic<bool> &) {
            Outcome o;
            o.firstLoad = IrbridgeService::extract(working);
            return o;
        },
        [this](Outcome &o) {
            const std::optional<IrbridgeResult> &r = o.firstLoad;
            if (!r || !r->ok) {
                const bool hasMessage = r && r->message && !r->message->isEmpty();
                m_status = QStringLiteral("Kan FLIR-data niet laden") +
                           (hasMessage ? QStringLiteral(": ") + *r->message : QStringLiteral("."));
                return;
            }
            m_result = r;
            // An image without thermal parameters leaves the values the members already have.
            if (r->thermalParams) {
                m_emissivity = r->thermalParams->emissivity;
                m_distance = r->thermalParams->objectDistance;
                m_reflectedTemp = r->thermalParams->reflectedTemperature;
                m_humidity = r->thermalParams->relativeHumidity;
            }
            // The image's own scale only fills in the numbers, and the scale remains automatic. A
            // scale passed in with the options is left alone.
            if (!m_manualScale && r->scale) {
                m_scaleMin = r->scale->min;
                m_scaleMax = r->scale->max;
            }
            emit markersChanged();
            // Queued last, after the scale and the parameters are in place, because _render()
            // copies its values at the moment it is called.
            _render();
        });
}

// Draws the working copy in the chosen colouring without editing it. All values are copied before
// queueing, and the picture gets its own path from nextRenderPath().
void FlirEditorState::_render()
{
    const QString out = m_copy.nextRenderPath();
    const QString working = m_copy.path();
    const FlirPalette palette = m_palette;
    const FlirColorDist dist = m_colorDist;
    const std::optional<double> low = m_manualScale ? std::optional<double>(m_scaleMin) : std::nullopt;
    const std::optional<double> high = m_manualScale ? std::optional<double>(m_scaleMax) : std::nullopt;
    m_queue->enqueue(
        [=](const std::atomic<bool> &) {
            Outcome o;
            o.rendered = IrbridgeService::render(working, out, dist, palette, low, high);
            return o;
        },
        [this](Outcome &o) { m_renderPath = o.rendered; });
}

void FlirEditorState::_onPaletteChanged(FlirPalette palette)
{
    m_palette = palette;
    // Refreshing first shows the new choice right away, while the picture follows when the queued
    // rendering is done.
    refresh();
    _render();
}

void FlirEditorState::_onColorDistChanged(FlirColorDist dist)
{
    m_colorDist = dist;
    refresh();
    _render();
}

void FlirEditorState::_onScaleChanged()
{
    _render();
}

void FlirEditorState::setTool(MeasurementTool tool)
{
    m_tool = tool;
    refresh();
}

// Switching off does not erase the two ends; _render() just leaves them out, so they are there
// again when the scale is switched back on.
void FlirEditorState::setManualScale(bool on)
{
    m_manualScale = on;
    refresh();
    _onScaleChanged();
}

// Stores the ends and leaves the manual flag as it is. No rendering is queued here; that waits for
// _onScaleChanged().
void FlirEditorState::setScale(double minimum, double maximum)
{
    m_scaleMin = minimum;
    m_scaleMax = maximum;
    refresh();
}

// Unlike setScale(), this also turns the manual scale on. The stored ends can differ from the
// request, because _spanLevel() keeps them within its limits.
void FlirEditorState::_setSpanLevel(double span, double level)
{
    m_manualScale = true;
    const auto [low, high] = _spanLevel(span, level);
    m_scaleMin = low;
    m_scaleMax = high;
    refresh();
}

// Only the values on screen change here. The image keeps its old parameters until _onParamsApply()
// runs.
void FlirEditorState::setParams(double emissivity, double distance, double reflectedTemp, double humidity)
{
    m_emissivity = emissivity;
    m_distance = distance;
    m_reflectedTemp = reflectedTemp;
    m_humidity = humidity;
    refresh();
}

// A tap reads a temperature when no tool is chosen and otherwise adds a spot, for the area tool at
// the hottest pixel nearby.
void FlirEditorState::_onImageTap(const QPointF &pos, const QSizeF &shownSize)
{
    // Besides having no image to measure, a zero size would divide by zero below, and a zero width
    // would give std::clamp an upper bound of -1, under its lower bound.
    if (!m_result || m_result->width < 1 || m_result->height < 1 || shownSize.width() <= 0 ||
        shownSize.height() <= 0)
        return;
    // The pixel under the pointer, kept on the image.
    const qint64 x = std::clamp<qint64>(
        qint64(std::floor(pos.x() / shownSize.width() * double(m_result->width))), 0, m_result->width - 1);
    // With 240 rows shown 480 high, a press at y 101.5 gives 50.75 and so row 50. A press exactly
    // on the bottom edge gives 240 and is clamped to 239.
    const qint64 y = std::clamp<qint64>(
        qint64(std::floor(pos.y() / shownSize.height() * double(m_result->height))), 0, m_result->height - 1);
    const QString working = m_copy.path();

    if (m_tool == MeasurementTool::none) {
        m_queue->enqueue(
            [=](const std::atomic<bool> &) {
                Outcome o;
                o.temperature = IrbridgeService::getTemperatureAt(working, x, y);
                o.x = x;
                o.y = y;
                return o;
            },
            [this](Outcome &o) {
                // The position is stored even when no temperature came back; the panel tests for
                // the value before showing it.
                m_reading = Reading{o.temperature, o.x, o.y};
            },
            false);
        return;
    }

    const bool searchMax = m_tool == MeasurementTool::maxArea;
    const QRectF area = maxAreaAround(x, y);
    const QString out = m_copy.nextRenderPath();
    const Colouring colouring = chosenColouring(*this);
    m_queue->enqueue(
        [=](const std::atomic<bool> &closed) {
            Outcome o;
            o.x = x;
            o.y = y;
            if (searchMax) {
                o.searched = true;
                o.max = IrbridgeService::getMaxInArea(working, qint64(area.left()), qint64(area.top()));
                if (!o.max)
                    return o;
                // The spot goes to the hottest pixel, not to the tapped one: a tap at (100, 50)
                // searches from (96, 46), and a maximum at (98, 51) puts the spot there.
                o.x = o.max->x;
                o.y = o.max->y;
            }
            // The closed flag is asked again between the service calls, so an editor that was
            // closed meanwhile starts no further work on the copy.
            if (closed.load())
                return o;
            o.answer = IrbridgeService::addSpot(working, out, o.x, o.y);
            o.commandOk = answerOk(o.answer);
            if (closed.load())
                return o;
            if (o.commandOk)
                redrawInChosenColouring(working, out, colouring);
            // The spots are read back from the image instead of being added to m_result by hand.
            // If that read fails, info stays empty and the follow-up keeps the previous result.
            if (std::optional<IrbridgeResult> info = IrbridgeService::extract(working); info && info->ok)
                o.info = std::move(info);
            return o;
        },
        [this, out, area](Outcome &o) {
            if (o.searched && !o.max) {
                m_status = QStringLiteral("Meetvlak buiten de afbeelding");
                return;
            }
            if (o.info)
                m_result = o.info;
            if (o.commandOk) {
                m_renderPath = out;
                // Stored under the position of the found pixel, because the spot lies there and
                // areasUnderSpots() looks it up by that key.
                if (o.searched)
                    m_maxAreas.insert({o.x, o.y}, area);
                if (m_tool == MeasurementTool::maxArea)
                    m_status = QStringLiteral("Max 8×8: %1 °C op (%2, %3)")
                                   .arg(oneDecimal(o.answer))
                                   .arg(o.x)
                                   .arg(o.y);
                else
                    m_status = QStringLiteral("Spot toegevoegd: %1 °C").arg(oneDecimal(o.answer));
            }
            emit markersChanged();
        });
}

// Moves a spot after a drop or a request from the list. A spot that was placed by an area search
// takes its area along and is put on the hottest pixel around the new point.
void FlirEditorState::_onMoveSpot(qint64 id, qint64 x, qint64 y)
{
    // The old position has to be looked up before the command runs, since afterwards m_result
    // holds the new one and the area could no longer be found by its key.
    const std::optional<QPoint> old = spotPosition(m_result, id);
    const bool hasArea = old && m_maxAreas.contains({old->x(), old->y()});
    const QRectF area = maxAreaAround(x, y);
    const QString working = m_copy.path();
    const QString out = m_copy.nextRenderPath();
    const Colouring colouring = chosenColouring(*this);
    m_queue->enqueue(
        [=](const std::atomic<bool> &closed) {
            Outcome o;
            o.x = x;
            o.y = y;
            if (hasArea) {
                o.searched = true;
                o.max = IrbridgeService::getMaxInArea(working, qint64(area.left()), qint64(area.top()));
                // When the search finds nothing, the spot goes to the requested point itself.
                if (o.max) {
                    o.x = o.max->x;
                    o.y = o.max->y;
                }
            }
            if (closed.load())
                return o;
            o.answer = IrbridgeService::moveSpot(working, out, id, o.x, o.y);
            o.commandOk = answerOk(o.answer);
            if (closed.load())
                return o;
            if (o.commandOk)
                redrawInChosenColouring(working, out, colouring);
            if (std::optional<IrbridgeResult> info = IrbridgeService::extract(working); info && info->ok)
                o.info = std::move(info);
            return o;
        },
        [this, id, old, hasArea, area, out](Outcome &o) {
            // Done whatever the outcome, so after a refused move the markers follow m_result
            // again.
            m_drag->reset();
            if (o.info)
                m_result = o.info;
            if (o.commandOk) {
                m_renderPath = out;
                if (hasArea) {
                    // Remove first, then insert: if the hottest pixel is the old position, the
                    // opposite order would delete the area just stored. Reading old is allowed
                    // because hasArea is true only when old has a value.
                    m_maxAreas.remove({old->x(), old->y()});
                    m_maxAreas.insert({o.x, o.y}, area);
                }
                m_status = QStringLiteral("Spot %1 verplaatst naar (%2, %3): %4 °C")
                               .arg(id)
                               .arg(o.x)
                               .arg(o.y)
                               .arg(oneDecimal(o.answer));
            }
            emit markersChanged();
        });
}

void FlirEditorState::_onRemoveSpot(qint64 id)
{
    // Needed for the follow-up: once the image has been read again the spot is gone from m_result,
    // and so is the key of its area.
    const std::optional<QPoint> old = spotPosition(m_result, id);
    const QString working = m_copy.path();
    const QString out = m_copy.nextRenderPath();
    const Colouring colouring = chosenColouring(*this);
    m_queue->enqueue(
        [=](const std::atomic<bool> &closed) {
            Outcome o;
            o.answer = IrbridgeService::removeSpot(working, out, id);
            o.commandOk = answerOk(o.answer);
            if (closed.load())
                return o;
            if (o.commandOk)
                redrawInChosenColouring(working, out, colouring);
            if (std::optional<IrbridgeResult> info = IrbridgeService::extract(working); info && info->ok)
                o.info = std::move(info);
            return o;
        },
        [this, id, old, out](Outcome &o) {
            if (o.info)
                m_result = o.info;
            if (o.commandOk) {
                m_renderPath = out;
                // Removing a key that is not in the map does nothing, so spots without an area
                // need no separate case.
                if (old)
                    m_maxAreas.remove({old->x(), old->y()});
                m_status = QStringLiteral("Spot %1 verwijderd").arg(id);
            }
            emit markersChanged();
        });
}

void FlirEditorState::_onParamsApply()
{
    const QString working = m_copy.path();
    const QString out = m_copy.nextRenderPath();
    const Colouring colouring = chosenColouring(*this);
    const FlirPalette palette = m_palette;
    // The service takes distance, emissivity, humidity and reflected temperature, an order unlike
    // that of setParams() in this class. All four are doubles, so a swap would compile without
    // complaint.
    const double distance = m_distance, emissivity = m_emissivity, humidity = m_humidity,
                 reflected = m_reflectedTemp;
    m_queue->enqueue(
        [=](const std::atomic<bool> &closed) {
            Outcome o;
            o.answer =
                IrbridgeService::setParams(working, out, palette, distance, emissivity, humidity, reflected);
            o.commandOk = answerOk(o.answer);
            if (closed.load())
                return o;
            if (o.commandOk)
                redrawInChosenColouring(working, out, colouring);
            // Reading the image again brings m_result in line with the parameters that were just
            // written.
            if (std::optional<IrbridgeResult> info = IrbridgeService::extract(working); info && info->ok)
                o.info = std::move(info);
            return o;
        },
        [this, out](Outcome &o) {
            if (o.info)
                m_result = o.info;
            if (o.commandOk) {
                m_renderPath = out;
                m_status = QStringLiteral("Thermische parameters toegepast");
            }
            emit markersChanged();
        });
}

// Adds an isotherm of the given type; second stays empty when only one limit is given. Unlike the
// spot edits it does not read the image again, so m_result and the markers stay as they are and
// only the picture changes.
void FlirEditorState::_onAddIsotherm(FlirIsothermType type, double first, std::optional<double> second)
{
    const QString working = m_copy.path();
    const QString out = m_copy.nextRenderPath();
    const Colouring colouring = chosenColouring(*this);
    const FlirPalette palette = m_palette;
    m_queue->enqueue(
        [=](const std::atomic<bool> &closed) {
            Outcome o;
            o.commandOk = IrbridgeService::addIsotherm(working, out, type, palette, first, second);
            // The redraw is skipped when the command failed or the editor was closed in the
            // meantime.
            if (o.commandOk && !closed.load())
                redrawInChosenColouring(working, out, colouring);
            return o;
        },
        [this, out](Outcome &o) {
            if (o.commandOk) {
                m_renderPath = out;
                m_status = QStringLiteral("Isotherm toegevoegd");
            }
        });
}

// ---- closing ----

FlirEditorResult FlirEditorState::save(QWidget *context)
{
    // If the copy could not be opened there is nothing to write back, and the caller still
    // receives the chosen colouring.
    const bool copied = m_openFailure.isEmpty();
    // The copy goes back only where the application keeps its files: a row from a package may
    // name any file of the user.
    if (copied && m_copy.insidePhotosFolder()) {
        guarded(context, lcFlirEditor, "saving the edited image failed:", [&] {
            // Areas whose spot has been removed or moved away are dropped here, and only the
            // remaining ones go with the image.
            m_copy.writeBack(areasUnderSpots(m_maxAreas, m_result));
        });
    } else if (copied) {
        qCWarning(lcFlirEditor) << "not written back outside the photo folder:" << m_copy.source();
    }
    FlirEditorResult result;
    result.palette = m_palette;
    result.colorDist = m_colorDist;
    // An automatic scale is returned as two empty ends. The constructor reads that the same way,
    // so the choice survives into the next session.
    if (m_manualScale) {
        result.scaleMin = m_scaleMin;
        result.scaleMax = m_scaleMax;
    }
    // This must follow the write-back, because close() cleans up the working copy.
    close();
    return result;
}

// Called by save(), by discarding and by the destructors of the dialog and the state, so a second
// call has to be harmless. The queue's closed flag serves as the marker for that.
void FlirEditorState::close()
{
    if (m_queue->closed())
        return;
    // The queue is closed before the files are cleaned up, so that no new command starts on a copy
    // that is going away.
    m_queue->close();
    m_copy.cleanUp();
}
