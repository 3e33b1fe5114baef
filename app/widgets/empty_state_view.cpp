/*
 * Builds a centred column of icon, texts and buttons, and turns the button row into a stack when
 * the width runs short. One setContent overload builds the widgets; the other calls it and then
 * adds icons and actions. The direction is chosen once after building and again on every resize.
 */
#include "widgets/empty_state_view.h"

#include "widgets/app_theme.h"

#include <QBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

EmptyStateView::EmptyStateView(QWidget *parent) : QWidget(parent) {}

QList<QPushButton *> EmptyStateView::setContent(const QIcon &icon, const QString &line, const QString &hint,
                                                const QStringList &buttonTexts)
{
    // A widget holds one layout and m_buttons only grows, which is why the view is filled a single
    // time.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    // One part of the spare height goes above and two below: of 300 spare pixels, 100 and 200, so
    // the content sits above the middle.
    column->addStretch(1);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(64, 64));
    column->addWidget(iconLabel, 0, Qt::AlignHCenter);
    auto *lineLabel = new QLabel(line, this);
    lineLabel->setObjectName(QStringLiteral("emptyLine"));
    lineLabel->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 16px;"));
    column->addWidget(lineLabel, 0, Qt::AlignHCenter);
    auto *hintLabel = new QLabel(hint, this);
    hintLabel->setObjectName(QStringLiteral("emptyHint"));
    hintLabel->setAlignment(Qt::AlignCenter);
    hintLabel->setStyleSheet(AppTheme::css(u"color: @grey500; font-size: 13px;"));
    column->addWidget(hintLabel, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    m_buttonRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttonRow->setSpacing(12);
    for (const QString &text : buttonTexts) {
        auto *button = new QPushButton(text, this);
        // The name comes from the count before the append: the second button finds one in the list
        // and becomes "emptyAction2".
        button->setObjectName(m_buttons.isEmpty()
                                  ? QStringLiteral("emptyAdd")
                                  : QStringLiteral("emptyAction%1").arg(m_buttons.size() + 1));
        m_buttonRow->addWidget(button);
        m_buttons.append(button);
    }
    column->addLayout(m_buttonRow);
    column->setAlignment(m_buttonRow, Qt::AlignHCenter);
    column->addStretch(2);
    _arrangeButtons();
    return m_buttons;
}

QList<QPushButton *> EmptyStateView::setContent(const QIcon &icon, const QString &line, const QString &hint,
                                                const QList<Button> &buttons)
{
    QStringList texts;
    for (const Button &button : buttons)
        texts << button.text;
    const QList<QPushButton *> made = setContent(icon, line, hint, texts);
    for (int i = 0; i < made.size(); ++i) {
        made[i]->setIcon(buttons[i].icon);
        // The action is copied into the connection, since the caller's list need not outlive this
        // call. It is called without a check, so every button needs one.
        connect(made[i], &QPushButton::clicked, this, [onClick = buttons[i].onClick] { onClick(); });
    }
    return made;
}

void EmptyStateView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _arrangeButtons();
}

void EmptyStateView::_arrangeButtons()
{
    // A resize can arrive before setContent, when there is no row yet; a single button has nothing
    // to stack.
    if (!m_buttonRow || m_buttons.size() < 2)
        return;
    // Three buttons of 100 pixels need 2 · 12 + 300 = 324. A view 380 wide has 380 - 64 = 316 left
    // between its margins, so they are stacked.
    int needed = m_buttonRow->spacing() * int(m_buttons.size() - 1);
    for (QPushButton *button : m_buttons)
        needed += button->sizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    m_buttonRow->setDirection(needed > room ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}
