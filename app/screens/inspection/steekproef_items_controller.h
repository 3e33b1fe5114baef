#pragma once

#include "models/final_assessment.h"
#include "utils/steekproef_plan.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

class Stores;
class QWidget;
class SteekproefSection;

// The sampling items of the inspection details page: the section that shows them, the dialog
// that adds one and the removal of one. Each change is written at once.
class SteekproefItemsController : public QObject
{
    Q_OBJECT
public:
    SteekproefItemsController(qint64 inspectionId, Stores &db, QWidget *page);

    // Makes the section in the page's content.
    SteekproefSection *buildSection(QWidget *content);
    const std::vector<SteekproefItem> &items() const { return m_items; }
    // Takes over the items as read; the page shows them with its other fields.
    void setItems(std::vector<SteekproefItem> items) { m_items = std::move(items); }

    void _addSteekproef();
    void _deleteSteekproef(const SteekproefItem &item);
    std::optional<SteekproefPlan> _lookupSteekproef(qint64 omvangPartij) const;

private:
    qint64 m_inspectionId;
    Stores &m_db;
    QWidget *m_page;
    std::vector<SteekproefItem> m_items;
    SteekproefSection *m_steekproef = nullptr;
};
