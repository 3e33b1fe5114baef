#pragma once

#include "models/title_page.h"

#include <optional>

class XlsxWorkbook;

// The sheet "Titelpagina layout" of a workbook: the company's title-page block layout, one row per
// block after the header "Element", "X", "Y", "Breedte", "Hoogte", with centre x, centre y, width
// and height as fractions of the page. Neither function touches the database or files.

// Appends the header row and the eight block rows to the workbook's sheet "Titelpagina layout"
// (created after the last sheet when missing), with the geometry of the given layout.
void schrijfTitelpaginaLayout(XlsxWorkbook &workbook, const TitlePage &layout);

// The given layout with the geometry of every block that the workbook's sheet "Titelpagina layout"
// gives replaced; none when the sheet is missing or applied no row. Element names and headers match
// in any case with blanks around them; a row applies whole (four finite numbers) or not at all;
// everything of the layout but the geometry passes through unchanged.
std::optional<TitlePage> leesTitelpaginaLayout(const XlsxWorkbook &workbook, const TitlePage &layout);
