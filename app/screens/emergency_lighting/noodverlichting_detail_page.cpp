/*
 * Stacks the app bar, the navigation bar and the unit editor without gaps; the editor does the
 * loading and saving itself.
 */
#include "screens/emergency_lighting/noodverlichting_detail_page.h"

#include "widgets/app_bar.h"
#include "widgets/navigation_bar.h"

#include <QVBoxLayout>

NoodverlichtingDetailPage::NoodverlichtingDetailPage(qint64 unitId, qint64 inspectionId,
                                                     ScreenServices services, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId)
{
    setObjectName(QStringLiteral("noodverlichtingDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Noodverlichting"));
    layout->addWidget(m_appBar);
    layout->addWidget(new InspectionNavBar(inspectionId, true, NavSection::noodverlichting, false, this));
    // The empty callbacks leave closing to the editor's own default, since this page adds no
    // reaction to saving or to a missing unit.
    m_view = new NoodverlichtingDetailView(unitId, services, {}, this);
    layout->addWidget(m_view, 1);
}
