#pragma once

#include "models/company_details.h"

#include <QList>
#include <QObject>

#include <optional>
#include <vector>

class Stores;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// A grey note of the company page, in plain text and wrapped.
QLabel *companyNote(const QString &text, QWidget *parent, const QString &name);

// The inspectors and the measuring instruments of the company page: a card per row with its edit
// and delete buttons, the add buttons, and a note while a list is empty. An editor opens over the
// page; the cards are read anew once it answers that it stored something.
class CompanyStaffSection : public QObject
{
    Q_OBJECT
public:
    CompanyStaffSection(Stores &db, QWidget *page);

    // Adds both sections to the page's column.
    void build(QVBoxLayout *column, QWidget *content);
    // Takes over the lists as read and shows their cards.
    void show(std::vector<CompanyInspector> inspectors, std::vector<MeasurementInstrument> instruments);

    const std::vector<CompanyInspector> &inspectors() const { return m_inspectors; }
    const std::vector<MeasurementInstrument> &instruments() const { return m_instruments; }
    QPushButton *addInspectorButton() const { return m_addInspector; }
    QPushButton *addInstrumentButton() const { return m_addInstrument; }
    QLabel *noInspectorsLabel() const { return m_noInspectors; }
    QLabel *noInstrumentsLabel() const { return m_noInstruments; }
    // The cards as shown, in list order.
    QList<QWidget *> inspectorCards() const;
    QList<QWidget *> instrumentCards() const;

    // An instrument card's title and its subtitle lines (empty when it has none).
    static QString instrumentTitle(const MeasurementInstrument &instrument);
    QString _buildInstrumentSubtitle(const MeasurementInstrument &instrument) const;
    QString _inspectorNameForId(std::optional<qint64> id) const;

    void _addInspector();
    void _editInspector(const CompanyInspector &inspector);
    void _deleteInspector(const CompanyInspector &inspector);
    void _addInstrument();
    void _editInstrument(const MeasurementInstrument &instrument);
    void _deleteInstrument(const MeasurementInstrument &instrument);
    void _refreshInspectors();
    void _refreshInstruments();

private:
    void _rebuildInspectorCards();
    void _rebuildInstrumentCards();

    Stores &m_db;
    QWidget *m_page;
    std::vector<CompanyInspector> m_inspectors;
    std::vector<MeasurementInstrument> m_instruments;
    QPushButton *m_addInspector = nullptr;
    QLabel *m_noInspectors = nullptr;
    QVBoxLayout *m_inspectorList = nullptr;
    QPushButton *m_addInstrument = nullptr;
    QLabel *m_noInstruments = nullptr;
    QVBoxLayout *m_instrumentList = nullptr;
};
