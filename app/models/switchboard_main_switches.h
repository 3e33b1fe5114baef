#pragma once

#include "models/switchboard.h"

#include <QList>
#include <optional>

// The main-switch entries of a switchboard as its editor keeps them, and the single main-switch
// columns that older rows and the readers of the record still use.
namespace SwitchboardMainSwitches {

struct EditorEntries
{
    QList<HoofdschakelaarEntry> entries;
    // The id the next added entry gets.
    qint64 nextId = 1;
};

// Whether any single main-switch column holds something: one of the cable and switch columns
// or the short-circuit current is present, or the protection is not empty.
bool singleColumnsHoldSomething(const Switchboard &switchboard);

// The list to edit: the stored entries (next id after the largest), or, when there are none and
// the single columns hold something, one entry converted from them (id 1, next id 2).
EditorEntries entriesForEditor(const Switchboard &switchboard);

// A text read as a whole decimal number; nothing for an empty text or anything else.
std::optional<qint64> wholeNumber(const QString &text);

// Fills the single columns of a store from the first entry; with no entries every column keeps
// its value. The entries after the first and every kortsluitstroom never reach the columns.
void applyFirstEntry(SwitchboardChanges &changes, const QList<HoofdschakelaarEntry> &entries,
                     const Switchboard &current);

} // namespace SwitchboardMainSwitches
