/*
 * Lays out an icon, two lines of text and room for trailing widgets, and turns a left click or an
 * activating key into tapped(). The look comes from one style sheet that _applyStyle rebuilds from
 * the theme and the tint, at construction and whenever the tint changes. The card keeps no
 * selection state beyond that tint; its owner decides what a tap means.
 */
#include "widgets/list_row_card.h"

#include "widgets/app_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

ListRowCard::ListRowCard(const QIcon &icon, const QString &title, const QString &subtitle, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("listRowCard"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets both Tab and a click focus the card, which the keys in keyPressEvent and
    // the :focus border rely on.
    setFocusPolicy(Qt::StrongFocus);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(16, 8, 8, 8);
    m_row->setSpacing(12);
    auto *iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("cardIcon"));
    iconLabel->setPixmap(icon.pixmap(24, 24));
    m_row->addWidget(iconLabel);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    // Keeps QLabel from guessing at rich text, so a title such as "<b>A</b>" is shown literally.
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    m_title->setFont(titleFont);
    // The width hint of the text is ignored, so a long title is cut off at the card's width
    // instead of forcing the whole list wider. The subtitle does the same.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setObjectName(QStringLiteral("cardSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::colors().onSurfaceVariant.name()));
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The texts take all the spare width, which pushes widgets from addTrailing to the right end.
    m_row->addLayout(texts, 1);
    _applyStyle();
}

void ListRowCard::setTitle(const QString &title)
{
    m_title->setText(title);
}

void ListRowCard::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

QString ListRowCard::title() const
{
    return m_title->text();
}

QString ListRowCard::subtitle() const
{
    return m_subtitle->text();
}

void ListRowCard::addTrailing(QWidget *widget)
{
    // The card becomes the parent, so the widget is destroyed along with it.
    widget->setParent(this);
    m_row->addWidget(widget);
}

void ListRowCard::setTint(const QColor &tint)
{
    // Setting a style sheet makes Qt restyle the card and its children, so an unchanged tint is
    // skipped.
    if (tint == m_tint)
        return;
    m_tint = tint;
    _applyStyle();
}

void ListRowCard::_applyStyle()
{
    const ColorScheme &colors = AppTheme::colors();
    // QColor::name() drops the alpha, so a tint is written out by component, for example rgba(25,
    // 118, 210, 102).
    const QString background = m_tint.isValid() ? QStringLiteral("rgba(%1, %2, %3, %4)")
                                                      .arg(m_tint.red())
                                                      .arg(m_tint.green())
                                                      .arg(m_tint.blue())
                                                      .arg(m_tint.alpha())
                                                : colors.surface.name();
    // The selector uses the object name set in the constructor. Without it, or with another name,
    // the border and background would be lost or would spill over onto the labels and buttons
    // inside.
    setStyleSheet(QStringLiteral("#listRowCard { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "#listRowCard:focus { border: 2px solid %3; }")
                      .arg(background, colors.outline.lighter(150).name(), colors.primary.name()));
}

void ListRowCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the card cancels the tap, as with a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QFrame::mouseReleaseEvent(event);
}

void ListRowCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        // The base class is not called, so the key stays accepted and does not travel on to the
        // parent.
        return;
    }
    QFrame::keyPressEvent(event);
}
