#pragma once

// What documents paint, noted for checks on written files, and the marker for texts that are
// labels of a picture.

#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace pdf {

// While one is alive, the texts its thread paints are labels of a picture (measuring points
// on a thermogram), sized in the picture's pixels and scaled with it.
class PictureLabels
{
public:
    PictureLabels();
    ~PictureLabels();
    PictureLabels(const PictureLabels &) = delete;
    PictureLabels &operator=(const PictureLabels &) = delete;
};

// ---------------------------------------------------------------------------------------
// What documents paint, for checks on written files

// While a PaintLog is alive, every document painted (on any thread) notes each text it draws,
// with the scale it is drawn at against the sizes of its styles, and each part of a table it
// draws (a table split over pages has one part per page, all with the same id). Rectangles
// are in points on the page, top-left origin. Nothing is noted while no log is alive; one log
// at a time.
class PaintLog
{
public:
    struct DrawnText
    {
        int page = 0; // from 1
        QRectF rect;
        QString text;            // the lines drawn, joined
        double smallestSize = 0; // the smallest style size among its spans
        double scale = 1;        // drawn size / style size
        bool picture = false;    // a label of a picture, drawn at the picture's scale
    };
    struct TablePart
    {
        int page = 0;
        QRectF rect;
        quint64 table = 0;
        bool header = false; // whether the table has a header row (drawn atop every part)
    };

    PaintLog();
    ~PaintLog();
    PaintLog(const PaintLog &) = delete;
    PaintLog &operator=(const PaintLog &) = delete;

    std::vector<DrawnText> texts() const;
    std::vector<TablePart> tableParts() const;
    void clear();
};

} // namespace pdf
