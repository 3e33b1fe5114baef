#include "services/report/pdf_layout_document.h"

#include "services/report/pdf_layout_containers.h"
#include "services/report/pdf_layout_image.h"
#include "services/report/pdf_layout_internal.h"
#include "utils/save_file.h"
#include "utils/worker_hand_over.h"

#include <QBuffer>
#include <QImage>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <thread>

Q_LOGGING_CATEGORY(lcPdfLayout, "rovelin.report.layout")

namespace pdf {

thread_local constinit PhotoCollector *t_collector = nullptr;

// ---------------------------------------------------------------------------------------
// Makers

BlockPtr pageBreak()
{
    return std::make_shared<PageBreak>();
}
BlockPtr pageBreakIfLess(double height)
{
    return std::make_shared<PageBreak>(height);
}

// ---------------------------------------------------------------------------------------
// Document

namespace {
struct Placed
{
    BlockPtr block;
    QRectF rect;                // where it is painted, in page coordinates
    double scale = 1;           // below 1 for a block scaled to fit a page
    std::optional<QRectF> clip; // for text too tall for its page even at kMinScale
};

struct Page
{
    PageSetup setup;
    QSizeF size;
    std::vector<Placed> content;
};

struct Section
{
    PageSetup setup;
    std::vector<BlockPtr> blocks;
    bool fixed = false;
};

QSizeF pageSize(QPageLayout::Orientation orientation)
{
    return orientation == QPageLayout::Landscape ? QSizeF(kA4Height, kA4Width) : QSizeF(kA4Width, kA4Height);
}

// The height of the footer of any page; one line of text does not change with the numbers.
double footerHeight(const PageSetup &setup, double width)
{
    if (!setup.footer)
        return 0;
    BlockPtr footer = setup.footer(999, 999);
    return footer ? footer->measure(width) : 0;
}
} // namespace

struct Document::Impl
{
    std::vector<Section> sections;
    std::vector<Page> pages;
    QString title;
    bool laidOut = false;

    void layout()
    {
        if (laidOut)
            return;
        pages.clear();
        for (const Section &section : sections) {
            if (section.fixed)
                layoutFixed(section);
            else
                layoutFlow(section);
        }
        laidOut = true;
    }

    void layoutFixed(const Section &section)
    {
        Page page{section.setup, pageSize(section.setup.orientation), {}};
        const QMarginsF m = section.setup.margins;
        const double width = page.size.width() - m.left() - m.right();
        double top = m.top();
        if (section.setup.header)
            top += section.setup.header->measure(width);
        const double bottom = page.size.height() - m.bottom() - footerHeight(section.setup, width);
        page.content.push_back(
            {section.blocks.front(), QRectF(m.left(), top, width, std::max(0.0, bottom - top))});
        pages.push_back(std::move(page));
    }

    void layoutFlow(const Section &section)
    {
        const QSizeF size = pageSize(section.setup.orientation);
        const QMarginsF m = section.setup.margins;
        const double width = size.width() - m.left() - m.right();
        const double headerH = section.setup.header ? section.setup.header->measure(width) : 0;
        const double top = m.top() + headerH;
        const double bottom = size.height() - m.bottom() - footerHeight(section.setup, width);
        const double fullHeight = std::max(1.0, bottom - top);

        std::deque<BlockPtr> queue(section.blocks.begin(), section.blocks.end());
        const size_t firstPage = pages.size();
        Page *page = nullptr;
        double y = top;
        auto newPage = [&] {
            pages.push_back(Page{section.setup, size, {}});
            page = &pages.back();
            y = top;
        };
        newPage();
        // Guards against a block that neither fits nor makes progress.
        int stalled = 0;
        while (!queue.empty()) {
            BlockPtr block = queue.front();
            queue.pop_front();
            const bool empty = page->content.empty();
            const double remaining = bottom - y;
            if (auto br = std::dynamic_pointer_cast<PageBreak>(block)) {
                const bool always = br->whenLessThan() < 0;
                if (!empty && (always || remaining < br->whenLessThan()))
                    newPage();
                continue;
            }
            const double h = block->measure(width);
            // A page that holds no more than headings is as good as fresh: what follows them
            // is split there rather than leave them alone.
            const bool fresh = std::all_of(page->content.begin(), page->content.end(), [](const Placed &p) {
                return p.block->keepWithNext() || isSpacer(p.block);
            });
            if (!fresh && block->keepWithNext() && !fitsWithNext(block, queue, width, remaining)) {
                queue.push_front(block);
                newPage();
                continue;
            }
            if (h <= remaining + kEpsilon) {
                page->content.push_back({block, QRectF(m.left(), y, width, h)});
                y += h;
                stalled = 0;
                continue;
            }
            Split s = block->split(width, remaining, fresh || stalled > 0);
            if (s.head && s.tail) {
                const double hh = s.head->measure(width);
                placeFitted(*page, s.head, m.left(), y, width, hh, bottom - y);
                queue.push_front(s.tail);
                newPage();
                stalled = 0;
                continue;
            }
            if (!empty && fresh && h * kMinScale <= remaining + kEpsilon) {
                // Shrunk a little under its heading rather than leave the heading alone.
                place(*page, block, m.left(), y, width, h, remaining);
                stalled = 0;
                newPage();
                continue;
            }
            if (!empty) {
                queue.push_front(block);
                newPage();
                ++stalled;
                continue;
            }
            // Alone on a fresh page and still too tall, and it cannot be split.
            placeFitted(*page, block, m.left(), y, width, h, fullHeight);
            stalled = 0;
            if (!queue.empty())
                newPage();
        }
        // A break at the end, or a flow without content, leaves no empty page behind.
        while (!pages.empty() && pages.size() > firstPage && pages.back().content.empty())
            pages.pop_back();
    }

    // Whether a heading, the headings and spacers right after it and the start of what
    // follows them (all of it, or the head of a split) fit in the height left on the page.
    static bool fitsWithNext(const BlockPtr &heading, const std::deque<BlockPtr> &queue, double width,
                             double remaining)
    {
        double run = heading->measure(width);
        size_t next = 0;
        while (next < queue.size() && (queue[next]->keepWithNext() || isSpacer(queue[next])))
            run += queue[next++]->measure(width);
        if (run > remaining + kEpsilon)
            return false;
        if (next == queue.size() || std::dynamic_pointer_cast<PageBreak>(queue[next]))
            return true;
        const BlockPtr &content = queue[next];
        const double left = remaining - run;
        return content->measure(width) <= left + kEpsilon || content->split(width, left, false).head;
    }

    // A photo file of the document: decoded once, at the largest size any of its places
    // needs, and that one picture drawn wherever the file appears, so that the PDF stores it
    // once. Kept decoded until the last page that shows it is painted.
    struct PhotoFile
    {
        Image *first = nullptr; // the first place it is drawn, whose message a failure gives
        QSize pixels;
        int lastPage = 0;
        QImage decoded;
    };
    std::map<QString, PhotoFile> photoFiles;
    std::vector<std::vector<Image *>> pagePhotos; // by page

    // A dry paint of every page finds each photo, the size it is printed at and its pages.
    void collectPhotos()
    {
        photoFiles.clear();
        pagePhotos.assign(pages.size(), {});
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter dry(&scratch);
        for (size_t i = 0; i < pages.size(); ++i) {
            PhotoCollector collector;
            t_collector = &collector;
            try {
                paintPage(dry, pages[i], int(i) + 1, int(pages.size()), /*withFooter=*/false);
            } catch (...) {
                t_collector = nullptr;
                throw;
            }
            t_collector = nullptr;
            for (const auto &[image, printed] : collector.photos) {
                PhotoFile &file = photoFiles[image->path()];
                if (!file.first)
                    file.first = image;
                file.pixels = file.pixels.expandedTo(image->decodePixels(printed));
                file.lastPage = int(i);
                pagePhotos[i].push_back(image);
            }
        }
        dry.end();
    }

    // The photos of these pages not decoded yet are decoded (scaled while decoding) on all
    // cores, a few pages at a time so that memory stays bounded, and handed to their places.
    void decodePhotos(int first, int last)
    {
        std::vector<PhotoFile *> jobs;
        for (int i = first; i < last; ++i)
            for (Image *image : pagePhotos[size_t(i)]) {
                PhotoFile &file = photoFiles.find(image->path())->second;
                if (file.decoded.isNull() && std::find(jobs.begin(), jobs.end(), &file) == jobs.end())
                    jobs.push_back(&file);
            }
        QMutex mutex;
        std::exception_ptr error;
        blockingMapHandedOver(jobs, [&](PhotoFile *file) {
            try {
                file->decoded = loadPhoto(file->first->path(), file->pixels);
                if (file->decoded.isNull())
                    throw ReportException(file->first->decodeError());
            } catch (...) {
                QMutexLocker lock(&mutex);
                if (!error)
                    error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
    }

    void handOutPhotos(int first, int last)
    {
        for (int i = first; i < last; ++i)
            for (Image *image : pagePhotos[size_t(i)])
                image->usePicture(photoFiles.find(image->path())->second.decoded);
    }

    // After the pages up to `last` are painted: their places let go of their photos, and the
    // photos no later page shows are freed.
    void releasePhotos(int first, int last)
    {
        for (int i = first; i < last; ++i)
            for (Image *image : pagePhotos[size_t(i)])
                image->releasePicture();
        for (auto &[path, file] : photoFiles)
            if (file.lastPage < last)
                file.decoded = QImage();
    }

    static void paintPage(QPainter &painter, const Page &page, int number, int total, bool withFooter)
    {
        t_paintedPage = number;
        const QMarginsF m = page.setup.margins;
        const double width = page.size.width() - m.left() - m.right();
        if (page.setup.header) {
            const double h = page.setup.header->measure(width);
            painter.save();
            page.setup.header->paint(painter, QRectF(m.left(), m.top(), width, h));
            painter.restore();
        }
        for (const Placed &placed : page.content) {
            painter.save();
            if (placed.clip)
                painter.setClipRect(*placed.clip, Qt::IntersectClip);
            if (placed.scale < 1) {
                painter.translate(placed.rect.topLeft());
                painter.scale(placed.scale, placed.scale);
                placed.block->paint(painter, QRectF(QPointF(0, 0), placed.rect.size()));
            } else {
                placed.block->paint(painter, placed.rect);
            }
            painter.restore();
        }
        if (withFooter && page.setup.footer) {
            BlockPtr footer = page.setup.footer(number, total);
            if (footer) {
                const double h = footer->measure(width);
                footer->paint(painter, QRectF(m.left(), page.size.height() - m.bottom() - h, width, h));
            }
        }
    }

    static void place(Page &page, const BlockPtr &block, double x, double y, double width, double height,
                      double available)
    {
        if (height <= available + kEpsilon) {
            page.content.push_back({block, QRectF(x, y, width, height)});
            return;
        }
        // Scaled down and centred on the line.
        const double s = available / height;
        page.content.push_back({block, QRectF(x + width * (1 - s) / 2, y, width, height), s});
    }

    // A block that is taller than the height left and cannot be split there. Scaled whole
    // when that takes no more than kMinScale or it holds no text (a picture may come out as
    // small as it must); otherwise its pictures shrink until it fits with its text at full
    // size. Text too tall for the page even without its pictures is drawn at kMinScale, and
    // what does not fit then is cut off at the foot of the page.
    static void placeFitted(Page &page, const BlockPtr &block, double x, double y, double width,
                            double height, double available)
    {
        if (height <= available + kEpsilon || available / height >= kMinScale || !block->holdsText()) {
            place(page, block, x, y, width, height, available);
            return;
        }
        constexpr double kSmallestPictures = 0.02;
        const auto shrink = [&](double room) {
            return picturesShrunkToFit(*block, width, room, kSmallestPictures);
        };
        if (BlockPtr fitted = shrink(available)) {
            page.content.push_back({fitted, QRectF(x, y, width, fitted->measure(width))});
            return;
        }
        BlockPtr fitted = shrink(available / kMinScale);
        const bool cut = !fitted;
        if (cut) {
            fitted = block->withPicturesScaled(kSmallestPictures);
            if (!fitted)
                fitted = block;
            qCWarning(lcPdfLayout) << "text of" << fitted->measure(width)
                                   << "pt that cannot be split is cut off at the foot of a page of"
                                   << available << "pt";
        }
        const double h = fitted->measure(width);
        Placed placed{fitted, QRectF(x + width * (1 - kMinScale) / 2, y, width, h), kMinScale};
        if (cut)
            placed.clip = QRectF(x, y, width, available);
        page.content.push_back(placed);
    }
};

Document::Document() : d(std::make_unique<Impl>()) {}
Document::~Document() = default;

QString Document::nietsOmTeRapporteren()
{
    return QStringLiteral("Er is niets om te rapporteren.");
}

void Document::setTitle(const QString &title)
{
    d->title = title;
}

void Document::addFlow(const PageSetup &setup, std::vector<BlockPtr> blocks)
{
    d->sections.push_back({setup, std::move(blocks), false});
    d->laidOut = false;
}

void Document::addPage(const PageSetup &setup, BlockPtr content)
{
    if (!content)
        content = spacer(0);
    d->sections.push_back({setup, {std::move(content)}, true});
    d->laidOut = false;
}

int Document::pageCount()
{
    d->layout();
    return int(d->pages.size());
}

QByteArray Document::render()
{
    d->layout();
    if (d->pages.empty())
        throw ReportException(nietsOmTeRapporteren());
    const int total = int(d->pages.size());

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setPageOrientation(d->pages.front().setup.orientation);
    writer.setCreator(QStringLiteral("Rovelin"));
    if (!d->title.isEmpty())
        writer.setTitle(d->title);

    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportException(QStringLiteral("Het PDF-bestand kan niet worden gemaakt."));

    constexpr int kBatchPages = 8;
    d->collectPhotos();
    d->decodePhotos(0, std::min(total, kBatchPages));
    for (int first = 0; first < total; first += kBatchPages) {
        const int last = std::min(total, first + kBatchPages);
        d->handOutPhotos(first, last);
        // The photos of the next pages are decoded while these are painted (the painter writes
        // the pictures into the file on this thread).
        std::exception_ptr nextError;
        std::thread next;
        if (last < total)
            next = std::thread([this, &nextError, last, total] {
                try {
                    d->decodePhotos(last, std::min(total, last + kBatchPages));
                } catch (...) {
                    nextError = std::current_exception();
                }
            });
        try {
            for (int i = first; i < last; ++i) {
                const Page &page = d->pages[size_t(i)];
                if (i > 0) {
                    writer.setPageOrientation(page.setup.orientation);
                    writer.newPage();
                }
                Impl::paintPage(painter, page, i + 1, total, /*withFooter=*/true);
            }
        } catch (...) {
            if (next.joinable())
                next.join();
            throw;
        }
        if (next.joinable())
            next.join();
        d->releasePhotos(first, last);
        if (nextError)
            std::rethrow_exception(nextError);
    }
    painter.end();
    buffer.close();
    return buffer.data();
}

void Document::write(const QString &path)
{
    const QByteArray bytes = render();
    if (const std::optional<QString> failure = saveWholeFile(path, bytes))
        throw ReportException(QStringLiteral("Het PDF-bestand kan niet worden geschreven: %1").arg(*failure));
}

} // namespace pdf
