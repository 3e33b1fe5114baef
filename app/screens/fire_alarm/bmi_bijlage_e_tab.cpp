/*
 * Edits a list of wireless components as cards of three fields each, with buttons to add and
 * delete. The cards are built from m_record, and their callbacks hold a position instead of a
 * component. A field change takes the present component through _huidig, replaces one value and
 * stores it with _zet, without a rebuild. Adding and deleting reset the draadloos_ controllers,
 * update the record and then rebuild the cards, in that order.
 */
#include "screens/fire_alarm/bmi_bijlage_e_tab.h"

#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"
#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

using namespace bmiui;

BmiBijlageETab::BmiBijlageETab(BmiTabContext &context) : BmiTabWidget(context)
{
    QVBoxLayout *column = tabKolom(this);
    QToolButton *toevoegen =
        kleurKnop(QStringLiteral("Component toevoegen"), QStringLiteral("add"), AppTheme::color(u"accent"));
    toevoegen->setObjectName(QStringLiteral("componentToevoegen"));
    column->addWidget(m_veldControls._kop(m_teksten.bijlageETitel(), QString(), toevoegen));

    // Reads the record at each rebuild; a missing record is shown the same way as an empty list.
    auto *rijen = new Herbouwbaar([this](QVBoxLayout *rows) {
        const QList<BmiDraadlozeComponent> lijst =
            m_record ? m_record->draadlozeComponenten() : QList<BmiDraadlozeComponent>();
        if (lijst.isEmpty()) {
            QLabel *leeg = grijs(QStringLiteral("Geen draadloze componenten."), 13);
            leeg->setObjectName(QStringLiteral("geenComponenten"));
            rows->addWidget(leeg);
            return;
        }
        for (int i = 0; i < lijst.size(); ++i)
            rows->addWidget(_component(rows, i, lijst.at(i)));
    });
    rijen->setObjectName(QStringLiteral("componenten"));
    column->addWidget(rijen);
    const QPointer<Herbouwbaar> rijenGuard(rijen);
    connect(toevoegen, &QToolButton::clicked, this, [this, rijenGuard] {
        if (!m_record)
            return;
        m_veldControls._resetControllers(QStringLiteral("draadloos_"));
        QList<BmiDraadlozeComponent> lijst = m_record->draadlozeComponenten();
        lijst.append(BmiDraadlozeComponent());
        m_context._update(m_record->copyWith({.draadlozeComponenten = lijst}));
        if (rijenGuard)
            rijenGuard->herbouw();
    });
}

void BmiBijlageETab::_zet(int index, const BmiDraadlozeComponent &component)
{
    // A position outside the list, such as 2 when two components are left, is ignored without an
    // update.
    if (!m_record || index < 0 || index >= m_record->draadlozeComponenten().size())
        return;
    QList<BmiDraadlozeComponent> lijst = m_record->draadlozeComponenten();
    lijst[index] = component;
    m_context._update(m_record->copyWith({.draadlozeComponenten = lijst}));
}

BmiDraadlozeComponent BmiBijlageETab::_huidig(int index) const
{
    // Falls back to an empty component past the end; _zet then refuses the same position, so the
    // blank is not stored. Callers pass a row number from the build loop, so index is not
    // negative.
    return m_record && index < m_record->draadlozeComponenten().size()
               ? m_record->draadlozeComponenten().at(index)
               : BmiDraadlozeComponent();
}

QWidget *BmiBijlageETab::_component(QVBoxLayout *rows, int i, const BmiDraadlozeComponent &c)
{
    const QString prefix = QStringLiteral("draadloos_") + QString::number(i);
    auto *card = kaart();
    card->setProperty("component", i);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    static_cast<QVBoxLayout *>(card->layout())->addLayout(line);
    // c supplies just the starting text. The callbacks fetch the component again, since writing
    // back a stored c would undo changes made in the other two fields.
    line->addWidget(
        m_veldControls._tekstVeld(prefix + QStringLiteral("_nr"),
                                  m_teksten.label(QStringLiteral("kolom_element_nummer")), c.elementNummer(),
                                  [this, i](const QString &text) { _zet(i, _huidig(i).copyWith(text)); }),
        2);
    line->addWidget(m_veldControls._tekstVeld(
                        prefix + QStringLiteral("_tekst"),
                        m_teksten.label(QStringLiteral("kolom_element_tekst")), c.elementTekst(),
                        [this, i](const QString &text) { _zet(i, _huidig(i).copyWith(std::nullopt, text)); }),
                    4);
    line->addWidget(
        m_veldControls._datumVeld(prefix + QStringLiteral("_datum"),
                                  m_teksten.label(QStringLiteral("kolom_datum_accu")), c.datumAccu(),
                                  [this, i](const QString &text) {
                                      // copyWith takes number, text and date by position;
                                      // std::nullopt stands for a value to leave as it is.
                                      _zet(i, _huidig(i).copyWith(std::nullopt, std::nullopt, text));
                                  }),
        3);
    auto *weg = new QToolButton(card);
    weg->setObjectName(QStringLiteral("verwijder"));
    weg->setIcon(screenIcon(QStringLiteral("delete")));
    weg->setToolTip(QStringLiteral("Verwijderen"));
    weg->setAutoRaise(true);
    line->addWidget(weg);
    // The handler casts this parent to Herbouwbaar, so rows must be the column of that widget.
    const QPointer<QWidget> rowsOwner(rows->parentWidget());
    connect(weg, &QToolButton::clicked, this, [this, i, rowsOwner] {
        if (!m_record || i >= m_record->draadlozeComponenten().size())
            return;
        // Deleting component 0 of three moves the others to positions 0 and 1, so the controllers
        // of all rows are reset and the cards rebuilt with new numbers.
        m_veldControls._resetControllers(QStringLiteral("draadloos_"));
        QList<BmiDraadlozeComponent> lijst = m_record->draadlozeComponenten();
        lijst.removeAt(i);
        m_context._update(m_record->copyWith({.draadlozeComponenten = lijst}));
        if (rowsOwner)
            static_cast<Herbouwbaar *>(rowsOwner.data())->herbouw();
    });
    return card;
}
