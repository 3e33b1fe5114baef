#pragma once

#include "models/ordered_text_map.h"
#include "utils/json.h"
#include "utils/row_map.h"

#include <QList>
#include <optional>

struct HoofdschakelaarEntryChanges
{
    std::optional<QString> leidingType;
    std::optional<QString> leidingDoorsnede;
    std::optional<QString> leidingAders;
    std::optional<QString> leidingLengte;
    std::optional<QString> hoofdschakelaar;
    std::optional<QString> aantalPolen;
    std::optional<QString> karakteristiek;
    std::optional<QString> voorbeveiliging;
};

// One main switch of a switchboard with its supply cable; an element of hoofdschakelaars_json.
class HoofdschakelaarEntry
{
public:
    struct Fields
    {
        qint64 id = 0;
        QString leidingType;
        QString leidingDoorsnede;
        QString leidingAders;
        QString leidingLengte;
        QString hoofdschakelaar;
        QString aantalPolen;
        QString karakteristiek;
        QString voorbeveiliging;
        QString kortsluitstroom;
    };

    HoofdschakelaarEntry() = default;
    explicit HoofdschakelaarEntry(Fields f) : m_f(std::move(f)) {}

    static HoofdschakelaarEntry fromMap(const Json &map);
    Json toMap() const;
    HoofdschakelaarEntry copyWith(const HoofdschakelaarEntryChanges &c) const;

    // An absent or empty text gives an empty list; anything but an array of objects fails.
    static QList<HoofdschakelaarEntry> listFromJson(const std::optional<QString> &text);
    static QString listToJson(const QList<HoofdschakelaarEntry> &entries);

    qint64 id() const { return m_f.id; }
    const QString &leidingType() const { return m_f.leidingType; }
    const QString &leidingDoorsnede() const { return m_f.leidingDoorsnede; }
    const QString &leidingAders() const { return m_f.leidingAders; }
    const QString &leidingLengte() const { return m_f.leidingLengte; }
    const QString &hoofdschakelaar() const { return m_f.hoofdschakelaar; }
    const QString &aantalPolen() const { return m_f.aantalPolen; }
    const QString &karakteristiek() const { return m_f.karakteristiek; }
    const QString &voorbeveiliging() const { return m_f.voorbeveiliging; }
    const QString &kortsluitstroom() const { return m_f.kortsluitstroom; }

private:
    Fields m_f;
};

struct SwitchboardChanges
{
    std::optional<QString> name;
    std::optional<QString> location;
    std::optional<QString> locationA;
    std::optional<QString> locationB;
    std::optional<QString> installationComponent;
    std::optional<QString> system;
    std::optional<qint64> shortCircuitCurrent;
    std::optional<QString> protection;
    std::optional<QString> protectionClass;
    std::optional<QString> beschermingsklasse;
    std::optional<QString> cableType;
    std::optional<qint64> cableCrossSection;
    std::optional<qint64> cableLength;
    std::optional<qint64> mainSwitchCurrent;
    std::optional<qint64> mainSwitchPoles;
    std::optional<QString> photo1Path;
    std::optional<QString> photo2Path;
    std::optional<OrderedTextMap> visualInspection;
    std::optional<OrderedTextMap> measurements;
    std::optional<OrderedTextMap> electricalMeasurements;
    std::optional<QList<HoofdschakelaarEntry>> hoofdschakelaars;
    std::optional<QString> opmerking;
    std::optional<QString> interneOpmerking;
    std::optional<bool> includeChecklistInPdf;
    bool clearPhoto1Path = false;
    bool clearPhoto2Path = false;
    // Empties short_circuit_current (an emptied field); wins over shortCircuitCurrent.
    bool clearShortCircuitCurrent = false;
};

// The fixed checklist maps of a new switchboard, each item "N.v.t.".
OrderedTextMap switchboardDefaultVisualInspection();
OrderedTextMap switchboardDefaultMeasurements();

// Every field of a switchboard but the required inspection id, with the record's defaults.
struct SwitchboardFields
{
    std::optional<qint64> id;
    QString name;
    QString location;
    QString locationA;
    QString locationB;
    QString installationComponent;
    QString system = QStringLiteral("TN-S");
    std::optional<qint64> shortCircuitCurrent;
    QString protection = QStringLiteral("B 40 A");
    QString protectionClass = QStringLiteral("IP54");
    QString beschermingsklasse;
    std::optional<QString> cableType;
    std::optional<qint64> cableCrossSection;
    std::optional<qint64> cableLength;
    std::optional<qint64> mainSwitchCurrent;
    std::optional<qint64> mainSwitchPoles;
    std::optional<QString> photo1Path;
    std::optional<QString> photo2Path;
    OrderedTextMap visualInspection = switchboardDefaultVisualInspection();
    OrderedTextMap measurements = switchboardDefaultMeasurements();
    OrderedTextMap electricalMeasurements;
    QList<HoofdschakelaarEntry> hoofdschakelaars;
    QString opmerking;
    QString interneOpmerking;
    bool includeChecklistInPdf = true;
    qint64 sortOrder = 0;
    bool isGemarkeerd = false;
};

// One distribution board (verdeler) of an inspection; a row of table switchboards.
class Switchboard
{
public:
    // The 13 visual-inspection items and the 4 measurement and test items, in order.
    static const QStringList &visualInspectionItems();
    static const QStringList &measurementItems();

    using Fields = SwitchboardFields;

    explicit Switchboard(qint64 inspectionId, Fields f = {}) : m_inspectionId(inspectionId), m_f(std::move(f))
    {
    }

    static Switchboard fromMap(const RowMap &row);
    RowMap toMap() const;
    Switchboard copyWith(const SwitchboardChanges &c) const;

    // location, locationA and locationB without the empty ones, joined by one space.
    QString locationFull() const;

    std::optional<qint64> id() const { return m_f.id; }
    qint64 inspectionId() const { return m_inspectionId; }
    const QString &name() const { return m_f.name; }
    const QString &location() const { return m_f.location; }
    const QString &locationA() const { return m_f.locationA; }
    const QString &locationB() const { return m_f.locationB; }
    const QString &installationComponent() const { return m_f.installationComponent; }
    const QString &system() const { return m_f.system; }
    std::optional<qint64> shortCircuitCurrent() const { return m_f.shortCircuitCurrent; }
    const QString &protection() const { return m_f.protection; }
    const QString &protectionClass() const { return m_f.protectionClass; }
    const QString &beschermingsklasse() const { return m_f.beschermingsklasse; }
    const std::optional<QString> &cableType() const { return m_f.cableType; }
    std::optional<qint64> cableCrossSection() const { return m_f.cableCrossSection; }
    std::optional<qint64> cableLength() const { return m_f.cableLength; }
    std::optional<qint64> mainSwitchCurrent() const { return m_f.mainSwitchCurrent; }
    std::optional<qint64> mainSwitchPoles() const { return m_f.mainSwitchPoles; }
    const std::optional<QString> &photo1Path() const { return m_f.photo1Path; }
    const std::optional<QString> &photo2Path() const { return m_f.photo2Path; }
    const OrderedTextMap &visualInspection() const { return m_f.visualInspection; }
    const OrderedTextMap &measurements() const { return m_f.measurements; }
    const OrderedTextMap &electricalMeasurements() const { return m_f.electricalMeasurements; }
    const QList<HoofdschakelaarEntry> &hoofdschakelaars() const { return m_f.hoofdschakelaars; }
    const QString &opmerking() const { return m_f.opmerking; }
    const QString &interneOpmerking() const { return m_f.interneOpmerking; }
    bool includeChecklistInPdf() const { return m_f.includeChecklistInPdf; }
    qint64 sortOrder() const { return m_f.sortOrder; }
    bool isGemarkeerd() const { return m_f.isGemarkeerd; }

private:
    qint64 m_inspectionId;
    Fields m_f;
};
