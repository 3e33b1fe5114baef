/*
 * Keeps the sampling items of one inspection in step in three places: the database, m_items and
 * the section's table. A change is written to the database first, then made in m_items, then shown
 * through the section's setItems, so a write that throws leaves list and table as they were.
 * buildSection() has to come before an add or a removal, because both refresh m_steekproef without
 * testing it.
 */
#include "screens/inspection/steekproef_items_controller.h"

#include "screens/inspection/steekproef_section.h"
#include "services/database/general_sections_store.h"
#include "services/database/stores.h"
#include "widgets/guarded.h"

#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcDetails)

SteekproefItemsController::SteekproefItemsController(qint64 inspectionId, Stores &db, QWidget *page)
    : QObject(page), m_inspectionId(inspectionId), m_db(db), m_page(page)
{
}

SteekproefSection *SteekproefItemsController::buildSection(QWidget *content)
{
    m_steekproef = new SteekproefSection(
        [this] { guarded(m_page, lcDetails, "adding a sampling item", [this] { _addSteekproef(); }); },
        [this](const SteekproefItem &item) {
            // The item is captured by value, so the removal keeps its own copy while the table is
            // rebuilt.
            guarded(m_page, lcDetails, "removing a sampling item", [this, item] { _deleteSteekproef(item); });
        },
        content);
    return m_steekproef;
}

// ---- Sampling ----

std::optional<SteekproefPlan> SteekproefItemsController::_lookupSteekproef(qint64 omvangPartij) const
{
    return lookupSteekproef(omvangPartij);
}

void SteekproefItemsController::_addSteekproef()
{
    // The dialog runs its own event loop, in which the page can go and take this controller, its
    // child, along. The callback therefore goes through self and tests it first.
    const QPointer<SteekproefItemsController> self(this);
    SteekproefDialog dialog([this](qint64 size) { return _lookupSteekproef(size); },
                            [self](const QString &beschrijving, qint64 omvang, const SteekproefPlan &plan) {
                                if (!self)
                                    return false;
                                // The new item has no id yet; the insert supplies it, and the copy
                                // kept in m_items carries it so that the item can be removed
                                // later.
                                const SteekproefItem item(std::nullopt, self->m_inspectionId, beschrijving,
                                                          omvang, plan.n, plan.g, plan.f);
                                qint64 id = 0;
                                if (!guarded(self->m_page, lcDetails, "adding a sampling item failed:", [&] {
                                        id = self->m_db.generalSections().insertSteekproefItem(item);
                                    }))
                                    return false;
                                // The row is already stored by now, so the answer stays true:
                                // false would keep the dialog open and invite a second insert.
                                if (!self)
                                    return true;
                                self->m_items.push_back(item.copyWith(id));
                                self->m_steekproef->setItems(self->m_items);
                                return true;
                            },
                            m_page);
    dialog.exec();
}

void SteekproefItemsController::_deleteSteekproef(const SteekproefItem &item)
{
    // Without an id there is no row to address in the database.
    if (!item.id())
        return;
    m_db.generalSections().deleteSteekproefItem(*item.id());
    // Looked up by id, as the argument is a copy and not an element of m_items.
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [&](const SteekproefItem &i) { return i.id() == item.id(); });
    if (it != m_items.end())
        m_items.erase(it);
    m_steekproef->setItems(m_items);
}
