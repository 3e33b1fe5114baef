#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringView>

#include <span>

class QApplication;

// The colours of the application, generated from one seed colour as tones of its hue.
struct ColorScheme
{
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainer;
    QColor onSurfaceVariant;
    QColor outline;
    QColor error;
    QColor onError;

    static ColorScheme fromSeed(const QColor &seed);
};

// The theme of every screen: the colour scheme of seed 0xFF1976D2, app bars with a centred
// title and elevation 1, raised buttons with 24/14 padding and 16 px labels, outlined input
// fields with 12 px padding on every side (the inputs inside an OutlinedFrame have none: the
// frame is their border), drop-down lists that open below the field, a focus ring on buttons
// (in place of the base style's dotted rectangle),
// and an edge around every dialog.
//
// Button variants, set as the dynamic property "variant" on a QPushButton:
//   "text"   a flat text button (dialog actions)
//   "danger" a flat text button in red (the confirming button of a destructive question)
class AppTheme
{
public:
    static constexpr QRgb seedColor = 0xFF1976D2;

    static const ColorScheme &colors();

    // The fixed colours of the screens and controls, each named once (named colours): by role where
    // there is one, otherwise by shade. "accent" is the seed colour itself (colors().primary is a
    // tone of it).
    struct NamedColor
    {
        const char16_t *name;
        QRgb value;
    };
    static std::span<const NamedColor> namedColors();

    // The named colour `name` ("textSecondary"). An unknown name is a programming error: it asserts
    // and gives an invalid colour.
    static QColor color(QStringView name);
    // The same with the given opacity (0..255).
    static QColor color(QStringView name, int alpha);

    // A style sheet with each "@name" replaced by its named colour in #RRGGBB form:
    // css(u"color: @textSecondary; font-size: 12px;"). An unknown name asserts and stays as written;
    // an "@" that no name follows is kept.
    static QString css(QStringView source);
    static QPalette palette();
    static QString styleSheet();

    // Sets the style (one order of dialog buttons: "Annuleren" before the confirming answer),
    // palette and style sheet of the whole application, and keeps wheel turns and passing keys
    // from changing values of controls the user did not pick (DeliberateChoiceFilter), and gives
    // the focus back to the control that opened a dialog when it closes (DialogFocusReturn).
    static void apply(QApplication &app);
};
