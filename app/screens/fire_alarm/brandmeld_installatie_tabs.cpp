// The data, findings and judgement tabs of the fire-alarm inspection screen, and the requirement
// section and free list that other tabs use as well.

#include "data/bmi_eisen.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_page.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"
#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

using namespace bmiui;

namespace {

// Fills the chosen answer button in _eisRij. A value other than "Ja" or "Nee", such as "N.v.t.",
// falls through to the neutral divider colour, so a new answer value would show as neutral until
// it gets a case here.
QColor antwoordKleur(const QString &antwoord)
{
    if (antwoord == QLatin1String("Ja"))
        return AppTheme::color(u"green100");
    if (antwoord == QLatin1String("Nee"))
        return AppTheme::color(u"red100");
    return AppTheme::color(u"divider");
}

QWidget *kolom(QVBoxLayout **layout, int spacing = 12)
{
    auto *widget = new QWidget;
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    *layout = column;
    return widget;
}

QToolButton *knop(const QString &text, const QString &icon)
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setIcon(screenIcon(icon, AppTheme::color(u"accent")));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setStyleSheet(AppTheme::css(u"color: @accent;"));
    return button;
}

// The verdict of a judgement tab: the first rule that applies.
struct Oordeel
{
    // A name for screenIcon(), not a picture; _oordeelTab draws it in kleur at 32 by 32 pixels.
    QString icoon;
    QColor kleur;
    QString tekst;
};

// Turns the counts of two sections into one message, testing the most pressing condition first.
// With 2 open in part A and 1 in part B the result is "Nog 3 onderdeel/onderdelen niet
// beoordeeld.", even if part A also holds a "Nee". The order matters: the later texts claim that
// part A or both parts comply, which holds only once the earlier tests have failed.
Oordeel oordeelVan(const BrandmeldInstallatie &b, const BmiEisenSectie &a, const BmiEisenSectie &bDeel)
{
    const int open = b.telOpen(a) + b.telOpen(bDeel);
    const int aNee = b.telVoldoet(a, QStringLiteral("Nee"));
    const int bNee = b.telVoldoet(bDeel, QStringLiteral("Nee"));
    if (open > 0)
        return {QStringLiteral("refresh"), AppTheme::color(u"orange600"),
                QStringLiteral("Nog %1 onderdeel/onderdelen niet beoordeeld.").arg(open)};
    // A "Nee" in part A blocks a positive verdict, so it is tested before part B. With 1 in A and
    // 4 in B the message speaks of the 1 alone.
    if (aNee > 0)
        return {QStringLiteral("error"), AppTheme::color(u"error"),
                QStringLiteral(
                    "%1 onderdeel/onderdelen uit deel A met NEE beoordeeld: eerst herstellen, daarna mag "
                    "een positief oordeel worden gegeven.")
                    .arg(aNee)};
    if (bNee == 0)
        return {QStringLiteral("check_circle"), AppTheme::color(u"success"),
                QStringLiteral(
                    "Alle onderdelen uit deel A en deel B voldoen: positief oordeel en nominale staat.")};
    // Reached with nothing open, no "Nee" in part A and at least one in part B. It shares the icon
    // of the full pass, so the warning colour and the text carry the difference.
    return {QStringLiteral("check_circle"), AppTheme::color(u"warning"),
            QStringLiteral(
                "Deel A voldoet: positief oordeel mogelijk. %1 onderdeel/onderdelen uit deel B met NEE: "
                "nog niet in nominale staat.")
                .arg(bNee)};
}

} // namespace

// ---- Data tab

QWidget *BrandmeldInstallatieDetailPage::_gegevensTab()
{
    // Builds the tab top to bottom: report heading, collapsible explanation, report title, then
    // one card per field group. The groups and their fields come from m_teksten, so their order
    // and labels are set there and not here.
    QVBoxLayout *column = nullptr;
    QWidget *tab = kolom(&column);
    column->addWidget(_kop(m_teksten.bmiRapportTitel(), m_teksten.bmiRapportSubtitel()));

    // The explanation of the blocks, closed when the tab opens.
    auto *panel = kaart();
    // kaart() installs a QVBoxLayout on the frame it returns, which is what makes this static_cast
    // valid.
    auto *panelLayout = static_cast<QVBoxLayout *>(panel->layout());
    auto *kopKnop = new QToolButton(panel);
    kopKnop->setObjectName(QStringLiteral("blokkenToelichting"));
    kopKnop->setText(m_teksten.label(QStringLiteral("blokken_toelichting")));
    kopKnop->setCheckable(true);
    kopKnop->setArrowType(Qt::RightArrow);
    kopKnop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    kopKnop->setAutoRaise(true);
    kopKnop->setFont(lettertype(kopKnop, 14, QFont::DemiBold));
    panelLayout->addWidget(kopKnop);
    QVBoxLayout *bodyLayout = nullptr;
    QWidget *body = kolom(&bodyLayout, 8);
    body->setObjectName(QStringLiteral("blokkenToelichtingInhoud"));
    for (const auto &[titel, uitleg] : m_teksten.bmiBlokToelichtingen()) {
        bodyLayout->addWidget(tekst(titel, 14, QFont::Bold));
        bodyLayout->addWidget(_info(uitleg));
    }
    for (const QString &regel : m_teksten.bmiBijlagenOverzicht())
        bodyLayout->addWidget(tekst(regel, 12.5));
    // The button starts unchecked with a right arrow, and toggled is emitted only when that state
    // changes. The body must therefore be hidden by hand here to agree with it.
    body->setVisible(false);
    panelLayout->addWidget(body);
    // The body is the context object, so the connection ends when it is destroyed. Button and body
    // sit in the same panel and go together.
    connect(kopKnop, &QToolButton::toggled, body, [kopKnop, body](bool open) {
        body->setVisible(open);
        kopKnop->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    column->addWidget(panel);

    // The title belongs to m_titlePage and not to the inspection record, which is why it has its
    // own setter instead of going through _veld. Without a title page the field starts empty.
    column->addWidget(_tekstVeld(QStringLiteral("rapporttitel"), QStringLiteral("Rapporttitel"),
                                 m_titlePage ? m_titlePage->title() : QString(),
                                 [this](const QString &text) { _setTitel(text); }));
    column->addWidget(_kop(m_teksten.bmiGegevensTitel()));

    for (const BmiVeldGroep &groep : m_teksten.bmiGegevensGroepen()) {
        QVBoxLayout *cardLayout = nullptr;
        QFrame *card = kaart(&cardLayout);
        card->setProperty("groep", groep.titel);
        cardLayout->addWidget(tekst(groep.titel, 14, QFont::Bold));
        for (const BmiVeld &veld : groep.velden) {
            // These two keys hold a person's name and get _naamVeld; the other fields take the
            // general route through _veld. The choice hangs on the key text, so renaming a key in
            // the data turns its field back into an ordinary one.
            if (veld.sleutel == QLatin1String("opgesteld_door") ||
                veld.sleutel == QLatin1String("onderhoud_deskundige"))
                cardLayout->addWidget(_naamVeld(veld.sleutel, veld.label));
            else
                cardLayout->addWidget(_veld(veld));
        }
        column->addWidget(card);
    }
    return tab;
}

// ---- Findings tabs

QWidget *BrandmeldInstallatieDetailPage::_bevindingenTab(const BmiEisenSectie &partA,
                                                         const BmiLijstDef &restpunten,
                                                         const BmiEisenSectie &partB,
                                                         const BmiLijstDef &advies,
                                                         const QString &declaration, const QString &nameKey,
                                                         const QString &dateKey, const QString &nameLabel)
{
    // Pairs each requirement section with its own free list: part A with restpunten, part B with
    // advies. The declaration and signature close the tab. nameKey and dateKey are passed on
    // unchanged, so a second tab built here needs its own keys to keep its signature apart.
    QVBoxLayout *column = nullptr;
    QWidget *tab = kolom(&column);
    column->addWidget(_sectie(partA));
    column->addWidget(_lijst(restpunten));
    column->addSpacing(8);
    column->addWidget(_sectie(partB));
    column->addWidget(_lijst(advies));
    column->addWidget(_kop(m_teksten.label(QStringLiteral("verklaring_opsteller"))));
    column->addWidget(_info(declaration));
    column->addWidget(_ondertekening(nameKey, dateKey, nameLabel));
    return tab;
}

// ---- Requirement section

QString BrandmeldInstallatieDetailPage::_sectieOndertitel(const BmiEisenSectie &sectie) const
{
    // Builds the line under a section heading from the current record; without a record only the
    // fixed subtitle is left. For a section of 12 requirements with 3 open and 2 answered "Nee",
    // the parts after the subtitle read "3 van 12 open  ·  2 × NEE". With nothing open the first
    // of these becomes "Alles beoordeeld".
    if (!m_record)
        return sectie.subtitel;
    QStringList parts;
    if (!sectie.subtitel.isEmpty())
        parts << sectie.subtitel;
    const int open = m_record->telOpen(sectie);
    if (open > 0)
        parts << QStringLiteral("%1 van %2 open").arg(open).arg(sectie.eisen.size());
    else
        parts << QStringLiteral("Alles beoordeeld");
    const int nee = m_record->telVoldoet(sectie, QStringLiteral("Nee"));
    if (nee > 0)
        parts << QStringLiteral("%1 × NEE").arg(nee);
    return parts.join(QStringLiteral("  ·  "));
}

QWidget *BrandmeldInstallatieDetailPage::_sectieKop(const BmiEisenSectie &sectie, const QString &title)
{
    QToolButton *allesJa = knop(QStringLiteral("Open op JA"), QStringLiteral("ticked_list"));
    allesJa->setObjectName(QStringLiteral("openOpJa_") + sectie.sleutel);
    // The section is captured by value because the click comes long after this call has returned,
    // when the caller's reference may no longer hold.
    connect(allesJa, &QToolButton::clicked, this, [this, sectie] { _allesJa(sectie); });
    QWidget *kop = _kop(title, _sectieOndertitel(sectie), allesJa);
    kop->setObjectName(QStringLiteral("sectie_") + sectie.sleutel);
    // The subtitle label is looked up by its object name, so the name set in _kop and this text
    // must stay equal. If no such label is found the pointer is null and the update below skips
    // the subtitle.
    const QPointer<QLabel> onder(kop->findChild<QLabel *>(QStringLiteral("kopOndertitel")));
    const QPointer<QToolButton> knopGuard(allesJa);
    // Recomputes the heading from the record, so answers given in the rows and through the button
    // show up in the same counts. The button is visible only while something is open, since
    // _allesJa changes nothing else.
    _opVerandering(kop, [this, sectie, onder, knopGuard] {
        if (!m_record)
            return;
        if (onder) {
            const QString text = _sectieOndertitel(sectie);
            onder->setText(text);
            onder->setVisible(!text.isEmpty());
        }
        if (knopGuard)
            knopGuard->setVisible(m_record->telOpen(sectie) > 0);
    });
    return kop;
}

// Builds a heading and one card per group from bmiEisGroepen. A non-empty titel replaces the
// section's own title, and naEerste is a widget that goes inside the first card, below its rows.
QWidget *BrandmeldInstallatieDetailPage::_sectie(const BmiEisenSectie &sectie, const QString &titel,
                                                 QWidget *naEerste)
{
    QVBoxLayout *column = nullptr;
    QWidget *widget = kolom(&column, 8);
    column->addWidget(_sectieKop(sectie, titel.isEmpty() ? sectie.titel : titel));
    if (!sectie.groeperen && !sectie.kolom.isEmpty()) {
        QLabel *kolomTekst = grijs(sectie.kolom, 12);
        kolomTekst->setObjectName(QStringLiteral("kolom_") + sectie.sleutel);
        column->addWidget(kolomTekst);
    }
    bool eerste = true;
    for (const std::vector<BmiEis> &groep : bmiEisGroepen(sectie)) {
        // The first requirement speaks for its group: it gives the card its title and its
        // "eisGroep" key. Calling front() requires that bmiEisGroepen yields no empty group.
        const BmiEis &kopEis = groep.front();
        QVBoxLayout *cardLayout = nullptr;
        QFrame *card = kaart(&cardLayout);
        card->setProperty("eisGroep", kopEis.sleutel);
        // A grouped card can hold requirements with different norms, so its title is just the
        // subject and _eisRij prints the norm above each row. Otherwise the norm goes into the
        // title, as in "§ 5.1  Onderwerp" for norm "5.1", and the row leaves it out.
        const QString groepTitel =
            sectie.groeperen ? kopEis.onderwerp
                             : QStringLiteral("§ ") + kopEis.norm + QStringLiteral("  ") + kopEis.onderwerp;
        QLabel *titelLabel = tekst(groepTitel, 14, QFont::Bold);
        titelLabel->setObjectName(QStringLiteral("groepTitel"));
        cardLayout->addWidget(titelLabel);
        for (size_t i = 0; i < groep.size(); ++i) {
            if (i > 0)
                cardLayout->addWidget(scheiding());
            cardLayout->addWidget(_eisRij(groep[i], sectie.groeperen));
        }
        if (eerste && naEerste)
            cardLayout->addWidget(naEerste);
        eerste = false;
        column->addWidget(card);
    }
    return widget;
}

// Builds the row of one requirement: norm, text, optional description, answer buttons and remark.
// The controls write through zet, and the answer buttons get their look back from the record in
// the _opVerandering callback.
QWidget *BrandmeldInstallatieDetailPage::_eisRij(const BmiEis &eis, bool grouped)
{
    const QString key = eis.sleutel;
    QVBoxLayout *column = nullptr;
    QWidget *row = kolom(&column, 6);
    row->setObjectName(QStringLiteral("eis_") + key);
    if (grouped && !eis.norm.isEmpty())
        column->addWidget(grijs(eis.norm, 11.5));
    if (!eis.eis.isEmpty())
        column->addWidget(tekst(eis.eis, 13));
    // A snapshot that serves just for the starting text of the fields. The handlers below read
    // m_record again, because this copy is out of date after the first edit.
    const BmiBeoordeling huidig = m_record ? m_record->beoordeling(key) : BmiBeoordeling();
    // Applies one edit to the judgement as it stands now, so typing a remark does not undo an
    // answer given after the row was built. std::nullopt marks a part the caller leaves alone,
    // while an empty QString is a real value: that is how an answer is cleared.
    auto zet = [this, key](const std::optional<QString> &voldoet, const std::optional<QString> &opmerking,
                           const std::optional<QString> &omschrijving) {
        if (!m_record)
            return;
        const BmiBeoordeling b = m_record->beoordeling(key).copyWith(voldoet, opmerking, omschrijving);
        _update(m_record->metBeoordeling(key, b));
    };
    if (eis.metOmschrijving)
        column->addWidget(_tekstVeld(QStringLiteral("omschr_") + key,
                                     m_teksten.label(QStringLiteral("te_weten")), huidig.omschrijving(),
                                     [zet](const QString &text) { zet(std::nullopt, std::nullopt, text); }));

    // The answer: three parts, at most one selected; tapping the selected one clears it.
    auto *selector = new QWidget;
    selector->setObjectName(QStringLiteral("antwoord_") + key);
    auto *parts = new QHBoxLayout(selector);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(0);
    // The first text of each pair is the value stored in the record and compared in code; the
    // second is the label on screen. Labels may be reworded freely, but a changed first text would
    // no longer match stored answers or the tests for "Nee".
    const std::pair<QString, QString> antwoorden[] = {
        {QStringLiteral("Ja"), m_teksten.label(QStringLiteral("optie_ja"))},
        {QStringLiteral("Nee"), m_teksten.label(QStringLiteral("optie_nee"))},
        {QStringLiteral("N.v.t."), m_teksten.label(QStringLiteral("optie_nvt"))},
    };
    QList<QPointer<QPushButton>> knoppen;
    int index = 0;
    for (const auto &[waarde, label] : antwoorden) {
        auto *part = new QPushButton(label, selector);
        part->setObjectName(QStringLiteral("antwoord_") + key + QLatin1Char('_') + waarde);
        part->setCheckable(true);
        part->setProperty("waarde", waarde);
        // The position, 0 to 2, decides which corners are rounded below, so adding a fourth answer
        // means changing the test for the last position too.
        part->setProperty("positie", index++);
        part->setMinimumWidth(72);
        parts->addWidget(part);
        knoppen << part;
        connect(part, &QPushButton::clicked, this, [this, key, waarde, zet] {
            if (!m_record)
                return;
            // The record decides, not the button: a checkable button has already flipped its own
            // state by the time clicked arrives. If "Ja" is stored and "Ja" is clicked, an empty
            // answer is written; if "Nee" is stored, "Ja" replaces it.
            const bool gekozen = m_record->beoordeling(key).voldoet() == waarde;
            zet(gekozen ? QString() : waarde, std::nullopt, std::nullopt);
        });
    }
    parts->addStretch(1);
    column->addWidget(selector);
    // Check state and style of the three buttons are set here and nowhere else, which is what
    // keeps at most one selected. It also covers changes from outside the row, such as "Open op
    // JA".
    _opVerandering(selector, [this, key, knoppen] {
        if (!m_record)
            return;
        const QString voldoet = m_record->beoordeling(key).voldoet();
        for (const QPointer<QPushButton> &part : knoppen) {
            if (!part)
                continue;
            const QString waarde = part->property("waarde").toString();
            const bool gekozen = waarde == voldoet;
            // setChecked does not emit clicked, so bringing the button in line with the record
            // does not write to the record again.
            part->setChecked(gekozen);
            const int positie = part->property("positie").toInt();
            // The outer corners of the first and last button are rounded so that the three read as
            // one control; the middle one gets an empty string and stays square.
            const QString hoeken = positie == 0   ? QStringLiteral("border-top-left-radius: 16px; "
                                                                     "border-bottom-left-radius: 16px;")
                                   : positie == 2 ? QStringLiteral("border-top-right-radius: 16px; "
                                                                   "border-bottom-right-radius: 16px;")
                                                  : QString();
            part->setStyleSheet(
                AppTheme::css(u"QPushButton { background: %1; border: 1px solid @grey500; %2 "
                              "padding: 6px 14px; color: @textPrimary; }")
                    .arg(gekozen ? antwoordKleur(waarde).name() : QStringLiteral("white"), hoeken));
        }
    });

    TekstOpties opties;
    opties.multiline = true;
    // Gives the message to show, or an empty string when there is nothing to report. "Nee" with a
    // remark of two spaces still counts as missing because the remark is trimmed; "Ja" without a
    // remark is fine. It does not hold back the answer, which zet has stored by then.
    opties.fout = [this, key] {
        if (!m_record)
            return QString();
        const BmiBeoordeling b = m_record->beoordeling(key);
        return b.voldoet() == QLatin1String("Nee") && b.opmerking().trimmed().isEmpty()
                   ? QStringLiteral("Bij NEE altijd een opmerking invullen")
                   : QString();
    };
    column->addWidget(_tekstVeld(
        QStringLiteral("opm_") + key, m_teksten.label(QStringLiteral("kolom_opmerking")), huidig.opmerking(),
        [zet](const QString &text) { zet(std::nullopt, text, std::nullopt); }, opties));
    return row;
}

// Fills in just the requirements without an answer: "Ja", empty, "Nee" becomes "Ja", "Ja", "Nee".
// The work is done on a copy and handed over in one _update, so the section changes in a single
// step instead of once per requirement.
void BrandmeldInstallatieDetailPage::_allesJa(const BmiEisenSectie &sectie)
{
    if (!m_record)
        return;
    BrandmeldInstallatie record = *m_record;
    for (const BmiEis &eis : sectie.eisen) {
        const BmiBeoordeling b = record.beoordeling(eis.sleutel);
        // Each result is the starting point for the next round. Calling metBeoordeling on m_record
        // here instead would keep only the last requirement filled in.
        if (b.voldoet().isEmpty())
            record = record.metBeoordeling(eis.sleutel, b.copyWith(QStringLiteral("Ja")));
    }
    _update(record);
}

// ---- Free list

QWidget *BrandmeldInstallatieDetailPage::_lijst(const BmiLijstDef &lijst)
{
    const QString key = lijst.sleutel;
    // Forms both the object name of a row and the key of its text field once the index is added,
    // for example "lijst_x_0" for the first item of list "x". _resetControllers gets the same
    // prefix to address the fields of this list.
    const QString prefix = QStringLiteral("lijst_") + key + QLatin1Char('_');
    QVBoxLayout *column = nullptr;
    QWidget *widget = kolom(&column, 8);
    widget->setObjectName(QStringLiteral("lijst_") + key);
    QToolButton *toevoegen = knop(QStringLiteral("Toevoegen"), QStringLiteral("add"));
    toevoegen->setObjectName(QStringLiteral("toevoegen_") + key);
    column->addWidget(_kop(lijst.titel, QString(), toevoegen));
    column->addWidget(_info(lijst.toelichting));

    // The builder runs once inside the Herbouwbaar constructor and again at each herbouw(). It
    // reads the items from the record every time, so a handler must update the record before
    // asking for a rebuild. A missing record shows the same text as an empty list.
    auto *rijen = new Herbouwbaar([this, key, prefix](QVBoxLayout *rows) {
        const QStringList items = m_record ? m_record->lijst(key) : QStringList();
        if (items.isEmpty()) {
            QLabel *leeg = grijs(QStringLiteral("Geen punten."), 13);
            leeg->setObjectName(QStringLiteral("geenPunten"));
            rows->addWidget(leeg);
            return;
        }
        for (int i = 0; i < items.size(); ++i) {
            auto *row = new QWidget;
            row->setObjectName(prefix + QString::number(i));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            // Numbers count from one and are padded to two digits: index 0 gives "01", index 9
            // gives "10", and index 99 gives "100".
            QLabel *nummer = tekst(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), 14, QFont::Bold);
            nummer->setObjectName(QStringLiteral("nummer"));
            nummer->setWordWrap(false);
            line->addWidget(nummer, 0, Qt::AlignTop);
            TekstOpties opties;
            opties.multiline = true;
            // Typing replaces one item in a fresh copy of the list and does not rebuild the rows,
            // so the field being edited stays in place. The index is checked because the list may
            // have become shorter since this row was made.
            line->addWidget(_tekstVeld(
                                prefix + QString::number(i),
                                m_teksten.label(QStringLiteral("kolom_omschrijving")), items[i],
                                [this, key, i](const QString &text) {
                                    if (!m_record)
                                        return;
                                    QStringList copy = m_record->lijst(key);
                                    if (i < copy.size())
                                        copy[i] = text;
                                    _update(m_record->metLijst(key, copy));
                                },
                                opties),
                            1);
            auto *weg = new QToolButton(row);
            weg->setObjectName(QStringLiteral("verwijder"));
            weg->setIcon(screenIcon(QStringLiteral("delete")));
            weg->setToolTip(QStringLiteral("Verwijderen"));
            weg->setAutoRaise(true);
            line->addWidget(weg, 0, Qt::AlignTop);
            // The first build happens while the constructor is still running, before rijen has a
            // value, so the owner is reached through the layout instead. That parent is the
            // Herbouwbaar itself, which the static_cast below relies on; the class has no Q_OBJECT
            // macro, so qobject_cast is not available for it.
            const QPointer<QWidget> rowsOwner(rows->parentWidget());
            connect(weg, &QToolButton::clicked, this, [this, key, prefix, i, rowsOwner] {
                if (!m_record)
                    return;
                // Field keys contain the index, so after item 1 is removed the former item 2
                // answers to the key ending in 1. The fields are reset first, then the record
                // changes, and the rows are rebuilt last from the new list.
                _resetControllers(prefix);
                QStringList copy = m_record->lijst(key);
                if (i < copy.size())
                    copy.removeAt(i);
                _update(m_record->metLijst(key, copy));
                if (rowsOwner)
                    static_cast<Herbouwbaar *>(rowsOwner.data())->herbouw();
            });
            rows->addWidget(row);
        }
    });
    rijen->setObjectName(QStringLiteral("rijen_") + key);
    column->addWidget(rijen);
    const QPointer<Herbouwbaar> rijenGuard(rijen);
    connect(toevoegen, &QToolButton::clicked, this, [this, key, prefix, rijenGuard] {
        if (!m_record)
            return;
        _resetControllers(prefix);
        QStringList copy = m_record->lijst(key);
        // The new item is an empty string at the end of the list, and the rebuild turns it into an
        // empty field. It is part of the record from this moment, even if nothing is typed.
        copy << QString();
        _update(m_record->metLijst(key, copy));
        if (rijenGuard)
            rijenGuard->herbouw();
    });
    return widget;
}

// ---- Judgement tabs

QWidget *BrandmeldInstallatieDetailPage::_oordeelTab(const QString &dateKey, const BmiEisenSectie &partA,
                                                     const BmiEisenSectie &partB, const QString &nameKey,
                                                     const QString &title, const QStringList &extraTexts,
                                                     const QString &statement)
{
    // Shows the verdict over both parts, followed by the statement, the signature and the extra
    // texts. The card starts without text or icon; the callback below fills it from the record.
    QVBoxLayout *column = nullptr;
    QWidget *tab = kolom(&column);
    column->addWidget(_kop(title));

    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("oordeelKaart"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    auto *icoon = new QLabel(card);
    icoon->setFixedSize(32, 32);
    row->addWidget(icoon, 0, Qt::AlignTop);
    QLabel *oordeel = tekst(QString(), 13.5);
    oordeel->setObjectName(QStringLiteral("oordeel"));
    row->addWidget(oordeel, 1);
    column->addWidget(card);
    const QPointer<QFrame> cardGuard(card);
    const QPointer<QLabel> icoonGuard(icoon);
    const QPointer<QLabel> tekstGuard(oordeel);
    _opVerandering(card, [this, partA, partB, cardGuard, icoonGuard, tekstGuard] {
        // The icon and the text are children of the card and are destroyed with it, so testing the
        // card covers their pointers too.
        if (!m_record || !cardGuard)
            return;
        const Oordeel o = oordeelVan(*m_record, partA, partB);
        QColor achter = o.kleur;
        // Only the background copy becomes faint; o.kleur stays opaque for the icon. An alpha of
        // 0.08 comes back from alpha() as 20 on the scale of 0 to 255, the form written into the
        // style sheet.
        achter.setAlphaF(0.08);
        // The object name in the selector confines the background to the card. QLabel derives from
        // QFrame, so a bare QFrame rule would tint the icon and the text as well.
        cardGuard->setStyleSheet(QStringLiteral("QFrame#oordeelKaart { background: rgba(%1, %2, %3, %4); "
                                                "border-radius: 8px; }")
                                     .arg(achter.red())
                                     .arg(achter.green())
                                     .arg(achter.blue())
                                     .arg(achter.alpha()));
        cardGuard->setProperty("kleur", o.kleur.name());
        icoonGuard->setPixmap(screenIcon(o.icoon, o.kleur).pixmap(32, 32));
        tekstGuard->setText(o.tekst);
    });

    column->addWidget(_info(statement));
    column->addWidget(
        _ondertekening(nameKey, dateKey, m_teksten.label(QStringLiteral("onderhoudsdeskundige"))));
    column->addSpacing(8);
    for (const QString &extra : extraTexts)
        column->addWidget(_info(extra));
    return tab;
}
