#pragma once

#include "models/defect_annotation.h"

#include <vector>

class Stores;

// Where the annotation screen reads and writes the annotations of one photo. Order numbers are
// the numbers shown on the photo; after a delete the remaining ones are numbered 1, 2, 3 … in
// their existing order.
class AnnotationStore
{
public:
    virtual ~AnnotationStore() = default;

    // The annotations of the photo, in display order.
    virtual std::vector<DefectAnnotation> load() = 0;
    // The order number for the next new annotation.
    virtual qint64 nextNumber() = 0;
    // Stores a new annotation (without id) and answers the id it got.
    virtual qint64 insert(const DefectAnnotation &annotation) = 0;
    // Replaces the stored annotation with the same id.
    virtual void update(const DefectAnnotation &annotation) = 0;
    // Removes the annotation with this id and renumbers the others.
    virtual void deleteAnnotation(const DefectAnnotation &annotation) = 0;
};

// The annotations of photo 1 or 2 of one defect, in the database. Numbers run over both photos
// of the defect; the database keeps the defect's has-annotations flag. Failures reach the caller.
class DefectAnnotationStore : public AnnotationStore
{
public:
    DefectAnnotationStore(qint64 defectId, qint64 photoNumber, Stores &database);

    std::vector<DefectAnnotation> load() override;
    qint64 nextNumber() override;
    qint64 insert(const DefectAnnotation &annotation) override;
    void update(const DefectAnnotation &annotation) override;
    void deleteAnnotation(const DefectAnnotation &annotation) override;

    qint64 defectId() const { return m_defectId; }
    qint64 photoNumber() const { return m_photoNumber; }

private:
    qint64 m_defectId;
    qint64 m_photoNumber;
    Stores &m_database;
};

// Annotations kept in memory, for a photo whose annotations live inside another record. The
// store copies what it is given (ids become positions from 1) and writes nothing anywhere; its
// owner reads annotations() back when the editing is over.
class MemoryAnnotationStore : public AnnotationStore
{
public:
    explicit MemoryAnnotationStore(const std::vector<DefectAnnotation> &initial = {});

    std::vector<DefectAnnotation> load() override;
    qint64 nextNumber() override;
    qint64 insert(const DefectAnnotation &annotation) override;
    void update(const DefectAnnotation &annotation) override;
    void deleteAnnotation(const DefectAnnotation &annotation) override;

    const std::vector<DefectAnnotation> &annotations() const { return m_annotations; }

private:
    std::vector<DefectAnnotation> m_annotations;
};
