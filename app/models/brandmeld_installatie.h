#pragma once

#include "models/bmi_eis.h"
#include "models/column_list.h"
#include "utils/json.h"
#include "utils/ordered_map.h"
#include "utils/row_map.h"

#include <QList>
#include <QStringList>
#include <optional>

// The judgement of one fire-alarm requirement.
class BmiBeoordeling
{
public:
    BmiBeoordeling() = default;
    BmiBeoordeling(QString voldoet, QString opmerking, QString omschrijving)
        : m_voldoet(std::move(voldoet)), m_opmerking(std::move(opmerking)),
          m_omschrijving(std::move(omschrijving))
    {
    }

    // From a JSON object; each member is a string, or null or missing (""). Throws TypeError.
    static BmiBeoordeling fromMap(const Json &object);
    // The members "voldoet", "opmerking", "omschrijving" in this order.
    Json toMap() const;
    BmiBeoordeling copyWith(const std::optional<QString> &voldoet,
                            const std::optional<QString> &opmerking = {},
                            const std::optional<QString> &omschrijving = {}) const;

    // "Ja", "Nee", "N.v.t.", or "" while not judged.
    const QString &voldoet() const { return m_voldoet; }
    const QString &opmerking() const { return m_opmerking; }
    // Completion text that the report appends to the requirement's text.
    const QString &omschrijving() const { return m_omschrijving; }

    bool operator==(const BmiBeoordeling &) const = default;

private:
    QString m_voldoet;
    QString m_opmerking;
    QString m_omschrijving;
};

// One wireless component of a fire-alarm installation.
class BmiDraadlozeComponent
{
public:
    BmiDraadlozeComponent() = default;
    BmiDraadlozeComponent(QString elementNummer, QString elementTekst, QString datumAccu)
        : m_elementNummer(std::move(elementNummer)), m_elementTekst(std::move(elementTekst)),
          m_datumAccu(std::move(datumAccu))
    {
    }

    // From a JSON object; each member is a string, or null or missing (""). Throws TypeError.
    static BmiDraadlozeComponent fromMap(const Json &object);
    // The members "element_nummer", "element_tekst", "datum_accu" in this order.
    Json toMap() const;
    BmiDraadlozeComponent copyWith(const std::optional<QString> &elementNummer,
                                   const std::optional<QString> &elementTekst = {},
                                   const std::optional<QString> &datumAccu = {}) const;

    const QString &elementNummer() const { return m_elementNummer; }
    const QString &elementTekst() const { return m_elementTekst; }
    const QString &datumAccu() const { return m_datumAccu; }

    bool operator==(const BmiDraadlozeComponent &) const = default;

private:
    QString m_elementNummer;
    QString m_elementTekst;
    QString m_datumAccu;
};

using BmiVelden = OrderedMap<QString>;

// The columns of a fire-alarm installation after its inspection id, in field order, which is
// the order of toMap: field, column, definition, when, kind, default, use
// (models/column_list.h). data_json holds the document of the other parts.
#define ROVELIN_BRANDMELD_INSTALLATIE_COLUMNS(X)                                                             \
    X(naam, "naam", "TEXT DEFAULT ''", at(2), Text, {}, Edit)                                                \
    X(sortOrder, "sort_order", "INTEGER NOT NULL DEFAULT 0", at(4), Int, 0, Keep)                            \
    X(dataJson, "data_json", "TEXT DEFAULT ''", at(3), Text, {}, Hand)

struct BrandmeldInstallatieFields
{
    std::optional<qint64> id;
    ROVELIN_BRANDMELD_INSTALLATIE_COLUMNS(ROVELIN_RECORD_FIELD)
};

// Replacements for BrandmeldInstallatie::copyWith; an omitted member keeps its part.
struct BrandmeldInstallatieChanges
{
    ROVELIN_BRANDMELD_INSTALLATIE_COLUMNS(ROVELIN_RECORD_CHANGE)
    std::optional<BmiVelden> velden;
    std::optional<OrderedMap<BmiBeoordeling>> beoordelingen;
    std::optional<OrderedMap<QStringList>> lijsten;
    std::optional<QList<BmiVelden>> voedingen;
    std::optional<QList<BmiDraadlozeComponent>> draadlozeComponenten;
    std::optional<QStringList> fotoPaden;
};

// One fire-alarm installation of a fire-alarm inspection (table brandmeld_installaties).
// The whole maintenance report lives in one JSON document in the column data_json; the
// order of its keys is kept.
class BrandmeldInstallatie
{
public:
    explicit BrandmeldInstallatie(qint64 inspectionId, std::optional<qint64> id = std::nullopt,
                                  QString naam = QString(), qint64 sortOrder = 0);

    // Throws FormatException when data_json is not JSON and TypeError when a column or a
    // member of the document has the wrong kind.
    static BrandmeldInstallatie fromMap(const RowMap &row);
    RowMap toMap() const;
    // id, inspectionId and sortOrder always stay.
    BrandmeldInstallatie copyWith(const BrandmeldInstallatieChanges &c) const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    ROVELIN_BRANDMELD_INSTALLATIE_COLUMNS(ROVELIN_RECORD_GETTER)
    const BmiVelden &velden() const { return m_velden; }
    const OrderedMap<BmiBeoordeling> &beoordelingen() const { return m_beoordelingen; }
    const OrderedMap<QStringList> &lijsten() const { return m_lijsten; }
    const QList<BmiVelden> &voedingen() const { return m_voedingen; }
    const QList<BmiDraadlozeComponent> &draadlozeComponenten() const { return m_draadlozeComponenten; }
    const QStringList &fotoPaden() const { return m_fotoPaden; }

    // The field value of a key, "" when absent.
    QString veld(const QString &key) const;
    // The judgement of a requirement key, an empty judgement when absent.
    BmiBeoordeling beoordeling(const QString &key) const;
    // The list of a key, an empty list when absent.
    const QStringList &lijst(const QString &key) const;

    // Copies with one entry set: a new key goes to the end, an existing key keeps its place.
    BrandmeldInstallatie metVeld(const QString &key, const QString &value) const;
    BrandmeldInstallatie metBeoordeling(const QString &key, const BmiBeoordeling &value) const;
    BrandmeldInstallatie metLijst(const QString &key, const QStringList &value) const;

    // The number of the section's requirements whose judgement equals the value exactly;
    // a requirement without a stored judgement counts as "".
    int telVoldoet(const BmiEisenSectie &sectie, const QString &value) const;
    // The number of the section's requirements not yet judged.
    int telOpen(const BmiEisenSectie &sectie) const;

private:
    // The document with its six members, all present also when empty.
    Json _dataToMap() const;

    qint64 m_inspectionId = 0;
    BrandmeldInstallatieFields m_f;
    BmiVelden m_velden;
    OrderedMap<BmiBeoordeling> m_beoordelingen;
    OrderedMap<QStringList> m_lijsten;
    QList<BmiVelden> m_voedingen;
    QList<BmiDraadlozeComponent> m_draadlozeComponenten;
    QStringList m_fotoPaden;
};
