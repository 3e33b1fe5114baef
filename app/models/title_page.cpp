#include "models/title_page.h"

namespace {

// A flag column holds an integer; only 1 is true. Null or missing gives the default.
bool readFlag(const RowMap &row, const QString &column, bool defaultValue)
{
    const auto v = row.optInt(column);
    return v ? *v == 1 : defaultValue;
}

} // namespace

TitlePage::TitlePage(qint64 inspectionId, std::optional<qint64> id) : m_id(id), m_inspectionId(inspectionId) {}

TitlePage TitlePage::fromMap(const RowMap &row)
{
    TitlePage r(row.requireInt(QStringLiteral("inspection_id")), row.optInt(QStringLiteral("id")));
    r.m_title = row.text(QStringLiteral("title"));
    r.m_subtitle = row.text(QStringLiteral("subtitle"));
    r.m_photoPath = row.optText(QStringLiteral("photo_path"));
    r.m_logoTitelpaginaPath = row.optText(QStringLiteral("logo_titelpagina_path"));
    r.m_inspectionDate = row.text(QStringLiteral("inspection_date"));
    r.m_inspectionDateEnd = row.text(QStringLiteral("inspection_date_end"));
    r.m_identificationCode = row.text(QStringLiteral("identification_code"));
    r.m_projectNumber = row.text(QStringLiteral("project_number"));
#define ROVELIN_X(name, column, definition, when, def) r.m_##name = row.real(QStringLiteral(column), def);
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
    r.m_showZadurLogo = readFlag(row, QStringLiteral("show_zadur_logo"), true);
    r.m_dateColorWhite = readFlag(row, QStringLiteral("date_color_white"), false);
    r.m_codeColorWhite = readFlag(row, QStringLiteral("code_color_white"), false);
    r.m_projectColorWhite = readFlag(row, QStringLiteral("project_color_white"), false);
    r.m_layoutLocked = readFlag(row, QStringLiteral("layout_locked"), true);
    return r;
}

RowMap TitlePage::toMap() const
{
    RowMap map;
    if (m_id)
        map.insert(QStringLiteral("id"), *m_id);
    map.insert(QStringLiteral("inspection_id"), m_inspectionId);
    map.insert(QStringLiteral("title"), m_title);
    map.insert(QStringLiteral("subtitle"), m_subtitle);
    map.insert(QStringLiteral("inspection_date"), m_inspectionDate);
    map.insert(QStringLiteral("inspection_date_end"), m_inspectionDateEnd);
    map.insert(QStringLiteral("identification_code"), m_identificationCode);
    map.insert(QStringLiteral("project_number"), m_projectNumber);
    map.insert(QStringLiteral("photo_path"), m_photoPath);
    map.insert(QStringLiteral("logo_titelpagina_path"), m_logoTitelpaginaPath);
#define ROVELIN_X(name, column, definition, when, def) map.insert(QStringLiteral(column), m_##name);
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
    map.insert(QStringLiteral("show_zadur_logo"), m_showZadurLogo);
    map.insert(QStringLiteral("date_color_white"), m_dateColorWhite);
    map.insert(QStringLiteral("code_color_white"), m_codeColorWhite);
    map.insert(QStringLiteral("project_color_white"), m_projectColorWhite);
    map.insert(QStringLiteral("layout_locked"), m_layoutLocked);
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
#define ROVELIN_X(name, column, definition, when, def)                                                                      \
    if (c.name)                                                                                           \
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
#define ROVELIN_X(name, column, definition, when, def) r.m_##name = layout.m_##name;
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
    return r;
}
