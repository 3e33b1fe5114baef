#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <optional>

// The texts from name to inspectieInterval in field order: field, column, definition, when (models/column_list.h), default.
#define ROVELIN_NOODVERLICHTING_TEXTS(X)                                                                       \
    X(name, "name", "TEXT DEFAULT ''", kCreated, "")                                                           \
    X(nameCode, "name_code", "TEXT DEFAULT ''", kGuard, "")                                                    \
    X(location, "location", "TEXT DEFAULT ''", kCreated, "")                                                   \
    X(locationA, "location_a", "TEXT DEFAULT ''", kCreated, "")                                                \
    X(locationB, "location_b", "TEXT DEFAULT ''", kCreated, "")                                                \
    X(merk, "merk", "TEXT DEFAULT ''", kCreated, "")                                                           \
    X(lichtbron, "lichtbron", "TEXT DEFAULT ''", kCreated, "")                                                 \
    X(accuType, "accu_type", "TEXT DEFAULT ''", kCreated, "")                                                  \
    X(typeNoodverlichting, "type_noodverlichting", "TEXT DEFAULT ''", kCreated, "")                            \
    X(typeSteker, "type_steker", "TEXT DEFAULT ''", kGuard, "")                                                \
    X(hoogte, "hoogte", "TEXT DEFAULT ''", kCreated, "")                                                       \
    X(functie, "functie", "TEXT DEFAULT ''", kCreated, "")                                                     \
    X(montage, "montage", "TEXT DEFAULT ''", kCreated, "")                                                     \
    X(chemieVanDeAccu, "chemie_van_de_accu", "TEXT DEFAULT ''", kCreated, "")                                  \
    X(typeInstallatie, "type_installatie", "TEXT DEFAULT 'Noodverlichtingsinstallatie'", kGuard, "Noodverlichtingsinstallatie") \
    X(installatieOnderdeel, "installatie_onderdeel", "TEXT DEFAULT 'Noodverlichting'", kGuard, "Noodverlichting") \
    X(componentFunctie, "component_functie", "TEXT DEFAULT 'Noodverlichting'", kGuard, "Noodverlichting")      \
    X(jaarVanAanleg, "jaar_van_aanleg", "TEXT DEFAULT ''", kGuard, "")                                         \
    X(inspectieDatum, "inspectie_datum", "TEXT DEFAULT ''", kGuard, "")                                        \
    X(inspectieInterval, "inspectie_interval", "TEXT DEFAULT ''", kGuard, "")

// The six photo paths in field order: field, column, definition, when, clear flag.
#define ROVELIN_NOODVERLICHTING_PHOTOS(X)                                                                      \
    X(photoAccuPath, "photo_accu_path", "TEXT", kCreated, clearPhotoAccuPath)                                  \
    X(photoStekkerAansluitingPath, "photo_stekker_aansluiting_path", "TEXT", kCreated, clearPhotoStekkerAansluitingPath) \
    X(photoAfbeeldingPath, "photo_afbeelding_path", "TEXT", kCreated, clearPhotoAfbeeldingPath)                \
    X(photoTypePlaatjePath, "photo_type_plaatje_path", "TEXT", kCreated, clearPhotoTypePlaatjePath)            \
    X(photoGebruiktPictogramPath, "photo_gebruikt_pictogram_path", "TEXT", kCreated, clearPhotoGebruiktPictogramPath) \
    X(photoAfbeeldingDetailPath, "photo_afbeelding_detail_path", "TEXT", kCreated, clearPhotoAfbeeldingDetailPath)

// The texts after the photos in field order: field, column, definition, when (models/column_list.h), default.
#define ROVELIN_NOODVERLICHTING_TAIL_TEXTS(X)                                                                  \
    X(status, "status", "TEXT DEFAULT 'G'", kGuard, "G")                                                       \
    X(opmerkingOptie, "opmerking_optie", "TEXT DEFAULT ''", kGuard, "")                                        \
    X(opmerking, "opmerking", "TEXT DEFAULT ''", kCreated, "")

// The unit's number, before its texts, and its manual order, after its texts, which the
// constructor takes: field, column, definition, when, kind, default (models/column_list.h).
#define ROVELIN_NOODVERLICHTING_NUMBER(X) X(componentNr, "component_nr", "INTEGER", kGuard, OptInt, {})
#define ROVELIN_NOODVERLICHTING_SORT_ORDER(X)                                                                \
    X(sortOrder, "sort_order", "INTEGER NOT NULL DEFAULT 0", kCreated, Int, 0)

// The columns of a unit's defect row (table noodverlichting_defecten) after its unit id, in
// table order: field, column, definition, when (models/column_list.h). No record holds these
// rows; they are copied with their unit as they are.
#define ROVELIN_NOODVERLICHTING_DEFECT_COLUMNS(X)                                                            \
    X(typeInstallatie, "type_installatie", "TEXT DEFAULT 'Noodverlichtingsinstallatie'", kCreated)           \
    X(installatieOnderdeel, "installatie_onderdeel", "TEXT DEFAULT 'Noodverlichting'", kCreated)             \
    X(componentFunctie, "component_functie", "TEXT DEFAULT 'Noodverlichting'", kCreated)                     \
    X(locatie1, "locatie1", "TEXT DEFAULT ''", kCreated)                                                     \
    X(locatie2, "locatie2", "TEXT DEFAULT ''", kCreated)                                                     \
    X(locatie3, "locatie3", "TEXT DEFAULT ''", kCreated)                                                     \
    X(jaarVanAanleg, "jaar_van_aanleg", "TEXT DEFAULT ''", kCreated)                                         \
    X(inspectieDatum, "inspectie_datum", "TEXT DEFAULT ''", kCreated)                                        \
    X(inspectieInterval, "inspectie_interval", "TEXT DEFAULT ''", kCreated)                                  \
    X(herinspectieDatum, "herinspectie_datum", "TEXT DEFAULT ''", kCreated)                                  \
    X(nivo, "nivo", "TEXT DEFAULT ''", kCreated)                                                             \
    X(status, "status", "TEXT DEFAULT 'G'", kCreated)                                                        \
    X(armaturen, "armaturen", "TEXT DEFAULT ''", kCreated)                                                   \
    X(armaturenDetail, "armaturen_detail", "TEXT DEFAULT ''", kCreated)                                      \
    X(opmerkingOptie, "opmerking_optie", "TEXT DEFAULT ''", kCreated)                                        \
    X(opmerking, "opmerking", "TEXT DEFAULT ''", kCreated)                                                   \
    X(photo1Path, "photo1_path", "TEXT", kCreated)                                                           \
    X(photo2Path, "photo2_path", "TEXT", kCreated)                                                           \
    X(sortOrder, "sort_order", "INTEGER NOT NULL DEFAULT 0", kCreated)

// Replacements for NoodverlichtingInstallation::copyWith. An omitted member keeps the
// field; a clear flag sets its field to null and wins over a value given with it.
struct NoodverlichtingInstallationChanges
{
    std::optional<qint64> componentNr;
#define ROVELIN_X(name, column, definition, when, def) std::optional<QString> name;
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear) std::optional<QString> name;
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, def) std::optional<QString> name;
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    bool clearComponentNr = false;
#define ROVELIN_X(name, column, definition, when, clear) bool clear = false;
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
};

// One emergency-lighting unit of an inspection (table noodverlichting_installations).
// Status letters: "R" red, "O" orange, "G" green (default), "X" grey.
class NoodverlichtingInstallation
{
public:
    // A unit with the defaults of every field; sortOrder is its place in the list.
    explicit NoodverlichtingInstallation(qint64 inspectionId, std::optional<qint64> id = std::nullopt,
                                         qint64 sortOrder = 0);

    // Throws TypeError when a value has the wrong kind or inspection_id is missing.
    static NoodverlichtingInstallation fromMap(const RowMap &row);
    RowMap toMap() const;
    // id, inspectionId and sortOrder always stay.
    NoodverlichtingInstallation copyWith(const NoodverlichtingInstallationChanges &c) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
    std::optional<qint64> componentNr() const { return m_componentNr; }
#define ROVELIN_X(name, column, definition, when, def)                                                         \
    const QString &name() const { return m_##name; }
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear)                                                       \
    const std::optional<QString> &name() const { return m_##name; }
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, def)                                                         \
    const QString &name() const { return m_##name; }
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    qint64 sortOrder() const { return m_sortOrder; }

    // The non-empty location parts joined by one blank; nothing trimmed.
    QString locationFull() const;
    // The date of the next inspection as dd-MM-yyyy, or "" when the date or interval
    // cannot be read. Days and months out of range carry over as the calendar does.
    QString herinspectieDatum() const;

private:
    std::optional<qint64> m_id;
    qint64 m_inspectionId = 0;
    std::optional<qint64> m_componentNr;
#define ROVELIN_X(name, column, definition, when, def) QString m_##name = QStringLiteral(def);
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, clear) std::optional<QString> m_##name;
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, def) QString m_##name = QStringLiteral(def);
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    qint64 m_sortOrder = 0;
};
