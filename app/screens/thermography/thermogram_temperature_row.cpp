/*
 * Shows two editable temperatures with their difference and turns the field texts back into
 * values. _setTempFields loads a thermogram and records for each field which text stands for which
 * stored value. _fieldTMax and _fieldTRef compare the current text with that record, so rounding
 * to one decimal on screen does not by itself alter what is stored. Typing and the take-over
 * button both refresh the difference first and then notify the owner through onChanged; loading
 * makes no such call itself.
 */
#include "screens/thermography/thermogram_temperature_row.h"

#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/menu_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString tempText(std::optional<double> value)
{
    return value ? QString::number(*value, 'f', 1) : QString();
}

} // namespace

ThermogramTemperatureRow::ThermogramTemperatureRow(Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("temperatureRow"));
    auto *tempRow = new QHBoxLayout(this);
    tempRow->setContentsMargins(0, 0, 0, 0);
    const auto tempField = [&](const QString &label, const char *name,
                               ShownValue<std::optional<double>> *shown) {
        CustomTextField::Config config;
        config.label = label;
        config.keyboardType = CustomTextField::KeyboardType::SignedDecimalNumber;
        config.textCapitalization = CustomTextField::TextCapitalization::None;
        // Captures the address of a member, not a local of the constructor, because the callback
        // runs long after the constructor has returned.
        config.onChanged = [this, shown](const QString &) {
            // Must be set before _updateDelta, which reads the fields through this same record.
            shown->typedIn = true;
            _updateDelta();
            if (m_callbacks.onChanged)
                m_callbacks.onChanged();
        };
        auto *field = new CustomTextField(std::move(config), this);
        field->setObjectName(QString::fromLatin1(name));
        tempRow->addWidget(field, 1);
        return field;
    };
    m_tMax = tempField(QStringLiteral("T max (°C)"), "tMaxField", &m_shownTMax);
    m_tRef = tempField(QStringLiteral("T referentie (°C)"), "tRefField", &m_shownTRef);
    auto *deltaBox = new QFrame(this);
    deltaBox->setObjectName(QStringLiteral("deltaBox"));
    deltaBox->setStyleSheet(AppTheme::css(u"#deltaBox { border: 1px solid @grey400; border-radius: 4px; }"));
    auto *deltaLayout = new QVBoxLayout(deltaBox);
    deltaLayout->setContentsMargins(10, 4, 10, 4);
    deltaLayout->setSpacing(0);
    auto *deltaCaption = new QLabel(QStringLiteral("ΔT (K)"), deltaBox);
    deltaCaption->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 11px;"));
    deltaLayout->addWidget(deltaCaption);
    m_delta = new QLabel(deltaBox);
    m_delta->setObjectName(QStringLiteral("deltaValue"));
    m_delta->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    deltaLayout->addWidget(m_delta);
    deltaBox->setMinimumWidth(90);
    tempRow->addWidget(deltaBox);
    m_takeOver = new QToolButton(this);
    m_takeOver->setObjectName(QStringLiteral("takeOverButton"));
    m_takeOver->setIcon(menuIcon(QStringLiteral("thermostat"), AppTheme::color(u"accent")));
    m_takeOver->setAutoRaise(true);
    m_takeOver->setToolTip(QStringLiteral("Overnemen uit meetpunten (hoogste en laagste spot)"));
    connect(m_takeOver, &QToolButton::clicked, this, [this] { _takeTemperaturesFromSpots(); });
    tempRow->addWidget(m_takeOver);
}

std::optional<double> ThermogramTemperatureRow::_parseTemp(const QString &text)
{
    QString cleaned = text.trimmed();
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void ThermogramTemperatureRow::_setTempFields(const Thermogram &thermogram)
{
    // The records are replaced whole, typedIn included, and before the texts, so that whatever
    // reacts to setText already compares with the new thermogram.
    m_shownTMax = {tempText(thermogram.tMax()), thermogram.tMax()};
    m_shownTRef = {tempText(thermogram.tRef()), thermogram.tRef()};
    m_tMax->setText(m_shownTMax.text);
    m_tRef->setText(m_shownTRef.text);
    _updateDelta();
}

std::optional<double> ThermogramTemperatureRow::_fieldTMax() const
{
    return unlessUnchanged(m_tMax->text(), m_shownTMax, &_parseTemp);
}

std::optional<double> ThermogramTemperatureRow::_fieldTRef() const
{
    return unlessUnchanged(m_tRef->text(), m_shownTRef, &_parseTemp);
}

void ThermogramTemperatureRow::_updateDelta()
{
    // Works on the field values, not on the rounded texts: stored 45.26 and 20.14 show as 45.3 and
    // 20.1, yet the difference is 25.12 and shows as 25.1, not 25.2. A dash appears when either
    // value is missing.
    const std::optional<double> tMax = _fieldTMax();
    const std::optional<double> tRef = _fieldTRef();
    m_delta->setText(tMax && tRef ? QString::number(*tMax - *tRef, 'f', 1) : QStringLiteral("—"));
}

void ThermogramTemperatureRow::_takeTemperaturesFromSpots()
{
    // validSpots has to be set, unlike onChanged, which may be left empty.
    QList<double> temperatures;
    for (const FlirSpot &spot : m_callbacks.validSpots())
        temperatures.append(spot.temperature());
    if (temperatures.isEmpty())
        return;
    std::sort(temperatures.begin(), temperatures.end());
    m_tMax->setText(QString::number(temperatures.last(), 'f', 1));
    // A single spot cannot be both hottest and reference, so T ref then keeps its text. Spots of
    // 40.0, 61.2 and 24.8 give T max 61.2 and T ref 24.8.
    if (temperatures.size() >= 2)
        m_tRef->setText(QString::number(temperatures.first(), 'f', 1));
    _updateDelta();
    if (m_callbacks.onChanged)
        m_callbacks.onChanged();
}
