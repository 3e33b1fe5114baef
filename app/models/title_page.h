/*
 * Holds the title page of an inspection report as a value: texts, two optional paths, layout
 * numbers and flags. Macro lists describe the columns once and are expanded into the row
 * conversions and, for the layout, into members and getters too. An object starts from the
 * constructor or fromMap and has no setters; copyWith and withLayoutFrom return a changed page,
 * and toMap gives its row. A block is placed by its centre: the default title at (0.5, 0.15),
 * sized 0.8 by 0.1, covers 0.1 to 0.9 across and 0.10 to 0.20 down.
 */
#pragma once

#include "models/column_list.h"
#include "utils/row_map.h"

#include <optional>

// The 32 numbers of the title-page layout: field, column, definition, when
// (models/column_list.h), built-in default, and the column's definition and when in the
// company's layout (table title_page_defaults, whose columns stand in another order: `at`, see
// schema_tables.h). Each block has its centre (x, y) and size (w, h) as fractions of the page,
// origin top left.
#define ROVELIN_TITLE_PAGE_GEOMETRY(X)                                                                       \
    X(titleX, "title_x", "REAL NOT NULL DEFAULT 0.5", kCreated, 0.5, "REAL NOT NULL DEFAULT 0.5", at(1))     \
    X(titleY, "title_y", "REAL NOT NULL DEFAULT 0.15", kCreated, 0.15, "REAL NOT NULL DEFAULT 0.15", at(2))  \
    X(titleW, "title_w", "REAL NOT NULL DEFAULT 0.8", kCreated, 0.8, "REAL NOT NULL DEFAULT 0.80", at(3))    \
    X(titleH, "title_h", "REAL NOT NULL DEFAULT 0.1", kCreated, 0.1, "REAL NOT NULL DEFAULT 0.10", at(4))    \
    X(photoX, "photo_x", "REAL NOT NULL DEFAULT 0.5", kCreated, 0.5, "REAL NOT NULL DEFAULT 0.5", at(9))     \
    X(photoY, "photo_y", "REAL NOT NULL DEFAULT 0.5", kCreated, 0.5, "REAL NOT NULL DEFAULT 0.50", at(10))   \
    X(photoW, "photo_w", "REAL NOT NULL DEFAULT 0.6", kCreated, 0.6, "REAL NOT NULL DEFAULT 0.60", at(11))   \
    X(photoH, "photo_h", "REAL NOT NULL DEFAULT 0.35", kCreated, 0.35, "REAL NOT NULL DEFAULT 0.35", at(12)) \
    X(dateX, "date_x", "REAL NOT NULL DEFAULT 0.5", kCreated, 0.5, "REAL NOT NULL DEFAULT 0.5", at(13))      \
    X(dateY, "date_y", "REAL NOT NULL DEFAULT 0.78", kCreated, 0.78, "REAL NOT NULL DEFAULT 0.78", at(14))   \
    X(dateW, "date_w", "REAL NOT NULL DEFAULT 0.7", kCreated, 0.7, "REAL NOT NULL DEFAULT 0.70", at(15))     \
    X(dateH, "date_h", "REAL NOT NULL DEFAULT 0.065", kCreated, 0.065, "REAL NOT NULL DEFAULT 0.065",        \
      at(16))                                                                                                \
    X(codeX, "code_x", "REAL NOT NULL DEFAULT 0.5", kCreated, 0.5, "REAL NOT NULL DEFAULT 0.5", at(17))      \
    X(codeY, "code_y", "REAL NOT NULL DEFAULT 0.86", kCreated, 0.86, "REAL NOT NULL DEFAULT 0.86", at(18))   \
    X(codeW, "code_w", "REAL NOT NULL DEFAULT 0.7", kCreated, 0.7, "REAL NOT NULL DEFAULT 0.70", at(19))     \
    X(codeH, "code_h", "REAL NOT NULL DEFAULT 0.065", kCreated, 0.065, "REAL NOT NULL DEFAULT 0.065",        \
      at(20))                                                                                                \
    X(projectX, "project_x", "REAL NOT NULL DEFAULT 0.5", kCreated, 0.5, "REAL NOT NULL DEFAULT 0.5",        \
      at(21))                                                                                                \
    X(projectY, "project_y", "REAL NOT NULL DEFAULT 0.93", kCreated, 0.93, "REAL NOT NULL DEFAULT 0.93",     \
      at(22))                                                                                                \
    X(projectW, "project_w", "REAL NOT NULL DEFAULT 0.7", kCreated, 0.7, "REAL NOT NULL DEFAULT 0.70",       \
      at(23))                                                                                                \
    X(projectH, "project_h", "REAL NOT NULL DEFAULT 0.065", kCreated, 0.065, "REAL NOT NULL DEFAULT 0.065",  \
      at(24))                                                                                                \
    X(subtitleX, "subtitle_x", "REAL NOT NULL DEFAULT 0.5", kUpkeep, 0.5, "REAL NOT NULL DEFAULT 0.5",       \
      at(5))                                                                                                 \
    X(subtitleY, "subtitle_y", "REAL NOT NULL DEFAULT 0.26", kUpkeep, 0.26, "REAL NOT NULL DEFAULT 0.26",    \
      at(6))                                                                                                 \
    X(subtitleW, "subtitle_w", "REAL NOT NULL DEFAULT 0.70", kUpkeep, 0.7, "REAL NOT NULL DEFAULT 0.70",     \
      at(7))                                                                                                 \
    X(subtitleH, "subtitle_h", "REAL NOT NULL DEFAULT 0.07", kUpkeep, 0.07, "REAL NOT NULL DEFAULT 0.07",    \
      at(8))                                                                                                 \
    X(logoX, "logo_x", "REAL NOT NULL DEFAULT 0.82", kUpkeep, 0.82, "REAL NOT NULL DEFAULT 0.82", at(25))    \
    X(logoY, "logo_y", "REAL NOT NULL DEFAULT 0.07", kUpkeep, 0.07, "REAL NOT NULL DEFAULT 0.07", at(26))    \
    X(logoW, "logo_w", "REAL NOT NULL DEFAULT 0.30", kUpkeep, 0.3, "REAL NOT NULL DEFAULT 0.30", at(27))     \
    X(logoH, "logo_h", "REAL NOT NULL DEFAULT 0.12", kUpkeep, 0.12, "REAL NOT NULL DEFAULT 0.12", at(28))    \
    X(addressNameX, "address_name_x", "REAL NOT NULL DEFAULT 0.5", kUpkeep, 0.5,                             \
      "REAL NOT NULL DEFAULT 0.5", kUpkeep | at(29))                                                         \
    X(addressNameY, "address_name_y", "REAL NOT NULL DEFAULT 0.72", kUpkeep, 0.72,                           \
      "REAL NOT NULL DEFAULT 0.72", kUpkeep | at(30))                                                        \
    X(addressNameW, "address_name_w", "REAL NOT NULL DEFAULT 0.70", kUpkeep, 0.7,                            \
      "REAL NOT NULL DEFAULT 0.70", kUpkeep | at(31))                                                        \
    X(addressNameH, "address_name_h", "REAL NOT NULL DEFAULT 0.065", kUpkeep, 0.065,                         \
      "REAL NOT NULL DEFAULT 0.065", kUpkeep | at(32))

// The page's columns around the layout, in table order: field, column, definition, when, kind,
// default (models/column_list.h). The map writes the dates and codes before the paths.
#define ROVELIN_TITLE_PAGE_TEXTS(X)                                                                          \
    X(title, "title", "TEXT DEFAULT ''", kCreated, Text, {})                                                 \
    X(subtitle, "subtitle", "TEXT DEFAULT ''", kCreated, Text, {})
// Both columns are declared without a default, so null is an ordinary value here and means no
// path. The second path has no member in TitlePageChanges, so it comes from a row and passes
// through copies unchanged.
#define ROVELIN_TITLE_PAGE_PATHS(X)                                                                          \
    X(photoPath, "photo_path", "TEXT", kCreated, OptText, {})                                                \
    X(logoTitelpaginaPath, "logo_titelpagina_path", "TEXT", kUpkeep, OptText, {})
// The dates are plain text in the row and in the class; no rule about their form or order is
// applied here. Members and getters of these fields are written out by hand below, so a new entry
// needs both, while the row conversions follow the list.
#define ROVELIN_TITLE_PAGE_DATES_AND_CODES(X)                                                                \
    X(inspectionDate, "inspection_date", "TEXT DEFAULT ''", kCreated, Text, {})                              \
    X(inspectionDateEnd, "inspection_date_end", "TEXT DEFAULT ''", kUpkeep, Text, {})                        \
    X(identificationCode, "identification_code", "TEXT DEFAULT ''", kCreated, Text, {})                      \
    X(projectNumber, "project_number", "TEXT DEFAULT ''", kCreated, Text, {})
// The flags after the layout: field, column, definition, when, the flag of a null or missing
// value (only 1 is true otherwise).
#define ROVELIN_TITLE_PAGE_FLAGS(X)                                                                          \
    X(showZadurLogo, "show_zadur_logo", "INTEGER NOT NULL DEFAULT 1", kCreated, true)                        \
    X(dateColorWhite, "date_color_white", "INTEGER NOT NULL DEFAULT 0", kCreated, false)                     \
    X(codeColorWhite, "code_color_white", "INTEGER NOT NULL DEFAULT 0", kCreated, false)                     \
    X(projectColorWhite, "project_color_white", "INTEGER NOT NULL DEFAULT 0", kCreated, false)               \
    X(layoutLocked, "layout_locked", "INTEGER NOT NULL DEFAULT 1", kUpkeep, true)

// Replacements for TitlePage::copyWith; an omitted member keeps the current value.
struct TitlePageChanges
{
    // Presence is what counts, not content: an empty text given here blanks the title, while an
    // absent one keeps it.
    std::optional<QString> title;
    std::optional<QString> subtitle;
    // The optional carries only two cases, keep or replace, so a photo cannot be taken away
    // through it. An empty text gives a page whose path is present but empty, which differs from
    // no path.
    std::optional<QString> photoPath;
    std::optional<QString> inspectionDate;
    std::optional<QString> inspectionDateEnd;
    std::optional<QString> identificationCode;
    std::optional<QString> projectNumber;
// Each layout number gets an optional of its own, so that 0.0 is a real value and not a sign for
// unchanged. With only titleX set to 0.4, the title block moves left and its other three numbers
// stay. The trailing dots take up the two arguments for the company's layout, which are of no use
// here.
#define ROVELIN_X(name, column, definition, when, def, ...) std::optional<double> name;
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
    std::optional<bool> showZadurLogo;
    // A given false is a change too: copyWith tests the optional and not the flag, so true can go
    // back to false.
    std::optional<bool> dateColorWhite;
    std::optional<bool> codeColorWhite;
    std::optional<bool> projectColorWhite;
};

// The title page of one inspection's report (table title_pages). Also carries the
// company-wide title-page layout alone: empty texts, the layout as geometry.
class TitlePage
{
public:
    // A new page with empty texts, no paths, the built-in layout and the default flags.
    explicit TitlePage(qint64 inspectionId, std::optional<qint64> id = std::nullopt);

    // The row must hold the inspection id. A layout column or flag without a value takes the
    // default from the lists, so a row lacking the logo columns still gives a logo block centred
    // at (0.82, 0.07).
    static TitlePage fromMap(const RowMap &row);
    // The row holds every listed column, whether or not it differs from the default, but the id
    // only when the page has one.
    RowMap toMap() const;
    // id, inspectionId, logoTitelpaginaPath and layoutLocked always stay.
    TitlePage copyWith(const TitlePageChanges &c) const;
    // This page with the 32 geometry numbers of the layout; everything else stays.
    TitlePage withLayoutFrom(const TitlePage &layout) const;

    std::optional<qint64> id() const { return m_id; }
    qint64 inspectionId() const { return m_inspectionId; }
    // Returns a reference into the page: copy the text when it must outlive the object, above all
    // with a temporary from copyWith.
    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    const std::optional<QString> &photoPath() const { return m_photoPath; }
    // This inspection's full-page title-page background; replaces the company one when set.
    const std::optional<QString> &logoTitelpaginaPath() const { return m_logoTitelpaginaPath; }
    const QString &inspectionDate() const { return m_inspectionDate; }
    const QString &inspectionDateEnd() const { return m_inspectionDateEnd; }
    const QString &identificationCode() const { return m_identificationCode; }
    const QString &projectNumber() const { return m_projectNumber; }
// Writes one getter per layout number, named like the field: titleX becomes titleX(), returning
// m_titleX. The value is a fraction that still has to be multiplied by the page's width or height:
// a width of 0.8 on a page 210 mm wide is 168 mm.
#define ROVELIN_X(name, column, definition, when, def, ...)                                                  \
    double name() const                                                                                      \
    {                                                                                                        \
        return m_##name;                                                                                     \
    }
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
    bool showZadurLogo() const { return m_showZadurLogo; }
    bool dateColorWhite() const { return m_dateColorWhite; }
    bool codeColorWhite() const { return m_codeColorWhite; }
    bool projectColorWhite() const { return m_projectColorWhite; }
    // The flag is only carried: no method of the class consults it, so copyWith and withLayoutFrom
    // give the same layout whether it is set or not.
    bool layoutLocked() const { return m_layoutLocked; }

private:
    std::optional<qint64> m_id;
    qint64 m_inspectionId = 0;
    QString m_title;
    QString m_subtitle;
    std::optional<QString> m_photoPath;
    std::optional<QString> m_logoTitelpaginaPath;
    QString m_inspectionDate;
    QString m_inspectionDateEnd;
    QString m_identificationCode;
    QString m_projectNumber;
// The initial value comes from the same list entry that fromMap uses as its fallback, so a new
// page and a row without layout values get the same layout. A default stands in the list as a
// number and inside the definition texts; for titleY that is 0.15 in all three places, and they
// have to change together.
#define ROVELIN_X(name, column, definition, when, def, ...) double m_##name = def;
    ROVELIN_TITLE_PAGE_GEOMETRY(ROVELIN_X)
#undef ROVELIN_X
    bool m_showZadurLogo = true;
    // These values are written out here and not taken from ROVELIN_TITLE_PAGE_FLAGS. Keep both
    // equal, or a new page and a row with a null flag would differ.
    bool m_dateColorWhite = false;
    bool m_codeColorWhite = false;
    bool m_projectColorWhite = false;
    bool m_layoutLocked = true;
};
