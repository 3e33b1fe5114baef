/*
 * Shows a spinner while the measurement groups of one switchboard load, with the group list and
 * its add button already built but hidden. The constructor queues the load, and the first loaded
 * signal swaps the spinner for the list and the button. The button is wired straight to the list,
 * so the section itself holds only the loading flag and widget pointers.
 */
#include "screens/switchboards/switchboard_measurements_section.h"

#include "screens/switchboards/measurement_group_list.h"
#include "services/database/stores.h"
#include "widgets/busy_spinner.h"
#include "widgets/screen_icons.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

SwitchboardMeasurementsSection::SwitchboardMeasurementsSection(qint64 inspectionId, qint64 switchboardId,
                                                               Stores &database, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_spinner = new BusySpinner(this);
    layout->addSpacing(16);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    layout->addSpacing(16);

    MeasurementGroupList::Config config;
    config.inspectionId = inspectionId;
    config.switchboardId = switchboardId;
    config.keyPrefix = QStringLiteral("switchboard_measurement_group_");
    config.fitsContent = true;
    m_list = new MeasurementGroupList(config, database, this);
    m_list->hide();
    layout->addWidget(m_list);
    m_addGroup =
        new QPushButton(screenIcon(QStringLiteral("playlist_add")), QStringLiteral("Groep toevoegen"), this);
    m_addGroup->setProperty("variant", QStringLiteral("text"));
    m_addGroup->hide();
    layout->addWidget(m_addGroup, 0, Qt::AlignLeft);
    connect(m_addGroup, &QPushButton::clicked, m_list, &MeasurementGroupList::addGroup);

    connect(m_list, &MeasurementGroupList::loaded, this, [this, layout] {
        if (!m_loading)
            return;
        m_loading = false;
        // The spinner and its spacing go for good; later loads keep the cards until new data arrive.
        while (layout->count() > 0 && layout->itemAt(0)->widget() != m_list) {
            // takeAt() hands the item over, so it is deleted here; a spacing item has no widget,
            // and deleting null does nothing.
            QLayoutItem *item = layout->takeAt(0);
            delete item->widget();
            delete item;
        }
        m_spinner = nullptr;
        m_list->show();
        m_addGroup->show();
    });
    // Runs once control returns to the event loop, and is dropped if the section is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { m_list->load(); });
}
