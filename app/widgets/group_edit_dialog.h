#pragma once

#include "models/measurement.h"

#include <QDialog>
#include <optional>

class CustomTextField;
class QPushButton;

// The answer of the group dialog: its three texts, each trimmed.
struct GroupEditResult
{
    QString omschrijving;
    QString groepNummer;
    QString puntNummer;
};

// "Groep toevoegen" / "Groep bewerken": the description, group number (L) and point number (P)
// of a measurement group. Collects the texts only; the caller stores them.
class GroupEditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GroupEditDialog(const std::optional<MeasurementGroup> &group, QWidget *parent = nullptr);

    // Shows the dialog modally; the answer on "Opslaan", nothing otherwise.
    static std::optional<GroupEditResult> ask(QWidget *context, const std::optional<MeasurementGroup> &group);

    // Set once "Opslaan" was pressed.
    const std::optional<GroupEditResult> &answer() const { return m_result; }

    CustomTextField *omschrijvingField() const { return m_omschrijving; }
    CustomTextField *groepField() const { return m_groep; }
    CustomTextField *puntField() const { return m_punt; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    CustomTextField *m_omschrijving;
    CustomTextField *m_groep;
    CustomTextField *m_punt;
    QPushButton *m_save;
    QPushButton *m_cancel;
    std::optional<GroupEditResult> m_result;
};
