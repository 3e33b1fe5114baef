#pragma once

// Small building blocks shared by the parts of the thermal image editor.

#include "widgets/app_theme.h"

#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <algorithm>
#include <cmath>

namespace flireditor {

inline QFont pointFont(double points, bool bold = false, bool mono = false)
{
    QFont font;
    if (mono) {
        font.setFamilies({QStringLiteral("Noto Sans Mono"), QStringLiteral("DejaVu Sans Mono"),
                          QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
    }
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

inline QLabel *label(const QString &text, double points, QWidget *parent = nullptr, bool bold = false,
                     bool mono = false)
{
    auto *l = new QLabel(text, parent);
    l->setFont(pointFont(points, bold, mono));
    return l;
}

// A chip that is on or off: a small rounded checkable button.
inline QPushButton *choiceChip(const QString &text, bool selected, const QIcon &icon = QIcon())
{
    auto *chip = new QPushButton(icon, text);
    chip->setCheckable(true);
    chip->setChecked(selected);
    chip->setFont(pointFont(11));
    chip->setIconSize(QSize(16, 16));
    chip->setFocusPolicy(Qt::StrongFocus);
    chip->setStyleSheet(
        AppTheme::css(u"QPushButton { border: 1px solid @coolGrey300; border-radius: 8px; padding: 3px 4px; "
                      u"background: white; }"
                      "QPushButton:checked { background: @toggleChecked; border-color: @accent; }"));
    return chip;
}

// A slider over real values, in hundredths.
class RealSlider : public QSlider
{
public:
    RealSlider(double from, double to, double step) : QSlider(Qt::Horizontal), m_step(step)
    {
        setRange(int(std::lround(from / step)), int(std::lround(to / step)));
        setFocusPolicy(Qt::StrongFocus);
    }
    double real() const { return value() * m_step; }
    // Places the handle at the value kept inside the range; leaves a handle the user holds alone.
    void setReal(double v)
    {
        if (isSliderDown())
            return;
        const QSignalBlocker block(this);
        const double clamped = std::clamp(v, minimum() * m_step, maximum() * m_step);
        setValue(int(std::lround(clamped / m_step)));
    }

private:
    double m_step;
};

inline QString degrees(double value, int decimals)
{
    return QString::number(value, 'f', decimals) + QStringLiteral(" °C");
}

} // namespace flireditor
