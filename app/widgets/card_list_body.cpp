/*
 * Keeps three pages in one stack: a spinner, an empty state and a scrolling column of cards. The
 * spinner is current from construction until showCards picks one of the other two by whether the
 * column holds anything. addCard and clearCards change the column but not the page, so showCards
 * has to follow them. The empty page is filled through setEmptyState, and from then on an event
 * filter rearranges its buttons on each resize.
 */
#include "widgets/card_list_body.h"

#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CardListBody::CardListBody(QWidget *parent) : QStackedWidget(parent)
{
    auto *loading = new QWidget(this);
    (new QVBoxLayout(loading))->addWidget(new BusySpinner(loading), 0, Qt::AlignCenter);
    addWidget(loading);

    m_empty = new QWidget(this);
    addWidget(m_empty);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_list = new QWidget;
    auto *outer = new QVBoxLayout(m_list);
    outer->setContentsMargins(16, 16, 16, 96);
    // Cards get a layout of their own, apart from the stretch in the outer one, so its count is
    // zero exactly when there are no cards.
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(8);
    outer->addLayout(m_cards);
    // Takes the spare height, so a few cards stay at the top instead of spreading out.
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

ListEmptyState fillListEmptyState(QWidget *empty, const QIcon &icon, const QString &line, const QString &hint,
                                  const QStringList &buttonTexts)
{
    // The widget must not have a layout yet: Qt does not install a second one.
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(32, 32, 32, 32);
    column->addStretch(1);
    auto *iconLabel = new QLabel(empty);
    iconLabel->setPixmap(icon.pixmap(64, 64));
    column->addWidget(iconLabel, 0, Qt::AlignHCenter);
    auto *lineLabel = new QLabel(line, empty);
    lineLabel->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 16px;"));
    column->addWidget(lineLabel, 0, Qt::AlignHCenter);
    auto *hintLabel = new QLabel(hint, empty);
    hintLabel->setAlignment(Qt::AlignCenter);
    hintLabel->setStyleSheet(AppTheme::css(u"color: @grey500; font-size: 13px;"));
    column->addWidget(hintLabel, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    ListEmptyState out;
    // A plain QBoxLayout, since its direction is switched later when the buttons do not fit.
    auto *row = new QBoxLayout(QBoxLayout::LeftToRight);
    row->setSpacing(12);
    for (const QString &text : buttonTexts) {
        auto *button = new QPushButton(text, empty);
        button->setObjectName(out.buttons.isEmpty() ? QStringLiteral("emptyAdd")
                                                    : QStringLiteral("emptyAction%1").arg(out.buttons.size() + 1));
        row->addWidget(button);
        out.buttons.append(button);
    }
    column->addLayout(row);
    column->setAlignment(row, Qt::AlignHCenter);
    column->addStretch(2);
    out.buttonRow = row;
    return out;
}

QList<QPushButton *> CardListBody::setEmptyState(const QIcon &icon, const QString &line, const QString &hint,
                                                 const QStringList &buttonTexts)
{
    const ListEmptyState state = fillListEmptyState(m_empty, icon, line, hint, buttonTexts);
    m_emptyButtonRow = state.buttonRow;
    m_emptyButtons = state.buttons;
    m_empty->installEventFilter(this);
    _arrangeEmptyButtons();
    return state.buttons;
}

bool CardListBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_empty && event->type() == QEvent::Resize)
        _arrangeEmptyButtons();
    return QStackedWidget::eventFilter(watched, event);
}

void CardListBody::_arrangeEmptyButtons()
{
    // A lone button needs no arranging, and before the empty state is filled the page has no
    // layout to read margins from.
    if (!m_emptyButtonRow || m_emptyButtons.size() < 2)
        return;
    int needed = m_emptyButtonRow->spacing() * int(m_emptyButtons.size() - 1);
    for (QPushButton *button : m_emptyButtons)
        needed += button->sizeHint().width();
    const int room = m_empty->width() - m_empty->layout()->contentsMargins().left() -
                     m_empty->layout()->contentsMargins().right();
    // Three buttons of 120 with a spacing of 12 need 384: a page 448 wide leaves exactly 384
    // inside its margins of 32 and keeps the row, while 440 leaves 376 and stacks them.
    m_emptyButtonRow->setDirection(needed > room ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void CardListBody::clearCards()
{
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // deleteLater waits for the event loop, so the card is hidden now to vanish at once;
            // the layout item is a separate object that takeAt hands over to be deleted here.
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
