#pragma once

#include "models/switchboard.h"
#include "screens/screen_services.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class FloatingActionButton;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SwitchboardDetailView;

// One row of the switchboards list: icon, name (or "Verdeler #<id>"), full location, the
// duplicate mark, delete, the chevron of the split layout and the drag handle.
class SwitchboardListCard : public QFrame
{
    Q_OBJECT
public:
    SwitchboardListCard(const Switchboard &switchboard, bool split, bool selected, QWidget *parent = nullptr);

    qint64 switchboardId() const { return m_id; }
    void setSwitchboard(const Switchboard &switchboard);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QLabel *duplicateIcon() const { return m_duplicate; }
    QToolButton *deleteButton() const { return m_delete; }
    QLabel *chevron() const { return m_chevron; }
    QWidget *dragHandle() const { return m_handle; }

signals:
    void tapped();
    void deleteRequested();
    void dragStarted(QPoint globalPos);
    void dragMoved(QPoint globalPos);
    void dragFinished(QPoint globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_id = 0;
    bool m_selected = false;
    bool m_split = false;
    bool m_dragging = false;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_duplicate = nullptr;
    QToolButton *m_delete = nullptr;
    QLabel *m_chevron = nullptr;
    QWidget *m_handle = nullptr;
};

// The switchboards (verdelers) of one inspection in their stored order: create, reorder by
// dragging, delete after a question, and edit. From a content width of 800 pixels the editor of
// the selected switchboard stands beside the list; narrower, a tap opens the editor as a page.
class SwitchboardsListPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int splitWidth = 800;
    static constexpr int listWidth = 380;

    explicit SwitchboardsListPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~SwitchboardsListPage() override;

    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    const std::vector<Switchboard> &switchboards() const { return m_switchboards; }
    const std::optional<qint64> &selectedId() const { return m_selectedId; }
    bool isSplit() const { return m_split; }

    QWidget *contentArea() const { return m_content; }
    QList<SwitchboardListCard *> cards() const { return m_cards; }
    SwitchboardListCard *card(qint64 switchboardId) const;
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *placeholderLabel() const { return m_placeholder; }
    QWidget *listColumn() const { return m_listColumn; }
    QWidget *detailPane() const { return m_detailPane; }
    SwitchboardDetailView *detailView() const { return m_detailView; }
    FloatingActionButton *addButton() const { return m_fab; }

    void _loadData();
    void _createSwitchboard();
    // Moves the row at oldIndex to the drop position (which counts the moved row) and stores the order.
    void _reorderSwitchboards(int oldIndex, int dropIndex);
    void _deleteSwitchboard(const Switchboard &switchboard);
    void _tap(qint64 switchboardId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _select(std::optional<qint64> id);
    void _applyLayout();
    void _updateDetailPane();
    void _rebuildCards();
    void _onSaved(const Switchboard &switchboard);
    void _openDetailPage(qint64 switchboardId);
    int _dropIndexAt(QPoint globalPos) const;
    void _showDropIndicator(int dropIndex);

    qint64 m_inspectionId;
    ScreenServices m_services;
    bool m_loading = true;
    bool m_split = false;
    bool m_closing = false;
    std::vector<Switchboard> m_switchboards;
    std::optional<qint64> m_selectedId;
    int m_dragFrom = -1;

    QWidget *m_content = nullptr;
    QWidget *m_listColumn = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_cardArea = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
    QFrame *m_dropIndicator = nullptr;
    QList<SwitchboardListCard *> m_cards;
    QFrame *m_divider = nullptr;
    QWidget *m_detailPane = nullptr;
    QVBoxLayout *m_detailLayout = nullptr;
    QLabel *m_placeholder = nullptr;
    SwitchboardDetailView *m_detailView = nullptr;
    FloatingActionButton *m_fab = nullptr;
};
