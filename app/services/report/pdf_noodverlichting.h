#pragma once

#include "models/pdf_opmaak.h"
#include "services/report/pdf_layout_block.h"
#include "services/report/report_context.h"

#include <QString>

#include <functional>

class NoodverlichtingInstallation;

namespace report {

// The emergency-lighting reports, made from the context they are given: the external one for
// the customer with a compact block per unit, and the internal one with every property, the
// dates, the remarks and all photos.
class NoodverlichtingRapporten
{
public:
    explicit NoodverlichtingRapporten(ReportContext ctx);

    QString generateNoodverlichtingPdf(qint64 inspectionId);
    QString generateNoodverlichtingInternPdf(qint64 inspectionId);

private:
    using NoodverlichtingBlok =
        std::function<pdf::BlockPtr(const ReportContext &, const NoodverlichtingInstallation &)>;
    // The report with a block per unit, `perPaginaVan` units to a page group.
    QString _buildNoodverlichtingPdf(qint64 inspectionId, const NoodverlichtingBlok &blok,
                                     const QString &bestandTag,
                                     const std::function<int(const PdfOpmaak &)> &perPaginaVan);

    ReportContext m_ctx;
};

} // namespace report
