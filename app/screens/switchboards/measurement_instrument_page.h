#pragma once

#include "models/company_details.h"

#include <QWidget>

#include <optional>
#include <vector>

class AppBar;
class CustomTextField;
class Stores;
class QComboBox;
class QPushButton;
class QStackedWidget;

// Adds or edits one measuring instrument of the company: identification, calibration, status and
// the inspector it belongs to. Writes only on "Opslaan", which closes the page with the answer
// true; leaving otherwise writes nothing.
class MeasurementInstrumentPage : public QWidget
{
    Q_OBJECT
public:
    MeasurementInstrumentPage(std::optional<MeasurementInstrument> instrument, Stores &database,
                              QWidget *parent = nullptr);

    bool isNew() const { return !m_instrument.has_value(); }
    bool isLoading() const { return m_loading; }
    std::optional<qint64> linkedInspectorId() const { return m_linkedId; }
    AppBar *appBar() const { return m_appBar; }
    QPushButton *appBarSaveButton() const { return m_barSave; }
    QPushButton *saveButton() const { return m_save; }
    // The text field of a column ("fabrikant", "model", …, "status"); null for another name.
    CustomTextField *field(const QString &column) const;
    QComboBox *inspectorChoice() const { return m_inspectorChoice; }

    void _loadData();
    void _save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _build();
    void _fillInspectorChoice();

    std::optional<MeasurementInstrument> m_instrument;
    Stores &m_db;
    bool m_loading = true;
    std::vector<CompanyInspector> m_inspectors;
    std::optional<qint64> m_linkedId;

    AppBar *m_appBar = nullptr;
    QPushButton *m_barSave = nullptr;
    QPushButton *m_save = nullptr;
    QStackedWidget *m_body = nullptr;
    std::vector<std::pair<QString, CustomTextField *>> m_fields;
    QComboBox *m_inspectorChoice = nullptr;
};
