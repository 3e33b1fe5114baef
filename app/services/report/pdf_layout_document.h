#pragma once

// The document of the report engine: flows that spread blocks over pages with a header and a
// footer on every page, fixed pages, the page breaks of a flow, and the written PDF.

#include "services/report/pdf_layout_block.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace pdf {

// Flow markers: a page break, and a page break only when less than `height` is left.
class PageBreak : public Block
{
public:
    explicit PageBreak(double whenLessThan = -1) : m_whenLessThan(whenLessThan) {}
    double measure(double) override { return 0; }
    void paint(QPainter &, const QRectF &) override {}
    // < 0: always.
    double whenLessThan() const { return m_whenLessThan; }

private:
    double m_whenLessThan;
};

// Short makers.
BlockPtr pageBreak();
BlockPtr pageBreakIfLess(double height);

// ---------------------------------------------------------------------------------------
// Pages and the document

struct PageSetup
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{40, 40, 40, 40};
    BlockPtr header;                                     // on every page, may be null
    std::function<BlockPtr(int page, int total)> footer; // on every page, may be empty
};

class Document
{
public:
    Document();
    ~Document();

    // The message of a document without pages; every report refuses to write one.
    static QString nietsOmTeRapporteren();

    // Blocks that run over as many pages as they need. Content starts right below the
    // header. A block that does not fit on the rest of a page moves to the next one (a
    // splittable block first fills the page); a heading moves along with the start of what
    // follows it. One taller than a whole page starts on a fresh page and is split over
    // pages, or, when it would shrink by no more than kMinScale, scaled down to fit the page.
    // One that cannot be split is scaled as far as it takes only when it holds no text;
    // otherwise its pictures shrink and its text keeps its size (text that does not fit even
    // so is drawn at kMinScale and cut off at the foot of the page).
    void addFlow(const PageSetup &setup, std::vector<BlockPtr> blocks);
    // One page whose content gets the area between header and footer (flexible children
    // share what is left); what does not fit is cut off.
    void addPage(const PageSetup &setup, BlockPtr content);

    // The title the PDF file names in its document information.
    void setTitle(const QString &title);

    // Lays the document out (done by render/write too) and answers its number of pages.
    int pageCount();
    // Lays out, decodes the photos in parallel and paints; the PDF bytes. Throws
    // ReportException with nietsOmTeRapporteren() when there is no page.
    QByteArray render();
    // render(), then writes the bytes to path all at once (QSaveFile).
    void write(const QString &path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pdf
