#pragma once

#include "services/report/pdf_layout_document.h"
#include "services/report/report_context.h"

#include <QString>

namespace report {

// One section of the full report. A section reads the context's texts, layout and inspection
// data, and adds zero or more pages to the document; it knows nothing of the other sections.
class ReportSection
{
public:
    virtual ~ReportSection() = default;
    virtual void voegToe(pdf::Document &doc, const ReportContext &ctx) const = 0;
};

// The section of a key of the layout's section order ("titelpagina", "inleiding", ...), or
// null for an unknown key.
const ReportSection *sectie(const QString &sleutel);

} // namespace report
