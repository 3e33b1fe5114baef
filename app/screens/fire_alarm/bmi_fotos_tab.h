#pragma once

#include "screens/fire_alarm/bmi_tab_widget.h"

#include <QMap>
#include <QPointer>

class FotoRaster;
class PhotoContainer;
class PhotoService;

// The photos: a slot per photo of the installation and one to add the next, in a raster.
class BmiFotosTab : public BmiTabWidget
{
    Q_OBJECT
public:
    BmiFotosTab(BmiTabContext &context, PhotoService &photos);

private:
    // Brings the slots to the photos of the held record, keeping the slots that stay.
    void _toonFotos();
    // A slot for the photo at `pad`, or for a new photo.
    PhotoContainer *_nieuwVak(const QString &id, const QString &caption, bool nieuw, const QString &pad);

    PhotoService &m_photos;
    QPointer<FotoRaster> m_raster;
    // The slots by their identity: "foto_" + path, or "foto_nieuw_" + the number of photos.
    QMap<QString, QPointer<PhotoContainer>> m_vakken;
};
