/*
 * Edits one PV installation in a scrolling form that writes itself to the store as the user goes.
 * The record is loaded after the constructor has returned; from then on m_installation is the
 * working copy. Dropdown and photo changes go into it at once, while typed texts stay in their
 * fields until _save gathers them and writes the whole record. Inverters are rows of their own:
 * they are added, copied and deleted directly in the store, and their cards are made anew from a
 * fresh read. The destructor writes one last time.
 */
#include "screens/solar/solar_installation_detail_view.h"

#include "l10n/app_localizations.h"
#include "screens/shared/detail_view_support.h"
#include "screens/shared/location_row.h"
#include "screens/shared/photo_container.h"
#include "screens/solar/solar_inverter_detail_page.h"
#include "screens/solar/solar_inverter_tile.h"
#include "screens/solar/solar_tree.h"
#include "screens/solar/solar_vereffening_table.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSolarInstallation, "rovelin.solar.installation")

namespace {

using Getter = std::optional<QString> (*)(const SolarInstallation &);
using Setter = void (*)(SolarInstallationChanges &, const QString &);

// Ties a dropdown to one field of the record. The label is also the key by which choiceDef finds
// the entry again, so labels must be unique.
struct ChoiceDef
{
    const char *label;
    QStringList items;
    Getter get;
    Setter set;
};

// The one name given as field is used both as the getter of SolarInstallation and as the member of
// SolarInstallationChanges, so the two must be spelled alike. The lambdas capture nothing, which
// lets them convert to the plain function pointers Getter and Setter.
#define ROVELIN_CHOICE(label, field, ...)                                                                    \
    ChoiceDef                                                                                                \
    {                                                                                                        \
        label, QStringList{__VA_ARGS__}, [](const SolarInstallation &i) { return i.field(); },               \
            [](SolarInstallationChanges &c, const QString &v) { c.field = v; }                               \
    }

const QStringList kJaNee = {QStringLiteral("Ja"), QStringLiteral("N.v.t."), QStringLiteral("Nee")};

// The choices in the order shown; the first six under "Opstelling" and "Weersomstandigheden",
// the last five under "Documentatie".
const std::vector<ChoiceDef> &choiceDefs()
{
    static const std::vector<ChoiceDef> defs = {
        ROVELIN_CHOICE("Type gebouw", buildingType, "Industriegebouw", "Lichte industrie", "Open veld",
                       "Residentieel", "Utiliteitsgebouw", "Veestal"),
        ROVELIN_CHOICE("Type dak", roofType, "Hellend dak", "In dak", "Op water", "Open veld", "Plat dak"),
        ROVELIN_CHOICE("Oriëntatie", orientation, "Noord", "Oost", "Oost/ west", "West", "Zuid"),
        ROVELIN_CHOICE("Frame", frame, "Kunststof gedeelten", "Volledig geleidend"),
        ROVELIN_CHOICE("Bewolking", cloudCover, "Half bewolkt", "Lichtbewolkt", "Onbewolkt", "Zwaarbewolkt"),
        ROVELIN_CHOICE("Temperatuur", temperature, "-10° - 0°", "0° - 5°", "5° - 15°", "15° - 30°",
                       "30° of warmer"),
        ROVELIN_CHOICE("Legplan panelen", layoutPlan, "Ja", "N.v.t.", "Nee"),
        ROVELIN_CHOICE("Ballastplan", ballastPlan, "Ja", "N.v.t.", "Nee"),
        ROVELIN_CHOICE("Kabelplan (>1 streng)", cablePlan, "Ja", "N.v.t.", "Nee"),
        ROVELIN_CHOICE("Verklaring constructiebureau m.b.t. dakconstructie", constructionDeclaration, "Ja",
                       "N.v.t.", "Nee"),
        ROVELIN_CHOICE("Installatiegegevens", installationData, "Ja", "N.v.t.", "Nee"),
    };
    return defs;
}
#undef ROVELIN_CHOICE

// The label is decoded as UTF-8 because some hold characters outside ASCII, such as "Oriëntatie".
// An unknown label gives null, which both callers test.
const ChoiceDef *choiceDef(const QString &label)
{
    for (const ChoiceDef &def : choiceDefs())
        if (QString::fromUtf8(def.label) == label)
            return &def;
    return nullptr;
}

// The whole number a field reads as, or none (empty, or not a whole number: "12a").
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    // Spaces around the number are allowed: " 12 " reads as 12. "1.5" and a number too large for
    // 64 bits read as none; a negative number is accepted.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString numberText(const std::optional<qint64> &value)
{
    // None becomes an empty text and 0 becomes "0", so wholeNumber reads back the same value when
    // the user leaves the field alone.
    return value ? QString::number(*value) : QString();
}

} // namespace

SolarInstallationDetailView::SolarInstallationDetailView(qint64 installationId, qint64 inspectionId,
                                                         ScreenServices services, Callbacks callbacks,
                                                         QWidget *parent)
    : QWidget(parent), m_installationId(installationId), m_inspectionId(inspectionId),
      m_callbacks(std::move(callbacks)), m_services(services), m_db(services.stores)
{
    setObjectName(QStringLiteral("solarInstallationDetailView"));
    m_body = addLoadingStack(this);
    // The load waits for the event loop, so the constructor is done before _loadData can report a
    // failure or leave the view. With this as the context, the call is dropped if the view is
    // deleted first.
    QTimer::singleShot(0, this, &SolarInstallationDetailView::_loadData);
}

SolarInstallationDetailView::~SolarInstallationDetailView()
{
    // The last write of what the fields hold; nobody is told any more.
    m_closing = true;
    // The fields can still be read here, since the child widgets are deleted later, in QWidget's
    // own destructor. m_closing keeps _save from calling onSaved. If loading never succeeded there
    // is no record and nothing is written.
    _save();
}

CustomDropdown *SolarInstallationDetailView::choice(const QString &label) const
{
    return widgetByLabel(m_choices, label);
}

QList<QWidget *> SolarInstallationDetailView::inverterCards() const
{
    return m_cards;
}

void SolarInstallationDetailView::_loadData()
{
    const QPointer<SolarInstallationDetailView> self(this);
    try {
        const std::optional<SolarInstallation> installation =
            m_db.solar().getSolarInstallation(m_installationId);
        // A record that no longer exists is no error: the view is left through onMissing and no
        // form is built.
        if (!installation) {
            if (self)
                _close();
            return;
        }
        m_inverters = m_db.solar().getSolarInverters(m_installationId);
        m_rows = m_db.solar().getSolarVereffeningsrijen(m_installationId);
        // Set last, after the inverters and the rows were read too: if one of those reads throws,
        // m_installation stays empty and _save has nothing to write.
        m_installation = installation;
    } catch (const std::exception &e) {
        showFailure(this, lcSolarInstallation, "loading the installation failed:", e, loadFailedPhrase());
        return;
    }
    if (!self)
        return;
    // The form must exist before _refresh puts values into it, and it is shown only once filled.
    // After a failed load none of this runs, so the stack is not switched to the form.
    _build();
    m_loading = false;
    _refresh();
    m_body->setCurrentIndex(1);
}

void SolarInstallationDetailView::_close()
{
    // A missing record hands over onMissing, while _onSave hands over onClose, so the owner can
    // treat the two differently.
    leaveDetailView(this, m_callbacks.onMissing, PopWhen::always);
}

// Makes the whole form from m_installation, so that must be set. The order of the calls is the
// order on screen, as each helper appends to the same column.
void SolarInstallationDetailView::_build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const SolarInstallation &inst = *m_installation;
    const DetailForm form =
        makeDetailForm(QStringLiteral("solarInstallationScroll"), 8, HorizontalScroll::never);
    QWidget *content = form.content;
    QVBoxLayout *column = form.column;

    // The changed text is ignored, because _save reads all the fields itself.
    const auto save = [this](const QString &) { _save(); };
    const auto text = [&](const QString &label, const QString &value, bool number) {
        CustomTextField::Config config;
        config.label = label;
        config.text = value;
        // The flag only picks the keyboard type. Which texts are read as whole numbers is decided
        // in _save: the tilt angle asks for the number keyboard too, but is stored as text.
        config.keyboardType =
            number ? CustomTextField::KeyboardType::Number : CustomTextField::KeyboardType::Text;
        config.onChanged = save;
        auto *field = new CustomTextField(std::move(config), content);
        column->addWidget(field);
        return field;
    };
    // Adds the dropdowns from index from up to, not including, to. Their callback captures only
    // this and gets the label as an argument, since the locals of _build are gone by the time the
    // user picks something.
    const auto choices = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const ChoiceDef &def = choiceDefs()[size_t(i)];
            addLabelledChoice(m_choices, column, content, QString::fromUtf8(def.label), def.get(inst),
                              def.items,
                              [this](const QString &label, const QString &v) { _choose(label, v); });
        }
    };

    // The order location, A, B matters: _save reads m_locations 0, 1 and 2 back into those same
    // fields.
    const auto locations =
        makeLocationRows(m_db, {inst.location(), inst.locationA(), inst.locationB()}, save, content);
    for (int i = 0; i < 3; ++i) {
        m_locations[i] = locations[std::size_t(i)];
        column->addWidget(m_locations[i]);
    }
    m_panelSublocation = text(l10n.panelSublocation(), inst.panelSublocation(), false);
    m_panelCount = text(l10n.numberOfPanels(), numberText(inst.panelCount()), true);
    m_inverterCount = text(l10n.numberOfInverters(), numberText(inst.inverterCount()), true);
    m_wattPeak = text(l10n.wattPeak(), numberText(inst.wattPeak()), true);
    m_constructionType = text(l10n.constructionType(), inst.constructionType(), false);

    column->addWidget(new SectionHeader(QStringLiteral("Opstelling"), nullptr, content));
    // The ranges are positions in choiceDefs: 0 to 2 come before the tilt angle, 3 ("Frame") after
    // it, 4 and 5 are the weather, 6 to 10 the documents. Adding or moving an entry there means
    // adjusting these numbers.
    choices(0, 3);
    m_tiltAngle = text(QStringLiteral("Hellingshoek (°)"), inst.tiltAngle().value_or(QString()), true);
    choices(3, 4);
    column->addWidget(new SectionHeader(QStringLiteral("Weersomstandigheden"), nullptr, content));
    choices(4, 6);
    column->addWidget(new SectionHeader(QStringLiteral("Documentatie"), nullptr, content));
    choices(6, 11);

    column->addWidget(new SectionHeader(QStringLiteral("Omvormers"), nullptr, content));
    m_inverterCards = new QVBoxLayout;
    m_inverterCards->setSpacing(4);
    column->addLayout(m_inverterCards);
    m_addInverter =
        new QPushButton(screenIcon(QStringLiteral("add")), QStringLiteral("Omvormer toevoegen"), content);
    m_addInverter->setObjectName(QStringLiteral("addInverterButton"));
    connect(m_addInverter, &QPushButton::clicked, this, &SolarInstallationDetailView::_addInverter);
    column->addWidget(m_addInverter, 0, Qt::AlignLeft);

    column->addWidget(new SectionHeader(l10n.photos(), nullptr, content));
    const QString captions[4] = {l10n.roofSetup1(), l10n.roofSetup2(), l10n.inverter1(), l10n.inverter2()};
    const std::optional<QString> paths[4] = {inst.photoRoof1Path(), inst.photoRoof2Path(),
                                             inst.photoInverter1Path(), inst.photoInverter2Path()};
    // Two photos to a row: pair 0 makes slots 0 and 1, pair 1 makes slots 2 and 3. The slot number
    // is also cast to Photo, so captions, paths and the enum must keep one order, which _refresh
    // relies on as well.
    for (int pair = 0; pair < 2; ++pair) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        for (int i = pair * 2; i < pair * 2 + 2; ++i) {
            const Photo photo = Photo(i);
            m_photos[i] =
                new PhotoContainer(photoSlotConfig(
                                       captions[i], paths[i],
                                       [this, photo](const QString &path) { _onPhotoChanged(photo, path); },
                                       [this, photo] { _removePhoto(photo); }),
                                   m_services.photos, content);
            row->addWidget(m_photos[i], 1, Qt::AlignTop);
        }
        column->addLayout(row);
    }

    column->addWidget(new SectionHeader(QStringLiteral("Vereffening van de zonnestroom"), nullptr, content));
    m_vereffening = new SolarVereffeningTable(m_installationId, m_rows, m_db, content);
    column->addWidget(m_vereffening);

    column->addSpacing(16);
    m_save = new QPushButton(l10n.isNl() ? QStringLiteral("Opslaan") : QStringLiteral("Save"), content);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &SolarInstallationDetailView::_onSave);
    column->addWidget(m_save);
    column->addStretch(1);
    // The scroll area takes ownership of content, and the stack in turn of the scroll area.
    form.scroll->setWidget(content);
    m_body->addWidget(form.scroll);
    // Comes after m_inverterCards was made, as the cards are added to that layout.
    _rebuildInverterCards();
}

// Puts the working copy into the dropdowns and photo slots only. The text fields are left alone,
// so a choice or a photo can't overwrite what is being typed or move the cursor.
void SolarInstallationDetailView::_refresh()
{
    if (!m_installation || !m_panelCount)
        return;
    const SolarInstallation &inst = *m_installation;
    for (const auto &[label, dropdown] : m_choices)
        if (const ChoiceDef *def = choiceDef(label))
            dropdown->setValue(def->get(inst));
    const std::optional<QString> paths[4] = {inst.photoRoof1Path(), inst.photoRoof2Path(),
                                             inst.photoInverter1Path(), inst.photoInverter2Path()};
    for (int i = 0; i < 4; ++i)
        m_photos[i]->setPhotoPath(paths[i]);
}

// Replaces the cards by one for each entry of m_inverters, in that order.
void SolarInstallationDetailView::_rebuildInverterCards()
{
    for (QWidget *card : m_cards) {
        // A card's own signal can lead here (copying or deleting reloads the list), so it can't be
        // deleted on the spot. deleteLater waits for the event loop; hiding takes the card off the
        // screen until then.
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    for (const SolarInverter &inverter : m_inverters) {
        auto *tile =
            new SolarInverterTile(menuIcon(QStringLiteral("solar_power"), AppTheme::color(u"orange600")),
                                  inverter.displayName(), inverter.location(), false);
        tile->setProperty("inverterId", inverter.id().value_or(0));
        connect(tile, &SolarInverterTile::opened, this,
                [this, id = inverter.id().value_or(0)] { _openInverter(id); });
        // The inverter is copied into the lambda, since m_inverters is replaced on a reload and a
        // reference into it would dangle.
        connect(tile, &SolarInverterTile::copyRequested, this, [this, inverter] { _copyInverter(inverter); });
        connect(tile, &SolarInverterTile::deleteRequested, this,
                [this, inverter] { _deleteInverter(inverter); });
        m_inverterCards->addWidget(tile);
        m_cards.append(tile);
    }
}

// Writes the working copy with the typed texts laid over it. It runs on each change of a text,
// after a choice or a new photo, on the save button and from the destructor. False means that
// nothing was written, because there is no form yet or the store failed.
bool SolarInstallationDetailView::_save()
{
    // m_panelCount stands for the form as a whole: while it is null, the fields read below don't
    // exist.
    if (!m_installation || !m_panelCount)
        return false;
    SolarInstallationChanges c;
    c.location = m_locations[0]->text();
    c.locationA = m_locations[1]->text();
    c.locationB = m_locations[2]->text();
    c.panelSublocation = m_panelSublocation->text();
    c.constructionType = m_constructionType->text();
    c.tiltAngle = m_tiltAngle->text();
    // The numbers are taken as read: an emptied field clears the stored number.
    c.panelCount = wholeNumber(m_panelCount->text());
    // A change set with an empty value leaves the stored one as it was, so clearing needs its own
    // flag. "24" gives 24 and no clearing; "24 st" reads as none, so the flag is set and the
    // stored count goes, just as for an empty field.
    c.clearPanelCount = !c.panelCount;
    c.inverterCount = wholeNumber(m_inverterCount->text());
    c.clearInverterCount = !c.inverterCount;
    c.wattPeak = wholeNumber(m_wattPeak->text());
    c.clearWattPeak = !c.wattPeak;
    const SolarInstallation updated = m_installation->copyWith(c);
    // On failure m_installation keeps its old texts, but the fields keep what was typed, so the
    // next save tries again.
    if (!guarded(this, lcSolarInstallation,
                 "writing the installation failed:", [&] { m_db.solar().updateSolarInstallation(updated); }))
        return false;
    m_installation = updated;
    // Told last, when the store and m_installation already agree.
    if (!m_closing && m_callbacks.onSaved)
        m_callbacks.onSaved(updated);
    return true;
}

// The choice goes into the working copy before the write. If the write fails it stays there and on
// screen, and goes along with the next save.
void SolarInstallationDetailView::_choose(const QString &label, const QString &value)
{
    const ChoiceDef *def = choiceDef(label);
    if (!def || !m_installation)
        return;
    SolarInstallationChanges c;
    def->set(c, value);
    m_installation = m_installation->copyWith(c);
    _refresh();
    _save();
}

// Only the path of this slot changes in the working copy; as with a choice, _save then writes it
// together with the typed texts.
void SolarInstallationDetailView::_onPhotoChanged(Photo photo, const QString &path)
{
    if (!m_installation)
        return;
    SolarInstallationChanges c;
    switch (photo) {
    case Photo::roof1:
        c.photoRoof1Path = path;
        break;
    case Photo::roof2:
        c.photoRoof2Path = path;
        break;
    case Photo::inverter1:
        c.photoInverter1Path = path;
        break;
    case Photo::inverter2:
        c.photoInverter2Path = path;
        break;
    }
    m_installation = m_installation->copyWith(c);
    _refresh();
    _save();
}

void SolarInstallationDetailView::_removePhoto(Photo photo)
{
    if (!m_installation)
        return;
    const QPointer<SolarInstallationDetailView> self(this);
    const bool yes = confirmPhotoRemoval(this, AppLocalizations::current().removePhotoSimpleConfirm());
    // The question is answered while events go on, so the view may be gone by now. self is tested
    // before the member is touched, and inst is taken only after this check.
    if (!yes || !self || !m_installation)
        return;
    const SolarInstallation &inst = *m_installation;
    std::optional<QString> old;
    SolarInstallationChanges c;
    switch (photo) {
    case Photo::roof1:
        // The old path is kept aside because the cleared record no longer holds it and the file is
        // still to be deleted.
        old = inst.photoRoof1Path();
        c.clearPhotoRoof1Path = true;
        break;
    case Photo::roof2:
        old = inst.photoRoof2Path();
        c.clearPhotoRoof2Path = true;
        break;
    case Photo::inverter1:
        old = inst.photoInverter1Path();
        c.clearPhotoInverter1Path = true;
        break;
    case Photo::inverter2:
        old = inst.photoInverter2Path();
        c.clearPhotoInverter2Path = true;
        break;
    }
    const SolarInstallation cleared = inst.copyWith(c);
    // The row is written first: until then it names the file itself and would count as a user of
    // it. If that write throws, the file is not touched. Unlike a choice, the removal enters
    // m_installation only after this step succeeded, so a failure leaves the photo in place.
    if (!guarded(this, lcSolarInstallation, "removing the photo failed:", [&] {
            m_db.solar().updateSolarInstallation(cleared);
            // Another row (a copy, another slot) may still name the file: it goes only when none
            // does, and only from the application's own folders.
            if (old && !old->isEmpty())
                m_services.photos.deleteOwnedFile(*old, m_db);
        }))
        return;
    m_installation = cleared;
    _refresh();
    if (m_callbacks.onSaved)
        m_callbacks.onSaved(cleared);
}

void SolarInstallationDetailView::_onSave()
{
    const QPointer<SolarInstallationDetailView> self(this);
    // _save runs the owner's onSaved, which may delete this view, so self is tested after it and
    // before the message. A failed save keeps the form open.
    if (!_save() || !self)
        return;
    const bool nl = AppLocalizations::current().isNl();
    SnackBar::show(this, nl ? QStringLiteral("Opgeslagen") : QStringLiteral("Saved"));
    leaveDetailView(this, m_callbacks.onClose, PopWhen::always);
}

// Reads the inverters again and rebuilds the cards. If the read fails, the old list and its cards
// stay.
void SolarInstallationDetailView::_loadInverters()
{
    if (!guardedLoad(this, lcSolarInstallation, "reading the inverters failed:", [&] {
            m_inverters = m_db.solar().getSolarInverters(m_installationId);
        }))
        return;
    _rebuildInverterCards();
}

void SolarInstallationDetailView::_openInverter(qint64 inverterId)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    const QPointer<SolarInstallationDetailView> self(this);
    // The list is read again whatever the editor page answers, as the inverter may have been
    // changed or deleted there. The callback holds a QPointer because it can run after this view
    // is gone.
    navigator->push(new SolarInverterDetailPage(inverterId, m_inspectionId, m_services), this,
                    [self](const QVariant &) {
                        if (self)
                            self->_loadInverters();
                    });
}

void SolarInstallationDetailView::_addInverter()
{
    if (!m_installation)
        return;
    // A new inverter takes the "Locatie" as it stands, written or not.
    SolarInverter inverter = SolarInverter(m_installationId).copyWith({.location = m_locations[0]->text()});
    qint64 id = 0;
    // A failed insert returns before the page is opened, so id holds the new row's number below.
    // The new card appears once the editor page closes, when _openInverter's callback reloads the
    // list.
    if (!guarded(this, lcSolarInstallation,
                 "adding an inverter failed:", [&] { id = m_db.solar().insertSolarInverter(inverter); }))
        return;
    _openInverter(id);
}

void SolarInstallationDetailView::_copyInverter(const SolarInverter &inverter)
{
    // The copy is made from the inverter as it was when the card was built, not from a new read.
    if (!guarded(this, lcSolarInstallation,
                 "copying an inverter failed:", [&] { SolarInverterTile::insertCopy(m_db, inverter); }))
        return;
    _loadInverters();
}

void SolarInstallationDetailView::_deleteInverter(const SolarInverter &inverter)
{
    const QPointer<SolarInstallationDetailView> self(this);
    // The order of the tests counts: the question comes first, then whether the view survived it.
    // An inverter without an id has no row to delete, so nothing happens.
    if (!SolarInverterTile::askDelete(this, inverter.displayName()) || !self || !inverter.id())
        return;
    if (!guarded(this, lcSolarInstallation, "deleting an inverter failed:", [&] {
            deleteSolarInverterWithStrings(m_db, *inverter.id()); // its photo files stay
        }))
        return;
    _loadInverters();
}
