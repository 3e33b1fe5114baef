/*
 * Ties a card list to an editor beside it on a wide page, or to a page of its own per record on a
 * narrow one. The split flag, the selection mode and the shown id together decide whether an
 * editor exists, and _updateEditor brings it in line with them. Cards take their check mark and
 * tint from this state through the model's decorator, so code that changes the state must
 * redecorate the rows concerned. Clicks and keys end in the same few methods, such as
 * recordActivated and rowAction.
 */
#include "screens/shared/record_list_page.h"

#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/floating_action_button.h"
#include "widgets/list_page_support.h"
#include "widgets/page_return_watcher.h"
#include "widgets/record_list_model.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>
#include <utility>

RecordListPage::RecordListPage(const Config &config, QWidget *parent)
    : QWidget(parent), m_selectable(config.selectable), m_splitView(config.splitView)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bars = new QVBoxLayout;
    m_bars->setContentsMargins(0, 0, 0, 0);
    m_bars->setSpacing(0);
    layout->addLayout(m_bars);

    m_content = new QWidget(this);
    m_content->setObjectName(config.contentName);
    m_cards = new RecordCardList(m_content, config.listName, config.emptyText, config.noMatchText,
                                 config.look, this);
    // A new filter can take away the view's current row or bring the shown record back, so the
    // current row is set again.
    connect(m_cards, &RecordCardList::filterChanged, this, [this] { _currentToShown(); });

    std::tie(m_divider, m_detailPane, m_detailLayout, m_placeholder) =
        addListEditorPane(m_content, m_cards->contentRow(), config.dividerName, config.placeholder).parts();
    m_placeholder->setWordWrap(true);
    layout->addWidget(m_content, 1);
    // The split depends on the width of the content, so its resize events are watched, not those
    // of the page.
    m_content->installEventFilter(this);

    m_fab = newRecordButton(config.newButtonText, config.newButtonName, this);
    if (config.newButtonIconOnly)
        m_fab->setText(QString());
    connect(m_fab, &QPushButton::clicked, this, [this] { newRequested(); });

    CardDelegate *delegate = m_cards->cardDelegate();
    CardListView *view = m_cards->listView();
    connect(delegate, &CardDelegate::clicked, this, [this](const QModelIndex &index) {
        // An id of 0 means the row holds no record, and the click is ignored.
        if (const qint64 id = RecordCardList::idAt(index))
            recordActivated(id);
    });
    connect(view, &CardListView::openRequested, this, [this](const QModelIndex &index) {
        if (const qint64 id = RecordCardList::idAt(index))
            recordActivated(id);
    });
    connect(delegate, &CardDelegate::actionTriggered, this,
            [this](const QModelIndex &index, const QString &name) {
                // Headers are sorted out first: their actions go by index, since they stand for no
                // single record.
                if (index.data(CardRole::Header).toBool())
                    headerAction(index, name);
                else if (const qint64 id = RecordCardList::idAt(index))
                    rowAction(id, name);
            });
    connect(view, &CardListView::headerOpenRequested, this, [this](const QModelIndex &index) {
        // Opening a header from the view runs its first visible action; a header without one does
        // nothing.
        const QStringList actions = m_cards->cardDelegate()->visibleActions(index);
        if (!actions.isEmpty())
            headerAction(index, actions.front());
    });
    connect(view, &CardListView::deleteRequested, this, [this](const QModelIndex &index) {
        // Beside the list the key deletes the record the user sees there, whatever card a click
        // on another card's button left current.
        const qint64 id =
            (m_split && !m_selectionMode && m_shownId) ? *m_shownId : RecordCardList::idAt(index);
        // Goes through the same name as a click on the button, so the key gets the same deferred
        // question.
        if (id)
            rowAction(id, QStringLiteral("deleteButton"));
    });
    connect(view, &CardListView::currentMovedByKey, this, [this](const QModelIndex &index) {
        // Beside the list the card the keys stand on is the record shown, as after a click.
        if (m_split && !m_selectionMode && !index.data(CardRole::Header).toBool())
            if (const qint64 id = RecordCardList::idAt(index))
                showRecord(id);
    });
    connect(view, &CardListView::reorderRequested, this, [this](int row, int dropRow) {
        // After the event that asked: the rows move under the view.
        QTimer::singleShot(0, this, [this, row, dropRow] { reorderRequested(row, dropRow); });
    });
    connect(view, &CardListView::longPressed, this, [this](const QModelIndex &index) {
        const qint64 id = RecordCardList::idAt(index);
        // Deferred like a reorder, since entering the mode lays the rows out again. With this as
        // context, the call is dropped if the page is gone by then.
        if (m_selectable && id && !m_selectionMode)
            QTimer::singleShot(0, this, [this, id] { enterSelectionMode(id); });
    });
    // Back from the page a card opened, the focus is on that card again.
    new PageReturnWatcher(this, [this] {
        // Taking the id out of m_openedId makes it count once: a later return with no card opened
        // in between finds nothing to focus.
        m_refocusId = std::exchange(m_openedId, std::nullopt);
        _restoreFocus();
    });
}

RecordListPage::~RecordListPage()
{
    // Left to the base class as a child, the editor would be deleted only after this class's
    // members were gone.
    dropEditor();
}

void RecordListPage::setListModel(RecordListModel *model)
{
    // Reads the page's state at the moment a row is decorated. In selection mode the tint follows
    // the check marks; otherwise just the shown record is tinted, and that only beside an editor.
    // An empty m_shownId equals no id.
    model->setDecorator([this](RecordListModel::Row &row) {
        const qint64 id = row.values.value(CardRole::RecordId).toLongLong();
        const bool checked = m_checked.count(id) > 0;
        row.values.insert(CardRole::Checked, checked);
        row.values.insert(CardRole::Tinted, m_selectionMode ? checked : (m_split && m_shownId == id));
    });
    m_cards->setListModel(model);
    // After the rows changed the keys stand on the shown record again (a reset leaves none).
    connect(model, &RecordListModel::synced, this, [this] {
        // The order matters: a card waiting for focus after a return is made current last and so
        // wins over the shown record.
        _currentToShown();
        _restoreFocus();
    });
}

bool RecordListPage::event(QEvent *event)
{
    // In selection mode Escape is the page's own (it ends the selection), not the app bar's
    // shortcut that goes back.
    if (event->type() == QEvent::ShortcutOverride && m_selectionMode &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Escape as an ordinary key press, which
        // keyPressEvent then handles; otherwise a shortcut on the same key would take it.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void RecordListPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_selectionMode) {
        exitSelectionMode();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool RecordListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        _applyLayout();
    return QWidget::eventFilter(watched, event);
}

void RecordListPage::_applyLayout()
{
    // No widget can be wider than QWIDGETSIZE_MAX, so a page without split view stays a single
    // list.
    const int from = m_splitView ? splitWidth : QWIDGETSIZE_MAX;
    // Runs on each resize of the content; the costlier steps below are skipped while this answers
    // false.
    if (!updateListSplit(m_split, m_content, from, m_cards->listColumn(), listWidth, m_divider, m_detailPane))
        return;
    // Beside an editor the button keeps to the list, so that it covers none of the editor's fields.
    m_fab->setCornerArea(m_split ? m_cards->listColumn() : nullptr);
    splitChanged();
    // The tint depends on m_split, so a change of layout can alter the card of the shown record.
    if (RecordListModel *model = m_cards->listModel())
        model->redecorateAll();
    m_cards->listView()->doItemsLayout();
    // Comes last, with the new split in force. m_shownId is kept here when the page turns narrow,
    // so widening it again builds an editor for the same record.
    _updateEditor();
}

// ---- The record beside the list ----

void RecordListPage::showRecord(std::optional<qint64> id)
{
    if (id == m_shownId) {
        // The editor may be missing even for the same id, for instance when makeEditor gave none
        // before; this tries again.
        _updateEditor();
        return;
    }
    const std::optional<qint64> before = m_shownId;
    m_shownId = id;
    if (RecordListModel *model = m_cards->listModel()) {
        // Only two cards can change their tint: going from record 4 to 7 redecorates "r:4" and
        // "r:7". The new id is stored beforehand because the decorator reads it.
        for (const std::optional<qint64> &changed : {before, id})
            if (changed)
                model->redecorate(QStringLiteral("r:%1").arg(*changed));
    }
    _updateEditor();
    _currentToShown();
}

void RecordListPage::_currentToShown()
{
    if (!m_split || m_selectionMode || !m_shownId)
        return;
    CardListView *view = m_cards->listView();
    const QModelIndex index = m_cards->indexOf(*m_shownId);
    // NoUpdate moves the current row without selecting anything. If the filter hides the record,
    // the current row is left alone.
    if (index.isValid() && index != view->currentIndex())
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void RecordListPage::_restoreFocus()
{
    if (!m_refocusId)
        return;
    CardListView *view = m_cards->listView();
    const QModelIndex index = m_cards->indexOf(*m_refocusId);
    if (!index.isValid() || !view->isVisible())
        return; // perhaps once the rows are read again
    // Cleared only once the card is found and the view is visible; until then each sync of the
    // rows tries again.
    m_refocusId.reset();
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    view->scrollTo(index);
    view->setFocus(Qt::OtherFocusReason);
}

void RecordListPage::rebuildEditor()
{
    _updateEditor(true);
}

void RecordListPage::dropEditor()
{
    if (!m_editor)
        return;
    // The editor stores what it holds as it goes.
    QWidget *old = m_editor;
    // The members are reset before the deletion, so anything the editor sets off while it goes
    // already finds the page without one.
    m_editor = nullptr;
    m_editorId = -1;
    m_detailLayout->removeWidget(old);
    delete old;
}

void RecordListPage::_updateEditor(bool rebuild)
{
    // An editor is wanted only beside the list and outside selection mode; in the other cases the
    // existing one is dropped.
    const std::optional<qint64> wanted = (m_split && !m_selectionMode) ? m_shownId : std::nullopt;
    // An editor of the same record survives, and with it the cursor and the input. With m_editorId
    // 4 and record 7 wanted, the old one goes and a new one is made below.
    if (m_editor && (rebuild || !wanted || *wanted != m_editorId))
        dropEditor();
    if (wanted && !m_editor) {
        m_editor = makeEditor(*wanted);
        // Without an editor m_editorId stays -1 and the placeholder shows.
        if (m_editor) {
            m_editorId = *wanted;
            m_detailLayout->addWidget(m_editor, 1);
        }
    }
    m_placeholder->setVisible(!m_editor);
}

// ---- Selection mode ----

void RecordListPage::enterSelectionMode(std::optional<qint64> id)
{
    // Set first, because _updateEditor and the decorator read it: the editor closes and tints
    // switch to the check marks.
    m_selectionMode = true;
    // Forgotten for good, so leaving the mode does not bring the record back beside the list.
    m_shownId.reset();
    if (id)
        m_checked.insert(*id);
    m_cards->cardDelegate()->setCheckable(true);
    _updateEditor();
    selectionChanged();
    if (RecordListModel *model = m_cards->listModel())
        model->redecorateAll();
    m_cards->listView()->doItemsLayout();
}

void RecordListPage::exitSelectionMode()
{
    if (!m_selectionMode)
        return;
    m_selectionMode = false;
    // Emptied before selectionChanged and the redecoration, so both see the mode fully ended.
    m_checked.clear();
    m_cards->cardDelegate()->setCheckable(false);
    selectionChanged();
    if (RecordListModel *model = m_cards->listModel())
        model->redecorateAll();
    m_cards->listView()->doItemsLayout();
}

void RecordListPage::toggleChecked(qint64 id)
{
    // erase gives the number of ids removed; 0 means the record was unchecked, so it is added.
    if (!m_checked.erase(id))
        m_checked.insert(id);
    if (RecordListModel *model = m_cards->listModel())
        model->redecorate(QStringLiteral("r:%1").arg(id));
    selectionChanged();
}

void RecordListPage::setChecked(std::set<qint64> ids)
{
    // Replaces the whole set, so any row may have changed and the model is redecorated as a whole.
    m_checked = std::move(ids);
    if (RecordListModel *model = m_cards->listModel())
        model->redecorateAll();
    selectionChanged();
}

void RecordListPage::recordActivated(qint64 id)
{
    // Selection mode comes before the split: a click then only checks the card, even on a wide
    // page.
    if (m_selectionMode)
        toggleChecked(id);
    else if (m_split)
        showRecord(id);
    else {
        // Noted before the page opens, so that the return watcher knows which card gets the focus
        // back.
        m_openedId = id;
        openRecordPage(id);
    }
}

void RecordListPage::rowAction(qint64 id, const QString &name)
{
    // Other action names have no effect here.
    if (name == QLatin1String("deleteButton")) {
        // The question is asked once the click is over: the rows may change under the view.
        QTimer::singleShot(0, this, [this, id] { deleteRequested(id); });
        return;
    }
}
