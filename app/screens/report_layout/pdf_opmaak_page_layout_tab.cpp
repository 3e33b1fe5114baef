// The "Opmaak" tab of the layout settings page: layouts, report sections, colours, font sizes,
// the page and the counts per page. Every control hands a changed copy of the settings to
// _wijzigOpmaak; _toonOpmaak shows the settings in the controls again.
#include "screens/report_layout/pdf_opmaak_page.h"

#include "models/pdf_layout_def.h"
#include "screens/report_layout/pdf_layout_editor_page.h"
#include "screens/report_layout/titelpagina_layout_page.h"
#include "services/database/database_service.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "utils/hex_kleur.h"
#include "widgets/app_theme.h"
#include "widgets/guarded.h"
#include "widgets/kleur_bol.h"
#include "widgets/kleur_dialoog.h"
#include "widgets/list_row_card.h"
#include "widgets/navigator.h"
#include "widgets/reorderable_column.h"
#include "widgets/screen_icons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcPdfOpmaakTab, "rovelin.pdfopmaak.tab")

namespace {

const QString kGrijs = AppTheme::css(u"@textSecondary");

// The slider's step on the grid: the division nearest to the value, clamped to the range.
int positieOp(double waarde, double min, double max, int divisions)
{
    // For 12 to 28 in 32 divisions, 18.5 gives 6.5 / 16 * 32 = step 13, and 40 is clamped to 28
    // and gives step 32. The range must not be empty, as its width is the divisor.
    const double binnen = std::clamp(waarde, min, max);
    return int(std::lround((binnen - min) / (max - min) * divisions));
}

// The inverse of positieOp: step 13 of 12 to 28 in 32 divisions gives 12 + 13 * 16 / 32 = 18.5.
// The range is in doubles, so the half is not lost to integer division.
double waardeOp(int positie, double min, double max, int divisions)
{
    return min + positie * (max - min) / divisions;
}

// The bare row under the sliders, counters, logo choice and page number switch. Its layout must
// stay a QHBoxLayout: callers cast row->layout() to that type without a test.
QWidget *rij(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 4, 8, 4);
    layout->setSpacing(8);
    return row;
}

} // namespace

// Comparing with floor is exact enough here, since the steps of 0.5, 2 and 5 give values a double
// holds exactly. Other values are rounded to one decimal for display, so the text is not the
// stored value.
QString PdfOpmaakPage::_waardeTekst(double waarde)
{
    const QString getal =
        waarde == std::floor(waarde) ? QString::number(waarde, 'f', 0) : QString::number(waarde, 'f', 1);
    return getal + QStringLiteral(" pt");
}

// Builds the tab from top to bottom and returns its scroll area. The rows are recorded in the
// member vectors that _toonOpmaak walks, but no setting is filled in here, so _toonOpmaak has to
// run afterwards.
QWidget *PdfOpmaakPage::_opmaakTab()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("opmaakTab"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    // Being set is what lets _toonOpmaak do its work. That method also uses m_paginanummers, which
    // is made further down, so nothing in between may cause a refresh.
    m_opmaakTab = scroll;

    auto *uitleg = new QLabel(
        QStringLiteral(
            "Opmaak van de PDF-rapporten. Wijzigingen worden direct opgeslagen en gelden voor alle "
            "inspecties. Gebruik Voorbeeld (rechtsboven) om het resultaat te bekijken."),
        content);
    uitleg->setObjectName(QStringLiteral("opmaakUitleg"));
    uitleg->setWordWrap(true);
    uitleg->setStyleSheet(QStringLiteral("QLabel { font-size: 12px; color: %1; }").arg(kGrijs));
    column->addWidget(uitleg);

    // Appends to the column at once, so the place of the call decides where the remark stands:
    // after its heading and before the list.
    const auto noot = [content, column](const QString &tekst) {
        auto *label = new QLabel(tekst, content);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("QLabel { font-size: 11px; color: %1; }").arg(kGrijs));
        column->addWidget(label);
    };

    column->addWidget(_kop(QStringLiteral("Layouts"), content));
    noot(QStringLiteral("Verplaats en vergroot de blokken van een pagina."));
    column->addWidget(_layouts(content));

    column->addWidget(_kop(QStringLiteral("Onderdelen van het inspectierapport"), content));
    noot(QStringLiteral("Sleep om de volgorde te wijzigen. Uitgeschakelde onderdelen worden ook uit de "
                        "noodverlichting-PDF weggelaten."));
    // Starts empty. _toonOpmaak has _onderdelenLijst fill it as soon as the order in the settings
    // differs from the rows shown.
    m_onderdelen = new ReorderableColumn(content);
    m_onderdelen->setObjectName(QStringLiteral("onderdelenLijst"));
    m_onderdelen->setSpacing(0);
    connect(m_onderdelen, &ReorderableColumn::reorderRequested, this,
            [this](int van, int naar) { _verplaatsOnderdeel(van, naar); });
    column->addWidget(m_onderdelen);

    column->addWidget(_kop(QStringLiteral("Kleuren"), content));
    // Ties a row to a setting with two member pointers: the getter in PdfOpmaak and the optional
    // in PdfOpmaakChanges. Both must name the same setting, or the row would show one value and
    // change another.
    const auto kleur = [&](const char *label, quint32 standaard, quint32 (PdfOpmaak::*lees)() const,
                           std::optional<quint32> PdfOpmaakChanges::*veld) {
        Kleur k;
        k.label = QString::fromUtf8(label);
        k.standaard = standaard;
        k.lees = [lees](const PdfOpmaak &o) { return (o.*lees)(); };
        // The other optionals stay empty, so the change names this one field and nothing else.
        k.zet = [veld](quint32 waarde) {
            PdfOpmaakChanges c;
            c.*veld = waarde;
            return c;
        };
        _kleur(content, std::move(k));
    };
    // The number is the value the restore button writes. The button is visible only while the
    // setting differs from it.
    kleur("Paginatitels", 0xFF1976D2, &PdfOpmaak::accentKleur, &PdfOpmaakChanges::accentKleur);
    kleur("Tabelkoppen", 0xFFE3F2FD, &PdfOpmaak::tabelkopKleur, &PdfOpmaakChanges::tabelkopKleur);
    kleur("Achtergrond melding gevaarlijke situatie", 0xFFDCE9F5, &PdfOpmaak::meldingKleur,
          &PdfOpmaakChanges::meldingKleur);

    // The same pairing of getter and field as for the colours, with a range and a step that fix
    // the grid of the slider.
    const auto schuif = [&](const char *label, double min, double max, double stap,
                            double (PdfOpmaak::*lees)() const,
                            std::optional<double> PdfOpmaakChanges::*veld) {
        Schuif s;
        s.label = QString::fromUtf8(label);
        s.min = min;
        s.max = max;
        s.stap = stap;
        s.lees = [lees](const PdfOpmaak &o) { return (o.*lees)(); };
        s.zet = [veld](double waarde) {
            PdfOpmaakChanges c;
            c.*veld = waarde;
            return c;
        };
        _schuif(content, std::move(s));
    };
    column->addWidget(_kop(QStringLiteral("Lettergrootte"), content));
    schuif("Paginatitel", 12, 28, 0.5, &PdfOpmaak::sectieTitelGrootte, &PdfOpmaakChanges::sectieTitelGrootte);
    schuif("Kop", 9, 20, 0.5, &PdfOpmaak::subTitelGrootte, &PdfOpmaakChanges::subTitelGrootte);
    schuif("Tekst", 7, 14, 0.5, &PdfOpmaak::tekstGrootte, &PdfOpmaakChanges::tekstGrootte);
    schuif("Tabellen", 6, 12, 0.5, &PdfOpmaak::tabelGrootte, &PdfOpmaakChanges::tabelGrootte);

    column->addWidget(_kop(QStringLiteral("Pagina"), content));
    schuif("Marge", 20, 72, 2, &PdfOpmaak::marge, &PdfOpmaakChanges::marge);
    schuif("Breedte labels", 100, 260, 5, &PdfOpmaak::labelBreedte, &PdfOpmaakChanges::labelBreedte);
    schuif("Hoogte logo", 16, 72, 2, &PdfOpmaak::logoHoogte, &PdfOpmaakChanges::logoHoogte);

    // "Plaats logo": three segments, exactly one chosen.
    QWidget *logoRij = rij(content);
    auto *logoLabel = new QLabel(QStringLiteral("Plaats logo"), logoRij);
    logoRij->layout()->addWidget(logoLabel);
    static_cast<QHBoxLayout *>(logoRij->layout())->addStretch(1);
    auto *groep = new QButtonGroup(logoRij);
    // Exclusive means that checking one segment unchecks the former one, and that a click on the
    // chosen segment cannot clear it. _toonOpmaak counts on this and only checks the segment that
    // matches.
    groep->setExclusive(true);
    const std::pair<PdfLogoUitlijning, const char *> segmenten[] = {{PdfLogoUitlijning::links, "Links"},
                                                                    {PdfLogoUitlijning::midden, "Midden"},
                                                                    {PdfLogoUitlijning::rechts, "Rechts"}};
    for (const auto &[uitlijning, tekst] : segmenten) {
        auto *segment = new QPushButton(QString::fromUtf8(tekst), logoRij);
        segment->setObjectName(QStringLiteral("logoPlaats"));
        segment->setCheckable(true);
        segment->setProperty("variant", QStringLiteral("outlined"));
        // The chosen segment filled, the others outlined.
        segment->setStyleSheet(
            QStringLiteral("QPushButton:checked { background: %1; color: %2; font-weight: 600; }")
                .arg(AppTheme::colors().primaryContainer.name(), AppTheme::colors().primary.name()));
        groep->addButton(segment);
        logoRij->layout()->addWidget(segment);
        const PdfLogoUitlijning gekozen = uitlijning;
        // Connected to clicked and not to toggled, which would also fire when _toonOpmaak checks
        // the segment.
        connect(segment, &QPushButton::clicked, this, [this, gekozen] {
            PdfOpmaakChanges c;
            c.logoUitlijning = gekozen;
            _wijzig(c);
        });
        m_logo.emplace_back(uitlijning, segment);
    }
    column->addWidget(logoRij);

    QWidget *nummersRij = rij(content);
    auto *nummersTeksten = new QVBoxLayout;
    nummersTeksten->setSpacing(0);
    nummersTeksten->addWidget(new QLabel(QStringLiteral("Paginanummers"), nummersRij));
    auto *nummersUitleg =
        new QLabel(QStringLiteral("Onderaan elke pagina behalve de titelpagina"), nummersRij);
    nummersUitleg->setStyleSheet(QStringLiteral("QLabel { font-size: 12px; color: %1; }").arg(kGrijs));
    nummersTeksten->addWidget(nummersUitleg);
    static_cast<QHBoxLayout *>(nummersRij->layout())->addLayout(nummersTeksten, 1);
    m_paginanummers = new QCheckBox(nummersRij);
    m_paginanummers->setObjectName(QStringLiteral("paginanummers"));
    m_paginanummers->setAccessibleName(QStringLiteral("Paginanummers"));
    connect(m_paginanummers, &QCheckBox::clicked, this, [this](bool aan) {
        PdfOpmaakChanges c;
        c.paginanummers = aan;
        _wijzig(c);
    });
    nummersRij->layout()->addWidget(m_paginanummers);
    column->addWidget(nummersRij);

    column->addWidget(_kop(QStringLiteral("Aantal per pagina"), content));
    // Only the upper limit is given per counter; the lower one is 1 for all of them and is kept in
    // _teller and _toonOpmaak.
    const auto teller = [&](const char *label, int max, int (PdfOpmaak::*lees)() const,
                            std::optional<int> PdfOpmaakChanges::*veld) {
        Teller t;
        t.label = QString::fromUtf8(label);
        t.max = max;
        t.lees = [lees](const PdfOpmaak &o) { return (o.*lees)(); };
        t.zet = [veld](int waarde) {
            PdfOpmaakChanges c;
            c.*veld = waarde;
            return c;
        };
        _teller(content, std::move(t));
    };
    teller("Constateringen met foto", 4, &PdfOpmaak::constateringenMetFoto,
           &PdfOpmaakChanges::constateringenMetFoto);
    teller("Constateringen zonder foto", 8, &PdfOpmaak::constateringenZonderFoto,
           &PdfOpmaakChanges::constateringenZonderFoto);
    teller("Noodverlichting", 6, &PdfOpmaak::noodverlichtingPerPagina,
           &PdfOpmaakChanges::noodverlichtingPerPagina);
    teller("Noodverlichting intern", 6, &PdfOpmaak::noodverlichtingInternPerPagina,
           &PdfOpmaakChanges::noodverlichtingInternPerPagina);
    // Takes the spare height when the window is taller than the content, so the rows keep together
    // at the top.
    column->addStretch(1);

    // The scroll area needs the content's layout to be in place before this call, and takes
    // ownership of the content, which had no parent until now.
    scroll->setWidget(content);
    return scroll;
}

QLabel *PdfOpmaakPage::_kop(const QString &tekst, QWidget *parent)
{
    auto *kop = new QLabel(tekst, parent);
    kop->setObjectName(QStringLiteral("opmaakKop"));
    kop->setStyleSheet(
        QStringLiteral("QLabel { font-size: 13px; font-weight: 600; color: %1; padding-top: 16px; "
                       "padding-bottom: 4px; }")
            .arg(AppTheme::colors().primary.name()));
    return kop;
}

// Makes one fixed row for the title page, then one for each entry of pdfLayouts(). Each row is
// kept with its key, by which layoutRow finds it and _toonOpmaak sets the subtitle of the block
// layouts.
QWidget *PdfOpmaakPage::_layouts(QWidget *parent)
{
    auto *lijst = new QWidget(parent);
    lijst->setObjectName(QStringLiteral("layoutsLijst"));
    auto *column = new QVBoxLayout(lijst);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);
    const auto maak = [&](const QString &sleutel, const QString &titel, const QString &ondertitel) {
        auto *row = new ListRowCard(screenIcon(QStringLiteral("crop_square")), titel, ondertitel, lijst);
        auto *pijl = new QLabel(row);
        pijl->setPixmap(screenIcon(QStringLiteral("chevron_right")).pixmap(24, 24));
        row->addTrailing(pijl);
        column->addWidget(row);
        m_layoutRijen.emplace_back(sleutel, row);
        return row;
    };
    // _toonOpmaak passes over this key, so the subtitle given here stays.
    ListRowCard *titelpagina = maak(QStringLiteral("titelpagina"), QStringLiteral("Titelpagina"),
                                    QStringLiteral("Positie en afmetingen van de blokken"));
    // The designer edits the title-page layout, not these settings: nothing is written or read around it.
    connect(titelpagina, &ListRowCard::tapped, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new TitelpaginaLayoutPage(m_db));
    });
    for (const PdfLayoutDef &layout : pdfLayouts()) {
        // A copy for the lambda, which is still in use long after the loop has ended.
        const QString sleutel = layout.sleutel();
        // The subtitle is empty for now; _toonOpmaak fills in whether the layout is free or
        // standard.
        ListRowCard *row = maak(sleutel, layout.titel(), QString());
        connect(row, &ListRowCard::tapped, this, [this, sleutel] { _openLayout(sleutel); });
    }
    return lijst;
}

// The page and the editor take turns on the same stored settings: pending changes are written
// before it opens, and the settings are read back after it closes.
void PdfOpmaakPage::_openLayout(const QString &sleutel)
{
    QPointer<PdfOpmaakPage> self(this);
    if (!guarded(this, lcPdfOpmaakTab, "storing what was pending failed:", [&] { _slaAllesOp(); }))
        return;
    Navigator *navigator = Navigator::of(this);
    if (!self || !navigator)
        return;
    auto *editor = new PdfLayoutEditorPage(sleutel, m_db);
    // Tells the callback whether the editor still exists by the time it runs.
    QPointer<PdfLayoutEditorPage> geopend(editor);
    navigator->push(editor, this, [this, geopend](const QVariant &) {
        // The editor writes what it still holds before the settings are read again.
        if (geopend)
            geopend->_slaOpNu();
        // When this read fails, m_opmaak and the controls keep the values from before the editor.
        if (!guardedLoad(this, lcPdfOpmaakTab, "reading the layout settings failed:", [&] {
                m_opmaak = m_db.stores().reportSettings().getPdfOpmaak();
            }))
            return;
        _toonOpmaak();
    });
}

// Makes all section rows anew in the order of volgorde(). The list and m_onderdeelRijen are
// emptied together, because the second holds plain pointers into the rows of the first.
void PdfOpmaakPage::_onderdelenLijst()
{
    m_onderdelen->clear();
    m_onderdeelRijen.clear();
    for (const QString &sleutel : m_opmaak.volgorde()) {
        // A key without an entry in pdfOnderdeelLabels() is shown as the key itself.
        QString naam = sleutel;
        for (const auto &[key, label] : pdfOnderdeelLabels()) {
            if (key == sleutel)
                naam = label;
        }
        Onderdeel o;
        o.sleutel = sleutel;
        o.row = new QWidget;
        o.row->setObjectName(QStringLiteral("onderdeel"));
        o.row->setProperty("sleutel", sleutel);
        auto *layout = new QHBoxLayout(o.row);
        layout->setContentsMargins(8, 0, 8, 0);
        layout->setSpacing(8);
        o.schakelaar = new QCheckBox(o.row);
        o.schakelaar->setObjectName(QStringLiteral("onderdeelAan"));
        o.schakelaar->setAccessibleName(naam);
        layout->addWidget(o.schakelaar);
        o.label = new QLabel(naam, o.row);
        o.label->setObjectName(QStringLiteral("onderdeelNaam"));
        layout->addWidget(o.label, 1);
        o.handle = new DragHandle(o.row);
        layout->addWidget(o.handle);
        connect(o.schakelaar, &QCheckBox::clicked, this, [this, sleutel](bool aan) {
            // Starts from the settings at the moment of the click, not from those the row was made
            // with. The key is removed first and added back only when switched off, so the list
            // holds it at most once.
            QStringList verborgen = m_opmaak.verborgen();
            verborgen.removeAll(sleutel);
            if (!aan)
                verborgen << sleutel;
            PdfOpmaakChanges c;
            c.verborgen = verborgen;
            _wijzig(c);
        });
        // The checkbox is not set here; _toonOpmaak does that for old and new rows alike.
        m_onderdelen->addRow(o.row, o.handle);
        m_onderdeelRijen.push_back(o);
    }
}

void PdfOpmaakPage::_verplaatsOnderdeel(int van, int naar)
{
    // van is the index of the dragged row and naar the gap it is dropped in, counted with the row
    // still in place. naar may therefore equal the size, which means the end of the list.
    QStringList volgorde = shownSections();
    if (van < 0 || van >= volgorde.size() || naar < 0 || naar > volgorde.size())
        return;
    const QString sleutel = volgorde.takeAt(van);
    // Taking the row out moves the later ones up by one. With A B C D, van 0 and naar 3 insert at
    // 2 and give B C A D; van 3 and naar 1 need no correction and give A D B C.
    volgorde.insert(van < naar ? naar - 1 : naar, sleutel);
    PdfOpmaakChanges c;
    c.onderdelen = volgorde;
    // No widget is moved here. The change reaches _toonOpmaak, which sees that the order differs
    // from the rows and has them rebuilt.
    _wijzig(c);
}

void PdfOpmaakPage::_kleur(QWidget *parent, Kleur k)
{
    k.row = new ListRowCard(QIcon(), k.label, QString(), parent);
    k.row->setObjectName(QStringLiteral("kleurRij"));
    k.herstel = new QToolButton(k.row);
    k.herstel->setObjectName(QStringLiteral("kleurHerstel"));
    k.herstel->setIcon(screenIcon(QStringLiteral("restore")));
    k.herstel->setIconSize(QSize(20, 20));
    k.herstel->setAutoRaise(true);
    k.herstel->setToolTip(QStringLiteral("Standaardkleur"));
    k.row->addTrailing(k.herstel);
    // Begins with the standard colour; _toonOpmaak sets the one from the settings.
    k.bol = new KleurBol(k.standaard, 28, false, k.row);
    k.row->addTrailing(k.bol);
    parent->layout()->addWidget(k.row);
    // The index this row gets at the push_back below. The lambdas keep the index and not a
    // pointer, because adding later rows can move the elements of the vector.
    const size_t index = m_kleuren.size();
    connect(k.herstel, &QToolButton::clicked, this, [this, index] {
        const Kleur &kleur = m_kleuren[index];
        // Restoring is an ordinary change to the standard value, so it goes through the same pause
        // before storing and the same refresh.
        _wijzig(kleur.zet(kleur.standaard));
    });
    connect(k.row, &ListRowCard::tapped, this, [this, index] {
        // The page may be closed while the colour dialog is open, so self is tested before the
        // result is used. An empty result leaves the setting alone.
        QPointer<PdfOpmaakPage> self(this);
        const QString label = m_kleuren[index].label;
        const std::optional<quint32> gekozen = _kiesKleur(label, m_kleuren[index].lees(m_opmaak));
        if (self && gekozen)
            _wijzig(m_kleuren[index].zet(*gekozen));
    });
    m_kleuren.push_back(std::move(k));
}

std::optional<quint32> PdfOpmaakPage::_kiesKleur(const QString &title, quint32 huidig)
{
    return KleurDialoog::kies(this, title, huidig);
}

// QSlider works in whole numbers, so it holds the number of the division, and waardeOp turns that
// into the value of the setting.
void PdfOpmaakPage::_schuif(QWidget *parent, Schuif s)
{
    // A margin of 20 to 72 in steps of 2 gives 26 divisions. lround takes care of a quotient just
    // below a whole number, which a cast alone would cut down, and the minimum of 1 keeps waardeOp
    // from dividing by zero.
    s.divisions = std::max(1, int(std::lround((s.max - s.min) / s.stap)));
    QWidget *row = rij(parent);
    row->setObjectName(QStringLiteral("schuifRij"));
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    auto *label = new QLabel(s.label, row);
    layout->addWidget(label, 3);
    s.slider = new QSlider(Qt::Horizontal, row);
    s.slider->setObjectName(QStringLiteral("schuif"));
    s.slider->setAccessibleName(s.label);
    s.slider->setRange(0, s.divisions);
    s.slider->setSingleStep(1);
    // Page Up and a click beside the handle move by this amount. Qt's default of 10 would jump 5
    // points on a font size slider with steps of 0.5.
    s.slider->setPageStep(1);
    s.slider->setTickPosition(QSlider::NoTicks);
    layout->addWidget(s.slider, 5);
    s.waarde = new QLabel(row);
    s.waarde->setObjectName(QStringLiteral("schuifWaarde"));
    // A fixed width keeps the slider from changing length when the text goes from "9 pt" to "12.5
    // pt".
    s.waarde->setFixedWidth(56);
    s.waarde->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(s.waarde);
    parent->layout()->addWidget(row);
    const size_t index = m_schuiven.size();
    // valueChanged is sent for the mouse, the keyboard and setValue alike, so keyboard steps are
    // handled too, and _toonOpmaak has to silence the slider when it sets it.
    connect(s.slider, &QSlider::valueChanged, this, [this, index](int positie) {
        const Schuif &schuif = m_schuiven[index];
        const double waarde = waardeOp(positie, schuif.min, schuif.max, schuif.divisions);
        // The value label while dragging, over the handle.
        schuif.slider->setToolTip(_waardeTekst(waarde));
        // True only while the handle is held, so a key press changes the value without this popup.
        if (schuif.slider->isSliderDown()) {
            // The slider's own initStyleOption is protected, so the fields from which the style
            // works out the place of the handle are filled in by hand.
            QStyleOptionSlider option;
            option.initFrom(schuif.slider);
            option.orientation = schuif.slider->orientation();
            option.minimum = schuif.slider->minimum();
            option.maximum = schuif.slider->maximum();
            option.sliderPosition = positie;
            option.sliderValue = positie;
            const QRect handle = schuif.slider->style()->subControlRect(
                QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, schuif.slider);
            // showText wants screen coordinates; the text starts 36 pixels above the top left
            // corner of the handle.
            QToolTip::showText(schuif.slider->mapToGlobal(handle.topLeft() - QPoint(0, 36)),
                               _waardeTekst(waarde), schuif.slider);
        }
        // This comes back to the slider through _toonOpmaak, but ends there: step 13 of the page
        // title became 18.5, and 18.5 gives step 13 again, so the slider is not set.
        _wijzig(schuif.zet(waarde));
    });
    m_schuiven.push_back(std::move(s));
}

void PdfOpmaakPage::_teller(QWidget *parent, Teller t)
{
    QWidget *row = rij(parent);
    row->setObjectName(QStringLiteral("tellerRij"));
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    layout->addWidget(new QLabel(t.label, row), 1);
    // In this struct min is the minus button and not a lower bound.
    t.min = new QToolButton(row);
    t.min->setObjectName(QStringLiteral("tellerMin"));
    t.min->setText(QStringLiteral("−"));
    t.min->setAccessibleName(t.label + QStringLiteral(" minder"));
    t.min->setAutoRaise(true);
    layout->addWidget(t.min);
    t.waarde = new QLabel(row);
    t.waarde->setObjectName(QStringLiteral("tellerWaarde"));
    t.waarde->setFixedWidth(24);
    t.waarde->setAlignment(Qt::AlignCenter);
    t.waarde->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; }"));
    layout->addWidget(t.waarde);
    t.plus = new QToolButton(row);
    t.plus->setObjectName(QStringLiteral("tellerPlus"));
    t.plus->setIcon(screenIcon(QStringLiteral("add")));
    t.plus->setAccessibleName(t.label + QStringLiteral(" meer"));
    t.plus->setAutoRaise(true);
    layout->addWidget(t.plus);
    parent->layout()->addWidget(row);
    const size_t index = m_tellers.size();
    connect(t.min, &QToolButton::clicked, this, [this, index] {
        const Teller &teller = m_tellers[index];
        // The number is taken from the settings and not from the label, so each click counts on
        // from the latest change.
        const int waarde = teller.lees(m_opmaak);
        // The limit is tested here as well as through the enabled state of the button, so the
        // setting cannot drop below 1 this way.
        if (waarde > 1)
            _wijzig(teller.zet(waarde - 1));
    });
    connect(t.plus, &QToolButton::clicked, this, [this, index] {
        const Teller &teller = m_tellers[index];
        const int waarde = teller.lees(m_opmaak);
        if (waarde < teller.max)
            _wijzig(teller.zet(waarde + 1));
    });
    m_tellers.push_back(std::move(t));
}

// Every control that edits a setting ends up here. The change is applied to a copy, and
// _wijzigOpmaak puts that copy in m_opmaak, restarts the pause and refreshes the controls, so all
// of that has happened when this returns.
void PdfOpmaakPage::_wijzig(const PdfOpmaakChanges &changes)
{
    _wijzigOpmaak(m_opmaak.copyWith(changes));
}

// Brings all controls in line with m_opmaak. It runs after each change as well as after loading,
// so it must not cause a change itself: switches and segments report through clicked, which
// setChecked does not send, and sliders are set with their signals blocked.
void PdfOpmaakPage::_toonOpmaak()
{
    if (!m_opmaakTab)
        return;
    for (const auto &[sleutel, row] : m_layoutRijen) {
        if (sleutel != QLatin1String("titelpagina"))
            row->setSubtitle(m_opmaak.isVrij(sleutel) ? QStringLiteral("Vrije layout")
                                                      : QStringLiteral("Standaardopmaak"));
    }
    // The rows are rebuilt only when the order differs, which includes the first call, when there
    // are none. A click on a section switch thus keeps its row, and the checkbox that sent the
    // click is not replaced while its handler runs.
    if (shownSections() != m_opmaak.volgorde())
        _onderdelenLijst();
    // Comes after the rebuild, because new checkboxes start unchecked and new labels without the
    // grey of a hidden section.
    for (const Onderdeel &o : m_onderdeelRijen) {
        const bool toont = m_opmaak.toont(o.sleutel);
        o.schakelaar->setChecked(toont);
        o.label->setStyleSheet(toont ? QString() : AppTheme::css(u"QLabel { color: @grey500; }"));
        o.label->setProperty("verborgen", !toont);
    }
    for (const Kleur &k : m_kleuren) {
        const quint32 kleur = k.lees(m_opmaak);
        k.row->setSubtitle(hexKleur(kleur));
        k.bol->setKleur(kleur);
        k.herstel->setVisible(kleur != k.standaard);
    }
    for (const Schuif &s : m_schuiven) {
        const double waarde = s.lees(m_opmaak);
        // Shows the stored value itself, even outside the range: a page title of 30 reads "30 pt"
        // while the slider stands at its end, 28.
        s.waarde->setText(_waardeTekst(waarde));
        const int positie = positieOp(waarde, s.min, s.max, s.divisions);
        if (s.slider->value() != positie) {
            // Without this the position, rounded to the grid, would come back as a change: a
            // stored 18.3 stands at step 13 and would turn into 18.5 just by being shown.
            const QSignalBlocker stil(s.slider);
            s.slider->setValue(positie);
        }
    }
    for (const auto &[uitlijning, knop] : m_logo) {
        if (uitlijning == m_opmaak.logoUitlijning())
            knop->setChecked(true);
    }
    m_paginanummers->setChecked(m_opmaak.paginanummers());
    for (const Teller &t : m_tellers) {
        const int waarde = t.lees(m_opmaak);
        t.waarde->setText(QString::number(waarde));
        // A stored number above the maximum keeps plus off and minus on: with a maximum of 4 and a
        // stored 5, one click on minus brings it back to 4.
        t.min->setEnabled(waarde > 1);
        t.plus->setEnabled(waarde < t.max);
    }
}

// ---- Look-ups of the layout tab ----

QSlider *PdfOpmaakPage::slider(const QString &label) const
{
    // The look-ups by label compare with the exact text given in _opmaakTab, case included. An
    // unknown label gives null, and so does any label before the tab is built.
    for (const Schuif &s : m_schuiven) {
        if (s.label == label)
            return s.slider;
    }
    return nullptr;
}

QLabel *PdfOpmaakPage::sliderValue(const QString &label) const
{
    for (const Schuif &s : m_schuiven) {
        if (s.label == label)
            return s.waarde;
    }
    return nullptr;
}

ListRowCard *PdfOpmaakPage::colourRow(const QString &label) const
{
    // The first match wins, so labels must be unique among the colours; a slider or counter may
    // share one, as each kind has its own vector.
    for (const Kleur &k : m_kleuren) {
        if (k.label == label)
            return k.row;
    }
    return nullptr;
}

QToolButton *PdfOpmaakPage::colourRestore(const QString &label) const
{
    for (const Kleur &k : m_kleuren) {
        if (k.label == label)
            return k.herstel;
    }
    return nullptr;
}

KleurBol *PdfOpmaakPage::colourSample(const QString &label) const
{
    for (const Kleur &k : m_kleuren) {
        if (k.label == label)
            return k.bol;
    }
    return nullptr;
}

QToolButton *PdfOpmaakPage::counterMinus(const QString &label) const
{
    // The button is returned whether or not it is enabled; at 1 it is there but off.
    for (const Teller &t : m_tellers) {
        if (t.label == label)
            return t.min;
    }
    return nullptr;
}

QToolButton *PdfOpmaakPage::counterPlus(const QString &label) const
{
    for (const Teller &t : m_tellers) {
        if (t.label == label)
            return t.plus;
    }
    return nullptr;
}

QLabel *PdfOpmaakPage::counterValue(const QString &label) const
{
    for (const Teller &t : m_tellers) {
        if (t.label == label)
            return t.waarde;
    }
    return nullptr;
}

QAbstractButton *PdfOpmaakPage::logoChoice(PdfLogoUitlijning uitlijning) const
{
    for (const auto &[u, knop] : m_logo) {
        if (u == uitlijning)
            return knop;
    }
    return nullptr;
}

// Read from the rows and not from m_opmaak. _toonOpmaak compares the two to decide on a rebuild,
// and the indices given to _verplaatsOnderdeel count in this order.
QStringList PdfOpmaakPage::shownSections() const
{
    QStringList out;
    for (const Onderdeel &o : m_onderdeelRijen)
        out << o.sleutel;
    return out;
}

// The pointer holds until the order of the sections changes: the rows are then made anew, and the
// switch, label and handle have to be looked up again.
QCheckBox *PdfOpmaakPage::sectionSwitch(const QString &sleutel) const
{
    for (const Onderdeel &o : m_onderdeelRijen) {
        if (o.sleutel == sleutel)
            return o.schakelaar;
    }
    return nullptr;
}

QLabel *PdfOpmaakPage::sectionLabel(const QString &sleutel) const
{
    for (const Onderdeel &o : m_onderdeelRijen) {
        if (o.sleutel == sleutel)
            return o.label;
    }
    return nullptr;
}

DragHandle *PdfOpmaakPage::sectionHandle(const QString &sleutel) const
{
    for (const Onderdeel &o : m_onderdeelRijen) {
        if (o.sleutel == sleutel)
            return o.handle;
    }
    return nullptr;
}

// Finds the title page under "titelpagina" and the other rows under the keys of pdfLayouts().
// These rows are made once, so the pointer stays valid when settings change.
ListRowCard *PdfOpmaakPage::layoutRow(const QString &sleutel) const
{
    for (const auto &[s, row] : m_layoutRijen) {
        if (s == sleutel)
            return row;
    }
    return nullptr;
}
