#pragma once

#include "models/solar_inverter.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class AutocompleteTextField;
class QLabel;
class QVBoxLayout;
class QWidget;

// The "Leiding" part of the inverter editor: cable type, cross-section, cores and length, the
// protection's characteristic and current, and the note on an older record's free texts for
// cable and protection, shown while the fields that replace them are empty.
class SolarCableFields : public QObject
{
    Q_OBJECT
public:
    // The suggestions of the fields.
    struct Lists
    {
        QStringList kabelTypes, doorsneden, lengtes, karakteristieken, stromen;
    };

    explicit SolarCableFields(QObject *parent = nullptr);

    // Adds the section to the editor's column; every keystroke runs onChanged.
    void build(QVBoxLayout *column, QWidget *content, const SolarInverter &inv, const Lists &lists,
               const std::function<void(const QString &)> &onChanged);
    // Puts the six texts into the change set.
    void takeTexts(SolarInverterChanges &c) const;
    // Shows the note for the inverter as the fields stand.
    void refreshNote(const std::optional<SolarInverter> &inverter);
    // The texts of the note on an older record's free protection and cable texts, or empty.
    QString freeTextNoteText(const std::optional<SolarInverter> &inverter) const;

    AutocompleteTextField *cableTypeField() const { return m_cableType; }
    AutocompleteTextField *cableCrossSectionField() const { return m_cableCrossSection; }
    AutocompleteTextField *cableCoresField() const { return m_cableCores; }
    AutocompleteTextField *cableLengthField() const { return m_cableLength; }
    AutocompleteTextField *protectionCharacteristicField() const { return m_protectionCharacteristic; }
    AutocompleteTextField *protectionCurrentField() const { return m_protectionCurrent; }
    QLabel *freeTextNote() const { return m_note; }

private:
    AutocompleteTextField *m_cableType = nullptr;
    AutocompleteTextField *m_cableCrossSection = nullptr;
    AutocompleteTextField *m_cableCores = nullptr;
    AutocompleteTextField *m_cableLength = nullptr;
    AutocompleteTextField *m_protectionCharacteristic = nullptr;
    AutocompleteTextField *m_protectionCurrent = nullptr;
    QLabel *m_note = nullptr;
};
