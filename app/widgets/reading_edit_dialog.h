#pragma once

#include "models/measurement.h"

#include <QDialog>
#include <QMap>
#include <optional>

class CustomDropdown;
class CustomTextField;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The answer of the reading dialog.
struct ReadingEditResult
{
    QString puntNummer;
    QString metingType;
    QList<MeasurementValue> waarden;
};

// "Meting toevoegen" / "Meting bewerken": one reading's point number, type and values, from one
// of the measurement templates or as free label, value and unit rows. Collects the answer only;
// the caller stores it.
class ReadingEditDialog : public QDialog
{
    Q_OBJECT

public:
    static inline const QString freeInput = QStringLiteral("Handmatig (vrije invoer)");

    explicit ReadingEditDialog(const std::optional<MeasurementReading> &reading, QWidget *parent = nullptr);

    // Shows the dialog modally; the answer on "Opslaan", nothing otherwise.
    static std::optional<ReadingEditResult> ask(QWidget *context,
                                                const std::optional<MeasurementReading> &reading);

    const std::optional<ReadingEditResult> &answer() const { return m_result; }

    // The controls as the user sees them.
    struct FreeRow
    {
        CustomTextField *label;
        CustomTextField *value;
        CustomTextField *unit;
        QToolButton *remove;
        QWidget *row;
    };
    struct TemplateRow
    {
        QString label;
        CustomTextField *value;
        CustomDropdown *unitChoice; // null for a field with one unit
        QLabel *unitText;           // null for a field with several units
    };
    CustomTextField *puntField() const { return m_punt; }
    CustomDropdown *typeChoice() const { return m_type; }
    CustomDropdown *subTypeChoice() const { return m_subType; }
    CustomTextField *freeTypeField() const { return m_freeType; }
    const QList<FreeRow> &freeRows() const { return m_freeRows; }
    const QList<TemplateRow> &templateRows() const { return m_templateRows; }
    QPushButton *addRowButton() const { return m_addRow; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    const QString &chosenType() const { return m_chosenType; }

private:
    const MeasurementTypeTemplate *_template() const;
    void _onCategoryChanged(const QString &choice);
    void _initTemplateControllers(const MeasurementTypeTemplate &tmpl, const QList<MeasurementValue> &values);
    void _disposeTemplateControllers();
    void _addRow(const MeasurementValue &value = {});
    void _removeRow(QWidget *row);
    void _updateRemoveButtons();
    // Tab follows the screen: the first row, the template's or the free rows row by row, then
    // the buttons; rows added later take their place before the buttons.
    void _updateTabOrder();
    void _save();
    void _fit();

    QScrollArea *m_scroll = nullptr;
    CustomTextField *m_punt;
    CustomDropdown *m_type;
    QWidget *m_templatePanel;
    QVBoxLayout *m_templateLayout;
    CustomDropdown *m_subType = nullptr;
    QWidget *m_freePanel;
    QVBoxLayout *m_freeRowsLayout;
    CustomTextField *m_freeType;
    QPushButton *m_addRow;
    QPushButton *m_save;
    QPushButton *m_cancel;

    QString m_chosenType = freeInput;
    std::optional<QString> m_chosenSubType;
    QList<FreeRow> m_freeRows;
    QList<TemplateRow> m_templateRows;
    QMap<QString, QString> m_chosenUnits;
    std::optional<ReadingEditResult> m_result;
    // Told under the rows when "Opslaan" found no value to keep; a second press keeps the
    // reading without values.
    QLabel *m_noValues = nullptr;
    bool m_noValuesTold = false;
};
