/*
 * Turns block boxes into fractions of their area, and positions into JSON and back.
 */
#include "models/pdf_blok_positie.h"

PdfBlokPositie PdfBlokPositie::pt(double left, double top, double width, double height, double areaWidth,
                                  double areaHeight)
{
    // With left 465, width 50 and area width 515, x is 490 / 515, about 0.95, and w about 0.10.
    // Both area sizes must be non-zero.
    return PdfBlokPositie((left + width / 2) / areaWidth, (top + height / 2) / areaHeight, width / areaWidth,
                          height / areaHeight, true);
}

std::optional<PdfBlokPositie> PdfBlokPositie::fromJson(const Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    double values[4];
    const char *keys[4] = {"x", "y", "w", "h"};
    for (int i = 0; i < 4; ++i) {
        const auto it = json.find(keys[i]);
        // Whole numbers pass too; one missing or non-numeric key drops the whole position.
        if (it == json.end() || !it->is_number())
            return std::nullopt;
        values[i] = it->get<double>();
    }
    const auto zichtbaar = json.find("zichtbaar");
    const bool hidden = zichtbaar != json.end() && zichtbaar->is_boolean() && !zichtbaar->get<bool>();
    return PdfBlokPositie(values[0], values[1], values[2], values[3], !hidden);
}

Json PdfBlokPositie::toJson() const
{
    Json json = Json::object();
    json["x"] = m_x;
    json["y"] = m_y;
    json["w"] = m_w;
    json["h"] = m_h;
    json["zichtbaar"] = m_zichtbaar;
    return json;
}

PdfBlokPositie PdfBlokPositie::copyWith(const PdfBlokPositieChanges &c) const
{
    // A given 0 or false still replaces the old value, since value_or looks only at presence.
    return PdfBlokPositie(c.x.value_or(m_x), c.y.value_or(m_y), c.w.value_or(m_w), c.h.value_or(m_h),
                          c.zichtbaar.value_or(m_zichtbaar));
}
