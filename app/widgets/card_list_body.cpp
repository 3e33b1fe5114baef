#include "widgets/card_list_body.h"

#include "widgets/busy_spinner.h"
#include "widgets/empty_state_view.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CardListBody::CardListBody(QWidget *parent) : QStackedWidget(parent)
{
    auto *loading = new QWidget(this);
    (new QVBoxLayout(loading))->addWidget(new BusySpinner(loading), 0, Qt::AlignCenter);
    addWidget(loading);

    m_empty = new EmptyStateView(this);
    addWidget(m_empty);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget;
    auto *outer = new QVBoxLayout(m_list);
    outer->setContentsMargins(16, 16, 16, 96);
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(8);
    outer->addLayout(m_cards);
    outer->addStretch(1);
    scroll->setWidget(m_list);
    m_listPage = scroll;
    addWidget(scroll);
    setCurrentIndex(0);
}

QPushButton *CardListBody::setEmptyState(const QIcon &icon, const QString &line, const QString &hint,
                                         const QString &buttonText)
{
    return setEmptyState(icon, line, hint, QStringList{buttonText}).constFirst();
}

QList<QPushButton *> CardListBody::setEmptyState(const QIcon &icon, const QString &line, const QString &hint,
                                                 const QStringList &buttonTexts)
{
    return m_empty->setContent(icon, line, hint, buttonTexts);
}

QWidget *CardListBody::emptyView() const
{
    return m_empty;
}

void CardListBody::clearCards()
{
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void CardListBody::addCard(QWidget *card)
{
    m_cards->addWidget(card);
}

QList<QWidget *> CardListBody::cards() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_cards->count(); ++i)
        if (QWidget *w = m_cards->itemAt(i)->widget())
            out.append(w);
    return out;
}

void CardListBody::showCards()
{
    setCurrentWidget(m_cards->count() == 0 ? m_empty : m_listPage);
}
