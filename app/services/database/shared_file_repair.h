#pragma once

#include <QString>

class DatabaseService;
class Preferences;

// Preference that marks the repair as done for this installation.
inline const QString kSharedInspectionFilesRepairedKey =
    QStringLiteral("shared_inspection_files_repaired_v1");

// Once per installation: brings the per-inspection tables up to date and gives every
// inspection its own copy of files that rows of several inspections name. Sets the
// preference only when every step succeeded, so a failed repair runs again at the next
// start; a failure reaches the caller. Does nothing once the preference is set.
void repairSharedInspectionFilesOnce(DatabaseService &database, Preferences &preferences);
