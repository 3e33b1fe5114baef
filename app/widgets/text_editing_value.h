#pragma once

#include <QString>

// The state of a text input around an edit: its text, the selection (base and extent, -1 when
// there is none) and the range being composed by an input method (-1 when none). Positions
// count UTF-16 code units from 0.
struct TextEditingValue
{
    QString text;
    int selectionBase = -1;
    int selectionExtent = -1;
    int composingStart = -1;
    int composingEnd = -1;

    bool isSelectionCollapsed() const { return selectionBase == selectionExtent; }
    bool operator==(const TextEditingValue &) const = default;
};
