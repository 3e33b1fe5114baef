#pragma once

#include "models/checklist.h"

#include <QDialog>

#include <optional>
#include <vector>

class ListRowCard;
class QPushButton;

// The choice of a standard checklist to start a checklist from: one option per template in the
// order given, with its name (or "(naamloos)") and its number of items. Tapping an option
// chooses it; closing the dialog otherwise ("Annuleren", Escape) chooses nothing. The arrow keys
// move between the options, Enter chooses the one with the focus.
class ChecklistTemplatePickerDialog : public QDialog
{
    Q_OBJECT

public:
    ChecklistTemplatePickerDialog(QWidget *context, std::vector<ChecklistTemplate> templates);

    static std::optional<ChecklistTemplate> pick(QWidget *context, std::vector<ChecklistTemplate> templates);

    const QList<ListRowCard *> &options() const { return m_options; }
    std::optional<ChecklistTemplate> chosen() const;
    QPushButton *cancelButton() const { return m_cancel; }

private:
    std::vector<ChecklistTemplate> m_templates;
    QList<ListRowCard *> m_options;
    QPushButton *m_cancel = nullptr;
    int m_chosen = -1;
};
