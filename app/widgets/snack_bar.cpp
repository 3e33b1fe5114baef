/*
 * Shows a short message at the bottom of a window, as a child widget laid over its content, and
 * removes it after a time. show() hides any earlier bar of that window, places the new one, shows
 * it and starts its timer. An event filter on the window places it again when the window changes
 * size or layout. Bars are found by searching the window's direct children, so no separate list
 * has to be kept in step.
 */
#include "widgets/snack_bar.h"

#include "widgets/app_theme.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

SnackBar::SnackBar(QWidget *window, const QString &text, std::chrono::milliseconds duration, Kind kind)
    : QFrame(window), m_kind(kind), m_duration(duration)
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    const QColor background = kind == Kind::Error ? AppTheme::colors().error : AppTheme::color(u"snackBar");
    setStyleSheet(QStringLiteral("#snackBar { background: %1; border-radius: 4px; }"
                                 " #snackBar QLabel { color: white; font-size: 14px; }")
                      .arg(background.name()));

    m_label = new QLabel(text, this);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_label);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // Hidden first because deleteLater() acts only when control returns to the event loop; until
    // then current() must skip this bar.
    connect(m_timer, &QTimer::timeout, this, [this] {
        hide();
        deleteLater();
    });

    window->installEventFilter(this);
}

SnackBar *SnackBar::show(QWidget *context, const QString &text, std::chrono::milliseconds duration, Kind kind)
{
    if (!context)
        return nullptr;
    // Any widget in the window will do as context; the bar always belongs to the top-level window.
    QWidget *window = context->window();
    hideCurrent(window);
    auto *bar = new SnackBar(window, text, duration, kind);
    bar->_place();
    // The static show() of this class hides the inherited one, so the base class has to be named.
    bar->QFrame::show();
    // Brings the bar in front of its siblings, which could otherwise cover it.
    bar->raise();
    bar->m_timer->start(duration);
    return bar;
}

SnackBar *SnackBar::showError(QWidget *context, const QString &text, std::chrono::milliseconds duration)
{
    return show(context, text, duration, Kind::Error);
}

SnackBar *SnackBar::current(const QWidget *context)
{
    if (!context)
        return nullptr;
    // A replaced or expired bar is hidden at once and deleted later.
    for (SnackBar *bar : context->window()->findChildren<SnackBar *>(Qt::FindDirectChildrenOnly)) {
        // Tests for an explicit hide and not for visibility, so a bar in a window that is not on
        // screen still counts as current.
        if (!bar->isHidden())
            return bar;
    }
    return nullptr;
}

void SnackBar::hideCurrent(const QWidget *context)
{
    if (!context)
        return;
    for (SnackBar *bar : context->window()->findChildren<SnackBar *>(Qt::FindDirectChildrenOnly)) {
        bar->hide();
        // Deletion is put off, so this may be called while one of the bar's own events is being
        // handled.
        bar->deleteLater();
    }
}

QString SnackBar::text() const
{
    return m_label->text();
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        _place();
        // A dialog's buttons take their new places after this event; the message follows them.
        if (qobject_cast<QDialog *>(parentWidget()))
            QMetaObject::invokeMethod(this, &SnackBar::_place, Qt::QueuedConnection);
    }
    return QFrame::eventFilter(watched, event);
}

void SnackBar::_place()
{
    QWidget *window = parentWidget();
    const int margin = 16;
    // A window 500 wide gives a bar of 468, one 1000 wide gives 600, which is then centred with
    // 200 on each side.
    const int width = std::min(window->width() - 2 * margin, 600);
    m_label->setMinimumWidth(0);
    // The label wraps, so the height follows from the chosen width; the plain hint serves only
    // when the layout gives no height for that width.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    QRect place((window->width() - width) / 2, window->height() - height - margin, width, height);
    if (qobject_cast<QDialog *>(window))
        place = _clearOfButtons(place, margin);
    setGeometry(place);
}

QRect SnackBar::_clearOfButtons(QRect place, int margin) const
{
    // In a dialog the message stands above the buttons, never over them; with no room below
    // them, at the top.
    QWidget *window = parentWidget();
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    // A move away from one button can land on another, so the buttons are gone through again until
    // none overlaps or the bar passes the top margin. Each move goes upwards, so the loop ends.
    for (bool moved = true; moved && place.top() >= margin;) {
        moved = false;
        for (QAbstractButton *button : buttons) {
            // Buttons that would not show with the window take no room, and those inside the bar
            // itself must not push it away.
            if (!button->isVisibleTo(window) || isAncestorOf(button))
                continue;
            const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
            if (area.intersects(place)) {
                // With a button at 400 and a margin of 16 the bar's last row is 391, which leaves
                // 8 free rows between them.
                place.moveBottom(area.top() - margin / 2 - 1);
                moved = true;
            }
        }
    }
    if (place.top() < margin)
        place.moveTop(margin);
    return place;
}
