/*
 * Builds a clickable row from a styled frame and turns mouse and keyboard input into one signal,
 * tapped. The constructor lays everything out once from its arguments, so another text or marker
 * needs a new card. Title and subtitle live only in their labels, and the getters read them back
 * from there. A mouse tap takes two events, press and release, tied together by m_pressed; a key
 * taps at once.
 */
#include "screens/inspection/menu_card.h"

#include "widgets/app_theme.h"
#include "widgets/menu_icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

MenuCard::MenuCard(const QString &iconName, const QString &title, const QString &subtitle, bool empty,
                   bool report, QWidget *parent)
    : QFrame(parent), m_iconName(iconName), m_empty(empty), m_report(report)
{
    setObjectName(QStringLiteral("menuCard"));
    setCursor(Qt::PointingHandCursor);
    // Strong focus takes both Tab and a click. Without focus the card would get no key events, and
    // keyPressEvent could not tap it.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    // Border and padding add up to 2 px a side in both states: 1 + 1 normally, 2 + 0 with focus.
    // Change them together.
    const ColorScheme &c = AppTheme::colors();
    // The keyboard focus draws a frame in the primary colour; the padding keeps the content still.
    // By class: the inspection menu names each card after its entry.
    setStyleSheet(
        QStringLiteral("MenuCard { background: white; border: 1px solid %1; border-radius: 12px;"
                       " padding: 1px; }"
                       "MenuCard:hover, MenuCard:focus { background: %2; }"
                       "MenuCard:focus { border: 2px solid %3; padding: 0px; }")
            .arg(c.surfaceContainer.darker(106).name(), c.surfaceContainer.name(), c.primary.name()));

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("menuCardIcon"));
    icon->setPixmap(menuIcon(iconName, c.primary).pixmap(28, 28));
    icon->setFixedSize(28, 28);

    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("menuCardTitle"));
    m_title->setStyleSheet(
        QStringLiteral("font-size: 16px; font-weight: 500; color: %1;").arg(c.onSurface.name()));
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setObjectName(QStringLiteral("menuCardSubtitle"));
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(c.onSurfaceVariant.name()));
    m_subtitle->setWordWrap(true);
    // The layout skips a hidden label, so a card without a subtitle loses that line and its
    // spacing.
    m_subtitle->setVisible(!subtitle.isEmpty());

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(16);
    row->addWidget(icon);
    row->addLayout(texts, 1);
    // Keep this order in step with showsEmptyMarker(), which answers false when both flags are
    // set.
    if (report)
        row->addWidget(_marker(QStringLiteral("Melding"), AppTheme::css(u"@error")), 0, Qt::AlignVCenter);
    else if (empty)
        row->addWidget(_marker(QStringLiteral("Leeg"), AppTheme::css(u"@warning")), 0, Qt::AlignVCenter);
    auto *chevron = new QLabel(this);
    chevron->setPixmap(menuIcon(QStringLiteral("chevron_right"), c.onSurfaceVariant).pixmap(20, 20));
    row->addWidget(chevron);
}

QString MenuCard::title() const
{
    return m_title->text();
}

QString MenuCard::subtitle() const
{
    return m_subtitle->text();
}

// The label starts without a parent; adding it to the card's row layout makes the card its owner.
QLabel *MenuCard::_marker(const QString &text, const QString &color)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("menuCardMarker"));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 11px; font-weight: 600;"
                                        " border-radius: 8px; padding: 2px 8px;")
                             .arg(color));
    return label;
}

void MenuCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // An accepted press does not go on to the parent, and the matching release then comes here
        // even if the pointer has left the card.
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void MenuCard::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    // Cleared on the release of whichever button, so a right release during a left press cancels
    // the tap.
    m_pressed = false;
    // Letting go outside the card is no tap, so a press can be taken back by dragging away.
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint())) {
        event->accept();
        // Emitted as the last step: nothing in this handler uses the card once the slots have run.
        emit tapped();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void MenuCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    QFrame::keyPressEvent(event);
}
