/*
 * Lays out a long read-only text in a scroll area. The app bar and the scroll area are made once,
 * while the column of labels is thrown away and built again by _build(), both at construction and
 * on a language change. That way no label has to be tracked for translation; the scroll position
 * is carried over from the old column to the new one.
 */
#include "screens/settings/privacy_screen.h"

#include "l10n/app_localizations.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// The column's texts, apart from the bullet sign, are made here. PlainText keeps characters such
// as < and & literal instead of letting QLabel guess at rich text, and the property holds the same
// string.
QLabel *textLabel(const QString &text, const QString &style, QWidget *parent,
                  const QString &objectName = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(style);
    label->setProperty(PrivacyScreen::plainTextProperty, text);
    return label;
}

const QString kBody = QStringLiteral("font-size: 14px;");

// One bullet line (`_BulletRij`): the bullet in 16 px, the text wrapped under itself.
QWidget *bulletRow(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("bulletRow"));
    auto *layout = new QHBoxLayout(row);
    // The 4 px at the bottom separate the rows, because the layout that holds them has no spacing.
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);
    auto *bullet = new QLabel(QStringLiteral("• "), row);
    bullet->setStyleSheet(QStringLiteral("font-size: 16px;"));
    // Aligned to the top, so the sign stays beside the first line when the text wraps over
    // several.
    layout->addWidget(bullet, 0, Qt::AlignTop);
    layout->addWidget(textLabel(text, kBody, row, QStringLiteral("bulletText")), 1);
    return row;
}

// One numbered section (`_Sectie`): "N. title" as a heading, 8 px, its content, 20 px.
void addSection(QVBoxLayout *column, int number, const QString &title, QWidget *content)
{
    // Gives the page because the column was constructed on it; a layout not yet set on a widget
    // would return null here.
    QWidget *parent = column->parentWidget();
    // The number is filled in first and the title last, so a title containing something like %1 is
    // not taken for a placeholder. Number 2 with title "X" gives "2. X" and the object name
    // sectionTitle2.
    column->addWidget(textLabel(QStringLiteral("%1. %2").arg(number).arg(title),
                                QStringLiteral("font-size: 17px; font-weight: bold;"), parent,
                                QStringLiteral("sectionTitle%1").arg(number)));
    column->addSpacing(8);
    column->addWidget(content);
    column->addSpacing(20);
}
} // namespace

PrivacyScreen::PrivacyScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("privacyScreen"));
    m_appBar = new AppBar(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("privacyScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_scroll, 1);
    _build();
}

// Qt sends LanguageChange to widgets when a translator is installed or removed. The event still
// goes on to QWidget, as do the other kinds.
void PrivacyScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _build();
    QWidget::changeEvent(event);
}

// Needs m_appBar and m_scroll, so the constructor calls it last. The new page is completed before
// the old one is removed.
void PrivacyScreen::_build()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_appBar->setTitle(t.privacyTitel());

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("privacyColumn"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    column->addWidget(textLabel(t.isNl() ? QStringLiteral("Privacybeleid") : QStringLiteral("Privacy Policy"),
                                QStringLiteral("font-size: 26px; font-weight: bold;"), page,
                                QStringLiteral("privacyHeading")));
    column->addSpacing(4);
    column->addWidget(
        textLabel(t.privacyBijgewerkt(),
                  QStringLiteral("font-size: 12px; color: %1;").arg(AppTheme::colors().outline.name()), page,
                  QStringLiteral("privacyBijgewerkt")));
    column->addSpacing(8);
    column->addWidget(textLabel(t.privacyIntro(), kBody, page, QStringLiteral("privacyIntro")));
    column->addSpacing(24);

    // Section 1: introduction, the bullet lines, closing sentence.
    auto *first = new QWidget(page);
    auto *firstLayout = new QVBoxLayout(first);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    firstLayout->setSpacing(0);
    firstLayout->addWidget(textLabel(t.privacy1Intro(), kBody, first, QStringLiteral("sectionBody1")));
    firstLayout->addSpacing(8);
    for (const QString &bullet : t.privacy1Bullets())
        firstLayout->addWidget(bulletRow(bullet, first));
    firstLayout->addSpacing(8);
    firstLayout->addWidget(textLabel(t.privacy1Slot(), kBody, first, QStringLiteral("privacy1Slot")));
    addSection(column, 1, t.privacy1Titel(), first);

    // The position in this list decides the section number, so moving a pair renumbers the
    // sections after it.
    const std::vector<std::pair<QString, QString>> sections = {
        {t.privacy2Titel(), t.privacy2Body()},   {t.privacy3Titel(), t.privacy3Body()},
        {t.privacy4Titel(), t.privacy4Body()},   {t.privacy5Titel(), t.privacy5Body()},
        {t.privacy6Titel(), t.privacy6Body()},   {t.privacy7Titel(), t.privacy7Body()},
        {t.privacy8Titel(), t.privacy8Body()},   {t.privacy9Titel(), t.privacy9Body()},
        {t.privacy10Titel(), t.privacy10Body()}, {t.privacy11Titel(), t.privacy11Body()},
    };
    // Starts at 1 because section 1, with its bullets, was added above. The increment comes before
    // use: the first pair becomes section 2 with sectionBody2, the tenth section 11.
    int number = 1;
    for (const auto &[title, body] : sections) {
        ++number;
        addSection(column, number, title,
                   textLabel(body, kBody, page, QStringLiteral("sectionBody%1").arg(number)));
    }
    // Takes up spare height, so in a tall window the text stays at the top instead of spreading
    // out.
    column->addStretch(1);

    // Read before the old page is taken out, as replacing the widget changes the bar's range.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // takeWidget() hands ownership back, so the old page and its labels must be deleted here. On
    // the first build it returns null, which delete accepts.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(page);
    // The bar limits the value to its range, so a shorter translation ends at its last position.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}
