/*
 * Shows an app bar with the given title above one centred message, and writes that message again
 * when the language changes. The title is set once in the constructor and keeps the text the
 * caller gave.
 */
#include "screens/home/module_placeholder_page.h"

#include "l10n/app_localizations.h"
#include "widgets/app_bar.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

ModulePlaceholderPage::ModulePlaceholderPage(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("modulePlaceholderPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(title);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("modulePlaceholderMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("font-size: 16px;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_appBar);
    // The stretch gives the label the height left under the bar, so its text is centred in that
    // space.
    layout->addWidget(m_message, 1);
    // The label has to exist before this first call, which gives it its text.
    _retranslate();
}

QString ModulePlaceholderPage::message() const
{
    return m_message->text();
}

void ModulePlaceholderPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
    QWidget::changeEvent(event);
}

void ModulePlaceholderPage::_retranslate()
{
    m_message->setText(AppLocalizations::current().isNl()
                           ? QStringLiteral("Dit onderdeel is nog niet beschikbaar in deze versie.")
                           : QStringLiteral("This part is not available in this version yet."));
}
