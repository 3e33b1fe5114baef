/*
 * Lays out a page's top bar and decides when its back button shows. Clicks and shortcuts take one
 * route: the shortcuts click the button, whose handler emits backClicked() and then pops the
 * enclosing Navigator. Visibility is worked out at each show event from the navigator's state,
 * until setBackButtonVisible() puts a fixed choice in its place.
 */
#include "widgets/app_bar.h"

#include "widgets/navigator.h"
#include "widgets/screen_icons.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

AppBar::AppBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(64);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("appBarBack"));
    m_back->setIcon(screenIcon(QStringLiteral("arrow_back")));
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(24, 24));
    // The signal goes out before the pop, so directly connected slots run while the page is still
    // on the navigator, and they need not pop it themselves. Without an enclosing navigator only
    // the signal is sent.
    connect(m_back, &QToolButton::clicked, this, [this] {
        emit backClicked();
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });

    // Escape and the platform's back key (Alt+Left) do what the back button does, on the page
    // that is shown.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Back)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // isVisibleTo(this) asks whether the button itself is hidden within the bar, so the
            // keys do nothing on a page that offers no way back.
            if (m_back->isVisibleTo(this) && m_back->isEnabled())
                m_back->click();
        });
    }

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("appBarSubtitle"));
    // A hidden label takes no room in the layout, so a title without a subtitle has the block's
    // full height.
    m_subtitle->hide();

    m_titleBlock = new QWidget(this);
    auto *titleLayout = new QVBoxLayout(m_titleBlock);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_title);
    titleLayout->addWidget(m_subtitle);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 4, 8, 4);
    m_layout->addWidget(m_back);
    // The stretch gives the title block all spare width, which pushes the actions to the right
    // edge. A centred title is therefore centred between the back button and the actions, not
    // across the whole bar.
    m_layout->addWidget(m_titleBlock, 1);
    m_layout->addLayout(m_actions);
    // This has to follow the creation of both labels, since it sets their alignment.
    setTitleCentered(true);
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}
QString AppBar::title() const
{
    return m_title->text();
}

void AppBar::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void AppBar::setTitleCentered(bool centered)
{
    m_centered = centered;
    const Qt::Alignment alignment = (centered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    m_title->setAlignment(alignment);
    m_subtitle->setAlignment(alignment);
}

void AppBar::addActionWidget(QWidget *widget)
{
    // The layout makes the widget a child of the bar, which then owns it.
    m_actions->addWidget(widget);
}

QToolButton *AppBar::addIconAction(const QIcon &icon, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    addActionWidget(button);
    return button;
}

void AppBar::setBackButtonVisible(bool visible)
{
    // From the first call on, the page's choice holds for good; no method hands the decision back
    // to the navigator.
    m_backForced = true;
    m_backVisible = visible;
    _updateBackButton();
}

void AppBar::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // The check waits for showing because in the constructor the bar may not yet sit inside its
    // page, and the navigator's stack can change between two showings.
    _updateBackButton();
}

void AppBar::_updateBackButton()
{
    if (m_backForced) {
        m_back->setVisible(m_backVisible);
        return;
    }
    const Navigator *navigator = Navigator::of(this);
    // Being able to pop is not enough: the bar must also lie inside the top page. A bar on a page
    // further down, or outside the pages, gets no button.
    m_back->setVisible(navigator && navigator->canPop() && navigator->topPage() != nullptr &&
                       navigator->topPage()->isAncestorOf(this));
}
