#pragma once

#include "models/defect.h"
#include "widgets/record_list_model.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <vector>

// The rows of the defects list, in the order shown: the classification badge, the number with
// the location, the first line of the description, and which of the duplicate mark and the
// "Hersteld" chip the row shows.
class DefectListModel : public RecordListModel
{
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    // The rows of `shown`, numbered as in the stored list.
    void setDefects(const std::vector<Defect> &shown, const std::vector<Defect> &stored,
                    const QHash<qint64, bool> &repaired);
    static Row rowOf(const Defect &defect, qint64 number, bool repaired);
    // The fill of a classification badge.
    static QColor classificationColor(const QString &code);
};
