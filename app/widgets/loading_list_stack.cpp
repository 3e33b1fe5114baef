/*
 * Builds a stack of three pages, with the spinner first, the empty text second and the scrolling
 * column last, and switches between them. The show methods lean on that order: the spinner is
 * found as index 0 and the column as the last page.
 */
#include "widgets/loading_list_stack.h"

#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

LoadingListStack::LoadingListStack(const Config &config, QWidget *parent) : QStackedWidget(parent)
{
    auto *loadingView = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(loadingView);
    loadingLayout->addWidget(new BusySpinner(loadingView), 0, Qt::AlignCenter);
    addWidget(loadingView);
    m_empty = new QLabel(config.emptyText, this);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    if (config.wrapEmptyText)
        m_empty->setWordWrap(true);
    m_empty->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 15px;"));
    addWidget(m_empty);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listView = new QWidget;
    auto *outer = new QVBoxLayout(m_listView);
    outer->setContentsMargins(config.margins);
    m_listLayout = new QVBoxLayout;
    m_listLayout->setSpacing(config.spacing);
    outer->addLayout(m_listLayout);
    // The stretch stands in the outer layout, so a few rows stay at the top while m_listLayout
    // holds nothing but what the page puts there.
    outer->addStretch(1);
    scroll->setWidget(m_listView);
    addWidget(scroll);
}

QList<QWidget *> LoadingListStack::rows() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_listLayout->count(); ++i)
        if (QWidget *w = m_listLayout->itemAt(i)->widget())
            out.append(w);
    return out;
}

void LoadingListStack::clearRows()
{
    // takeAt hands over the layout item, which must be deleted here, and gives null once the
    // column is empty. The row itself goes later, so a row's own signal may lead to the clearing.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

QString LoadingListStack::emptyText() const
{
    return currentWidget() == m_empty ? m_empty->text() : QString();
}

void LoadingListStack::showLoading()
{
    setCurrentIndex(0);
}

void LoadingListStack::showEmpty()
{
    setCurrentWidget(m_empty);
}

void LoadingListStack::showRows()
{
    setCurrentIndex(count() - 1);
}
