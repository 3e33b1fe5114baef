#pragma once

// The content of a switchboard, shared by the switchboards section and the switchboards
// report.

#include "services/report/pdf_layout_block.h"
#include "services/report/report_context.h"

namespace report {

// The non-empty location parts joined by " - ".
QString _switchboardLocationDashed(const Switchboard &verdeler);
// The rows of the main switches; the legacy fields make one entry when the list is empty.
std::vector<pdf::BlockPtr> _hoofdschakelaarBlocks(const ReportContext &ctx, const Switchboard &verdeler);
// A checklist item with its value in bold at the right.
pdf::BlockPtr _checklistRow(const ReportContext &ctx, const QString &item, const QString &waarde);
// The existing photos side by side, 130 pt high, or null without any; a file that is no
// readable image ends the report naming the switchboard and the file.
pdf::BlockPtr _switchboardFotoRij(const ReportContext &ctx, const Switchboard &verdeler);
// The content of one switchboard; with `alleRijen` (the switchboards report) the location,
// system and protection-class rows and both checklist subtitles always print.
std::vector<pdf::BlockPtr> _switchboardBlock(const ReportContext &ctx, const Switchboard &verdeler,
                                             bool alleRijen);

} // namespace report
