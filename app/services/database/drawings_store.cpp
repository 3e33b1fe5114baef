// Drawings with their pins, attachments, the digital sketch and the thermograms of an
// inspection. These tables need no lazy guard: creation and the open upkeep make them.
// Saving the sketch and writing a thermogram stamp the inspection; nothing else here does.
#include "services/database/drawings_store.h"
#include "models/digitale_schets.h"
#include "models/tekening.h"
#include "models/thermogram.h"
#include "services/database/store_support.h"
#include "services/sql/sql_database.h"

using namespace store;

namespace {
// This store reads and writes these five tables by name, so each constant has to match the table
// as it stands in the schema.
const QString kTekeningen = QStringLiteral("tekeningen");
const QString kPins = QStringLiteral("tekening_pins");
const QString kBijlagen = QStringLiteral("bijlagen");
const QString kSchetsen = QStringLiteral("digitale_schetsen");
const QString kThermogrammen = QStringLiteral("thermogrammen");
const QString kInspectionId = QStringLiteral("inspection_id");
// Shared by the updates and deletes by id below; it takes exactly one bound value.
const QString kWhereId = QStringLiteral("id = ?");
} // namespace

// ---- Drawings ----

DrawingsStore::DrawingsStore(StoreHandle &handle) : Store(handle) {}

std::vector<Tekening> DrawingsStore::getTekeningen(qint64 inspectionId)
{
    // The name is the one sort key, so drawings with equal names have no fixed order among
    // themselves.
    return recordsOf<Tekening>(
        database().query(kTekeningen, whereEquals(kInspectionId, inspectionId, QStringLiteral("naam ASC"))),
        kTekeningen);
}

qint64 DrawingsStore::insertTekening(const Tekening &tekening)
{
    return database().insert(kTekeningen, tekening.toMap());
}

void DrawingsStore::updateTekening(const Tekening &tekening)
{
    // Writes every value that toMap gives, so pass a complete record, as read earlier, and not one
    // with just the changed fields filled in.
    database().update(kTekeningen, tekening.toMap(), kWhereId, idArgs(tekening.id()));
}

// Removes the drawing's row only; its pins and its file stay.
void DrawingsStore::deleteTekening(qint64 id)
{
    database().remove(kTekeningen, kWhereId, {id});
}

void DrawingsStore::deleteTekeningWithPins(qint64 id)
{
    database().transaction([&](SqlDatabase &db) {
        // Pins go before their drawing, so at no point does a pin name a drawing that is gone.
        // When the second delete fails, the transaction brings the pins back.
        db.remove(kPins, QStringLiteral("tekening_id = ?"), {id});
        db.remove(kTekeningen, kWhereId, {id});
    });
}

std::vector<TekeningPin> DrawingsStore::getTekeningPins(qint64 tekeningId)
{
    return recordsOf<TekeningPin>(database().query(
        kPins, whereEquals(QStringLiteral("tekening_id"), tekeningId, QStringLiteral("volgnummer ASC"))));
}

qint64 DrawingsStore::insertTekeningPin(const TekeningPin &pin)
{
    return database().insert(kPins, pin.toMap());
}

void DrawingsStore::updateTekeningPin(const TekeningPin &pin)
{
    database().update(kPins, pin.toMap(), kWhereId, idArgs(pin.id()));
}

void DrawingsStore::deleteTekeningPin(qint64 id)
{
    // The other pins keep their volgnummer: deleting number 2 of 1, 2, 3 leaves 1 and 3.
    database().remove(kPins, kWhereId, {id});
}

// ---- Attachments ----

std::vector<Bijlage> DrawingsStore::getBijlagen(qint64 inspectionId)
{
    // Sorting on id keeps the list stable: editing an attachment does not move it.
    return recordsOf<Bijlage>(
        database().query(kBijlagen, whereEquals(kInspectionId, inspectionId, QStringLiteral("id ASC"))),
        kBijlagen);
}

qint64 DrawingsStore::insertBijlage(const Bijlage &bijlage)
{
    return database().insert(kBijlagen, bijlage.toMap());
}

void DrawingsStore::updateBijlage(const Bijlage &bijlage)
{
    database().update(kBijlagen, bijlage.toMap(), kWhereId, idArgs(bijlage.id()));
}

void DrawingsStore::deleteBijlage(qint64 id)
{
    // Only the row goes; no file is touched here.
    database().remove(kBijlagen, kWhereId, {id});
}

// ---- Digital sketch ----

// An inspection without a stored sketch gets a new empty one; nothing is written.
DigitaleSchets DrawingsStore::getDigitaleSchets(qint64 inspectionId)
{
    QueryOptions options = whereEquals(kInspectionId, inspectionId);
    options.limit = 1;
    if (auto schets = firstRecordOf<DigitaleSchets>(database().query(kSchetsen, options), kSchetsen))
        return *schets;
    return DigitaleSchets(inspectionId);
}

// inspection_id is unique: the new row replaces the inspection's old one (with a new id).
void DrawingsStore::saveDigitaleSchets(const DigitaleSchets &schets)
{
    RowMap values = schets.toMap();
    // With Replace, a row that conflicts on any unique column is deleted. An old id left in the
    // map could clash with a row other than this inspection's own, so it is dropped and the
    // inspection alone decides what is replaced.
    values.remove(QStringLiteral("id"));
    // The new id is not handed back: the caller's sketch still holds the old one, and
    // getDigitaleSchets reads the current one.
    _writeStamped(schets.inspectionId(),
                  [&](SqlDatabase &db) { db.insert(kSchetsen, values, ConflictAlgorithm::Replace); });
}

// ---- Thermograms ----

std::vector<Thermogram> DrawingsStore::getThermogrammen(qint64 inspectionId)
{
    // Equal sort_order values fall back on the id, so the order is the same at each read.
    return recordsOf<Thermogram>(database().query(
        kThermogrammen, whereEquals(kInspectionId, inspectionId, QStringLiteral("sort_order ASC, id ASC"))));
}

std::optional<Thermogram> DrawingsStore::getThermogram(qint64 id)
{
    return firstRecordOf<Thermogram>(database().query(kThermogrammen, whereEquals(QStringLiteral("id"), id)),
                                     kThermogrammen);
}

qint64 DrawingsStore::insertThermogram(const Thermogram &thermogram)
{
    qint64 id = 0;
    // The lambda hands the new row's id out through the captured variable, as _writeStamped itself
    // does not return it.
    _writeStamped(thermogram.inspectionId(),
                  [&](SqlDatabase &db) { id = db.insert(kThermogrammen, thermogram.toMap()); });
    return id;
}

void DrawingsStore::updateThermogram(const Thermogram &thermogram)
{
    // The inspection that gets stamped is the one the record names, so the thermogram must carry
    // its own inspection id.
    _writeStamped(thermogram.inspectionId(), [&](SqlDatabase &db) {
        db.update(kThermogrammen, thermogram.toMap(), kWhereId, idArgs(thermogram.id()));
    });
}

void DrawingsStore::updateThermogramOrder(const std::vector<qint64> &ids)
{
    writeSortOrder(database(), kThermogrammen, ids);
}

void DrawingsStore::deleteThermogram(qint64 id)
{
    database().remove(kThermogrammen, kWhereId, {id});
}
