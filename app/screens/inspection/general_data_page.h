#pragma once

#include "models/company_details.h"
#include "models/general_data.h"
#include "screens/screen_services.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class AppBar;
class CustomDropdown;
class CustomTextField;
class Stores;
class FlowLayout;
class PostcodePlaatsFields;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The general data of one inspection: client, installation responsible, inspection address,
// inspecting company with its final responsible and author, the company inspectors who took
// part and the company's measuring instruments that were used. Every change is written at
// once; "Volgende" leads on to the inspection details.
class GeneralDataPage : public QWidget
{
    Q_OBJECT
public:
    GeneralDataPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~GeneralDataPage() override;

    // The stored list of inspector names read back: split at every run of commas, semicolons
    // and line breaks, trimmed, empty pieces dropped, each name once.
    static QStringList parseInspectors(const QString &stored);
    // The stored list of instrument ids read back: split at ",", trimmed, integers kept, each once.
    static QList<qint64> parseInstruments(const QString &stored);
    // An instrument's chip text and tooltip.
    static QString instrumentLabel(const MeasurementInstrument &instrument);
    static QString instrumentTooltip(const MeasurementInstrument &instrument,
                                     const std::vector<CompanyInspector> &inspectors);

    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    const std::optional<GeneralData> &record() const { return m_record; }
    const QStringList &selectedInspectors() const { return m_selectedNames; }
    const QList<qint64> &selectedInstruments() const { return m_selectedIds; }
    const std::optional<QString> &author() const { return m_author; }

    AppBar *appBar() const { return m_appBar; }
    // The text field with the given `GeneralData` field name ("clientCompany", …, postcode and
    // city fields included); null for another name.
    CustomTextField *field(const QString &name) const;
    CustomDropdown *authorDropdown() const { return m_authorDropdown; }
    QToolButton *authorClearButton() const { return m_authorClear; }
    QWidget *inspectorChipArea() const { return m_inspectorChips; }
    QWidget *otherNameChipArea() const { return m_otherChips; }
    QWidget *instrumentChipArea() const { return m_instrumentChips; }
    QLabel *noInspectorsLabel() const { return m_noInspectors; }
    QLabel *noInstrumentsLabel() const { return m_noInstruments; }
    QPushButton *nextButton() const { return m_next; }

    void _loadData();
    // Writes the record with everything the page shows; answers whether it was written.
    bool _autoSave();
    // The selected names, company inspectors first in their order, then the others in
    // character-code order.
    QStringList _orderedSelectedInspectors() const;

private:
    void _load();
    void _build();
    void _fillFields();
    void _takeSelections();
    void _rebuildAuthor();
    void _rebuildInspectorChips();
    void _rebuildInstrumentChips();
    void _reloadAfterReturn();
    void _toggleInspector(const QString &name, bool on);
    void _toggleInstrument(qint64 id, bool on);
    void _setAuthor(const std::optional<QString> &author);
    void _onNext();

    qint64 m_inspectionId;
    ScreenServices m_services;
    Stores &m_db;

    bool m_loading = true;
    std::optional<GeneralData> m_record;
    std::vector<CompanyInspector> m_inspectors;
    std::vector<MeasurementInstrument> m_instruments;
    QStringList m_selectedNames; // insertion-ordered set
    QList<qint64> m_selectedIds; // insertion-ordered set
    std::optional<QString> m_author;

    AppBar *m_appBar = nullptr;
    QStackedWidget *m_body = nullptr;
    std::vector<std::pair<QString, CustomTextField *>> m_fields;
    std::vector<PostcodePlaatsFields *> m_postcodeFields;
    CustomDropdown *m_authorDropdown = nullptr;
    QToolButton *m_authorClear = nullptr;
    QLabel *m_noInspectors = nullptr;
    QWidget *m_inspectorChips = nullptr;
    FlowLayout *m_inspectorFlow = nullptr;
    QWidget *m_otherChips = nullptr;
    FlowLayout *m_otherFlow = nullptr;
    QLabel *m_noInstruments = nullptr;
    QWidget *m_instrumentChips = nullptr;
    FlowLayout *m_instrumentFlow = nullptr;
    QPushButton *m_next = nullptr;
};
