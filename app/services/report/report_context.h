#pragma once

#include "data/pdf_teksten.h"
#include "models/pdf_opmaak.h"
#include "services/report/pdf_rapport_data.h"

#include <QImage>
#include <memory>
#include <optional>
#include <vector>

class DatabaseService;
class Defect;
class Stores;

// What every part of a report reads: the database the report is made from, the report texts,
// the layout settings and, for the reports of one inspection, its data loaded once before any
// page is built. The fonts are registered when a context is loaded. A context is a value;
// its data is shared between copies.
struct ReportContext
{
    DatabaseService *database = nullptr;
    PdfTeksten teksten;
    PdfOpmaak opmaak;
    std::shared_ptr<const PdfRapportData> rapportData;
    // The stores of that database.
    Stores *stores = nullptr;

    // The inspection's data, or an empty data set when none was loaded.
    const PdfRapportData &data() const;

    // Registers the report fonts, then reads the texts and the layout settings from the
    // database (without a database `teksten` and `opmaak` are kept as given); with an
    // inspection id the sections of its hidden modules are hidden too.
    static ReportContext laad(DatabaseService *database, std::optional<qint64> inspectionId = std::nullopt,
                              PdfTeksten teksten = {}, PdfOpmaak opmaak = {});
};

namespace report {

// The report's data set of an inspection, in its loading order.
PdfRapportData _laadRapportData(DatabaseService &db, qint64 inspectionId);
// The inspection's defects without the internal ones.
std::vector<Defect> _getRapportDefects(DatabaseService &db, qint64 inspectionId);
// The annotations of those of the defects (all of the inspection) that have annotations, by defect
// id, read in one query; such a defect without stored annotations gets an empty list.
std::map<qint64, std::vector<DefectAnnotation>> _laadAnnotaties(DatabaseService &db, qint64 inspectionId,
                                                                const std::vector<Defect> &defects);
// The ids of the stored ones of the defects, in their order.
std::vector<qint64> defectIds(const std::vector<Defect> &defects);
// Every page of a PDF file rendered at twice its size on white; empty when the file cannot
// be read.
std::vector<QImage> rasteriseerPdf(const QString &path);

} // namespace report
