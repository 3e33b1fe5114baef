#pragma once

#include "models/noodverlichting_installation.h"
#include "screens/screen_services.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <set>
#include <type_traits>
#include <vector>

class AppBar;
class DragHandle;
class FilterChip;
class FloatingActionButton;
class NoodverlichtingDetailView;
struct NoodverlichtingPdfReport;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ReorderableColumn;

// One row of the emergency-lighting list: the status badge, the title (name code in semi-bold,
// name, the repaired mark), the full location on at most two lines, copy and delete, the chevron
// of the split layout and, while the list can be reordered, the drag handle.
class NoodverlichtingListCard : public QFrame
{
    Q_OBJECT
public:
    NoodverlichtingListCard(const NoodverlichtingInstallation &unit, bool repaired, bool split, bool selected,
                            bool reorderable, QWidget *parent = nullptr);

    qint64 unitId() const { return m_id; }
    void setUnit(const NoodverlichtingInstallation &unit, bool repaired);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The title as plain text.
    QString titleText() const { return m_titleText; }
    QColor badgeColor() const { return m_badgeColor; }

    QLabel *badge() const { return m_badge; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *hersteldIcon() const { return m_hersteld; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QString subtitleText() const { return m_subtitleText; }
    QToolButton *copyButton() const { return m_copy; }
    QToolButton *deleteButton() const { return m_delete; }
    QLabel *chevron() const { return m_chevron; }
    DragHandle *dragHandle() const { return m_handle; }

signals:
    void tapped();
    void copyRequested();
    void deleteRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint64 m_id = 0;
    bool m_selected = false;
    QString m_titleText;
    QString m_subtitleText;
    QColor m_badgeColor;
    QLabel *m_badge = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_hersteld = nullptr;
    QLabel *m_subtitle = nullptr;
    QToolButton *m_copy = nullptr;
    QToolButton *m_delete = nullptr;
    QLabel *m_chevron = nullptr;
    DragHandle *m_handle = nullptr;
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
class NoodverlichtingListPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int splitWidth = 800;
    static constexpr int listWidth = 380;

    NoodverlichtingListPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~NoodverlichtingListPage() override;

    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    bool isSplit() const { return m_split; }
    const std::vector<NoodverlichtingInstallation> &installations() const { return m_installations; }
    const std::set<qint64> &hersteldeIds() const { return m_hersteldeIds; }
    const std::optional<qint64> &selectedId() const { return m_selectedId; }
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
    FloatingActionButton *newButton() const { return m_fab; }
    QWidget *contentArea() const { return m_content; }
    QWidget *listColumn() const { return m_listColumn; }
    QWidget *detailPane() const { return m_detailPane; }
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *noMatchLabel() const { return m_noMatch; }
    QLabel *placeholderLabel() const { return m_placeholder; }
    QWidget *filterBar() const { return m_filterBar; }
    // The chip of "R", "O" or "H".
    FilterChip *filterChip(const QString &key) const;
    QList<NoodverlichtingListCard *> cards() const;
    NoodverlichtingListCard *card(qint64 unitId) const;
    NoodverlichtingDetailView *detailView() const;

    void _loadData();
    void _createInstallation();
    void _copyInstallation(const NoodverlichtingInstallation &unit);
    void _deleteInstallation(const NoodverlichtingInstallation &unit);
    void _deleteAllInstallations();
    // Moves the unit at oldIndex to the drop position (counted in the list before the move).
    void _reorderInstallations(int oldIndex, int newIndex);
    void _openImportLog();
    void _exportExcel();
    void _importExcel();
    void _importPdf();
    void _setFilter(const QString &key, bool on);
    void _tap(qint64 unitId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _applyLayout();
    void _buildList();
    void _updateChips();
    void _updateActions();
    void _select(std::optional<qint64> id);
    void _clearSelectionLater();
    void _buildDetailPane();
    void _onSaved(const NoodverlichtingInstallation &unit);
    void _onHersteldChanged(qint64 unitId, bool hersteld);
    void _openDetailPage(qint64 unitId);
    void _askPdfImport(const NoodverlichtingPdfReport &report);
    template <typename Work>
    std::optional<std::invoke_result_t<Work>> _runWithProgress(const QString &failurePhrase, Work work);

    qint64 m_inspectionId;
    ScreenServices m_services;
    bool m_loading = true;
    bool m_split = false;
    bool m_closing = false;
    std::vector<NoodverlichtingInstallation> m_installations;
    std::set<qint64> m_hersteldeIds;
    std::optional<qint64> m_selectedId;
    std::set<QString> m_filters;

    AppBar *m_appBar = nullptr;
    QToolButton *m_importLogAction = nullptr;
    QToolButton *m_importExcelAction = nullptr;
    QToolButton *m_importPdfAction = nullptr;
    QToolButton *m_exportAction = nullptr;
    QToolButton *m_deleteAllAction = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_listColumn = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_filterBar = nullptr;
    FilterChip *m_chips[3] = {nullptr, nullptr, nullptr};
    QStackedWidget *m_resultStack = nullptr;
    QLabel *m_noMatch = nullptr;
    ReorderableColumn *m_column = nullptr;
    QFrame *m_divider = nullptr;
    QWidget *m_detailPane = nullptr;
    class QVBoxLayout *m_detailLayout = nullptr;
    QLabel *m_placeholder = nullptr;
    QPointer<NoodverlichtingDetailView> m_detailView;
    FloatingActionButton *m_fab = nullptr;
};
