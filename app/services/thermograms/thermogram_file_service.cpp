/*
 * Reads a thermogram's radiometric image through IrbridgeService, folds the outcome into a changed
 * copy of the record and stores that copy at once. An import copies the source file, blanks what
 * belonged to the old image, runs the same refresh that can be called alone, and then writes a
 * photo if the record has none. Old files go last: the row must stop naming a file before
 * deleteFiles is asked to remove it. The methods share no state but the database pointer.
 */
#include "services/thermograms/thermogram_file_service.h"

#include "services/database/database_service.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/thermal/irbridge_service.h"
#include "utils/file_names.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcThermogramFiles, "rovelin.thermogram.files")

namespace {

// Atomic, since the operations run on worker threads while setDatabase may be called from another;
// null stands for the application's own instance.
std::atomic<DatabaseService *> g_database{nullptr};

QString nowMs()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

bool present(const std::optional<QString> &path)
{
    return path && !path->isEmpty();
}

// A missing result is handled like one without a message and ends in "onbekende fout". For the
// error not_thermal the sentence closes with a full stop, or with ": x" when the message is "x".
std::optional<QString> readFailureMessage(const std::optional<IrbridgeResult> &result)
{
    const std::optional<QString> message =
        result && result->message && !result->message->isEmpty() ? result->message : std::nullopt;
    if (result && result->error == QStringLiteral("not_thermal"))
        return QStringLiteral("Dit bestand bevat geen leesbare radiometrische data") +
               (message ? QStringLiteral(": ") + *message : QStringLiteral("."));
    return QStringLiteral("Kan radiometrische data niet lezen: ") +
           message.value_or(QStringLiteral("onbekende fout"));
}

} // namespace

DatabaseService &ThermogramFileService::_db()
{
    DatabaseService *database = g_database.load();
    return database ? *database : DatabaseService::instance();
}

void ThermogramFileService::setDatabase(DatabaseService *database)
{
    g_database.store(database);
}

QString ThermogramFileService::toolMissingMessage()
{
    return QStringLiteral("Beeld toegevoegd. De FLIR-tool is op dit apparaat niet beschikbaar; uitlezen en "
                          "bewerken kan alleen op macOS.");
}

QString ThermogramFileService::_base(const QString &radiometricPath)
{
    return radiometricPath.chopped(fileExtension(radiometricPath).size());
}

ThermogramFileResult ThermogramFileService::refreshFromFile(const Thermogram &thermogram,
                                                            bool fillTemperatures)
{
    if (!present(thermogram.radiometricPath()))
        return {thermogram, std::nullopt};
    const QString path = *thermogram.radiometricPath();
    if (!IrbridgeService::canProcess(path)) {
        // Storing matters even when nothing can be read: importRadiometric counts on this call to
        // save the new path and the blanked fields before it deletes the old files.
        _db().stores().drawings().updateThermogram(thermogram);
        return {thermogram, toolMissingMessage()};
    }

    const std::optional<IrbridgeResult> result = IrbridgeService::extract(path);
    if (!result || !result->ok) {
        _db().stores().drawings().updateThermogram(thermogram);
        return {thermogram, readFailureMessage(result)};
    }

    const QString outPath = _base(path) + QStringLiteral("_render_") + nowMs() + QStringLiteral(".png");
    const std::optional<QString> rendered = IrbridgeService::render(
        path, outPath, flirColorDistFromName(thermogram.colorDist()),
        flirPaletteFromName(thermogram.palette()), thermogram.scaleMin(), thermogram.scaleMax());

    // Both start from the record's own values. Readable spots of 48.0, 21.5 and 30.0 give T max
    // 48.0 and T ref 21.5; a single spot of 48.0 sets T max alone and T ref keeps the record's
    // value, as one reading cannot serve as both.
    std::optional<double> tMax = thermogram.tMax();
    std::optional<double> tRef = thermogram.tRef();
    if (fillTemperatures) {
        std::vector<double> readable;
        for (const FlirSpot &spot : result->spots)
            if (spot.isValid())
                readable.push_back(spot.temperature());
        std::sort(readable.begin(), readable.end());
        if (!readable.empty())
            tMax = readable.back();
        if (readable.size() >= 2)
            tRef = readable.front();
    }

    ThermogramChanges changes;
    changes.renderPath = rendered;
    if (result->camera)
        changes.cameraModel = result->camera->model;
    if (result->thermalParams) {
        changes.emissivity = result->thermalParams->emissivity;
        changes.reflectedTemp = result->thermalParams->reflectedTemperature;
        changes.objectDistance = result->thermalParams->objectDistance;
    }
    changes.imageWidth = result->width;
    changes.imageHeight = result->height;
    changes.spotsJson = Thermogram::encodeSpots(result->spots);
    changes.tMax = tMax;
    changes.tRef = tRef;
    // Set only when the record had no value and the spots gave none, so a refresh never clears a
    // temperature that was already there.
    changes.clearTMax = !tMax;
    changes.clearTRef = !tRef;
    const Thermogram updated = thermogram.copyWith(changes);
    // A failed rendering does not stop the reading from being stored; the old picture file then
    // stays, as it does when both names are equal.
    _db().stores().drawings().updateThermogram(updated);
    // The previous rendering goes once the row no longer names it.
    if (rendered && thermogram.renderPath() != rendered)
        deleteFiles({thermogram.renderPath()});
    return {updated, std::nullopt};
}

ThermogramFileResult ThermogramFileService::importRadiometric(const Thermogram &thermogram,
                                                              const QString &sourcePath)
{
    const QString copy = PhotoService::instance()._copyIntoPhotosDir(sourcePath, thermogram.inspectionId());

    // Listed from the record as it was given, because the refreshed one names the new files. Some
    // entries may be absent or already gone by the time of deletion; deleteFiles passes over them.
    QList<std::optional<QString>> previous;
    previous << thermogram.radiometricPath();
    for (const QString &side : IrbridgeService::companionFiles(thermogram.radiometricPath()))
        previous << side;
    previous << thermogram.renderPath();

    // Blanked before the new file is read, so a failing read cannot leave the old spots, camera or
    // size beside the new path. Clearing and setting the path take two copyWith calls, so the
    // result does not depend on which would win within one.
    ThermogramChanges cleared;
    cleared.clearRadiometric = true;
    cleared.clearScale = true;
    cleared.spotsJson = QString();
    cleared.spotCurrentsJson = QString();
    cleared.cameraModel = QString();
    cleared.imageWidth = 0;
    cleared.imageHeight = 0;
    ThermogramChanges newImage;
    newImage.radiometricPath = copy;
    const Thermogram fresh = thermogram.copyWith(cleared).copyWith(newImage);

    const ThermogramFileResult refreshed = refreshFromFile(fresh, true);
    // The old image, its side files and its rendering go once the stored row names the new ones.
    deleteFiles(previous);

    if (present(refreshed.thermogram.photoPath()))
        return refreshed;
    // A photo that cannot be written is not reported: the refreshed record and its message stand.
    const std::optional<Thermogram> withPhoto = extractPhoto(refreshed.thermogram);
    return {withPhoto.value_or(refreshed.thermogram), refreshed.message};
}

std::optional<Thermogram> ThermogramFileService::extractPhoto(const Thermogram &thermogram)
{
    if (!present(thermogram.radiometricPath()) || !IrbridgeService::canProcess(thermogram.radiometricPath()))
        return std::nullopt;
    const QString path = *thermogram.radiometricPath();
    const QString outPath = _base(path) + QStringLiteral("_foto_") + nowMs() + QStringLiteral(".png");
    const std::optional<QString> written = IrbridgeService::extractPhoto(path, outPath);
    if (!written)
        return std::nullopt;
    ThermogramChanges changes;
    changes.photoPath = written;
    const Thermogram updated = thermogram.copyWith(changes);
    _db().stores().drawings().updateThermogram(updated);
    if (thermogram.photoPath() != written)
        deleteFiles({thermogram.photoPath()});
    return updated;
}

void ThermogramFileService::deleteFiles(const QList<std::optional<QString>> &paths)
{
    for (const std::optional<QString> &path : paths) {
        if (!present(path) || !QFileInfo::exists(*path))
            continue;
        // Caught per file, so one failure does not keep the rest from being tried and a leftover
        // file does not make a finished import fail.
        try {
            if (!PhotoService::instance().deleteOwnedFile(*path, _db().stores()))
                qCDebug(lcThermogramFiles) << "left in place:" << *path;
        } catch (const std::exception &e) {
            qCDebug(lcThermogramFiles) << "could not delete" << *path << e.what();
        } catch (...) {
        }
    }
}
