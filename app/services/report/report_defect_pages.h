#pragma once

#include "models/herstel.h"
#include "services/report/report_engine.h"

#include <map>
#include <optional>
#include <vector>

class Defect;

// The defect pages and the defect overviews, shared by the report's defects section and the
// defect, repair, switchboard and emergency-lighting reports.
namespace report {

// The defect pages: fixed pages of defects with or without photos (never both), as many per
// page as the layout settings say, the section title on the first page only.
void _addDefectPhotoPages(const ReportContext &ctx, pdf::Document &doc, const std::vector<Defect> &defects,
                          const std::map<qint64, std::vector<DefectAnnotation>> &annotaties,
                          const std::optional<QByteArray> &logo, const std::map<qint64, QString> &tokens,
                          const std::optional<QString> &webDomein);
// The heading rows of a defect: the classification subtitle, then component and name/code when
// they are set.
std::vector<pdf::BlockPtr> _defectKop(const ReportContext &ctx, const Defect &defect, qint64 nummer);
// Photo 1 or 2 of a defect with the annotations of that photo, or null when its file is gone;
// a file that is no readable image ends the report naming the defect and the file.
pdf::BlockPtr _defectFoto(const ReportContext &ctx, const Defect &defect, qint64 nummer, qint64 fotoNummer,
                          const std::vector<DefectAnnotation> &annotaties, bool exactKader);
// The existing photos of a defect side by side (8 pt apart), or null without photos.
pdf::BlockPtr _defectFotoRij(const ReportContext &ctx, const Defect &defect, qint64 nummer,
                             const std::vector<DefectAnnotation> &annotaties);
QString _defectLocationDashed(const Defect &defect);

// The overview of defects: number, location, class, description.
pdf::BlockPtr _defectsTable(const ReportContext &ctx, const std::vector<Defect> &defects);
// The overview of the repair report: the defects with their repair state and date.
pdf::BlockPtr _herstelOverzichtTable(const ReportContext &ctx, const std::vector<Defect> &defects,
                                     const std::map<qint64, std::optional<Herstel>> &herstel);

} // namespace report
