#pragma once

#include "models/thermogram.h"
#include "screens/thermography/shown_value.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class CustomTextField;
class QLabel;
class QToolButton;

// The temperature row of the thermogram editor: T max, T ref, their difference and taking both
// over from the measured spots. A field stands for the stored value until the user types in it
// or its text changes.
class ThermogramTemperatureRow : public QWidget
{
    Q_OBJECT
public:
    struct Callbacks
    {
        // After each change of a field by the user or by the take-over: the editor writes.
        std::function<void()> onChanged;
        // The spots the take-over reads.
        std::function<QList<FlirSpot>()> validSpots;
    };

    explicit ThermogramTemperatureRow(Callbacks callbacks, QWidget *parent = nullptr);

    // Trimmed, decimal comma as point; nothing for anything that is not a number.
    static std::optional<double> _parseTemp(const QString &text);

    CustomTextField *tMaxField() const { return m_tMax; }
    CustomTextField *tRefField() const { return m_tRef; }
    QLabel *deltaLabel() const { return m_delta; }
    QToolButton *takeOverButton() const { return m_takeOver; }

    void _setTempFields(const Thermogram &thermogram);
    // T max and T ref as a write stores them: the stored value while its field still shows it.
    std::optional<double> _fieldTMax() const;
    std::optional<double> _fieldTRef() const;
    void _updateDelta();
    void _takeTemperaturesFromSpots();

private:
    Callbacks m_callbacks;
    CustomTextField *m_tMax = nullptr;
    CustomTextField *m_tRef = nullptr;
    QLabel *m_delta = nullptr;
    QToolButton *m_takeOver = nullptr;
    ShownValue<std::optional<double>> m_shownTMax;
    ShownValue<std::optional<double>> m_shownTRef;
};
