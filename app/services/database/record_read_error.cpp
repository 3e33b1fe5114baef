/*
 * Works out, after a stored row failed to become a record, which column is to blame, and adds that
 * to the message. Text columns that open like JSON are the only candidates; they are tested first
 * for nesting and then by actually parsing them. Whatever cannot be determined is left out of the
 * message.
 */
#include "services/database/record_read_error.h"

#include "utils/json.h"

namespace {

// A text that a JSON reader would be given: it opens an array or an object.
bool looksLikeJson(const QString &text)
{
    // The first character that is not a space decides; an empty or blank text gives false.
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        return c == u'[' || c == u'{';
    }
    return false;
}

std::optional<QString> unreadableJsonColumn(const RowMap &row)
{
    for (const auto &[column, value] : row) {
        if (!value.isText() || !looksLikeJson(value.asText()))
            continue;
        try {
            jsonDecode(value.asText());
        } catch (const FormatException &) {
            return column;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> tooDeeplyNestedColumn(const RowMap &row)
{
    for (const auto &[column, value] : row)
        if (value.isText() && looksLikeJson(value.asText()) &&
            jsonNestedTooDeep(value.asText().toUtf8(), kJsonMaxDepth))
            return column;
    return std::nullopt;
}

QString recordReadFailureText(const QString &table, const RowMap &row, const QString &message)
{
    QStringList where;
    if (!table.isEmpty())
        where << QStringLiteral("tabel %1").arg(table);
    // An id that is null or not an integer leaves out the record part.
    if (row.contains(QStringLiteral("id")) && row.value(QStringLiteral("id")).isInt())
        where << QStringLiteral("record %1").arg(row.value(QStringLiteral("id")).asInt());
    // Nesting is tested over all columns first, so a later column that is too deep is named before
    // an earlier one that is malformed.
    std::optional<QString> column = tooDeeplyNestedColumn(row);
    if (!column)
        column = unreadableJsonColumn(row);
    if (column)
        where << QStringLiteral("kolom %1").arg(*column);
    if (where.isEmpty())
        return message;
    return QStringLiteral("%1 (%2)").arg(message, where.join(QStringLiteral(", ")));
}
