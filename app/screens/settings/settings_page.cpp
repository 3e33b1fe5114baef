/*
 * Shows a fixed menu of eight buttons and opens the page that belongs to the one clicked. The
 * index ties everything together: it selects the icon in kIcons, the title in entryTitles() and
 * the case in _open(), so an entry that is added or moved must change in all three places, and the
 * loop bound with the count. Buttons start without text and get it from _retranslate(), at
 * construction and on each language change.
 */
#include "screens/settings/settings_page.h"

#include "l10n/app_localizations.h"
#include "screens/settings/privacy_screen.h"
#include "screens/shared/page_targets.h"
#include "widgets/app_bar.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"

#include <QEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// One icon name per entry, in menu order. The constructor reads indexes 0 to 7, so a shorter table
// would be read past its end.
const char *const kIcons[] = {"business",  "tune",        "description", "pdf",
                              "checklist", "ticked_list", "flame",       "privacy"};
} // namespace

SettingsPage::SettingsPage(ScreenServices services, QWidget *parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("settingsPage"));
    m_appBar = new AppBar(this);

    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 8, 0, 8);
    listLayout->setSpacing(0);
    for (int i = 0; i < 8; ++i) {
        auto *entry = new QPushButton(list);
        // Object names count from 1 while _open() counts from 0: the button for index 0 is
        // settingsEntry1.
        entry->setObjectName(QStringLiteral("settingsEntry%1").arg(i + 1));
        entry->setProperty("variant", QStringLiteral("text"));
        entry->setIcon(screenIcon(QString::fromLatin1(kIcons[i])));
        entry->setIconSize(QSize(24, 24));
        entry->setCursor(Qt::PointingHandCursor);
        entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        entry->setStyleSheet(
            QStringLiteral("QPushButton { padding: 14px 16px; font-size: 16px; border-radius: 0;"
                           " text-align: left; color: palette(window-text); }"));
        // The index is captured by value, so each button keeps its own; a reference would dangle
        // once the loop is over.
        connect(entry, &QPushButton::clicked, this, [this, i] { _open(i); });
        listLayout->addWidget(entry);
        m_entries.push_back(entry);
    }
    listLayout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(scroll, 1);
    // Comes last because it needs the app bar and the filled m_entries.
    _retranslate();
}

// Reads the language at the time of the call, so a list kept across a language change goes stale.
QStringList SettingsPage::entryTitles()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    return {
        l10n.companyDetails(),
        l10n.standards(),
        l10n.reportTexts(),
        QStringLiteral("PDF-opmaak en teksten"),
        QStringLiteral("Rapport constateringen"),
        QStringLiteral("Standaard checklijsten"),
        QStringLiteral("Standaard brandmeldinstallaties"),
        l10n.isNl() ? QStringLiteral("Privacybeleid") : QStringLiteral("Privacy Policy"),
    };
}

void SettingsPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
    QWidget::changeEvent(event);
}

void SettingsPage::_retranslate()
{
    m_appBar->setTitle(AppLocalizations::current().settings());
    const QStringList titles = entryTitles();
    // value() returns an empty string for a missing index, so a title list that is too short gives
    // blank buttons rather than an invalid access.
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setText(titles.value(int(i)));
}

// The index is zero-based: the third button passes 2 and opens the report templates page.
void SettingsPage::_open(int entry)
{
    // Looked up before a page is made, so without a navigator no page is created that nobody would
    // take.
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    const PageTargets &targets = PageTargets::of(m_services);
    QWidget *page = nullptr;
    switch (entry) {
    case 0:
        page = targets.companyDetailsPage(m_services);
        break;
    case 1:
        page = targets.standardsPage(m_services);
        break;
    case 2:
        page = targets.reportTemplatesPage(m_services);
        break;
    case 3:
        page = targets.pdfOpmaakPage(m_services);
        break;
    case 4:
        page = targets.rapportConstateringenPage(m_services);
        break;
    case 5:
        page = targets.standardChecklistsPage(m_services);
        break;
    case 6:
        page = targets.brandmeldStandaardPage(m_services);
        break;
    case 7:
        page = new PrivacyScreen;
        break;
    // Any other index leaves here, so push() is not reached with page still null from its
    // initialisation.
    default:
        return;
    }
    navigator->push(page);
}
