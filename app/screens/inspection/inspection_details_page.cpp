/*
 * Shows and saves the detail record of one inspection. The constructor puts up only a spinner and
 * queues _loadData; _load then reads the record, inserts one if there is none, builds the form
 * once and fills it. After that, edits go through _autoSave or _setSupply, which both derive a new
 * record from m_detail, write it and keep it as m_detail. The navigator's signal tells the page
 * when it is covered and uncovered, and uncovering leads to a fresh read. The look-up of building
 * data runs in the background and comes back through _applyBagResult, which ends in the same save.
 */
#include "screens/inspection/inspection_details_page.h"

#include "l10n/app_localizations.h"
#include "models/general_data.h"
#include "screens/inspection/steekproef_items_controller.h"
#include "screens/inspection/steekproef_section.h"
#include "screens/shared/page_targets.h"
#include "services/database/general_sections_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "utils/multi_select_value.h"
#include "utils/postcode_plaats.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/navigation_bar.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/snack_bar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStringList>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcDetails, "rovelin.details")

namespace {

// A height as a decimal number with a point and at least one decimal (12.3, 7.0).
QString hoogteText(double hoogte)
{
    // The shortest form that reads back as the same double, so 12.3 gives "12.3" without a tail of
    // rounding digits. A whole height such as 7.0 comes out as "7", without a point.
    QString text = QString::number(hoogte, 'g', QLocale::FloatingPointShortest);
    // "7" becomes "7.0", while "12.3" already has its point. Text in exponent form such as "1e+20"
    // is left as it is, since ".0" behind an exponent would no longer be a number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QWidget *gap(int height)
{
    // Made without a parent: the layout it is added to gives it one.
    auto *spacer = new QWidget;
    spacer->setFixedHeight(height);
    return spacer;
}

} // namespace

// ---- Options ----

const QStringList &InspectionDetailsPage::aardingsstelselOptions()
{
    // The list is made on the first call and lives until the program ends, so callers may keep the
    // reference. The chosen text itself goes into the record through _setSupply; after an entry is
    // reworded, existing records still hold the old wording.
    static const QStringList options = {QStringLiteral("TN-C"), QStringLiteral("TN-C-S"),
                                        QStringLiteral("TN-S"), QStringLiteral("TT")};
    return options;
}

const QStringList &InspectionDetailsPage::netaansluitingOptions()
{
    static const QStringList options = {QStringLiteral("230V 50Hz~"), QStringLiteral("230/400V 50Hz~")};
    return options;
}

const QStringList &InspectionDetailsPage::hoofdaansluitingOptions()
{
    // The values are text because the dropdown takes a QStringList and _setSupply passes the
    // choice on as a QString.
    static const QStringList options = {"25", "32", "35", "40", "50", "63", "80", "100", "125", "160", "250"};
    return options;
}

// Choices from this list and functions found by the look-up end up in the same m_gebouwfuncties,
// so both should use the same wording.
const std::vector<OptionGroup> &InspectionDetailsPage::gebouwfunctieGroups()
{
    static const std::vector<OptionGroup> groups = {
        {QString(),
         {"Bijeenkomstfunctie", "Bijeenkomstfunctie voor kinderopvang", "Celfunctie", "Gezondheidsfunctie",
          "Industriefunctie", "Kantoorfunctie", "Lichte industriefunctie", "Logiefunctie", "Logieverblijf",
          "Onderwijsfunctie", "Overige", "Sportfunctie", "Winkelfunctie", "Woonfunctie"}},
    };
    return groups;
}

// The chosen entries are joined into one stored text by joinMultiSelectValue and taken apart again
// in _fillFields. Entries that later NEN 1010 editions dropped stand in groups of their own and
// can still be chosen.
const std::vector<OptionGroup> &InspectionDetailsPage::bijzondereInstallatieGroups()
{
    static const std::vector<OptionGroup> groups = {
        {QString(), {"Niet van toepassing"}},
        {QStringLiteral("HOOFDSTUKKEN"),
         {"442 en 534 Overspanningsbeveiliging", "551 Laagspanningsopwekeenheden",
          "559 Verlichtingsarmaturen en verlichtingsinstallaties"}},
        {QStringLiteral("BIJZONDERE BEPALINGEN"),
         {"701 Ruimten met een bad of douche",
          "702 Zwembaden en fonteinen",
          "703 Ruimten en cabines met saunakachels",
          "704 Installaties op bouw- en sloopterreinen",
          "705 Bedrijfsruimten en bedrijfsterreinen voor landbouw, tuinbouw en veeteelt",
          "706 Nauwe geleidende ruimten",
          "708 Campings en vergelijkbare terreinen",
          "709 Jachthavens en vergelijkbare terreinen",
          "710 Medisch gebruikte ruimten",
          "711 Tentoonstellingen, shows en stands",
          QString::fromUtf8("712 Fotovoltaïsche systemen (PV-systemen)"),
          "713 Meubilair",
          "714 Installaties voor buitenverlichting",
          "715 Verlichtingsinstallaties met zeer lage spanning",
          "717 Verrijdbare of verplaatsbare eenheden",
          "718 Ruimten met een publieke functie en bedrijfsruimten",
          "721 Elektrische installaties in caravans en campers",
          "722 Laadinrichtingen voor elektrische voertuigen",
          "729 Ruimten met beperkte toegang bestemd voor bedieningshandelingen en onderhoud",
          "740 Tijdelijke elektrische installaties voor constructies, toestellen en kramen op kermissen, in "
          "attractieparken en circussen",
          "753 Verwarmingskabels en ingebouwde verwarmingssystemen"}},
        {QStringLiteral("Vervallen vanaf NEN 1010:2020"),
         {"723 Ruimten voor meting en beproeving", "724 Elektrolyseruimten",
          "754 Vochtige ruimten en ruimten met bijtende gassen, dampen of stoffen"}},
        {QStringLiteral("Vervallen vanaf NEN 1010:2015"),
         {"720 Gewone ruimten", "725 Elektrische bedrijfsruimten", "751 Stoffige ruimten",
          "752 Ruimten met brandgevaar", "758 Ruimten met zware mechanische stootbelasting",
          "761 Kabels in de grond", "763 Grond-, wegdek- en vloerverwarming anders dan voor ruimteverwarming",
          "773 Voeding van neoninstallaties en neontoestellen",
          QString::fromUtf8("781 Lasinstallaties – Lascabines"),
          "783 Brandpreventieve en -repressieve installaties"}},
    };
    return groups;
}

// ---- Set-up ----

InspectionDetailsPage::InspectionDetailsPage(qint64 inspectionId, ScreenServices services,
                                             BagEndpoints bagEndpoints, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_services(services), m_db(services.stores),
      m_bag(std::move(bagEndpoints)),
      m_sampling(new SteekproefItemsController(inspectionId, services.stores, this))
{
    setObjectName(QStringLiteral("inspectionDetailsPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(AppLocalizations::current().inspectionDetails());
    m_navBar = new InspectionNavBar(m_inspectionId, true, std::nullopt, false, this);

    // The spinner page goes in first, and a QStackedWidget makes its first page current, so it
    // shows until _load switches to the form that _build adds.
    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_body->addWidget(loadingPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_navBar);
    layout->addWidget(m_body, 1);

    // The zero timer runs the load from the event loop, once the constructor has returned. By then
    // the caller has had the chance to put the page into a navigator, which _mounted checks during
    // the load. If the page is deleted first, the timer call is dropped.
    QTimer::singleShot(0, this, &InspectionDetailsPage::_loadData);
}

InspectionDetailsPage::~InspectionDetailsPage()
{
    // Cut first, so that a page change reported during teardown cannot start a reload. The child
    // widgets still exist here, because QWidget deletes them after this body, so _autoSave can
    // read them.
    disconnect(m_navigatorConnection);
    // Every change is already written. A page that another page still covered may hold texts
    // that the page on top has since changed (a report template): writing them back would
    // undo that, so only the page the user left writes once more.
    if (!m_covered && !m_loading)
        guarded(this, lcDetails, "saving the inspection details", [this] { _autoSave(); });
}

// True while the page is in the navigator's stack, at whatever depth. A page without a navigator
// also counts as mounted, so it works when it stands on its own. Ask this again after anything
// that lets events run, such as a dialog or the look-up, before touching controls or opening
// pages.
bool InspectionDetailsPage::_mounted() const
{
    const Navigator *navigator = Navigator::of(this);
    return !navigator || navigator->indexOf(const_cast<InspectionDetailsPage *>(this)) >= 0;
}

void InspectionDetailsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // One connection is enough for the life of the page; without this test each further show would
    // add another and a single return would reload several times. If no navigator was found, the
    // connection is still empty and the next show tries again.
    if (m_navigatorConnection)
        return;
    if (Navigator *navigator = Navigator::of(this)) {
        m_navigatorConnection =
            connect(navigator, &Navigator::topPageChanged, this, &InspectionDetailsPage::_onTopPageChanged);
    }
}

// Turns the navigator's reports into one reload per return: another page on top sets m_covered,
// and this page on top again clears it and reads the record anew.
void InspectionDetailsPage::_onTopPageChanged(QWidget *top)
{
    const Navigator *navigator = Navigator::of(this);
    // A page that has been taken out of the stack ignores the report. Otherwise it would mark
    // itself as covered, and the destructor would skip its last save.
    if (!navigator || navigator->indexOf(this) < 0)
        return;
    if (top != this) {
        m_covered = true;
        return;
    }
    // The page can be reported on top without having been covered, for instance when it has just
    // been pushed. What it shows is then still current.
    if (!m_covered)
        return;
    m_covered = false;
    guardedLoad(this, lcDetails, "reloading the inspection details", [this] { _reloadRecord(); });
}

// ---- Loading ----

void InspectionDetailsPage::_loadData()
{
    guardedLoad(this, lcDetails, "loading the inspection details", [this] { _load(); });
}

// The reads come first, into locals, so a read that throws leaves the members and controls as they
// were.
void InspectionDetailsPage::_load()
{
    const std::vector<Standard> reasons = m_db.standards().getStandards(QStringLiteral("inspection_reason"));
    const std::vector<Standard> scopes = m_db.standards().getStandards(QStringLiteral("inspection_scope"));
    std::optional<InspectionDetail> detail = m_db.generalSections().getInspectionDetail(m_inspectionId);
    // An inspection opened here for the first time has no detail record. One is inserted with just
    // the inspection id and read back, so that m_detail holds what the database holds. The later
    // saves are updates and need this row.
    if (!detail) {
        m_db.generalSections().insertInspectionDetail(InspectionDetail(m_inspectionId));
        detail = m_db.generalSections().getInspectionDetail(m_inspectionId);
    }
    std::vector<SteekproefItem> items = m_db.generalSections().getSteekproefItems(m_inspectionId);
    // A page that has already left the navigator builds nothing.
    if (!_mounted())
        return;

    m_detail = detail;
    m_sampling->setItems(std::move(items));
    m_reasonChoices.clear();
    for (const Standard &reason : reasons)
        m_reasonChoices << reason.displayName();
    m_scopeStandards = scopes;
    // An empty stored value becomes nullopt, and _fromFields turns nullopt back into empty text.
    // No control here edits it; the value is only carried through each save.
    m_typeRapport = detail && !detail->typeRapport().isEmpty() ? std::optional<QString>(detail->typeRapport())
                                                               : std::nullopt;
    // Still true only until a load has succeeded. A later _loadData refills the existing controls
    // instead of building a second set.
    if (m_loading)
        _build();
    // The fields are filled while m_loading is still true, so a control that reports the change
    // runs into _autoSave and returns at once. With the flag cleared earlier, a half-filled form
    // could be written over the record.
    _fillFields();
    m_loading = false;
    m_body->setCurrentWidget(m_scroll);
}

// Runs when the covering page has gone. It reads the record and the sampling items again, because
// that page may have changed them; without this the next _autoSave would write the old texts from
// the controls over the newer ones. The reason and scope choices stay as _load read them. If there
// is no record, the form keeps what it shows.
void InspectionDetailsPage::_reloadRecord()
{
    if (m_loading)
        return;
    const std::optional<InspectionDetail> detail = m_db.generalSections().getInspectionDetail(m_inspectionId);
    if (!detail)
        return;
    m_detail = detail;
    m_typeRapport =
        detail->typeRapport().isEmpty() ? std::nullopt : std::optional<QString>(detail->typeRapport());
    m_sampling->setItems(m_db.generalSections().getSteekproefItems(m_inspectionId));
    _fillFields();
}

void InspectionDetailsPage::_fillFields()
{
    if (!m_detail)
        return;
    const InspectionDetail &d = *m_detail;
    // These names are the keys under which _build registers the text fields. A new text field
    // needs the same name in three places: in _build, here and in _fromFields.
    const QList<QPair<QString, QString>> texts = {
        {"oppervlakte", d.oppervlakte()},
        {"gebouwhoogte", d.gebouwhoogte()},
        {"scopeDescription", d.scopeDescription()},
        {"notInspectedParts", d.notInspectedParts()},
        {"notInspectedReason", d.notInspectedReason()},
        {"performedAccordingTo", d.performedAccordingTo()},
        {"testedAgainst", d.testedAgainst()},
        {"inleidingToelichting", d.inleidingToelichting()},
        {"methodeVisueleInspectie", d.methodeVisueleInspectie()},
        {"methodeMetingen", d.methodeMetingen()},
        {"methodeAanvullendOnderzoek", d.methodeAanvullendOnderzoek()},
        {"methodeCriteria", d.methodeCriteria()},
    };
    for (const auto &[field, text] : texts) {
        // A name that is not registered is skipped, and an input that already shows the right text
        // is not touched.
        if (CustomTextField *input = textField(field); input && input->text() != text)
            input->setText(text);
    }
    if (m_bouwjaar->text() != d.bouwjaar())
        m_bouwjaar->setText(d.bouwjaar());
    m_reason = d.inspectionReason();
    // The stored text is split into a list, which goes both to the member and to the field.
    // _fromFields joins the members again and does not ask the fields, so the two must be set
    // together.
    m_gebouwfuncties = splitMultiSelectValue(d.gebouwfunctie());
    m_bijzondereInstallaties = splitMultiSelectValue(d.bijzondereInstallatie());
    m_gebouwfunctie->setSelected(m_gebouwfuncties);
    m_bijzondereInstallatie->setSelected(m_bijzondereInstallaties);
    m_aardingsstelsel->setValue(d.aardingsstelsel());
    m_netaansluiting->setValue(d.netaansluiting());
    m_hoofdaansluiting->setValue(d.hoofdaansluiting());
    // The choices go in before the value, so the stored reason is set against the current list.
    m_reasonDropdown->setItems(m_reasonChoices);
    m_reasonDropdown->setValue(m_reason);
    m_steekproef->setItems(m_sampling->items());
}

// Runs once, from the first successful load. m_reasonChoices and m_scopeStandards must be set
// before it, because they decide the items of the reason dropdown and whether the button for
// standard texts exists. The controls are made here but filled by _fillFields.
void InspectionDetailsPage::_build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    // Made without a parent; m_body takes ownership when the finished form is added at the end.
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("detailsList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("detailsContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(8);

    // Makes a text field and registers it under its name, but leaves placing it in a layout to the
    // caller. A change in one field saves the whole form, not just that field.
    const auto text = [&](const QString &field, const QString &label, int maxLines,
                          CustomTextField::KeyboardType keyboard = CustomTextField::KeyboardType::Text) {
        CustomTextField::Config config;
        config.label = label;
        config.maxLines = maxLines;
        config.keyboardType = keyboard;
        config.onChanged = [this](const QString &) {
            guarded(this, lcDetails, "saving", [this] { _autoSave(); });
        };
        auto *input = new CustomTextField(config, content);
        input->setObjectName(field);
        m_textFields.append({field, input});
        return input;
    };
    // The supply dropdowns do not use _autoSave: their callback passes the field name and value to
    // _setSupply, which changes that one field of the record.
    const auto supply = [&](const QString &field, const QString &label, const QStringList &options) {
        CustomDropdown::Config config;
        config.label = label;
        config.items = options;
        config.sortItems = true;
        // The name is captured by value because the callback lives on after this helper has
        // returned, when a reference to its argument would dangle.
        config.onChanged = [this, field](const QString &value) {
            guarded(this, lcDetails, "saving the supply", [&] { _setSupply(field, value); });
        };
        auto *dropdown = new CustomDropdown(config, content);
        dropdown->setObjectName(field);
        return dropdown;
    };

    // Supply.
    column->addWidget(new SectionHeader(QStringLiteral("Netaansluiting"), nullptr, content));
    m_aardingsstelsel = supply(QStringLiteral("aardingsstelsel"), QStringLiteral("Aardingsstelsel"),
                               aardingsstelselOptions());
    m_netaansluiting =
        supply(QStringLiteral("netaansluiting"), QStringLiteral("Netaansluiting"), netaansluitingOptions());
    m_hoofdaansluiting = supply(QStringLiteral("hoofdaansluiting"), QStringLiteral("Hoofdaansluiting"),
                                hoofdaansluitingOptions());
    column->addWidget(m_aardingsstelsel);
    column->addWidget(m_netaansluiting);
    column->addWidget(m_hoofdaansluiting);

    // Building.
    column->addWidget(new SectionHeader(QStringLiteral("Gebouw"), nullptr, content));
    m_bagButton = new QPushButton(content);
    m_bagButton->setObjectName(QStringLiteral("bagButton"));
    // The selectors rely on the object name set above. The side padding of 24 px is also the x
    // position at which _updateBagButton puts the spinner, so change both together.
    m_bagButton->setStyleSheet(
        QStringLiteral(
            "QPushButton#bagButton { background: transparent; border: 1px solid %1; padding: 10px 24px;"
            " font-size: 14px; }"
            "QPushButton#bagButton:hover { background: %2; }")
            .arg(AppTheme::colors().outline.name(), AppTheme::colors().surfaceContainer.name()));
    m_bagButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A child of the button, so it is placed in the button's own coordinates and moves along with
    // it.
    m_bagSpinner = new BusySpinner(m_bagButton, 18);
    m_bagSpinner->setFixedSize(18, 18);
    m_bagSpinner->hide();
    connect(m_bagButton, &QPushButton::clicked, this,
            [this] { guarded(this, lcDetails, "fetching building data", [this] { _fetchFromBag(); }); });
    column->addWidget(m_bagButton, 0, Qt::AlignLeft);
    // Sets the button's first text and icon. It uses both the button and the spinner, so both must
    // exist by now.
    _updateBagButton();

    // The callback reads m_gebouwfunctie only when a choice is made, long after this assignment.
    // _setSelection uses that pointer to tell the two multi-select fields apart.
    m_gebouwfunctie = new MultiSelectField(
        QStringLiteral("Gebouwfunctie volgens Bbl"), gebouwfunctieGroups(),
        [this](const QStringList &s) { _setSelection(m_gebouwfunctie, s); }, content);
    m_gebouwfunctie->setObjectName(QStringLiteral("gebouwfunctie"));
    column->addWidget(m_gebouwfunctie);
    m_bijzondereInstallatie = new MultiSelectField(
        QStringLiteral("Bijzondere installatie of ruimte"), bijzondereInstallatieGroups(),
        [this](const QStringList &s) { _setSelection(m_bijzondereInstallatie, s); }, content);
    m_bijzondereInstallatie->setObjectName(QStringLiteral("bijzondereInstallatie"));
    column->addWidget(m_bijzondereInstallatie);
    m_bouwjaar = new BouwjaarField(
        [this](const QString &) { guarded(this, lcDetails, "saving", [this] { _autoSave(); }); }, content);
    column->addWidget(m_bouwjaar);
    auto *sizes = new QHBoxLayout;
    sizes->setSpacing(12);
    sizes->addWidget(text(QStringLiteral("oppervlakte"), l10n.gebruiksoppervlakte(), 1,
                          CustomTextField::KeyboardType::Number),
                     1);
    sizes->addWidget(text(QStringLiteral("gebouwhoogte"), l10n.gebouwhoogte(), 1,
                          CustomTextField::KeyboardType::DecimalNumber),
                     1);
    column->addLayout(sizes);

    // Scope.
    column->addWidget(new SectionHeader(l10n.scope(), nullptr, content));
    // Without scope texts there is nothing to pick: no button is made and m_chooseFromStandards
    // stays null. As the form is built once, this choice holds for the life of the page.
    if (!m_scopeStandards.empty()) {
        m_chooseFromStandards =
            new QPushButton(screenIcon(QStringLiteral("playlist_add"), AppTheme::colors().primary),
                            l10n.chooseFromStandards(), content);
        m_chooseFromStandards->setObjectName(QStringLiteral("chooseFromStandards"));
        m_chooseFromStandards->setProperty("variant", QStringLiteral("text"));
        connect(m_chooseFromStandards, &QPushButton::clicked, this, [this] {
            guarded(this, lcDetails, "adding a scope text", [this] { _pickScopeDescription(); });
        });
        column->addWidget(m_chooseFromStandards, 0, Qt::AlignRight);
    }
    column->addWidget(text(QStringLiteral("scopeDescription"), l10n.scopeDescription(), 4));
    column->addWidget(text(QStringLiteral("notInspectedParts"), l10n.notInspected(), 3));
    column->addWidget(text(QStringLiteral("notInspectedReason"), l10n.notInspectedReason(), 3));
    // The controller makes the section and holds its items; _fillFields passes the items on to it.
    m_steekproef = m_sampling->buildSection(content);
    column->addWidget(m_steekproef);

    // Assumptions.
    column->addWidget(new SectionHeader(l10n.assumptions(), nullptr, content));
    CustomDropdown::Config reason;
    reason.label = l10n.inspectionReason();
    reason.items = m_reasonChoices;
    reason.sortItems = true;
    reason.onChanged = [this](const QString &value) {
        // Set before the save, because _fromFields takes the reason from this member and not from
        // the dropdown.
        m_reason = value;
        guarded(this, lcDetails, "saving", [this] { _autoSave(); });
    };
    m_reasonDropdown = new CustomDropdown(reason, content);
    m_reasonDropdown->setObjectName(QStringLiteral("inspectionReason"));
    column->addWidget(m_reasonDropdown);
    column->addWidget(text(QStringLiteral("performedAccordingTo"), l10n.performedAccording(), 3));
    column->addWidget(text(QStringLiteral("testedAgainst"), l10n.testedAgainst(), 3));
    column->addWidget(text(QStringLiteral("inleidingToelichting"), l10n.inleidingToelichting(), 3));

    // Method.
    column->addWidget(new SectionHeader(l10n.methode(), nullptr, content));
    const QList<QPair<QString, QString>> methods = {
        {QStringLiteral("methodeVisueleInspectie"), l10n.visualInspectionText()},
        {QStringLiteral("methodeMetingen"), l10n.measurements()},
        {QStringLiteral("methodeAanvullendOnderzoek"), l10n.additionalResearchText()},
        {QStringLiteral("methodeCriteria"), l10n.methodeCriteria()},
    };
    // Each section brings its own text field. Registering that field by name lets _fillFields and
    // _fromFields handle it like the ones made by the helper above.
    for (const auto &[field, title] : methods) {
        auto *section = new MethodeSubSection(
            title, [this](const QString &) { guarded(this, lcDetails, "saving", [this] { _autoSave(); }); },
            content);
        section->field()->setObjectName(field);
        m_textFields.append({field, section->field()});
        column->addWidget(section);
    }

    column->addWidget(gap(16));
    m_next = new QPushButton(l10n.next(), content);
    m_next->setObjectName(QStringLiteral("nextButton"));
    connect(m_next, &QPushButton::clicked, this,
            [this] { guarded(this, lcDetails, "moving on", [this] { _next(); }); });
    column->addWidget(m_next);
    column->addStretch(1);

    // The scroll area takes ownership of the content, and with it of the controls inside.
    m_scroll->setWidget(content);
    m_body->addWidget(m_scroll);
}

// ---- Controls ----

CustomDropdown *InspectionDetailsPage::dropdown(const QString &field) const
{
    // Before the form is built these pointers are null, so the result is nullptr then, just as for
    // an unknown name.
    for (CustomDropdown *d : {m_aardingsstelsel, m_netaansluiting, m_hoofdaansluiting, m_reasonDropdown}) {
        if (d && d->objectName() == field)
            return d;
    }
    return nullptr;
}

// Looks a field up by its registered name; the result is nullptr for an unknown name and for any
// name before _build has run.
CustomTextField *InspectionDetailsPage::textField(const QString &field) const
{
    for (const auto &[name, input] : m_textFields) {
        if (name == field)
            return input;
    }
    return nullptr;
}

// ---- Saving ----

InspectionDetail InspectionDetailsPage::_fromFields() const
{
    // An unregistered name gives empty text instead of an error, and that empty text would be
    // saved. The names below must therefore match the ones used in _build exactly.
    const auto t = [this](const char *field) {
        const CustomTextField *input = textField(QString::fromLatin1(field));
        return input ? input->text() : QString();
    };
    InspectionDetailChanges c;
    c.scopeDescription = t("scopeDescription");
    c.notInspectedParts = t("notInspectedParts");
    c.notInspectedReason = t("notInspectedReason");
    c.inspectionReason = m_reason;
    c.performedAccordingTo = t("performedAccordingTo");
    c.testedAgainst = t("testedAgainst");
    c.methodeVisueleInspectie = t("methodeVisueleInspectie");
    c.methodeMetingen = t("methodeMetingen");
    c.methodeAanvullendOnderzoek = t("methodeAanvullendOnderzoek");
    c.methodeCriteria = t("methodeCriteria");
    c.inleidingToelichting = t("inleidingToelichting");
    c.bouwjaar = m_bouwjaar ? m_bouwjaar->text() : QString();
    c.oppervlakte = t("oppervlakte");
    c.gebouwhoogte = t("gebouwhoogte");
    // Taken from the member lists, which _setSelection, _fillFields and _applyBagResult keep equal
    // to what the fields show.
    c.gebouwfunctie = joinMultiSelectValue(m_gebouwfuncties);
    c.bijzondereInstallatie = joinMultiSelectValue(m_bijzondereInstallaties);
    c.typeRapport = m_typeRapport.value_or(QString());
    // The three supply values are not among the changes above. They come along from m_detail,
    // where _setSupply has put them.
    return m_detail->copyWith(c);
}

void InspectionDetailsPage::_autoSave()
{
    // Nothing is written before the first fill is complete, nor when no record could be read.
    if (!m_detail || m_loading)
        return;
    const InspectionDetail updated = _fromFields();
    // The write comes before the assignment. If it throws, m_detail still holds the last record
    // that was stored, and the next change tries again with the full form.
    m_db.generalSections().updateInspectionDetail(updated);
    m_detail = updated;
}

// Changes one supply value of the current record. The text fields need not be read, because their
// own changes have already gone into m_detail through _autoSave.
void InspectionDetailsPage::_setSupply(const QString &field, const QString &value)
{
    if (!m_detail)
        return;
    InspectionDetailChanges c;
    // A name other than the first two counts as hoofdaansluiting, so a fourth supply field needs a
    // branch of its own here.
    if (field == QLatin1String("aardingsstelsel"))
        c.aardingsstelsel = value;
    else if (field == QLatin1String("netaansluiting"))
        c.netaansluiting = value;
    else
        c.hoofdaansluiting = value;
    const InspectionDetail updated = m_detail->copyWith(c);
    m_db.generalSections().updateInspectionDetail(updated);
    m_detail = updated;
}

// The member list is set first, as _autoSave reads it and not the field. A field other than
// m_gebouwfunctie is taken to be m_bijzondereInstallatie.
void InspectionDetailsPage::_setSelection(MultiSelectField *field, const QStringList &selection)
{
    (field == m_gebouwfunctie ? m_gebouwfuncties : m_bijzondereInstallaties) = selection;
    field->setSelected(selection);
    guarded(this, lcDetails, "saving", [this] { _autoSave(); });
}

// ---- Building data ----

void InspectionDetailsPage::_updateBagButton()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_bagButton->setEnabled(!m_lookupRunning);
    m_bagButton->setIconSize(QSize(18, 18));
    if (m_lookupRunning) {
        // The spinner takes the place of the icon.
        QPixmap blank(18, 18);
        // The transparent icon has the size of the real one, so the text keeps its distance and
        // leaves a gap for the spinner.
        blank.fill(Qt::transparent);
        m_bagButton->setIcon(QIcon(blank));
        m_bagButton->setText(l10n.bagLookupInProgress());
        // Centred by height: in a button 40 px high the 18 px spinner gets y = (40 - 18) / 2 = 11.
        m_bagSpinner->move(24, (m_bagButton->height() - m_bagSpinner->height()) / 2);
        m_bagSpinner->show();
    } else {
        m_bagSpinner->hide();
        m_bagButton->setIcon(menuIcon(QStringLiteral("home"), AppTheme::colors().primary));
        m_bagButton->setText(l10n.fetchFromBag());
    }
}

void InspectionDetailsPage::_fetchFromBag()
{
    // Also stops direct calls, since this method is public and can be reached without the button.
    if (m_lookupRunning || m_loading)
        return;
    const AppLocalizations &l10n = AppLocalizations::current();
    // Values that are already there are replaced only after the user agrees. An empty form goes
    // straight to the look-up.
    const bool filled = !m_bouwjaar->text().isEmpty() ||
                        !textField(QStringLiteral("oppervlakte"))->text().isEmpty() ||
                        !m_gebouwfuncties.isEmpty();
    if (filled &&
        !ConfirmDialog::ask(this, l10n.bagOverwriteTitle(), l10n.bagOverwriteConfirm(),
                            l10n.bagOverwriteButton(), l10n.cancel(), ConfirmDialog::Kind::PlainOverwriting))
        return;

    // Set after the question, so that cancelling leaves the button as it was, and before the
    // address is read, so that the button changes at once.
    m_lookupRunning = true;
    _updateBagButton();
    QString straat;
    QString postcodePlaats;
    try {
        // The look-up uses the inspection address from the general data. Without that record both
        // texts stay empty and the look-up is still started.
        if (const std::optional<GeneralData> general =
                m_db.generalSections().getGeneralData(m_inspectionId)) {
            straat = general->inspectionAddressStreet();
            postcodePlaats = combineerPostcodePlaats(general->inspectionAddressPostalCode(),
                                                     general->inspectionAddressCity());
        }
    } catch (...) {
        // The callbacks that normally clear the flag are not set up yet. Without this reset a
        // failed read would leave the button disabled for good; the error itself goes on to the
        // caller.
        m_lookupRunning = false;
        _updateBagButton();
        throw;
    }

    // The page can be deleted while the look-up runs; the QPointer then becomes null and the
    // callbacks stop. The service is copied for the same reason: the background work uses its own
    // copy and not a member of the page.
    const QPointer<InspectionDetailsPage> self(this);
    const BagService service = m_bag;
    runInBackground(
        this, [service, straat, postcodePlaats] { return service.lookup(straat, postcodePlaats); },
        [self](const BagResult &result) {
            // A page that has left the navigator takes no result, even if the object still exists.
            if (!self || !self->_mounted())
                return;
            guarded(self, lcDetails, "filling the building data", [&] { self->_applyBagResult(result); });
            // Checked again because the page may have gone during the step above. The flag is
            // cleared after that step, so a new look-up cannot start while the values are still
            // being filled in.
            if (!self)
                return;
            self->m_lookupRunning = false;
            self->_updateBagButton();
        },
        [self](std::exception_ptr error) {
            if (!self || !self->_mounted())
                return;
            // Rethrowing is the way to find out what an exception_ptr holds. The two look-up
            // errors carry a message for the user; other errors go only to the log. In each case
            // the button becomes usable again below.
            try {
                std::rethrow_exception(error);
            } catch (const BagNotFoundException &e) {
                SnackBar::show(self, e.message());
            } catch (const BagLookupException &e) {
                SnackBar::show(self, e.message());
            } catch (const std::exception &e) {
                qCWarning(lcDetails) << "building data look-up failed:" << errorText(e);
            } catch (...) {
                qCWarning(lcDetails) << "building data look-up failed";
            }
            self->m_lookupRunning = false;
            self->_updateBagButton();
        });
}

// Takes over just the values the registers gave; a field without a result keeps what it had. A
// year 1985 goes in as "1985", a height of 7 as "7.0" by way of hoogteText.
void InspectionDetailsPage::_applyBagResult(const BagResult &result)
{
    if (result.bouwjaar())
        m_bouwjaar->setText(QString::number(*result.bouwjaar()));
    if (result.oppervlakte())
        textField(QStringLiteral("oppervlakte"))->setText(QString::number(*result.oppervlakte()));
    if (!result.gebruiksfuncties().isEmpty()) {
        // Replaces the earlier selection rather than adding to it, in the member and the field
        // alike.
        m_gebouwfuncties = result.gebruiksfuncties();
        m_gebouwfunctie->setSelected(m_gebouwfuncties);
    }
    if (result.gebouwhoogte())
        textField(QStringLiteral("gebouwhoogte"))->setText(hoogteText(*result.gebouwhoogte()));
    // One explicit save after all values are in, so that the result is stored whether or not the
    // controls report the new texts. The message comes after it, so success is shown only once the
    // write has gone through.
    _autoSave();
    if (_mounted())
        SnackBar::show(this, AppLocalizations::current().bagLookupSuccess(result.weergavenaam()));
}

// ---- Scope ----

void InspectionDetailsPage::_pickScopeDescription()
{
    if (m_scopeStandards.empty())
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("scopeDialog"));
    dialog.setWindowTitle(AppLocalizations::current().catInspectionScope());
    auto *column = new QVBoxLayout(&dialog);
    auto *title = new QLabel(AppLocalizations::current().catInspectionScope(), &dialog);
    QFont tf = title->font();
    tf.setPixelSize(20);
    title->setFont(tf);
    column->addWidget(title);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("scopeList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(QStringLiteral("QListWidget { border: none; padding: 0; }"));
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The entries are added in the order of m_scopeStandards and the list is not sorted, so a row
    // number is also an index into that vector.
    for (const Standard &standard : m_scopeStandards) {
        auto *entry = new QWidget;
        auto *lines = new QVBoxLayout(entry);
        lines->setContentsMargins(8, 6, 8, 6);
        lines->setSpacing(2);
        auto *name = new QLabel(standard.displayName(), entry);
        QFont nf = name->font();
        nf.setWeight(QFont::DemiBold);
        name->setFont(nf);
        name->setWordWrap(true);
        auto *value = new QLabel(standard.value(), entry);
        value->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 12px;"));
        value->setWordWrap(true);
        lines->addWidget(name);
        lines->addWidget(value);
        // The constructor appends the item to the list. A list item does not take its size from
        // the widget laid over it, so the size hint has to be set by hand; the list then owns the
        // widget.
        auto *item = new QListWidgetItem(list);
        item->setSizeHint(entry->sizeHint());
        list->setItemWidget(item, entry);
    }
    column->addWidget(list);
    // Stays -1 until an entry is taken, which tells a real choice from a closed dialog.
    int chosen = -1;
    const auto choose = [&](QListWidgetItem *item) {
        chosen = list->row(item);
        dialog.accept();
    };
    // Click and activation both lead here. If one action fires both signals, the second call just
    // sets the same row again.
    connect(list, &QListWidget::itemClicked, &dialog, choose);
    connect(list, &QListWidget::itemActivated, &dialog, choose);
    // The arrow keys move the choice from the first entry on; Enter takes it.
    list->setCurrentRow(0);
    list->setFocus();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Annuleren"), &dialog);
    cancel->setObjectName(QStringLiteral("scopeCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press this
    // one instead of taking the marked entry.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    // The height follows the first row, with 160 px for the title, buttons and margins, up to 560.
    // With rows of 50 px, 3 entries give 310; 10 entries would give 660 and are held at 560, where
    // the list scrolls.
    dialog.resize(520, std::min(560, list->sizeHintForRow(0) * int(m_scopeStandards.size()) + 160));
    // exec runs its own event loop, so the page may have left the navigator in the meantime.
    // Cancel and Escape also end here, with the description unchanged.
    if (dialog.exec() != QDialog::Accepted || chosen < 0 || !_mounted())
        return;

    CustomTextField *description = textField(QStringLiteral("scopeDescription"));
    const QString current = description->text();
    const QString value = m_scopeStandards.at(size_t(chosen)).value();
    // The text is added on a new line and replaces nothing: "A" with choice "B" becomes "A", a
    // line break and "B". An empty field gets just "B", without a leading blank line.
    description->setText(current.isEmpty() ? value : current + QLatin1Char('\n') + value);
    // The cursor goes behind the added text, so typing continues there. The pointer is tested
    // because a text field need not have a multi-line editor.
    if (QPlainTextEdit *edit = description->plainTextEdit())
        edit->moveCursor(QTextCursor::End);
    _autoSave();
}

// ---- Next ----

void InspectionDetailsPage::_next()
{
    // Saved before the menu opens, so that pages reached from it read the current record from the
    // database.
    _autoSave();
    if (!_mounted())
        return;
    // The menu is pushed on top and this page stays in the stack below. The navigator's report
    // then marks it as covered, and coming back reloads it. Without a navigator the step ends
    // after the save.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(
            PageTargets::of(m_services).modulePage(ModulePage::inspectionMenu, m_inspectionId, m_services));
}
