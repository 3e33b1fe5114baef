#pragma once

#include "models/defect.h"
#include "services/database/store_handle.h"

#include <QHash>
#include <optional>
#include <vector>

// Defects, their numbering and the annotations on their photos.
class DefectsStore : private Store
{
public:
    explicit DefectsStore(StoreHandle &handle);

    std::vector<Defect> getDefects(qint64 inspectionId);
    std::optional<Defect> getDefect(qint64 id);
    qint64 insertDefect(const Defect &defect);
    // Saves everything but the frozen number and the has-annotations flag.
    void updateDefect(const Defect &defect);
    void deleteDefect(qint64 id);
    void deleteDefects(const std::vector<qint64> &ids);
    void deleteAllDefects(qint64 inspectionId);
    void updateDefectOrder(const std::vector<qint64> &ids);
    // Numbers every unnumbered non-internal defect after the highest number in use.
    void freezeDefectNumbers(qint64 inspectionId);
    // Takes the shown order as manual order and, when numbering is in use, numbers 1, 2, ...
    void renumberDefects(qint64 inspectionId, const std::vector<qint64> &ids);
    std::vector<DefectAnnotation> getAnnotations(qint64 defectId, qint64 photoNumber);
    std::vector<DefectAnnotation> getAllAnnotationsForDefect(qint64 defectId);
    // The annotations of every defect of the inspection in one query, by defect id, each list in
    // the order of getAllAnnotationsForDefect; a defect without annotations has no entry.
    QHash<qint64, std::vector<DefectAnnotation>> getAnnotationsForInspection(qint64 inspectionId);
    qint64 insertAnnotation(const DefectAnnotation &annotation);
    void updateAnnotation(const DefectAnnotation &annotation);
    // Removes the annotation and numbers the defect's remaining ones 1, 2, ...
    void deleteAnnotation(qint64 id, qint64 defectId);
    qint64 getNextAnnotationNumber(qint64 defectId);
    // Removes the annotations of one photo; the others keep their numbers.
    void deleteAnnotationsForPhoto(qint64 defectId, qint64 photoNumber);
    void updateAnnotationsColorForDefect(qint64 defectId, const QString &classification);

private:
    void _updateHasAnnotations(qint64 defectId);
    void _renumberAnnotations(qint64 defectId);
};
