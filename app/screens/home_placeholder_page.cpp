/*
 * Shows the number of stored inspections, or the error that reading it gave, with a button that
 * switches between Dutch and English. reload queries the database and leaves the outcome in
 * m_count and m_error; _retranslate turns these two into text. A language change can therefore
 * rewrite the page without a new query.
 */
#include "screens/home_placeholder_page.h"

#include "l10n/app_localizations.h"
#include "screens/vidurir_app.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "widgets/app_bar.h"
#include "widgets/snack_bar.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HomePlaceholderPage::HomePlaceholderPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homePage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(VidurirApp::applicationTitle());
    m_appBar->setTitleCentered(false);

    m_languageButton = new QPushButton(this);
    m_languageButton->setObjectName(QStringLiteral("languageButton"));
    m_languageButton->setProperty("variant", QStringLiteral("text"));
    connect(m_languageButton, &QPushButton::clicked, this, &HomePlaceholderPage::_toggleLanguage);
    m_appBar->addActionWidget(m_languageButton);

    m_body = new QLabel(this);
    m_body->setObjectName(QStringLiteral("homeBody"));
    m_body->setAlignment(Qt::AlignCenter);
    m_body->setWordWrap(true);
    m_body->setStyleSheet(QStringLiteral("font-size: 18px;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);

    // Comes last, because it writes to the button and the label created above.
    reload();
}

void HomePlaceholderPage::reload()
{
    try {
        m_count = DatabaseService::instance().database().scalarInt(
            QStringLiteral("SELECT COUNT(*) FROM inspections"));
        // Cleared after a successful read, or an old error would keep hiding the count.
        m_error.clear();
    } catch (const std::exception &e) {
        // Marks that there is no count; an earlier number must not remain beside the error.
        m_count = -1;
        m_error = errorText(e);
    }
    _retranslate();
}

void HomePlaceholderPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
    QWidget::changeEvent(event);
}

void HomePlaceholderPage::_retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const bool nl = l10n.isNl();
    // The button names the language it switches to, not the current one.
    m_languageButton->setText(nl ? QStringLiteral("EN") : QStringLiteral("NL"));
    // An error goes before the count. A count of 0 has its own sentence, and a count of 3 shows as
    // the word for inspections followed by ": 3".
    if (!m_error.isEmpty())
        m_body->setText(m_error);
    else if (m_count == 0)
        m_body->setText(l10n.noInspections());
    else
        m_body->setText(QStringLiteral("%1: %2").arg(l10n.inspections()).arg(m_count));
}

void HomePlaceholderPage::_toggleLanguage()
{
    try {
        const bool nl = AppLocalizations::current().isNl();
        // The texts of this page are not written here: they change when the LanguageChange event
        // reaches changeEvent.
        VidurirApp::setLocale(this, nl ? QStringLiteral("en") : QStringLiteral("nl"));
    } catch (const std::exception &e) {
        SnackBar::showError(this, errorText(e));
    }
}
