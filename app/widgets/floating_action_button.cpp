#include "widgets/floating_action_button.h"

#include "widgets/app_theme.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>

FloatingActionButton::FloatingActionButton(const QIcon &icon, const QString &toolTip, QWidget *parent)
    : QPushButton(icon, QString(), parent)
{
    const ColorScheme &colors = AppTheme::colors();
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setIconSize(QSize(24, 24));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 16px;"
                                 " padding: 16px; font-size: 15px; font-weight: 500; }"
                                 "QPushButton:hover { background: %3; }"
                                 "QPushButton:focus { border: 2px solid %2; }")
                      .arg(colors.primaryContainer.name(), colors.onPrimaryContainer.name(),
                           colors.primaryContainer.darker(106).name()));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);
    if (parent)
        parent->installEventFilter(this);
    place();
}

void FloatingActionButton::setCornerOffset(const QPoint &offset)
{
    m_offset = offset;
    place();
}

bool FloatingActionButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QPushButton::eventFilter(watched, event);
}

void FloatingActionButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    place();
}

void FloatingActionButton::place()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    adjustSize();
    move(parent->width() - m_offset.x() - width(), parent->height() - m_offset.y() - height());
    raise();
}
