#pragma once

#include "models/defect.h"
#include "screens/screen_services.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class AppBar;
class DefectDetailView;
class DragHandle;
class FloatingActionButton;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class ReorderableColumn;

// How the defects list is shown: as stored (and dragged), by classification, or by chosen fields.
enum class DefectSortMode { manual, classification, fields };
// The fields the list can be sorted by, in the order the sort menu offers them.
enum class DefectSortField { naamCode, location, locationA, locationB };

// One row of the defects list: the classification badge (a checkbox in selection mode), the
// number with the location, the description, and at the end the duplicate mark, the "Hersteld"
// chip, delete, the chevron of the split layout and the drag handle.
class DefectListCard : public QFrame
{
    Q_OBJECT
public:
    struct Look
    {
        bool split = false;
        bool selectionMode = false;
        bool selected = false; // in the selection, or shown beside the list
        bool repaired = false;
        bool draggable = false;
    };

    DefectListCard(const Defect &defect, qint64 number, Look look, QWidget *parent = nullptr);

    qint64 defectId() const { return m_id; }
    // New texts and badge for the same defect, as the editor beside the list stores it.
    void setDefect(const Defect &defect, qint64 number);
    bool isTinted() const { return m_tinted; }
    void setTinted(bool tinted);
    static QString columnStyleSheet();

    QLabel *badge() const { return m_badge; }
    QCheckBox *selectionBox() const { return m_box; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    // The full subtitle text (the label shows it cut to the width).
    const QString &subtitleText() const { return m_subtitleText; }
    QLabel *duplicateIcon() const { return m_duplicate; }
    QPushButton *hersteldChip() const { return m_hersteld; }
    QToolButton *deleteButton() const { return m_delete; }
    QLabel *chevron() const { return m_chevron; }
    DragHandle *dragHandle() const { return m_handle; }

    // The fill of a classification badge.
    static QColor classificationColor(const QString &code);

signals:
    void tapped();
    void longPressed();
    void deleteRequested();
    void hersteldRequested();
    void selectionToggled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _elide();

    qint64 m_id = 0;
    bool m_tinted = false;
    bool m_longPressed = false;
    QString m_subtitleText;
    QTimer *m_pressTimer = nullptr;
    QLabel *m_badge = nullptr;
    QCheckBox *m_box = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_duplicate = nullptr;
    QPushButton *m_hersteld = nullptr;
    QToolButton *m_delete = nullptr;
    QLabel *m_chevron = nullptr;
    DragHandle *m_handle = nullptr;
};

// The fields part of the sort menu: four rows with a box and, for a chosen field, its rank.
// A tap on a row toggles the field and leaves the menu open.
class DefectSortFieldsEntry : public QWidget
{
    Q_OBJECT
public:
    DefectSortFieldsEntry(std::function<void(DefectSortField)> onToggle, QWidget *parent = nullptr);

    void setChosen(const std::vector<DefectSortField> &chosen);
    QCheckBox *checkBox(DefectSortField field) const { return m_boxes.value(int(field)); }
    QWidget *row(DefectSortField field) const { return m_rows.value(int(field)); }
    // The rank badge of a field (hidden when the field is not chosen).
    QLabel *rankBadge(DefectSortField field) const { return m_badges.value(int(field)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(DefectSortField)> m_onToggle;
    QList<QWidget *> m_rows;
    QList<QCheckBox *> m_boxes;
    QList<QLabel *> m_badges;
};

// The defects (gebreken) of one inspection with their numbers, classifications and repair
// state: create, delete one, a selection or all, sort three ways, drag into a manual order and
// renumber. From a content width of 800 pixels the editor of the chosen defect stands beside
// the list; narrower, a tap opens the editor as a page.
class DefectsListPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int splitWidth = 800;
    static constexpr int listWidth = 380;

    DefectsListPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~DefectsListPage() override;

    // This list's own comparison of texts: lower-cased runs of digits compare as numbers (a run
    // too long for a number compares as text), other runs by character code; a text that runs
    // out first comes first, and texts that run out together are equal.
    static int _compareNatural(const QString &a, const QString &b);
    // The defects in the order shown for the mode; equal ones keep their stored order.
    static std::vector<Defect> _sortedDefects(const std::vector<Defect> &stored, DefectSortMode mode,
                                              const std::vector<DefectSortField> &fields);

    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    // Cards of a long list are still being added after the first screenful.
    bool isBuildingCards() const;
    bool isSplit() const { return m_split; }
    bool inSelectionMode() const { return m_selectionMode; }
    const std::vector<Defect> &defects() const { return m_defects; }
    const std::set<qint64> &selection() const { return m_selected; }
    const std::optional<qint64> &shownId() const { return m_shownId; }
    DefectSortMode sortMode() const { return m_sortMode; }
    const std::vector<DefectSortField> &sortFields() const { return m_sortFields; }
    int editorGeneration() const { return m_generation; }
    bool isRepaired(qint64 defectId) const { return m_repaired.value(defectId, false); }
    // The number shown for a listed defect.
    qint64 numberOf(qint64 defectId) const;

    QWidget *contentArea() const { return m_content; }
    QList<DefectListCard *> cards() const;
    DefectListCard *card(qint64 defectId) const;
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *placeholderLabel() const { return m_placeholder; }
    QWidget *listColumn() const { return m_listColumn; }
    QWidget *detailPane() const { return m_detailPane; }
    DefectDetailView *detailView() const { return m_detailView; }
    FloatingActionButton *addButton() const { return m_fab; }
    AppBar *appBar() const { return m_appBar; }
    AppBar *selectionBar() const { return m_selectionBar; }
    QToolButton *sortButton() const { return m_sortButton; }
    QMenu *sortMenu() const { return m_sortMenu; }
    QAction *manualAction() const { return m_manualAction; }
    QAction *classificationAction() const { return m_classificationAction; }
    DefectSortFieldsEntry *sortFieldsEntry() const { return m_fieldsEntry; }
    QToolButton *selectButton() const { return m_selectButton; }
    QToolButton *renumberButton() const { return m_renumberButton; }
    QToolButton *deleteAllButton() const { return m_deleteAllButton; }
    QToolButton *closeSelectionButton() const { return m_closeSelection; }
    QToolButton *selectAllButton() const { return m_selectAllButton; }
    QToolButton *deselectAllButton() const { return m_deselectAllButton; }
    QToolButton *deleteSelectedButton() const { return m_deleteSelectedButton; }

    void _loadData();
    void _create();
    // Moves the row at oldIndex to the drop position (which counts the moved row) and stores the order.
    void _reorderDefects(int oldIndex, int dropIndex);
    void _delete(qint64 defectId);
    void _deleteAll();
    void _deleteSelected();
    void _renumber();
    void _enterSelectionMode(std::optional<qint64> defectId = std::nullopt);
    void _exitSelectionMode();
    void _toggleSelection(qint64 defectId);
    void _selectAllRecords();
    void _deselectAllRecords();
    void _setSortMode(DefectSortMode mode);
    void _toggleSortField(DefectSortField field);
    void _tap(qint64 defectId);
    void _openHerstel(qint64 defectId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _applyLayout();
    void _show(std::optional<qint64> id);
    void _updateDetailPane(bool rebuild = false);
    void _rebuildList();
    void _addCards(int from, int to);
    void _addRestOfCards();
    void _updateBars();
    void _onSaved(const Defect &saved);
    void _pushAndReload(QWidget *page);
    bool _canDrag() const;

    qint64 m_inspectionId;
    ScreenServices m_services;
    bool m_loading = true;
    bool m_split = false;
    bool m_closing = false;
    bool m_selectionMode = false;
    std::vector<Defect> m_defects;
    QHash<qint64, bool> m_repaired;
    std::set<qint64> m_selected;
    std::optional<qint64> m_shownId;
    int m_generation = 0;
    DefectSortMode m_sortMode = DefectSortMode::manual;
    std::vector<DefectSortField> m_sortFields;
    std::vector<qint64> m_shownOrder; // the ids of the cards, top to bottom
    std::vector<Defect> m_toBuild;    // the shown order while cards are still being added
    int m_buildGeneration = 0;
    int m_restFrom = -1; // the first card still to be added, -1 when none waits

    AppBar *m_appBar = nullptr;
    AppBar *m_selectionBar = nullptr;
    QToolButton *m_sortButton = nullptr;
    QMenu *m_sortMenu = nullptr;
    QAction *m_manualAction = nullptr;
    QAction *m_classificationAction = nullptr;
    DefectSortFieldsEntry *m_fieldsEntry = nullptr;
    QToolButton *m_selectButton = nullptr;
    QToolButton *m_renumberButton = nullptr;
    QToolButton *m_deleteAllButton = nullptr;
    QToolButton *m_closeSelection = nullptr;
    QToolButton *m_selectAllButton = nullptr;
    QToolButton *m_deselectAllButton = nullptr;
    QToolButton *m_deleteSelectedButton = nullptr;

    QWidget *m_content = nullptr;
    QWidget *m_listColumn = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    ReorderableColumn *m_column = nullptr;
    QFrame *m_divider = nullptr;
    QWidget *m_detailPane = nullptr;
    QVBoxLayout *m_detailLayout = nullptr;
    QLabel *m_placeholder = nullptr;
    DefectDetailView *m_detailView = nullptr;
    std::pair<qint64, int> m_detailKey{-1, -1};
    FloatingActionButton *m_fab = nullptr;
};
