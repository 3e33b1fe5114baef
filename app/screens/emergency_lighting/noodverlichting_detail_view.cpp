/*
 * Edits one emergency-lighting unit together with its repair record and writes changes as they are
 * made. After loading, the text widgets hold what the user typed, while m_unit holds the choices,
 * status and photo paths; _save merges the two into one row. Handlers for choices, status and
 * photos therefore change m_unit first and save afterwards. The repair record follows its own path
 * through m_herstel and _saveHerstel, and gets a row only once it has content. Dialogs and
 * callbacks can end the view's life, so several methods hold a QPointer to it and check that
 * before going on.
 */
#include "screens/emergency_lighting/noodverlichting_detail_view.h"

#include "l10n/app_localizations.h"
#include "models/rapport_constatering.h"
#include "models/standard.h"
#include "screens/shared/detail_view_support.h"
#include "screens/shared/location_row.h"
#include "screens/shared/photo_container.h"
#include "screens/shared/standaard_uitvoerder_dialog.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/herstel_defaults_service.h"
#include "services/database/herstel_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/autocomplete_text_field.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/guarded.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/snack_bar.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcNoodverlichtingDetail, "rovelin.noodverlichting.detail")

namespace {

// These labels are both the text on screen and the keys under which _build registers the fields
// and _save finds them again.
const QString kComponentNr = QStringLiteral("Component nr");
const QString kNaam = QStringLiteral("Naam / code");
const QString kNaamCode = QStringLiteral("Naam code");
const QString kChemie = QStringLiteral("Chemie van de accu");
const QString kJaar = QStringLiteral("Jaar van aanleg");
const QString kInterval = QStringLiteral("Inspectie interval (jaar)");
const QString kInspectieDatum = QStringLiteral("Inspectiedatum");
const QString kHerinspectieDatum = QStringLiteral("Herinspectiedatum");
const QString kOpmerking = QStringLiteral("Opmerking");
const QString kOpmerkingOptie = QStringLiteral("Opmerking (voorbeeld)");
const QString kDateFormat = QStringLiteral("dd-MM-yyyy");

// The eight fields with suggestions: label and the pick-list category they come from.
struct SuggestionDef
{
    const char *label;
    const char *category;
};
// The order must match suggestionTexts in _build, which pairs values by index: entry 2, "Accu
// type", gets unit.accuType(). The labels are repeated as keys in _save.
const SuggestionDef kSuggestionDefs[] = {
    {"Merk", "noodverlichting_merk"},          {"Lichtbron", "noodverlichting_lichtbron"},
    {"Accu type", "noodverlichting_accu"},     {"Type noodverlichting", "noodverlichting_type"},
    {"Type steker", "noodverlichting_steker"}, {"Hoogte", "noodverlichting_hoogte"},
    {"Functie", "noodverlichting_functie"},    {"Montage", "noodverlichting_montage"},
};

// The three inspection choices, each with its one option.
struct ChoiceDef
{
    const char *label;
    const char *option;
};
// The order must match choiceValues in _build and in _redraw, and _choose compares these same
// labels to find the field to change.
const ChoiceDef kChoiceDefs[] = {
    {"Type installatie", "Noodverlichtingsinstallatie"},
    {"Installatie onderdeel", "Noodverlichting"},
    {"Componentfunctie", "Noodverlichting"},
};

const char *const kStatusLetters[] = {"R", "O", "G", "X"};

// Captions and kinds are indexed by the number of a Photo value, so both arrays must keep the
// order of that enum.
const char *const kPhotoCaptions[] = {"Accu",         "Stekker aansluiting", "Afbeelding",
                                      "Type plaatje", "Gebruikt pictogram",  "Afbeelding detail"};
const char *const kPhotoKinds[] = {"accu",         "stekker",   "afbeelding",
                                   "type_plaatje", "pictogram", "afbeelding_detail"};

// Answers by reference, so a caller that is about to replace the unit must copy the path first, as
// _removePhoto does.
const std::optional<QString> &photoPathOf(const NoodverlichtingInstallation &unit,
                                          NoodverlichtingDetailView::Photo photo)
{
    using Photo = NoodverlichtingDetailView::Photo;
    switch (photo) {
    case Photo::accu:
        return unit.photoAccuPath();
    case Photo::stekker:
        return unit.photoStekkerAansluitingPath();
    case Photo::afbeelding:
        return unit.photoAfbeeldingPath();
    case Photo::typePlaatje:
        return unit.photoTypePlaatjePath();
    case Photo::pictogram:
        return unit.photoGebruiktPictogramPath();
    case Photo::afbeeldingDetail:
        break;
    }
    return unit.photoAfbeeldingDetailPath();
}

// The changes that set (or, without a path, clear) one photo path.
NoodverlichtingInstallationChanges photoChange(NoodverlichtingDetailView::Photo photo,
                                               const std::optional<QString> &path)
{
    using Photo = NoodverlichtingDetailView::Photo;
    NoodverlichtingInstallationChanges c;
    // A missing path alone would read as "no change", like the unset component number in _save;
    // the flag is what empties the stored path.
    const bool clear = !path;
    switch (photo) {
    case Photo::accu:
        c.photoAccuPath = path;
        c.clearPhotoAccuPath = clear;
        break;
    case Photo::stekker:
        c.photoStekkerAansluitingPath = path;
        c.clearPhotoStekkerAansluitingPath = clear;
        break;
    case Photo::afbeelding:
        c.photoAfbeeldingPath = path;
        c.clearPhotoAfbeeldingPath = clear;
        break;
    case Photo::typePlaatje:
        c.photoTypePlaatjePath = path;
        c.clearPhotoTypePlaatjePath = clear;
        break;
    case Photo::pictogram:
        c.photoGebruiktPictogramPath = path;
        c.clearPhotoGebruiktPictogramPath = clear;
        break;
    case Photo::afbeeldingDetail:
        c.photoAfbeeldingDetailPath = path;
        c.clearPhotoAfbeeldingDetailPath = clear;
        break;
    }
    return c;
}

// The values of a pick list in table order, each once, at its first place.
QStringList distinctValues(const std::vector<Standard> &standards)
{
    // The comparison is case-sensitive: "LED", "TL", "LED" gives "LED", "TL", while "led" would be
    // kept as a value of its own.
    QStringList values;
    for (const Standard &standard : standards)
        if (!values.contains(standard.value()))
            values << standard.value();
    return values;
}

} // namespace

// Green is the fallback: "G" gets it, but so does an empty or unknown status.
QColor noodverlichtingStatusColor(const QString &status)
{
    if (status == QLatin1String("R"))
        return AppTheme::color(u"red600");
    if (status == QLatin1String("O"))
        return AppTheme::color(u"orange600");
    if (status == QLatin1String("X"))
        return AppTheme::color(u"grey500");
    return AppTheme::color(u"green600");
}

NoodverlichtingDetailView::NoodverlichtingDetailView(qint64 unitId, ScreenServices services,
                                                     Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_unitId(unitId), m_callbacks(std::move(callbacks)), m_services(services),
      m_db(services.stores)
{
    setObjectName(QStringLiteral("noodverlichtingDetailView"));
    m_body = addLoadingStack(this);
    // Loading waits for the event loop, so the creator has its pointer to the view and has placed
    // it before a missing unit can close the page. With this as context, the call is dropped when
    // the view is destroyed first.
    QTimer::singleShot(0, this, &NoodverlichtingDetailView::_loadData);
}

NoodverlichtingDetailView::~NoodverlichtingDetailView()
{
    // The last write of what the fields hold; nobody is told any more.
    m_closing = true;
    // m_loading stays true when loading failed or the unit was missing, so a form that was not
    // built writes nothing. The child widgets are still alive here, because QWidget's own
    // destructor deletes them later.
    if (!m_loading) {
        _save();
        _saveHerstel();
    }
}

CustomTextField *NoodverlichtingDetailView::textField(const QString &label) const
{
    // Finds the fields made by the text and readOnly helpers of _build; the three repair fields
    // are reached through their own members instead.
    return widgetByLabel(m_texts, label);
}

AutocompleteTextField *NoodverlichtingDetailView::suggestionField(const QString &label) const
{
    return widgetByLabel(m_suggestionFields, label);
}

CustomDropdown *NoodverlichtingDetailView::choice(const QString &label) const
{
    return widgetByLabel(m_choices, label);
}

QPushButton *NoodverlichtingDetailView::statusButton(const QString &letter) const
{
    return widgetByLabel(m_statusButtons, letter);
}

// ---- Loading ----

void NoodverlichtingDetailView::_loadData()
{
    // Reporting a failed read can let the view be destroyed, so this pointer is checked before the
    // members are used again.
    const QPointer<NoodverlichtingDetailView> self(this);
    std::optional<NoodverlichtingInstallation> unit;
    std::optional<Herstel> herstel;
    // The unit and the repair go into locals, so a failed read leaves m_unit and m_herstel empty.
    // The view then stays in its loading state and the destructor has nothing to write.
    if (!guardedLoad(this, lcNoodverlichtingDetail, "loading the unit failed:", [&] {
            unit = m_db.noodverlichting().getNoodverlichtingInstallation(m_unitId);
            if (unit) {
                herstel = m_db.herstel().getHerstel(m_unitId, HerstelBron::noodverlichting);
                // The suggestions are appended in the order of kSuggestionDefs, on which the index
                // in _build relies.
                for (const SuggestionDef &def : kSuggestionDefs)
                    m_suggestions.emplace_back(
                        QString::fromUtf8(def.label),
                        distinctValues(m_db.standards().getStandards(QString::fromUtf8(def.category))));
                // The remark examples are the findings whose group is "noodverlichting" after
                // trimming and ignoring case, so " Noodverlichting " counts too. Empty texts are
                // skipped and a repeated text is offered once.
                for (const RapportConstatering &finding :
                     m_db.findingsChecklists().getRapportConstateringen()) {
                    if (finding.groep().trimmed().toLower() != QLatin1String("noodverlichting"))
                        continue;
                    const QString text = finding.tekst().trimmed();
                    if (!text.isEmpty() && !m_opmerkingOpties.contains(text))
                        m_opmerkingOpties << text;
                }
            }
        }))
        return;
    if (!self)
        return;
    // Returning before m_loading is cleared matters: the destructor then does not try to write a
    // unit that has no row.
    if (!unit) {
        _missing();
        return;
    }
    m_unit = unit;
    // A unit without a repair record gets one only when there is something to store.
    m_herstel = herstel ? *herstel : Herstel(m_unitId);
    // _build reads m_unit and m_herstel, and _redraw needs the widgets that _build makes.
    // m_loading is cleared only when the fields hold the stored values, because from then on the
    // destructor writes them back.
    _build();
    m_loading = false;
    _redraw();
    m_body->setCurrentIndex(1);
}

void NoodverlichtingDetailView::_missing()
{
    leaveDetailView(this, m_callbacks.onMissing, PopWhen::always);
}

// ---- The form ----

void NoodverlichtingDetailView::_build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const NoodverlichtingInstallation &unit = *m_unit;
    const DetailForm form =
        makeDetailForm(QStringLiteral("noodverlichtingScroll"), 8, HorizontalScroll::never);
    QWidget *content = form.content;
    QVBoxLayout *column = form.column;

    // The new text is ignored, because _save reads every field of the unit again.
    const auto save = [this](const QString &) { _save(); };
    const auto choose = [this](const QString &label, const QString &value) { _choose(label, value); };
    // number only picks the keyboard and goes before lines; the text can still be something other
    // than a number, which _save has to deal with. Registering the field under its label is what
    // lets _save find it.
    const auto text = [&](const QString &label, const QString &value, bool number, int lines = 1) {
        CustomTextField::Config config;
        config.label = label;
        config.text = value;
        config.maxLines = lines;
        config.keyboardType = number      ? CustomTextField::KeyboardType::Number
                              : lines > 1 ? CustomTextField::KeyboardType::Multiline
                                          : CustomTextField::KeyboardType::Text;
        config.onChanged = save;
        auto *field = new CustomTextField(std::move(config), content);
        m_texts.emplace_back(label, field);
        column->addWidget(field);
        return field;
    };
    // No onChanged is set here, so code that fills such a field must call _save itself, as
    // _pickInspectieDatum does.
    const auto readOnly = [&](const QString &label, const QString &value, std::function<void()> onTap) {
        CustomTextField::Config config;
        config.label = label;
        config.text = value;
        config.readOnly = true;
        config.onTap = std::move(onTap);
        auto *field = new CustomTextField(std::move(config), content);
        m_texts.emplace_back(label, field);
        column->addWidget(field);
        return field;
    };
    const auto header = [&](const QString &title) {
        column->addWidget(new SectionHeader(title, nullptr, content));
    };

    // A unit without a number shows an empty field, and _save reads an empty field back as no
    // number.
    m_componentNr =
        text(kComponentNr, unit.componentNr() ? QString::number(*unit.componentNr()) : QString(), true);
    text(kNaam, unit.name(), false);
    text(kNaamCode, unit.nameCode(), false);
    // The order location, locationA, locationB is fixed by the indexes 0, 1 and 2 with which _save
    // reads the rows.
    const auto locations =
        makeLocationRows(m_db, {unit.location(), unit.locationA(), unit.locationB()}, save, content);
    for (int i = 0; i < 3; ++i) {
        m_locations[i] = locations[std::size_t(i)];
        column->addWidget(m_locations[i]);
    }

    header(QStringLiteral("Kenmerken"));
    // One value for each entry of kSuggestionDefs, in the same order; a new suggestion field needs
    // a line in both and one in _save.
    const QString suggestionTexts[] = {
        unit.merk(),       unit.lichtbron(), unit.accuType(), unit.typeNoodverlichting(),
        unit.typeSteker(), unit.hoogte(),    unit.functie(),  unit.montage()};
    for (size_t i = 0; i < m_suggestions.size(); ++i) {
        const auto &[label, values] = m_suggestions[i];
        auto *field = new AutocompleteTextField(
            {.label = label, .suggestions = values, .onChanged = save, .text = suggestionTexts[i]}, content);
        m_suggestionFields.emplace_back(label, field);
        column->addWidget(field);
    }
    text(kChemie, unit.chemieVanDeAccu(), false);

    header(QStringLiteral("Inspectie"));
    // In the order of kChoiceDefs.
    const QString choiceValues[] = {unit.typeInstallatie(), unit.installatieOnderdeel(),
                                    unit.componentFunctie()};
    for (size_t i = 0; i < std::size(kChoiceDefs); ++i) {
        addLabelledChoice(m_choices, column, content, QString::fromUtf8(kChoiceDefs[i].label),
                          choiceValues[i], {QString::fromUtf8(kChoiceDefs[i].option)}, choose);
    }
    text(kJaar, unit.jaarVanAanleg(), true);
    text(kInterval, unit.inspectieInterval(), true);
    m_inspectieDatum = readOnly(kInspectieDatum, unit.inspectieDatum(), [this] { _pickInspectieDatum(); });
    // Without a tap handler the user cannot change this date, and _save does not pass it on: it
    // shows what the updated unit answers.
    m_herinspectieDatum = readOnly(kHerinspectieDatum, unit.herinspectieDatum(), {});

    header(QStringLiteral("Status"));
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(12);
    for (const char *letter : kStatusLetters) {
        const QString code = QString::fromLatin1(letter);
        auto *button = new QPushButton(content);
        button->setObjectName(QStringLiteral("status_") + code);
        button->setFixedSize(36, 36);
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(QStringLiteral("Status ") + code);
        // The letter is captured by value, since the loop variable is gone by the time of the
        // click.
        connect(button, &QPushButton::clicked, this, [this, code] { _setStatus(code); });
        m_statusButtons.emplace_back(code, button);
        statusRow->addWidget(button);
    }
    statusRow->addStretch(1);
    column->addLayout(statusRow);

    header(l10n.photos());
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Three photos to a row: photo 4 lands in row 4 / 3 = 1, column 4 % 3 = 1.
    for (int i = 0; i < photoCount; ++i) {
        const Photo photo = Photo(i);
        // The slot starts with the stored path and reports back with its own Photo value, so the
        // two handlers serve all slots.
        PhotoContainer::Config config = photoSlotConfig(
            QString::fromUtf8(kPhotoCaptions[i]), photoPathOf(unit, photo),
            [this, photo](const QString &path) { _onPhotoChanged(photo, path); },
            [this, photo] { _removePhoto(photo); });
        config.height = 200;
        m_photos[i] = new PhotoContainer(std::move(config), m_services.photos, content);
        m_photos[i]->setObjectName(QStringLiteral("photo_") + QString::fromLatin1(kPhotoKinds[i]));
        grid->addWidget(m_photos[i], i / 3, i % 3, Qt::AlignTop);
    }
    // Equal stretch gives the three columns the same share of the width.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);

    header(kOpmerking);
    // The example is stored apart from the remark, although choosing one also fills the remark
    // field below.
    addLabelledChoice(m_choices, column, content, kOpmerkingOptie, unit.opmerkingOptie(), m_opmerkingOpties,
                      choose);
    m_opmerking = text(kOpmerking, unit.opmerking(), false, 4);

    header(QStringLiteral("Herstel"));
    m_herstelCard = new QFrame(content);
    // The style sheets in _redrawHerstel select this name. A QLabel is a QFrame too, so a rule for
    // plain QFrame would also colour the icon and the title.
    m_herstelCard->setObjectName(QStringLiteral("herstelCard"));
    m_herstelCard->setAttribute(Qt::WA_StyledBackground);
    auto *card = new QHBoxLayout(m_herstelCard);
    card->setContentsMargins(12, 8, 12, 8);
    card->setSpacing(12);
    m_herstelIcon = new QLabel(m_herstelCard);
    m_herstelTitle = new QLabel(m_herstelCard);
    m_herstelTitle->setObjectName(QStringLiteral("herstelTitle"));
    m_switch = new QCheckBox(m_herstelCard);
    m_switch->setObjectName(QStringLiteral("hersteldSwitch"));
    m_switch->setAccessibleName(QStringLiteral("Hersteld"));
    // clicked comes from the user's action and not from setChecked, so _redrawHerstel can set the
    // box without starting _setHersteld again.
    connect(m_switch, &QCheckBox::clicked, this, [this](bool on) { _setHersteld(on); });
    card->addWidget(m_herstelIcon);
    card->addWidget(m_herstelTitle, 1);
    card->addWidget(m_switch);
    column->addWidget(m_herstelCard);

    // As with the unit, the handler ignores the new text and the whole record is read from its
    // fields.
    const auto saveHerstel = [this](const QString &) { _saveHerstel(); };
    m_uitvoerderButton = new QToolButton;
    m_uitvoerderButton->setObjectName(QStringLiteral("standaardUitvoerderButton"));
    m_uitvoerderButton->setAutoRaise(true);
    m_uitvoerderButton->setIcon(screenIcon(QStringLiteral("person_search")));
    m_uitvoerderButton->setToolTip(QStringLiteral("Standaard uitvoerder instellen"));
    m_uitvoerderButton->setAccessibleName(QStringLiteral("Standaard uitvoerder instellen"));
    connect(m_uitvoerderButton, &QToolButton::clicked, this,
            &NoodverlichtingDetailView::_stelStandaardUitvoerderIn);
    CustomTextField::Config naam;
    naam.label = QStringLiteral("Naam uitvoerder");
    naam.text = m_herstel->naam();
    naam.suffixIcon = m_uitvoerderButton;
    naam.onChanged = saveHerstel;
    m_naam = new CustomTextField(std::move(naam), content);
    m_naam->setObjectName(QStringLiteral("naamField"));
    column->addWidget(m_naam);
    CustomTextField::Config datum;
    datum.label = QStringLiteral("Datum herstel");
    datum.hint = QStringLiteral("dd-mm-jjjj");
    datum.text = m_herstel->datum();
    // The date comes from the picker or from _setHersteld, and both call _saveHerstel themselves
    // because no onChanged is set here.
    datum.readOnly = true;
    datum.onTap = [this] { _pickDatumHerstel(); };
    m_datum = new CustomTextField(std::move(datum), content);
    m_datum->setObjectName(QStringLiteral("datumHerstelField"));
    column->addWidget(m_datum);
    CustomTextField::Config toelichting;
    toelichting.label = QStringLiteral("Toelichting herstel");
    toelichting.text = m_herstel->toelichting();
    toelichting.maxLines = 4;
    toelichting.keyboardType = CustomTextField::KeyboardType::Multiline;
    toelichting.onChanged = saveHerstel;
    m_toelichting = new CustomTextField(std::move(toelichting), content);
    m_toelichting->setObjectName(QStringLiteral("toelichtingHerstelField"));
    column->addWidget(m_toelichting);

    column->addSpacing(16);
    // Made last on purpose of the guards in _save and _redraw: while m_save is null, the form
    // counts as not ready.
    m_save = new QPushButton(l10n.isNl() ? QStringLiteral("Opslaan") : QStringLiteral("Save"), content);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &NoodverlichtingDetailView::_onSave);
    column->addWidget(m_save);
    column->addStretch(1);
    // The scroll area takes ownership of the content. The stack then gets the form as its page 1,
    // to which _loadData switches.
    form.scroll->setWidget(content);
    m_body->addWidget(form.scroll);
}

// Shows what the editor holds outside the text fields: choices, status, photos and the repair card.
void NoodverlichtingDetailView::_redraw()
{
    // Text fields are left alone here: what was typed may not be in m_unit yet, and showing m_unit
    // would overwrite it.
    if (!m_unit || !m_save)
        return;
    const NoodverlichtingInstallation &unit = *m_unit;
    const QString choiceValues[] = {unit.typeInstallatie(), unit.installatieOnderdeel(),
                                    unit.componentFunctie()};
    for (size_t i = 0; i < std::size(kChoiceDefs); ++i)
        if (CustomDropdown *dropdown = choice(QString::fromUtf8(kChoiceDefs[i].label)))
            dropdown->setValue(choiceValues[i]);
    if (CustomDropdown *dropdown = choice(kOpmerkingOptie))
        dropdown->setValue(unit.opmerkingOptie());
    for (const auto &[letter, button] : m_statusButtons) {
        // The letters are compared exactly, so a unit with an empty or unknown status has no
        // button marked.
        const bool current = unit.status() == letter;
        button->setChecked(current);
        button->setProperty("current", current);
        // A radius of 18 is half of the 36-pixel button and makes it round. The current letter
        // gets a thick border, and the focus rule replaces that border while the button has the
        // keyboard focus.
        button->setStyleSheet(
            AppTheme::css(u"QPushButton { background: %1; border-radius: 18px; border: %2; }"
                          "QPushButton:focus { border: 3px solid @accent; }")
                .arg(noodverlichtingStatusColor(letter).name(),
                     current ? AppTheme::css(u"3px solid @textPrimary")
                             : QStringLiteral("0px solid transparent")));
    }
    for (int i = 0; i < photoCount; ++i)
        m_photos[i]->setPhotoPath(photoPathOf(unit, Photo(i)));
    _redrawHerstel();
}

void NoodverlichtingDetailView::_redrawHerstel()
{
    if (!m_herstel || !m_switch)
        return;
    // The switch, title, icon and card colour all follow this one flag, so a change to it needs
    // only this method to show it.
    const bool on = m_herstel->isHersteld();
    m_switch->setChecked(on);
    m_herstelTitle->setText(on ? QStringLiteral("Hersteld") : QStringLiteral("Nog niet hersteld"));
    m_herstelTitle->setStyleSheet(on ? AppTheme::css(u"color: @green900; font-weight: 600;")
                                     : AppTheme::css(u"color: @orange900; font-weight: 600;"));
    m_herstelIcon->setPixmap(screenIcon(on ? QStringLiteral("check_circle") : QStringLiteral("pending"),
                                        on ? AppTheme::color(u"green600") : AppTheme::color(u"orange600"))
                                 .pixmap(24, 24));
    m_herstelCard->setStyleSheet(
        on ? AppTheme::css(u"QFrame#herstelCard { background: @green50; border-radius: 12px; }")
           : AppTheme::css(u"QFrame#herstelCard { background: @orange50; border-radius: 12px; }"));
}

// ---- Writing ----

bool NoodverlichtingDetailView::_save()
{
    // m_save is the last widget _build makes, so a change reported while the form is still being
    // built cannot write half-filled fields.
    if (!m_unit || !m_save)
        return false;
    const auto field = [this](const QString &label) { return textField(label)->text(); };
    const auto suggestion = [this](const char *label) {
        return suggestionField(QString::fromUtf8(label))->text();
    };
    // Only values that live in widgets are collected here. Status, choices, photo paths and the
    // chosen example come along from m_unit through copyWith, so they must be in m_unit before
    // this call.
    NoodverlichtingInstallationChanges c;
    // An emptied number goes; one that is no whole number ("12a") leaves the stored one.
    const QString nr = m_componentNr->text().trimmed();
    if (nr.isEmpty()) {
        c.clearComponentNr = true;
    } else {
        // "12" is stored as 12. For "12a" ok stays false and componentNr stays unset, which means
        // no change.
        bool ok = false;
        const qint64 value = nr.toLongLong(&ok);
        if (ok)
            c.componentNr = value;
    }
    c.name = field(kNaam);
    c.nameCode = field(kNaamCode);
    c.location = m_locations[0]->text();
    c.locationA = m_locations[1]->text();
    c.locationB = m_locations[2]->text();
    c.merk = suggestion("Merk");
    c.lichtbron = suggestion("Lichtbron");
    c.accuType = suggestion("Accu type");
    c.typeNoodverlichting = suggestion("Type noodverlichting");
    c.typeSteker = suggestion("Type steker");
    c.hoogte = suggestion("Hoogte");
    c.functie = suggestion("Functie");
    c.montage = suggestion("Montage");
    c.chemieVanDeAccu = field(kChemie);
    c.jaarVanAanleg = field(kJaar);
    c.inspectieDatum = field(kInspectieDatum);
    c.inspectieInterval = field(kInterval);
    c.opmerking = field(kOpmerking);
    // A separate copy, so m_unit takes over the typed values only when the row has been written.
    const NoodverlichtingInstallation updated = m_unit->copyWith(c);
    // Not reported: the form keeps what was typed and the next change writes the row again.
    if (!guarded(this, lcNoodverlichtingDetail, "writing the unit failed:", [&] {
            m_db.noodverlichting().updateNoodverlichtingInstallation(updated);
        }))
        return false;
    m_unit = updated;
    // The date can change with the inspection date or the interval, so it is shown again after
    // each successful write.
    m_herinspectieDatum->setText(updated.herinspectieDatum());
    // The callback comes last because its receiver may close the view; no member is used after it.
    // During destruction it is skipped.
    if (!m_closing && m_callbacks.onSaved)
        m_callbacks.onSaved(updated);
    return true;
}

// The repository answers synchronously, so each repair write has ended before the next one starts.
bool NoodverlichtingDetailView::_saveHerstel()
{
    if (!m_herstel || !m_naam)
        return false;
    // Date, name and explanation come from the fields; the id and the repaired flag come from
    // m_herstel.
    Herstel record = m_herstel->copyWith(
        {.datum = m_datum->text(), .naam = m_naam->text(), .toelichting = m_toelichting->text()});
    try {
        // A record with an id is updated, even when its fields were emptied. Without an id it is
        // inserted if it is marked repaired or one field has more than spaces: a name of " " alone
        // stores nothing.
        if (record.id()) {
            m_db.herstel().updateHerstel(record, HerstelBron::noodverlichting);
        } else if (record.isHersteld() || !record.naam().trimmed().isEmpty() ||
                   !record.datum().trimmed().isEmpty() || !record.toelichting().trimmed().isEmpty()) {
            const qint64 id = m_db.herstel().insertHerstel(record, HerstelBron::noodverlichting);
            // The new id must be kept, or the next change would insert a second record for the
            // same unit.
            record = record.copyWith({.id = id});
        } else {
            // Having nothing to store counts as success, so that _onSave can go on and close the
            // page.
            return true; // nothing to store yet
        }
    } catch (const std::exception &e) {
        // m_herstel is left as it was; after a failed insert it still has no id, so the next
        // change tries to insert again.
        showFailure(this, lcNoodverlichtingDetail, "writing the repair failed:", e);
        return false;
    }
    // The repaired flag as the editor shows it now.
    m_herstel = record.copyWith({.isHersteld = m_herstel->isHersteld()});
    return true;
}

void NoodverlichtingDetailView::_choose(const QString &label, const QString &value)
{
    if (!m_unit)
        return;
    NoodverlichtingInstallationChanges c;
    if (label == kOpmerkingOptie) {
        c.opmerkingOptie = value;
        // The example replaces whatever the remark held.
        m_opmerking->setText(value);
    } else if (label == QLatin1String("Type installatie")) {
        c.typeInstallatie = value;
    } else if (label == QLatin1String("Installatie onderdeel")) {
        c.installatieOnderdeel = value;
    } else if (label == QLatin1String("Componentfunctie")) {
        c.componentFunctie = value;
    } else {
        // An unknown label changes nothing and writes nothing.
        return;
    }
    // m_unit takes the choice before _save, which copies it from there. _save is the last step
    // because its callback may close the view.
    m_unit = m_unit->copyWith(c);
    _redraw();
    _save();
}

void NoodverlichtingDetailView::_setStatus(const QString &letter)
{
    if (!m_unit)
        return;
    // No widget text holds the status, so m_unit is where both _redraw and _save find the new
    // letter.
    m_unit = m_unit->copyWith({.status = letter});
    _redraw();
    _save();
}

void NoodverlichtingDetailView::_onPhotoChanged(Photo photo, const QString &path)
{
    if (!m_unit)
        return;
    // The path has to be in m_unit before _save, which does not ask the photo widgets.
    m_unit = m_unit->copyWith(photoChange(photo, path));
    _redraw();
    _save();
}

void NoodverlichtingDetailView::_removePhoto(Photo photo)
{
    if (!m_unit)
        return;
    // The confirmation waits for an answer while events go on, so both the view and m_unit are
    // checked again afterwards.
    const QPointer<NoodverlichtingDetailView> self(this);
    const bool yes = confirmPhotoRemoval(this, AppLocalizations::current().removePhotoSimpleConfirm());
    if (!yes || !self || !m_unit)
        return;
    // Copied before m_unit is replaced, since it is needed after the row has been written.
    const std::optional<QString> old = photoPathOf(*m_unit, photo);
    const NoodverlichtingInstallation before = *m_unit;
    m_unit = m_unit->copyWith(photoChange(photo, std::nullopt));
    // The row must stop naming the file before the file may go. When the write fails, the old unit
    // returns and the file stays; the photo is still on screen because _redraw has not run yet.
    if (!_save()) {
        m_unit = before;
        return;
    }
    // A copied unit names the same files: the file goes only when no row names it any more, and
    // only from the application's own photo folders (records-system photos stay where they are).
    if (old && !old->isEmpty()) {
        guarded(this, lcNoodverlichtingDetail,
                "deleting the photo file failed:", [&] { m_services.photos.deleteOwnedFile(*old, m_db); });
    }
    if (self)
        _redraw();
}

void NoodverlichtingDetailView::_pickInspectieDatum()
{
    const QPointer<NoodverlichtingDetailView> self(this);
    // The picker opens on today, whatever the field holds, and offers 1 January 2000 up to 1
    // January 2100.
    const std::optional<QDate> picked =
        DatePickerDialog::pick(this, QDate::currentDate(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    if (!self || !picked || !m_inspectieDatum)
        return;
    // 5 March 2024 becomes "05-03-2024". The explicit save follows because this read-only field
    // has no change handler.
    m_inspectieDatum->setText(picked->toString(kDateFormat));
    _save();
}

void NoodverlichtingDetailView::_pickDatumHerstel()
{
    const QPointer<NoodverlichtingDetailView> self(this);
    const std::optional<QDate> picked =
        DatePickerDialog::pick(this, QDate::currentDate(), QDate(2000, 1, 1), QDate(2100, 1, 1));
    if (!self || !picked || !m_datum)
        return;
    // The same text format as the inspection date, but this one belongs to the repair record and
    // is written with it.
    m_datum->setText(picked->toString(kDateFormat));
    _saveHerstel();
}

void NoodverlichtingDetailView::_setHersteld(bool value)
{
    if (!m_herstel || !m_naam)
        return;
    // Only empty fields are filled, so a name or date entered earlier stays. Switching off clears
    // neither of them.
    if (value) {
        if (m_naam->text().trimmed().isEmpty())
            m_naam->setText(HerstelDefaultsService::getUitvoerder());
        if (m_datum->text().trimmed().isEmpty())
            m_datum->setText(HerstelDefaultsService::vandaag());
    }
    // The flag goes into m_herstel before the save, because _saveHerstel reads it there; for a
    // record without an id, the flag alone is enough to insert it.
    m_herstel = m_herstel->copyWith({.isHersteld = value});
    _redrawHerstel();
    // A failed write shows a message, after which the view may be gone; the callback is reached
    // only through a living view.
    const QPointer<NoodverlichtingDetailView> self(this);
    _saveHerstel();
    if (self && m_callbacks.onHersteldChanged)
        m_callbacks.onHersteldChanged(value);
}

void NoodverlichtingDetailView::_stelStandaardUitvoerderIn()
{
    const QPointer<NoodverlichtingDetailView> self(this);
    const std::optional<QString> name = StandaardUitvoerderDialog::showInstellenDialog(this, m_naam->text());
    if (!self || !name)
        return;
    // The new default is entered only where no name stands yet, so a name typed for this repair is
    // kept.
    if (m_naam->text().trimmed().isEmpty()) {
        m_naam->setText(*name);
        _saveHerstel();
    }
    // No answer means cancelled and has returned above; an empty answer means that the default was
    // removed.
    SnackBar::show(this, name->isEmpty() ? QStringLiteral("Standaard uitvoerder verwijderd")
                                         : QStringLiteral("Standaard uitvoerder ingesteld: ") + *name);
}

void NoodverlichtingDetailView::_onSave()
{
    const QPointer<NoodverlichtingDetailView> self(this);
    // The unit goes first and the repair follows only if that worked. If either write fails the
    // page stays open with the typed values, and without the message that they were saved.
    const bool unitSaved = _save();
    if (!self || !unitSaved || !_saveHerstel())
        return;
    const bool nl = AppLocalizations::current().isNl();
    SnackBar::show(this, nl ? QStringLiteral("Opgeslagen") : QStringLiteral("Saved"),
                   std::chrono::seconds(4));
    leaveDetailView(this, m_callbacks.onClose, PopWhen::always);
}
