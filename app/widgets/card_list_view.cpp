#include "widgets/card_list_view.h"

#include "widgets/card_delegate.h"
#include "widgets/card_list_roles.h"

#include <QKeyEvent>

CardListView::CardListView(CardDelegate *delegate, QWidget *parent) : QListView(parent), m_delegate(delegate)
{
    delegate->setParent(this);
    setItemDelegate(delegate);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // A long list is laid out a batch at a time, so the first rows show at once.
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("CardListView { background: transparent; border: none; }"));
}

QRect CardListView::actionRect(const QModelIndex &index, const QString &name)
{
    if (!index.isValid())
        return {};
    scrollTo(index);
    return m_delegate->actionRect(visualRect(index), index, name);
}

void CardListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const bool onCard = current.isValid() && !current.data(CardRole::Header).toBool();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onCard) {
            emit openRequested(current);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (onCard) {
            emit deleteRequested(current);
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape first leaves the chosen row; with none chosen it goes on to the page.
        if (selectionModel() && selectionModel()->hasSelection()) {
            clearSelection();
            setCurrentIndex({});
            return;
        }
        event->ignore();
        return;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}
