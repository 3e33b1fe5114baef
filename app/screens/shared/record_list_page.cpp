#include "screens/shared/record_list_page.h"

#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/floating_action_button.h"
#include "widgets/list_page_support.h"
#include "widgets/page_return_watcher.h"
#include "widgets/record_filter_proxy.h"
#include "widgets/record_list_model.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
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
    // The list column: spinner, empty text, or the header over the cards (or the no-match text).
    const ListColumn list = addListColumn(m_content);
    m_listColumn = list.column;
    m_listColumn->setObjectName(QStringLiteral("listColumn"));
    m_listStack = list.stack;
    m_empty = listHintLabel(config.emptyText, QStringLiteral("emptyText"));
    m_empty->setWordWrap(true);
    m_listStack->addWidget(m_empty);
    m_emptyWidget = m_empty;

    m_listPage = new QWidget;
    m_listPageLayout = new QVBoxLayout(m_listPage);
    m_listPageLayout->setContentsMargins(0, 0, 0, 0);
    m_listPageLayout->setSpacing(0);
    m_resultStack = new QStackedWidget(m_listPage);
    m_noMatch = listHintLabel(config.noMatchText, QStringLiteral("noMatchText"));
    m_noMatch->setWordWrap(true);
    m_resultStack->addWidget(m_noMatch);
    m_delegate = new CardDelegate(config.look);
    m_view = new CardListView(m_delegate, m_resultStack);
    m_view->setObjectName(config.listName);
    // The tint follows the page's choice, not the view's current row.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_resultStack->addWidget(m_view);
    m_listPageLayout->addWidget(m_resultStack, 1);
    m_listStack->addWidget(m_listPage);

    m_proxy = new RecordFilterProxy(this);
    m_view->setModel(m_proxy);

    std::tie(m_divider, m_detailPane, m_detailLayout, m_placeholder) =
        addListEditorPane(m_content, list.row, config.dividerName, config.placeholder).parts();
    m_placeholder->setWordWrap(true);
    layout->addWidget(m_content, 1);
    m_content->installEventFilter(this);

    m_fab = newRecordButton(config.newButtonText, config.newButtonName, this);
    if (config.newButtonIconOnly)
        m_fab->setText(QString());
    connect(m_fab, &QPushButton::clicked, this, [this] { newRequested(); });

    connect(m_delegate, &CardDelegate::clicked, this, [this](const QModelIndex &index) {
        if (const qint64 id = _idAt(index))
            recordActivated(id);
    });
    connect(m_view, &CardListView::openRequested, this, [this](const QModelIndex &index) {
        if (const qint64 id = _idAt(index))
            recordActivated(id);
    });
    connect(m_delegate, &CardDelegate::actionTriggered, this,
            [this](const QModelIndex &index, const QString &name) {
                if (index.data(CardRole::Header).toBool())
                    headerAction(index, name);
                else if (const qint64 id = _idAt(index))
                    rowAction(id, name);
            });
    connect(m_view, &CardListView::headerOpenRequested, this, [this](const QModelIndex &index) {
        const QStringList actions = m_delegate->visibleActions(index);
        if (!actions.isEmpty())
            headerAction(index, actions.front());
    });
    connect(m_view, &CardListView::deleteRequested, this, [this](const QModelIndex &index) {
        // Beside the list the key deletes the record the user sees there, whatever card a click
        // on another card's button left current.
        const qint64 id = (m_split && !m_selectionMode && m_shownId) ? *m_shownId : _idAt(index);
        if (id)
            rowAction(id, QStringLiteral("deleteButton"));
    });
    connect(m_view, &CardListView::currentMovedByKey, this, [this](const QModelIndex &index) {
        // Beside the list the card the keys stand on is the record shown, as after a click.
        if (m_split && !m_selectionMode && !index.data(CardRole::Header).toBool())
            if (const qint64 id = _idAt(index))
                showRecord(id);
    });
    connect(m_view, &CardListView::reorderRequested, this, [this](int row, int dropRow) {
        // After the event that asked: the rows move under the view.
        QTimer::singleShot(0, this, [this, row, dropRow] { reorderRequested(row, dropRow); });
    });
    connect(m_view, &CardListView::longPressed, this, [this](const QModelIndex &index) {
        const qint64 id = _idAt(index);
        if (m_selectable && id && !m_selectionMode)
            QTimer::singleShot(0, this, [this, id] { enterSelectionMode(id); });
    });
    // Back from the page a card opened, the focus is on that card again.
    new PageReturnWatcher(this, [this] {
        m_refocusId = std::exchange(m_openedId, std::nullopt);
        _restoreFocus();
    });
}

RecordListPage::~RecordListPage()
{
    dropEditor();
}

void RecordListPage::setListModel(RecordListModel *model)
{
    m_model = model;
    m_model->setDecorator([this](RecordListModel::Row &row) {
        const qint64 id = row.values.value(CardRole::RecordId).toLongLong();
        const bool checked = m_checked.count(id) > 0;
        row.values.insert(CardRole::Checked, checked);
        row.values.insert(CardRole::Tinted, m_selectionMode ? checked : (m_split && m_shownId == id));
    });
    m_proxy->setSourceModel(model);
    // After the rows changed the keys stand on the shown record again (a reset leaves none).
    connect(model, &RecordListModel::synced, this, [this] {
        _currentToShown();
        _restoreFocus();
    });
}

void RecordListPage::setListHeader(QWidget *header)
{
    m_listPageLayout->insertWidget(0, header);
}

void RecordListPage::setEmptyWidget(QWidget *widget)
{
    m_listStack->addWidget(widget);
    m_emptyWidget = widget;
    updateListState();
}

QModelIndex RecordListPage::indexOf(qint64 id) const
{
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        if (index.data(CardRole::RecordId).toLongLong() == id)
            return index;
    }
    return {};
}

std::vector<qint64> RecordListPage::shownIds() const
{
    std::vector<qint64> ids;
    ids.reserve(size_t(m_proxy->rowCount()));
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        ids.push_back(m_proxy->index(row, 0).data(CardRole::RecordId).toLongLong());
    return ids;
}

QString RecordListPage::recordTitle(qint64 id) const
{
    if (!m_model)
        return {};
    for (const RecordListModel::Row &row : m_model->rows())
        if (!row.values.value(CardRole::Header).toBool() &&
            row.values.value(CardRole::RecordId).toLongLong() == id)
            return row.values.value(Qt::DisplayRole).toString();
    return {};
}

qint64 RecordListPage::_idAt(const QModelIndex &index) const
{
    return index.isValid() ? index.data(CardRole::RecordId).toLongLong() : 0;
}

void RecordListPage::setLoading(bool loading)
{
    m_loading = loading;
    updateListState();
}

void RecordListPage::updateListState()
{
    if (m_loading) {
        m_listStack->setCurrentIndex(0);
        return;
    }
    if (!m_model || m_model->rowCount() == 0) {
        m_listStack->setCurrentWidget(m_emptyWidget);
        return;
    }
    m_listStack->setCurrentWidget(m_listPage);
    m_resultStack->setCurrentWidget(m_proxy->rowCount() == 0 ? static_cast<QWidget *>(m_noMatch) : m_view);
}

void RecordListPage::setFilterTags(const std::set<QString> &tags)
{
    if (tags == m_tags && m_proxy->sourceModel())
        return;
    m_tags = tags;
    if (m_tags.empty()) {
        m_proxy->setRowFilter({});
    } else {
        m_proxy->setRowFilter([this](const QModelIndex &source) {
            for (const QString &tag : source.data(CardRole::Tags).toStringList())
                if (m_tags.count(tag))
                    return true;
            return false;
        });
    }
    updateListState();
    _currentToShown();
}

void RecordListPage::setSearchText(const QString &text)
{
    m_proxy->setSearchText(text);
    updateListState();
    _currentToShown();
}

void RecordListPage::setReorderable(bool reorderable)
{
    m_view->setReorderable(reorderable);
}

bool RecordListPage::isReorderable() const
{
    return m_view->isReorderable();
}

void RecordListPage::setCardActions(QList<CardDelegate::Action> actions, bool reorderable)
{
    m_delegate->setCardActions(std::move(actions));
    setReorderable(reorderable);
    m_view->doItemsLayout();
}

bool RecordListPage::event(QEvent *event)
{
    // In selection mode Escape is the page's own (it ends the selection), not the app bar's
    // shortcut that goes back.
    if (event->type() == QEvent::ShortcutOverride && m_selectionMode &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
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
    const int from = m_splitView ? splitWidth : QWIDGETSIZE_MAX;
    if (!updateListSplit(m_split, m_content, from, m_listColumn, listWidth, m_divider, m_detailPane))
        return;
    // Beside an editor the button keeps to the list, so that it covers none of the editor's fields.
    m_fab->setCornerArea(m_split ? m_listColumn : nullptr);
    splitChanged();
    if (m_model)
        m_model->redecorateAll();
    m_view->doItemsLayout();
    _updateEditor();
}

// ---- The record beside the list ----

void RecordListPage::showRecord(std::optional<qint64> id)
{
    if (id == m_shownId) {
        _updateEditor();
        return;
    }
    const std::optional<qint64> before = m_shownId;
    m_shownId = id;
    if (m_model) {
        for (const std::optional<qint64> &changed : {before, id})
            if (changed)
                m_model->redecorate(QStringLiteral("r:%1").arg(*changed));
    }
    _updateEditor();
    _currentToShown();
}

void RecordListPage::_currentToShown()
{
    if (!m_split || m_selectionMode || !m_shownId)
        return;
    const QModelIndex index = indexOf(*m_shownId);
    if (index.isValid() && index != m_view->currentIndex())
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void RecordListPage::_restoreFocus()
{
    if (!m_refocusId)
        return;
    const QModelIndex index = indexOf(*m_refocusId);
    if (!index.isValid() || !m_view->isVisible())
        return; // perhaps once the rows are read again
    m_refocusId.reset();
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_view->scrollTo(index);
    m_view->setFocus(Qt::OtherFocusReason);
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
    m_editor = nullptr;
    m_editorId = -1;
    m_detailLayout->removeWidget(old);
    delete old;
}

void RecordListPage::_updateEditor(bool rebuild)
{
    const std::optional<qint64> wanted = (m_split && !m_selectionMode) ? m_shownId : std::nullopt;
    if (m_editor && (rebuild || !wanted || *wanted != m_editorId))
        dropEditor();
    if (wanted && !m_editor) {
        m_editor = makeEditor(*wanted);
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
    m_selectionMode = true;
    m_shownId.reset();
    if (id)
        m_checked.insert(*id);
    m_delegate->setCheckable(true);
    _updateEditor();
    selectionChanged();
    if (m_model)
        m_model->redecorateAll();
    m_view->doItemsLayout();
}

void RecordListPage::exitSelectionMode()
{
    if (!m_selectionMode)
        return;
    m_selectionMode = false;
    m_checked.clear();
    m_delegate->setCheckable(false);
    selectionChanged();
    if (m_model)
        m_model->redecorateAll();
    m_view->doItemsLayout();
}

void RecordListPage::toggleChecked(qint64 id)
{
    if (!m_checked.erase(id))
        m_checked.insert(id);
    if (m_model)
        m_model->redecorate(QStringLiteral("r:%1").arg(id));
    selectionChanged();
}

void RecordListPage::setChecked(std::set<qint64> ids)
{
    m_checked = std::move(ids);
    if (m_model)
        m_model->redecorateAll();
    selectionChanged();
}

void RecordListPage::recordActivated(qint64 id)
{
    if (m_selectionMode)
        toggleChecked(id);
    else if (m_split)
        showRecord(id);
    else {
        m_openedId = id;
        openRecordPage(id);
    }
}

void RecordListPage::rowAction(qint64 id, const QString &name)
{
    if (name == QLatin1String("deleteButton")) {
        // The question is asked once the click is over: the rows may change under the view.
        QTimer::singleShot(0, this, [this, id] { deleteRequested(id); });
        return;
    }
}
