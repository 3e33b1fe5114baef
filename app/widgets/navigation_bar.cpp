/*
 * Builds a fixed-height strip of shortcut buttons for one inspection and turns taps into page
 * changes. The constructor picks the buttons from its arguments and adds them through _btn(),
 * which runs each tap inside guarded(). A navigation tap asks the shared page factory for a page
 * and hands it to the nearest Navigator above the bar. That factory is one static object for all
 * bars, so it must be set before a tap can lead anywhere. Wheel events over the row are caught by
 * eventFilter() and scroll it sideways.
 */
#include "widgets/navigation_bar.h"

#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

using namespace std::chrono_literals;

Q_LOGGING_CATEGORY(lcNavBar, "rovelin.navbar")

namespace {

// The function-local static is built on first use, so a factory can be set during static
// initialisation without depending on the order of source files. Until then it holds an empty
// function, which the taps test for.
InspectionNavBar::PageFactory &pageFactory()
{
    static InspectionNavBar::PageFactory factory;
    return factory;
}

} // namespace

// Takes effect for bars that already exist too, because a tap looks the factory up when it runs.
void InspectionNavBar::setPageFactory(PageFactory factory)
{
    pageFactory() = std::move(factory);
}

InspectionNavBar::InspectionNavBar(qint64 inspectionId, bool showMenuButton,
                                   std::optional<NavSection> current, bool isBrandmeld, QWidget *parent)
    : QFrame(parent), m_inspectionId(inspectionId)
{
    setObjectName(QStringLiteral("inspectionNavBar"));
    setFixedHeight(56);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);

    const QColor accent = AppTheme::colors().primary;
    // The selectors use the object names set on the bar and on the row below, so renaming either
    // object drops its styling without an error.
    setStyleSheet(QStringLiteral("#inspectionNavBar { background: %1; }"
                                 "#inspectionNavBar QScrollArea, #navBarRow { background: transparent; }"
                                 "#inspectionNavBar QToolButton { color: %2; font-size: 11px; border: none;"
                                 " border-radius: 8px; padding: 2px 8px; }"
                                 "#inspectionNavBar QToolButton:hover { background: %3; }"
                                 "#inspectionNavBar QToolButton:pressed { background: %4; }")
                      .arg(AppTheme::colors().surface.name(), accent.name(),
                           AppTheme::colors().primaryContainer.name(),
                           AppTheme::colors().primaryContainer.darker(110).name()));

    // Created without a parent: setWidget() below gives the row, with its buttons, to the scroll
    // area.
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("navBarRow"));
    m_row = new QHBoxLayout(row);
    m_row->setContentsMargins(4, 2, 4, 2);
    m_row->setSpacing(0);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Stretches the row to the width of the viewport, which gives the space between the items
    // something to share. When the items need more than that, the row stays wider and scrolls.
    scroll->setWidgetResizable(true);
    // The row scrolls by dragging the wheel or touchpad sideways, or with the vertical wheel
    // (turned sideways below); a scroll bar would not fit in the bar.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(row);
    // Wheel events reach the viewport first, so the filter sits there. eventFilter() reads
    // m_scroll without testing it, so the member must be set before events are delivered.
    scroll->viewport()->installEventFilter(this);
    m_scroll = scroll;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Without a current section this is true for every section, so none is left out. The parameter
    // is captured by reference, so the lambda must not outlive the constructor.
    const auto notCurrent = [&current](NavSection s) { return !current || *current != s; };

    // Replaces the whole stack where open() pushes. The page is made first, so a factory that
    // returns null leaves the stack untouched. The page holding this bar leaves too, but through
    // deleteLater(), so the bar still exists while the click is handled.
    _btn(QStringLiteral("list"), QStringLiteral("Inspecties"), [this] {
        Navigator *navigator = Navigator::of(this);
        if (!navigator || !pageFactory())
            return;
        if (QWidget *home = pageFactory()(NavTarget::home, m_inspectionId, this))
            navigator->replaceAll(home);
    });
    // With isBrandmeld set, only "Inspecties" and "Gebreken" can appear, and with defects as the
    // current section just "Inspecties" is left.
    if (showMenuButton && !isBrandmeld)
        _btn(QStringLiteral("home"), QStringLiteral("Inspectie"),
             [this] { open(NavTarget::inspectionMenu); });
    if (!isBrandmeld && notCurrent(NavSection::switchboards))
        _btn(QStringLiteral("lan"), QStringLiteral("Verdelers"),
             [this] { open(NavTarget::switchboardsList); });
    if (!isBrandmeld && notCurrent(NavSection::solar))
        _btn(QStringLiteral("solar_power"), QStringLiteral("Zonnestroom"),
             [this] { open(NavTarget::solarInstallationsList); });
    if (!isBrandmeld && notCurrent(NavSection::noodverlichting))
        _btn(QStringLiteral("emergency"), QStringLiteral("Noodverlichting"),
             [this] { open(NavTarget::noodverlichtingList); });
    // Has no NavSection, so it cannot be left out as the current one; the tap shows a message for
    // four seconds and opens no page.
    if (!isBrandmeld)
        _btn(QStringLiteral("battery_charging_full"), QStringLiteral("Accu"), [this] {
            SnackBar::show(this, QStringLiteral("Accu-installaties: binnenkort beschikbaar"), 4s);
        });
    if (notCurrent(NavSection::defects))
        _btn(QStringLiteral("warning_amber"), QStringLiteral("Gebreken"),
             [this] { open(NavTarget::defectsList); });
    if (!isBrandmeld && notCurrent(NavSection::thermografie))
        _btn(QStringLiteral("thermostat"), QStringLiteral("Thermografie"),
             [this] { open(NavTarget::thermografieList); });
    if (!isBrandmeld)
        _btn(QStringLiteral("build"), QStringLiteral("Herstel"),
             [this] { open(NavTarget::herstelOverview); });
    if (!isBrandmeld)
        _btn(QStringLiteral("map"), QStringLiteral("Tekeningen"),
             [this] { open(NavTarget::tekeningenList); });
    // Completes the even spread: _btn() puts a stretch before each item, so three items get four
    // equal stretches.
    m_row->addStretch(1);
}

// Adds the item to the row and to m_items, so the order of the calls is both the order on screen
// and the order of itemLabels().
QToolButton *InspectionNavBar::_btn(const QString &icon, const QString &label,
                                    const std::function<void()> &onTap)
{
    // Free space is spread evenly around the items.
    m_row->addStretch(1);
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("navItem"));
    button->setText(label);
    button->setIcon(menuIcon(icon, AppTheme::colors().primary));
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // A tap leaves the keyboard focus in the input that has it.
    button->setFocusPolicy(Qt::NoFocus);
    // onTap is copied into the connection, because the caller's function object is gone by the
    // time of a click.
    connect(button, &QToolButton::clicked, this,
            [this, onTap] { guarded(this, lcNavBar, "navigation failed:", [&] { onTap(); }); });
    m_row->addWidget(button);
    m_items.append(button);
    return button;
}

void InspectionNavBar::open(NavTarget target)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator || !pageFactory())
        return;
    if (QWidget *page = pageFactory()(target, m_inspectionId, this))
        navigator->push(page);
}

bool InspectionNavBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        // Sideways movement wins; the vertical angle counts only when there is none.
        const int steps = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar *bar = m_scroll->horizontalScrollBar();
        // Half the angle is used as the distance: a wheel notch of 120 lowers the value by 60. The
        // scroll bar clamps the result to its range.
        bar->setValue(bar->value() - steps / 2);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

QStringList InspectionNavBar::itemLabels() const
{
    QStringList labels;
    for (const QToolButton *b : m_items)
        labels << b->text();
    return labels;
}

// Compares the whole label, so "Inspectie" and "Inspecties" are different items.
QToolButton *InspectionNavBar::item(const QString &label) const
{
    for (QToolButton *b : m_items) {
        if (b->text() == label)
            return b;
    }
    return nullptr;
}
