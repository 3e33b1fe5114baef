#pragma once

#include "screens/shared/record_card_list.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <set>

class FloatingActionButton;
class QFrame;
class QLabel;
class QVBoxLayout;

// The frame of a page that lists the records of one kind as cards: above, the bars the page adds;
// below them the list column (a RecordCardList: a spinner while loading, the empty text, else an
// optional header such as a filter bar over the cards or the no-match text) and, from a content
// width of 800, a divider and the editor of the shown record beside a list 380 wide; narrower,
// opening a card pushes its editor page. A floating button makes a new record.
//
// The page adds to each row of its RecordListModel its tint (shown beside the list, or ticked in
// selection mode) and its box. The keyboard:
// the arrows move through the cards (beside the list the card they stand on is shown, as after a
// click), Enter opens the current one, Delete asks to delete the record shown beside the list (or,
// without one, the current card),
// Ctrl+Up and Ctrl+Down move it where the page keeps an order, the menu key starts a selection
// and Escape, while the focus is in the page, ends it (else it goes back, as the app bar does).
// Group header rows are never opened, ticked or deleted; Enter on one runs its first action.
class RecordListPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int splitWidth = 800;
    static constexpr int listWidth = 380;

    struct Config
    {
        QString contentName; // the content area below the bars
        QString listName;    // the view of the cards
        QString emptyText;   // shown without records
        QString noMatchText; // shown when the filter leaves none
        QString placeholder; // the detail pane's hint while no record is shown
        QString dividerName; // the divider of the split view (may be empty)
        QString newButtonText;
        QString newButtonName;
        CardDelegate::Look look;
        bool selectable = false; // a long press or the menu key starts selection mode
        // Without it the list takes the whole width at any size and a card always opens its page.
        bool splitView = true;
        // The floating button as a round icon with newButtonText as its tip only.
        bool newButtonIconOnly = false;
    };

    explicit RecordListPage(const Config &config, QWidget *parent = nullptr);
    ~RecordListPage() override;

    bool isSplit() const { return m_split; }
    bool inSelectionMode() const { return m_selectionMode; }
    // The records ticked in selection mode.
    const std::set<qint64> &selection() const { return m_checked; }
    // The record whose editor stands beside the list (or would, in the split view).
    const std::optional<qint64> &shownId() const { return m_shownId; }

    QWidget *contentArea() const { return m_content; }
    // The list column: its states, the cards, their filter and their actions.
    RecordCardList *cards() const { return m_cards; }
    QWidget *detailPane() const { return m_detailPane; }
    QLabel *placeholderLabel() const { return m_placeholder; }
    FloatingActionButton *newButton() const { return m_fab; }

protected:
    // The layout above the content, for the page's bars.
    QVBoxLayout *barLayout() const { return m_bars; }
    // Takes the model of the page's records; it must be set once, in the constructor. Its rows
    // are keyed "r:<id>" and hold the id in CardRole::RecordId.
    void setListModel(RecordListModel *model);

    void showRecord(std::optional<qint64> id);
    // The editor beside the list made anew (for the same record).
    void rebuildEditor();
    // Deletes the editor now: the page's destructor calls this while the page still stands.
    void dropEditor();
    QWidget *editor() const { return m_editor; }

    void enterSelectionMode(std::optional<qint64> id = std::nullopt);
    void exitSelectionMode();
    void toggleChecked(qint64 id);
    void setChecked(std::set<qint64> ids);

    // A tap on a card or Enter: ticks it in selection mode, shows it beside the list in the split
    // view, else opens its page.
    virtual void recordActivated(qint64 id);
    virtual void openRecordPage(qint64 id) = 0;
    virtual QWidget *makeEditor(qint64 id) = 0;
    // The delete action of a card or the Delete key, after the event that asked is over.
    virtual void deleteRequested(qint64 id) { Q_UNUSED(id); }
    virtual void rowAction(qint64 id, const QString &name);
    // A group header's action: clicked, or its first one on Enter while the header is current.
    virtual void headerAction(const QModelIndex &header, const QString &name)
    {
        Q_UNUSED(header);
        Q_UNUSED(name);
    }
    // A card dragged or moved by key: the row and the drop position among the shown rows.
    virtual void reorderRequested(int row, int dropRow)
    {
        Q_UNUSED(row);
        Q_UNUSED(dropRow);
    }
    virtual void newRequested() {}
    // After the split view came or went, and after selection mode or the selection changed.
    virtual void splitChanged() {}
    virtual void selectionChanged() {}

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _applyLayout();
    void _updateEditor(bool rebuild = false);
    // Makes the card of the shown record the view's current one (the split view only).
    void _currentToShown();
    // Puts the focus on the card of m_refocusId once it shows.
    void _restoreFocus();

    bool m_split = false;
    bool m_selectionMode = false;
    bool m_selectable = false;
    bool m_splitView = true;
    std::set<qint64> m_checked;
    std::optional<qint64> m_shownId;

    QVBoxLayout *m_bars = nullptr;
    QWidget *m_content = nullptr;
    RecordCardList *m_cards = nullptr;
    QFrame *m_divider = nullptr;
    QWidget *m_detailPane = nullptr;
    QVBoxLayout *m_detailLayout = nullptr;
    QLabel *m_placeholder = nullptr;
    QPointer<QWidget> m_editor;
    qint64 m_editorId = -1;
    std::optional<qint64> m_openedId;  // the record whose page a card opened last
    std::optional<qint64> m_refocusId; // the card the focus goes back to
    FloatingActionButton *m_fab = nullptr;
};
