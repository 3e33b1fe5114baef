#pragma once

// What the files of the report engine share among themselves, and no caller sees: the margin
// of every height comparison, the photo collection of a dry paint, and the records a PaintLog
// collects.

#include "services/report/pdf_layout_block.h"
#include "services/report/pdf_layout_containers.h"
#include "services/report/pdf_layout_paint_log.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QSizeF>

#include <atomic>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcPdfLayout)

namespace pdf {

constexpr double kEpsilon = 0.01;

// While a document collects the sizes its photos are printed at, painting only records them.
struct PhotoCollector
{
    std::vector<std::pair<Image *, QSizeF>> photos;
};
extern thread_local constinit PhotoCollector *t_collector;

// What a PaintLog collects, and the page being painted on this thread.
struct PaintRecords
{
    QMutex mutex;
    std::vector<PaintLog::DrawnText> texts;
    std::vector<PaintLog::TablePart> tables;
};
PaintRecords &paintRecords();
extern std::atomic<bool> g_paintLogging;
extern thread_local constinit int t_paintedPage;
extern thread_local constinit int t_pictureLabels;

inline bool logsPaint()
{
    return !t_collector && g_paintLogging.load(std::memory_order_relaxed);
}

inline bool isSpacer(const BlockPtr &block)
{
    return dynamic_cast<const Spacer *>(block.get()) != nullptr;
}

} // namespace pdf
