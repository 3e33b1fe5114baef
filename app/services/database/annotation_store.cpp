/*
 * Offers annotation editing over two kinds of storage. The defect variant passes its calls on to
 * the defects store, while the memory variant works on its own vector and keeps ids and order
 * numbers itself.
 */
#include "services/database/annotation_store.h"

#include "services/database/defects_store.h"
#include "services/database/stores.h"

#include <algorithm>

DefectAnnotationStore::DefectAnnotationStore(qint64 defectId, qint64 photoNumber, Stores &database)
    : m_defectId(defectId), m_photoNumber(photoNumber), m_database(database)
{
}

std::vector<DefectAnnotation> DefectAnnotationStore::load()
{
    return m_database.defects().getAnnotations(m_defectId, m_photoNumber);
}

qint64 DefectAnnotationStore::nextNumber()
{
    return m_database.defects().getNextAnnotationNumber(m_defectId);
}

qint64 DefectAnnotationStore::insert(const DefectAnnotation &annotation)
{
    return m_database.defects().insertAnnotation(annotation);
}

void DefectAnnotationStore::update(const DefectAnnotation &annotation)
{
    m_database.defects().updateAnnotation(annotation);
}

void DefectAnnotationStore::deleteAnnotation(const DefectAnnotation &annotation)
{
    // An annotation that was never stored has no row to delete.
    if (!annotation.id())
        return;
    m_database.defects().deleteAnnotation(*annotation.id(), annotation.defectId());
}

MemoryAnnotationStore::MemoryAnnotationStore(const std::vector<DefectAnnotation> &initial)
{
    m_annotations.reserve(initial.size());
    qint64 id = 1;
    for (const DefectAnnotation &annotation : initial)
        m_annotations.push_back(annotation.copyWith({.id = id++}));
}

std::vector<DefectAnnotation> MemoryAnnotationStore::load()
{
    return m_annotations;
}

qint64 MemoryAnnotationStore::nextNumber()
{
    // Count plus one is free as long as the numbers run from 1 without gaps, which the renumbering
    // in deleteAnnotation restores.
    return qint64(m_annotations.size()) + 1;
}

qint64 MemoryAnnotationStore::insert(const DefectAnnotation &annotation)
{
    // Ids are not renumbered after a delete, so the count would not do: with ids 1 and 3 left, the
    // next is 4, whereas count plus one would give 3 again.
    qint64 highest = 0;
    for (const DefectAnnotation &a : m_annotations)
        highest = std::max(highest, a.id().value_or(0));
    const qint64 id = highest + 1;
    m_annotations.push_back(annotation.copyWith({.id = id}));
    return id;
}

void MemoryAnnotationStore::update(const DefectAnnotation &annotation)
{
    auto it = std::find_if(m_annotations.begin(), m_annotations.end(),
                           [&](const DefectAnnotation &a) { return a.id() == annotation.id(); });
    // An unknown id changes nothing and is not reported.
    if (it != m_annotations.end())
        *it = annotation;
}

void MemoryAnnotationStore::deleteAnnotation(const DefectAnnotation &annotation)
{
    std::erase_if(m_annotations, [&](const DefectAnnotation &a) { return a.id() == annotation.id(); });
    // Sorts by order number first, as an update may have changed it; equal numbers keep their
    // relative order. Deleting 2 from 1, 2, 3 turns 3 into 2.
    std::stable_sort(m_annotations.begin(), m_annotations.end(),
                     [](const DefectAnnotation &a, const DefectAnnotation &b) {
                         return a.orderNumber() < b.orderNumber();
                     });
    qint64 number = 1;
    for (DefectAnnotation &a : m_annotations)
        a = a.copyWith({.orderNumber = number++});
}
