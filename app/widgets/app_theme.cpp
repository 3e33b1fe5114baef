#include "widgets/app_theme.h"

#include "widgets/deliberate_choice_filter.h"
#include "widgets/dialog_focus_return.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QToolButton>

namespace {

// Fusion with one order of dialog buttons everywhere (the answer that confirms stands last, right
// of "Annuleren", as in the dialogs that lay their buttons out themselves) and a visible focus on
// sliders.
class RovelinStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::GnomeLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        // A focused slider shows it, also when a click gave the focus: a ring round its handle.
        if (control != CC_Slider || !(option->state & State_HasFocus))
            return;
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (!slider)
            return;
        const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(AppTheme::color(u"accent"), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(handle).adjusted(1, 1, -1, -1), 3, 3);
        painter->restore();
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // A button that the theme's focus ring marks gets no dotted rectangle inside it as well.
        if (element == PE_FrameFocusRect && hasThemedFocusRing(widget))
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    // The theme rings a focused push or tool button; a button with a style sheet of its own keeps
    // the ring only where that sheet gives one.
    static bool hasThemedFocusRing(const QWidget *widget)
    {
        if (!qobject_cast<const QPushButton *>(widget) && !qobject_cast<const QToolButton *>(widget))
            return false;
        const QString own = widget->styleSheet();
        return own.isEmpty() || own.contains(QLatin1String(":focus"));
    }
};

// A colour of the seed's hue at the given tone (0 black .. 100 white) and saturation.
QColor tone(const QColor &seed, double saturation, int t)
{
    return QColor::fromHslF(seed.hslHueF(), saturation, t / 100.0);
}

// The named colours. Material shades keep their Material names; a colour with one clear role is named
// by it. Each value stands here once.
constexpr AppTheme::NamedColor kNamedColors[] = {
    // The accent (the seed) and the blues.
    {u"accent", 0xFF1976D2},
    {u"accentDark", 0xFF0D47A1},
    {u"blue800", 0xFF1565C0},
    {u"blue600", 0xFF1E88E5},
    {u"blue500", 0xFF2196F3},
    {u"blue300", 0xFF64B5F6},
    {u"blue200", 0xFF90CAF9},
    {u"blue50", 0xFFE3F2FD},
    // Selection and hover of chips, tiles and toggles.
    {u"selectedContainer", 0xFFD6E3F7},
    {u"selectedContainerHover", 0xFFC8D8F0},
    {u"hoverContainer", 0xFFECEFF4},
    {u"toggleChecked", 0xFFD6E4FF},
    {u"coolGrey50", 0xFFF5F7FB},
    {u"coolGrey300", 0xFFB0B8C8},
    {u"m3Outline", 0xFF79747E},
    {u"m3OnSurface", 0xFF1D1B20},
    // Texts, lines and the greys.
    {u"textPrimary", 0xFF212121},
    {u"grey800", 0xFF424242},
    {u"grey700", 0xFF616161},
    {u"textSecondary", 0xFF757575},
    {u"grey500", 0xFF9E9E9E},
    {u"grey400", 0xFFBDBDBD},
    {u"menuDivider", 0xFFDDDDDD},
    {u"divider", 0xFFE0E0E0},
    {u"grey200", 0xFFEEEEEE},
    {u"grey100", 0xFFF5F5F5},
    {u"grey50", 0xFFFAFAFA},
    {u"white", 0xFFFFFFFF},
    // Dark surfaces: the snack bar, log views and the thermal image.
    {u"snackBar", 0xFF323232},
    {u"darkSurface", 0xFF121212},
    {u"darkPanel", 0xFF202124},
    // Reds.
    {u"error", 0xFFD32F2F},
    {u"red900", 0xFFB71C1C},
    {u"red600", 0xFFE53935},
    {u"red500", 0xFFF44336},
    {u"red200", 0xFFEF9A9A},
    {u"red100", 0xFFFFCDD2},
    {u"red50", 0xFFFFEBEE},
    {u"m3Error", 0xFFB3261E},
    // Oranges and yellows.
    {u"warning", 0xFFEF6C00},
    {u"orange900", 0xFFE65100},
    {u"orange700", 0xFFF57C00},
    {u"orange600", 0xFFFB8C00},
    {u"orange500", 0xFFFF9800},
    {u"orange100", 0xFFFFE0B2},
    {u"orange50", 0xFFFFF3E0},
    {u"amber50", 0xFFFFF8E1},
    {u"yellow500", 0xFFFFEB3B},
    // Greens.
    {u"success", 0xFF388E3C},
    {u"green900", 0xFF1B5E20},
    {u"green800", 0xFF2E7D32},
    {u"green600", 0xFF43A047},
    {u"green500", 0xFF4CAF50},
    {u"green200", 0xFFA5D6A7},
    {u"green100", 0xFFC8E6C9},
    {u"green50", 0xFFE8F5E9},
    // The rest.
    {u"purple600", 0xFF8E24AA},
    {u"brown700", 0xFF5D4037},
    {u"blueGrey700", 0xFF455A64},
    {u"blueGrey500", 0xFF607D8B},
    {u"blueGrey400", 0xFF78909C},
    {u"teal600", 0xFF00897B},
};

const AppTheme::NamedColor *findNamedColor(QStringView name)
{
    for (const AppTheme::NamedColor &entry : kNamedColors) {
        if (name == QStringView(entry.name))
            return &entry;
    }
    return nullptr;
}

bool isNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}
} // namespace

ColorScheme ColorScheme::fromSeed(const QColor &seed)
{
    const double s = seed.hslSaturationF();
    ColorScheme c;
    c.primary = tone(seed, s, 40);
    c.onPrimary = Qt::white;
    c.primaryContainer = tone(seed, s, 90);
    c.onPrimaryContainer = tone(seed, s, 10);
    c.surface = tone(seed, 0.25, 98);
    c.onSurface = tone(seed, 0.08, 10);
    c.surfaceContainer = tone(seed, 0.25, 94);
    c.onSurfaceVariant = tone(seed, 0.1, 30);
    c.outline = tone(seed, 0.08, 50);
    c.error = QColor(0xBA, 0x1A, 0x1A);
    c.onError = Qt::white;
    return c;
}

const ColorScheme &AppTheme::colors()
{
    static const ColorScheme scheme = ColorScheme::fromSeed(QColor::fromRgba(seedColor));
    return scheme;
}

std::span<const AppTheme::NamedColor> AppTheme::namedColors()
{
    return kNamedColors;
}

QColor AppTheme::color(QStringView name)
{
    const NamedColor *entry = findNamedColor(name);
    Q_ASSERT_X(entry, "AppTheme::color", "unknown colour name");
    if (!entry) {
        qWarning("AppTheme: unknown colour name \"%s\"", qPrintable(name.toString()));
        return {};
    }
    return QColor::fromRgba(entry->value);
}

QColor AppTheme::color(QStringView name, int alpha)
{
    QColor c = color(name);
    c.setAlpha(alpha);
    return c;
}

QString AppTheme::css(QStringView source)
{
    QString out;
    out.reserve(source.size() + 16);
    qsizetype i = 0;
    while (i < source.size()) {
        const qsizetype at = source.indexOf(u'@', i);
        if (at < 0) {
            out += source.mid(i);
            break;
        }
        out += source.mid(i, at - i);
        qsizetype end = at + 1;
        while (end < source.size() && isNameCharacter(source.at(end)))
            ++end;
        const QStringView name = source.mid(at + 1, end - at - 1);
        if (name.isEmpty()) { // an "@" of the text itself
            out += u'@';
            i = end;
            continue;
        }
        const NamedColor *entry = findNamedColor(name);
        Q_ASSERT_X(entry, "AppTheme::css", "unknown colour name");
        if (entry) {
            out += u'#';
            out += QString::number(entry->value & 0xFFFFFFu, 16).rightJustified(6, u'0').toUpper();
        } else {
            qWarning("AppTheme: unknown colour name \"%s\"", qPrintable(name.toString()));
            out += source.mid(at, end - at);
        }
        i = end;
    }
    return out;
}

QPalette AppTheme::palette()
{
    const ColorScheme &c = colors();
    QPalette p;
    p.setColor(QPalette::Window, c.surface);
    p.setColor(QPalette::WindowText, c.onSurface);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, c.surfaceContainer);
    p.setColor(QPalette::Text, c.onSurface);
    p.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
    p.setColor(QPalette::Button, c.surfaceContainer);
    p.setColor(QPalette::ButtonText, c.primary);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::ToolTipBase, c.onSurface);
    p.setColor(QPalette::ToolTipText, c.surface);
    p.setColor(QPalette::Disabled, QPalette::WindowText, c.outline);
    p.setColor(QPalette::Disabled, QPalette::Text, c.outline);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c.outline);
    return p;
}

QString AppTheme::styleSheet()
{
    const ColorScheme &c = colors();
    const auto n = [](const QColor &color) { return color.name(QColor::HexRgb); };
    QString css;
    // App bars: see AppBar. Elevation 1 is the widget's own shadow.
    css += QStringLiteral("AppBar { background: %1; }\n"
                          "AppBar QLabel#appBarTitle { font-size: 22px; color: %2; }\n"
                          "AppBar QLabel#appBarSubtitle { font-size: 12px; color: %3; }\n")
               .arg(n(c.surface), n(c.onSurface), n(c.onSurfaceVariant));
    // Raised buttons.
    css +=
        QStringLiteral("QPushButton { padding: 14px 24px; font-size: 16px; border: none; border-radius: 20px;"
                       " background: %1; color: %2; }\n"
                       "QPushButton:hover { background: %3; }\n"
                       "QPushButton:pressed { background: %4; }\n"
                       "QPushButton:disabled { color: %5; }\n")
            .arg(n(c.surfaceContainer), n(c.primary), n(c.primaryContainer),
                 n(c.primaryContainer.darker(110)), n(c.outline));
    // Text and danger buttons (flat).
    css +=
        QStringLiteral(
            "QPushButton[variant=\"text\"], QPushButton[variant=\"danger\"] { background: transparent;"
            " padding: 10px 12px; font-size: 14px; }\n"
            "QPushButton[variant=\"text\"]:hover, QPushButton[variant=\"danger\"]:hover { background: %1; }\n"
            "QPushButton[variant=\"danger\"] { color: %2; }\n")
            .arg(n(c.surfaceContainer), n(c.error));
    // Keyboard focus on buttons: a ring in the accent colour (the padding shrinks by its width).
    css += QStringLiteral("QPushButton:focus { border: 2px solid %1; padding: 12px 22px; }\n"
                          "QPushButton[variant=\"text\"]:focus, QPushButton[variant=\"danger\"]:focus {"
                          " padding: 8px 10px; }\n"
                          "QToolButton:focus { border: 2px solid %1; border-radius: 4px; }\n")
               .arg(n(c.primary));
    // Outlined input fields.
    css += QStringLiteral(
               "QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit {"
               " padding: 12px; border: 1px solid %1; border-radius: 4px; background: white; }\n"
               "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,"
               " QComboBox:focus, QDateEdit:focus { border: 2px solid %2; padding: 11px; }\n")
               .arg(n(c.outline), n(c.primary));
    // Drop-down lists: the list opens below the field as a plain list (no scroll arrows), the
    // highlighted entry in the container colour.
    css += QStringLiteral(
               "QComboBox { combobox-popup: 0; padding-right: 32px; }\n"
               "QComboBox:focus { padding-right: 31px; }\n"
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
               " width: 28px; border: none; }\n"
               "QComboBox::down-arrow { image: url(:/icons/drop_down.svg); width: 20px; height: 20px; }\n"
               "QComboBox QAbstractItemView { background: white; color: %1; border: 1px solid %2;"
               " outline: 0; selection-background-color: %3; selection-color: %4; }\n")
               .arg(n(c.onSurface), n(c.outline), n(c.primaryContainer), n(c.onPrimaryContainer));
    // The inputs inside an outlined frame (CustomTextField, CustomDropdown,
    // AutocompleteTextField): the frame is their only border.
    css += QStringLiteral(
        "OutlinedFrame QLineEdit, OutlinedFrame QLineEdit:focus, OutlinedFrame QPlainTextEdit,"
        " OutlinedFrame QPlainTextEdit:focus, OutlinedFrame QComboBox, OutlinedFrame QComboBox:focus {"
        " border: none; padding: 0px; background: transparent; }\n"
        "OutlinedFrame QComboBox, OutlinedFrame QComboBox:focus { padding-left: 2px; padding-right: 28px; "
        "}\n");
    // Menus: the entry under the pointer or the arrow keys stands out in the container colour.
    css += QStringLiteral("QMenu::item:selected { background: %1; color: %2; }\n")
               .arg(n(c.primaryContainer), n(c.onPrimaryContainer));
    // Dialogs draw their own edge, so that one dialog over another stays apart also without a
    // compositor's shadow.
    css += QStringLiteral("QDialog { border: 1px solid %1; }\n").arg(n(c.outline));
    return css;
}

void AppTheme::apply(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(new RovelinStyle(fusion));
    app.setPalette(palette());
    app.setStyleSheet(styleSheet());
    DeliberateChoiceFilter::installApplicationWide(app);
    DialogFocusReturn::installApplicationWide(app);
}
