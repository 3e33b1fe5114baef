#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;

// A named switchboard of the inspection as the defect editor offers it: its installation
// component and its name.
struct SwitchboardChoice
{
    QString component;
    QString name;
};

// The look-up of a switchboard for a defect's naam/code: a search over component and name, a
// two-column list, and a tap that closes the dialog with the row's pair.
class SwitchboardPickerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SwitchboardPickerDialog(std::vector<SwitchboardChoice> choices, QWidget *parent = nullptr);

    // Shows the dialog over the context's window; the tapped pair, or nothing when it was closed.
    static std::optional<SwitchboardChoice> pick(QWidget *context,
                                                 const std::vector<SwitchboardChoice> &choices);

    const std::optional<SwitchboardChoice> &chosen() const { return m_chosen; }
    // The pairs shown for the current search text, in their order.
    std::vector<SwitchboardChoice> _filtered() const;

    QLineEdit *searchField() const { return m_search; }
    QListWidget *resultList() const { return m_list; }
    QLabel *emptyLabel() const { return m_empty; }
    bool isShowingEmptyText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _rebuild();
    void _choose(QListWidgetItem *item);

    std::vector<SwitchboardChoice> m_choices;
    std::vector<SwitchboardChoice> m_shown;
    std::optional<SwitchboardChoice> m_chosen;
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
};
