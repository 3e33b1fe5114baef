#pragma once

// The notice of a dangerous situation for the seeded inspection, as the report tests make it: for
// its first defect that is not internal, with fixed names and texts.

#include "models/defect.h"
#include "services/database/defects_store.h"
#include "services/database/stores.h"
#include "services/report/pdf_export_service.h"
#include "support/test_database.h"
#include "utils/errors.h"

#include <optional>

inline QString seededNoticePdf(TestDatabase &db, qint64 inspectionId)
{
    std::optional<Defect> eerste;
    for (const Defect &defect : db.stores().defects().getDefects(inspectionId))
        if (!defect.isIntern() && !eerste)
            eerste = defect;
    if (!eerste)
        throw AppException(QStringLiteral("geen constatering"));
    return PdfExportService(&db.service())
        .generateMeldingGevaarlijkeSituatiePdf(
            *eerste, 3, QString(), QString(), inspectionId, QStringLiteral("Jan Jansen"),
            QStringLiteral("0612345678"), QString(), QStringLiteral("Ingrid Inspecteur"),
            QStringLiteral("Karel Klant"), QStringLiteral("Kabel los in kast."));
}
