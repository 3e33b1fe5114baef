/*
 * Turns defects into the card rows of the list. setDefects maps each record id to its number in
 * the stored list, then builds one row per shown defect through rowOf and hands the rows to the
 * base model. Sorting or leaving out defects in the shown list therefore changes which cards
 * appear where, but not the number on a card.
 */
#include "screens/defects/defect_list_model.h"

#include "l10n/app_localizations.h"
#include "widgets/card_list_roles.h"

#include <QStringList>

namespace {

// The text goes in with the last arg(), so a "%1" typed in a location stays as it is. Without a
// location the title falls back to the localized label with the record id.
QString cardTitle(const Defect &defect, qint64 number)
{
    const QString full = defect.locationFull();
    return QStringLiteral("%1. %2").arg(number).arg(
        full.isEmpty() ? AppLocalizations::current().defectNumber(int(defect.id().value_or(0))) : full);
}

} // namespace

QColor DefectListModel::classificationColor(const QString &code)
{
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("Rd"), QColor(0xF4, 0x43, 0x36)}, {QStringLiteral("Or"), QColor(0xFF, 0x98, 0x00)},
        {QStringLiteral("Ge"), QColor(0xFB, 0xC0, 0x2D)}, {QStringLiteral("Bl"), QColor(0x21, 0x96, 0xF3)},
        {QStringLiteral("Pa"), QColor(0x9C, 0x27, 0xB0)}, {QStringLiteral("I"), QColor(0x54, 0x6E, 0x7A)},
    };
    // A code that is not in the table, the empty one included, gets the grey fill.
    return colors.value(code, QColor(0x9E, 0x9E, 0x9E));
}

DefectListModel::Row DefectListModel::rowOf(const Defect &defect, qint64 number, bool repaired)
{
    const qint64 id = defect.id().value_or(0);
    Row row;
    row.key = QStringLiteral("r:%1").arg(id);
    row.values.insert(CardRole::RecordId, id);
    row.values.insert(Qt::DisplayRole, cardTitle(defect, number));
    // One line of the description; more lines are marked with an ellipsis.
    const QString description = defect.description();
    // "Crack\nnear door" becomes "Crack …", while a description without a line break is equal to
    // its first line and stays unmarked.
    const QString firstLine = description.section(QLatin1Char('\n'), 0, 0);
    row.values.insert(CardRole::Subtitle,
                      firstLine == description ? firstLine : firstLine + QStringLiteral(" …"));
    row.values.insert(CardRole::BadgeColor, classificationColor(defect.classification()));
    row.values.insert(CardRole::BadgeLabel, defect.classification());
    row.values.insert(CardRole::BadgeText, defect.classification());
    // The names must match those DefectsListPage gives its card actions: every card shares one set
    // of actions, and a row can only hide some of them.
    QStringList hidden;
    if (!defect.isGemarkeerd())
        hidden << QStringLiteral("duplicateIcon");
    if (!repaired)
        hidden << QStringLiteral("hersteldChip");
    row.values.insert(CardRole::HiddenActions, hidden);
    return row;
}

void DefectListModel::setDefects(const std::vector<Defect> &shown, const std::vector<Defect> &stored,
                                 const QHash<qint64, bool> &repaired)
{
    // The numbers are gathered once by id, because the place of a defect in `shown` says nothing
    // about its place in `stored`.
    QHash<qint64, qint64> numbers;
    numbers.reserve(qsizetype(stored.size()));
    for (std::size_t i = 0; i < stored.size(); ++i)
        numbers.insert(stored[i].id().value_or(0), Defect::displayedNumber(stored, i));
    std::vector<Row> rows;
    rows.reserve(shown.size());
    for (const Defect &defect : shown) {
        const qint64 id = defect.id().value_or(0);
        rows.push_back(rowOf(defect, numbers.value(id), repaired.value(id, false)));
    }
    setRows(std::move(rows));
}
