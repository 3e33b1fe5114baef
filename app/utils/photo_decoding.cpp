/*
 * Decodes photo files upright within a size limit and rescales decoded images.
 */
#include "utils/photo_decoding.h"

#include <QFileInfo>
#include <QImageReader>

QImage decodePhoto(const QString &path, int maxSide)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size is as stored, before turning. The flag tested below is a bit that 270-degree and
    // mirrored quarter turns carry too.
    QSize size = reader.size();
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) {
        // Stored 12000x9000 with a quarter turn and limit 8192: size is 9000x12000, target
        // 6144x8192, handed over as 8192x6144.
        QSize target = size.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
        // The reader scales before it turns the image.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            target.transpose();
        reader.setScaledSize(target);
    }
    return reader.read();
}

QImage scaledPhoto(const QImage &photo, const QSize &size)
{
    if (photo.isNull() || size.isEmpty() || photo.size() == size)
        return photo;
    return photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
