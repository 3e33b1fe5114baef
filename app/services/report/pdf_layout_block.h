#pragma once

// The base of the report engine: a block, measured at a width, painted into a rectangle and
// split at a page end; the engine's failure and its units (PDF points, 1/72 inch).

#include "utils/errors.h"

#include <QRectF>

#include <memory>
#include <vector>

class QPainter;

namespace pdf {

// A failure of the report engine; the message is the Dutch text the user sees.
class ReportException : public AppException
{
public:
    using AppException::AppException;
};

// The smallest scale at which a block is still drawn shrunk to fit a page; a block that would
// need less is split over pages instead.
constexpr double kMinScale = 0.8;

// A4 in points.
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;

// ---------------------------------------------------------------------------------------
// Blocks

class Block;
using BlockPtr = std::shared_ptr<Block>;

class Image;

// The result of splitting a block at a page end: head fits, tail goes to the next page.
// A null head means nothing fits; a null tail means the whole block fits.
struct Split
{
    BlockPtr head;
    BlockPtr tail;
};

class Block
{
public:
    virtual ~Block() = default;
    // The height of the block laid out at this width.
    virtual double measure(double width) = 0;
    // Paints the block into rect (rect.width() is the measured width; a fixed page may give
    // more height than measured, which flexible children share).
    virtual void paint(QPainter &painter, const QRectF &rect) = 0;
    // Splits the block so that its head is at most `available` high at this width. With
    // `force` the head must hold something (the first line, row or child) even when it is
    // taller. Blocks that cannot split return {nullptr, this} or, forced, {this, nullptr}.
    virtual Split split(double width, double available, bool force);
    // Share of the extra height a fixed page or a taller column gives (0: none).
    virtual double flex() const { return 0; }
    // A heading: never the last thing on a page, it goes along with the start of what follows.
    virtual bool keepWithNext() const { return false; }
    // The images inside this block, so a document can decode them in parallel.
    virtual void collectImages(std::vector<Image *> &images) {}
    // Whether the block draws text: such a block is never scaled below kMinScale to fit a
    // page; its pictures shrink instead.
    virtual bool holdsText() const { return false; }
    // The block with its pictures drawn at `factor` (0 to 1) of their size, text and spacing
    // as they are; null when it holds no picture.
    virtual BlockPtr withPicturesScaled(double factor) { return nullptr; }
    // The narrowest width at which no word of its text is broken (0: no such limit).
    virtual double minWidth() { return 0; }
};

// The block with its pictures shrunk as little as lets it fit `room` at this width, its text
// as it is; null when it holds no picture or is too tall even with its pictures at `smallest`
// of their size.
BlockPtr picturesShrunkToFit(Block &block, double width, double room, double smallest);

} // namespace pdf
