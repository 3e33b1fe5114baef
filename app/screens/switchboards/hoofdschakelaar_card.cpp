/*
 * Lays out one main switch as a heading with a remove button and two rows of suggestion fields,
 * built from a single table that ties a caption to a getter of the entry and a setter of its
 * change set. A keystroke becomes a change set holding just that one text, which is applied to the
 * card's own entry and then handed to the change callback. Finishing a field or pressing remove
 * goes straight to its callback and leaves the entry as it is.
 */
#include "screens/switchboards/hoofdschakelaar_card.h"

#include "widgets/app_theme.h"
#include "widgets/autocomplete_text_field.h"
#include "widgets/fitting_field_row.h"
#include "widgets/screen_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Setter = std::optional<QString> HoofdschakelaarEntryChanges::*;
using Getter = const QString &(HoofdschakelaarEntry::*)() const;

// Member pointers let one loop in the constructor read, write and label a field without knowing
// which one it is.
struct FieldDef
{
    const char *label;
    Getter get;
    Setter set;
    QStringList HoofdschakelaarSuggestions::*suggestions; // null: the fixed "Aders" list
    // Index into the constructor's array of two layouts, so it has to be 0 or 1.
    int row;
    // Relative stretch: row 0 has 2, 1, 1 and 1, so "Leiding type" weighs two parts of five.
    int stretch;
};

const std::vector<FieldDef> &fieldDefs()
{
    using E = HoofdschakelaarEntry;
    using C = HoofdschakelaarEntryChanges;
    using S = HoofdschakelaarSuggestions;
    // Table order is the order from left to right within a row. The captions double as the keys of
    // field(), so renaming one also changes what callers must ask for.
    static const std::vector<FieldDef> defs = {
        {"Leiding type", &E::leidingType, &C::leidingType, &S::cableTypes, 0, 2},
        {"Doorsnede (mm²)", &E::leidingDoorsnede, &C::leidingDoorsnede, &S::crossSections, 0, 1},
        {"Aders", &E::leidingAders, &C::leidingAders, nullptr, 0, 1},
        {"Lengte (m)", &E::leidingLengte, &C::leidingLengte, &S::cableLengths, 0, 1},
        {"Hoofdschakelaar (A)", &E::hoofdschakelaar, &C::hoofdschakelaar, &S::mainSwitchCurrents, 1, 2},
        {"Aantal Polen", &E::aantalPolen, &C::aantalPolen, &S::poleCounts, 1, 1},
        {"Karakteristiek", &E::karakteristiek, &C::karakteristiek, &S::characteristics, 1, 1},
        {"Voorbeveiliging", &E::voorbeveiliging, &C::voorbeveiliging, &S::protections, 1, 2},
    };
    return defs;
}

} // namespace

const QStringList &HoofdschakelaarCard::aderSuggestions()
{
    static const QStringList list = {"1", "2", "3", "4", "5"};
    return list;
}

HoofdschakelaarCard::HoofdschakelaarCard(Config config, QWidget *parent)
    : QFrame(parent), m_index(config.index), m_entry(std::move(config.entry)),
      m_onChanged(std::move(config.onChanged)), m_onRemove(std::move(config.onRemove))
{
    setObjectName(QStringLiteral("hoofdschakelaarCard_%1").arg(m_entry.id()));
    setStyleSheet(AppTheme::css(u"HoofdschakelaarCard { border: 1px solid @blue200; border-radius: 8px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    m_header = new QLabel(this);
    m_header->setStyleSheet(AppTheme::css(u"color: @accent; font-weight: 600;"));
    header->addWidget(m_header, 1);
    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("removeEntryButton"));
    m_remove->setIcon(screenIcon(QStringLiteral("delete"), AppTheme::color(u"red500")));
    m_remove->setAutoRaise(true);
    m_remove->setToolTip(QStringLiteral("Verwijderen"));
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (m_onRemove)
            m_onRemove();
    });
    header->addWidget(m_remove);
    column->addLayout(header);
    setIndex(m_index);

    QHBoxLayout *rows[2] = {new QHBoxLayout, new QHBoxLayout};
    for (const FieldDef &def : fieldDefs()) {
        AutocompleteTextField::Config fc;
        fc.label = QString::fromUtf8(def.label);
        // The initialiser list moved the entry and two callbacks out of config, but not the
        // suggestions, so they can still be read here.
        fc.suggestions = def.suggestions ? config.suggestions.*(def.suggestions) : aderSuggestions();
        fc.text = (m_entry.*(def.get))();
        // Each handler carries its own setter: typing "4" under "Aders" sets leidingAders and
        // leaves the other optionals empty.
        const Setter set = def.set;
        fc.onChanged = [this, set](const QString &text) {
            HoofdschakelaarEntryChanges changes;
            changes.*set = text;
            _update(changes);
        };
        fc.onFinished = config.onFinished;
        auto *field = new AutocompleteTextField(std::move(fc), this);
        m_fields << field;
        rows[def.row]->addWidget(field, def.stretch);
    }
    column->addWidget(FittingFieldRow::takeOver(rows[0], this));
    column->addWidget(FittingFieldRow::takeOver(rows[1], this));
}

// Positions count from 0 and headings from 1: index 1 reads "Hoofdschakelaar 2". The label must
// exist before the first call.
void HoofdschakelaarCard::setIndex(int index)
{
    m_index = index;
    m_header->setText(QStringLiteral("Hoofdschakelaar %1").arg(index + 1));
}

AutocompleteTextField *HoofdschakelaarCard::field(const QString &label) const
{
    for (AutocompleteTextField *f : m_fields)
        if (f->label() == label)
            return f;
    return nullptr;
}

// The own copy is replaced before the callback runs, so edits in different fields build on each
// other and the listener gets the whole entry.
void HoofdschakelaarCard::_update(const HoofdschakelaarEntryChanges &changes)
{
    m_entry = m_entry.copyWith(changes);
    if (m_onChanged)
        m_onChanged(m_entry);
}
