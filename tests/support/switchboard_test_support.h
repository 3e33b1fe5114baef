#pragma once

// Helpers of the switchboard screen tests: the stored columns of a switchboard row read back
// as they are in the file, and typing into the editor's fields as a user does.

#include "services/platform/app_paths.h"
#include "utils/json.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

namespace switchboardtest {

// One column of one row, straight from the database file; nothing for NULL.
inline std::optional<QString> storedColumn(const QString &table, qint64 id, const QString &column)
{
    sqlite3 *handle = nullptr;
    std::optional<QString> result;
    if (sqlite3_open_v2(AppPaths::databasePath().toUtf8().constData(), &handle, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "database not readable";
        sqlite3_close(handle);
        return result;
    }
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(column, table).toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(statement, 1, id);
        if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    } else {
        ADD_FAILURE() << sqlite3_errmsg(handle);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return result;
}

inline std::optional<QString> switchboardColumn(qint64 id, const QString &column)
{
    return storedColumn(QStringLiteral("switchboards"), id, column);
}

// A JSON column of the switchboard, decoded.
inline Json switchboardJson(qint64 id, const QString &column)
{
    const std::optional<QString> text = switchboardColumn(id, column);
    return text && !text->isEmpty() ? jsonDecode(*text) : Json();
}

// Empties a line edit as a user does (select all, delete).
inline void clearLine(QLineEdit *edit)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
}

// Replaces the text of a line edit by typing.
inline void retype(QLineEdit *edit, const QString &text)
{
    clearLine(edit);
    QTest::keyClicks(edit, text);
}

// Replaces the whole text of a line edit in one edit, as a paste or an input method does: the
// field reports only the new text, not the steps of typing it.
inline void replaceAtOnce(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
}

} // namespace switchboardtest
