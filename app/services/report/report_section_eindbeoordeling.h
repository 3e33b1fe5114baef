#pragma once

#include "services/report/report_section.h"

namespace report {

// The final assessment with the defect overview and the signatures.
class EindbeoordelingSection : public ReportSection
{
public:
    void voegToe(pdf::Document &doc, const ReportContext &ctx) const override;
};

// The defect overview: title and a table of the count per classification code.
pdf::BlockPtr _constateringenTabel(const ReportContext &ctx, const QStringList &codes);
// One signatory: name, function and date rows, then the signature box. `nummer` names the
// signature in the failure of an undecodable signature.
pdf::BlockPtr _signatoryBlock(const ReportContext &ctx, const QString &naam, const QString &functie,
                              const QString &datum, const QString &handtekening, int nummer);

} // namespace report
