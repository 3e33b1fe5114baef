#pragma once

#include "utils/row_map.h"

#include <optional>

// The texts from name to inspectieInterval in field order: field, column, default.
#define ROVELIN_NOODVERLICHTING_TEXTS(X)                                                                   \
    X(name, "name", "")                                                                                  \
    X(nameCode, "name_code", "")                                                                         \
    X(location, "location", "")                                                                          \
    X(locationA, "location_a", "")                                                                       \
    X(locationB, "location_b", "")                                                                       \
    X(merk, "merk", "")                                                                                  \
    X(lichtbron, "lichtbron", "")                                                                        \
    X(accuType, "accu_type", "")                                                                         \
    X(typeNoodverlichting, "type_noodverlichting", "")                                                   \
    X(typeSteker, "type_steker", "")                                                                     \
    X(hoogte, "hoogte", "")                                                                              \
    X(functie, "functie", "")                                                                            \
    X(montage, "montage", "")                                                                            \
    X(chemieVanDeAccu, "chemie_van_de_accu", "")                                                         \
    X(typeInstallatie, "type_installatie", "Noodverlichtingsinstallatie")                                \
    X(installatieOnderdeel, "installatie_onderdeel", "Noodverlichting")                                  \
    X(componentFunctie, "component_functie", "Noodverlichting")                                          \
    X(jaarVanAanleg, "jaar_van_aanleg", "")                                                              \
    X(inspectieDatum, "inspectie_datum", "")                                                             \
    X(inspectieInterval, "inspectie_interval", "")

// The six photo paths in field order: field, column, clear flag.
#define ROVELIN_NOODVERLICHTING_PHOTOS(X)                                                                  \
    X(photoAccuPath, "photo_accu_path", clearPhotoAccuPath)                                              \
    X(photoStekkerAansluitingPath, "photo_stekker_aansluiting_path", clearPhotoStekkerAansluitingPath)   \
    X(photoAfbeeldingPath, "photo_afbeelding_path", clearPhotoAfbeeldingPath)                            \
    X(photoTypePlaatjePath, "photo_type_plaatje_path", clearPhotoTypePlaatjePath)                        \
    X(photoGebruiktPictogramPath, "photo_gebruikt_pictogram_path", clearPhotoGebruiktPictogramPath)      \
    X(photoAfbeeldingDetailPath, "photo_afbeelding_detail_path", clearPhotoAfbeeldingDetailPath)

// The texts after the photos in field order: field, column, default.
#define ROVELIN_NOODVERLICHTING_TAIL_TEXTS(X)                                                              \
    X(status, "status", "G")                                                                             \
    X(opmerkingOptie, "opmerking_optie", "")                                                             \
    X(opmerking, "opmerking", "")

// Replacements for NoodverlichtingInstallation::copyWith. An omitted member keeps the
// field; a clear flag sets its field to null and wins over a value given with it.
struct NoodverlichtingInstallationChanges
{
    std::optional<qint64> componentNr;
#define ROVELIN_X(name, column, def) std::optional<QString> name;
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, clear) std::optional<QString> name;
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, def) std::optional<QString> name;
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    bool clearComponentNr = false;
#define ROVELIN_X(name, column, clear) bool clear = false;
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
#define ROVELIN_X(name, column, def)                                                                      \
    const QString &name() const { return m_##name; }
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, clear)                                                                    \
    const std::optional<QString> &name() const { return m_##name; }
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, def)                                                                      \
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
#define ROVELIN_X(name, column, def) QString m_##name = QStringLiteral(def);
    ROVELIN_NOODVERLICHTING_TEXTS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, clear) std::optional<QString> m_##name;
    ROVELIN_NOODVERLICHTING_PHOTOS(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, def) QString m_##name = QStringLiteral(def);
    ROVELIN_NOODVERLICHTING_TAIL_TEXTS(ROVELIN_X)
#undef ROVELIN_X
    qint64 m_sortOrder = 0;
};
