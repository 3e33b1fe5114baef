/*
 * Loads one switchboard record, builds its form and writes edits back to the database as they are
 * made. The constructor shows a loading stack and lets a zero timer run _loadData, which fills the
 * pick lists, creates the main-switch cards and calls _build. Choices go through _change, which
 * puts them into m_record before storing, while text fields call _save, which reads their texts
 * itself. Both paths end in _save, which copies m_record with the new values, so m_record has to
 * hold the latest state at all times.
 */
#include "screens/switchboards/switchboard_detail_view.h"

#include "l10n/app_localizations.h"
#include "models/defect.h"
#include "models/standard.h"
#include "models/switchboard_main_switches.h"
#include "screens/shared/detail_view_support.h"
#include "screens/shared/location_row.h"
#include "screens/shared/page_targets.h"
#include "screens/shared/photo_container.h"
#include "screens/switchboards/hoofdschakelaar_cards.h"
#include "screens/switchboards/switchboard_checklist_block.h"
#include "screens/switchboards/switchboard_checklists.h"
#include "screens/switchboards/switchboard_measurements_section.h"
#include "services/database/defects_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/checklist_item.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/fitting_field_row.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

Q_LOGGING_CATEGORY(lcSwitchboard, "rovelin.switchboard")

namespace {

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

// The pick lists in the order they are read, with their default lists.
const QList<std::pair<QString, QStringList>> &defaultPickLists()
{
    // _loadData asks the standards store for exactly these categories, so a new pick list needs an
    // entry here even if it has no defaults, as the three location ones. Without an entry,
    // pickList returns an empty list for it.
    static const QList<std::pair<QString, QStringList>> lists = {
        {"system", {"TT", "TN-S", "TN-C"}},
        {"protection", {"B 40 A", "C 40 A", "Gl 50 A", "Gl 63 A"}},
        {"protection_class", {"IP44", "IP54"}},
        {"cable", {"6", "10", "16", "25", "35"}},
        {"cable_length", {"25", "50", "100"}},
        {"main_switch", {"25", "40", "63", "80", "100", "125", "160", "200", "250"}},
        {"main_switch_poles", {"1", "2", "3", "4"}},
        {"karakteristiek", {"B", "C", "D", "Gg"}},
        {"cable_type", {"NYY", "NAYY", "VVG", "VVGF", "XGB", "AXGB", "FG7", "H07V-U", "H07V-R"}},
        {"location", {}},
        {"location_a", {}},
        {"location_b", {}},
    };
    return lists;
}

// Gives the heading of a folded part. The caller connects the click, and the method that opens or
// closes the part also turns the arrow.
QToolButton *foldHeading(const QString &title, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setArrowType(Qt::DownArrow);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setStyleSheet(AppTheme::css(u"QToolButton { font-size: 16px; font-weight: 600; color: @accent; "
                                        "padding: 8px 0px; }"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

const QString SwitchboardDetailView::showChecklistKey = QStringLiteral("switchboard_show_checklist");

// The chosen text itself goes into the record, not its index. Items can be reordered freely, but
// rewording one leaves stored records with the old text.
const QStringList &SwitchboardDetailView::installationComponents()
{
    static const QStringList items = {"Verdeler",          "Productielijn",      "Machine",   "Gebouw",
                                      "Verdeler-no break", "Verdeler-preferent", "Regelkast", "Zonnestroom"};
    return items;
}

const QStringList &SwitchboardDetailView::beschermingsklassen()
{
    static const QStringList items = {"I", "II", "I/II"};
    return items;
}

// Both loads wait for the event loop, so the constructor returns before the database is read and
// isLoading answers true until then. The timers have this view as their context and do not fire
// once it is destroyed. The two loads do not depend on each other's order: the checklist
// preference is kept as a flag until _build applies it. The pick lists start as a copy of the
// defaults, so loaded values stay within this view.
SwitchboardDetailView::SwitchboardDetailView(qint64 switchboardId, qint64 inspectionId,
                                             ScreenServices services, Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_switchboardId(switchboardId), m_inspectionId(inspectionId),
      m_callbacks(std::move(callbacks)), m_services(services), m_db(services.stores),
      m_pickLists(defaultPickLists())
{
    setObjectName(QStringLiteral("switchboardDetailView"));
    m_body = addLoadingStack(this);
    QTimer::singleShot(0, this, [this] {
        guardedLoad(this, lcSwitchboard, "loading the switchboard failed:", [this] { _loadData(); });
    });
    QTimer::singleShot(0, this, [this] {
        guardedLoad(this, lcSwitchboard,
                    "reading the checklist preference failed:", [this] { _loadShowChecklistPref(); });
    });
}

// The child widgets still exist while this body runs, so _save can read their texts. If no record
// was loaded, it returns without writing. The onSaved callback runs from here too, so whatever it
// captures must outlive the view.
SwitchboardDetailView::~SwitchboardDetailView()
{
    // The last texts typed are written when the editor goes away.
    guarded(this, lcSwitchboard, "the closing store failed:", [this] { _save(); });
}

// Answers from this view's own lists as they stand after loading. An unknown category gives an
// empty list, just like a known one without values.
QStringList SwitchboardDetailView::pickList(const QString &category) const
{
    for (const auto &[key, list] : m_pickLists)
        if (key == category)
            return list;
    return {};
}

// ---- Loading ----

void SwitchboardDetailView::_loadShowChecklistPref()
{
    // A preference that was never written counts as shown.
    const bool shown = Platform::preferences().getBool(showChecklistKey).value_or(true);
    _setChecklistShown(shown);
}

// The order of the steps matters. The pick lists, m_record and m_mainSwitches must be in place
// before _build, which reads all three, and the loading state ends only once the form exists.
void SwitchboardDetailView::_loadData()
{
    const std::optional<Switchboard> record = m_db.switchboards().getSwitchboard(m_switchboardId);
    if (!record) {
        _closeOrReport();
        return;
    }
    // Stored values replace the defaults of a category as a whole and are not merged with them.
    // One stored value for "system" leaves that single choice, while none at all keeps "TT",
    // "TN-S" and "TN-C".
    for (auto &[category, list] : m_pickLists) {
        QStringList values;
        for (const Standard &standard : m_db.standards().getStandards(category))
            values << standard.value();
        if (!values.isEmpty())
            list = values;
    }
    const SwitchboardMainSwitches::EditorEntries editorEntries =
        SwitchboardMainSwitches::entriesForEditor(*record);
    m_record = record;
    HoofdschakelaarCards::Config cards;
    cards.entries = editorEntries.entries;
    cards.nextEntryId = editorEntries.nextId;
    cards.pickList = [this](const QString &category) { return pickList(category); };
    // The cards report two kinds of edit. onStore also takes over the number columns, while
    // onTyped, meant for keystrokes, stores the rest and leaves those columns as they are.
    cards.onStore = [this] { guarded(this, lcSwitchboard, "storing failed:", [this] { _save(); }); };
    cards.onTyped = [this] {
        guarded(this, lcSwitchboard, "storing failed:", [this] { _save(NumberTexts::beingTyped); });
    };
    m_mainSwitches = new HoofdschakelaarCards(std::move(cards), this);
    // This sets only the flag; the table itself is created at the end of _build, when its slot
    // exists.
    m_electricalOpen = SwitchboardChecklists::hasStoredValue(record->electricalMeasurements());
    _build();
    m_loading = false;
    // Index 1 is the form that _build has just added behind the loading page.
    m_body->setCurrentIndex(1);
}

// Reached when the store has no record with this id. No form is built then, so the widget pointers
// stay null and later calls of _save do nothing.
void SwitchboardDetailView::_closeOrReport()
{
    leaveDetailView(this, m_callbacks.onNotFound, PopWhen::onlyOwnPage);
}

// ---- Building ----

void SwitchboardDetailView::_build()
{
    const AppLocalizations &t = l10n();
    // The fields take their initial values straight from m_record, not from a copy, so a store in
    // the middle of building would change what the later fields start with.
    const Switchboard &r = *m_record;
    const DetailForm form =
        makeDetailForm(QStringLiteral("switchboardScroll"), 8, HorizontalScroll::asNeeded);
    QWidget *content = form.content;
    QVBoxLayout *column = form.column;
    // The text passed in is ignored because _save reads every text field itself. That is why one
    // handler can serve the name, the locations and the remarks.
    const auto store = [this](const QString &) {
        guarded(this, lcSwitchboard, "storing failed:", [this] { _save(); });
    };

    // Installation component and name.
    auto *firstRow = new QHBoxLayout;
    // _save does not read the dropdowns. A choice reaches the record only through the change
    // handed to _change, so each new choice field needs a handler like this one.
    m_installationComponent = addComponentChoice(firstRow, content, installationComponents(),
                                                 r.installationComponent(), [this](const QString &value) {
                                                     SwitchboardChanges c;
                                                     c.installationComponent = value;
                                                     _change(c);
                                                 });
    m_name =
        addRowTextField(firstRow, content, t.switchboardName(), r.name(), store, QStringLiteral("nameField"));
    column->addWidget(FittingFieldRow::takeOver(firstRow, content));

    // Locations, each with its pick list.
    // The pick button stays disabled while the category has no values; a pick stores at once.
    const auto locationRows = makeLocationRows(m_db, {r.location(), r.locationA(), r.locationB()}, store,
                                               content, RowNames::indexed);
    // The rows must stay in the order location, location A, location B, since _save reads them by
    // index 0, 1 and 2.
    for (LocationRow *row : locationRows) {
        m_locationRows << row;
        column->addWidget(row);
    }

    // Supply system, protection class, enclosure protection, short-circuit current.
    auto *supplyRow = new QHBoxLayout;
    // This helper captures local variables by reference and may be called only while _build runs.
    // The handlers passed to it live longer and therefore capture just this view.
    const auto dropdown = [&](const QString &label, const QStringList &items, const QString &value,
                              std::function<void(const QString &)> onChanged) {
        return addRowChoice(supplyRow, content, label, items, value, std::move(onChanged));
    };
    m_system =
        dropdown(t.catSystem(), pickList(QStringLiteral("system")), r.system(), [this](const QString &v) {
            SwitchboardChanges c;
            c.system = v;
            _change(c);
        });
    m_system->setObjectName(QStringLiteral("systemDropdown"));
    m_beschermingsklasse = dropdown(QStringLiteral("Beschermingsklasse"), beschermingsklassen(),
                                    r.beschermingsklasse(), [this](const QString &v) {
                                        SwitchboardChanges c;
                                        c.beschermingsklasse = v;
                                        _change(c);
                                    });
    m_beschermingsklasse->setObjectName(QStringLiteral("beschermingsklasseDropdown"));
    m_protectionClass = dropdown(t.catProtectionClass(), pickList(QStringLiteral("protection_class")),
                                 r.protectionClass(), [this](const QString &v) {
                                     SwitchboardChanges c;
                                     c.protectionClass = v;
                                     _change(c);
                                 });
    m_protectionClass->setObjectName(QStringLiteral("protectionClassDropdown"));
    CustomTextField::Config shortConfig;
    shortConfig.label = t.shortCircuit();
    shortConfig.keyboardType = CustomTextField::KeyboardType::Number;
    // A missing current shows as an empty field and not as 0. This matches _save, which clears the
    // stored current when the field is empty.
    shortConfig.text = r.shortCircuitCurrent() ? QString::number(*r.shortCircuitCurrent()) : QString();
    shortConfig.onChanged = [this](const QString &) {
        guarded(this, lcSwitchboard, "storing failed:", [this] { _save(NumberTexts::beingTyped); });
    };
    m_shortCircuit = new CustomTextField(std::move(shortConfig), content);
    m_shortCircuit->setObjectName(QStringLiteral("shortCircuitField"));
    // Keystrokes leave the stored current alone, so leaving the field or pressing Enter has to
    // settle it. Typing "25" stores the record twice with the old current, and only this signal
    // brings in 25.
    if (auto *edit = qobject_cast<QLineEdit *>(m_shortCircuit->editor()))
        connect(edit, &QLineEdit::editingFinished, this, [store] { store(QString()); });
    supplyRow->addWidget(m_shortCircuit, 1);
    column->addWidget(FittingFieldRow::takeOver(supplyRow, content));

    // Main switches.
    m_mainSwitches->build(column, content);

    // Photos.
    auto *photoRow = new QHBoxLayout;
    photoRow->setSpacing(16);
    for (int number = 1; number <= 2; ++number) {
        // The number is captured by value, as the handler outlives the loop. After the change the
        // slot is set from the record, so that it shows the path the record really holds.
        const auto onPhotoChanged = [this, number](const QString &path) {
            SwitchboardChanges c;
            (number == 1 ? c.photo1Path : c.photo2Path) = path;
            _change(c);
            if (m_record)
                photo(number)->setPhotoPath(number == 1 ? m_record->photo1Path() : m_record->photo2Path());
        };
        auto *slot =
            new PhotoContainer(photoSlotConfig(number == 1 ? t.photo1() : t.photo2(),
                                               number == 1 ? r.photo1Path() : r.photo2Path(), onPhotoChanged,
                                               [this, number] { _removePhoto(number); }),
                               m_services.photos, content);
        slot->setObjectName(QStringLiteral("photo%1").arg(number));
        (number == 1 ? m_photo1 : m_photo2) = slot;
        photoRow->addWidget(slot, 1, Qt::AlignTop);
    }
    column->addSpacing(8);
    column->addLayout(photoRow);

    // Checklists in the report, and on screen.
    auto *includeRow = new QHBoxLayout;
    auto *includeColumn = new QVBoxLayout;
    includeColumn->setSpacing(0);
    m_includeInPdf = new QCheckBox(QStringLiteral("Opnemen in PDF-rapport"), content);
    m_includeInPdf->setObjectName(QStringLiteral("includeInPdfSwitch"));
    // Set before the signal is connected, so that filling in the stored value does not count as a
    // change and start a store.
    m_includeInPdf->setChecked(r.includeChecklistInPdf());
    connect(m_includeInPdf, &QCheckBox::toggled, this, [this](bool on) {
        SwitchboardChanges c;
        c.includeChecklistInPdf = on;
        _change(c);
    });
    includeColumn->addWidget(m_includeInPdf);
    auto *includeSubtitle = new QLabel(
        QStringLiteral(
            "Visuele inspectie en Metingen en beproeving als geheel wel of niet in het rapport opnemen"),
        content);
    includeSubtitle->setWordWrap(true);
    includeSubtitle->setStyleSheet(
        AppTheme::css(u"color: @textSecondary; font-size: 12px; padding-left: 24px;"));
    includeColumn->addWidget(includeSubtitle);
    includeRow->addLayout(includeColumn, 1);
    m_eye = new QToolButton(content);
    m_eye->setObjectName(QStringLiteral("checklistEyeButton"));
    m_eye->setAutoRaise(true);
    m_eye->setIcon(screenIcon(QStringLiteral("visibility"), AppTheme::color(u"accent")));
    connect(m_eye, &QToolButton::clicked, this, [this] {
        _setChecklistShown(!m_showChecklist);
        const bool shown = m_showChecklist;
        // The view changes at once, while the preference is written in a later turn of the event
        // loop. The state is captured by value, so each write stores the state of its own click.
        QTimer::singleShot(0, this, [this, shown] {
            guarded(this, lcSwitchboard, "writing the checklist preference failed:", [shown] {
                Platform::preferences().setBool(showChecklistKey, shown);
            });
        });
    });
    includeRow->addWidget(m_eye, 0, Qt::AlignTop);
    column->addSpacing(8);
    column->addLayout(includeRow);

    // The checklists.
    m_checklists = new SwitchboardChecklistBlock(
        r, [this]() -> const std::optional<Switchboard> & { return m_record; },
        [this](const SwitchboardChanges &changes) { _change(changes); }, content);
    // The block was given a function that returns m_record instead of a copy, so it can read the
    // current record after other fields have changed it. Its own answers come back through
    // _change.
    column->addWidget(m_checklists);

    // Remarks.
    const auto remark = [&](const QString &label, const QString &text, const QString &name) {
        return addRecordTextField(column, content, label, 3, text, store, name);
    };
    column->addSpacing(8);
    m_opmerking = remark(QStringLiteral("Opmerking"), r.opmerking(), QStringLiteral("opmerkingField"));
    m_interneOpmerking = remark(QStringLiteral("Interne opmerking"), r.interneOpmerking(),
                                QStringLiteral("interneOpmerkingField"));

    // Electrical measurements.
    m_electricalHeading = foldHeading(QStringLiteral("Elektrische metingen"), content);
    m_electricalHeading->setObjectName(QStringLiteral("electricalHeading"));
    connect(m_electricalHeading, &QToolButton::clicked, this,
            [this] { _setElectricalOpen(!m_electricalOpen); });
    column->addWidget(m_electricalHeading, 0, Qt::AlignLeft);
    // This slot keeps the table's place under its heading. It is empty while the part is folded,
    // and _setElectricalOpen fills and clears it.
    m_tableSlot = new QVBoxLayout;
    column->addLayout(m_tableSlot);

    // Measurement groups of this switchboard.
    m_measurementsHeading = foldHeading(QStringLiteral("Meetgegevens"), content);
    m_measurementsHeading->setObjectName(QStringLiteral("measurementsHeading"));
    connect(m_measurementsHeading, &QToolButton::clicked, this,
            [this] { _setMeasurementsOpen(!m_measurementsOpen); });
    column->addWidget(m_measurementsHeading, 0, Qt::AlignLeft);
    m_sectionSlot = new QVBoxLayout;
    column->addLayout(m_sectionSlot);

    // Create a defect, save.
    column->addSpacing(16);
    m_createDefect = new QPushButton(screenIcon(QStringLiteral("warning"), Qt::white),
                                     QStringLiteral("Gebrek aanmaken"), content);
    m_createDefect->setObjectName(QStringLiteral("createDefectButton"));
    m_createDefect->setStyleSheet(AppTheme::css(u"QPushButton { background: @orange500; color: white; }"));
    connect(m_createDefect, &QPushButton::clicked, this, [this] {
        guarded(this, lcSwitchboard, "creating the defect failed:", [this] { _createDefect(); });
    });
    column->addWidget(m_createDefect);
    m_saveButton = new QPushButton(nlEn("Opslaan", "Save"), content);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _onSavePressed(); });
    column->addWidget(m_saveButton);
    column->addStretch(1);

    form.scroll->setWidget(content);
    m_body->addWidget(form.scroll);
    // Both flags may have been set before the widgets existed, so the setters run again to bring
    // the form in line with them. The measurement groups start folded and need no such call.
    _setChecklistShown(m_showChecklist);
    _setElectricalOpen(m_electricalOpen);
}

// ---- Storing ----

bool SwitchboardDetailView::_save(NumberTexts numbers)
{
    // Before the form is built there are no texts to read. The false tells _onSavePressed not to
    // confirm and _createDefect not to go on.
    if (!m_record || !m_name)
        return false;
    // Only the texts and the main switches are gathered here. Choices, photos and checklist
    // answers are already in m_record through _change, and copyWith carries over whatever these
    // changes leave unset.
    SwitchboardChanges c;
    c.name = m_name->text();
    c.location = m_locationRows[0]->text();
    c.locationA = m_locationRows[1]->text();
    c.locationB = m_locationRows[2]->text();
    c.opmerking = m_opmerking->text();
    c.interneOpmerking = m_interneOpmerking->text();
    const QList<HoofdschakelaarEntry> &entries = m_mainSwitches->entries();
    c.hoofdschakelaars = entries;
    // This must come before the resets below, because it can set the number columns that they take
    // out again while the user is typing.
    SwitchboardMainSwitches::applyFirstEntry(c, entries, *m_record);
    if (numbers == NumberTexts::beingTyped) {
        // The number columns keep what they hold until the field is left.
        c.cableCrossSection.reset();
        c.cableLength.reset();
        c.mainSwitchCurrent.reset();
        c.mainSwitchPoles.reset();
    } else {
        // An emptied field empties the stored current; a text that is no whole number keeps it.
        const QString current = m_shortCircuit->text();
        // With 6 stored, "10" gives 10, "2,5" keeps 6 and a field with only spaces empties the
        // current, since the text is trimmed for this test.
        if (current.trimmed().isEmpty())
            c.clearShortCircuitCurrent = true;
        else
            c.shortCircuitCurrent = SwitchboardMainSwitches::wholeNumber(current);
    }
    // m_record takes the new version only after the write has returned. A write that throws leaves
    // it as it was, and the texts are read again at the next store.
    const Switchboard next = m_record->copyWith(c);
    m_db.switchboards().updateSwitchboardDetails(next);
    m_record = next;
    // Reported last, when the record in memory and the stored row agree.
    if (m_callbacks.onSaved)
        m_callbacks.onSaved(next);
    return true;
}

// The change goes into m_record first because _save builds on it. If the write then fails, the
// change stays in memory and goes along with the next store. The store uses the settled mode, so a
// choice also takes over the short-circuit text as it stands.
void SwitchboardDetailView::_change(const SwitchboardChanges &changes)
{
    if (!m_record)
        return;
    m_record = m_record->copyWith(changes);
    guarded(this, lcSwitchboard, "storing failed:", [this] { _save(); });
}

// The flag stays false when _save throws as well as when there is nothing to store. In both cases
// the editor remains open without a confirmation, so the typed texts are still there for another
// try.
void SwitchboardDetailView::_onSavePressed()
{
    bool stored = false;
    guarded(this, lcSwitchboard, "storing failed:", [&] { stored = _save(); });
    if (!stored)
        return;
    showSavedAndLeave(this, m_callbacks.onClose);
}

// ---- Checklists ----

void SwitchboardDetailView::_setChecklistShown(bool shown)
{
    // The flag is kept even when the checklists do not exist yet, as the preference may be read
    // before the form is built.
    m_showChecklist = shown;
    if (!m_checklists)
        return;
    m_checklists->setVisible(shown);
    // The tooltip and the icon tell what the next click will do, not the present state: while the
    // list is shown, the icon is "visibility_off".
    m_eye->setToolTip(shown ? QStringLiteral("Lijst verbergen op scherm")
                            : QStringLiteral("Lijst tonen op scherm"));
    m_eye->setIcon(screenIcon(shown ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                              AppTheme::color(u"accent")));
}

// ---- Folding parts ----

void SwitchboardDetailView::_setElectricalOpen(bool open)
{
    // Folding destroys the table instead of hiding it. Opening it again builds a new one from
    // m_record, which already has each edit through _electricalChanged.
    m_electricalOpen = open;
    m_electricalHeading->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
    if (!open) {
        // The table is a child of the scroll area, so deleting it first also takes it out of
        // there; the other way round, this pointer would be deleted twice. The loop then removes
        // the scroll area. Deleting a layout item does not delete its widget, so both need a
        // delete.
        delete m_table;
        m_table = nullptr;
        while (QLayoutItem *item = m_tableSlot->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        return;
    }
    // Opening an open part keeps the present table, so the cell being edited and its cursor are
    // not lost.
    if (m_table || !m_record)
        return;
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("electricalTableScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table = new ElectricalMeasurementsTable(
        m_record->electricalMeasurements(),
        [this](const QString &key, const QString &text) { _electricalChanged(key, text); });
    scroll->setWidget(m_table);
    // There is no vertical scroll bar, so the area has to be at least as tall as the table, or the
    // lower rows would be cut off without a sign of it.
    scroll->setFixedHeight(m_table->height() + 16);
    m_tableSlot->addWidget(scroll);
}

// Works on a copy of the record's map, so the values of the other cells are kept. Typing "0,4" in
// "zcir_l1_n" stores the whole map twice more after the first character, once per keystroke. An
// emptied cell keeps its key with an empty text, which does not count as a stored value when the
// editor is next opened.
void SwitchboardDetailView::_electricalChanged(const QString &key, const QString &text)
{
    if (!m_record)
        return;
    OrderedTextMap map = m_record->electricalMeasurements();
    map.insert(key, text);
    SwitchboardChanges c;
    c.electricalMeasurements = map;
    _change(c);
}

// Works like the electrical table, but the section lies directly in its slot. Deleting the widget
// is enough here, since Qt then removes its layout item as well.
void SwitchboardDetailView::_setMeasurementsOpen(bool open)
{
    m_measurementsOpen = open;
    m_measurementsHeading->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
    if (!open) {
        delete m_section;
        m_section = nullptr;
        return;
    }
    // The section is tied to the row id of the switchboard, so the id is tested before it is
    // dereferenced below.
    if (m_section || !m_record || !m_record->id())
        return;
    m_section = new SwitchboardMeasurementsSection(m_inspectionId, *m_record->id(), m_db);
    m_sectionSlot->addWidget(m_section);
}

// ---- Photos ----

void SwitchboardDetailView::_removePhoto(int number)
{
    if (!m_record)
        return;
    // The view may be destroyed while the question is open. The guarded pointer turns null in that
    // case, and it must be tested before m_record, which is a member of the view.
    QPointer<SwitchboardDetailView> self(this);
    const bool yes = confirmPhotoRemoval(this, nlEn("Weet je zeker dat je deze foto wilt verwijderen?",
                                                    "Are you sure you want to remove this photo?"));
    if (!yes || !self || !m_record)
        return;
    guarded(this, lcSwitchboard, "removing the photo failed:", [&] {
        // The path is read before the change, because the new record no longer has it. The write
        // is done here and not through _change, which does not tell whether it succeeded: if it
        // throws, the lines that delete the file are not reached. Texts still being typed are left
        // to the next _save.
        const std::optional<QString> path = number == 1 ? m_record->photo1Path() : m_record->photo2Path();
        SwitchboardChanges c;
        (number == 1 ? c.clearPhoto1Path : c.clearPhoto2Path) = true;
        const Switchboard next = m_record->copyWith(c);
        m_db.switchboards().updateSwitchboardDetails(next);
        m_record = next;
        // Only a file of our own photos folder that no row names any more goes; a file an
        // imported row pointed to elsewhere stays where it is.
        if (path && !path->isEmpty())
            guarded(this, lcSwitchboard, "deleting the photo file failed:", [&] {
                // The row has been stored without the path by now, so this photo no longer counts
                // as a use of the file. The separate guard lets the slot be cleared and the owner
                // be told even if the deletion fails.
                m_services.photos.deleteOwnedFile(*path, m_db);
            });
        photo(number)->setPhotoPath(std::nullopt);
        if (m_callbacks.onSaved)
            m_callbacks.onSaved(next);
    });
}

// ---- Defect ----

void SwitchboardDetailView::_createDefect()
{
    // Storing first makes the defect start from the name and locations as they are on screen. If
    // nothing was stored, no defect is created.
    if (!_save() || !m_record)
        return;
    Defect::Fields f;
    f.location = m_record->location();
    f.locationA = m_record->locationA();
    f.locationB = m_record->locationB();
    f.installationComponent = m_record->installationComponent();
    f.naamCode = m_record->name();
    f.classification = QStringLiteral("Ge");
    f.sortOrder = 0;
    // The defect gets the values as they are now; a later change to the switchboard goes through
    // its own record and does not reach them.
    const qint64 defectId = m_db.defects().insertDefect(Defect(m_inspectionId, std::move(f)));
    // Without a navigator around the view the defect is still stored, but its page does not open.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(PageTargets::of(m_services).defectDetailPage(defectId, m_inspectionId, m_services));
}
