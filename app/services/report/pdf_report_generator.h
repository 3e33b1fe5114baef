#pragma once

#include "services/report/report_context.h"

#include <QString>

namespace report {

// The full inspection report, made once from the context it is given.
class ReportGenerator
{
public:
    explicit ReportGenerator(ReportContext ctx);

    // The sections in the layout's order (hidden ones skipped), the file written to the
    // exports folder and, with markeerGeexporteerd, the inspection marked "exported".
    QString generatePdf(qint64 inspectionId, bool markeerGeexporteerd);

private:
    ReportContext m_ctx;
};

} // namespace report
