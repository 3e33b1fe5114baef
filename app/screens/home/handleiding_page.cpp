/*
 * Builds a scrolling column of titled cards from the manual texts of the current language. The
 * constructor makes the frame once, an app bar above a scroll area, and _build fills it. A
 * language change runs _build again, which makes a whole new column and puts it in the place of
 * the old one. Two helpers make the parts: card gives the frame with its header and divider,
 * bodyLabel the text that _build then adds below them.
 */
#include "screens/home/handleiding_page.h"

#include "l10n/manual_texts.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
const QColor kAccent = AppTheme::color(u"accent");

// A text shown as it is, its line breaks kept, with a line height of 1.4.
QLabel *bodyLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Escaping comes first, so that a text with "<" or "&" shows as written and is not read as
    // markup. The % of 140% is no place marker for arg, since no digit follows it.
    label->setText(QStringLiteral("<div style=\"white-space: pre-wrap; line-height: 140%;\">%1</div>")
                       .arg(text.toHtmlEscaped()));
    // text() of this label gives the markup around the text, so the bare text is kept beside it.
    label->setProperty(HandleidingPage::plainTextProperty, text);
    label->setStyleSheet(QStringLiteral("font-size: 14px;"));
    return label;
}

// A card (`_HandleidingCard`, and `_TipsSectie` with its tips): header row with the icon and
// the title in the accent colour, a divider, then the body.
QFrame *card(const QString &icon, const QString &title, QWidget *parent, const QString &objectName)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    // The rule is bound to the object name. Without it the border would also be drawn around the
    // labels and the divider, which are frames too.
    frame->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid rgba(0,0,0,0.10);"
                                        " border-radius: 12px; }")
                             .arg(objectName));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *iconLabel = new QLabel(frame);
    iconLabel->setPixmap(screenIcon(icon, kAccent).pixmap(20, 20));
    auto *titleLabel = new QLabel(title, frame);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    titleLabel->setWordWrap(true);
    titleLabel->setProperty(HandleidingPage::plainTextProperty, title);
    titleLabel->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: bold; color: %1;").arg(kAccent.name()));
    // The icon stays beside the first line when a long title wraps.
    header->addWidget(iconLabel, 0, Qt::AlignTop);
    header->addWidget(titleLabel, 1);
    layout->addLayout(header);

    auto *divider = new QFrame(frame);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(0,0,0,0.12); border: none;"));
    layout->addWidget(divider);
    return frame;
}
} // namespace

HandleidingPage::HandleidingPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("handleidingPage"));
    m_appBar = new AppBar(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("handleidingScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the width of the viewport, so long texts wrap and no horizontal bar is
    // needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_scroll, 1);
    // Last, because _build writes to both the app bar and the scroll area.
    _build();
}

void HandleidingPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _build();
    QWidget::changeEvent(event);
}

void HandleidingPage::_build()
{
    const HandleidingLocalizations t(AppLocalizations::current());
    m_appBar->setTitle(t.hdlTitel());

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("handleidingColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);

    struct Card
    {
        // Pixels above the card: 0 for the first, as the column's margin already gives 16 there.
        int gapBefore;
        QString title;
        QString body;
        QString icon;
    };
    const std::vector<Card> cards = {
        {0, t.hdlIntroTitel(), t.hdlIntroTekst(), QStringLiteral("info")},
        {8, t.hdlStap1Titel(), t.hdlStap1Tekst(), QStringLiteral("note_add")},
        {8, t.hdlStap2Titel(), t.hdlStap2Tekst(), QStringLiteral("description")},
        {8, t.hdlStap3Titel(), t.hdlStap3Tekst(), QStringLiteral("rule")},
        {8, t.hdlStap4Titel(), t.hdlStap4Tekst(), QStringLiteral("electrical")},
        {8, t.hdlStap5Titel(), t.hdlStap5Tekst(), QStringLiteral("fact_check")},
        {8, t.hdlStap6Titel(), t.hdlStap6Tekst(), QStringLiteral("pdf")},
        {16, t.hdlInstellingenTitel(), t.hdlInstellingenTekst(), QStringLiteral("settings")},
        {8, t.hdlDelenTitel(), t.hdlDelenTekst(), QStringLiteral("share")},
    };
    // Raised before use, so the intro is handleidingCard1 and step 1 is handleidingCard2.
    int number = 0;
    for (const Card &entry : cards) {
        layout->addSpacing(entry.gapBefore);
        QFrame *frame =
            card(entry.icon, entry.title, column, QStringLiteral("handleidingCard%1").arg(++number));
        QLabel *body = bodyLabel(entry.body, frame);
        body->setObjectName(QStringLiteral("cardBody"));
        frame->layout()->addWidget(body);
        layout->addWidget(frame);
    }

    // The tips card: five tips, 6 px apart.
    layout->addSpacing(8);
    QFrame *tips =
        card(QStringLiteral("lightbulb"), t.hdlTipsTitel(), column, QStringLiteral("handleidingTips"));
    auto *tipList = new QVBoxLayout;
    tipList->setSpacing(6);
    for (const QString &tip : {t.hdlTip1(), t.hdlTip2(), t.hdlTip3(), t.hdlTip4(), t.hdlTip5()}) {
        QLabel *row = bodyLabel(tip, tips);
        row->setObjectName(QStringLiteral("tipRow"));
        tipList->addWidget(row);
    }
    // layout() gives a plain QLayout, which has no addLayout. The cast holds because card sets a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(tips->layout())->addLayout(tipList);
    layout->addWidget(tips);
    layout->addSpacing(24);
    // Takes the height left over in a tall window, so that the cards are not stretched.
    layout->addStretch(1);

    // Read before the swap, since the bar's range changes with the widget it scrolls.
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    // takeWidget hands the old column over to the caller, hence the delete. On the first build it
    // gives null, which delete ignores.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(column);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}
