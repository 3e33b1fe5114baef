#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;

// The searchable pick list of location names. Yields the tapped text, or nothing when it is
// closed otherwise. It does not change the list it was given and writes nothing. The first
// result is highlighted; the arrow keys move the highlight, also while typing in the search
// field, and Enter takes the highlighted result.
class LocationPickerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LocationPickerDialog(QStringList choices, QWidget *parent = nullptr);

    // Opens the dialog modally over `parent` and calls `done` once, with the chosen text or
    // nothing. The dialog deletes itself afterwards.
    static LocationPickerDialog *pick(QWidget *parent, const QStringList &choices,
                                      std::function<void(const std::optional<QString> &)> done);

    const std::optional<QString> &chosen() const { return m_chosen; }
    const QString &searchText() const { return _searchText; }
    // The choices shown for the current search text, in the order shown.
    QStringList _filtered() const;

    QLineEdit *searchField() const { return m_search; }
    QListWidget *resultList() const { return m_list; }
    QLabel *emptyLabel() const { return m_empty; }
    bool isShowingEmptyText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildList();
    void choose(QListWidgetItem *item);
    void placeInWindow();

    QStringList m_choices;
    QString _searchText;
    std::optional<QString> m_chosen;
    QLineEdit *m_search = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
};
