#pragma once

// Shared by the targets of the workbook imports: a workbook built from the input (a sheet whose
// first row holds the import's own column titles, some left out or moved, then rows of cells of
// every kind with texts the import looks for) and written as .xlsx, or the input's bytes as the
// file; then the import reads that file into a scratch database.

#include "fuzz_answers.h"
#include "fuzz_support.h"
#include "services/database/database_service.h"
#include "services/platform/app_paths.h"
#include "services/readers/xlsx_workbook.h"
#include "services/sql/sql_database.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace fuzz {

// A scratch home of its own with a fresh database every thousand runs, so that what the runs
// stored does not pile up.
class ScratchHome
{
public:
    DatabaseService &database()
    {
        if (!m_database || ++m_runs % 1000 == 0) {
            m_database.reset();
            // In memory where the machine has it: a run is a few writes and commits.
            const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
            m_dir = shm ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/rovelin-fuzz-XXXXXX"))
                        : std::make_unique<QTemporaryDir>();
            AppPaths::setRoot(m_dir->path());
            m_database = std::make_unique<DatabaseService>(AppPaths::databasePath());
            // Nothing here must survive a power cut.
            m_database->database().execute(QStringLiteral("PRAGMA synchronous = OFF"));
        }
        return *m_database;
    }
    QString filePath(const QString &name) const { return m_dir->filePath(name); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DatabaseService> m_database;
    int m_runs = 0;
};

inline SheetCell cell(FuzzedDataProvider &in, const Vocabulary &texts)
{
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return SheetCell();
    case 1:
        return SheetCell::integer(in.ConsumeIntegral<qint64>());
    case 2: {
        static const double kOdd[] = {0.5,      -2.5,   1e300,   -1e300,
                                      4.9e-324, 9.3e18, -9.3e18, std::numeric_limits<double>::infinity()};
        return SheetCell::real(in.ConsumeBool() ? in.PickValueInArray(kOdd)
                                                : in.ConsumeFloatingPoint<double>());
    }
    case 3:
        return SheetCell::boolean(in.ConsumeBool());
    default:
        return SheetCell::text(QString::fromStdString(word(in, texts)));
    }
}

// The .xlsx bytes of a workbook grown from the input: a first sheet (named sheetName or not)
// whose title row is the titles with some left out, moved or doubled, then up to 40 rows.
inline QByteArray workbookBytes(FuzzedDataProvider &in, const QString &sheetName, const QStringList &titles,
                                const Vocabulary &texts)
{
    XlsxWorkbook workbook;
    const QString name = in.ConsumeBool() ? sheetName : QStringLiteral("Blad1");
    workbook.sheet(name);
    workbook.deleteSheet(XlsxWorkbook::defaultSheetName);
    XlsxSheet &sheet = workbook.sheet(name);
    Vocabulary all = texts;
    for (const QString &title : titles)
        all.push_back(title.toStdString());
    if (in.ConsumeIntegralInRange<int>(0, 5) != 0) {
        SheetRow header;
        for (const QString &title : titles) {
            const int choice = in.ConsumeIntegralInRange<int>(0, 9);
            if (choice == 0)
                continue; // left out
            if (choice == 1)
                header.append(cell(in, all)); // something else in its place
            else
                header.append(SheetCell::text(choice == 2 ? QStringLiteral("  ") + title.toUpper() : title));
        }
        sheet.appendRow(header);
    }
    const int rows = in.ConsumeIntegralInRange<int>(0, 40);
    for (int r = 0; r < rows && in.remaining_bytes() > 0; ++r) {
        SheetRow row;
        const int columns = in.ConsumeIntegralInRange<int>(0, int(titles.size()) + 2);
        for (int c = 0; c < columns; ++c)
            row.append(cell(in, all));
        sheet.appendRow(row);
    }
    return workbook.encode();
}

// Runs one import of the input: the bytes as they are when they start like a ZIP (a mutated
// workbook), else a workbook grown from them. The import may refuse only with an AppException.
inline void importWorkbook(const uint8_t *data, size_t size, ScratchHome &home, const QString &sheetName,
                           const QStringList &titles, const Vocabulary &texts,
                           const std::function<void(DatabaseService &, const QString &)> &import)
{
    if (size > 256 * 1024)
        return;
    DatabaseService &database = home.database();
    refusesOnlyWithAppException([&] {
        QByteArray bytes = fuzz::bytes(data, size);
        if (!bytes.startsWith("PK")) {
            FuzzedDataProvider in(data, size);
            bytes = workbookBytes(in, sheetName, titles, texts);
        }
        const QString path = home.filePath(QStringLiteral("invoer.xlsx"));
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
        file.close();
        import(database, path);
    });
}

} // namespace fuzz
