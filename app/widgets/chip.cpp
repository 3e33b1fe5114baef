/*
 * Builds two kinds of chip. The on/off chip keeps its bare text apart from the shown one and
 * composes the shown text again whenever its state or its text changes. The value chip puts a
 * label beside a delete button and passes that button's click on as a signal; it does not remove
 * itself, so the owner has to.
 */
#include "widgets/chip.h"

#include "widgets/app_theme.h"
#include "widgets/widget_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
// The checked:hover rule is needed because the plain hover rule comes after the checked one and
// would otherwise replace its background under the mouse.
const QString kChipStyle = AppTheme::css(
    u"QPushButton { border: 1px solid @m3Outline; border-radius: 8px; padding: 5px 12px; font-size: 14px;"
    " background: transparent; color: @m3OnSurface; min-height: 20px; }"
    "QPushButton:checked { background: @selectedContainer; border-color: @selectedContainer; }"
    "QPushButton:hover { background: @hoverContainer; }"
    "QPushButton:checked:hover { background: @selectedContainerHover; }"
    "QPushButton:focus { border: 2px solid @accent; }");
}

FilterChip::FilterChip(const QString &text, bool selected, QWidget *parent)
    : QPushButton(parent), m_text(text)
{
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(kChipStyle);
    setAccessibleName(text);
    connect(this, &QPushButton::toggled, this, &FilterChip::_update);
    // setChecked() ran before the connection was made, so the first text is composed by hand.
    _update();
}

void FilterChip::setChipText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    _update();
}

void FilterChip::_update()
{
    // Built from m_text, not from text(), so that check marks do not pile up: "Open" becomes "✓
    // Open" and then "Open" again.
    setText(isChecked() ? QStringLiteral("✓ ") + m_text : m_text);
}

InputChip::InputChip(const QString &text, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inputChip"));
    // A plain QWidget subclass draws the border of its style sheet only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(AppTheme::css(u"InputChip { border: 1px solid @m3Outline; border-radius: 8px; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 3, 4, 3);
    row->setSpacing(4);
    m_label = new QLabel(text, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(QStringLiteral("font-size: 14px;"));
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("chipDeleteButton"));
    m_delete->setIcon(widgetIcon(QStringLiteral("close")));
    m_delete->setIconSize(QSize(14, 14));
    m_delete->setAutoRaise(true);
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setToolTip(QStringLiteral("Verwijderen"));
    m_delete->setAccessibleName(QStringLiteral("Verwijderen ") + text);
    connect(m_delete, &QToolButton::clicked, this, &InputChip::deleted);
    row->addWidget(m_label);
    row->addWidget(m_delete);
}

QString InputChip::chipText() const
{
    return m_label->text();
}
