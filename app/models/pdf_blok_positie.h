#pragma once

#include "utils/json.h"

#include <optional>

struct PdfBlokPositieChanges
{
    std::optional<double> x, y, w, h;
    std::optional<bool> zichtbaar;
};

// The place of one report block inside its page or area: centre (x, y) and size (w, h),
// each a fraction of that page or area. No range is applied.
class PdfBlokPositie
{
public:
    PdfBlokPositie(double x, double y, double w, double h, bool zichtbaar = true)
        : m_x(x), m_y(y), m_w(w), m_h(h), m_zichtbaar(zichtbaar)
    {
    }

    // Used where neither a stored nor a built-in position exists.
    static PdfBlokPositie fallback() { return PdfBlokPositie(0.5, 0.5, 0.5, 0.2, true); }

    // A box in points (left and top edge, width, height) inside an area of the given size,
    // as a visible position.
    static PdfBlokPositie pt(double left, double top, double width, double height, double areaWidth,
                             double areaHeight);

    // An object with the numbers "x", "y", "w" and "h"; anything else gives no position.
    // "zichtbaar" is false only when it is the boolean false.
    static std::optional<PdfBlokPositie> fromJson(const Json &json);
    Json toJson() const;

    PdfBlokPositie copyWith(const PdfBlokPositieChanges &c) const;

    double x() const { return m_x; }
    double y() const { return m_y; }
    double w() const { return m_w; }
    double h() const { return m_h; }
    bool zichtbaar() const { return m_zichtbaar; }

    bool operator==(const PdfBlokPositie &) const = default;

private:
    double m_x;
    double m_y;
    double m_w;
    double m_h;
    bool m_zichtbaar;
};
