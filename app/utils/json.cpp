#include "utils/json.h"

#include "utils/errors.h"

QString jsonEncode(const Json &value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json jsonDecode(const QString &text)
{
    try {
        return Json::parse(text.toStdString());
    } catch (const Json::exception &e) {
        throw FormatException(QStringLiteral("Ongeldige JSON: %1").arg(QString::fromUtf8(e.what())));
    }
}

Json jsonDecodeOr(const QString &text, const Json &fallback)
{
    Json result = Json::parse(text.toStdString(), nullptr, false);
    return result.is_discarded() ? fallback : result;
}
