/*
 * Wraps a BrandmeldInstallatiesSection in a page with a fixed app bar above a scroll area, leaving
 * the loading and editing of the records to that section.
 */
#include "screens/fire_alarm/brandmeld_installaties_list_page.h"

#include "screens/fire_alarm/brandmeld_installaties_section.h"
#include "services/database/stores.h"
#include "widgets/app_bar.h"

#include <QScrollArea>
#include <QVBoxLayout>

BrandmeldInstallatiesListPage::BrandmeldInstallatiesListPage(qint64 inspectionId, ScreenServices services,
                                                             QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *appBar = new AppBar(this);
    appBar->setTitle(QStringLiteral("Brandmeldinstallaties"));
    layout->addWidget(appBar);
    auto *scroll = new QScrollArea(this);
    // Lets the body follow the width of the viewport; it scrolls once its content is taller.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // The cards keep a gap of 8 above each one.
    column->setContentsMargins(16, 8, 16, 16);
    m_section = new BrandmeldInstallatiesSection(inspectionId, services, body);
    column->addWidget(m_section);
    // Takes up the spare height, so a short list stays at the top.
    column->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
}
