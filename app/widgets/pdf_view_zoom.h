#pragma once

#include <QObject>

class QPdfView;

// Zooming a PDF page view with Ctrl + wheel and with the pinch gesture of a touchpad,
// between a quarter and six times the size.
class PdfViewZoom : public QObject
{
public:
    // Adds zooming to the view (the zoom object lives as long as the view).
    static void install(QPdfView *view);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PdfViewZoom(QPdfView *view);
    QPdfView *m_view;
};
