/*
 * Writes the geometry of the title-page blocks as rows of a workbook sheet and reads such rows
 * back into a layout. One table, blokken(), pairs each row name with a getter and a setter and
 * drives both directions, so they agree on names and fields. Reading maps the header titles to
 * columns, finds the block for each row and folds every complete row into a running copy of the
 * layout. The four numbers travel by position, so their order must be the same in the getter, the
 * setter and the sheet columns.
 */
#include "services/workbooks/titelpagina_layout_sheet.h"

#include "services/readers/xlsx_workbook.h"

#include <QHash>

#include <array>
#include <cmath>

namespace {

const QString kSheetName = QStringLiteral("Titelpagina layout");

// The four numbers of one block: centre x, centre y, width, height.
using Geometry = std::array<double, 4>;

// Ties a row name to the fields of one block. lees and schrijf are plain function pointers, which
// works because the lambdas that fill them capture nothing; schrijf returns a changed copy and
// leaves its input as it was.
struct Blok
{
    QString element;
    Geometry (*lees)(const TitlePage &);
    TitlePage (*schrijf)(const TitlePage &, const Geometry &);
};

// Pastes the prefix onto X, Y, W and H: with title it reads titleX(), titleY(), titleW() and
// titleH(), and sets the members of the same names in the changes. Only those four are set, so
// copyWith gets no change for the other blocks. A prefix needs all four names in both TitlePage
// and TitlePageChanges to compile.
#define ROVELIN_BLOK(name, prefix)                                                                           \
    Blok                                                                                                     \
    {                                                                                                        \
        QStringLiteral(name),                                                                                \
            [](const TitlePage &p) -> Geometry {                                                             \
                return {p.prefix##X(), p.prefix##Y(), p.prefix##W(), p.prefix##H()};                         \
            },                                                                                               \
            [](const TitlePage &p, const Geometry &g) {                                                      \
                TitlePageChanges c;                                                                          \
                c.prefix##X = g[0];                                                                          \
                c.prefix##Y = g[1];                                                                          \
                c.prefix##W = g[2];                                                                          \
                c.prefix##H = g[3];                                                                          \
                return p.copyWith(c);                                                                        \
            }                                                                                                \
    }

// The eight blocks in the order of the sheet's rows.
const std::array<Blok, 8> &blokken()
{
    // The names are also what the reader matches, so renaming one makes rows under the old name
    // count as unknown.
    static const std::array<Blok, 8> list = {
        ROVELIN_BLOK("Titel", title),
        ROVELIN_BLOK("Subtitel", subtitle),
        ROVELIN_BLOK("Foto", photo),
        ROVELIN_BLOK("Inspectiedatum", date),
        ROVELIN_BLOK("Identificatiecode", code),
        ROVELIN_BLOK("Projectnummer", project),
        ROVELIN_BLOK("Inspectieadres", addressName),
        ROVELIN_BLOK("Logo (ZADUR)", logo),
    };
    return list;
}

#undef ROVELIN_BLOK

// The number in the named column of a row: an integer or real cell as it is, any other cell's text
// trimmed with "," read as ".". None for a missing column, a column beyond the row, an empty cell,
// a text that is no number, and a value that is not finite (it would break the page's layout).
std::optional<double> getal(const SheetRow &row, const QHash<QString, int> &columns, const QString &name)
{
    const auto found = columns.constFind(name);
    if (found == columns.constEnd() || *found >= row.size())
        return std::nullopt;
    const SheetCell &cell = row[*found];
    std::optional<double> value;
    switch (cell.kind()) {
    case SheetCell::Kind::Empty:
        return std::nullopt;
    case SheetCell::Kind::Integer:
    case SheetCell::Kind::Real:
        value = cell.numberValue();
        break;
    // The text "0,25" becomes "0.25" and is read as 0.25, while "1.234,5" becomes "1.234.5", which
    // is no number and gives none.
    default: {
        bool ok = false;
        const double parsed =
            cell.toText().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok)
            value = parsed;
        break;
    }
    }
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace

void schrijfTitelpaginaLayout(XlsxWorkbook &workbook, const TitlePage &layout)
{
    XlsxSheet &sheet = workbook.sheet(kSheetName);
    // In lower case these titles are the names that leesTitelpaginaLayout looks up; the two must
    // change together.
    sheet.appendRow({SheetCell::text(QStringLiteral("Element")), SheetCell::text(QStringLiteral("X")),
                     SheetCell::text(QStringLiteral("Y")), SheetCell::text(QStringLiteral("Breedte")),
                     SheetCell::text(QStringLiteral("Hoogte"))});
    for (const Blok &blok : blokken()) {
        const Geometry g = blok.lees(layout);
        sheet.appendRow({SheetCell::text(blok.element), SheetCell::real(g[0]), SheetCell::real(g[1]),
                         SheetCell::real(g[2]), SheetCell::real(g[3])});
    }
}

std::optional<TitlePage> leesTitelpaginaLayout(const XlsxWorkbook &workbook, const TitlePage &layout)
{
    const XlsxSheet *sheet = workbook.findSheet(kSheetName);
    if (!sheet || sheet->rowCount() == 0)
        return std::nullopt;

    QHash<QString, int> columns;
    const SheetRow &header = sheet->rows().front();
    // Columns are found by title, so they may stand in any order and among others. When a title
    // occurs twice, the later column wins.
    for (int c = 0; c < header.size(); ++c)
        columns.insert(header[c].toText().trimmed().toLower(), c);
    const auto elementColumn = columns.constFind(QStringLiteral("element"));
    // Without this column no row can be tied to a block, so the sheet counts as giving nothing.
    if (elementColumn == columns.constEnd())
        return std::nullopt;

    // Starts from the given layout, so a block without a usable row keeps its geometry.
    TitlePage working = layout;
    bool applied = false;
    for (int r = 1; r < sheet->rowCount(); ++r) {
        const SheetRow &row = sheet->rows()[r];
        if (*elementColumn >= row.size() || row[*elementColumn].isEmpty())
            continue;
        const QString element = row[*elementColumn].toText().trimmed().toLower();
        const Blok *blok = nullptr;
        for (const Blok &candidate : blokken()) {
            if (candidate.element.toLower() == element) {
                blok = &candidate;
                break;
            }
        }
        // An unknown name drops only its own row; the rows after it are still read.
        if (!blok)
            continue;
        const std::optional<double> x = getal(row, columns, QStringLiteral("x"));
        const std::optional<double> y = getal(row, columns, QStringLiteral("y"));
        const std::optional<double> w = getal(row, columns, QStringLiteral("breedte"));
        const std::optional<double> h = getal(row, columns, QStringLiteral("hoogte"));
        // With X 0.5, Y 0.2 and an empty width, for example, the block keeps all four of its
        // present numbers rather than mixing old and new.
        if (!x || !y || !w || !h)
            continue;
        // Builds on the result so far, not on the given layout, which would lose the earlier rows.
        // When a block occurs twice, its last complete row wins.
        working = blok->schrijf(working, {*x, *y, *w, *h});
        applied = true;
    }
    // None tells the caller that no row was used, which an unchanged layout could not show.
    if (!applied)
        return std::nullopt;
    return working;
}
