/*
 * Loads one inverter with its pick lists, builds the form and writes the whole record back on each
 * change. The constructor only shows a loading page; _loadData then fills m_inverter, _build
 * creates the controls, _refresh brings them in line and the stack switches to the form. From then
 * on an edit runs _saveInverter, which lays the field texts over a copy of m_inverter, stores it
 * and adopts it. Visibility flags and photo paths are no field texts, so they go into m_inverter
 * before that save. While m_inverter or m_name is empty, saving and redrawing do nothing.
 */
#include "screens/solar/solar_inverter_detail_view.h"

#include "l10n/app_localizations.h"
#include "models/defect.h"
#include "screens/shared/detail_view_support.h"
#include "screens/shared/location_row.h"
#include "screens/shared/page_targets.h"
#include "screens/shared/photo_container.h"
#include "screens/solar/solar_cable_fields.h"
#include "screens/solar/solar_string_table.h"
#include "services/database/defects_store.h"
#include "services/database/solar_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/autocomplete_text_field.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/snack_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcSolarInverter, "rovelin.solar.inverter")

namespace {

// A pick list: the values of the category's standards, or the default when it has none.
QStringList valuesOr(const std::vector<Standard> &standards, const QStringList &fallback)
{
    // An empty category would otherwise leave the user a list with nothing to choose.
    if (standards.empty())
        return fallback;
    QStringList values;
    for (const Standard &s : standards)
        values.append(s.value());
    return values;
}

// Keeps the first of equal texts and the order they came in; case counts. B, A, B gives B, A, and
// "a" would stay next to "A".
QStringList distinct(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        if (!out.contains(t))
            out.append(t);
    return out;
}

// The row has no parent until the caller adds it to a layout. Adding the cells moves them under
// the row, whatever parent they were created with. Cells of unequal height line up at the top.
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

const QStringList kIsolatieklassen = {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III")};

} // namespace

SolarInverterDetailView::SolarInverterDetailView(qint64 inverterId, qint64 inspectionId,
                                                 ScreenServices services, Callbacks callbacks,
                                                 QWidget *parent)
    : QWidget(parent), m_inverterId(inverterId), m_inspectionId(inspectionId),
      m_callbacks(std::move(callbacks)), m_services(services), m_db(services.stores),
      m_cable(new SolarCableFields(this))
{
    setObjectName(QStringLiteral("solarInverterDetailView"));
    m_body = addLoadingStack(this);
    // Waits for the event loop, so that the creator already holds the view when a missing inverter
    // makes _loadData call onMissing or close the page. With this as context, the call is dropped
    // if the view is destroyed first.
    QTimer::singleShot(0, this, &SolarInverterDetailView::_loadData);
}

SolarInverterDetailView::~SolarInverterDetailView()
{
    // The last write of what the fields hold; nobody is told any more.
    m_closing = true;
    // The child widgets are deleted later, by the QWidget destructor, so the fields can still be
    // read here. If loading never finished, this writes nothing.
    _saveInverter();
}

void SolarInverterDetailView::_loadData()
{
    const QPointer<SolarInverterDetailView> self(this);
    try {
        const std::optional<SolarInverter> inverter = m_db.solar().getSolarInverter(m_inverterId);
        // Nothing is built for a row that does not exist: m_inverter stays empty, so the
        // destructor has nothing to write either.
        if (!inverter) {
            if (self)
                _close();
            return;
        }
        m_measurements = m_db.solar().getSolarStringMeasurements(m_inverterId);
        const auto values = [this](const char *category) {
            return m_db.standards().getStandards(QString::fromLatin1(category));
        };
        // These two are kept as standards instead of texts, because both parts are needed: the
        // display name is offered as the brand and the value as the type.
        m_inverterStandards = values("inverter");
        m_panelStandards = values("panel");
        // Each list falls back on its own, and fully: without standards the choices are B, C, D
        // and Gg, but a single stored standard replaces all four.
        m_karakteristieken = valuesOr(values("karakteristiek"), {"B", "C", "D", "Gg"});
        m_stromen = valuesOr(values("main_switch"),
                             {"10", "16", "20", "25", "32", "40", "50", "63", "80", "100", "125"});
        m_kabelTypes = valuesOr(values("cable_type"), {"YMvK", "XMvK", "VMvK", "NYY", "XGB"});
        m_doorsneden = valuesOr(values("cable"), {"2.5", "4", "6", "10", "16", "25", "35"});
        m_lengtes = valuesOr(values("cable_length"), {"25", "50", "100"});
        m_ipKlassen = valuesOr(values("protection_class"), {"IP44", "IP54"});
        // Set after every read that can throw. When one fails, m_inverter is still empty, the form
        // is not built and no later call can write a half-loaded record.
        m_inverter = inverter;
    } catch (const std::exception &e) {
        showFailure(this, lcSolarInverter, "loading the inverter failed:", e, loadFailedPhrase());
        return;
    }
    if (!self)
        return;
    // The dropdowns are created empty and _refresh sets them from these two texts, so they have to
    // be filled before it runs. _saveInverter reads them too, not the dropdowns.
    m_ipText = m_inverter->inverterIp();
    m_isolationText = m_inverter->inverterIsolationClass();
    _build();
    m_loading = false;
    // Fills what _build leaves open: the type suggestions, both dropdowns, the switches and the
    // visibility of the two groups. The form is shown only after this.
    _refresh();
    m_body->setCurrentIndex(1);
}

void SolarInverterDetailView::_close()
{
    leaveDetailView(this, m_callbacks.onMissing, PopWhen::always);
}

// A brand comes once per standard, so one with five types would be offered five times without
// distinct. Spellings that differ only in case stay separate here, though _types treats them as
// one brand.
QStringList SolarInverterDetailView::_brands(const std::vector<Standard> &standards) const
{
    QStringList names;
    for (const Standard &s : standards)
        names.append(s.displayName());
    return distinct(names);
}

// Compares whole names, ignoring case and outer spaces. With the types 3000 and 5000 under "Acme",
// the text " acme " offers both and "Ac" offers none. An empty brand offers the types of all
// brands.
QStringList SolarInverterDetailView::_types(const std::vector<Standard> &standards,
                                            const QString &brand) const
{
    const QString wanted = brand.trimmed().toLower();
    QStringList values;
    for (const Standard &s : standards)
        if (wanted.isEmpty() || s.displayName().trimmed().toLower() == wanted)
            values.append(s.value());
    return distinct(values);
}

// The order of the calls on m_column is the order on screen. The helpers below that capture by
// reference live only during this call; the handlers given to the widgets run much later and
// therefore capture just this and plain values.
void SolarInverterDetailView::_build()
{
    const SolarInverter &inv = *m_inverter;
    const DetailForm form = makeDetailForm(QStringLiteral("solarInverterScroll"), 8, HorizontalScroll::never);
    QWidget *content = form.content;
    m_column = form.column;

    // The new text is ignored, because _saveInverter reads every field itself.
    const auto save = [this](const QString &) { _saveInverter(); };
    // Writes, after the editor has been redrawn (brand, cable and protection changes).
    const auto redrawAndSave = [this](const QString &) {
        // The redraw needs only the field texts and m_inverter, so a new brand changes the type
        // suggestions even when the write after it fails.
        _refresh();
        _saveInverter();
    };
    const auto text = [&](const QString &label, const QString &value) {
        CustomTextField::Config config;
        config.label = label;
        config.text = value;
        config.onChanged = save;
        return new CustomTextField(std::move(config), content);
    };
    const auto suggestions = [&](const QString &label, const QString &value, const QStringList &list,
                                 bool redraw) {
        AutocompleteTextField::Config config;
        config.label = label;
        config.text = value;
        config.suggestions = list;
        // The brand fields ask for the redraw, as the type suggestions depend on them. A type
        // field only needs to be saved.
        if (redraw)
            config.onChanged = redrawAndSave;
        else
            config.onChanged = save;
        return new AutocompleteTextField(std::move(config), content);
    };
    // The flag typePlaatje is bound into both handlers and decides which of the two paths they
    // change: true for "Type plaatje", false for "Foto".
    const auto photo = [&](const QString &label, const std::optional<QString> &path, bool typePlaatje) {
        return new PhotoContainer(
            photoSlotConfig(
                label, path, [this, typePlaatje](const QString &p) { _onPhotoChanged(typePlaatje, p); },
                [this, typePlaatje] { _removePhoto(typePlaatje); }),
            m_services.photos, content);
    };
    // Adds a section header with a checkbox and a label at its right end. Both are handed back
    // through the pointers, because _refresh sets their state later. It adds to m_column at once,
    // so it has to be called before the group it belongs to is added.
    const auto visibilitySwitch = [&](const QString &title, bool inverterGroup, QCheckBox **box,
                                      QLabel **label) {
        auto *trailing = new QWidget;
        auto *row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        *label = new QLabel(trailing);
        (*label)->setStyleSheet(AppTheme::css(u"font-size: 12px; color: @grey700;"));
        // The size is set by hand on a copy of the font, since the label's own font need not
        // follow its style sheet before it is first shown. The label then reserves the wider of
        // the two words plus 4 pixels, so that the checkbox does not shift when the word changes:
        // widths of 46 and 54 give at least 58.
        QFont small = (*label)->font();
        small.setPixelSize(12);
        const QFontMetrics metrics(small);
        (*label)->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("Zichtbaar")),
                                           metrics.horizontalAdvance(QStringLiteral("Verborgen"))) +
                                  4);
        *box = new QCheckBox(trailing);
        (*box)->setObjectName(inverterGroup ? QStringLiteral("inverterVisibility")
                                            : QStringLiteral("panelVisibility"));
        // The signal clicked comes only from the user, whereas toggled would also follow
        // setChecked. The redraw in _refresh can therefore set the box without starting another
        // save.
        connect(*box, &QCheckBox::clicked, this,
                [this, inverterGroup](bool on) { _setVisibility(inverterGroup, on); });
        row->addWidget(*label);
        row->addWidget(*box);
        m_column->addWidget(new SectionHeader(title, trailing, content));
    };

    // Place, name, brand and type.
    const auto locations =
        makeLocationRows(m_db, {inv.location(), inv.locationA(), inv.locationB()}, save, content);
    // The index fixes the meaning: 0 is location, 1 locationA and 2 locationB, and _saveInverter
    // reads them back in that order.
    for (int i = 0; i < 3; ++i) {
        m_locations[i] = locations[std::size_t(i)];
        m_column->addWidget(m_locations[i]);
    }
    m_name = text(QStringLiteral("Naam/ code omvormer"), inv.inverterName());
    m_column->addWidget(m_name);
    m_inverterBrand =
        suggestions(QStringLiteral("Merk"), inv.inverterBrand(), _brands(m_inverterStandards), true);
    // Starts without suggestions; _refresh derives them from the brand text.
    m_inverterType = suggestions(QStringLiteral("Type"), inv.inverterType(), {}, false);
    m_column->addWidget(rowOf({{m_inverterBrand, 1}, {m_inverterType, 1}}));
    m_photo = photo(QStringLiteral("Foto"), inv.photoPath(), false);
    m_typePlaatje = photo(QStringLiteral("Type plaatje"), inv.typePlaatjePath(), true);
    m_column->addWidget(rowOf({{m_photo, 1}, {m_typePlaatje, 1}}));

    // Inverter data.
    visibilitySwitch(QStringLiteral("Omvormer"), true, &m_inverterSwitch, &m_inverterSwitchLabel);
    // One widget around these fields lets _refresh hide them together. Hidden fields keep their
    // texts, and _saveInverter still writes them.
    m_inverterGroup = new QWidget(content);
    auto *inverterGroup = new QVBoxLayout(m_inverterGroup);
    inverterGroup->setContentsMargins(0, 0, 0, 0);
    inverterGroup->setSpacing(8);
    m_ip = new CustomDropdown({.label = QStringLiteral("IP"),
                               .value = {},
                               .items = {},
                               .onChanged =
                                   [this](const QString &chosen) {
                                       // The text has to be stored first, because both calls below
                                       // read m_ipText and not the dropdown.
                                       m_ipText = chosen;
                                       _refresh();
                                       _saveInverter();
                                   },
                               .sortItems = true},
                              m_inverterGroup);
    m_isolation = new CustomDropdown({.label = QStringLiteral("Isolatieklasse"),
                                      .value = {},
                                      .items = kIsolatieklassen,
                                      .onChanged =
                                          [this](const QString &chosen) {
                                              m_isolationText = chosen;
                                              _refresh();
                                              _saveInverter();
                                          },
                                      .sortItems = true},
                                     m_inverterGroup);
    inverterGroup->addWidget(rowOf({{m_ip, 1}, {m_isolation, 1}}));
    m_maxVdc = text(QStringLiteral("Max VDC"), inv.inverterMaxVdc());
    m_maxIdc = text(QStringLiteral("Max IDC"), inv.inverterMaxIdc());
    inverterGroup->addWidget(rowOf({{m_maxVdc, 1}, {m_maxIdc, 1}}));
    m_iscPv = text(QStringLiteral("Isc pv"), inv.inverterIscPv());
    m_inom = text(QStringLiteral("Inom"), inv.inverterInom());
    inverterGroup->addWidget(rowOf({{m_iscPv, 1}, {m_inom, 1}}));
    m_column->addWidget(m_inverterGroup);

    // Panel data.
    visibilitySwitch(QStringLiteral("Paneel"), false, &m_panelSwitch, &m_panelSwitchLabel);
    m_panelGroup = new QWidget(content);
    auto *panelGroup = new QVBoxLayout(m_panelGroup);
    panelGroup->setContentsMargins(0, 0, 0, 0);
    panelGroup->setSpacing(8);
    m_panelBrand = suggestions(QStringLiteral("Merk"), inv.panelBrand(), _brands(m_panelStandards), true);
    m_panelType = suggestions(QStringLiteral("Type"), inv.panelType(), {}, false);
    panelGroup->addWidget(rowOf({{m_panelBrand, 1}, {m_panelType, 1}}));
    m_panelIsc = text(QStringLiteral("Short-circuit current"), inv.panelShortCircuitCurrent());
    m_panelUoc = text(QStringLiteral("Open-circuit voltage"), inv.panelOpenCircuitVoltage());
    panelGroup->addWidget(rowOf({{m_panelIsc, 1}, {m_panelUoc, 1}}));
    m_column->addWidget(m_panelGroup);

    // Cable and protection.
    m_cable->build(m_column, content, inv,
                   {m_kabelTypes, m_doorsneden, m_lengtes, m_karakteristieken, m_stromen}, redrawAndSave);

    // String measurements.
    m_column->addWidget(new SectionHeader(QStringLiteral("Strengmeting(en)"), nullptr, content));
    // The measurements are not part of the inverter record: _saveInverter leaves them alone, and
    // _onSave asks the table to write its rows.
    m_strings = new SolarStringTable(m_inverterId, m_measurements, m_db, content);
    m_column->addWidget(m_strings);

    m_column->addSpacing(16);
    m_defect = new QPushButton(menuIcon(QStringLiteral("warning_amber"), AppTheme::color(u"white")),
                               QStringLiteral("Gebrek aanmaken"), content);
    m_defect->setObjectName(QStringLiteral("createDefectButton"));
    m_defect->setStyleSheet(AppTheme::css(u"QPushButton { background: @orange600; color: white; }"
                                          "QPushButton:hover { background: @warning; }"));
    connect(m_defect, &QPushButton::clicked, this, &SolarInverterDetailView::_createDefect);
    m_column->addWidget(m_defect);
    m_save = new QPushButton(QStringLiteral("Opslaan"), content);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &SolarInverterDetailView::_onSave);
    m_column->addWidget(m_save);
    // Takes up spare height, so that a short form stays at the top instead of being spread out.
    m_column->addStretch(1);

    form.scroll->setWidget(content);
    // Becomes the page with index 1, to which _loadData switches.
    m_body->addWidget(form.scroll);
}

// What a redraw shows from the current inverter and fields.
void SolarInverterDetailView::_refresh()
{
    // m_name stands for the form as a whole: while it is null, the controls used below do not
    // exist.
    if (!m_inverter || !m_name)
        return;
    const SolarInverter &inv = *m_inverter;
    // The suggestions follow the brand as it stands in the field, saved or not.
    m_inverterType->setSuggestions(_types(m_inverterStandards, m_inverterBrand->text()));
    m_panelType->setSuggestions(_types(m_panelStandards, m_panelBrand->text()));
    m_photo->setPhotoPath(inv.photoPath());
    m_typePlaatje->setPhotoPath(inv.typePlaatjePath());

    // Works on a copy, so that an unlisted value is added for this redraw only. With IP44 and IP54
    // in the list and IP65 stored, three items show; once IP44 is chosen, the next redraw shows
    // two again.
    QStringList ipItems = m_ipKlassen;
    if (!m_ipText.isEmpty() && !ipItems.contains(m_ipText))
        ipItems.append(m_ipText); // a stored value always shows
    // The items go in before the value, so that the value is among them when it is set.
    m_ip->setItems(ipItems);
    m_ip->setValue(m_ipText);
    m_isolation->setValue(m_isolationText);

    const auto showSwitch = [](QCheckBox *box, QLabel *label, bool on) {
        box->setChecked(on);
        label->setText(on ? QStringLiteral("Zichtbaar") : QStringLiteral("Verborgen"));
    };
    showSwitch(m_inverterSwitch, m_inverterSwitchLabel, inv.showInverterFields());
    showSwitch(m_panelSwitch, m_panelSwitchLabel, inv.showPanelFields());
    m_inverterGroup->setVisible(inv.showInverterFields());
    m_panelGroup->setVisible(inv.showPanelFields());

    m_cable->refreshNote(m_inverter);
}

// Collects the whole form, whichever field changed. What has no field text, such as the visibility
// flags and photo paths, comes along from m_inverter through copyWith. The answer false covers
// both a form that is not loaded and a failed write, so callers stop in either case.
bool SolarInverterDetailView::_saveInverter()
{
    if (!m_inverter || !m_name)
        return false;
    SolarInverterChanges c;
    c.location = m_locations[0]->text();
    c.locationA = m_locations[1]->text();
    c.locationB = m_locations[2]->text();
    c.inverterName = m_name->text();
    c.inverterBrand = m_inverterBrand->text();
    c.inverterType = m_inverterType->text();
    c.inverterIp = m_ipText;
    c.inverterIsolationClass = m_isolationText;
    c.inverterMaxVdc = m_maxVdc->text();
    c.inverterMaxIdc = m_maxIdc->text();
    c.inverterIscPv = m_iscPv->text();
    c.inverterInom = m_inom->text();
    c.panelBrand = m_panelBrand->text();
    c.panelType = m_panelType->text();
    c.panelShortCircuitCurrent = m_panelIsc->text();
    c.panelOpenCircuitVoltage = m_panelUoc->text();
    // The cable fields add their texts to the same changes, so that one update writes everything.
    m_cable->takeTexts(c);
    // Built aside and adopted only after the write. When that fails, the fields still hold what
    // was typed, and the next change sends all of it again.
    const SolarInverter updated = m_inverter->copyWith(c);
    if (!guarded(this, lcSolarInverter,
                 "writing the inverter failed:", [&] { m_db.solar().updateSolarInverter(updated); }))
        return false;
    // Adopted before onSaved runs, so that a callback that asks for inverter() gets the record
    // just written.
    m_inverter = updated;
    // The callback runs code of the owner, which might delete this view. For that reason no member
    // is used after it, and callers that go on check a QPointer first.
    if (!m_closing && m_callbacks.onSaved)
        m_callbacks.onSaved(updated);
    return true;
}

// The flag is put into m_inverter first, because _saveInverter reads only texts from the form and
// takes the flags from there. The redraw comes before the write, so the group reacts at once.
void SolarInverterDetailView::_setVisibility(bool inverterGroup, bool on)
{
    if (!m_inverter)
        return;
    SolarInverterChanges c;
    if (inverterGroup)
        c.showInverterFields = on;
    else
        c.showPanelFields = on;
    m_inverter = m_inverter->copyWith(c);
    _refresh();
    _saveInverter();
}

// Takes the same route as the visibility flags: into m_inverter, onto the screen, then into the
// database with the current field texts.
void SolarInverterDetailView::_onPhotoChanged(bool typePlaatje, const QString &path)
{
    if (!m_inverter)
        return;
    SolarInverterChanges c;
    if (typePlaatje)
        c.typePlaatjePath = path;
    else
        c.photoPath = path;
    m_inverter = m_inverter->copyWith(c);
    _refresh();
    _saveInverter();
}

// Unlike the other changes, this one writes first and touches m_inverter and the screen
// afterwards, since a file may be deleted along with it.
void SolarInverterDetailView::_removePhoto(bool typePlaatje)
{
    if (!m_inverter)
        return;
    const QPointer<SolarInverterDetailView> self(this);
    const bool yes = confirmPhotoRemoval(this, AppLocalizations::current().removePhotoSimpleConfirm());
    // The view can disappear while the question waits for an answer, so self is tested before
    // m_inverter, which is a member and may be gone with it.
    if (!yes || !self || !m_inverter)
        return;
    // Read after the question, so that it is the path as it stands now, and kept because the
    // cleared record no longer holds it.
    const std::optional<QString> old = typePlaatje ? m_inverter->typePlaatjePath() : m_inverter->photoPath();
    // Clearing needs a flag of its own: a path left unset in the changes means that the old one
    // stays.
    SolarInverterChanges c;
    if (typePlaatje)
        c.clearTypePlaatjePath = true;
    else
        c.clearPhotoPath = true;
    const SolarInverter cleared = m_inverter->copyWith(c);
    // The row has to stop naming the file before deleteOwnedFile looks for rows that still do. If
    // the update throws, the deletion is skipped and the row keeps its file.
    if (!guarded(this, lcSolarInverter, "removing the photo failed:", [&] {
            m_db.solar().updateSolarInverter(cleared);
            // A copied inverter names the same files: the file goes only when no row names it any
            // more, and only from the application's own folders.
            if (old && !old->isEmpty())
                m_services.photos.deleteOwnedFile(*old, m_db);
        }))
        return;
    // Reached only when the guarded step went through; otherwise the slot goes on showing the
    // photo.
    m_inverter = cleared;
    _refresh();
    if (m_callbacks.onSaved)
        m_callbacks.onSaved(cleared);
}

// Writes the inverter, then the string rows, and leaves only when both succeeded. After a failure
// the editor stays open with what was typed.
void SolarInverterDetailView::_onSave()
{
    const QPointer<SolarInverterDetailView> self(this);
    // Saving calls onSaved, so self is tested before m_strings is used on the next step.
    if (!_saveInverter() || !self)
        return;
    if (!m_strings->saveAllRows() || !self)
        return;
    // Shown before leaving, because the view may not outlast that call. The message stands for 4
    // seconds.
    SnackBar::show(this, QStringLiteral("Opgeslagen"), std::chrono::milliseconds(4000));
    leaveDetailView(this, m_callbacks.onClose, PopWhen::always);
}

// Stores a new defect with the place and name of this inverter and opens its page. The texts are
// copied, so later edits here do not pass through this code to the defect.
void SolarInverterDetailView::_createDefect()
{
    if (!m_inverter)
        return;
    const QPointer<SolarInverterDetailView> self(this);
    if (!_saveInverter() || !self)
        return; // a failing write creates no defect
    // Taken after the save, so that the defect gets the texts just written.
    const SolarInverter &inv = *m_inverter;
    DefectFields fields;
    fields.location = inv.location();
    fields.locationA = inv.locationA();
    fields.locationB = inv.locationB();
    fields.installationComponent = QStringLiteral("Omvormer");
    fields.naamCode = inv.inverterName();
    fields.classification = QStringLiteral("Ge");
    // The insert fills this in. When it fails, the method returns, so 0 is not passed on as an id.
    qint64 defectId = 0;
    if (!guarded(this, lcSolarInverter, "creating the defect failed:", [&] {
            defectId = m_db.defects().insertDefect(Defect(m_inspectionId, fields));
        }))
        return;
    if (!self)
        return;
    // Without a navigator around this widget the defect is still stored; just its page does not
    // open.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(PageTargets::of(m_services).defectDetailPage(defectId, m_inspectionId, m_services));
}
