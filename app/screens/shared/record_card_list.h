#pragma once

#include "widgets/card_delegate.h"

#include <QObject>

#include <set>
#include <vector>

class CardListView;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class RecordFilterProxy;
class RecordListModel;

// The list column of a record list page: a spinner while loading, the empty text (or the page's
// own empty state) without records, else an optional header such as a filter bar over the cards or
// the no-match text. The cards are rows of the page's RecordListModel, painted by a CardDelegate
// and filtered by a RecordFilterProxy (the filter keys of CardRole::Tags and the search text).
class RecordCardList : public QObject
{
    Q_OBJECT

public:
    // Builds the column at the left of the content's row.
    RecordCardList(QWidget *content, const QString &listName, const QString &emptyText,
                   const QString &noMatchText, const CardDelegate::Look &look, QObject *parent);

    // The row of the content the column stands in, for the pane beside it.
    QHBoxLayout *contentRow() const { return m_row; }
    QWidget *listColumn() const { return m_listColumn; }
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *noMatchLabel() const { return m_noMatch; }
    CardListView *listView() const { return m_view; }
    CardDelegate *cardDelegate() const { return m_delegate; }
    RecordListModel *listModel() const { return m_model; }
    bool isLoading() const { return m_loading; }

    // Takes the model of the page's records, once. Its rows are keyed "r:<id>" and hold the id in
    // CardRole::RecordId.
    void setListModel(RecordListModel *model);
    // Shows above the cards (not with the empty text), as a filter bar.
    void setListHeader(QWidget *header);
    // Shows in place of the empty text while there are no records (an icon, a hint, a button).
    void setEmptyWidget(QWidget *widget);
    void setLoading(bool loading);
    // Shows the spinner, the empty text, the no-match text or the cards, as the rows stand.
    void updateListState();
    // Only rows with one of these tags show; all when empty.
    void setFilterTags(const std::set<QString> &tags);
    // Only records whose CardRole::Search holds the lower-cased text show (headers with them).
    void setSearchText(const QString &text);
    const std::set<QString> &filterTags() const { return m_tags; }
    void setReorderable(bool reorderable);
    bool isReorderable() const;
    // The actions of every card, the grip among them where the cards can be dragged; the rows are
    // laid out again.
    void setCardActions(QList<CardDelegate::Action> actions, bool reorderable);

    // The shown row of the record, or an invalid index.
    QModelIndex indexOf(qint64 id) const;
    // The ids of the cards as shown, top to bottom.
    std::vector<qint64> shownIds() const;
    // The title on the record's card (a delete question names the record by it); empty without one.
    QString recordTitle(qint64 id) const;
    // The record of a row, 0 for none.
    static qint64 idAt(const QModelIndex &index);

signals:
    // The filter or the search text left other rows shown.
    void filterChanged();

private:
    bool m_loading = true;
    std::set<QString> m_tags;

    QHBoxLayout *m_row = nullptr;
    QWidget *m_listColumn = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_emptyWidget = nullptr; // what shows without records: m_empty or the page's own
    QWidget *m_listPage = nullptr;
    QVBoxLayout *m_listPageLayout = nullptr;
    QStackedWidget *m_resultStack = nullptr;
    QLabel *m_noMatch = nullptr;
    CardDelegate *m_delegate = nullptr;
    CardListView *m_view = nullptr;
    RecordListModel *m_model = nullptr;
    RecordFilterProxy *m_proxy = nullptr;
};
