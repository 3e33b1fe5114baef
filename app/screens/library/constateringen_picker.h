#pragma once

#include "models/rapport_constatering.h"

#include "widgets/record_list_model.h"

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <optional>
#include <vector>

class CardListView;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QStackedWidget;
class RecordFilterProxy;

// The defect classification of a finding's qualification code: "Er" gives "Rd", "NO" gives
// "Pa", "Or", "Ge" and "Bl" stay, anything else (other letter cases included) gives "Ge".
QString mapKwalificatie(const QString &kwalificatie);

// The colour of a qualification code's dot: "Er" red, "Or" orange, "Ge" amber, "Bl" blue, every
// other code grey. Codes compare exactly.
QColor kwalificatieKleur(const QString &kwalificatie);

// The label of the group a finding is filed under: its group, or "—" when it has none.
QString groepLabel(const RapportConstatering &constatering);

// The rows of a list of findings, grouped: a header per group label in plain code-unit order,
// then the group's findings in the order given (CardRole::Source is a finding's place in the list).
std::vector<RecordListModel::Row> constateringRows(const std::vector<RapportConstatering> &constateringen);

// The modal look-up of a finding of the findings library: narrowed by group, description and a
// search text; tapping a finding closes the dialog with it. The picker only reads what it is given.
class ConstateringenPicker : public QDialog
{
    Q_OBJECT

public:
    explicit ConstateringenPicker(std::vector<RapportConstatering> constateringen, QWidget *parent = nullptr);

    // Shows the picker over the context's window and answers the tapped finding, or nothing when
    // the dialog was closed.
    static std::optional<RapportConstatering> pick(QWidget *context,
                                                   const std::vector<RapportConstatering> &constateringen);

    const std::optional<RapportConstatering> &chosen() const { return m_chosen; }

    QLineEdit *searchField() const { return m_search; }
    QListWidget *groepList() const { return m_groepList; }
    QListWidget *beschrijvingList() const { return m_beschrijvingList; }
    QListView *resultList() const;
    // The text shown in place of a column's empty list; empty while the list has entries.
    QString groepEmptyText() const;
    QString beschrijvingEmptyText() const;
    // The text shown in place of an empty result list; empty while findings pass.
    QString noResultsText() const;
    QStringList groepEntries() const;
    QStringList beschrijvingEntries() const;
    // The result rows as shown: "# label" for a header, the description for a finding.
    QStringList resultRows() const;

    void _selectGroep(const QString &label);
    void _selectBeschrijving(const QString &beschrijving);
    std::vector<RapportConstatering> _filtered() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Column
    {
        QListWidget *list = nullptr;
        QLabel *empty = nullptr;
        QStackedWidget *stack = nullptr;
    };
    Column _selectionColumn(const QString &title, QWidget *parent, QFrame **box);
    void _fillColumn(Column &column, const QStringList &texts, const std::optional<QString> &selected,
                     const QString &emptyText);
    void _fillColumns();
    void _refilter();
    void _tapResult(const QModelIndex &index);

    std::vector<RapportConstatering> m_constateringen;
    QString m_search_text;
    std::optional<QString> m_groep;
    std::optional<QString> m_beschrijving;
    std::optional<RapportConstatering> m_chosen;

    QLineEdit *m_search = nullptr;
    Column m_groepColumn;
    Column m_beschrijvingColumn;
    QListWidget *m_groepList = nullptr;
    QListWidget *m_beschrijvingList = nullptr;
    QStackedWidget *m_resultStack = nullptr;
    RecordListModel *m_model = nullptr;
    RecordFilterProxy *m_proxy = nullptr;
    CardListView *m_results = nullptr;
    QLabel *m_noResults = nullptr;
};
