/*
 * Converts the list of measurement areas to and from compact JSON and keeps it in a side file.
 * Reading is lenient: readMaxAreasFile and decodeMaxAreas answer with what could be used, possibly
 * nothing, and report no error. Writing is strict: writeMaxAreasFile throws when the file cannot
 * be saved or removed.
 */
#include "services/thermal/flir_max_areas.h"

#include "utils/errors.h"
#include "utils/json.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"

#include <QFile>
#include <cmath>
#include <limits>
#include <optional>

namespace {

std::optional<qint64> wholeNumber(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !(it->is_number_integer() || it->is_number_unsigned()))
        return std::nullopt;
    // Checked before the conversion, as a value above 9223372036854775807 would not fit in qint64.
    if (it->is_number_unsigned() && it->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return it->get<qint64>();
}

std::optional<double> anyNumber(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    const double value = it->get<double>();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QList<FlirMaxArea> decodeMaxAreas(const QByteArray &text)
{
    QList<FlirMaxArea> areas;
    // Oversized text is not parsed at all and gives an empty list.
    if (text.size() > kMaxAreasFileBytes)
        return areas;
    Json document;
    try {
        document = jsonDecode(QString::fromUtf8(text));
    } catch (const std::exception &) {
        return areas;
    }
    if (!document.is_array())
        return areas;
    // The first unusable entry ends the loop: with a fault in the third of five entries, the first
    // two are returned.
    for (const Json &entry : document) {
        if (areas.size() >= kMaxAreasEntries || !entry.is_object())
            break;
        const std::optional<qint64> x = wholeNumber(entry, "x");
        const std::optional<qint64> y = wholeNumber(entry, "y");
        const std::optional<double> left = anyNumber(entry, "left");
        const std::optional<double> top = anyNumber(entry, "top");
        if (!x || !y || !left || !top)
            break;
        // The size is not stored in the file; 8 × 8 is filled in here.
        areas.append(FlirMaxArea{*x, *y, QRectF(*left, *top, 8, 8)});
    }
    return areas;
}

QByteArray encodeMaxAreas(const QList<FlirMaxArea> &areas)
{
    Json list = Json::array();
    for (const FlirMaxArea &a : areas) {
        Json entry = Json::object();
        entry["x"] = a.x;
        entry["y"] = a.y;
        // 12.0 is written as 12 and 12.5 stays 12.5. The bound lies below 2^53, where a double
        // still holds whole numbers exactly.
        const double left = a.area.left();
        const double top = a.area.top();
        // Whole positions stay integers in the file.
        if (left == std::floor(left) && std::fabs(left) < 9.0e15)
            entry["left"] = qint64(left);
        else
            entry["left"] = left;
        if (top == std::floor(top) && std::fabs(top) < 9.0e15)
            entry["top"] = qint64(top);
        else
            entry["top"] = top;
        list.push_back(std::move(entry));
    }
    return QByteArray::fromStdString(list.dump());
}

QList<FlirMaxArea> readMaxAreasFile(const QString &path)
{
    QFile file(path);
    // The size is tested before readAll, so a huge file is not loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxAreasFileBytes)
        return {};
    return decodeMaxAreas(file.readAll());
}

void writeMaxAreasFile(const QString &path, const QList<FlirMaxArea> &areas)
{
    // An empty list leaves no file behind, and a file that was already absent counts as success.
    if (areas.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path))
            throw AppException(QStringLiteral("Kan %1 niet verwijderen").arg(path));
        return;
    }
    if (const std::optional<QString> failure = saveWholeFile(path, encodeMaxAreas(areas)))
        throw AppException(QStringLiteral("Kan %1 niet schrijven: %2").arg(path, *failure));
}
