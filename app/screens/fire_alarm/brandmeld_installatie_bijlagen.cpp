// The annex and photo tabs of the fire-alarm inspection screen.

#include "models/bmi_berekeningen.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_page.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "screens/shared/photo_container.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

using namespace bmiui;

namespace {

// Marks a time difference that reaches the 120-minute minimum in `tijdverschil`.
const QColor kGroen = AppTheme::color(u"success");
// Marks a time difference below that minimum, and also tints the button that deletes a power
// supply.
const QColor kRood = AppTheme::color(u"error");

// Makes a plain column without margins and hands it back twice: the widget as the result, for the
// caller to place, and its layout through `layout`, for the caller to fill. The widget has no
// parent yet, so it belongs to the caller until it is added to a layout or passed on.
QWidget *kolom(QVBoxLayout **layout, int spacing = 12)
{
    auto *widget = new QWidget;
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    *layout = column;
    return widget;
}

// Builds a flat text button with its icon on the left. The one colour goes both into the drawn
// icon and into the style sheet, so that icon and text match; without an argument it is the accent
// colour of the theme.
QToolButton *knop(const QString &text, const QString &icon, const QColor &kleur = AppTheme::color(u"accent"))
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setIcon(screenIcon(icon, kleur));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("color: %1;").arg(kleur.name()));
    return button;
}

// A time of day as minutes: one or two digits, ":" or ".", two digits; nothing else matches.
std::optional<int> minuten(const QString &tijd)
{
    // The pattern is static so that it is compiled once, not for each time that is read. It is
    // anchored at the start and not at the end, so text behind the minutes is ignored: "8.30 uur"
    // is read as 8 and 30.
    static const QRegularExpression patroon(QStringLiteral("^(\\d{1,2})[:.](\\d{2})"));
    const QRegularExpressionMatch match = patroon.match(tijd.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // Both groups hold digits by the pattern, so `toInt` has a number to convert. "08:30" gives 8
    // * 60 + 30 = 510.
    return match.captured(1).toInt() * 60 + match.captured(2).toInt();
}

// The line "T1 − T0 = … min" of a power supply with its colour, or nothing.
std::optional<std::pair<QString, QColor>> tijdverschil(const BmiVelden &voeding)
{
    const std::optional<int> t0 = minuten(voeding.value(QStringLiteral("t0")));
    const std::optional<int> t1 = minuten(voeding.value(QStringLiteral("t1")));
    // The difference needs both times. With one of them empty or unreadable there is no result,
    // and the card of the supply hides its line.
    if (!t0 || !t1)
        return std::nullopt;
    // For T0 "08:00" and T1 "10:15" this is 615 − 480 = 135, shown in green. With T1 "09:30" it is
    // 90, which gets the note about the minimum and the red colour.
    const int verschil = *t1 - *t0;
    QString text = QStringLiteral("T1 \u2212 T0 = %1 min").arg(verschil);
    if (verschil < 120)
        text += QStringLiteral(" (minimaal 120 min)");
    // Exactly 120 minutes counts as enough. This test and the one for the note above share that
    // limit and have to change together, or the colour and the text would contradict each other.
    return std::make_pair(text, verschil >= 120 ? kGroen : kRood);
}

// Joins name and location with a dash and leaves out an empty one, so that no loose dash remains:
// "Voeding 1" and "Hal" give "Voeding 1 – Hal", and a supply without a location shows just its
// name. With neither filled in the title is empty.
QString voedingTitel(const BmiVelden &voeding)
{
    QStringList parts;
    for (const QString &key : {QStringLiteral("naam"), QStringLiteral("locatie")}) {
        const QString value = voeding.value(key);
        if (!value.isEmpty())
            parts << value;
    }
    return parts.join(QStringLiteral(" \u2013 "));
}

// The photo slots in rows: two columns from 600 px available width, otherwise one.
class FotoRaster : public QWidget
{
public:
    // Horizontal gap between two columns, in pixels. `slotBreedte` subtracts it and `plaats` adds
    // it back when it works out the left edge, so both must use the same value.
    static constexpr int kolomAfstand = 12;
    static constexpr int rijAfstand = 4;

    // Depends on the current width alone, so it is worked out on each call and not stored. At 599
    // px it gives 1, at 600 px it gives 2.
    int kolommen() const { return width() >= 600 ? 2 : 1; }
    // Shares what remains after the gaps. At a width of 612 px there are two columns and one gap,
    // so a slot gets (612 − 12) / 2 = 300 px; in a single column no gap is subtracted and the slot
    // takes the full width. The division rounds down, which can leave one pixel free at the right.
    int slotBreedte() const { return (width() - kolomAfstand * (kolommen() - 1)) / kolommen(); }

    // The slots in display order; the raster shows exactly these.
    void zet(const QList<QPointer<PhotoContainer>> &vakken)
    {
        // The list holds guarded pointers, because the slots are children of the raster that the
        // photo tab may delete while the list still mentions them. Ownership stays with the Qt
        // parent.
        m_slots = vakken;
        plaats();
    }
    // Positions the slots by hand, without a Qt layout, and then fixes the height of the raster to
    // what the rows need. It runs after a new list and after each resize. The column count and
    // slot width are read once at the start so that one pass uses the same numbers throughout.
    void plaats()
    {
        const int cols = kolommen();
        const int w = slotBreedte();
        int y = 0;
        int rijHoogte = 0;
        for (int i = 0; i < m_slots.size(); ++i) {
            PhotoContainer *slot = m_slots[i];
            // A slot deleted since the list was set reads as null here and is passed over.
            if (!slot)
                continue;
            const int col = i % cols;
            // The first column starts a new row, except for the very first slot, which stays at
            // the top. The row moves down by the tallest slot of the row before it plus the gap:
            // with heights 200 and 220 the second row starts at 0 + 220 + 4 = 224.
            if (col == 0 && i > 0) {
                y += rijHoogte + rijAfstand;
                rijHoogte = 0;
            }
            const int h = slot->sizeHint().height();
            // With slots of 300 px the second column starts at 1 * (300 + 12) = 312.
            slot->setGeometry(col * (w + kolomAfstand), y, w, h);
            // Qt leaves a child hidden when it is created under a parent that is already visible,
            // so a slot made after a change would not appear without this call.
            slot->show();
            rijHoogte = std::max(rijHoogte, h);
        }
        // Adds the last row, which the loop has measured but not yet added to `y`. With an empty
        // list the height becomes 0. Setting the height can cause another resize event, but as the
        // outcome depends on the width, the second pass finds the same height and the chain ends.
        setFixedHeight(y + rijHoogte);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // A new width can change the number of columns as well as the slot width, so the rows are
        // laid out afresh.
        plaats();
    }

private:
    QList<QPointer<PhotoContainer>> m_slots;
};

} // namespace

// ---- Result row of the calculations

namespace {

// Builds one line with the label on the left and the value on the right, in the proportion 3 to 2.
// `voldoet` has three states: true and false add a chip with the verdict, and an empty optional
// leaves the chip out, for rows that have nothing to judge.
QWidget *uitkomst(const QString &label, const QString &value, std::optional<bool> voldoet = std::nullopt)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("uitkomst"));
    // Label, value and verdict are also kept as dynamic properties, so that a row can be read
    // without looking into its child labels. The verdict property is set just when there is a
    // chip.
    row->setProperty("label", label);
    row->setProperty("waarde", value);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(tekst(label, 13), 3);
    auto *right = new QHBoxLayout;
    right->setSpacing(8);
    right->addWidget(tekst(value, 13, QFont::DemiBold), 1);
    if (voldoet) {
        const QString mark = *voldoet ? QStringLiteral("Voldoet") : QStringLiteral("Voldoet niet");
        row->setProperty("oordeel", mark);
        auto *chip = new QLabel(mark);
        chip->setObjectName(QStringLiteral("oordeelChip"));
        chip->setFont(lettertype(chip, 12));
        // The selector with the object name limits the background and padding to this label. It
        // has to match the name set above, or the chip loses its look.
        chip->setStyleSheet(QStringLiteral("QLabel#oordeelChip { background: %1; border-radius: 8px; "
                                           "padding: 2px 8px; }")
                                .arg(*voldoet ? AppTheme::css(u"@green100") : AppTheme::css(u"@red100")));
        right->addWidget(chip, 0, Qt::AlignVCenter);
    }
    line->addLayout(right, 2);
    return row;
}

} // namespace

// ---- Annex A

QWidget *BrandmeldInstallatieDetailPage::_bijlageATab()
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = kolom(&column);
    column->addWidget(_kop(m_teksten.bijlageATitel()));

    QVBoxLayout *klassenLayout = nullptr;
    QWidget *klassen = kolom(&klassenLayout, 6);
    klassen->setObjectName(QStringLiteral("risicoklassen"));
    klassenLayout->addWidget(scheiding());
    klassenLayout->addWidget(tekst(m_teksten.label(QStringLiteral("risicoklassen_kop")), 14, QFont::Bold));
    for (const BmiVeld &veld : m_teksten.bijlageARisicoklassen())
        klassenLayout->addWidget(_veld(veld));

    const BmiEisenSectie sectie = m_teksten.bijlageA();
    column->addWidget(_sectie(sectie, sectie.titel + QStringLiteral(" \u2013 ") + sectie.subtitel, klassen));
    column->addWidget(_kop(m_teksten.label(QStringLiteral("opmerking_kop"))));
    column->addWidget(_info(m_teksten.bijlageAOpmerking()));
    return tab;
}

// ---- Annex B

QWidget *BrandmeldInstallatieDetailPage::_bijlageBTab()
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = kolom(&column);
    column->addWidget(_kop(m_teksten.bijlageBTitel()));

    QVBoxLayout *meetLayout = nullptr;
    QFrame *meetmiddel = kaart(&meetLayout);
    meetLayout->addWidget(tekst(m_teksten.label(QStringLiteral("meetmiddel_kop")), 14, QFont::Bold));
    for (const BmiVeld &veld : m_teksten.bijlageBMeetmiddel())
        meetLayout->addWidget(_veld(veld));
    column->addWidget(meetmiddel);

    QToolButton *toevoegen = knop(QStringLiteral("Voeding toevoegen"), QStringLiteral("add"));
    toevoegen->setObjectName(QStringLiteral("voedingToevoegen"));
    column->addWidget(_kop(m_teksten.label(QStringLiteral("voedingen_kop")),
                           QStringLiteral("BMC, nodes en lokale voedingen"), toevoegen));

    // The single write path for a field of a supply. It takes the list from the record at the
    // moment of the change, alters one entry in a copy and passes a new record to `_update`. A
    // control can still hold an index that no longer exists after a removal; such a change is
    // dropped.
    auto zetVoeding = [this](int index, const QString &key, const QString &text) {
        if (!m_record || index < 0 || index >= m_record->voedingen().size())
            return;
        QList<BmiVelden> voedingen = m_record->voedingen();
        voedingen[index].insert(key, text);
        _update(m_record->copyWith({.voedingen = voedingen}));
    };
    const std::vector<BmiVeld> velden = m_teksten.bijlageBVoedingVelden();

    // This function runs again on each `herbouw`, long after the tab method has returned. It
    // therefore captures the field descriptions and `zetVoeding` by value and reads the supplies
    // from `m_record` each time.
    auto *rijen = new Herbouwbaar([this, zetVoeding, velden](QVBoxLayout *rows) {
        const int aantal = m_record ? int(m_record->voedingen().size()) : 0;
        for (int i = 0; i < aantal; ++i) {
            const BmiVelden voeding = m_record->voedingen().at(i);
            // The registry key contains the position of the supply, for example "voeding_0_naam"
            // for the name of the first one. After a removal the same key stands for another
            // supply, which is why the delete button clears these keys.
            const QString prefix = QStringLiteral("voeding_") + QString::number(i) + QLatin1Char('_');
            auto *card = kaart();
            card->setObjectName(QStringLiteral("bmiKaart"));
            card->setProperty("voeding", i);
            auto *cardLayout = static_cast<QVBoxLayout *>(card->layout());

            // The header opens and closes the panel.
            auto *kop = new QToolButton(card);
            kop->setObjectName(QStringLiteral("voedingKop"));
            kop->setCheckable(true);
            kop->setAutoRaise(true);
            kop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            kop->setFont(lettertype(kop, 14, QFont::Bold));
            kop->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
            auto *kopRij = new QWidget(card);
            auto *kopLayout = new QHBoxLayout(kopRij);
            kopLayout->setContentsMargins(0, 0, 0, 0);
            kopLayout->addWidget(kop, 1, Qt::AlignLeft);
            cardLayout->addWidget(kopRij);
            QLabel *verschil = tekst(QString(), 12);
            verschil->setObjectName(QStringLiteral("tijdverschil"));
            cardLayout->addWidget(verschil);

            QVBoxLayout *bodyLayout = nullptr;
            QWidget *body = kolom(&bodyLayout, 6);
            body->setObjectName(QStringLiteral("voedingInhoud"));
            for (const BmiVeld &veld : velden) {
                const QString key = veld.sleutel;
                // Captures the index and key by value, since the loop variables are gone by the
                // time the user edits the field.
                auto zet = [zetVoeding, i, key](const QString &text) { zetVoeding(i, key, text); };
                if (veld.type == BmiVeldType::choice) {
                    bodyLayout->addWidget(_keuze(
                        veld.label, veld.opties,
                        [this, i, key] {
                            // Reads from the record on each call, not from the `voeding` copy
                            // above, which is a snapshot of the moment the card was made. The
                            // range check covers a call after the list has become shorter.
                            return m_record && i < m_record->voedingen().size()
                                       ? m_record->voedingen().at(i).value(key)
                                       : QString();
                        },
                        zet));
                } else if (veld.type == BmiVeldType::date) {
                    // The value from the record is a starting text: if the registry already has a
                    // text for this key, that one is used. Rebuilding the rows after adding a
                    // supply therefore keeps what the other cards showed.
                    bodyLayout->addWidget(_datumVeld(prefix + key, veld.label, voeding.value(key), zet));
                } else {
                    TekstOpties opties;
                    opties.eenheid = veld.eenheid;
                    bodyLayout->addWidget(
                        _tekstVeld(prefix + key, veld.label, voeding.value(key), zet, opties));
                }
            }

            // The minimum battery capacity worked out from the currents.
            auto *minCap = new QWidget;
            minCap->setObjectName(QStringLiteral("minCap"));
            auto *minLayout = new QHBoxLayout(minCap);
            minLayout->setContentsMargins(0, 4, 0, 4);
            auto *icoon = new QLabel(minCap);
            icoon->setPixmap(screenIcon(QStringLiteral("tune"), AppTheme::color(u"accent")).pixmap(20, 20));
            minLayout->addWidget(icoon);
            QLabel *berekend = tekst(QString(), 13);
            berekend->setObjectName(QStringLiteral("minCapTekst"));
            minLayout->addWidget(berekend, 1);
            auto *invullen = new QPushButton(QStringLiteral("Invullen"), minCap);
            invullen->setObjectName(QStringLiteral("invullen"));
            minLayout->addWidget(invullen);
            bodyLayout->addWidget(minCap);
            // Copies the calculated capacities into their two fields. It calculates again from the
            // current record, so the result does not depend on the text in the label, and it
            // writes nothing unless both the 24-hour and the 12-hour value can be worked out.
            connect(invullen, &QPushButton::clicked, this, [this, i, prefix, zetVoeding] {
                if (!m_record || i >= m_record->voedingen().size())
                    return;
                const BmiVelden voeding = m_record->voedingen().at(i);
                const auto c24 = bmiAccuVoorVoeding(voeding, 24);
                const auto c12 = bmiAccuVoorVoeding(voeding, 12);
                if (!c24 || !c12)
                    return;
                const std::pair<QString, QString> waarden[] = {
                    {QStringLiteral("min_cap_24"), bmiFormat(c24->benodigdAh)},
                    {QStringLiteral("min_cap_12"), bmiFormat(c12->benodigdAh)},
                };
                for (const auto &[key, text] : waarden) {
                    // A change to the record alone would not reach the input, because a field
                    // keeps the text of the registry. The stored text and the live field are
                    // therefore set here as well. If the key is not registered, just the record
                    // changes.
                    auto it = m_controllers.find(prefix + key);
                    if (it != m_controllers.end()) {
                        it->text = text;
                        if (auto *field = qobject_cast<CustomTextField *>(it->widget.data()))
                            field->setText(text);
                    }
                    // Each call takes the list from `m_record` again, so the second capacity is
                    // not written into a list copied before the first one was stored.
                    zetVoeding(i, key, text);
                }
            });

            QToolButton *weg = knop(QStringLiteral("Voeding verwijderen"), QStringLiteral("delete"), kRood);
            weg->setObjectName(QStringLiteral("voedingVerwijderen"));
            bodyLayout->addWidget(weg, 0, Qt::AlignRight);
            // The rows layout sits in the `Herbouwbaar` that called this function, and the cast in
            // the click handler relies on that. The guarded pointer turns null if that widget is
            // destroyed before the rebuild.
            const QPointer<QWidget> rowsOwner(rows->parentWidget());
            connect(weg, &QToolButton::clicked, this, [this, i, rowsOwner] {
                if (!m_record || i >= m_record->voedingen().size())
                    return;
                // The registry has to be cleared before the rows are made again. If supply 0 of
                // three is removed, the old supply 1 moves to index 0, and without this step its
                // fields would start with the text still stored under "voeding_0_". With the keys
                // gone, they start from the record.
                _resetControllers(QStringLiteral("voeding_"));
                QList<BmiVelden> voedingen = m_record->voedingen();
                voedingen.removeAt(i);
                _update(m_record->copyWith({.voedingen = voedingen}));
                if (rowsOwner)
                    static_cast<Herbouwbaar *>(rowsOwner.data())->herbouw();
            });

            // A single supply is shown opened, and with two or more the cards start closed. The
            // rule applies at each rebuild, so adding a second supply closes the first.
            const bool open = aantal == 1;
            body->setVisible(open);
            kop->setChecked(open);
            kop->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            // Connected after the starting state is set, so `setChecked` above does not run this
            // function; that is why visibility and arrow are also set by hand there.
            connect(kop, &QToolButton::toggled, body, [kop, body](bool isOpen) {
                body->setVisible(isOpen);
                kop->setArrowType(isOpen ? Qt::DownArrow : Qt::RightArrow);
            });
            cardLayout->addWidget(body);

            const QPointer<QToolButton> kopGuard(kop);
            const QPointer<QLabel> verschilGuard(verschil);
            const QPointer<QLabel> berekendGuard(berekend);
            const QPointer<QPushButton> invullenGuard(invullen);
            const QPointer<QLabel> icoonGuard(icoon);
            // The title, the time difference and the capacity text of the card are filled in here
            // and nowhere else; the labels were created empty. Updating them in place spares the
            // inputs of the card a rebuild during typing.
            _opVerandering(card, [this, i, kopGuard, verschilGuard, berekendGuard, invullenGuard,
                                  icoonGuard] {
                // One check on the header is enough for the other guarded widgets, since they
                // belong to the same card and disappear with it.
                if (!m_record || i >= m_record->voedingen().size() || !kopGuard)
                    return;
                const BmiVelden v = m_record->voedingen().at(i);
                kopGuard->setText(voedingTitel(v));
                const auto lijn = tijdverschil(v);
                verschilGuard->setVisible(lijn.has_value());
                if (lijn) {
                    verschilGuard->setText(lijn->first);
                    verschilGuard->setStyleSheet(QStringLiteral("color: %1;").arg(lijn->second.name()));
                }
                const auto c24 = bmiAccuVoorVoeding(v, 24);
                const auto c12 = bmiAccuVoorVoeding(v, 12);
                // The icon, the button and the calculated text need both capacities. This is the
                // same condition the button tests on a click, so it is hidden when it would do
                // nothing.
                const bool berekenbaar = c24 && c12;
                icoonGuard->setVisible(berekenbaar);
                invullenGuard->setVisible(berekenbaar);
                if (berekenbaar) {
                    berekendGuard->setText(QStringLiteral("Berekend: 24-uurs %1 Ah \u00b7 12-uurs %2 Ah")
                                               .arg(bmiFormat(c24->benodigdAh), bmiFormat(c12->benodigdAh)));
                    // Clears the grey of the hint below, which would otherwise stay on the label
                    // once the currents are filled in.
                    berekendGuard->setStyleSheet(QString());
                } else {
                    berekendGuard->setText(QStringLiteral(
                        "Vul rust- en alarmstroom in om de minimale accucapaciteit te berekenen."));
                    berekendGuard->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
                }
            });
            rows->addWidget(card);
        }
    });
    rijen->setObjectName(QStringLiteral("voedingen"));
    column->addWidget(rijen);
    const QPointer<Herbouwbaar> rijenGuard(rijen);
    // Appends a supply with a numbered name and then makes the rows again. The number comes from
    // the size before the append: with two supplies in the list the new one is called "Voeding 3".
    // The new entry takes the last index, so existing registry keys keep their meaning and need no
    // reset.
    connect(toevoegen, &QToolButton::clicked, this, [this, rijenGuard] {
        if (!m_record)
            return;
        QList<BmiVelden> voedingen = m_record->voedingen();
        BmiVelden nieuw;
        nieuw.insert(QStringLiteral("naam"), QStringLiteral("Voeding %1").arg(voedingen.size() + 1));
        voedingen.append(nieuw);
        _update(m_record->copyWith({.voedingen = voedingen}));
        if (rijenGuard)
            rijenGuard->herbouw();
    });

    column->addWidget(_info(m_teksten.bijlageBTijdHint()));
    column->addWidget(_veld(m_teksten.bijlageBLusstromen()));
    return tab;
}

// ---- Calculations

QWidget *BrandmeldInstallatieDetailPage::_berekeningenTab()
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = kolom(&column);
    column->addWidget(
        _kop(m_teksten.bmiBerekeningenTitel(),
             QStringLiteral("Risicoklassen komen uit bijlage A, stromen en accu's uit bijlage B.")));

    QVBoxLayout *invoerLayout = nullptr;
    QFrame *invoer = kaart(&invoerLayout);
    invoer->setProperty("kaart", QStringLiteral("Invoer"));
    invoerLayout->addWidget(tekst(QStringLiteral("Invoer"), 14, QFont::DemiBold));
    QString contractLabel;
    QString meldurenLabel;
    // Taken by value because the choices of one field are replaced before the control is made. The
    // loop also picks up two labels that the result cards repeat, so it has to run before those
    // cards are created.
    for (BmiVeld veld : m_teksten.bmiBerekeningInvoer()) {
        if (veld.sleutel == QLatin1String("gebruiksfunctie"))
            veld.opties = m_teksten.gebruiksfuncties();
        if (veld.sleutel == QLatin1String("contract_uren"))
            contractLabel = veld.label;
        if (veld.sleutel == QLatin1String("melduren_buiten_werking"))
            meldurenLabel = veld.label;
        invoerLayout->addWidget(_veld(veld));
    }
    column->addWidget(invoer);

    // A card whose rows are made again after every change; it holds no inputs.
    auto kaartMet = [this, column](const QString &naam, const QString &titel, const QString &toelichting,
                                   std::function<void(QVBoxLayout *, const BmiBerekeningen &)> rijen) {
        QVBoxLayout *cardLayout = nullptr;
        QFrame *card = kaart(&cardLayout);
        card->setProperty("kaart", naam);
        QLabel *kop = tekst(titel, 14, QFont::DemiBold);
        kop->setObjectName(QStringLiteral("kaartTitel"));
        cardLayout->addWidget(kop);
        cardLayout->addWidget(_info(toelichting));
        auto *body = new Herbouwbaar([this, rijen](QVBoxLayout *rows) {
            if (m_record)
                rijen(rows, BmiBerekeningen::voor(*m_record));
        });
        cardLayout->addWidget(body);
        const QPointer<Herbouwbaar> guard(body);
        // Registers the body so that its rows are made again after a change. The entry holds a
        // guarded pointer, so a refresh after the body is destroyed does nothing.
        m_refreshers.emplace_back(body, [guard] {
            if (guard)
                guard->herbouw();
        });
        column->addWidget(card);
    };

    // A short name for use while the cards are being built. The row functions run later and go
    // through `m_teksten` instead.
    const BmiTeksten &t = m_teksten;
    kaartMet(QStringLiteral("accu"),
             t.label(QStringLiteral("ber_accu")) + QLatin1Char(' ') +
                 t.t(QStringLiteral("tekst.accu_formule")),
             t.t(QStringLiteral("tekst.accu_toelichting")),
             [this, contractLabel](QVBoxLayout *rows, const BmiBerekeningen &b) {
                 // Missing contract hours and an empty list of supplies are reported
                 // independently, so both lines can appear together. Without the hours the
                 // function stops after these lines, since there is no duration to calculate with.
                 if (!b.contractUren)
                     rows->addWidget(uitkomst(contractLabel, QStringLiteral("niet ingevuld")));
                 const QList<BmiVelden> &voedingen = m_record->voedingen();
                 if (voedingen.isEmpty())
                     rows->addWidget(uitkomst(m_teksten.label(QStringLiteral("voedingen_kop")),
                                              QStringLiteral("geen (bijlage B)")));
                 if (!b.contractUren)
                     return;
                 for (int n = 0; n < voedingen.size(); ++n) {
                     const BmiVelden &voeding = voedingen.at(n);
                     // The number is used when the supply has no name entry; a name that is
                     // present is taken as it stands. Counting starts at 1 here, so index 0
                     // becomes "Voeding 1".
                     const QString naam = voeding.contains(QStringLiteral("naam"))
                                              ? voeding.value(QStringLiteral("naam"))
                                              : QStringLiteral("Voeding %1").arg(n + 1);
                     // Results are matched to supplies by position. `value` gives an empty
                     // optional for a position without a result, which leads to the line about the
                     // missing current instead of an access outside the list.
                     const std::optional<BmiAccuUitkomst> &accu = b.accus.value(n);
                     if (!accu) {
                         rows->addWidget(uitkomst(naam, QStringLiteral("rust-/alarmstroom ontbreekt")));
                         continue;
                     }
                     QString waarde = bmiFormat(accu->benodigdAh) + QStringLiteral(" Ah");
                     if (accu->toegepastAh)
                         waarde += QStringLiteral(" (toegepast %1 Ah)").arg(bmiFormat(*accu->toegepastAh));
                     // The required capacity appears even if no installed capacity is known; that
                     // one is added in brackets when present. The verdict comes from the result
                     // itself and is not worked out here.
                     rows->addWidget(
                         uitkomst(naam + QStringLiteral(": benodigd bij %1 uur").arg(bmiFormat(accu->uren)),
                                  waarde, accu->voldoet()));
                 }
             });

    kaartMet(QStringLiteral("beschikbaarheid"),
             t.label(QStringLiteral("ber_sb_kop")) + QLatin1Char(' ') + t.bmiBeschikbaarheidFormule(),
             t.bmiBeschikbaarheidToelichting(),
             [this, meldurenLabel](QVBoxLayout *rows, const BmiBerekeningen &b) {
                 rows->addWidget(
                     uitkomst(m_teksten.label(QStringLiteral("ber_m")),
                              b.aantalMelders ? QString::number(*b.aantalMelders) : QStringLiteral("-")));
                 rows->addWidget(uitkomst(meldurenLabel, b.meldurenBuitenWerking
                                                             ? bmiFormat(*b.meldurenBuitenWerking)
                                                             : QStringLiteral("-")));
                 // Shows a dash while the availability cannot be calculated. The percentage is
                 // formatted with 4 as the second argument, unlike the other figures on this tab,
                 // which use the default of `bmiFormat`.
                 rows->addWidget(uitkomst(m_teksten.label(QStringLiteral("ber_sb")),
                                          b.beschikbaarheid
                                              ? bmiFormat(*b.beschikbaarheid, 4) + QStringLiteral(" %")
                                              : QStringLiteral("-"),
                                          b.beschikbaarheidVoldoet()));
             });

    kaartMet(
        QStringLiteral("meldingen"), t.label(QStringLiteral("ber_meldingen_kop")),
        t.bmiMeldingenToelichting(), [this](QVBoxLayout *rows, const BmiBerekeningen &b) {
            // Writes the rows of one side. `soort` is the ending of the label keys, so "intern"
            // leads to "ber_klasse_intern", "ber_totaal_intern" and so on. Without a risk class
            // just the first row appears, with a reference to annex A.
            auto kant = [this, rows](const std::optional<BmiMeldingenUitkomst> &m, const QString &soort) {
                rows->addWidget(uitkomst(m_teksten.label(QStringLiteral("ber_klasse_") + soort),
                                         m ? m->risicoklasse : QStringLiteral("niet ingevuld (bijlage A)")));
                if (!m)
                    return;
                rows->addWidget(uitkomst(m_teksten.label(QStringLiteral("ber_ongewenst_") + soort),
                                         bmiFormat(m->ongewenst) + QStringLiteral(" per jaar")));
                rows->addWidget(uitkomst(m_teksten.label(QStringLiteral("ber_onecht_") + soort),
                                         bmiFormat(m->onecht) + QStringLiteral(" per jaar")));
                // The total is added from the numbers themselves, not from the formatted texts
                // above: 1.5 unwanted and 0.5 false alarms per year give 2.
                rows->addWidget(
                    uitkomst(m_teksten.label(QStringLiteral("ber_totaal_") + soort),
                             bmiFormat(m->ongewenst + m->onecht) + QStringLiteral(" meldingen per jaar")));
            };
            kant(b.meldingenIntern, QStringLiteral("intern"));
            rows->addWidget(scheiding());
            kant(b.meldingenExtern, QStringLiteral("extern"));
        });
    return tab;
}

// ---- Annexes C and D

QWidget *BrandmeldInstallatieDetailPage::_sturingenTab(const QString &title, const BmiEisenSectie &section,
                                                       const QString &explanationTitle,
                                                       const QString &explanation,
                                                       const std::optional<QString> &voetnoot)
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = kolom(&column);
    column->addWidget(_kop(title));
    column->addWidget(_sectie(section));
    if (voetnoot) {
        QLabel *noot = grijs(QStringLiteral("(**) ") + *voetnoot, 11.5);
        noot->setObjectName(QStringLiteral("voetnoot"));
        column->addWidget(noot);
    }
    column->addWidget(_kop(explanationTitle));
    column->addWidget(_info(explanation));
    return tab;
}

// ---- Annex E

QWidget *BrandmeldInstallatieDetailPage::_bijlageETab()
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = kolom(&column);
    QToolButton *toevoegen = knop(QStringLiteral("Component toevoegen"), QStringLiteral("add"));
    toevoegen->setObjectName(QStringLiteral("componentToevoegen"));
    column->addWidget(_kop(m_teksten.bijlageETitel(), QString(), toevoegen));

    // Replaces one component in a copy of the list and stores it through `_update`. The range
    // check drops an edit from a row whose index no longer exists.
    auto zet = [this](int index, const BmiDraadlozeComponent &component) {
        if (!m_record || index < 0 || index >= m_record->draadlozeComponenten().size())
            return;
        QList<BmiDraadlozeComponent> lijst = m_record->draadlozeComponenten();
        lijst[index] = component;
        _update(m_record->copyWith({.draadlozeComponenten = lijst}));
    };
    // Gives the component as the record holds it now. The inputs build on this and not on the
    // component seen when the row was made; otherwise, changing the number and then the text would
    // put the old number back. Past the end it returns an empty component, which `zet` then
    // refuses to store.
    auto huidig = [this](int index) {
        return m_record && index < m_record->draadlozeComponenten().size()
                   ? m_record->draadlozeComponenten().at(index)
                   : BmiDraadlozeComponent();
    };

    auto *rijen = new Herbouwbaar([this, zet, huidig](QVBoxLayout *rows) {
        const QList<BmiDraadlozeComponent> lijst =
            m_record ? m_record->draadlozeComponenten() : QList<BmiDraadlozeComponent>();
        if (lijst.isEmpty()) {
            QLabel *leeg = grijs(QStringLiteral("Geen draadloze componenten."), 13);
            leeg->setObjectName(QStringLiteral("geenComponenten"));
            rows->addWidget(leeg);
            return;
        }
        for (int i = 0; i < lijst.size(); ++i) {
            const BmiDraadlozeComponent &c = lijst.at(i);
            const QString prefix = QStringLiteral("draadloos_") + QString::number(i);
            auto *card = kaart();
            card->setProperty("component", i);
            auto *line = new QHBoxLayout;
            line->setSpacing(8);
            static_cast<QVBoxLayout *>(card->layout())->addLayout(line);
            line->addWidget(
                _tekstVeld(prefix + QStringLiteral("_nr"),
                           m_teksten.label(QStringLiteral("kolom_element_nummer")), c.elementNummer(),
                           [zet, huidig, i](const QString &text) { zet(i, huidig(i).copyWith(text)); }),
                2);
            line->addWidget(_tekstVeld(prefix + QStringLiteral("_tekst"),
                                       m_teksten.label(QStringLiteral("kolom_element_tekst")),
                                       c.elementTekst(),
                                       [zet, huidig, i](const QString &text) {
                                           // The arguments of `copyWith` go by position: number,
                                           // text, date. `std::nullopt` leaves a part as it is,
                                           // whereas an empty string from a cleared field is
                                           // stored.
                                           zet(i, huidig(i).copyWith(std::nullopt, text));
                                       }),
                            4);
            line->addWidget(_datumVeld(prefix + QStringLiteral("_datum"),
                                       m_teksten.label(QStringLiteral("kolom_datum_accu")), c.datumAccu(),
                                       [zet, huidig, i](const QString &text) {
                                           zet(i, huidig(i).copyWith(std::nullopt, std::nullopt, text));
                                       }),
                            3);
            auto *weg = new QToolButton(card);
            weg->setObjectName(QStringLiteral("verwijder"));
            weg->setIcon(screenIcon(QStringLiteral("delete")));
            weg->setToolTip(QStringLiteral("Verwijderen"));
            weg->setAutoRaise(true);
            line->addWidget(weg);
            const QPointer<QWidget> rowsOwner(rows->parentWidget());
            connect(weg, &QToolButton::clicked, this, [this, i, rowsOwner] {
                if (!m_record || i >= m_record->draadlozeComponenten().size())
                    return;
                // As with the supplies, the keys carry the row index. Removing row 0 moves row 1
                // to "draadloos_0", which must not find the text of the removed component there.
                _resetControllers(QStringLiteral("draadloos_"));
                QList<BmiDraadlozeComponent> lijst = m_record->draadlozeComponenten();
                lijst.removeAt(i);
                _update(m_record->copyWith({.draadlozeComponenten = lijst}));
                if (rowsOwner)
                    static_cast<Herbouwbaar *>(rowsOwner.data())->herbouw();
            });
            rows->addWidget(card);
        }
    });
    rijen->setObjectName(QStringLiteral("componenten"));
    column->addWidget(rijen);
    const QPointer<Herbouwbaar> rijenGuard(rijen);
    connect(toevoegen, &QToolButton::clicked, this, [this, rijenGuard] {
        if (!m_record)
            return;
        // Clears the stored texts of the rows first, so that the inputs made by the rebuild start
        // from the values in the record.
        _resetControllers(QStringLiteral("draadloos_"));
        QList<BmiDraadlozeComponent> lijst = m_record->draadlozeComponenten();
        lijst.append(BmiDraadlozeComponent());
        _update(m_record->copyWith({.draadlozeComponenten = lijst}));
        if (rijenGuard)
            rijenGuard->herbouw();
    });
    return tab;
}

// ---- Photos

QWidget *BrandmeldInstallatieDetailPage::_fotosTab()
{
    QVBoxLayout *column = nullptr;
    QWidget *tab = kolom(&column);
    column->addWidget(_kop(m_teksten.bmiFotosTitel()));
    auto *raster = new FotoRaster;
    raster->setObjectName(QStringLiteral("fotoRaster"));
    column->addWidget(raster);

    // The slots by their identity: "foto_" + path, or "foto_nieuw_" + the number of photos.
    auto vakken = std::make_shared<QMap<QString, QPointer<PhotoContainer>>>();
    const QPointer<FotoRaster> rasterGuard(raster);
    _opVerandering(raster, [this, vakken, rasterGuard] {
        if (!m_record || !rasterGuard)
            return;
        const QStringList paden = m_record->fotoPaden();
        const QString foto = m_teksten.label(QStringLiteral("foto"));
        QList<QPointer<PhotoContainer>> order;
        QSet<QString> gebruikt;
        // Runs one step past the last path; that extra round makes the slot for a new photo. With
        // an empty list it is the sole slot.
        for (int i = 0; i <= paden.size(); ++i) {
            const bool nieuw = i == paden.size();
            // The count in the identity gives a fresh add slot after each added photo. With two
            // photos it is "foto_nieuw_2"; once a third is stored, the identity becomes
            // "foto_nieuw_3" and the old slot, which has just received a picture, is dropped.
            QString id = nieuw ? QStringLiteral("foto_nieuw_%1").arg(paden.size())
                               : QStringLiteral("foto_") + paden[i];
            // The same path can occur twice in the list. The second one gets a "+" behind its
            // identity, and so on, so that two positions do not share one widget.
            while (gebruikt.contains(id))
                id += QLatin1Char('+');
            gebruikt.insert(id);
            const QString caption = nieuw ? QStringLiteral("%1 %2 toevoegen").arg(foto).arg(i + 1)
                                          : QStringLiteral("%1 %2").arg(foto).arg(i + 1);
            PhotoContainer *slot = vakken->value(id);
            // Null means that the identity is new or that its widget has been destroyed; in both
            // cases a slot is made.
            if (!slot) {
                PhotoContainer::Config config;
                config.label = caption;
                config.height = 200;
                config.fit = PhotoContainer::Fit::cover;
                if (nieuw) {
                    config.onPhotoChanged = [this](const QString &path) {
                        if (!m_record)
                            return;
                        QStringList copy = m_record->fotoPaden();
                        copy << path;
                        _update(m_record->copyWith({.fotoPaden = copy}));
                    };
                } else {
                    const QString pad = paden[i];
                    config.photoPath = pad;
                    // Finds the photo by its path and not by its position, which shifts when an
                    // earlier photo is removed. If the path is no longer in the record, nothing
                    // happens. A replaced path also means a new identity, so the next refresh
                    // makes a new slot for it.
                    config.onPhotoChanged = [this, pad](const QString &path) {
                        if (!m_record)
                            return;
                        QStringList copy = m_record->fotoPaden();
                        const qsizetype at = copy.indexOf(pad);
                        if (at < 0)
                            return;
                        copy[at] = path;
                        _update(m_record->copyWith({.fotoPaden = copy}));
                    };
                    // Only the entry goes; the file may serve other records.
                    config.onRemove = [this, pad] {
                        if (!m_record)
                            return;
                        QStringList copy = m_record->fotoPaden();
                        const qsizetype at = copy.indexOf(pad);
                        if (at < 0)
                            return;
                        copy.removeAt(at);
                        _update(m_record->copyWith({.fotoPaden = copy}));
                    };
                }
                // The raster becomes the parent and thereby the owner; the map and the lists hold
                // guarded pointers to the slot.
                slot = new PhotoContainer(std::move(config), m_services.photos, rasterGuard);
                slot->setObjectName(id);
                vakken->insert(id, slot);
            }
            // Also needed for reused slots, because their number depends on the position: after
            // the first photo is removed, the second one becomes number 1.
            slot->setLabel(caption);
            order << slot;
        }
        // Slots no longer shown go later: one of them may be the one being clicked.
        for (auto it = vakken->begin(); it != vakken->end();) {
            if (!gebruikt.contains(it.key())) {
                if (it.value()) {
                    // `deleteLater` takes effect when control returns to the event loop. Hiding
                    // the slot first keeps it from staying visible on top of the new arrangement
                    // until then.
                    it.value()->hide();
                    it.value()->deleteLater();
                }
                // `erase` invalidates the iterator and returns the next one, so this branch must
                // not advance it again.
                it = vakken->erase(it);
            } else {
                ++it;
            }
        }
        // Comes last, when the list contains just the current slots in the order of the paths,
        // with the add slot at the end.
        rasterGuard->zet(order);
    });
    return tab;
}
