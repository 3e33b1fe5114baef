/*
 * Lays a tinted sheet with an icon and a text over a widget while files are dragged over a watched
 * area, and passes on the dropped paths. The constructor prepares it hidden; watch connects the
 * drop target whose signals show and hide it.
 */
#include "widgets/file_drop_layer.h"

#include "widgets/app_theme.h"
#include "widgets/platform/file_drop_target.h"
#include "widgets/screen_icons.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

FileDropLayer::FileDropLayer(const QString &text, QWidget *cover) : QWidget(cover), m_cover(cover)
{
    setObjectName(QStringLiteral("dropLayer"));
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("QWidget#dropLayer { background: rgba(33, 150, 243, 38); }"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto *icon = new QLabel(this);
    icon->setPixmap(screenIcon(QStringLiteral("import"), AppTheme::color(u"blue500")).pixmap(72, 72));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    m_text = new QLabel(text, this);
    m_text->setStyleSheet(AppTheme::css(u"color: @blue800; font-size: 18px; font-weight: 500;"));
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    hide();
    cover->installEventFilter(this);
}

FileDropTarget *FileDropLayer::watch(QWidget *area)
{
    // One target per layer: a later call answers the first target, even for another area.
    if (m_target)
        return m_target;
    auto *target = new FileDropTarget(area);
    m_target = target;
    connect(target, &FileDropTarget::dragActiveChanged, this, [this](bool active) {
        m_dragging = active;
        // Resizes are not followed while the layer is hidden, so its size is brought up to date
        // before it shows.
        setGeometry(m_cover->rect());
        setVisible(active);
        raise();
    });
    connect(target, &FileDropTarget::filesDropped, this, [this](const QStringList &paths) {
        m_dragging = false;
        hide();
        emit filesDropped(paths);
        // The whole list goes out first, then its first path alone; an empty drop sends only the
        // list.
        if (!paths.isEmpty())
            emit fileDropped(paths.first());
    });
    return target;
}

bool FileDropLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cover && event->type() == QEvent::Resize && isVisible())
        setGeometry(m_cover->rect());
    return QWidget::eventFilter(watched, event);
}
