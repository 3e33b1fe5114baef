/*
 * Shows the answers of a switchboard record as two lists of items and passes each new answer on as
 * a change. The record stays with the editor: this block keeps one function that reads it and one
 * that stores a change. A click builds a complete answer map, sends it through m_change and then
 * rereads the record to set the items. The store therefore has to be done when m_change returns,
 * or the items show the old answers.
 */
#include "screens/switchboards/switchboard_checklist_block.h"

#include "l10n/app_localizations.h"
#include "screens/shared/detail_view_support.h"
#include "screens/switchboards/switchboard_checklists.h"
#include "widgets/checklist_item.h"

#include <QVBoxLayout>

// The first values come from record; every later read goes through currentRecord, so record itself
// is not kept.
SwitchboardChecklistBlock::SwitchboardChecklistBlock(const Switchboard &record, RecordSource currentRecord,
                                                     ChangeSink change, QWidget *parent)
    : QWidget(parent), m_record(std::move(currentRecord)), m_change(std::move(change))
{
    const AppLocalizations &t = AppLocalizations::current();
    const Switchboard &r = record;
    setObjectName(QStringLiteral("checklistsBlock"));
    auto *checklistColumn = new QVBoxLayout(this);
    checklistColumn->setContentsMargins(0, 0, 0, 0);
    checklistColumn->setSpacing(2);
    // The labels must run yes, no, not applicable: the header pairs them by position with the
    // answers "Ja", "Nee" and "N.v.t.", and choice is that answer, not the translated label.
    m_visualHeader = new ChecklistHeader(
        t.visualInspectionText(), [this](const QString &choice) { _setAllVisual(choice); },
        {t.yes(), t.no(), t.na()}, this);
    m_visualHeader->setObjectName(QStringLiteral("visualHeader"));
    checklistColumn->addWidget(m_visualHeader);
    for (const QString &item : Switchboard::visualInspectionItems()) {
        ChecklistItem::Config config;
        config.label = item;
        config.value = r.visualInspection().value(item, QStringLiteral("N.v.t."));
        config.showChoiceLabels = true;
        config.onChanged = [this, item](const QString &choice) { _answerVisual(item, choice); };
        auto *widget = new ChecklistItem(std::move(config), this);
        m_visualItems << widget;
        checklistColumn->addWidget(widget);
    }
    m_measurementsHeader = new ChecklistHeader(
        t.measurements(), [this](const QString &choice) { _setAllMeasurements(choice); },
        {nlEn("Ja", "Yes"), nlEn("Nee", "No"), nlEn("N.v.t.", "N/A")}, this);
    m_measurementsHeader->setObjectName(QStringLiteral("measurementsHeader"));
    checklistColumn->addWidget(m_measurementsHeader);
    for (const QString &item : Switchboard::measurementItems()) {
        ChecklistItem::Config config;
        config.label = item;
        config.value = r.measurements().value(item, QStringLiteral("N.v.t."));
        config.showChoiceLabels = true;
        config.onChanged = [this, item](const QString &choice) { _answerMeasurement(item, choice); };
        auto *widget = new ChecklistItem(std::move(config), this);
        m_measurementItems << widget;
        checklistColumn->addWidget(widget);
    }
}

void SwitchboardChecklistBlock::_answerVisual(const QString &item, const QString &choice)
{
    if (!m_record())
        return;
    SwitchboardChanges c;
    // The change carries the whole list, so the other answers are copied along with the new one.
    c.visualInspection = SwitchboardChecklists::answer(m_record()->visualInspection(), item, choice);
    m_change(c);
    _refreshChecklists();
}

void SwitchboardChecklistBlock::_answerMeasurement(const QString &item, const QString &choice)
{
    if (!m_record())
        return;
    SwitchboardChanges c;
    c.measurements = SwitchboardChecklists::answer(m_record()->measurements(), item, choice);
    m_change(c);
    _refreshChecklists();
}

void SwitchboardChecklistBlock::_setAllVisual(const QString &choice)
{
    // Needs no record check, as the map is built from the fixed items alone. Without a record the
    // change is still sent and the refresh returns early.
    SwitchboardChanges c;
    c.visualInspection = SwitchboardChecklists::setAll(Switchboard::visualInspectionItems(), choice);
    m_change(c);
    _refreshChecklists();
}

void SwitchboardChecklistBlock::_setAllMeasurements(const QString &choice)
{
    SwitchboardChanges c;
    c.measurements = SwitchboardChecklists::setAll(Switchboard::measurementItems(), choice);
    m_change(c);
    _refreshChecklists();
}

void SwitchboardChecklistBlock::_refreshChecklists()
{
    const std::optional<Switchboard> &record = m_record();
    if (!record)
        return;
    // The label doubles as the key in the answer map, so a label that differs from the item name
    // would show "N.v.t." whatever is stored.
    for (ChecklistItem *item : m_visualItems)
        item->setValue(record->visualInspection().value(item->label(), QStringLiteral("N.v.t.")));
    for (ChecklistItem *item : m_measurementItems)
        item->setValue(record->measurements().value(item->label(), QStringLiteral("N.v.t.")));
}
