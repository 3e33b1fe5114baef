/*
 * Gives the sketch page, its toolbar and its blocks one look: theme colours held as constants,
 * fonts sized in pixels and icons chosen by the kind of block. blokIcoon picks an icon name, going
 * through soortIcoon for a loose component, and iconLabel turns such a name into a label of fixed
 * size. The colours are looked up once, during static initialisation, so a later theme change does
 * not reach them.
 */
#pragma once

#include "models/digitale_schets.h"
#include "widgets/app_theme.h"
#include "widgets/menu_icons.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QLabel>

// The colours, fonts and icons that the sketch page and its blocks share.
namespace SchetsStijl {

inline const QColor kVerdelerKleur = AppTheme::color(u"accent");
inline const QColor kVerwijderdKleur = AppTheme::color(u"red500");
inline const QColor kOnderdeelKleur = AppTheme::color(u"blueGrey500");
inline const QColor kBronKleur = AppTheme::color(u"orange500");
inline const QColor kVerdelerAchtergrond = AppTheme::color(u"blue50");
inline const QColor kGrijs = AppTheme::color(u"textSecondary");

inline QString soortIcoon(const QString &soort)
{
    // Built on the first call and shared by later ones. Keys must match the kind exactly:
    // "Laadpaal" gives ev_station, while "laadpaal" or an empty kind falls back to category.
    static const QHash<QString, QString> icons = {
        {QStringLiteral("Hoofdaansluiting"), QStringLiteral("electrical_services")},
        {QStringLiteral("kWh-meter"), QStringLiteral("speed")},
        {QStringLiteral("Hoofdschakelaar"), QStringLiteral("power")},
        {QStringLiteral("Transformator"), QStringLiteral("bolt")},
        {QStringLiteral("Aggregaat"), QStringLiteral("input")},
        {QStringLiteral("Zonnestroom-omvormer"), QStringLiteral("solar_power")},
        {QStringLiteral("Batterij-opslag"), QStringLiteral("battery_charging_full")},
        {QStringLiteral("Laadpaal"), QStringLiteral("ev_station")},
        {QStringLiteral("Warmtepomp"), QStringLiteral("heat_pump")},
        {QStringLiteral("Groep / eindgroep"), QStringLiteral("account_tree")},
        {QStringLiteral("Machine / apparaat"), QStringLiteral("precision_manufacturing")},
    };
    return icons.value(soort, QStringLiteral("category"));
}

inline QString blokIcoon(const SchetsBlok &blok)
{
    return blok.isVerdeler() ? QStringLiteral("lan") : soortIcoon(blok.soort());
}

inline QFont pixelFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

inline QLabel *iconLabel(const QString &icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(menuIcon(icon, color).pixmap(size, size));
    label->setFixedSize(size, size);
    // Lets a click on the icon reach the widget below it, such as the banner that holds it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace SchetsStijl
