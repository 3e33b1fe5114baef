/*
 * Keeps one process-wide store of painted texts and table parts, which painting code fills under
 * its mutex while g_paintLogging is set. A PaintLog empties and opens the store when made, closes
 * and empties it when destroyed, and its readers return copies taken under the lock.
 */
#include "services/report/pdf_layout_paint_log.h"

#include "services/report/pdf_layout_internal.h"

#include <QMutex>

namespace pdf {

PaintRecords &paintRecords()
{
    static PaintRecords records;
    return records;
}
std::atomic<bool> g_paintLogging{false};
thread_local constinit int t_paintedPage = 0;
// A count instead of a flag, so nested markers on one thread end with the outermost.
thread_local constinit int t_pictureLabels = 0;

PictureLabels::PictureLabels()
{
    ++t_pictureLabels;
}

PictureLabels::~PictureLabels()
{
    --t_pictureLabels;
}

PaintLog::PaintLog()
{
    clear();
    g_paintLogging = true;
}

PaintLog::~PaintLog()
{
    g_paintLogging = false;
    clear();
}

std::vector<PaintLog::DrawnText> PaintLog::texts() const
{
    PaintRecords &records = paintRecords();
    QMutexLocker lock(&records.mutex);
    return records.texts;
}

std::vector<PaintLog::TablePart> PaintLog::tableParts() const
{
    PaintRecords &records = paintRecords();
    QMutexLocker lock(&records.mutex);
    return records.tables;
}

void PaintLog::clear()
{
    PaintRecords &records = paintRecords();
    QMutexLocker lock(&records.mutex);
    records.texts.clear();
    records.tables.clear();
}

} // namespace pdf
