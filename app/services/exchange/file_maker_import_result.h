#pragma once

#include "services/exchange/file_maker_service.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

// Everything one report of the records system brings into an inspection: its records, their
// photos and the log of the gathering. Photo lists run parallel to their record lists, index for
// index; an entry is none when no photo was obtained.
struct FileMakerImportResult
{
    using Photo = std::optional<QByteArray>;

    FileMakerRecord moduleRapport;
    std::optional<FileMakerRecord> moduleKlant;
    std::optional<FileMakerRecord> moduleObject;
    std::optional<FileMakerRecord> modulePlan;
    QList<FileMakerRecord> moduleConstatering;
    QList<Photo> constateringFotos;
    QList<Photo> constateringFotosDetail;
    Photo objectFoto;
    QStringList importLog;
    QList<FileMakerRecord> moduleSVI;
    QList<Photo> sviFotos;
    QList<Photo> sviFotosDetail;
    QList<FileMakerRecord> moduleObjectContainerItems;
    // The solar rows the import uses: inverter rows from portals, else the solar records.
    QList<FileMakerRecord> moduleZonnestroom;
    // The solar records as the search gave them.
    QList<FileMakerRecord> zonnestroomGevonden;
    QList<Photo> zonnestroomFotos1;
    QList<Photo> zonnestroomFotos2;
};
