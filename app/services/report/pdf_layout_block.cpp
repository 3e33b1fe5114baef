/*
 * Searches by bisection for the largest picture scale at which a block still fits, and makes
 * refusing to split the default.
 */
#include "services/report/pdf_layout_block.h"

#include "services/report/pdf_layout_internal.h"

namespace pdf {

BlockPtr picturesShrunkToFit(Block &block, double width, double room, double smallest)
{
    BlockPtr best = block.withPicturesScaled(smallest);
    if (!best || best->measure(width) > room + kEpsilon)
        return nullptr;
    double low = smallest, high = 1;
    // Twenty halvings leave a gap under a millionth; low always fits, so best ends within that gap
    // of the limit.
    for (int i = 0; i < 20; ++i) {
        const double mid = (low + high) / 2;
        BlockPtr candidate = block.withPicturesScaled(mid);
        if (candidate->measure(width) <= room + kEpsilon) {
            low = mid;
            best = candidate;
        } else {
            high = mid;
        }
    }
    return best;
}

Split Block::split(double, double, bool force)
{
    return {};
}

} // namespace pdf
