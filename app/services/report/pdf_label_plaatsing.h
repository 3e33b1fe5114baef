#pragma once

#include <vector>

// Places the temperature labels of measurement points on a thermal image: each on a fixed side
// of its marker, at the height nearest to the marker's own where it overlaps neither a label
// placed before it nor another marker. All lengths are image pixels, origin at the top-left
// corner, y growing downwards. A pure function; kept apart from the report so it can be tested
// on its own.

// One measurement point: marker centre and the size of its label rectangle.
struct MeetpuntLabel
{
    double x = 0;
    double y = 0;
    double breedte = 0;
    double hoogte = 0;
};

// Where one label goes: its rectangle's left and top edge, and whether a leader line joins it
// to its marker.
struct LabelPlek
{
    double x = 0;
    double y = 0;
    bool metLijn = false;

    bool operator==(const LabelPlek &) const = default;
};

// One place per label, in input order. A label whose height is not a positive finite number
// (or too small to step the search along) keeps its start position without searching.
std::vector<LabelPlek> plaatsMeetpuntLabels(const std::vector<MeetpuntLabel> &labels, double beeldBreedte,
                                            double beeldHoogte, double straal);
