/*
 * Builds the menu page of one inspection: a column of cards, each tied to a part of the
 * inspection, with a button below that completes or reopens it. Data takes one path: _load reads
 * everything into locals, copies it to the fields, and _rebuild draws the page from those fields
 * alone. User actions write to the database first, then change the matching field and call
 * _rebuild, or reload when an opened page closes. A fire-alarm inspection (m_brandmeld) gets tab
 * cards in place of the report-type card and the module cards. Dialogs and database calls may
 * outlast the page, so code after them checks a QPointer or mounted() before it touches the page
 * again.
 */
#include "screens/inspection/inspection_menu_page.h"

#include "domain/inleiding_placeholders.h"
#include "l10n/app_localizations.h"
#include "models/brandmeld_installatie.h"
#include "models/defect.h"
#include "models/final_assessment.h"
#include "models/herstel.h"
#include "models/inspection.h"
#include "models/inspection_detail.h"
#include "models/noodverlichting_installation.h"
#include "models/solar_installation.h"
#include "models/switchboard.h"
#include "models/tekening.h"
#include "screens/inspection/menu_card.h"
#include "screens/inspection/module_visibility_dialog.h"
#include "screens/inspection/type_rapport_card.h"
#include "services/database/brandmeld_store.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/maak_brandmeld_installatie.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/load_failure_view.h"
#include "widgets/menu_icons.h"
#include "widgets/navigation_bar.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

#include <QEvent>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

// Shared by the load-failure view and the guarded calls below, so trouble on this page is logged
// under one category.
Q_LOGGING_CATEGORY(lcMenu, "rovelin.menu")

namespace {

// Still on the page stack (or on no stack at all): after a wait the page may have been popped.
bool mounted(const QPointer<InspectionMenuPage> &page)
{
    // The QPointer turns null once the widget is destroyed, so this test must come before the
    // pointer is used.
    if (!page)
        return false;
    // A popped page can still exist for a while, so being alive is not enough: its index on the
    // stack must be 0 or higher. A page shown without a navigator counts as mounted.
    const Navigator *navigator = Navigator::of(page);
    return !navigator || navigator->indexOf(page.data()) >= 0;
}

// The caller's layout takes ownership. The one-pixel line is drawn in the middle of the fixed
// height, so 17 leaves 8 pixels above it and 8 below.
QWidget *divider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("menuDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(AppTheme::css(u"color: @menuDivider;"));
    line->setFixedHeight(17);
    return line;
}

QWidget *gap(int height)
{
    auto *spacer = new QWidget;
    spacer->setFixedHeight(height);
    return spacer;
}

} // namespace

// Builds the lasting frame only: bar, navigation bar, spinner, scroll area and the report-type
// card. The database is not read here, and the cards around the type card come from _rebuild once
// the data is in.
InspectionMenuPage::InspectionMenuPage(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_services(services), m_db(services.database)
{
    setObjectName(QStringLiteral("inspectionMenuPage"));

    m_appBar = new AppBar(this);
    m_visibilityButton = m_appBar->addIconAction(
        menuIcon(QStringLiteral("visibility"), AppTheme::colors().onSurface), QString());
    m_visibilityButton->setObjectName(QStringLiteral("visibilityButton"));
    connect(m_visibilityButton, &QToolButton::clicked, this,
            &InspectionMenuPage::_showModuleVisibilityDialog);

    m_navBar = new InspectionNavBar(m_inspectionId, false, std::nullopt, m_brandmeld, this);

    // _rebuild picks these pages by number: 0 is the spinner and 1 the menu list. A page inserted
    // ahead of the scroll area would shift those numbers.
    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_body->addWidget(loadingPage);
    // The view is handed _load as its work and _loadData starts it through load(), so a first load
    // and a repeated one take the same path.
    m_loadFailure = new LoadFailureView(m_body, lcMenu, "loading the inspection menu", [this] { _load(); });

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("menuList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("menuListContent"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 16);
    // No spacing here: the parts above and below the type card bring their own margins, so a
    // hidden part leaves no empty strip behind.
    column->setSpacing(0);
    // Made once and kept for the life of the page. _rebuild places m_before above it and m_after
    // directly below it, using the card as its anchor.
    m_typeCard = new TypeRapportCard(list);
    m_typeCard->setOnChanged([this](const std::optional<QString> &type) { _onTemplateSelected(type); });
    column->addWidget(m_typeCard);
    // Stays last, since later parts are inserted ahead of it. It takes up the spare height, so a
    // short menu keeps to the top.
    column->addStretch(1);
    m_scroll->setWidget(list);
    m_body->addWidget(m_scroll);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_appBar);
    m_layout->addWidget(m_navBar);
    m_layout->addWidget(m_body, 1);

    _updateAppBar();
    // Runs when control is back in the event loop, so the constructor returns first and the caller
    // can place the page. With the page as receiver, the call is dropped if the page is destroyed
    // before then.
    QTimer::singleShot(0, this, &InspectionMenuPage::_loadData);
}

InspectionMenuPage::~InspectionMenuPage() = default;

// The order here is the order of the cards on screen. Each key is also used to look up the label,
// subtitle and icon, to name the card and to tell the detail page which tab to open, so a changed
// key must be changed in those places too.
const QStringList &InspectionMenuPage::brandmeldTabKeys()
{
    static const QStringList keys = {
        QStringLiteral("tab_gegevens"),    QStringLiteral("tab_bmi"),
        QStringLiteral("tab_oordeel_bmi"), QStringLiteral("tab_oai"),
        QStringLiteral("tab_oordeel_oai"), QStringLiteral("tab_bijlage_a"),
        QStringLiteral("tab_bijlage_b"),   QStringLiteral("tab_berekeningen"),
        QStringLiteral("tab_bijlage_c"),   QStringLiteral("tab_bijlage_d"),
        QStringLiteral("tab_bijlage_e"),   QStringLiteral("tab_fotos"),
    };
    return keys;
}

// Finds a card by the object name that _addCard gave it, so "solar" looks for "menuCard_solar".
// Returns null for a hidden module or before the first load is done. The pointer holds only until
// the next _rebuild, which retires the cards.
MenuCard *InspectionMenuPage::card(const QString &entryKey) const
{
    const QString name = QStringLiteral("menuCard_") + entryKey;
    for (MenuCard *c : m_cards) {
        if (c->objectName() == name)
            return c;
    }
    return nullptr;
}

// ---- Loading ----

void InspectionMenuPage::_loadData()
{
    // Used for the first load and again when a page that can change the menu's data closes.
    m_loadFailure->load();
}

// Reads into locals and assigns the fields only after all reads have succeeded. An exception on
// the way therefore leaves the fields as they were, not half old and half new.
void InspectionMenuPage::_load()
{
    const QPointer<InspectionMenuPage> self(this);
    const qint64 id = m_inspectionId;

    std::vector<ReportTemplate> templates;
    std::optional<InspectionDetail> detail;
    std::vector<Switchboard> switchboards;
    std::vector<SolarInstallation> solar;
    std::vector<Defect> defects;
    std::optional<Inspection> inspection;
    std::vector<NoodverlichtingInstallation> noodverlichting;
    std::vector<BrandmeldInstallatie> brandmeld;
    BmiTeksten teksten;
    std::optional<GeneralData> general;
    // A fire-alarm inspection gets its first installation before anything is shown; one creation
    // is enough, a second pass that still finds none shows what it has.
    for (int pass = 0; pass < 2; ++pass) {
        // One read of the file for the whole page, all of it from the same moment.
        m_db.readBatch([&] {
            templates = m_db.stores().reportSettings().getReportTemplates();
            detail = m_db.stores().generalSections().getInspectionDetail(id);
            switchboards = m_db.stores().switchboards().getSwitchboards(id);
            solar = m_db.stores().solar().getSolarInstallations(id);
            defects = m_db.stores().defects().getDefects(id);
            inspection = m_db.stores().inspections().getInspection(id);
            noodverlichting = m_db.stores().noodverlichting().getNoodverlichtingInstallations(id);
            brandmeld = m_db.stores().brandmeld().getBrandmeldInstallaties(id);
            teksten = m_db.stores().reportSettings().getBrandmeldTeksten();
            general = m_db.stores().generalSections().getGeneralData(id);
        });
        // Trace for a fire-alarm inspection without installations: pass 0 finds none, creates one
        // and continues; pass 1 reads everything again, fails the pass == 0 test and breaks. Other
        // inspections break in pass 0. The second read is needed because the lists in hand date
        // from before the creation.
        if (pass == 0 && inspection && inspection->isBrandmeld() && brandmeld.empty()) {
            maakBrandmeldInstallatie(m_db.stores(), id, QStringLiteral("Brandmeldinstallatie"), 0);
            continue;
        }
        break;
    }
    // From here on fields are written, which must not happen on a destroyed page and has no use on
    // a popped one.
    if (!mounted(self))
        return;

    m_templates = templates;
    // An empty stored type means that none was chosen. _applyTemplate writes an empty string to
    // clear the type, and this turns it back into nullopt for the card.
    m_selectedType = detail && !detail->typeRapport().isEmpty()
                         ? std::optional<QString>(detail->typeRapport())
                         : std::nullopt;
    m_switchboardCount = int(switchboards.size());
    m_solarCount = int(solar.size());
    m_noodverlichtingCount = int(noodverlichting.size());
    m_brandmeldCount = int(brandmeld.size());
    // Defects classified "I" do not count. With "I", "I" and "Rd" the count is 1; with only "I" it
    // is 0, and both the defects and the "Herstel" card are marked empty although the list has
    // rows.
    m_defectCount = int(std::count_if(defects.begin(), defects.end(), [](const Defect &d) {
        return d.classification() != QLatin1String("I");
    }));
    // One "Rd" is enough to set the report marker on the defects card.
    m_hasRd = std::any_of(defects.begin(), defects.end(),
                          [](const Defect &d) { return d.classification() == QLatin1String("Rd"); });
    // Without an inspection row the page acts as for a draft, so the button offers to complete.
    m_status = inspection ? inspection->status() : QStringLiteral("draft");
    m_brandmeld = inspection && inspection->isBrandmeld();
    // For a fire-alarm inspection the stored choice is ignored and each key from
    // inspectionModules() is hidden, so the _hidden tests in _rebuild drop those cards. Only the
    // field changes; the stored list stays as it is.
    if (m_brandmeld) {
        m_hiddenModules.clear();
        for (const InspectionModule &module : inspectionModules())
            m_hiddenModules << module.key;
    } else {
        m_hiddenModules = inspection ? parseHiddenModules(inspection->hiddenModules()) : QStringList();
    }
    // The tab cards open the first installation of the list. Without an id here, _rebuild adds no
    // tab cards.
    m_firstBrandmeldId = brandmeld.empty() ? std::nullopt : brandmeld.front().id();
    m_bmiTeksten = teksten;
    // Trimmed, so that a name of only spaces counts as empty and gives no subtitle.
    m_addressName = general ? general->inspectionAddressName().trimmed() : QString();
    // Must be cleared before _rebuild, which otherwise stops at the spinner.
    m_loading = false;
    _rebuild();
}

// ---- Building ----

void InspectionMenuPage::_updateAppBar()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_appBar->setTitle(m_brandmeld ? QStringLiteral("Brandmeldinstallatie") : l10n.inspection());
    // The subtitle is shortened to the bar's width less 160 pixels, but not below 80. A bar of 400
    // gives 240; one of 200 would give 40 and is raised to 80. As the result depends on the width,
    // resizeEvent calls this method again.
    const int room = qMax(80, m_appBar->width() - 160);
    m_appBar->setSubtitle(m_addressName.isEmpty()
                              ? QString()
                              : m_appBar->fontMetrics().elidedText(m_addressName, Qt::ElideRight, room));
    // Holds the full name, which the subtitle may have cut off.
    m_appBar->setToolTip(m_addressName);
    m_visibilityButton->setToolTip(l10n.isNl() ? QStringLiteral("Onderdelen tonen/verbergen")
                                               : QStringLiteral("Show/hide sections"));
    // A fire-alarm inspection has its hidden modules set by _load, so there is no choice to offer.
    m_visibilityButton->setVisible(!m_brandmeld);
}

// Draws the page from the fields without reading the database, so callers must set the fields
// first. It may be called at any time after construction, also while the first load is still
// running.
void InspectionMenuPage::_rebuild()
{
    _updateAppBar();

    // The bar is rebuilt with the screen; it follows the fire-alarm flag.
    auto *navBar = new InspectionNavBar(m_inspectionId, false, std::nullopt, m_brandmeld, this);
    // The layout hands back the item that held the old bar; it is ours to delete.
    delete m_layout->replaceWidget(m_navBar, navBar);
    // Deletion waits for the event loop, so the old bar is hidden now to keep it from showing
    // beside the new one.
    m_navBar->hide();
    m_navBar->deleteLater();
    m_navBar = navBar;

    // Reached on a language change before the data is in: the bars are renewed and the spinner
    // stays.
    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }

    // The parts around the report-type card are built anew; the card itself stays, so that a
    // choice in its list can rebuild the rest.
    auto *column = qobject_cast<QVBoxLayout *>(m_scroll->widget()->layout());
    // Both are null on the first run. Later they must not be deleted on the spot: _reopen, for
    // one, runs from the click of the status button inside m_after, and that button is still
    // handling its signal. Until they are gone the hidden parts take no room in the column.
    for (QWidget *old : {m_before, m_after}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    // These pointers belong to the parts just retired. Clearing them keeps card() from finding a
    // widget that is about to be deleted.
    m_cards.clear();
    m_statusButton = nullptr;

    const AppLocalizations &l10n = AppLocalizations::current();
    const bool installation = !m_brandmeld;

    m_before = new QWidget;
    auto *before = new QVBoxLayout(m_before);
    before->setContentsMargins(0, 0, 0, 0);
    before->setSpacing(8);
    // Both tests are needed: the tabs belong to fire-alarm inspections, and a tab can only open
    // when there is an installation to show.
    if (m_brandmeld && m_firstBrandmeldId) {
        // The label comes from the report texts under a composed key, for instance
        // "label.tab_bmi". The tab is captured by value because the tap comes long after this
        // loop.
        for (const QString &tab : brandmeldTabKeys())
            _addCard(before, tab, _brandmeldIcoon(tab), m_bmiTeksten.t(QStringLiteral("label.") + tab),
                     _brandmeldSubtitel(tab), [this, tab] { _openBrandmeldTab(tab); });
        before->addWidget(divider());
    }
    // For other inspections nothing was added, so the count is 0 and the empty part is hidden.
    m_before->setVisible(before->count() > 0);
    column->insertWidget(0, m_before);

    // Hidden rather than removed, so that indexOf still finds it when m_after is placed.
    m_typeCard->setVisible(installation);
    m_typeCard->setTemplates(m_templates);
    m_typeCard->setSelectedType(m_selectedType);

    m_after = new QWidget;
    auto *after = new QVBoxLayout(m_after);
    // The column has no spacing of its own, so these 8 pixels part the first card from the type
    // card. With the type card hidden they are not needed.
    after->setContentsMargins(0, installation ? 8 : 0, 0, 0);
    after->setSpacing(8);
    // Cards whose markers follow what their page holds read the counts again when it closes,
    // so a list just filled no longer shows "Leeg".
    const auto add = [&](const QString &key, const QString &icon, const QString &title,
                         const QString &subtitle, ModulePage page, bool empty = false, bool report = false,
                         bool reload = false) {
        _addCard(
            after, key, icon, title, subtitle, [this, page, reload] { _open(page, reload); }, empty, report);
    };
    // The order of the calls from here on is the order of the cards. The key tested by _hidden
    // must match the one saved in the hidden-modules list, or hiding has no effect.
    if (!_hidden(QStringLiteral("titlepage")))
        add(QStringLiteral("titlepage"), QStringLiteral("description"), l10n.titlePageTitle(),
            l10n.titlePageSubtitle(), ModulePage::titlePage);
    if (!_hidden(QStringLiteral("inleiding")))
        add(QStringLiteral("inleiding"), QStringLiteral("article"), l10n.inleidingTitle(),
            l10n.inleidingSubtitle(), ModulePage::inleiding);
    // Reloads on closing although it has no empty marker: the address name in the app bar comes
    // from the general data and may have been edited there.
    if (!_hidden(QStringLiteral("generaldata")))
        add(QStringLiteral("generaldata"), QStringLiteral("business"), l10n.generalData(),
            l10n.generalDataSubtitle(), ModulePage::generalData, false, false, true);
    if (!_hidden(QStringLiteral("inspectiondetails")))
        add(QStringLiteral("inspectiondetails"), QStringLiteral("assignment"), l10n.inspectionDetails(),
            l10n.inspectionDetailsSubtitle(), ModulePage::inspectionDetails);
    if (!_hidden(QStringLiteral("finalassessment")))
        add(QStringLiteral("finalassessment"), QStringLiteral("rate_review"), l10n.finalAssessment(),
            l10n.finalAssessmentSubtitle(), ModulePage::finalAssessment);
    if (installation)
        after->addWidget(divider());
    // The empty marker follows from the count read by _load, which is why this card and the other
    // counted lists ask for a reload.
    if (!_hidden(QStringLiteral("switchboards")))
        add(QStringLiteral("switchboards"), QStringLiteral("lan"), l10n.switchboardsMenu(),
            l10n.switchboardsMenuSubtitle(), ModulePage::switchboardsList, m_switchboardCount == 0, false,
            true);
    if (!_hidden(QStringLiteral("solar")))
        add(QStringLiteral("solar"), QStringLiteral("solar_power"), l10n.solarInstallations(),
            l10n.solarInstallationsSubtitle(), ModulePage::solarInstallationsList, m_solarCount == 0, false,
            true);
    if (!_hidden(QStringLiteral("noodverlichting")))
        add(QStringLiteral("noodverlichting"), QStringLiteral("emergency"), QStringLiteral("Noodverlichting"),
            QStringLiteral("Inspecteer noodverlichtingsarmaturen"), ModulePage::noodverlichtingList,
            m_noodverlichtingCount == 0, false, true);
    if (!_hidden(QStringLiteral("brandmeld")))
        add(QStringLiteral("brandmeld"), QStringLiteral("local_fire_department"),
            QStringLiteral("Brandmeldinstallaties"),
            QStringLiteral("Rapport van Onderhoud BMI/OAI (NEN 2654-1 en -2)"),
            ModulePage::brandmeldInstallatiesList, m_brandmeldCount == 0, false, true);
    // Goes straight to _addCard, because a tap shows a message and opens no page. It carries the
    // empty marker at all times.
    if (!_hidden(QStringLiteral("battery")))
        _addCard(
            after, QStringLiteral("battery"), QStringLiteral("battery_charging_full"),
            l10n.batteryInstallations(), l10n.comingSoon(),
            [this] { SnackBar::show(this, AppLocalizations::current().batteryComingSoon()); }, true);
    // Not tested against the hidden modules, so it shows for both kinds of inspection. It is the
    // one card that passes a report marker.
    add(QStringLiteral("defects"), QStringLiteral("warning_amber"), l10n.defects(), l10n.defectsSubtitle(),
        ModulePage::defectsList, m_defectCount == 0, m_hasRd, true);
    // Uses the same count as the defects card, so the two are marked empty together.
    if (installation)
        add(QStringLiteral("herstel"), QStringLiteral("build"), QStringLiteral("Herstel"),
            QStringLiteral("Overzicht van gebreken en herstelstatus"), ModulePage::herstelOverview,
            m_defectCount == 0, false, true);
    if (!_hidden(QStringLiteral("thermografie")))
        add(QStringLiteral("thermografie"), QStringLiteral("thermostat"), QStringLiteral("Thermografie"),
            QStringLiteral("Radiometrische FLIR-beelden met gewone foto"), ModulePage::thermografieList);
    if (!_hidden(QStringLiteral("tekeningen")))
        add(QStringLiteral("tekeningen"), QStringLiteral("map"), QStringLiteral("Tekening inspectie"),
            QStringLiteral("Inspecteer vanaf plattegrond of schema"), ModulePage::tekeningenList);
    if (!_hidden(QStringLiteral("digitaleschets")))
        add(QStringLiteral("digitaleschets"), QStringLiteral("schema"), QStringLiteral("Digitale schets"),
            QStringLiteral("Installatieschema van verdelers en onderdelen"), ModulePage::digitaleSchets);
    if (!_hidden(QStringLiteral("meetgegevens")))
        add(QStringLiteral("meetgegevens"), QStringLiteral("table_chart"), QStringLiteral("Meetgegevens"),
            QStringLiteral("Importeer meetgegevens uit Excel-bestanden"), ModulePage::meetgegevens);
    if (!_hidden(QStringLiteral("bijlagen")))
        add(QStringLiteral("bijlagen"), QStringLiteral("attach_file"), QStringLiteral("Bijlagen"),
            QStringLiteral("Voeg PDF-documenten toe aan het rapport"), ModulePage::bijlagenList);
    if (!_hidden(QStringLiteral("checklists")))
        add(QStringLiteral("checklists"), QStringLiteral("checklist"), QStringLiteral("Checklijsten"),
            QStringLiteral("Maak eigen checklijsten voor deze inspectie"), ModulePage::checklistsList);
    if (!_hidden(QStringLiteral("herstelverklaring")))
        add(QStringLiteral("herstelverklaring"), QStringLiteral("assignment_turned_in"),
            QStringLiteral("Herstelverklaring"),
            QStringLiteral("Verklaring van uitgevoerde herstelwerkzaamheden"), ModulePage::herstelverklaring);
    if (installation)
        add(QStringLiteral("download"), QStringLiteral("cloud_download"), QStringLiteral("Download"),
            QStringLiteral("Gegevens downloaden"), ModulePage::download);

    // The status action.
    after->addWidget(gap(24 - after->spacing()));
    // Any status other than "completed" counts as open and gets the button that completes.
    const bool completed = m_status == QLatin1String("completed");
    m_statusButton =
        new QPushButton(completed ? l10n.reopenInspectionButton() : l10n.completeInspectionButton());
    m_statusButton->setObjectName(QStringLiteral("statusButton"));
    m_statusButton->setIconSize(QSize(20, 20));
    if (completed) {
        m_statusButton->setIcon(menuIcon(QStringLiteral("undo"), AppTheme::color(u"warning")));
        m_statusButton->setStyleSheet(AppTheme::css(
            u"QPushButton { background: transparent; color: @warning; border: 1px solid @warning; }"
            "QPushButton:hover { background: @orange50; }"));
    } else {
        m_statusButton->setIcon(menuIcon(QStringLiteral("check_circle"), Qt::white));
        m_statusButton->setStyleSheet(AppTheme::css(u"QPushButton { background: @green600; color: white; }"
                                                    "QPushButton:hover { background: @success; }"));
    }
    // The slot reads m_status at the click, so no state is stored in the button itself.
    connect(m_statusButton, &QPushButton::clicked, this, &InspectionMenuPage::_onStatusAction);
    after->addWidget(m_statusButton);
    // The place is looked up from the type card instead of being a fixed number, since a retired
    // part may still hold a slot in the column.
    column->insertWidget(column->indexOf(m_typeCard) + 1, m_after);

    m_body->setCurrentIndex(1);
}

// The layout's widget owns the card; m_cards only keeps a pointer for card(). The list is emptied
// in _rebuild before new cards are added, so a key occurs once.
void InspectionMenuPage::_addCard(QVBoxLayout *column, const QString &entryKey, const QString &icon,
                                  const QString &title, const QString &subtitle,
                                  const std::function<void()> &onTap, bool empty, bool report)
{
    auto *card = new MenuCard(icon, title, subtitle, empty, report);
    card->setObjectName(QStringLiteral("menuCard_") + entryKey);
    // Every tap goes through guarded, so handlers passed in need no error handling of their own.
    // The handler is copied, as the argument is gone by the time of a tap.
    connect(card, &MenuCard::tapped, this,
            [this, onTap] { guarded(this, lcMenu, "opening a module", onTap); });
    column->addWidget(card);
    m_cards.append(card);
}

// Two tabs have a fixed text; the others take their title from the report texts through the table.
// A key found in neither gives an empty subtitle.
QString InspectionMenuPage::_brandmeldSubtitel(const QString &tabKey) const
{
    static const QHash<QString, QString> sources = {
        {QStringLiteral("tab_gegevens"), QStringLiteral("tekst.gegevens_titel")},
        {QStringLiteral("tab_oordeel_bmi"), QStringLiteral("tekst.bmi_oordeel_titel")},
        {QStringLiteral("tab_oordeel_oai"), QStringLiteral("tekst.oai_oordeel_titel")},
        {QStringLiteral("tab_bijlage_a"), QStringLiteral("tekst.bijlage_a_titel")},
        {QStringLiteral("tab_bijlage_b"), QStringLiteral("tekst.bijlage_b_titel")},
        {QStringLiteral("tab_berekeningen"), QStringLiteral("tekst.berekeningen_titel")},
        {QStringLiteral("tab_bijlage_c"), QStringLiteral("tekst.bijlage_c_titel")},
        {QStringLiteral("tab_bijlage_d"), QStringLiteral("tekst.bijlage_d_titel")},
        {QStringLiteral("tab_bijlage_e"), QStringLiteral("tekst.bijlage_e_titel")},
        {QStringLiteral("tab_fotos"), QStringLiteral("tekst.fotos_titel")},
    };
    QString text;
    if (tabKey == QLatin1String("tab_bmi"))
        text = QStringLiteral("Bevindingen brandmeldinstallatie");
    else if (tabKey == QLatin1String("tab_oai"))
        text = QStringLiteral("Bevindingen ontruimingsalarminstallatie");
    else if (const auto it = sources.constFind(tabKey); it != sources.constEnd())
        text = m_bmiTeksten.t(*it);
    // Report titles can run over several lines and a card shows only the first: "A\nB" becomes
    // "A". An empty text stays empty.
    return text.section(QLatin1Char('\n'), 0, 0);
}

QString InspectionMenuPage::_brandmeldIcoon(const QString &tabKey) const
{
    static const QHash<QString, QString> icons = {
        {QStringLiteral("tab_gegevens"), QStringLiteral("info_outline")},
        {QStringLiteral("tab_bmi"), QStringLiteral("fact_check")},
        {QStringLiteral("tab_oordeel_bmi"), QStringLiteral("gavel")},
        {QStringLiteral("tab_oai"), QStringLiteral("campaign")},
        {QStringLiteral("tab_oordeel_oai"), QStringLiteral("gavel")},
        {QStringLiteral("tab_berekeningen"), QStringLiteral("calculate")},
        {QStringLiteral("tab_fotos"), QStringLiteral("photo_library")},
    };
    // The five "tab_bijlage_" tabs are not in the table and get this general icon, as would a new
    // tab without an entry.
    return icons.value(tabKey, QStringLiteral("description"));
}

// ---- Opening pages ----

void InspectionMenuPage::_open(ModulePage page, bool reloadAfter)
{
    // Checked before the target is made, so that no page is created that nobody would take over.
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    QWidget *target = PageTargets::of(m_services).modulePage(page, m_inspectionId, m_services);
    // The callback runs when the opened page closes and renews counts, markers and the app bar.
    // Pages that do not affect these are pushed without it, which saves a full read.
    if (reloadAfter)
        navigator->push(target, this, [this](const QVariant &) { _loadData(); });
    else
        navigator->push(target);
}

void InspectionMenuPage::_openBrandmeldTab(const QString &tabKey)
{
    Navigator *navigator = Navigator::of(this);
    // The id is tested again because it is dereferenced below, so the method does not depend on
    // which cards were built.
    if (!navigator || !m_firstBrandmeldId)
        return;
    navigator->push(
        PageTargets::of(m_services)
            .brandmeldInstallatieDetailPage(m_inspectionId, *m_firstBrandmeldId, tabKey, m_services),
        this, [this](const QVariant &) { _loadData(); });
}

// ---- Completing and reopening ----

void InspectionMenuPage::_onStatusAction()
{
    // Decides by the status the page holds now, the same value that gave the button its text.
    if (m_status == QLatin1String("completed"))
        guarded(this, lcMenu, "reopening the inspection", [this] { _reopen(); });
    else
        guarded(this, lcMenu, "completing the inspection", [this] { _complete(); });
}

void InspectionMenuPage::_complete()
{
    const QPointer<InspectionMenuPage> self(this);
    const AppLocalizations &l10n = AppLocalizations::current();
    const bool yes =
        ConfirmDialog::ask(this, l10n.completeInspectionButton(), l10n.completeInspectionConfirm(),
                           l10n.complete(), l10n.cancel(), ConfirmDialog::Kind::Plain);
    // The dialog waits for an answer, and the page may be destroyed meanwhile. The fields below
    // may only be read once self is known to be alive.
    if (!yes || !self)
        return;
    const qint64 id = m_inspectionId;
    DatabaseService &db = m_db;
    // The numbers are fixed before the status says the inspection is done.
    db.stores().defects().freezeDefectNumbers(id);
    // If freezing the numbers throws, this line is not reached and the status stays as it was.
    // Swapping the two could leave a completed inspection without fixed numbers.
    db.stores().inspections().updateInspectionStatus(id, QStringLiteral("completed"));
    // If the user has already left this page, going back to the first one would close whatever
    // they opened since.
    if (!mounted(self))
        return;
    if (Navigator *navigator = Navigator::of(this))
        navigator->popToFirst();
}

// Unlike _complete, this stays on the page. Only the status is written; the defect numbers are
// left alone.
void InspectionMenuPage::_reopen()
{
    const QPointer<InspectionMenuPage> self(this);
    const AppLocalizations &l10n = AppLocalizations::current();
    const bool yes = ConfirmDialog::ask(this, l10n.reopenInspectionButton(), l10n.reopenInspectionConfirm(),
                                        l10n.reopen(), l10n.cancel(), ConfirmDialog::Kind::Plain);
    if (!yes || !self)
        return;
    m_db.stores().inspections().updateInspectionStatus(m_inspectionId, QStringLiteral("draft"));
    if (!mounted(self))
        return;
    // The field is set by hand to match what was just stored, so _rebuild can swap the button
    // without a full reload.
    m_status = QStringLiteral("draft");
    _rebuild();
}

// ---- Module visibility ----

void InspectionMenuPage::_showModuleVisibilityDialog()
{
    guarded(this, lcMenu, "changing the visible modules", [this] {
        const QPointer<InspectionMenuPage> self(this);
        const std::optional<QStringList> result = ModuleVisibilityDialog::ask(this, m_hiddenModules);
        // No value means the dialog was left without a choice. An empty list is a real answer: it
        // is saved and shows all modules again.
        if (!result || !self)
            return;
        // Stored before the field changes, so a failed write leaves the menu showing what was last
        // saved.
        m_db.stores().inspections().updateInspectionHiddenModules(m_inspectionId, *result);
        if (!mounted(self))
            return;
        m_hiddenModules = *result;
        _rebuild();
    });
}

// ---- Report type ----

void InspectionMenuPage::_onTemplateSelected(const std::optional<QString> &type)
{
    // The type is captured by reference, which relies on guarded finishing the work before it
    // returns.
    guarded(this, lcMenu, "applying the report type", [this, &type] { _applyTemplate(type); });
}

// Copies a report template into the inspection: title page, introduction, details, hidden modules
// and final assessment, in that order. After the user agrees, the writing goes on even if the page
// is closed; the mounted checks then hold back only the changes on screen. That is why the writing
// steps use id, db and tpl and not the fields.
void InspectionMenuPage::_applyTemplate(const std::optional<QString> &type)
{
    const QPointer<InspectionMenuPage> self(this);
    const qint64 id = m_inspectionId;
    DatabaseService &db = m_db;

    // The choice shows at once.
    m_selectedType = type;
    m_typeCard->setSelectedType(type);

    // The details, created empty when missing.
    std::optional<InspectionDetail> detail = db.stores().generalSections().getInspectionDetail(id);
    if (!detail) {
        db.stores().generalSections().insertInspectionDetail(InspectionDetail(id));
        // Read back instead of using the object just inserted, so that the updates below work on
        // the row as stored.
        detail = db.stores().generalSections().getInspectionDetail(id);
        if (!detail)
            throw DatabaseException(QStringLiteral("De inspectiegegevens konden niet worden gelezen."));
    }

    // No type: only the type is cleared.
    if (!type) {
        InspectionDetailChanges c;
        // An empty string stands for no type; _load reads it back as nullopt.
        c.typeRapport = QString();
        db.stores().generalSections().updateInspectionDetail(detail->copyWith(c));
        return;
    }

    // The first template of the type; the menu's list is in the database's order.
    const auto found = std::find_if(m_templates.begin(), m_templates.end(),
                                    [&type](const ReportTemplate &t) { return t.typeRapport() == *type; });
    if (found == m_templates.end())
        return;
    // A copy, because a reload during the dialog can replace m_templates, and the iterator would
    // then point into a list that is gone.
    const ReportTemplate tpl = *found;

    // Filled-in method and basis texts are overwritten only after a yes.
    const QStringList existing = {detail->performedAccordingTo(), detail->testedAgainst(),
                                  detail->inleidingToelichting(), detail->methodeVisueleInspectie(),
                                  detail->methodeMetingen(),      detail->methodeAanvullendOnderzoek(),
                                  detail->methodeCriteria(),      detail->herstelVerklaring()};
    // One filled field out of the eight is enough to ask. The texts are not trimmed, so a single
    // space counts as filled.
    const bool filled =
        std::any_of(existing.begin(), existing.end(), [](const QString &s) { return !s.isEmpty(); });
    if (filled) {
        // Without the menu there is nobody to ask: nothing is written.
        if (!mounted(self))
            return;
        const bool yes = ConfirmDialog::ask(
            this, QStringLiteral("Rapport type wijzigen"),
            QStringLiteral(
                "Het selecteren van een rapport type overschrijft de bestaande gegevens in de methode- en "
                "uitgangspuntenvelden. Weet u het zeker?"),
            QStringLiteral("Ja, overschrijven"), QStringLiteral("Annuleren"),
            ConfirmDialog::Kind::Destructive);
        if (!yes) {
            if (mounted(self)) {
                // Puts the card back to the stored type. Details that were only just created hold
                // no chosen type of the user, and an empty one shows as no selection.
                m_selectedType = detail->typeRapport().isEmpty()
                                     ? std::nullopt
                                     : std::optional<QString>(detail->typeRapport());
                m_typeCard->setSelectedType(m_selectedType);
            }
            return;
        }
    }

    // Title page.
    TitlePageChanges titleChanges;
    titleChanges.title = tpl.rapporttitel();
    titleChanges.subtitle = tpl.subtitel();
    // Keeps the changed title page in hand, since the introduction is filled from it below.
    // Filling from the page as it was before would put the old title data in the text.
    const TitlePage titlePage = db.stores().generalSections().getOrCreateTitlePage(id).copyWith(titleChanges);
    db.stores().generalSections().updateTitlePage(titlePage);

    // Introduction with its placeholders filled.
    const std::optional<GeneralData> general = db.stores().generalSections().getGeneralData(id);
    const QString inleiding = fillInleidingPlaceholders(tpl.inleiding(), general, titlePage);

    // Inspection details.
    InspectionDetailChanges c;
    c.typeRapport = *type;
    c.inleiding = inleiding;
    c.performedAccordingTo = tpl.inspectieUitgevoerdVolgens();
    c.testedAgainst = tpl.elektrischMaterieelGetoetst();
    c.inleidingToelichting = tpl.inleidingToelichting();
    c.methodeVisueleInspectie = tpl.visueleInspectie();
    c.methodeMetingen = tpl.metingen();
    c.methodeAanvullendOnderzoek = tpl.aanvullendOnderzoek();
    c.methodeCriteria = tpl.vinklijstAfkeuringscriteria();
    c.herstelVerklaring = tpl.herstelVerklaring();
    // The type and its texts go out in one update, so the stored type matches the texts that came
    // with it.
    db.stores().generalSections().updateInspectionDetail(detail->copyWith(c));

    // Hidden modules, replaced.
    const QStringList hidden = parseHiddenModules(tpl.hiddenModules());
    // The template's list replaces the user's own instead of adding to it. If "solar" was hidden
    // and the template names only "battery", solar shows again and battery disappears.
    db.stores().inspections().updateInspectionHiddenModules(id, hidden);
    if (mounted(self)) {
        m_hiddenModules = hidden;
        // This runs inside the type card's own change callback, which works because _rebuild
        // leaves that card in place.
        _rebuild();
    }

    // Final assessment, only for what the template fills.
    if (!tpl.tekstRapportVerklaring().isEmpty() || !tpl.volgendInspectie().isEmpty()) {
        std::optional<FinalAssessment> assessment = db.stores().generalSections().getFinalAssessment(id);
        if (!assessment) {
            db.stores().generalSections().insertFinalAssessment(FinalAssessment(id));
            assessment = db.stores().generalSections().getFinalAssessment(id);
            if (!assessment)
                throw DatabaseException(QStringLiteral("De eindbeoordeling kon niet worden gelezen."));
        }
        // An empty template text is passed as nullopt and not as an empty string, so it does not
        // blank what the user wrote. A template with only a statement text changes that one and
        // leaves the next inspection as it was.
        db.stores().generalSections().updateFinalAssessment(assessment->copyWith(
            tpl.tekstRapportVerklaring().isEmpty() ? std::nullopt
                                                   : std::optional<QString>(tpl.tekstRapportVerklaring()),
            tpl.volgendInspectie().isEmpty() ? std::nullopt
                                             : std::optional<QString>(tpl.volgendInspectie())));
    }

    // Says which texts were loaded, if the page is still there.
    if (mounted(self)) {
        const QString prefix = AppLocalizations::current().isNl()
                                   ? QStringLiteral("Rapport teksten ingeladen: ")
                                   : QStringLiteral("Report texts loaded: ");
        SnackBar::show(this, prefix + *type, 2s);
    }
}

// ---- Events ----

void InspectionMenuPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The type card survives _rebuild and must be told to renew its texts. The other cards are
        // made anew and pick up the new language by themselves.
        m_typeCard->retranslate();
        _rebuild();
    }
    QWidget::changeEvent(event);
}

void InspectionMenuPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The shortened address depends on the bar's width, so it is worked out again on a resize; the
    // cards need no rebuild for that.
    _updateAppBar();
}
