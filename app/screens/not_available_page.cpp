/*
 * Shows an app bar with a title above one centred sentence. The title comes as a function instead
 * of a string, so the constructor and each language change can run the same step that asks for
 * both texts anew.
 */
#include "screens/not_available_page.h"

#include "l10n/app_localizations.h"
#include "widgets/app_bar.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

NotAvailablePage::NotAvailablePage(std::function<QString()> title, QWidget *parent)
    : QWidget(parent), m_title(std::move(title))
{
    setObjectName(QStringLiteral("notAvailablePage"));
    m_appBar = new AppBar(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("notAvailableText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("font-size: 16px; color: #666666;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_appBar);
    // The stretch gives the label all the height below the bar, which centres the sentence on the
    // page.
    layout->addWidget(m_text, 1);
    _retranslate();
}

QString NotAvailablePage::notAvailableText()
{
    return AppLocalizations::current().isNl() ? QStringLiteral("Deze pagina is nog niet beschikbaar.")
                                              : QStringLiteral("This page is not available yet.");
}

void NotAvailablePage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
    QWidget::changeEvent(event);
}

void NotAvailablePage::_retranslate()
{
    // Calling an empty std::function would throw, so a page without one gets an empty title.
    m_appBar->setTitle(m_title ? m_title() : QString());
    m_text->setText(notAvailableText());
}
