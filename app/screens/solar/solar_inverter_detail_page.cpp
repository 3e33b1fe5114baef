/*
 * Stacks an app bar, a navigation bar and the inverter editor into one full page without margins.
 * The editor takes all the height left over and gets no callbacks, so saving with "Opslaan" or a
 * missing inverter closes this page.
 */
#include "screens/solar/solar_inverter_detail_page.h"

#include "widgets/app_bar.h"
#include "widgets/navigation_bar.h"

#include <QVBoxLayout>

SolarInverterDetailPage::SolarInverterDetailPage(qint64 inverterId, qint64 inspectionId,
                                                 ScreenServices services, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("solarInverterDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Omvormer"));
    layout->addWidget(m_appBar);
    layout->addWidget(new InspectionNavBar(inspectionId, true, NavSection::solar, false, this));
    m_view = new SolarInverterDetailView(inverterId, inspectionId, services, {}, this);
    layout->addWidget(m_view, 1);
}
