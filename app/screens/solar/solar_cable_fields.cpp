/*
 * Builds the cable and protection fields of the inverter editor and carries their texts back into
 * a change set. build must run first: it makes the fields and the note that takeTexts and
 * refreshNote use without a null check. The note depends on both the stored record and what the
 * fields hold now, so it has to be refreshed when either changes.
 */
#include "screens/solar/solar_cable_fields.h"

#include "widgets/app_theme.h"
#include "widgets/autocomplete_text_field.h"
#include "widgets/section_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Lays the widgets side by side, each with its stretch factor: 2, 1, 1, 1 gives the first two
// fifths of the free width. The row has no parent yet; it gets one when the caller adds it to a
// layout, and the cells become children of the row.
QWidget *rowOf(std::initializer_list<std::pair<QWidget *, int>> cells)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (const auto &[widget, stretch] : cells)
        layout->addWidget(widget, stretch, Qt::AlignTop);
    return row;
}

const QStringList kAders = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                            QStringLiteral("4"), QStringLiteral("5")};

} // namespace

SolarCableFields::SolarCableFields(QObject *parent) : QObject(parent) {}

void SolarCableFields::build(QVBoxLayout *column, QWidget *content, const SolarInverter &inv,
                             const Lists &lists, const std::function<void(const QString &)> &onChanged)
{
    // Capturing by reference is fine because the lambda is used only inside build; each field gets
    // its own copy of onChanged, which outlives the call.
    const auto suggestions = [&](const QString &label, const QString &value, const QStringList &list) {
        AutocompleteTextField::Config config;
        config.label = label;
        config.text = value;
        config.suggestions = list;
        config.onChanged = onChanged;
        return new AutocompleteTextField(std::move(config), content);
    };
    column->addWidget(new SectionHeader(QStringLiteral("Leiding"), nullptr, content));
    m_cableType = suggestions(QStringLiteral("Leiding type"), inv.cableType(), lists.kabelTypes);
    m_cableCrossSection =
        suggestions(QStringLiteral("Doorsnede (mm²)"), inv.cableCrossSection(), lists.doorsneden);
    m_cableCores = suggestions(QStringLiteral("Aders"), inv.cableCores(), kAders);
    m_cableLength = suggestions(QStringLiteral("Lengte (m)"), inv.cableLength(), lists.lengtes);
    column->addWidget(
        rowOf({{m_cableType, 2}, {m_cableCrossSection, 1}, {m_cableCores, 1}, {m_cableLength, 1}}));
    m_protectionCharacteristic =
        suggestions(QStringLiteral("Karakteristiek"), inv.protectionCharacteristic(), lists.karakteristieken);
    m_protectionCurrent =
        suggestions(QStringLiteral("Beveiliging (A)"), inv.protectionCurrent(), lists.stromen);
    column->addWidget(rowOf({{m_protectionCharacteristic, 1}, {m_protectionCurrent, 1}}));
    // The label starts without text; refreshNote fills it and decides whether it shows.
    m_note = new QLabel(content);
    m_note->setObjectName(QStringLiteral("freeTextNote"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 12px;"));
    column->addWidget(m_note);
}

void SolarCableFields::takeTexts(SolarInverterChanges &c) const
{
    c.protectionCharacteristic = m_protectionCharacteristic->text();
    c.protectionCurrent = m_protectionCurrent->text();
    c.cableType = m_cableType->text();
    c.cableCrossSection = m_cableCrossSection->text();
    c.cableCores = m_cableCores->text();
    c.cableLength = m_cableLength->text();
}

void SolarCableFields::refreshNote(const std::optional<SolarInverter> &inverter)
{
    // An empty note hides the label, so it takes no room in the column.
    const QString note = freeTextNoteText(inverter);
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

QString SolarCableFields::freeTextNoteText(const std::optional<SolarInverter> &inverter) const
{
    // m_cableType stands for all six fields, as build makes them together; before that the note is
    // empty.
    if (!inverter || !m_cableType)
        return {};
    QStringList parts;
    const QString protection = inverter->protection().trimmed();
    // The old protection text shows only while both fields that replace it are blank, and the
    // cable text below only while all four of its fields are. With protection "B16", cable "5x2,5"
    // and just the cores filled in, the note is "Eerder ingevuld (vrije tekst) — Beveiliging:
    // B16".
    if (!protection.isEmpty() && m_protectionCharacteristic->text().trimmed().isEmpty() &&
        m_protectionCurrent->text().trimmed().isEmpty())
        parts.append(QStringLiteral("Beveiliging: ") + protection);
    const QString cable = inverter->cable().trimmed();
    if (!cable.isEmpty() && m_cableType->text().trimmed().isEmpty() &&
        m_cableCrossSection->text().trimmed().isEmpty() && m_cableCores->text().trimmed().isEmpty() &&
        m_cableLength->text().trimmed().isEmpty())
        parts.append(QStringLiteral("Leiding: ") + cable);
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Eerder ingevuld (vrije tekst) — ") + parts.join(QStringLiteral(" · "));
}
