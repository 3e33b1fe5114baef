// Defects of an inspection, their frozen numbers and the annotations drawn on their photos.
// Only inserting and saving a defect stamps the inspection.
#include "services/database/defects_store.h"
#include "services/database/store_support.h"
#include "services/sql/sql_database.h"

#include <QHash>
#include <algorithm>
#include <utility>

namespace {

const QString kDefects = QStringLiteral("defects");
const QString kAnnotations = QStringLiteral("defect_annotations");
const QString kById = QStringLiteral("id = ?");
const QString kDefectNumber = QStringLiteral("defect_number");
const QString kSortOrder = QStringLiteral("sort_order");
const QString kOrderNumber = QStringLiteral("order_number");
// Equal numbers (a file an older version wrote) keep the order in which they were made.
const QString kAnnotationOrder = QStringLiteral("order_number ASC, id ASC");

std::vector<DefectAnnotation> readAnnotations(SqlDatabase &db, const QString &where, const SqlArgs &args)
{
    QueryOptions options;
    options.where = where;
    options.whereArgs = args;
    options.orderBy = kAnnotationOrder;
    return store::readRecords<DefectAnnotation>(db, kAnnotations, options);
}

std::vector<Defect> readDefects(SqlDatabase &db, qint64 inspectionId)
{
    QueryOptions options;
    options.where = QStringLiteral("inspection_id = ?");
    options.whereArgs = {inspectionId};
    options.orderBy = QStringLiteral("sort_order ASC, id ASC");
    return store::readRecords<Defect>(db, kDefects, options);
}

} // namespace

// ---- Defects ----

DefectsStore::DefectsStore(StoreHandle &handle) : Store(handle) {}

std::vector<Defect> DefectsStore::getDefects(qint64 inspectionId)
{
    return readDefects(database(), inspectionId);
}

std::optional<Defect> DefectsStore::getDefect(qint64 id)
{
    QueryOptions options;
    options.where = kById;
    options.whereArgs = {id};
    const auto rows = database().query(kDefects, options);
    if (rows.empty())
        return std::nullopt;
    return Defect::fromMap(rows.front());
}

qint64 DefectsStore::insertDefect(const Defect &defect)
{
    qint64 id = 0;
    _writeStamped(defect.inspectionId(), [&](SqlDatabase &db) { id = db.insert(kDefects, defect.toMap()); });
    return id;
}

// Saving never touches the frozen number; the has-annotations flag is not in the row map.
void DefectsStore::updateDefect(const Defect &defect)
{
    RowMap values = defect.toMap();
    values.remove(kDefectNumber);
    _writeStamped(defect.inspectionId(),
                  [&](SqlDatabase &db) { db.update(kDefects, values, kById, {defect.id()}); });
}

void DefectsStore::deleteDefect(qint64 id)
{
    database().remove(kDefects, kById, {id});
}

void DefectsStore::deleteDefects(const std::vector<qint64> &ids)
{
    if (ids.empty())
        return;
    QStringList marks;
    SqlArgs args;
    for (qint64 id : ids) {
        marks << QStringLiteral("?");
        args.emplace_back(id);
    }
    database().remove(kDefects, QStringLiteral("id IN (%1)").arg(marks.join(QLatin1Char(','))), args);
}

void DefectsStore::deleteAllDefects(qint64 inspectionId)
{
    database().remove(kDefects, QStringLiteral("inspection_id = ?"), {inspectionId});
}

void DefectsStore::updateDefectOrder(const std::vector<qint64> &ids)
{
    SqlBatch batch;
    for (std::size_t i = 0; i < ids.size(); ++i)
        batch.update(kDefects, {{kSortOrder, qint64(i)}}, kById, {ids[i]});
    database().commitBatch(batch);
}

// Numbers, once given, never change here: each unnumbered non-internal defect, in list order,
// gets the next number above the highest one among the non-internal defects. The read and the
// writes are one transaction so that two completions at once cannot hand out a number twice.
void DefectsStore::freezeDefectNumbers(qint64 inspectionId)
{
    database().transaction([&](SqlDatabase &db) {
        std::vector<Defect> numbered;
        qint64 highest = 0;
        for (const Defect &defect : readDefects(db, inspectionId)) {
            if (defect.isIntern())
                continue;
            if (defect.defectNumber())
                highest = std::max(highest, *defect.defectNumber());
            numbered.push_back(defect);
        }
        SqlBatch batch;
        qint64 next = highest + 1;
        for (const Defect &defect : numbered)
            if (!defect.defectNumber())
                batch.update(kDefects, {{kDefectNumber, next++}}, kById, {defect.id()});
        db.commitBatch(batch);
    });
}

// The given ids are the shown order. An id of another inspection uses up its position but is
// not written. When any defect of the inspection has a number, the non-internal ones are
// numbered 1, 2, ... in that order and internal ones lose theirs; otherwise all stay unnumbered.
void DefectsStore::renumberDefects(qint64 inspectionId, const std::vector<qint64> &ids)
{
    database().transaction([&](SqlDatabase &db) {
        QHash<qint64, Defect> byId;
        bool numberingInUse = false;
        for (const Defect &defect : readDefects(db, inspectionId)) {
            if (defect.id())
                byId.insert(*defect.id(), defect);
            numberingInUse = numberingInUse || defect.defectNumber().has_value();
        }
        SqlBatch batch;
        qint64 n = 1;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto it = byId.constFind(ids[i]);
            if (it == byId.constEnd())
                continue;
            SqlValue number;
            if (numberingInUse && !it->isIntern())
                number = n++;
            batch.update(kDefects, {{kSortOrder, qint64(i)}, {kDefectNumber, number}}, kById, {ids[i]});
        }
        db.commitBatch(batch);
    });
}

// ---- Annotations (do not stamp the inspection) ----

std::vector<DefectAnnotation> DefectsStore::getAnnotations(qint64 defectId, qint64 photoNumber)
{
    _ensureSchema(SchemaGuard::annotation);
    return readAnnotations(database(), QStringLiteral("defect_id = ? AND photo_number = ?"),
                           {defectId, photoNumber});
}

std::vector<DefectAnnotation> DefectsStore::getAllAnnotationsForDefect(qint64 defectId)
{
    _ensureSchema(SchemaGuard::annotation);
    return readAnnotations(database(), QStringLiteral("defect_id = ?"), {defectId});
}

QHash<qint64, std::vector<DefectAnnotation>> DefectsStore::getAnnotationsForInspection(qint64 inspectionId)
{
    _ensureSchema(SchemaGuard::annotation);
    // The rows come defect by defect; each defect's list is put in kAnnotationOrder here, which
    // spares SQLite sorting every row whole.
    store::RecordsByParent<DefectAnnotation> annotations;
    database().rawQueryEach(
        QStringLiteral("SELECT a.* FROM defect_annotations a JOIN defects d ON d.id = a.defect_id "
                       "WHERE d.inspection_id = ?"),
        {inspectionId}, [&](const RowMap &row) {
            DefectAnnotation annotation = DefectAnnotation::fromMap(row);
            const qint64 defectId = annotation.defectId();
            annotations.add(defectId, std::move(annotation));
        });
    QHash<qint64, std::vector<DefectAnnotation>> byDefect = annotations.take();
    for (std::vector<DefectAnnotation> &list : byDefect)
        std::sort(list.begin(), list.end(), [](const DefectAnnotation &a, const DefectAnnotation &b) {
            return std::pair(a.orderNumber(), a.id().value_or(0)) <
                   std::pair(b.orderNumber(), b.id().value_or(0));
        });
    return byDefect;
}

qint64 DefectsStore::insertAnnotation(const DefectAnnotation &annotation)
{
    _ensureSchema(SchemaGuard::annotation);
    const qint64 id = database().insert(kAnnotations, annotation.toMap());
    _updateHasAnnotations(annotation.defectId());
    return id;
}

void DefectsStore::updateAnnotation(const DefectAnnotation &annotation)
{
    _ensureSchema(SchemaGuard::annotation);
    database().update(kAnnotations, annotation.toMap(), kById, {annotation.id()});
}

void DefectsStore::deleteAnnotation(qint64 id, qint64 defectId)
{
    _ensureSchema(SchemaGuard::annotation);
    database().remove(kAnnotations, kById, {id});
    _updateHasAnnotations(defectId);
    _renumberAnnotations(defectId);
}

qint64 DefectsStore::getNextAnnotationNumber(qint64 defectId)
{
    _ensureSchema(SchemaGuard::annotation);
    const auto rows = database().rawQuery(
        QStringLiteral("SELECT MAX(order_number) as max_num FROM defect_annotations WHERE defect_id = ?"),
        {defectId});
    const SqlValue &max = rows.empty() ? SqlValue() : rows.front().value(QStringLiteral("max_num"));
    return max.isInt() ? max.asInt() + 1 : 1;
}

// The other photo's annotations keep their numbers, gaps included.
void DefectsStore::deleteAnnotationsForPhoto(qint64 defectId, qint64 photoNumber)
{
    _ensureSchema(SchemaGuard::annotation);
    database().remove(kAnnotations, QStringLiteral("defect_id = ? AND photo_number = ?"),
                      {defectId, photoNumber});
    _updateHasAnnotations(defectId);
}

void DefectsStore::updateAnnotationsColorForDefect(qint64 defectId, const QString &classification)
{
    _ensureSchema(SchemaGuard::annotation);
    database().update(kAnnotations, {{QStringLiteral("color"), classification}},
                      QStringLiteral("defect_id = ?"), {defectId});
}

void DefectsStore::_updateHasAnnotations(qint64 defectId)
{
    SqlDatabase &db = database();
    const qint64 count = db.scalarInt(
        QStringLiteral("SELECT COUNT(*) FROM defect_annotations WHERE defect_id = ?"), {defectId});
    db.update(kDefects, {{QStringLiteral("has_annotations"), count > 0 ? 1 : 0}}, kById, {defectId});
}

// One statement per annotation, in order of their present numbers.
void DefectsStore::_renumberAnnotations(qint64 defectId)
{
    SqlDatabase &db = database();
    qint64 number = 1;
    for (const DefectAnnotation &annotation : getAllAnnotationsForDefect(defectId))
        db.update(kAnnotations, {{kOrderNumber, number++}}, kById, {annotation.id()});
}
