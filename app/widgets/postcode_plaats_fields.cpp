/*
 * Places a postcode and a city text field next to each other and hands the caller's callback to
 * both. The callback gets a text without word of which field it came from, so an owner that needs
 * to know reads postcode() and plaats().
 */
#include "widgets/postcode_plaats_fields.h"

#include "l10n/app_localizations.h"
#include "widgets/custom_text_field.h"

#include <QHBoxLayout>

PostcodePlaatsFields::PostcodePlaatsFields(std::function<void(const QString &)> onChanged,
                                           const QString &postcode, const QString &plaats, QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    CustomTextField::Config postcodeConfig;
    postcodeConfig.label = l10n.postalCode();
    // Copied here because the city field needs the same callback; the parameter is moved from only
    // at its last use below.
    postcodeConfig.onChanged = onChanged;
    postcodeConfig.maxLines = 1;
    postcodeConfig.keyboardType = CustomTextField::KeyboardType::Text;
    // The platform is asked for capitals; nothing changes what is typed.
    postcodeConfig.textCapitalization = CustomTextField::TextCapitalization::Characters;
    postcodeConfig.text = postcode;
    m_postcode = new CustomTextField(std::move(postcodeConfig), this);

    CustomTextField::Config plaatsConfig;
    plaatsConfig.label = l10n.city();
    plaatsConfig.onChanged = std::move(onChanged);
    plaatsConfig.maxLines = 1;
    plaatsConfig.keyboardType = CustomTextField::KeyboardType::Text;
    plaatsConfig.textCapitalization = CustomTextField::TextCapitalization::Sentences;
    plaatsConfig.text = plaats;
    m_plaats = new CustomTextField(std::move(plaatsConfig), this);

    // The stretch factors share the width 2 to 3 after the spacing: a row of 212 pixels leaves
    // 200, so 80 for the postcode and 120 for the city, as far as minimum sizes allow. Top
    // alignment keeps the two level when their heights differ.
    row->addWidget(m_postcode, 2, Qt::AlignTop);
    row->addWidget(m_plaats, 3, Qt::AlignTop);
}

QString PostcodePlaatsFields::postcode() const
{
    return m_postcode->text();
}

QString PostcodePlaatsFields::plaats() const
{
    return m_plaats->text();
}

void PostcodePlaatsFields::setPostcode(const QString &postcode)
{
    m_postcode->setText(postcode);
}

void PostcodePlaatsFields::setPlaats(const QString &plaats)
{
    m_plaats->setText(plaats);
}
