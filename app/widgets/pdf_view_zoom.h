#pragma once

#include <QObject>
#include <QPointF>

class QPdfView;

// Zooming a PDF page view with Ctrl + wheel and with the pinch gesture of a touchpad, between a
// quarter and six times the size, keeping the spot of the page under the pointer where it is.
// Ctrl++ and Ctrl+− zoom around the middle of the view, Ctrl+0 fits the pages to the width again.
class PdfViewZoom : public QObject
{
public:
    // Adds zooming to the view (the zoom object lives as long as the view).
    static void install(QPdfView *view);

    // Zooms by factor, keeping the document point under viewPos (viewport coordinates) in place.
    static void zoomAt(QPdfView *view, double factor, const QPointF &viewPos);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PdfViewZoom(QPdfView *view);
    QPdfView *m_view;
};
