/*
 * Stacks the app bar, the inspection's navigation bar and the thermogram editor in one column
 * without margins or gaps, and leaves the loading and editing to the editor.
 */
#include "screens/thermography/thermogram_detail_page.h"

#include "screens/thermography/thermogram_detail_view.h"
#include "services/database/stores.h"
#include "widgets/app_bar.h"
#include "widgets/navigation_bar.h"

#include <QVBoxLayout>

ThermogramDetailPage::ThermogramDetailPage(qint64 thermogramId, qint64 inspectionId, ScreenServices services,
                                           QWidget *parent)
    : QWidget(parent), m_thermogramId(thermogramId), m_inspectionId(inspectionId)
{
    setObjectName(QStringLiteral("thermogramDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Thermogram"));
    layout->addWidget(m_appBar);
    layout->addWidget(new InspectionNavBar(inspectionId, true, NavSection::thermografie, false, this));
    // The empty callbacks make the editor close this page itself, after saving or when the
    // thermogram does not exist.
    m_view = new ThermogramDetailView(thermogramId, inspectionId, services, {}, this);
    // The stretch gives the editor the height the two bars leave over.
    layout->addWidget(m_view, 1);
}

bool ThermogramDetailPage::isLoading() const
{
    return m_view->isLoading();
}
