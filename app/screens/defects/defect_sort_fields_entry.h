#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;

// How the defects list is shown: as stored (and dragged), by classification, or by chosen fields.
enum class DefectSortMode { manual, classification, fields };
// The fields the list can be sorted by, in the order the sort menu offers them.
enum class DefectSortField { naamCode, location, locationA, locationB };

// The fields part of the sort menu: four rows with a box and, for a chosen field, its rank.
// A tap on a row toggles the field and leaves the menu open.
class DefectSortFieldsEntry : public QWidget
{
    Q_OBJECT
public:
    DefectSortFieldsEntry(std::function<void(DefectSortField)> onToggle, QWidget *parent = nullptr);

    void setChosen(const std::vector<DefectSortField> &chosen);
    QCheckBox *checkBox(DefectSortField field) const { return m_boxes.value(int(field)); }
    QWidget *row(DefectSortField field) const { return m_rows.value(int(field)); }
    // The rank badge of a field (hidden when the field is not chosen).
    QLabel *rankBadge(DefectSortField field) const { return m_badges.value(int(field)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(DefectSortField)> m_onToggle;
    QList<QWidget *> m_rows;
    QList<QCheckBox *> m_boxes;
    QList<QLabel *> m_badges;
};
