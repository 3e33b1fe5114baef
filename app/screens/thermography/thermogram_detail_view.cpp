/*
 * Runs the form of one thermogram around a single held copy, m_record. Loading starts from the
 * event loop, fills m_record and the findings, and then builds the form once. _save reads the text
 * and temperature fields, whereas the dropdowns and the currents table first put their value into
 * m_record and then call _save. _store writes to the database and holds the new record only when
 * that succeeded. The photo and radiometric actions work on the same record through hooks that
 * capture this view, and _recordChanged brings the widgets in line after such a change.
 */
#include "screens/thermography/thermogram_detail_view.h"

#include "l10n/app_localizations.h"
#include "screens/library/constateringen_picker.h"
#include "screens/shared/detail_view_support.h"
#include "screens/shared/location_row.h"
#include "screens/thermography/thermogram_photo_actions.h"
#include "screens/thermography/thermogram_photo_section.h"
#include "screens/thermography/thermogram_radiometric_actions.h"
#include "screens/thermography/thermogram_radiometric_image.h"
#include "screens/thermography/thermogram_temperature_row.h"
#include "services/database/drawings_store.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "services/thermograms/thermogram_file_service.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/snack_bar.h"
#include "widgets/widget_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcThermogram, "rovelin.thermogram")

namespace {

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

} // namespace

// ---- Fixed lists and parsing ----

const QStringList &ThermogramDetailView::installationComponents()
{
    return findingInstallationComponents();
}

const QStringList &ThermogramDetailView::classificationCodes()
{
    static const QStringList codes = {"Rd", "Or", "Ge", "Bl", "Pa", "Gr"};
    return codes;
}

// ---- Life ----

ThermogramDetailView::ThermogramDetailView(qint64 thermogramId, qint64 inspectionId, ScreenServices services,
                                           Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_thermogramId(thermogramId), m_inspectionId(inspectionId), m_services(services),
      m_db(services.stores), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("thermogramDetailView"));
    m_body = addLoadingStack(this);
    // Loading waits for the event loop, so the constructor returns with the loading page in place.
    // With this view as the timer's context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] { _loadData(); });
}

ThermogramDetailView::~ThermogramDetailView()
{
    // The last texts typed are written when the editor goes away.
    m_closing = true;
    // This must happen in the destructor body: the members still exist here, and Qt deletes the
    // child widgets later, in ~QWidget, so the fields can still be read. If nothing was loaded,
    // _save returns at once.
    _save();
}

void ThermogramDetailView::_loadData()
{
    // Reading into locals keeps the members untouched when a query throws halfway. The view then
    // stays in its loading state.
    std::optional<Thermogram> record;
    std::vector<RapportConstatering> findings;
    if (!guardedLoad(m_closing ? nullptr : this, lcThermogram, "loading the thermogram failed:", [&] {
            record = m_db.drawings().getThermogram(m_thermogramId);
            if (record)
                findings = m_db.findingsChecklists().getRapportConstateringen();
        }))
        return;
    // A successful query without a result means the thermogram does not exist, which is handled
    // apart from a failed query.
    if (!record) {
        _closeOrReport();
        return;
    }
    // Both members must be set before _build, which dereferences m_record and enables the findings
    // button according to m_findings.
    m_record = record;
    m_findings = std::move(findings);
    _build();
    m_loading = false;
    // Index 1 is the form that _build has just added to the stack.
    m_body->setCurrentIndex(1);
}

void ThermogramDetailView::_closeOrReport()
{
    leaveDetailView(this, m_callbacks.onMissing, PopWhen::onlyOwnPage);
}

// ---- Building ----

void ThermogramDetailView::_build()
{
    // This is a reference into m_record, not a copy. Replacing m_record while building would
    // change the values the later fields are filled from.
    const Thermogram &r = *m_record;
    const DetailForm form =
        makeDetailForm(QStringLiteral("thermogramScroll"), 10, HorizontalScroll::asNeeded);
    QWidget *content = form.content;
    QVBoxLayout *column = form.column;
    // The typed text is ignored because _save reads all the fields again.
    const auto store = [this](const QString &) { _save(); };

    // 1–3. The locations, each with its pick list.
    const auto locationRows = makeLocationRows(m_db, {r.location(), r.locationA(), r.locationB()}, store,
                                               content, RowNames::indexed);
    for (LocationRow *row : locationRows) {
        m_locations << row;
        column->addWidget(row);
    }

    // Installation component and name/code.
    auto *componentRow = new QHBoxLayout;
    m_component = addComponentChoice(componentRow, content, installationComponents(),
                                     r.installationComponent(), [this](const QString &value) {
                                         if (!m_record)
                                             return;
                                         // _save does not read this dropdown, so the choice has to
                                         // be in m_record before _save copies that record.
                                         ThermogramChanges c;
                                         c.installationComponent = value;
                                         m_record = m_record->copyWith(c);
                                         _save();
                                     });
    m_naamCode = addRowTextField(componentRow, content, QStringLiteral("Naam/ code"), r.naamCode(), store,
                                 QStringLiteral("naamCodeField"));
    column->addLayout(componentRow);

    // Classification and the findings library.
    auto *classRow = new QHBoxLayout;
    CustomDropdown::Config classConfig;
    classConfig.label = l10n().classification();
    classConfig.items = classificationCodes();
    classConfig.value = r.classification();
    // As with the component, the choice goes into m_record first and is then written. An empty
    // code is ignored and leaves the classification as it was.
    classConfig.onChanged = [this](const QString &code) {
        if (!m_record || code.isEmpty())
            return;
        _setClassification(*m_record, code);
        _save();
    };
    m_classification = new CustomDropdown(std::move(classConfig), content);
    m_classification->setObjectName(QStringLiteral("classificationDropdown"));
    classRow->addWidget(m_classification, 1);
    m_findingsButton = new QToolButton(content);
    m_findingsButton->setObjectName(QStringLiteral("findingsButton"));
    m_findingsButton->setIcon(widgetIcon(QStringLiteral("search")));
    m_findingsButton->setAutoRaise(true);
    m_findingsButton->setToolTip(QStringLiteral("Opzoeken in rapport constateringen"));
    // The findings are loaded once, before the form is built, so the button's state is settled
    // here.
    m_findingsButton->setEnabled(!m_findings.empty());
    connect(m_findingsButton, &QToolButton::clicked, this, [this] { _pickFromConstateringen(); });
    classRow->addWidget(m_findingsButton);
    column->addLayout(classRow);

    // 6–7. Description and explanation.
    m_description = addRecordTextField(column, content, QStringLiteral("Omschrijving"), 5, r.description(),
                                       store, QStringLiteral("descriptionField"));
    m_toelichting = addRecordTextField(column, content, QStringLiteral("Toelichting"), 3, r.toelichting(),
                                       store, QStringLiteral("toelichtingField"));

    // The temperature row.
    m_temperatures =
        new ThermogramTemperatureRow({[this] { _save(); }, [this] { return _validSpots(); }}, content);
    // A row of the column as before: with the column's spacing.
    m_temperatures->layout()->setSpacing(column->spacing());
    column->addWidget(m_temperatures);
    // The fields must show the stored temperatures before the first save, because _save takes an
    // empty temperature field as an order to clear the value.
    m_temperatures->_setTempFields(r);

    // The currents per spot, with valid spots only.
    m_currentsSlot = new QVBoxLayout;
    // This slot keeps the table's place in the column, as _rebuildCurrents removes and adds the
    // table while the form is in use.
    m_currentsSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_currentsSlot);

    // The radiometric image and, beside it, the photo.
    auto *images = new QHBoxLayout;
    images->setSpacing(16);
    // m_radiometricActions does not exist yet at this point. The lambdas look the member up when
    // they run, by which time _buildActionObjects has filled it.
    RadiometricImage::Actions actions;
    actions.pick = [this] { m_radiometricActions->_pickRadiometric(); };
    // Without camera import the action stays an empty function.
    if (ThermogramRadiometricActions::cameraImportAvailable())
        actions.camera = [this] { m_radiometricActions->_pickFromCamera(); };
    actions.import = [this](const QString &path) { m_radiometricActions->_importRadiometric(path); };
    actions.edit = [this] { m_radiometricActions->_openEditor(); };
    actions.remove = [this] { m_radiometricActions->_removeRadiometric(); };
    m_radiometric = new RadiometricImage(r, m_busy, std::move(actions), content);
    images->addWidget(m_radiometric, 1, Qt::AlignTop);
    auto *photoSlot = new QVBoxLayout;
    photoSlot->setContentsMargins(0, 0, 0, 0);
    images->addLayout(photoSlot, 1);
    column->addLayout(images);
    // This creates m_photoSection, so it has to come before the panel and the action buttons are
    // built.
    _buildActionObjects();
    m_photoSection->_buildPhotoPanel(photoSlot, r);

    // Actions on the whole thermogram.
    auto *actionsSlot = new QVBoxLayout;
    actionsSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(actionsSlot);
    m_photoSection->_buildActions(actionsSlot);

    // Save.
    m_saveButton = new QPushButton(nlEn("Opslaan", "Save"), content);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setProperty("primary", true);
    m_saveButton->setMinimumHeight(40);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _onSavePressed(); });
    column->addWidget(m_saveButton);
    column->addStretch(1);

    // Both lists follow the indexes used in _save: 0 to 2 for the locations, 3 for the name/code,
    // 4 for the description, 5 for the explanation. A new text field needs the same position in
    // all three places.
    const QStringList stored = {r.location(), r.locationA(),   r.locationB(),
                                r.naamCode(), r.description(), r.toelichting()};
    const QStringList shown = {m_locations[0]->text(), m_locations[1]->text(), m_locations[2]->text(),
                               m_naamCode->text(),     m_description->text(),  m_toelichting->text()};
    // The texts are read back from the widgets, so that _save can compare with what a field really
    // showed rather than with what was stored. _save indexes this list directly, so it must be
    // filled before a save can run.
    for (int i = 0; i < stored.size(); ++i)
        m_shownTexts.append({shown[i], stored[i]});

    form.scroll->setWidget(content);
    m_body->addWidget(form.scroll);
    // This comes last because it touches the classification, temperature, radiometric and photo
    // widgets created above.
    _recordChanged();
}

void ThermogramDetailView::_buildActionObjects()
{
    ThermogramViewHooks hooks;
    hooks.view = this;
    hooks.record = [this] { return m_record; };
    // Holding replaces the record and refreshes the widgets but writes nothing; storing is a
    // separate hook.
    hooks.hold = [this](const Thermogram &thermogram) {
        m_record = thermogram;
        _recordChanged();
    };
    hooks.save = [this] { _save(); };
    hooks.setBusy = [this](bool busy) { _setBusy(busy); };
    hooks.changed = [this](const Thermogram &thermogram) {
        if (m_callbacks.onChanged)
            m_callbacks.onChanged(thermogram);
    };
    hooks.showMessage = [this](const QString &text) { _showMessage(text); };
    // Both texts passed in are ignored: the question is the photo removal dialog for every caller.
    hooks.confirmRemove = [this](const QString &, const QString &) { return _confirmRemove(); };
    hooks.deleteFiles = [](const QStringList &paths) {
        QList<std::optional<QString>> files;
        for (const QString &path : paths)
            files << path;
        ThermogramFileService::deleteFiles(files);
    };
    // The hooks are passed on as a copy, since the radiometric hooks below take the same set.
    m_photoSection = std::make_unique<ThermogramPhotoSection>(hooks, m_inspectionId, m_services);

    ThermogramRadiometricHooks radiometric;
    radiometric.view = hooks;
    radiometric.busy = [this] { return m_busy; };
    // Unlike hold, adopt leaves the widgets alone; the refresh is the separate recordChanged hook,
    // so the two can be called at different moments.
    radiometric.adopt = [this](const Thermogram &thermogram) { m_record = thermogram; };
    radiometric.store = [this](const Thermogram &thermogram) { return _store(thermogram); };
    radiometric.setTemperatures = [this](const Thermogram &thermogram) {
        if (m_temperatures)
            m_temperatures->_setTempFields(thermogram);
    };
    radiometric.recordChanged = [this] { _recordChanged(); };
    m_radiometricActions = std::make_unique<ThermogramRadiometricActions>(std::move(radiometric));
}

LocationRow *ThermogramDetailView::locationRow(int index) const
{
    // value() answers a null pointer for an index outside the list, and so also before the form is
    // built.
    return m_locations.value(index);
}

QList<FlirSpot> ThermogramDetailView::_validSpots() const
{
    QList<FlirSpot> out;
    if (!m_record)
        return out;
    for (const FlirSpot &spot : m_record->spots())
        if (spot.isValid())
            out.append(spot);
    return out;
}

void ThermogramDetailView::_recordChanged()
{
    // Without a loaded record or a built form there is nothing to refresh.
    if (!m_record || !m_radiometric)
        return;
    const QList<FlirSpot> valid = _validSpots();
    // Taking temperatures over from the spots needs at least one valid spot.
    m_temperatures->takeOverButton()->setEnabled(!valid.isEmpty());
    m_classification->setValue(m_record->classification());
    m_radiometric->setRecord(*m_record);
    _rebuildCurrents();
    m_temperatures->_updateDelta();
    if (m_photoSection)
        m_photoSection->_photoRecordChanged(*m_record);
}

void ThermogramDetailView::_rebuildCurrents()
{
    const QList<FlirSpot> valid = _validSpots();
    // The key holds the record id and a hash of the spots, for example "currents_12_345". The
    // currents are left out on purpose of the comparison: typing a current changes the record but
    // not the key, so the table being typed in is not replaced.
    const QString key =
        QStringLiteral("currents_%1_%2").arg(m_record->id().value_or(0)).arg(qHash(m_record->spotsJson()));
    if (valid.isEmpty()) {
        if (m_currents) {
            // Hiding takes the table off the screen at once, while deleteLater postpones its
            // destruction to the event loop, in case this call comes from one of the table's own
            // signals.
            m_currents->hide();
            m_currents->deleteLater();
            m_currents = nullptr;
        }
        m_currentsKey.clear();
        return;
    }
    // The same spots keep the existing table, along with its focus and any text being typed.
    if (m_currents && key == m_currentsKey)
        return;
    if (m_currents) {
        m_currents->hide();
        m_currents->deleteLater();
    }
    m_currentsKey = key;
    m_currents = new SpotCurrentsTable(valid, m_record->spotCurrents(), [this](const SpotCurrents &currents) {
        if (!m_record)
            return;
        ThermogramChanges c;
        // _save does not read the table either, so the currents are encoded into m_record first;
        // the save then writes them together with the fields.
        c.spotCurrentsJson = Thermogram::encodeCurrents(currents);
        m_record = m_record->copyWith(c);
        m_radiometric->setRecord(*m_record);
        _save();
    });
    m_currentsSlot->addWidget(m_currents);
}

void ThermogramDetailView::_setBusy(bool busy)
{
    m_busy = busy;
    if (m_radiometric)
        m_radiometric->setBusy(busy);
    if (m_photoSection)
        m_photoSection->setBusy(busy);
}

// ---- Saving ----

bool ThermogramDetailView::_save()
{
    // Without a record or a temperature row there is nothing to read, as when the view closes
    // before loading has finished.
    if (!m_record || !m_temperatures)
        return false;
    const std::optional<double> tMax = m_temperatures->_fieldTMax();
    const std::optional<double> tRef = m_temperatures->_fieldTRef();
    // A location passes its row and no field, the other texts a field and no row; the row decides
    // which of the two is read.
    const auto text = [this](int index, const CustomTextField *field, const LocationRow *row = nullptr) {
        const QString current = row ? row->text() : field->text();
        return unlessUnchanged(current, m_shownTexts[index], [](const QString &typed) { return typed; });
    };
    ThermogramChanges c;
    c.location = text(0, nullptr, m_locations[0]);
    c.locationA = text(1, nullptr, m_locations[1]);
    c.locationB = text(2, nullptr, m_locations[2]);
    c.naamCode = text(3, m_naamCode);
    c.description = text(4, m_description);
    c.toelichting = text(5, m_toelichting);
    c.tMax = tMax;
    c.tRef = tRef;
    // An unset value in the changes leaves the stored one alone, so emptying a field needs its own
    // flag. Clearing T ref gives an unset tRef with clearTRef true; without the flag the old
    // temperature would stay.
    c.clearTMax = !tMax;
    c.clearTRef = !tRef;
    return _store(m_record->copyWith(c));
}

bool ThermogramDetailView::_store(const Thermogram &thermogram)
{
    // Told once per run of failing stores; nothing is told any more while the editor closes.
    if (!guarded(
            m_closing ? nullptr : this, lcThermogram,
            "storing the thermogram failed:", [&] { m_db.drawings().updateThermogram(thermogram); },
            nlEn("Opslaan mislukt: ", "Saving failed: ")))
        return false;
    // The record is held only after the write succeeded. After a failure the typed texts are still
    // in the fields, so the next save picks them up again.
    m_record = thermogram;
    // The photo's marks carry the classification: the panel follows every write.
    if (m_photoSection)
        m_photoSection->_photoRecordChanged(*m_record);
    // This also runs for the save in the destructor, so the callback must not count on the view
    // staying alive.
    if (m_callbacks.onChanged)
        m_callbacks.onChanged(thermogram);
    return true;
}

void ThermogramDetailView::_showMessage(const QString &text)
{
    // A message from an action that ends after the editor was closed or hidden is dropped.
    if (m_closing || !isVisible())
        return;
    SnackBar::show(this, text);
}

void ThermogramDetailView::_onSavePressed()
{
    // After a failed save the editor stays open, so the typed values are not lost.
    if (!_save())
        return;
    showSavedAndLeave(this, m_callbacks.onClose);
}

void ThermogramDetailView::_setClassification(const Thermogram &thermogram, const QString &code)
{
    // The marks on the photo use the classification code as their colour, so every mark is
    // recoloured together with the classification. With code "Or" all marks get colour "Or".
    QList<DefectAnnotation> recoloured;
    for (const DefectAnnotation &annotation : thermogram.photoAnnotations())
        recoloured.append(annotation.copyWith({.color = code}));
    ThermogramChanges c;
    c.classification = code;
    c.photoAnnotationsJson = Thermogram::encodeAnnotations(recoloured);
    // Only the held record changes; the caller has to call _save. The argument may be m_record
    // itself, which works because copyWith completes a new value before the assignment.
    m_record = thermogram.copyWith(c);
    // When the code comes from the findings library the dropdown does not know it yet.
    if (m_classification)
        m_classification->setValue(code);
}

void ThermogramDetailView::_pickFromConstateringen()
{
    // The view can be destroyed while the picker is open. self is tested first, so that no member
    // is read after that.
    QPointer<ThermogramDetailView> self(this);
    const std::optional<RapportConstatering> finding = ConstateringenPicker::pick(this, m_findings);
    if (!self || !finding || !m_record)
        return;
    m_description->setText(finding->tekst());
    m_toelichting->setText(finding->toelichting());
    // m_record is read only after the texts are set, so if setting them triggers a save, the
    // classification is applied to the newest record.
    _setClassification(*m_record, mapKwalificatie(finding->kwalificatie()));
    _save();
}

bool ThermogramDetailView::_confirmRemove()
{
    const bool nl = l10n().isNl();
    return ConfirmDialog::ask(this, l10n().removePhoto(), l10n().removePhotoConfirm(),
                              nl ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"),
                              nl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"));
}

void ThermogramDetailView::_adoptSortOrder(qint64 sortOrder)
{
    if (!m_record)
        return;
    // The held record is rebuilt from its row with only the place replaced, and nothing is written
    // here. If the list moved it from 4 to 1, the next _save would otherwise copy the old 4 from
    // m_record.
    RowMap row = m_record->toMap();
    row.insert(QStringLiteral("sort_order"), sortOrder);
    m_record = Thermogram::fromMap(row);
}
