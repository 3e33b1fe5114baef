#pragma once

#include "models/thermogram.h"

#include <QList>
#include <QString>
#include <optional>

class DatabaseService;

// The outcome of an import or a refresh: the record as it now stands in the database, and a
// message for the user when something did not go well.
struct ThermogramFileResult
{
    Thermogram thermogram;
    std::optional<QString> message;
};

// Looks after the files of one thermogram row: brings a radiometric image into the inspection's
// photo folder, reads and renders it through the tool facade (FLIR by the tool, IS2 and FOTRIC
// by the own engine), stores what the reading gives, writes the visual photo and deletes files.
// Every change is stored at once.
//
// The operations block while the tool or the engine works: screens call them through
// runInBackground. Each works on the record it is given, not on the database row.
class ThermogramFileService
{
public:
    // Replaces the thermogram's radiometric image by a copy of the file at sourcePath. A failing
    // copy throws and changes nothing.
    static ThermogramFileResult importRadiometric(const Thermogram &thermogram, const QString &sourcePath);
    // Reads and renders the image again and stores the result; with fillTemperatures, T max and
    // T ref come from the readable spots.
    static ThermogramFileResult refreshFromFile(const Thermogram &thermogram, bool fillTemperatures = false);
    // Writes the image's visual photo and stores it; nothing when no photo could be written.
    static std::optional<Thermogram> extractPhoto(const Thermogram &thermogram);
    // Deletes each file that lies inside the photo folders and that no row names any more;
    // absent entries are skipped and failures ignored.
    static void deleteFiles(const QList<std::optional<QString>> &paths);

    // The database used (the application's one service unless set; tests set their own).
    static DatabaseService &_db();
    static void setDatabase(DatabaseService *database);

    // The image's path without its last extension.
    static QString _base(const QString &radiometricPath);
    static QString toolMissingMessage();
};
