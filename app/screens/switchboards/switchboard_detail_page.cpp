/*
 * Stacks the app bar, the inspection's navigation bar and the switchboard editor without gaps, and
 * leaves all loading and storing to the editor.
 */
#include "screens/switchboards/switchboard_detail_page.h"

#include "l10n/app_localizations.h"
#include "screens/switchboards/switchboard_detail_view.h"
#include "widgets/app_bar.h"
#include "widgets/navigation_bar.h"

#include <QVBoxLayout>

SwitchboardDetailPage::SwitchboardDetailPage(qint64 switchboardId, qint64 inspectionId,
                                             ScreenServices services, QWidget *parent)
    : QWidget(parent), m_switchboardId(switchboardId), m_inspectionId(inspectionId)
{
    setObjectName(QStringLiteral("switchboardDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(AppLocalizations::current().switchboard());
    layout->addWidget(m_appBar);
    layout->addWidget(new InspectionNavBar(inspectionId, true, NavSection::switchboards, false, this));
    // The empty callbacks make the editor close this page by itself after saving or when the
    // record does not exist. The stretch of 1 below gives it the height the two bars leave over.
    m_view = new SwitchboardDetailView(switchboardId, inspectionId, services, {}, this);
    layout->addWidget(m_view, 1);
}

bool SwitchboardDetailPage::isLoading() const
{
    return m_view->isLoading();
}
