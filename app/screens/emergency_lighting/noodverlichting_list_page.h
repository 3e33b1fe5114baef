#pragma once

#include "models/noodverlichting_installation.h"
#include "screens/screen_services.h"
#include "screens/shared/record_list_page.h"
#include "widgets/record_list_model.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <set>
#include <type_traits>
#include <vector>

class AppBar;
class FilterChip;
class NoodverlichtingDetailView;
class NoodverlichtingTransfer;
struct NoodverlichtingPdfReport;
class QLabel;
class QPushButton;
class QToolButton;

// The rows of the emergency-lighting list, one per unit in the stored order: the status badge,
// the title (the name code in semi-bold), the repaired mark, the full location, and the filter
// keys the unit matches ("R", "O", "H").
class NoodverlichtingListModel : public RecordListModel
{
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    void setUnits(const std::vector<NoodverlichtingInstallation> &units, const std::set<qint64> &repaired);
    void updateUnit(const NoodverlichtingInstallation &unit, bool repaired);
    static Row rowOf(const NoodverlichtingInstallation &unit, bool repaired);
};

// The question before a test report is imported: what was found, what the inspection holds, and
// "Annuleren", "Vervangen" (only when the inspection has units) and "Toevoegen" or "Importeren".
class NoodverlichtingPdfImportDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Answer { cancel, replace, add };

    NoodverlichtingPdfImportDialog(QWidget *context, const QString &message, int existingUnits);

    // The message of the dialog from the counts of the report and of the inspection.
    static QString messageText(int components, int photos, const QString &addressLine, int existingUnits);

    QString message() const;
    QPushButton *cancelButton() const { return m_cancel; }
    // Null when the inspection has no units.
    QPushButton *replaceButton() const { return m_replace; }
    QPushButton *importButton() const { return m_import; }
    Answer answer() const { return m_answer; }

private:
    QLabel *m_message = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_import = nullptr;
    Answer m_answer = Answer::cancel;
};

// The emergency-lighting module of one inspection: its units in their stored order, filtered by
// red, orange and repaired, reordered by dragging, created, copied and deleted, and the four
// exchanges (records system, workbook in and out, test-report PDF). From a content width of 800
// points the editor of the selected unit stands beside a list 380 points wide; narrower, a tap
// opens the editor as a page of its own.
class NoodverlichtingListPage : public RecordListPage
{
    Q_OBJECT
public:
    NoodverlichtingListPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~NoodverlichtingListPage() override;

    qint64 inspectionId() const { return m_inspectionId; }
    const std::vector<NoodverlichtingInstallation> &installations() const { return m_installations; }
    const std::set<qint64> &hersteldeIds() const { return m_hersteldeIds; }
    const std::optional<qint64> &selectedId() const { return shownId(); }
    const std::set<QString> &activeFilters() const { return m_filters; }
    // The units the active filters let through, in list order.
    std::vector<NoodverlichtingInstallation> _visibleInstallations() const;
    // The number of all units that match the filter key alone.
    int filterCount(const QString &key) const;

    // "Noodverlichting #<id>" when the unit has neither name code nor name.
    static QString titleText(const NoodverlichtingInstallation &unit);

    // ---- What is shown ----
    AppBar *appBar() const { return m_appBar; }
    QToolButton *importLogAction() const { return m_importLogAction; }
    QToolButton *importExcelAction() const { return m_importExcelAction; }
    QToolButton *importPdfAction() const { return m_importPdfAction; }
    QToolButton *exportAction() const { return m_exportAction; }
    QToolButton *deleteAllAction() const { return m_deleteAllAction; }
    QWidget *filterBar() const { return m_filterBar; }
    // The chip of "R", "O" or "H".
    FilterChip *filterChip(const QString &key) const;
    NoodverlichtingDetailView *detailView() const;

    void _loadData();
    void _createInstallation();
    void _copyInstallation(const NoodverlichtingInstallation &unit);
    void _deleteInstallation(const NoodverlichtingInstallation &unit);
    void _deleteAllInstallations();
    // Moves the unit at oldIndex to the drop position (counted in the list before the move).
    void _reorderInstallations(int oldIndex, int newIndex);
    void _setFilter(const QString &key, bool on);
    void _tap(qint64 unitId);

protected:
    void openRecordPage(qint64 id) override;
    QWidget *makeEditor(qint64 id) override;
    void deleteRequested(qint64 id) override;
    void rowAction(qint64 id, const QString &name) override;
    void reorderRequested(int row, int dropRow) override;
    void newRequested() override;
    void splitChanged() override;

private:
    void _updateChips();
    void _updateActions();
    void _updateCardActions();
    void _select(std::optional<qint64> id);
    void _clearSelectionLater();
    void _onSaved(const NoodverlichtingInstallation &unit);
    void _onHersteldChanged(qint64 unitId, bool hersteld);

    qint64 m_inspectionId;
    ScreenServices m_services;
    bool m_closing = false;
    std::vector<NoodverlichtingInstallation> m_installations;
    std::set<qint64> m_hersteldeIds;
    std::set<QString> m_filters;
    NoodverlichtingListModel *m_model = nullptr;
    NoodverlichtingTransfer *m_transfer = nullptr;

    AppBar *m_appBar = nullptr;
    QToolButton *m_importLogAction = nullptr;
    QToolButton *m_importExcelAction = nullptr;
    QToolButton *m_importPdfAction = nullptr;
    QToolButton *m_exportAction = nullptr;
    QToolButton *m_deleteAllAction = nullptr;
    QWidget *m_filterBar = nullptr;
    FilterChip *m_chips[3] = {nullptr, nullptr, nullptr};
};
