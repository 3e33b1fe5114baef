/*
 * Translates between a switchboard's list of main-switch entries and its single columns.
 * entriesForEditor prefers the list and builds one entry from the columns only when the list is
 * empty; applyFirstEntry goes the other way and puts the first entry into a change set. Numbers
 * turn into text on the way in and are parsed on the way back.
 */
#include "models/switchboard_main_switches.h"

#include <algorithm>

namespace SwitchboardMainSwitches {

namespace {

// An absent number becomes an empty text, which wholeNumber reads as absent again.
QString digits(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QString();
}

} // namespace

bool singleColumnsHoldSomething(const Switchboard &s)
{
    // The protection column defaults to "B 40 A", so a switchboard with untouched defaults already
    // counts as holding something.
    return s.cableType() || s.cableCrossSection() || s.cableLength() || s.mainSwitchCurrent() ||
           s.mainSwitchPoles() || s.shortCircuitCurrent() || !s.protection().isEmpty();
}

EditorEntries entriesForEditor(const Switchboard &s)
{
    EditorEntries result;
    if (!s.hoofdschakelaars().isEmpty()) {
        result.entries = s.hoofdschakelaars();
        // Starting from 0 makes ids 3 and 7 give 8 as the next id, whatever their order, and ids
        // that are all 0 give 1.
        qint64 largest = 0;
        for (const HoofdschakelaarEntry &entry : result.entries)
            largest = std::max(largest, entry.id());
        result.nextId = largest + 1;
        return result;
    }
    if (!singleColumnsHoldSomething(s))
        return result;
    // leidingAders and karakteristiek have no single column to come from and stay empty.
    HoofdschakelaarEntry::Fields f;
    f.id = 1;
    f.leidingType = s.cableType().value_or(QString());
    f.leidingDoorsnede = digits(s.cableCrossSection());
    f.leidingLengte = digits(s.cableLength());
    f.hoofdschakelaar = digits(s.mainSwitchCurrent());
    f.aantalPolen = digits(s.mainSwitchPoles());
    f.voorbeveiliging = s.protection();
    f.kortsluitstroom = digits(s.shortCircuitCurrent());
    result.entries = {HoofdschakelaarEntry(std::move(f))};
    result.nextId = 2;
    return result;
}

std::optional<qint64> wholeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The whole trimmed text must be a number that fits 64 bits: " 25 " gives 25, while "2,5" and
    // "16 A" give nothing.
    const qint64 value = trimmed.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void applyFirstEntry(SwitchboardChanges &changes, const QList<HoofdschakelaarEntry> &entries,
                     const Switchboard &current)
{
    if (entries.isEmpty())
        return;
    const HoofdschakelaarEntry &first = entries.first();
    // An empty cable type leaves the change unset, so it does not blank the column.
    if (!first.leidingType().isEmpty())
        changes.cableType = first.leidingType();
    changes.cableCrossSection = wholeNumber(first.leidingDoorsnede());
    changes.cableLength = wholeNumber(first.leidingLengte());
    changes.mainSwitchCurrent = wholeNumber(first.hoofdschakelaar());
    changes.mainSwitchPoles = wholeNumber(first.aantalPolen());
    changes.protection = first.voorbeveiliging().isEmpty() ? current.protection() : first.voorbeveiliging();
}

} // namespace SwitchboardMainSwitches
