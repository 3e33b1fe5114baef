/*
 * Shows a measurement group as a card with a clickable header and, while it is open, a body with a
 * row for each reading. The body is built on opening and thrown away on closing, so a closed card
 * costs little and has no rows to ask for. Clicks on the header arrive through an event filter;
 * clicks in the rows, the menu and the add button are passed to the callbacks in the config, and a
 * callback left empty is skipped. The card works on its own copies of the group and the readings
 * and changes neither.
 */
#include "widgets/measurement_group_card.h"

#include "widgets/app_theme.h"
#include "widgets/menu_icons.h"
#include "widgets/screen_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kAccent = AppTheme::color(u"accent");
const QColor kRed = AppTheme::color(u"error");

// Makes a label with its font size in pixels. An empty colour leaves the palette as it is;
// otherwise it must be a text QColor can read, which the callers get by resolving a single theme
// colour through AppTheme::css.
QLabel *sizedLabel(const QString &text, int pixelSize, QWidget *parent, const QString &color = QString())
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    if (!color.isEmpty()) {
        // A palette, not a style sheet: hundreds of cards must stay cheap to build.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(color));
        label->setPalette(palette);
    }
    return label;
}

// Cuts its label's text with an ellipsis at the label's width on every resize.
class ElideOnResize : public QObject
{
public:
    // The label owns the filter, so the two go together. The full text is kept here because the
    // label's own text may already be cut, and a label that grows wider must get its letters back.
    ElideOnResize(QLabel *label, const QString &full) : QObject(label), m_full(full) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *label = static_cast<QLabel *>(watched);
            const QString shown = label->fontMetrics().elidedText(m_full, Qt::ElideRight, label->width());
            // Setting the same text again would only cause needless layout work.
            if (shown != label->text())
                label->setText(shown);
        }
        // The event is only watched; the label must still handle its own resize.
        return false;
    }

private:
    QString m_full;
};

// A long text keeps to its line within the width the card has, cut with an ellipsis, instead of
// widening the card and pushing its buttons and menu off the window.
void keepToOneLine(QLabel *label)
{
    // With Ignored the width of the text no longer counts in the layout, so the label can become
    // narrower than its text and cutting the text does not change its width.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The filter takes the text the label has now, so the text must be set before this call.
    label->installEventFilter(new ElideOnResize(label, label->text()));
}

} // namespace

MeasurementReadingRow::MeasurementReadingRow(const MeasurementReading &reading, QWidget *parent)
    : QFrame(parent), m_reading(reading)
{
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 4, 8, 4);
    layout->setSpacing(12);
    m_point =
        sizedLabel(QStringLiteral("#") + reading.puntNummer(), 12, this, AppTheme::css(u"@textSecondary"));
    layout->addWidget(m_point);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_type = sizedLabel(reading.metingType(), 13, this);
    m_values = sizedLabel(reading.displayText(), 12, this, AppTheme::css(u"@grey700"));
    m_values->setWordWrap(true);
    keepToOneLine(m_type);
    texts->addWidget(m_type);
    texts->addWidget(m_values);
    // The stretch gives the texts all spare width and so holds the two buttons at the right edge.
    layout->addLayout(texts, 1);
    m_duplicate = new QToolButton(this);
    m_duplicate->setIcon(screenIcon(QStringLiteral("copy")));
    m_duplicate->setIconSize(QSize(18, 18));
    m_duplicate->setToolTip(QStringLiteral("Meting dupliceren"));
    m_duplicate->setAutoRaise(true);
    m_delete = new QToolButton(this);
    m_delete->setIcon(screenIcon(QStringLiteral("delete")));
    m_delete->setIconSize(QSize(20, 20));
    m_delete->setToolTip(QStringLiteral("Meting verwijderen"));
    m_delete->setAutoRaise(true);
    layout->addWidget(m_duplicate);
    layout->addWidget(m_delete);
}

// A release counts only with the left button and inside the row, so dragging off the row before
// letting go cancels the click. The two tool buttons handle their own mouse events, so a click on
// them does not also emit tapped. The row is still used after the signal, so a handler that
// removes it must use deleteLater.
void MeasurementReadingRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QFrame::mouseReleaseEvent(event);
}

QString MeasurementGroupCard::titleOf(const MeasurementGroup &group)
{
    return group.omschrijving().isEmpty() ? QStringLiteral("(naamloos)") : group.omschrijving();
}

QString MeasurementGroupCard::subtitleOf(const MeasurementGroup &group, int readingCount)
{
    return group.label() + QStringLiteral(" · L") + group.groepNummer() + QStringLiteral(" P") +
           group.puntNummer() + QStringLiteral(" · ") + QString::number(readingCount) +
           QStringLiteral(" meting(en)");
}

MeasurementGroupCard::MeasurementGroupCard(const MeasurementGroup &group,
                                           std::vector<MeasurementReading> readings, Config config,
                                           QWidget *parent)
    : QFrame(parent), m_group(group), m_readings(std::move(readings)), m_config(std::move(config))
{
    // A group that has no id yet gets no object name.
    if (group.id())
        setObjectName(m_config.keyPrefix + QString::number(*group.id()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setCursor(Qt::PointingHandCursor);
    // The header is a plain widget without a clicked signal, so the card watches its mouse events
    // in eventFilter.
    m_header->installEventFilter(this);
    auto *headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(16, 8, 8, 8);
    headerLayout->setSpacing(16);
    auto *icon = new QLabel(m_header);
    icon->setPixmap(menuIcon(QStringLiteral("electrical_services"), kAccent).pixmap(24, 24));
    headerLayout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(titleOf(group), m_header);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    // The count must come from m_readings, because the readings argument was moved from in the
    // initializer list.
    m_subtitle =
        sizedLabel(subtitleOf(group, int(m_readings.size())), 12, m_header, AppTheme::css(u"@grey700"));
    keepToOneLine(m_title);
    keepToOneLine(m_subtitle);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    headerLayout->addLayout(texts, 1);

    m_menuButton = new QToolButton(m_header);
    m_menuButton->setIcon(screenIcon(QStringLiteral("more_vert")));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setToolTip(QStringLiteral("Meer"));
    // The card owns both actions, so they outlive each menu that shows them and can be triggered
    // without a menu being open.
    m_editAction = new QAction(screenIcon(QStringLiteral("edit")), QStringLiteral("Bewerken"), this);
    m_deleteAction =
        new QAction(screenIcon(QStringLiteral("delete"), kRed), QStringLiteral("Verwijderen"), this);
    // The menu is made when it opens: hundreds of cards must stay cheap to build.
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        // The menu lives on the stack for as long as exec runs. It does not own the actions added
        // to it, so they stay when it goes.
        QMenu menu(m_menuButton);
        menu.addAction(m_editAction);
        menu.addAction(m_deleteAction);
        menu.setStyleSheet(AppTheme::css(u"QMenu::item:last { color: @error; }"));
        menu.exec(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    });
    connect(m_editAction, &QAction::triggered, this, [this] {
        if (m_config.onEdit)
            m_config.onEdit();
    });
    connect(m_deleteAction, &QAction::triggered, this, [this] {
        if (m_config.onDelete)
            m_config.onDelete();
    });
    headerLayout->addWidget(m_menuButton);
    m_arrow = sizedLabel(QString(), 14, m_header, AppTheme::css(u"@textSecondary"));
    headerLayout->addWidget(m_arrow);
    layout->addWidget(m_header);

    // The state is set here and not through setExpanded, which returns at once when nothing
    // changes and would leave a closed card without an arrow. The owner is not told of this first
    // state.
    m_expanded = m_config.expanded;
    m_arrow->setText(m_expanded ? QStringLiteral("▴") : QStringLiteral("▾"));
    if (m_expanded)
        _buildBody();
}

void MeasurementGroupCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::color(u"divider"), 1));
    painter.setBrush(Qt::white);
    // The one pixel pen is centred on the outline, so the rectangle is moved in by half a pixel:
    // for a card 100 wide it runs from 0.5 to 99.5, and the line fills the outer pixels without
    // being clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// Toggles the card on a left release inside the header. Only this path calls onExpandedChanged,
// with the new state; a call of setExpanded from code is not reported. Other events go on to the
// base class.
bool MeasurementGroupCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_header->rect().contains(mouse->position().toPoint())) {
            setExpanded(!m_expanded);
            if (m_config.onExpandedChanged)
                m_config.onExpandedChanged(m_expanded);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void MeasurementGroupCard::setExpanded(bool expanded)
{
    // Besides saving work this keeps the body single: opening an open card would otherwise build a
    // second body below the first.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_arrow->setText(m_expanded ? QStringLiteral("▴") : QStringLiteral("▾"));
    if (m_expanded) {
        _buildBody();
    } else if (m_body) {
        // The body disappears at once but is deleted later, because a signal from one of its rows
        // may still be running. The add button is a child of the body, so its pointer is cleared
        // along with it.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
        m_addReading = nullptr;
    }
}

// Must only run while there is no body. It makes the rows in the order of m_readings and puts the
// body below the header.
void MeasurementGroupCard::_buildBody()
{
    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 8);
    m_bodyLayout->setSpacing(0);
    for (const MeasurementReading &reading : m_readings) {
        auto *row = new MeasurementReadingRow(reading, m_body);
        if (m_config.keyedReadings && reading.id())
            row->setObjectName(QStringLiteral("measurement_reading_") + QString::number(*reading.id()));
        // Each handler holds its own copy of the reading, so it does not depend on the row or on
        // the place of the reading in m_readings.
        connect(row, &MeasurementReadingRow::tapped, this, [this, reading] {
            if (m_config.onEditReading)
                m_config.onEditReading(reading);
        });
        connect(row->duplicateButton(), &QToolButton::clicked, this, [this, reading] {
            if (m_config.onDuplicateReading)
                m_config.onDuplicateReading(reading);
        });
        connect(row->deleteButton(), &QToolButton::clicked, this, [this, reading] {
            if (m_config.onDeleteReading)
                m_config.onDeleteReading(reading);
        });
        m_bodyLayout->addWidget(row);
    }
    m_addReading = new QPushButton(screenIcon(QStringLiteral("add"), kAccent),
                                   QStringLiteral("Meting toevoegen"), m_body);
    m_addReading->setProperty("variant", QStringLiteral("text"));
    m_addReading->setStyleSheet(AppTheme::css(u"color: @accent; font-size: 13px; text-align: left;"));
    connect(m_addReading, &QPushButton::clicked, this, [this] {
        if (m_config.onAddReading)
            m_config.onAddReading();
    });
    // The alignment keeps the button at its own width instead of stretching it over the whole
    // card.
    m_bodyLayout->addWidget(m_addReading, 0, Qt::AlignLeft);
    layout()->addWidget(m_body);
}

QList<MeasurementReadingRow *> MeasurementGroupCard::readingRows() const
{
    if (!m_body)
        return {};
    // Children are listed in the order they were made, so the rows come in the order of the
    // readings. The add button is left out by its type.
    return m_body->findChildren<MeasurementReadingRow *>(QString(), Qt::FindDirectChildrenOnly);
}
