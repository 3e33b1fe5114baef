#pragma once

#include "screens/screen_services.h"

#include <QObject>
#include <QString>

#include <optional>
#include <type_traits>

class NoodverlichtingListPage;
struct NoodverlichtingPdfReport;

// The imports and the export of the emergency-lighting list: the Tessarin import log, the Excel
// workbook both ways and the PDF test report. Each runs behind the progress indicator over the
// page; after units were added (or all replaced) the page reads its list again.
class NoodverlichtingTransfer : public QObject
{
    Q_OBJECT
public:
    NoodverlichtingTransfer(NoodverlichtingListPage *page, qint64 inspectionId, ScreenServices services);

    void openImportLog();
    void exportExcel();
    void importExcel();
    void importPdf();

signals:
    // Units were imported; with replaced, the ones before are gone.
    void unitsChanged(bool replaced);

private:
    void askPdfImport(const NoodverlichtingPdfReport &report);
    template <typename Work>
    std::optional<std::invoke_result_t<Work>> runWithProgress(const QString &failurePhrase, Work work);

    NoodverlichtingListPage *m_page;
    qint64 m_inspectionId;
    ScreenServices m_services;
};
