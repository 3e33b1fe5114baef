#pragma once

#include <Qt>

// The data roles of a row of a card list (RecordListModel, RecordFilterProxy, CardDelegate).
namespace CardRole {
enum : int {
    Key = Qt::UserRole + 100, // QString: the row's identity, stable across reloads ("h:…", "r:<id>")
    Header,                   // bool: the row is a group header, not a record
    Group,                    // QString: the label of the group the row belongs to
    Subtitle,                 // QString: the grey text below the title (up to two lines)
    BadgeColor,               // QColor: the dot before the title; no dot when invalid
    BadgeText,                // QString: what the dot stands for (its tool tip)
    Search,                   // QString: lower-case text a search looks in
    Count,                    // int: a header's number of records shown in its group
    RecordId,                 // qint64: the stored id of the record
    Source,                   // int: the record's place in the list the rows were made from
    BadgeIcon,                // QIcon: drawn in white inside the badge
    BadgeLabel,               // QString: a short code drawn in white inside the badge
    TitleLead,                // QString: the start of the title, drawn in semi-bold
    TitleIcon,                // QIcon: a mark after the title
    TitleIconText,            // QString: the tool tip of that mark
    HiddenActions,            // QStringList: the card actions this row does not show
    Tinted,                   // bool: the row is chosen (shown beside the list or in the selection)
    Checked,                  // bool: the row's box is ticked in selection mode
    Tags,                     // QStringList: the filter keys the row matches
    Indent,                   // int: pixels the row's content stands further right (a child row)
    Joins,                    // int: CardJoin flags; a framed card that runs on into its neighbours
                              // (a joined row without a title shows its subtitle alone, as a note)
    Thumbnail,                // QImage: the picture after the badge (Look::thumbnailSize), at its pixel ratio
};
} // namespace CardRole

// How a framed card joins its neighbours (CardRole::Joins): one frame around a group of rows,
// without the gap and the rounded edge between them.
namespace CardJoin {
enum : int {
    None = 0,
    Above = 1, // the row above is part of the same card
    Below = 2, // the row below is part of the same card
};
} // namespace CardJoin
