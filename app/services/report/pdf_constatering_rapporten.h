#pragma once

#include "services/report/report_context.h"

#include <QString>

namespace report {

// The sibling reports of the defects, made from the context they are given: the customer's
// defects report, the internal defects report, the repair report and the report of all
// switchboards followed by the defects.
class ConstateringRapporten
{
public:
    explicit ConstateringRapporten(ReportContext ctx);

    QString generateConstateringPdf(qint64 inspectionId);
    QString generateConstateringInternPdf(qint64 inspectionId);
    QString generateHerstelPdf(qint64 inspectionId);
    QString generateSwitchboardsConstateringPdf(qint64 inspectionId);

private:
    ReportContext m_ctx;
};

} // namespace report
