#pragma once

#include "models/tekening.h"
#include "screens/screen_services.h"
#include "screens/shared/file_list_page.h"

#include <optional>
#include <vector>


// The drawings of one inspection (floor plans, single-line drawings; a PDF or an image), by name.
// Adds a drawing by copying the chosen file into the shared folder "tekeningen", renames and
// deletes drawings, and opens a drawing on its pin page.
class TekeningenListPage : public FileListPage
{
    Q_OBJECT

public:
    TekeningenListPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);

    const std::vector<Tekening> &tekeningen() const { return m_tekeningen; }

    void _pickAndAdd();
    void _renameTekening(const Tekening &tekening);
    void _deleteTekening(const Tekening &tekening);
    void _openTekening(const Tekening &tekening);

protected:
    void addRequested() override { _pickAndAdd(); }
    void fileRequested(qint64 id, FileRequest request) override;

private:
    void _load(std::optional<qint64> openAfter = std::nullopt);

    std::vector<Tekening> m_tekeningen;
};
