/*
 * Two nested stacks decide what the column shows: the outer one switches between spinner, empty
 * text and list page, the inner one between the no-match text and the cards. Rows run from the
 * page's model through the filter proxy to the view, so an index handed out here is a proxy index
 * that holds only for the current filter. Changing the loading flag, the filter or the search text
 * ends in updateListState, which works out the visible page afresh from that flag and the two row
 * counts.
 */
#include "screens/shared/record_card_list.h"

#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/list_page_support.h"
#include "widgets/record_filter_proxy.h"
#include "widgets/record_list_model.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

RecordCardList::RecordCardList(QWidget *content, const QString &listName, const QString &emptyText,
                               const QString &noMatchText, const CardDelegate::Look &look, QObject *parent)
    : QObject(parent)
{
    // The list column: spinner, empty text, or the header over the cards (or the no-match text).
    const ListColumn list = addListColumn(content);
    m_row = list.row;
    m_listColumn = list.column;
    m_listColumn->setObjectName(QStringLiteral("listColumn"));
    m_listStack = list.stack;
    m_empty = listHintLabel(emptyText, QStringLiteral("emptyText"));
    m_empty->setWordWrap(true);
    m_listStack->addWidget(m_empty);
    m_emptyWidget = m_empty;

    // Made without a parent; the outer stack becomes its owner when the page is added below.
    m_listPage = new QWidget;
    m_listPageLayout = new QVBoxLayout(m_listPage);
    m_listPageLayout->setContentsMargins(0, 0, 0, 0);
    m_listPageLayout->setSpacing(0);
    m_resultStack = new QStackedWidget(m_listPage);
    m_noMatch = listHintLabel(noMatchText, QStringLiteral("noMatchText"));
    m_noMatch->setWordWrap(true);
    m_resultStack->addWidget(m_noMatch);
    m_delegate = new CardDelegate(look);
    m_view = new CardListView(m_delegate, m_resultStack);
    m_view->setObjectName(listName);
    // The tint follows the page's choice, not the view's current row.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_resultStack->addWidget(m_view);
    m_listPageLayout->addWidget(m_resultStack, 1);
    m_listStack->addWidget(m_listPage);

    // The view gets the proxy while it still has no source, so it stands at zero rows until
    // setListModel fills it.
    m_proxy = new RecordFilterProxy(this);
    m_view->setModel(m_proxy);
}

void RecordCardList::setListModel(RecordListModel *model)
{
    // The visible page stays as it is; the spinner gives way at a later setLoading(false).
    m_model = model;
    m_proxy->setSourceModel(model);
}

void RecordCardList::setListHeader(QWidget *header)
{
    m_listPageLayout->insertWidget(0, header);
}

void RecordCardList::setEmptyWidget(QWidget *widget)
{
    m_listStack->addWidget(widget);
    // The earlier widget stays in the stack, merely no longer chosen, so emptyLabel() remains
    // usable.
    m_emptyWidget = widget;
    updateListState();
}

QModelIndex RecordCardList::indexOf(qint64 id) const
{
    // Walks the rows as filtered, so a record that exists but is filtered out gives an invalid
    // index.
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        if (index.data(CardRole::RecordId).toLongLong() == id)
            return index;
    }
    return {};
}

std::vector<qint64> RecordCardList::shownIds() const
{
    std::vector<qint64> ids;
    ids.reserve(size_t(m_proxy->rowCount()));
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        ids.push_back(m_proxy->index(row, 0).data(CardRole::RecordId).toLongLong());
    return ids;
}

QString RecordCardList::recordTitle(qint64 id) const
{
    if (!m_model)
        return {};
    // Searches the model's own rows, not the proxy's, so a record hidden by the filter still gives
    // its title.
    for (const RecordListModel::Row &row : m_model->rows())
        if (!row.values.value(CardRole::Header).toBool() &&
            row.values.value(CardRole::RecordId).toLongLong() == id)
            return row.values.value(Qt::DisplayRole).toString();
    return {};
}

qint64 RecordCardList::idAt(const QModelIndex &index)
{
    // A valid row that carries no record id also gives 0, which lets callers test the result as a
    // condition.
    return index.isValid() ? index.data(CardRole::RecordId).toLongLong() : 0;
}

void RecordCardList::setLoading(bool loading)
{
    m_loading = loading;
    updateListState();
}

void RecordCardList::updateListState()
{
    if (m_loading) {
        m_listStack->setCurrentIndex(0);
        return;
    }
    // No records is judged by the model, no match by the proxy. With 5 rows in the model and 0
    // passing the filter, the list page stays up with its header and shows the no-match text, so
    // the filter can still be changed there.
    if (!m_model || m_model->rowCount() == 0) {
        m_listStack->setCurrentWidget(m_emptyWidget);
        return;
    }
    m_listStack->setCurrentWidget(m_listPage);
    m_resultStack->setCurrentWidget(m_proxy->rowCount() == 0 ? static_cast<QWidget *>(m_noMatch) : m_view);
}

void RecordCardList::setFilterTags(const std::set<QString> &tags)
{
    if (tags == m_tags && m_proxy->sourceModel())
        return;
    // Stored before the filter is set, because the filter reads this member each time it runs and
    // holds no copy.
    m_tags = tags;
    if (m_tags.empty()) {
        m_proxy->setRowFilter({});
    } else {
        m_proxy->setRowFilter([this](const QModelIndex &source) {
            // One shared tag is enough: with the tags {a, b} chosen, a row tagged b and c passes.
            // A row without tags fails.
            for (const QString &tag : source.data(CardRole::Tags).toStringList())
                if (m_tags.count(tag))
                    return true;
            return false;
        });
    }
    // Runs before the signal, so that listeners find the right page already showing.
    updateListState();
    emit filterChanged();
}

void RecordCardList::setSearchText(const QString &text)
{
    m_proxy->setSearchText(text);
    updateListState();
    emit filterChanged();
}

void RecordCardList::setReorderable(bool reorderable)
{
    m_view->setReorderable(reorderable);
}

bool RecordCardList::isReorderable() const
{
    return m_view->isReorderable();
}

void RecordCardList::setCardActions(QList<CardDelegate::Action> actions, bool reorderable)
{
    m_delegate->setCardActions(std::move(actions));
    setReorderable(reorderable);
    m_view->doItemsLayout();
}
