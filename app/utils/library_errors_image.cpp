// The image reader's part of the library error texts (utils/library_errors.h), apart so that a
// program without the GUI library can use the rest.
#include "utils/library_errors.h"

#include <QImageReader>

QString imageReaderErrorText(const QImageReader &reader)
{
    switch (reader.error()) {
    case QImageReader::FileNotFoundError: return QStringLiteral("het bestand bestaat niet");
    case QImageReader::DeviceError: return QStringLiteral("het bestand kan niet worden geopend");
    case QImageReader::UnsupportedFormatError: return QStringLiteral("het bestandsformaat wordt niet ondersteund");
    case QImageReader::InvalidDataError: return QStringLiteral("de afbeelding is beschadigd");
    case QImageReader::UnknownError: break;
    }
    return QStringLiteral("de afbeelding kan niet worden gelezen");
}
