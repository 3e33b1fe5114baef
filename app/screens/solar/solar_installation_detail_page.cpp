/*
 * Stacks the app bar, the inspection's navigation bar and the installation editor without gaps;
 * loading and saving are left to the editor.
 */
#include "screens/solar/solar_installation_detail_page.h"

#include "l10n/app_localizations.h"
#include "widgets/app_bar.h"
#include "widgets/navigation_bar.h"

#include <QVBoxLayout>

SolarInstallationDetailPage::SolarInstallationDetailPage(qint64 installationId, qint64 inspectionId,
                                                         ScreenServices services, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("solarInstallationDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(AppLocalizations::current().solarInstallation());
    layout->addWidget(m_appBar);
    layout->addWidget(new InspectionNavBar(inspectionId, true, NavSection::solar, false, this));
    // The empty callbacks mean the page itself is not told of saves, closing or a missing record.
    m_view = new SolarInstallationDetailView(installationId, inspectionId, services, {}, this);
    // The stretch gives the editor the height the bars leave.
    layout->addWidget(m_view, 1);
}
