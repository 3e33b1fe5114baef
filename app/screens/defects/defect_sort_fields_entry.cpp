/*
 * Builds the rows with a checkbox and rank badge that pick the sort fields, and reports each click
 * through one callback. The widget does not keep the choice itself: a click calls m_onToggle, and
 * the owner answers with setChosen, which sets boxes and badges from the full list. The widget
 * lists, kAllFields and the enum values share one index, so they must stay in the same order.
 */
#include "screens/defects/defect_sort_fields_entry.h"

#include "l10n/app_localizations.h"
#include "widgets/app_theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

QString fieldLabel(DefectSortField field)
{
    const AppLocalizations &t = AppLocalizations::current();
    switch (field) {
    case DefectSortField::naamCode:
        return t.sortByNaamCode();
    case DefectSortField::location:
        return t.sortByLocation();
    case DefectSortField::locationA:
        return t.sortByLocationA();
    case DefectSortField::locationB:
        return t.sortByLocationB();
    }
    return {};
}

// The position here must equal the enum value: setChosen finds widgets by int(field), and
// eventFilter turns a row index back into a field.
const std::array<DefectSortField, 4> kAllFields = {DefectSortField::naamCode, DefectSortField::location,
                                                   DefectSortField::locationA, DefectSortField::locationB};

} // namespace

DefectSortFieldsEntry::DefectSortFieldsEntry(std::function<void(DefectSortField)> onToggle, QWidget *parent)
    : QWidget(parent), m_onToggle(std::move(onToggle))
{
    setObjectName(QStringLiteral("sortFieldsEntry"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 8, 0);
    column->setSpacing(0);
    const QColor primary = AppTheme::colors().primary;
    for (DefectSortField field : kAllFields) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("sortFieldRow"));
        row->setCursor(Qt::PointingHandCursor);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 8, 4);
        line->setSpacing(8);
        auto *box = new QCheckBox(row);
        // clicked comes from the user only, not from setChecked, so setChosen cannot set off
        // another toggle.
        connect(box, &QCheckBox::clicked, this, [this, field] {
            if (m_onToggle)
                m_onToggle(field);
        });
        line->addWidget(box);
        auto *label = new QLabel(fieldLabel(field), row);
        // The label and the badge let the mouse through, so that a click on them reaches the row
        // and its event filter.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(label, 1);
        auto *badge = new QLabel(row);
        badge->setObjectName(QStringLiteral("rankBadge"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(18, 18);
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 9px;"
                                            " font-size: 11px; font-weight: bold; }")
                                 .arg(primary.name()));
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge->hide();
        line->addWidget(badge);
        row->installEventFilter(this);
        column->addWidget(row);
        m_rows << row;
        m_boxes << box;
        m_badges << badge;
    }
}

// The place in `chosen` is the rank: with {locationB, location}, locationB shows 1 and location
// shows 2. Fields not in the list lose their tick and badge, so an empty list clears all rows.
void DefectSortFieldsEntry::setChosen(const std::vector<DefectSortField> &chosen)
{
    for (DefectSortField field : kAllFields) {
        const auto it = std::find(chosen.begin(), chosen.end(), field);
        const bool on = it != chosen.end();
        // Keeps the checkbox silent while its state is set from outside; the blocker ends with
        // each pass of the loop.
        const QSignalBlocker blocker(m_boxes[int(field)]);
        m_boxes[int(field)]->setChecked(on);
        m_badges[int(field)]->setVisible(on);
        m_badges[int(field)]->setText(on ? QString::number(int(it - chosen.begin()) + 1) : QString());
    }
}

bool DefectSortFieldsEntry::eventFilter(QObject *watched, QEvent *event)
{
    // The cast pointer is only compared with the stored rows; anything else gives -1 and goes to
    // the base class.
    const int index = int(m_rows.indexOf(static_cast<QWidget *>(watched)));
    if (index >= 0 && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (m_onToggle)
                m_onToggle(kAllFields[std::size_t(index)]);
            // The release is used up here, so it does not travel on to the menu and close it. A
            // click on the checkbox itself is handled by the box and does not toggle the field a
            // second time here.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
