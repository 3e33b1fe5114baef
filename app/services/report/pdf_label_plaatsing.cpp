/*
 * Works out where the label of each measurement point goes by a greedy search from the top of the
 * image down. Each label starts level with its marker and moves up or down in small steps until it
 * is free of the labels already placed and of the other markers. Places once given are not changed
 * again.
 */
#include "services/report/pdf_label_plaatsing.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kMaxStappen = 1e6;

// Strict overlap: rectangles that only touch along an edge do not overlap.
bool overlapt(double x1, double y1, double w1, double h1, double x2, double y2, double w2, double h2)
{
    return x1 < x2 + w2 && x2 < x1 + w1 && y1 < y2 + h2 && y2 < y1 + h1;
}

} // namespace

std::vector<LabelPlek> plaatsMeetpuntLabels(const std::vector<MeetpuntLabel> &labels, double beeldBreedte,
                                            double beeldHoogte, double straal)
{
    // Half a marker radius is kept free above and below each placed label; sideways no such gap is
    // added.
    const double m = straal * 0.5;
    std::vector<size_t> volgorde(labels.size());
    std::iota(volgorde.begin(), volgorde.end(), size_t(0));
    // Stable, so points at the same height keep their input order and equal input gives equal
    // places.
    std::stable_sort(volgorde.begin(), volgorde.end(),
                     [&](size_t a, size_t b) { return labels[a].y < labels[b].y; });

    std::vector<LabelPlek> plekken(labels.size());
    std::vector<size_t> geplaatst;
    geplaatst.reserve(labels.size());

    for (const size_t i : volgorde) {
        const MeetpuntLabel &l = labels[i];
        // With an image width of 1000 and a radius of 10, a marker at 600 gets its label from 616
        // on; one at 800 with a label 50 wide gets it at 734, ending 16 before the marker.
        const double links = l.x < 0.7 * beeldBreedte ? l.x + 1.6 * straal : l.x - 1.6 * straal - l.breedte;
        const double maxTop = std::max(0.0, beeldHoogte - l.hoogte);
        double start = l.y - l.hoogte / 2;
        if (!std::isfinite(start) || start < 0)
            start = 0;
        if (start > maxTop)
            start = maxTop;

        auto vrij = [&](double top) {
            for (const size_t p : geplaatst) {
                const LabelPlek &plek = plekken[p];
                const MeetpuntLabel &q = labels[p];
                if (overlapt(links, top, l.breedte, l.hoogte, plek.x, plek.y - m, q.breedte,
                             q.hoogte + 2 * m))
                    return false;
            }
            for (size_t j = 0; j < labels.size(); ++j) {
                if (j == i)
                    continue;
                const MeetpuntLabel &q = labels[j];
                if (overlapt(links, top, l.breedte, l.hoogte, q.x - straal, q.y - straal, 2 * straal,
                             2 * straal))
                    return false;
            }
            return true;
        };

        double top = start;
        const double stap = l.hoogte / 4;
        // A height that is not positive and finite would never end the search, and one so small
        // against the image that the walk would take millions of steps would not end in time:
        // such a label keeps its start.
        const bool zoekbaar = std::isfinite(l.hoogte) && l.hoogte > 0 && std::isfinite(maxTop) &&
                              std::max(start, maxTop - start) / stap < kMaxStappen;
        if (!vrij(start) && zoekbaar) {
            for (long t = 1;; ++t) {
                // From a start of 100 and a height of 20 the tries are 95, 105, 90, 110 and so on;
                // up goes first, so it wins a tie.
                const double omhoog = start - double(t) * stap;
                const double omlaag = start + double(t) * stap;
                // Both directions have left the image: the label stays at its start, overlap
                // included.
                if (omhoog < 0 && omlaag > maxTop)
                    break;
                if (omhoog >= 0 && vrij(omhoog)) {
                    top = omhoog;
                    break;
                }
                if (omlaag <= maxTop && vrij(omlaag)) {
                    top = omlaag;
                    break;
                }
            }
        }
        plekken[i] = LabelPlek{links, top, l.y < top || l.y > top + l.hoogte};
        geplaatst.push_back(i);
    }
    return plekken;
}
