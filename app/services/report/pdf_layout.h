#pragma once

// The report engine: blocks that are measured at a width and painted into a rectangle,
// flows that spread blocks over pages with a header and a footer on every page, and fixed
// pages. Every unit is a PDF point (1/72 inch); a document is laid out completely before
// anything is painted, so a footer knows the page count.
//
//     pdf::Document doc;
//     pdf::PageSetup frame;
//     frame.margins = QMarginsF(40, 40, 40, 40);
//     frame.header = logoBlock;
//     frame.footer = [](int page, int total) { return pdf::text(...); };
//     doc.addFlow(frame, {pdf::text("Titel", titleStyle), table, ...});
//     doc.addPage(fixedFrame, titlePageStack);
//     doc.write(path); // or doc.render() for the bytes
//
// Blocks are shared, immutable once handed to a document, and may be painted on several
// pages (a header is). Nothing here uses QtWidgets; a document may be built and written on
// any thread once the fonts are registered (PdfFonts::laad).
//
// Each kind of block has a header of its own; this one gathers them for the report builders,
// which use them all.

#include "services/report/pdf_layout_block.h"
#include "services/report/pdf_layout_containers.h"
#include "services/report/pdf_layout_document.h"
#include "services/report/pdf_layout_image.h"
#include "services/report/pdf_layout_paint_log.h"
#include "services/report/pdf_layout_table.h"
#include "services/report/pdf_layout_text.h"
