/*
 * Converts a title page to and from its database row and derives changed copies of it. The column
 * lists of the header are expanded with short-lived ROVELIN_X macros, each undefined before the
 * next definition, so that one list serves reading, writing and copying. fromMap and toMap cover
 * all the lists, while copyWith covers a chosen part and withLayoutFrom the geometry alone.
 */
#include "models/title_page.h"

namespace {

// A flag column holds an integer; only 1 is true. Null or missing gives the default.
bool readFlag(const RowMap &row, const QString &column, bool defaultValue)
{
    // Any other integer is false even where the default is true: 2 in show_zadur_logo gives false,
    // a null gives true.
    const auto v = row.optInt(column);
    return v ? *v == 1 : defaultValue;
}

} // namespace

TitlePage::TitlePage(qint64 inspectionId, std::optional<qint64> id) : m_id(id), m_inspectionId(inspectionId) {}

TitlePage TitlePage::fromMap(const RowMap &row)
{
    TitlePage r(row.requireInt(QStringLiteral("inspection_id")), row.optInt(QStringLiteral("id")));
    ROVELIN_TITLE_PAGE_TEXTS(ROVELIN_KIND_READ)
    ROVELIN_TITLE_PAGE_PATHS(ROVELIN_KIND_READ)
    ROVELIN_TITLE_PAGE_DATES_AND_CODES(ROVELIN_KIND_READ)
#define ROVELIN_X(name, column, definition, when, def, ...)                                                  \
    r.m_##name = row.real(QStringLiteral(column), def);
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, def)                                                       \
    r.m_##name = readFlag(row, QStringLiteral(column), def);
    ROVELIN_TITLE_PAGE_FLAGS(ROVELIN_X)
#undef ROVELIN_X
    return r;
}

RowMap TitlePage::toMap() const
{
    RowMap map;
    // A page without an id gives a row without that key.
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    ROVELIN_TITLE_PAGE_TEXTS(ROVELIN_KIND_WRITE)
    ROVELIN_TITLE_PAGE_DATES_AND_CODES(ROVELIN_KIND_WRITE)
    ROVELIN_TITLE_PAGE_PATHS(ROVELIN_KIND_WRITE)
#define ROVELIN_X(name, column, definition, when, def, ...) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
#define ROVELIN_X(name, column, definition, when, def) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_TITLE_PAGE_FLAGS(ROVELIN_X)
#undef ROVELIN_X
    return map;
}

TitlePage TitlePage::copyWith(const TitlePageChanges &c) const
{
    TitlePage r = *this;
    if (c.title)
        r.m_title = *c.title;
    if (c.subtitle)
        r.m_subtitle = *c.subtitle;
    if (c.photoPath)
        r.m_photoPath = *c.photoPath;
    if (c.inspectionDate)
        r.m_inspectionDate = *c.inspectionDate;
    if (c.inspectionDateEnd)
        r.m_inspectionDateEnd = *c.inspectionDateEnd;
    if (c.identificationCode)
        r.m_identificationCode = *c.identificationCode;
    if (c.projectNumber)
        r.m_projectNumber = *c.projectNumber;
// The layout numbers share one pattern, so the list writes the tests; for titleX it gives: if
// c.titleX is set, r.m_titleX takes its value.
#define ROVELIN_X(name, column, definition, when, def, ...)                                                  \
    if (c.name)                                                                                              \
        r.m_##name = *c.name;
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
    if (c.showZadurLogo)
        r.m_showZadurLogo = *c.showZadurLogo;
    if (c.dateColorWhite)
        r.m_dateColorWhite = *c.dateColorWhite;
    if (c.codeColorWhite)
        r.m_codeColorWhite = *c.codeColorWhite;
    if (c.projectColorWhite)
        r.m_projectColorWhite = *c.projectColorWhite;
    return r;
}

TitlePage TitlePage::withLayoutFrom(const TitlePage &layout) const
{
    TitlePage r = *this;
// Members of the other page are read directly, which C++ allows among objects of one class. Its
// id, texts, paths and flags are not looked at, so a page that carries only a layout can serve as
// the source.
#define ROVELIN_X(name, column, definition, when, def, ...) r.m_##name = layout.m_##name;
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
    return r;
}
