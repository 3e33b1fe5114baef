#include "screens/thermography/flir_editor_dialog.h"

#include <QPointer>

#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "services/thermal/fluke_is2_service.h"
#include "services/thermal/irbridge_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "utils/file_names.h"
#include "utils/save_file.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcFlirEditor, "rovelin.flir_editor")

struct FlirEditorDialog::Outcome
{
    std::optional<Json> answer;
    bool commandOk = false;
    std::optional<IrbridgeResult> info;      // a fresh ok "info" of the working copy
    std::optional<IrbridgeResult> firstLoad; // the opening's "info", ok or not
    std::optional<QString> rendered;
    std::optional<FlirMaxInArea> max;
    bool searched = false;
    std::optional<double> temperature;
    qint64 x = 0;
    qint64 y = 0;
};

using Colouring = FlirEditorDialog::Colouring;

namespace {

bool answerOk(const std::optional<Json> &answer)
{
    if (!answer || !answer->is_object())
        return false;
    const auto it = answer->find("ok");
    return it != answer->end() && it->is_boolean() && it->get<bool>();
}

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
    IrbridgeService::render(working, out, c.dist, c.palette, c.low, c.high);
}

void removeQuietly(const QString &path)
{
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

// Copies a file over another; the target goes first so the copy never fails on it.
bool copyOver(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

// Writes a file's bytes over another through a temporary file and a rename, so that a failure
// leaves the target as it was; the target keeps its permission bits, and its owner and group
// where the process may set them.
bool writeOver(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    struct stat before;
    const bool existed = ::stat(QFile::encodeName(to).constData(), &before) == 0;
    QSaveFile out(to);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError) {
                out.cancelWriting();
                return false;
            }
            break;
        }
        if (!writeWhole(out, chunk)) {
            out.cancelWriting();
            return false;
        }
    }
    if (existed) {
        // Owner first, as a change of owner may clear set-id bits; the mode goes on last.
        if (::fchown(out.handle(), before.st_uid, before.st_gid) != 0 &&
            ::fchown(out.handle(), uid_t(-1), before.st_gid) != 0)
            qCDebug(lcFlirEditor) << "owner of" << to << "not kept";
        if (::fchmod(out.handle(), before.st_mode & 07777) != 0)
            qCDebug(lcFlirEditor) << "mode of" << to << "not kept";
    }
    return !commitSaveFile(out);
}

bool insidePhotosFolder(const QString &path)
{
    const QString root =
        QFileInfo(QDir(AppPaths::documentsDir()).filePath(QStringLiteral("photos"))).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !canonical.isEmpty() && canonical.startsWith(root + QLatin1Char('/'));
}

} // namespace

FlirEditorDialog::FlirEditorDialog(QWidget *context, const QString &radiometricPath,
                                   const FlirEditorOptions &options)
    : QDialog(context ? context->window() : nullptr), m_source(radiometricPath), m_palette(options.palette),
      m_colorDist(options.colorDist)
{
    setObjectName(QStringLiteral("flirEditorDialog"));
    setWindowTitle(QStringLiteral("FLIR Editor"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (QWidget *window = parentWidget()) {
        setGeometry(window->geometry());
        window->installEventFilter(this); // keeps filling the window when it moves or resizes
    } else if (QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());

    // Opening 1-5: the working copy, its side files, the measurement areas, the inputs.
    m_stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString tempDir = AppPaths::tempDir();
    m_workingPath = _workingPathFor(m_source, tempDir, m_stamp);
    QString failure;
    if (!QFileInfo(m_source).isFile())
        failure = QStringLiteral("bestand niet gevonden");
    else if (!copyOver(m_source, m_workingPath))
        failure = QStringLiteral("kan geen werkkopie maken");
    if (failure.isEmpty()) {
        try {
            _copyCompanions(m_source, m_workingPath);
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
    }
    if (options.scaleMin && options.scaleMax) {
        m_manualScale = true;
        m_scaleMin = *options.scaleMin;
        m_scaleMax = *options.scaleMax;
    }
    _build();
    if (!failure.isEmpty()) {
        // Without a working copy nothing can be shown: only discarding is left.
        m_workingCopyFailed = true;
        m_status = QStringLiteral("Kan FLIR-data niet laden: ") + failure;
        _refresh();
        return;
    }
    _loadMaxAreas();
    _doInitialRender();
}

FlirEditorDialog::~FlirEditorDialog()
{
    if (!m_closed) {
        m_closed = true;
        m_closedFlag->store(true);
        m_queue.clear();
        _cleanUp();
    }
}

std::optional<FlirEditorResult> FlirEditorDialog::show(QWidget *context, const QString &radiometricPath,
                                                       const FlirEditorOptions &options)
{
    // On the heap: the context may go while the editor is open and takes its children with it;
    // exec() then returns and nothing is applied.
    QPointer<FlirEditorDialog> dialog = new FlirEditorDialog(context, radiometricPath, options);
    dialog->exec();
    if (!dialog)
        return std::nullopt;
    std::optional<FlirEditorResult> result = dialog->result();
    delete dialog.data();
    return result;
}

QString FlirEditorDialog::_workingPathFor(const QString &sourcePath, const QString &tempDir,
                                          const QString &stamp)
{
    QString ext = fileExtension(QFileInfo(sourcePath).fileName());
    if (ext.size() < 2)
        ext = QStringLiteral(".jpg");
    return tempDir + QStringLiteral("/flir_editor_work_") + stamp + ext;
}

int FlirEditorDialog::removeLeftovers(const QString &tempDir)
{
    QDir dir(tempDir);
    int removed = 0;
    for (const QString &name :
         dir.entryList({QStringLiteral("flir_editor_*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (dir.remove(name))
            ++removed;
        else
            qCWarning(lcFlirEditor) << "left-over editor file not removed:" << dir.filePath(name);
    }
    return removed;
}

std::pair<double, double> FlirEditorDialog::_spanLevel(double span, double level)
{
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

QString FlirEditorDialog::paletteLabel(FlirPalette palette)
{
    switch (palette) {
    case FlirPalette::iron:
        return QStringLiteral("Iron");
    case FlirPalette::rainbow:
        return QStringLiteral("Rainbow");
    case FlirPalette::whitehot:
        return QStringLiteral("White Hot");
    case FlirPalette::blackhot:
        return QStringLiteral("Black Hot");
    case FlirPalette::arctic:
        return QStringLiteral("Arctic");
    case FlirPalette::lava:
        return QStringLiteral("Lava");
    case FlirPalette::rainHC:
        return QStringLiteral("Rain HC");
    case FlirPalette::doubleRainbow:
        return QStringLiteral("Double Rainbow");
    case FlirPalette::hottest:
        return QStringLiteral("Hottest");
    case FlirPalette::coldest:
        return QStringLiteral("Coldest");
    case FlirPalette::bw:
        return QStringLiteral("Zwart-wit");
    case FlirPalette::colorwheel:
        return QStringLiteral("Color Wheel");
    case FlirPalette::colorwheel6:
        return QStringLiteral("Color Wheel 6");
    case FlirPalette::colorwheel12:
        return QStringLiteral("Color Wheel 12");
    }
    return QString();
}

QString FlirEditorDialog::colorDistLabel(FlirColorDist dist)
{
    switch (dist) {
    case FlirColorDist::linear:
        return QStringLiteral("Lineair (temp.)");
    case FlirColorDist::histogram:
        return QStringLiteral("Histogram EQ");
    case FlirColorDist::signal:
        return QStringLiteral("Lineair (signaal)");
    case FlirColorDist::plateau:
        return QStringLiteral("Plateau Hist. EQ");
    case FlirColorDist::dde:
        return QStringLiteral("DDE");
    case FlirColorDist::entropy:
        return QStringLiteral("Entropy");
    case FlirColorDist::ade:
        return QStringLiteral("ADE");
    case FlirColorDist::fsx:
        return QStringLiteral("FSX");
    case FlirColorDist::lce:
        return QStringLiteral("LCE");
    }
    return QString();
}

// ---- files ----

void FlirEditorDialog::_copyCompanions(const QString &from, const QString &to)
{
    const QStringList sources = IrbridgeService::companionFiles(from);
    const QStringList targets = IrbridgeService::companionFiles(to);
    for (qsizetype i = 0; i < sources.size() && i < targets.size(); ++i) {
        if (QFileInfo(sources[i]).isFile()) {
            if (!writeOver(sources[i], targets[i]))
                throw AppException(
                    QStringLiteral("kan %1 niet kopiëren").arg(QFileInfo(sources[i]).fileName()));
        } else if (QFileInfo::exists(targets[i]) && !QFile::remove(targets[i])) {
            throw AppException(
                QStringLiteral("kan %1 niet verwijderen").arg(QFileInfo(targets[i]).fileName()));
        }
    }
}

void FlirEditorDialog::_loadMaxAreas()
{
    m_maxAreas.clear();
    for (const FlirMaxArea &entry : readMaxAreasFile(IrbridgeService::maxAreasPath(m_workingPath)))
        m_maxAreas.insert({entry.x, entry.y}, entry.area);
}

void FlirEditorDialog::_saveMaxAreas()
{
    QList<FlirMaxArea> areas;
    if (m_result) {
        for (auto it = m_maxAreas.cbegin(); it != m_maxAreas.cend(); ++it) {
            const bool underSpot =
                std::any_of(m_result->spots.cbegin(), m_result->spots.cend(), [&](const FlirSpot &s) {
                    return s.x() == it.key().first && s.y() == it.key().second;
                });
            if (underSpot)
                areas.append(FlirMaxArea{it.key().first, it.key().second, it.value()});
        }
    }
    writeMaxAreasFile(IrbridgeService::maxAreasPath(m_workingPath), areas);
}

QString FlirEditorDialog::_nextRenderPath()
{
    ++m_renderSeq;
    const QString path = AppPaths::tempDir() + QStringLiteral("/flir_editor_") + m_stamp + QLatin1Char('_') +
                         QString::number(m_renderSeq) + QStringLiteral(".png");
    m_tempFiles.append(path);
    return path;
}

void FlirEditorDialog::_cleanUp()
{
    removeQuietly(m_workingPath);
    for (const QString &side : IrbridgeService::companionFiles(m_workingPath))
        removeQuietly(side);
    for (const QString &file : m_tempFiles) {
        removeQuietly(file);
        removeQuietly(file + QStringLiteral(".ppm"));
    }
}

// ---- the queue of facade calls ----

void FlirEditorDialog::_enqueue(Work work, Done done, bool countsAsBusy)
{
    if (m_closed)
        return;
    if (countsAsBusy)
        ++m_busyCount;
    m_queue.push_back(Job{std::move(work), std::move(done), countsAsBusy});
    _refresh();
    _startNext();
}

void FlirEditorDialog::_startNext()
{
    if (m_running || m_queue.empty() || m_closed)
        return;
    Job job = std::move(m_queue.front());
    m_queue.pop_front();
    m_running = true;
    // What to remove should the editor close while the call runs.
    QStringList leftovers = m_tempFiles;
    leftovers << m_workingPath << IrbridgeService::companionFiles(m_workingPath);
    const std::shared_ptr<std::atomic<bool>> closed = m_closedFlag;
    const bool busy = job.busy;
    Done done = std::move(job.done);
    auto finish = [this, busy] {
        m_running = false;
        if (busy)
            m_busyCount = std::max(0, m_busyCount - 1);
    };
    runInBackground(
        this,
        [work = std::move(job.work), closed, leftovers]() {
            Outcome outcome = work(*closed);
            if (closed->load()) {
                for (const QString &file : leftovers) {
                    removeQuietly(file);
                    removeQuietly(file + QStringLiteral(".ppm"));
                }
            }
            return outcome;
        },
        [this, finish, done](Outcome outcome) mutable {
            finish();
            if (m_closed)
                return;
            done(outcome);
            _refresh();
            _startNext();
        },
        [this, finish](std::exception_ptr error) {
            finish();
            if (m_closed)
                return;
            // A malformed answer ends the operation; its text is the status.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                m_status = errorText(e);
            } catch (...) {
                m_status = QStringLiteral("onbekende fout");
            }
            m_drag.reset();
            _refresh();
            _startNext();
        });
}

// ---- operations ----

void FlirEditorDialog::_doInitialRender()
{
    const QString working = m_workingPath;
    _enqueue(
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
            if (r->thermalParams) {
                m_emissivity = r->thermalParams->emissivity;
                m_distance = r->thermalParams->objectDistance;
                m_reflectedTemp = r->thermalParams->reflectedTemperature;
                m_humidity = r->thermalParams->relativeHumidity;
            }
            if (!m_manualScale && r->scale) {
                m_scaleMin = r->scale->min;
                m_scaleMax = r->scale->max;
            }
            if (m_canvas)
                m_canvas->rebuildMarkers();
            _render();
        });
}

void FlirEditorDialog::_render()
{
    const QString out = _nextRenderPath();
    const QString working = m_workingPath;
    const FlirPalette palette = m_palette;
    const FlirColorDist dist = m_colorDist;
    const std::optional<double> low = m_manualScale ? std::optional<double>(m_scaleMin) : std::nullopt;
    const std::optional<double> high = m_manualScale ? std::optional<double>(m_scaleMax) : std::nullopt;
    _enqueue(
        [=](const std::atomic<bool> &) {
            Outcome o;
            o.rendered = IrbridgeService::render(working, out, dist, palette, low, high);
            return o;
        },
        [this](Outcome &o) { m_renderPath = o.rendered; });
}

FlirEditorDialog::Colouring FlirEditorDialog::_colouring() const
{
    return Colouring{m_palette, m_colorDist, m_manualScale ? std::optional<double>(m_scaleMin) : std::nullopt,
                     m_manualScale ? std::optional<double>(m_scaleMax) : std::nullopt};
}

void FlirEditorDialog::_onPaletteChanged(FlirPalette palette)
{
    m_palette = palette;
    _refresh();
    _render();
}

void FlirEditorDialog::_onColorDistChanged(FlirColorDist dist)
{
    m_colorDist = dist;
    _refresh();
    _render();
}

void FlirEditorDialog::_onScaleChanged()
{
    _render();
}

void FlirEditorDialog::setTool(MeasurementTool tool)
{
    m_tool = tool;
    _refresh();
}

void FlirEditorDialog::setManualScale(bool on)
{
    m_manualScale = on;
    _refresh();
    _onScaleChanged();
}

void FlirEditorDialog::setScale(double minimum, double maximum)
{
    m_scaleMin = minimum;
    m_scaleMax = maximum;
    _refresh();
}

void FlirEditorDialog::_setSpanLevel(double span, double level)
{
    const auto [low, high] = _spanLevel(span, level);
    m_scaleMin = low;
    m_scaleMax = high;
    _refresh();
}

void FlirEditorDialog::setParams(double emissivity, double distance, double reflectedTemp, double humidity)
{
    m_emissivity = emissivity;
    m_distance = distance;
    m_reflectedTemp = reflectedTemp;
    m_humidity = humidity;
    _refresh();
}

QRectF FlirEditorDialog::_maxAreaAround(qint64 x, qint64 y)
{
    return QRectF(double(x - 4), double(y - 4), 8, 8);
}

std::optional<QPoint> FlirEditorDialog::_spotPosition(qint64 id) const
{
    if (!m_result)
        return std::nullopt;
    for (const FlirSpot &spot : m_result->spots)
        if (spot.id() == id)
            return QPoint(int(spot.x()), int(spot.y()));
    return std::nullopt;
}

void FlirEditorDialog::_onImageTap(const QPointF &pos, const QSizeF &shownSize)
{
    if (!m_result || m_result->width < 1 || m_result->height < 1 || shownSize.width() <= 0 ||
        shownSize.height() <= 0)
        return;
    // The pixel under the pointer, kept on the image.
    const qint64 x = std::clamp<qint64>(
        qint64(std::floor(pos.x() / shownSize.width() * double(m_result->width))), 0, m_result->width - 1);
    const qint64 y = std::clamp<qint64>(
        qint64(std::floor(pos.y() / shownSize.height() * double(m_result->height))), 0, m_result->height - 1);
    const QString working = m_workingPath;

    if (m_tool == MeasurementTool::none) {
        _enqueue(
            [=](const std::atomic<bool> &) {
                Outcome o;
                o.temperature = IrbridgeService::getTemperatureAt(working, x, y);
                o.x = x;
                o.y = y;
                return o;
            },
            [this](Outcome &o) {
                m_reading = Reading{o.temperature, o.x, o.y};
            },
            false);
        return;
    }

    const bool searchMax = m_tool == MeasurementTool::maxArea;
    const QRectF area = _maxAreaAround(x, y);
    const QString out = _nextRenderPath();
    const Colouring colouring = _colouring();
    _enqueue(
        [=](const std::atomic<bool> &closed) {
            Outcome o;
            o.x = x;
            o.y = y;
            if (searchMax) {
                o.searched = true;
                o.max = IrbridgeService::getMaxInArea(working, qint64(area.left()), qint64(area.top()));
                if (!o.max)
                    return o;
                o.x = o.max->x;
                o.y = o.max->y;
            }
            if (closed.load())
                return o;
            o.answer = IrbridgeService::addSpot(working, out, o.x, o.y);
            o.commandOk = answerOk(o.answer);
            if (closed.load())
                return o;
            if (o.commandOk)
                redrawInChosenColouring(working, out, colouring);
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
            if (m_canvas)
                m_canvas->rebuildMarkers();
        });
}

void FlirEditorDialog::_onMoveSpot(qint64 id, qint64 x, qint64 y)
{
    const std::optional<QPoint> old = _spotPosition(id);
    const bool hasArea = old && m_maxAreas.contains({old->x(), old->y()});
    const QRectF area = _maxAreaAround(x, y);
    const QString working = m_workingPath;
    const QString out = _nextRenderPath();
    const Colouring colouring = _colouring();
    _enqueue(
        [=](const std::atomic<bool> &closed) {
            Outcome o;
            o.x = x;
            o.y = y;
            if (hasArea) {
                o.searched = true;
                o.max = IrbridgeService::getMaxInArea(working, qint64(area.left()), qint64(area.top()));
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
            m_drag.reset();
            if (o.info)
                m_result = o.info;
            if (o.commandOk) {
                m_renderPath = out;
                if (hasArea) {
                    m_maxAreas.remove({old->x(), old->y()});
                    m_maxAreas.insert({o.x, o.y}, area);
                }
                m_status = QStringLiteral("Spot %1 verplaatst naar (%2, %3): %4 °C")
                               .arg(id)
                               .arg(o.x)
                               .arg(o.y)
                               .arg(oneDecimal(o.answer));
            }
            if (m_canvas)
                m_canvas->rebuildMarkers();
        });
}

void FlirEditorDialog::_onRemoveSpot(qint64 id)
{
    const std::optional<QPoint> old = _spotPosition(id);
    const QString working = m_workingPath;
    const QString out = _nextRenderPath();
    const Colouring colouring = _colouring();
    _enqueue(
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
                if (old)
                    m_maxAreas.remove({old->x(), old->y()});
                m_status = QStringLiteral("Spot %1 verwijderd").arg(id);
            }
            if (m_canvas)
                m_canvas->rebuildMarkers();
        });
}

void FlirEditorDialog::_onParamsApply()
{
    const QString working = m_workingPath;
    const QString out = _nextRenderPath();
    const Colouring colouring = _colouring();
    const FlirPalette palette = m_palette;
    const double distance = m_distance, emissivity = m_emissivity, humidity = m_humidity,
                 reflected = m_reflectedTemp;
    _enqueue(
        [=](const std::atomic<bool> &closed) {
            Outcome o;
            o.answer =
                IrbridgeService::setParams(working, out, palette, distance, emissivity, humidity, reflected);
            o.commandOk = answerOk(o.answer);
            if (closed.load())
                return o;
            if (o.commandOk)
                redrawInChosenColouring(working, out, colouring);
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
            if (m_canvas)
                m_canvas->rebuildMarkers();
        });
}

void FlirEditorDialog::_onAddIsotherm(FlirIsothermType type, double first, std::optional<double> second)
{
    const QString working = m_workingPath;
    const QString out = _nextRenderPath();
    const Colouring colouring = _colouring();
    const FlirPalette palette = m_palette;
    _enqueue(
        [=](const std::atomic<bool> &closed) {
            Outcome o;
            o.commandOk = IrbridgeService::addIsotherm(working, out, type, palette, first, second);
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

void FlirEditorDialog::_closeEditor()
{
    if (m_closed)
        return;
    // The copy goes back only where the application keeps its files: a row from a package may
    // name any file of the user.
    if (!m_workingCopyFailed && insidePhotosFolder(m_source)) {
        guarded(this, lcFlirEditor, "saving the edited image failed:", [&] {
            _saveMaxAreas();
            if (!writeOver(m_workingPath, m_source))
                throw AppException(QStringLiteral("kan de werkkopie niet terugzetten"));
            _copyCompanions(m_workingPath, m_source);
        });
    } else if (!m_workingCopyFailed) {
        qCWarning(lcFlirEditor) << "not written back outside the photo folder:" << m_source;
    }
    FlirEditorResult result;
    result.palette = m_palette;
    result.colorDist = m_colorDist;
    if (m_manualScale) {
        result.scaleMin = m_scaleMin;
        result.scaleMax = m_scaleMax;
    }
    m_editorResult = result;
    m_closed = true;
    m_closedFlag->store(true);
    m_queue.clear();
    _cleanUp();
    QDialog::accept();
}

void FlirEditorDialog::_discard()
{
    if (m_closed)
        return;
    const QPointer<FlirEditorDialog> self(this);
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Wijzigingen verwerpen?"),
        QStringLiteral(
            "Meetpunten, isothermen en parameters die je in deze sessie hebt aangepast worden niet "
            "opgeslagen."),
        QStringLiteral("Verwerpen"), QStringLiteral("Annuleren"), ConfirmDialog::Kind::Destructive);
    if (!yes || !self || m_closed)
        return;
    m_editorResult.reset();
    m_closed = true;
    m_closedFlag->store(true);
    m_queue.clear();
    _cleanUp();
    QDialog::reject();
}

void FlirEditorDialog::reject()
{
    // Escape and the window's close ask as the close button does, and not while it is disabled.
    if (!_busy())
        _discard();
}

bool FlirEditorDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        setGeometry(parentWidget()->geometry());
    return QDialog::eventFilter(watched, event);
}

void FlirEditorDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // Enter belongs to the fields, never to an implicit default button
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- marker drags ----

void FlirEditorDialog::startDrag(qint64 id, const QPointF &centre)
{
    m_drag = std::make_pair(id, centre);
    if (m_canvas)
        m_canvas->rebuildMarkers();
}

void FlirEditorDialog::dragBy(const QPointF &delta)
{
    if (!m_drag || !m_result)
        return;
    QPointF c = m_drag->second + delta;
    c.setX(std::clamp(c.x(), 0.0, double(m_result->width)));
    c.setY(std::clamp(c.y(), 0.0, double(m_result->height)));
    m_drag->second = c;
    if (m_canvas)
        m_canvas->rebuildMarkers();
}

void FlirEditorDialog::endDrag()
{
    if (!m_drag || !m_result)
        return;
    // The pixel nearest the drop point, on the image.
    const qint64 x = std::clamp<qint64>(qint64(std::floor(m_drag->second.x())), 0, m_result->width - 1);
    const qint64 y = std::clamp<qint64>(qint64(std::floor(m_drag->second.y())), 0, m_result->height - 1);
    _onMoveSpot(m_drag->first, x, y);
}
