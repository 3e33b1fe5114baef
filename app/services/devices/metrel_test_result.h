#pragma once

#include "models/measurement.h"
#include "services/devices/black_box_protocol.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The outcome of one single test on the Metrel tester, and its conversion into the values of a
// measurement reading.
class MetrelTestResult
{
public:
    MetrelTestResult(int testId, QString name, QList<BlackBoxTestValue> results, QString status)
        : m_testId(testId), m_name(std::move(name)), m_results(std::move(results)),
          m_status(std::move(status))
    {
    }

    int testId() const { return m_testId; }
    const QString &name() const { return m_name; }
    // Values of kind result, one per id, in the order the ids first arrived.
    const QList<BlackBoxTestValue> &results() const { return m_results; }
    const QString &status() const { return m_status; }

    bool hasResults() const;
    // "Goed", "Afgekeurd", "Geannuleerd" or "Afgebroken"; none for any other status.
    std::optional<QString> statusLabel() const;
    QList<MeasurementValue> toMeasurementValues() const;

private:
    int m_testId;
    QString m_name;
    QList<BlackBoxTestValue> m_results;
    QString m_status;
};

// "> 999 MOhm" → (">999", "MΩ"); a text without number and unit is all number.
std::pair<QString, QString> splitMetrelValue(const QString &value);
// The tester's unit as we write it: Ω for Ohm, µ for a leading u, % and ° for the words.
QString normalizeMetrelUnit(const QString &unit);
