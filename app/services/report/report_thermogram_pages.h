#pragma once

// The thermography pages, shared by the thermography section and the sibling reports: the
// overview and a block per thermogram.

#include "services/report/pdf_layout_document.h"
#include "services/report/report_context.h"

namespace report {

// The thermography pages: nothing for no thermograms; else one flow with the overview and a
// block per thermogram (numbered by position), the logo as page header when given. An image
// that cannot be decoded ends the report naming the thermogram and the file.
void _addThermografiePages(const ReportContext &ctx, pdf::Document &doc,
                           const std::vector<Thermogram> &thermogrammen,
                           const std::optional<QByteArray> &logo);
// The table of the visible measurement points; a current column only when one has a current.
pdf::BlockPtr _meetpuntenTabel(const ReportContext &ctx, const Thermogram &thermogram);
// The thermal image in a box 180 pt high, with markers and labels when the image is the
// rendering and the thermogram has visible spots and a size. `foutmelding` is the failure of
// an undecodable file.
pdf::BlockPtr _thermogramBeeld(const ReportContext &ctx, const Thermogram &thermogram, const QString &pad,
                               const QString &foutmelding = QString());
// The advance width of a measurement-point label at that size, in the font that draws it (the
// base's Helvetica widths, the fallback fonts for characters the base lacks).
double _meetpuntLabelBreedte(const QString &tekst, double grootte);

} // namespace report
