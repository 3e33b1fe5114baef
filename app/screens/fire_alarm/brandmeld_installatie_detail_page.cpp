/*
 * Loads one installation record with its texts, inspector names and title page, then shows it in
 * tabs that are built when first needed. The tabs hand a changed copy to _update, which replaces
 * the record, runs the registered refreshers and restarts the save timer. The report title takes a
 * parallel route through _setTitel, with its own timer and pending text. Hiding or destroying the
 * page flushes what is still waiting, and the PDF route writes the record first because the export
 * gets only ids. Nothing is built or written until _load has filled the record.
 */
#include "screens/fire_alarm/brandmeld_installatie_detail_page.h"

#include "models/company_details.h"
#include "screens/fire_alarm/bmi_berekeningen_tab.h"
#include "screens/fire_alarm/bmi_bevindingen_tab.h"
#include "screens/fire_alarm/bmi_bijlage_a_tab.h"
#include "screens/fire_alarm/bmi_bijlage_b_tab.h"
#include "screens/fire_alarm/bmi_bijlage_e_tab.h"
#include "screens/fire_alarm/bmi_fotos_tab.h"
#include "screens/fire_alarm/bmi_gegevens_tab.h"
#include "screens/fire_alarm/bmi_oordeel_tab.h"
#include "screens/fire_alarm/bmi_sturingen_tab.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"
#include "screens/shared/pdf_preview_page.h"
#include "services/database/brandmeld_store.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/report/brandmeld_pdf_export_service.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"
#include "widgets/text_input_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <optional>

Q_LOGGING_CATEGORY(lcBrandmeldScherm, "rovelin.brandmeld.scherm")

using namespace bmiui;

namespace {

// Shared by the record timer and the title timer. Both are single-shot and restarted by each
// change, so a run of keystrokes ends in one write.
constexpr int kSaveDelayMs = 400;
// Shown while loading, when no record is found, and in the full screen when the installation has
// no name.
const QString kStandaardTitel = QStringLiteral("Brandmeldinstallatie");

// Opens the rename dialog when the title is clicked.
class TitelKlik : public QObject
{
public:
    // The parent owns the filter, so it lives as long as the app bar it is created with.
    TitelKlik(QObject *parent, std::function<void()> klik) : QObject(parent), m_klik(std::move(klik)) {}

protected:
    // A label has no clicked signal, so the left-button release stands in for one. Returning true
    // ends the handling of that release; other events go on to the base class.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_klik();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_klik;
};

// A tab's content in a scroll area, centred and at most 900 px wide.
QWidget *pagina(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 48);
    // Centred, at most 900 px wide.
    auto *row = new QHBoxLayout;
    content->setMaximumWidth(900);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addStretch(1);
    // With stretch 1000 against 1 and 1 the content takes nearly all the width until it reaches
    // its maximum; then the side stretches share the rest. With 1168 px available the content gets
    // 900 and each side 134.
    row->addWidget(content, 1000);
    row->addStretch(1);
    column->addLayout(row);
    // Takes up the spare height, so a short tab stays at the top.
    column->addStretch(1);
    // Set last: QScrollArea needs the widget to have its layout already, and it takes ownership of
    // the widget.
    scroll->setWidget(inner);
    return scroll;
}

} // namespace

// The position of a key here is also its tab index: _showLoaded adds the tabs in this order and
// tabContent looks the holder up by it. The same strings select the label, the builder in _bouwTab
// and the object names, so a changed key must change in all of them.
const QStringList &BrandmeldInstallatieDetailPage::tabKeys()
{
    static const QStringList keys{
        QStringLiteral("tab_gegevens"),    QStringLiteral("tab_bmi"),
        QStringLiteral("tab_oordeel_bmi"), QStringLiteral("tab_oai"),
        QStringLiteral("tab_oordeel_oai"), QStringLiteral("tab_bijlage_a"),
        QStringLiteral("tab_bijlage_b"),   QStringLiteral("tab_berekeningen"),
        QStringLiteral("tab_bijlage_c"),   QStringLiteral("tab_bijlage_d"),
        QStringLiteral("tab_bijlage_e"),   QStringLiteral("tab_fotos"),
    };
    return keys;
}

BrandmeldInstallatieDetailPage::BrandmeldInstallatieDetailPage(qint64 inspectionId, qint64 installatieId,
                                                               QString tabKey, ScreenServices services,
                                                               QWidget *parent)
    : QWidget(parent), m_services(services), m_db(services.database), m_inspectionId(inspectionId),
      m_installatieId(installatieId), m_tabKey(std::move(tabKey)),
      m_veldControls(*this, m_inspectorNames, this)
{
    m_saveTimer = new QTimer(this);
    m_saveTimer->setObjectName(QStringLiteral("saveTimer"));
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(kSaveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, [this] { _saveNow(); });
    m_titleTimer = new QTimer(this);
    m_titleTimer->setObjectName(QStringLiteral("titleTimer"));
    m_titleTimer->setSingleShot(true);
    m_titleTimer->setInterval(kSaveDelayMs);
    connect(m_titleTimer, &QTimer::timeout, this, [this] { _saveTitel(); });
    _buildUi();
    // Loading waits for the event loop, so the constructor returns first with the spinner in
    // place. With this as context, the call is dropped if the page is deleted before then.
    QTimer::singleShot(0, this, [this] { _load(); });
}

// hideEvent stops both timers, so a page that was hidden after its last change is not written a
// second time here.
BrandmeldInstallatieDetailPage::~BrandmeldInstallatieDetailPage()
{
    // A page that goes without being hidden still keeps what was typed.
    if (m_saveTimer->isActive() || m_titleTimer->isActive())
        _writeOnLeave();
    // The child widgets are deleted later, by the QWidget destructor, when the members of this
    // class are gone. The callbacks are dropped before that.
    m_refreshers.clear();
    m_veldControls.clear();
}

bool BrandmeldInstallatieDetailPage::isSavePending() const
{
    return m_saveTimer->isActive();
}

bool BrandmeldInstallatieDetailPage::isTitlePending() const
{
    return m_titleTimer->isActive();
}

// ---- Frame

void BrandmeldInstallatieDetailPage::_buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(kStandaardTitel);
    layout->addWidget(m_appBar);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    // The first widget added to a QStackedWidget becomes the current one, so the spinner shows
    // until _showLoaded selects something else.
    auto *loading = new QWidget(m_stack);
    (new QVBoxLayout(loading))->addWidget(new BusySpinner(loading), 0, Qt::AlignCenter);
    m_stack->addWidget(loading);
}

void BrandmeldInstallatieDetailPage::_load()
{
    // Everything is read into locals and moved to the members only when all reads succeed. A
    // failure halfway leaves the page in its loading state, without a half-filled record.
    std::optional<BrandmeldInstallatie> record;
    QStringList names;
    BmiTeksten teksten;
    std::optional<TitlePage> titlePage;
    // The page keeps its progress indicator until the user goes back.
    if (!guardedLoad(this, lcBrandmeldScherm, "Brandmeldinstallatie niet geladen:", [&] {
            record = m_services.stores.brandmeld().getBrandmeldInstallatie(m_installatieId);
            for (const CompanyInspector &inspector : m_services.stores.company().getCompanyInspectors()) {
                if (!inspector.name().isEmpty())
                    names << inspector.name();
            }
            teksten = m_services.stores.reportSettings().getBrandmeldTeksten();
            titlePage = m_services.stores.generalSections().getTitlePage(m_inspectionId);
        }))
        return;
    m_teksten = std::move(teksten);
    m_titlePage = std::move(titlePage);
    m_record = std::move(record);
    m_inspectorNames = names;
    m_notFound = !m_record.has_value();
    m_loading = false;
    // Comes after the assignments, because building the first tab reads the record, the texts and
    // the title page.
    _showLoaded();
}

void BrandmeldInstallatieDetailPage::_showLoaded()
{
    // Without a record the app bar gets no buttons and no tabs are made.
    if (!m_record) {
        auto *label = new QLabel(QStringLiteral("Installatie niet gevonden."), m_stack);
        label->setObjectName(QStringLiteral("nietGevonden"));
        label->setAlignment(Qt::AlignCenter);
        m_stack->addWidget(label);
        m_stack->setCurrentWidget(label);
        return;
    }
    m_pdfButton = nullptr;
    // A key from the list means one tab without renaming; any other value opens the full set.
    const bool eenTab = tabKeys().contains(m_tabKey);
    if (!eenTab) {
        m_renameButton =
            m_appBar->addIconAction(screenIcon(QStringLiteral("edit")), QStringLiteral("Naam wijzigen"));
        m_renameButton->setObjectName(QStringLiteral("hernoem"));
        connect(m_renameButton, &QToolButton::clicked, this, [this] { _hernoem(); });
        // The title does the same as the rename button. The filter is tied to the app bar, which
        // also holds the label.
        m_appBar->titleLabel()->installEventFilter(new TitelKlik(m_appBar, [this] { _hernoem(); }));
        m_appBar->titleLabel()->setCursor(Qt::PointingHandCursor);
    }
    m_pdfButton = m_appBar->addIconAction(screenIcon(QStringLiteral("pdf")),
                                          QStringLiteral("Rapport van Onderhoud (PDF)"));
    m_pdfButton->setObjectName(QStringLiteral("pdf"));
    connect(m_pdfButton, &QToolButton::clicked, this, [this] { _maakPdf(); });

    // The title is the tab's label and stays so, since _refreshTitle does nothing in this mode.
    if (eenTab) {
        m_appBar->setTitle(m_teksten.label(m_tabKey));
        QWidget *content = tabContent(m_tabKey);
        m_stack->addWidget(content);
        m_stack->setCurrentWidget(content);
        return;
    }
    m_tabs = new QTabWidget(m_stack);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setExpanding(false);
    for (const QString &key : tabKeys()) {
        // An empty holder per key fixes all labels and indexes at once, while the content can
        // follow later.
        auto *holder = new QWidget;
        holder->setObjectName(key);
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        m_tabs->addTab(holder, m_teksten.label(key));
    }
    // A tab's content is made when the tab is first shown.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // QTabWidget reports index -1 when it has no current tab.
        if (index >= 0 && index < tabKeys().size())
            tabContent(tabKeys().at(index));
    });
    m_stack->addWidget(m_tabs);
    m_stack->setCurrentWidget(m_tabs);
    // The first tab became current during addTab, before the signal was connected, so its content
    // has to be requested here.
    tabContent(tabKeys().first());
    _refreshTitle();
}

QWidget *BrandmeldInstallatieDetailPage::tabContent(const QString &tabKey)
{
    if (!m_record || !tabKeys().contains(tabKey))
        return nullptr;
    const bool eenTab = tabKeys().contains(m_tabKey);
    // In single-tab mode the other keys are valid but have no place on the screen, so nothing is
    // built for them.
    if (eenTab && tabKey != m_tabKey)
        return nullptr;
    // The map holds QPointers: content that was deleted reads as null and is built again,
    // otherwise the same widget comes back with its inputs intact.
    if (QWidget *made = m_tabContent.value(tabKey))
        return made;
    QWidget *page = pagina(_bouwTab(tabKey));
    page->setObjectName(QStringLiteral("pagina_") + tabKey);
    m_tabContent.insert(tabKey, page);
    // Without a tab widget the page is returned with no parent, and _showLoaded puts it in the
    // stack.
    if (m_tabs) {
        QWidget *holder = m_tabs->widget(int(tabKeys().indexOf(tabKey)));
        holder->layout()->addWidget(page);
    }
    return page;
}

QWidget *BrandmeldInstallatieDetailPage::_bouwTab(const QString &key)
{
    // The bmi and oai tabs share their classes and differ in the texts and field keys passed in.
    // Both need changing together when a constructor changes.
    const BmiTeksten &t = m_teksten;
    if (key == QLatin1String("tab_gegevens"))
        return new BmiGegevensTab(*this, m_titlePage ? m_titlePage->title() : QString());
    if (key == QLatin1String("tab_bmi"))
        return new BmiBevindingenTab(*this, t.bmiDeelA(), t.bmiRestpunten(), t.bmiDeelB(), t.bmiAdvies(),
                                     t.bmiVerklaringOpsteller(), QStringLiteral("bmi_opsteller_naam"),
                                     QStringLiteral("bmi_opsteller_datum"),
                                     t.label(QStringLiteral("naam_opsteller_bmi")));
    if (key == QLatin1String("tab_oai"))
        return new BmiBevindingenTab(*this, t.oaiDeelA(), t.oaiRestpunten(), t.oaiDeelB(), t.oaiAdvies(),
                                     t.oaiVerklaringOpsteller(), QStringLiteral("oai_opsteller_naam"),
                                     QStringLiteral("oai_opsteller_datum"),
                                     t.label(QStringLiteral("naam_opsteller_oai")));
    if (key == QLatin1String("tab_oordeel_bmi"))
        return new BmiOordeelTab(*this, QStringLiteral("bmi_oordeel_datum"), t.bmiDeelA(), t.bmiDeelB(),
                                 QStringLiteral("bmi_oordeel_naam"), t.bmiOordeelTitel(),
                                 {t.bmiOordeelToelichting(), t.bmiOordeelNominaal()},
                                 t.bmiOordeelVerklaring());
    if (key == QLatin1String("tab_oordeel_oai"))
        return new BmiOordeelTab(*this, QStringLiteral("oai_oordeel_datum"), t.oaiDeelA(), t.oaiDeelB(),
                                 QStringLiteral("oai_oordeel_naam"), t.oaiOordeelTitel(),
                                 {t.oaiOordeelToelichting()}, t.oaiOordeelVerklaring());
    if (key == QLatin1String("tab_bijlage_a"))
        return new BmiBijlageATab(*this);
    if (key == QLatin1String("tab_bijlage_b"))
        return new BmiBijlageBTab(*this);
    if (key == QLatin1String("tab_berekeningen"))
        return new BmiBerekeningenTab(*this);
    if (key == QLatin1String("tab_bijlage_c"))
        return new BmiSturingenTab(*this, t.bijlageCTitel(), t.bijlageC(), t.bijlageCToelichtingTitel(),
                                   t.bijlageCToelichting(), std::nullopt);
    if (key == QLatin1String("tab_bijlage_d"))
        return new BmiSturingenTab(*this, t.bijlageDTitel(), t.bijlageD(), t.bijlageDToelichtingTitel(),
                                   t.bijlageDMeldingsplicht(), t.bijlageDVoetnoot());
    if (key == QLatin1String("tab_bijlage_e"))
        return new BmiBijlageETab(*this);
    // tabContent has already refused keys outside the list, so only tab_fotos is left here.
    return new BmiFotosTab(*this, m_services.photos);
}

// ---- Change pipeline

void BrandmeldInstallatieDetailPage::_update(const BrandmeldInstallatie &record)
{
    // The record is replaced before the refreshers run, so that they read the new values through
    // record().
    m_record = record;
    _refresh();
    // start() on a running timer begins the delay again: changes at 0 and 300 ms give one write at
    // about 700 ms.
    m_saveTimer->start();
}

void BrandmeldInstallatieDetailPage::_opVerandering(QObject *owner, Refresher refresher)
{
    // Runs once at registration, so the widget starts with current values without waiting for a
    // change.
    refresher();
    // The owner is held as a QPointer. When it is deleted the entry becomes inert, and _refresh
    // removes it later, so owners need not unregister.
    m_refreshers.emplace_back(owner, std::move(refresher));
}

void BrandmeldInstallatieDetailPage::_naVerandering(QObject *owner, Refresher refresher)
{
    // Unlike _opVerandering this does not run the refresher now; it is first called at the next
    // change.
    m_refreshers.emplace_back(owner, std::move(refresher));
}

void BrandmeldInstallatieDetailPage::_refresh()
{
    // A refresher may add others (rows made again); those start up to date.
    const size_t count = m_refreshers.size();
    // Indexes are used because a refresher that registers others can make the vector reallocate,
    // which would break iterators. With 5 entries at the start and 2 added on the way, 5 are
    // visited and the new ones wait for the next change. The second test guards against a list
    // that shrinks during the loop.
    for (size_t i = 0; i < count && i < m_refreshers.size(); ++i) {
        if (m_refreshers[i].first) {
            // Called through a copy: if the vector reallocates during the call, the stored
            // function moves but the running one stays intact.
            const Refresher refresher = m_refreshers[i].second;
            refresher();
        }
    }
    // Dead entries go only after the loop, since erasing inside it would shift the indexes still
    // to be visited.
    std::erase_if(m_refreshers, [](const auto &entry) { return entry.first.isNull(); });
    _refreshTitle();
}

void BrandmeldInstallatieDetailPage::_refreshTitle()
{
    // A single tab keeps its own label as title, whatever the installation is called.
    if (!m_record || tabKeys().contains(m_tabKey))
        return;
    m_appBar->setTitle(m_record->naam().isEmpty() ? kStandaardTitel : m_record->naam());
}

void BrandmeldInstallatieDetailPage::_saveNow()
{
    // Stopping the timer keeps a pending timeout from writing the same record again.
    m_saveTimer->stop();
    _write();
}

bool BrandmeldInstallatieDetailPage::_write()
{
    // Covers a page that is hidden before loading has finished or after nothing was found.
    if (!m_record)
        return false;
    // On a failure the record stays in memory; the next write carries it again.
    return guarded(this, lcBrandmeldScherm, "Brandmeldinstallatie niet opgeslagen:", [&] {
        // The counter follows the update, so a write that throws is not counted.
        m_services.stores.brandmeld().updateBrandmeldInstallatie(*m_record);
        ++m_writes;
    });
}

void BrandmeldInstallatieDetailPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The navigator hides a page before it calls the pusher back: what was typed is stored by then.
    _writeOnLeave();
}

void BrandmeldInstallatieDetailPage::_writeOnLeave()
{
    // The record is written even when no change is waiting, which also repeats a write that failed
    // earlier. The title is written only while its timer runs.
    m_saveTimer->stop();
    _write();
    if (m_titleTimer->isActive()) {
        m_titleTimer->stop();
        _saveTitel();
    }
}

// ---- Report title

void BrandmeldInstallatieDetailPage::_setTitel(const QString &text)
{
    // The copy in memory changes at once, so a tab built before the title is saved starts with the
    // typed text. Without a title page the text waits in m_pendingTitle alone until _saveTitel
    // fetches or creates one.
    if (m_titlePage) {
        TitlePageChanges changes;
        changes.title = text;
        m_titlePage = m_titlePage->copyWith(changes);
    }
    m_pendingTitle = text;
    m_titleTimer->start();
}

void BrandmeldInstallatieDetailPage::_saveTitel()
{
    m_titleTimer->stop();
    if (!m_pendingTitle)
        return;
    // The pending text is taken out before the write, so another call without new typing returns
    // at once.
    const QString text = *m_pendingTitle;
    m_pendingTitle.reset();
    guarded(this, lcBrandmeldScherm, "Rapporttitel niet opgeslagen:", [&] {
        // The page in memory is preferred; the store is asked to get or create one only when
        // loading found none.
        const TitlePage page = m_titlePage
                                   ? *m_titlePage
                                   : m_services.stores.generalSections().getOrCreateTitlePage(m_inspectionId);
        TitlePageChanges changes;
        changes.title = text;
        m_titlePage = page.copyWith(changes);
        m_services.stores.generalSections().updateTitlePage(*m_titlePage);
    });
}

// ---- Rename and report

void BrandmeldInstallatieDetailPage::_hernoem()
{
    if (!m_record)
        return;
    // The dialog runs while events are still handled, so the page may be deleted before ask()
    // returns. The pointer shows whether this is still valid.
    const QPointer<BrandmeldInstallatieDetailPage> self(this);
    const std::optional<QString> naam =
        TextInputDialog::ask(this, QStringLiteral("Naam wijzigen"), QStringLiteral("Naam"), m_record->naam());
    // self is tested first, because m_record may not be touched once the page is gone. An empty
    // name counts as no answer.
    if (!self || !naam || naam->isEmpty() || !m_record)
        return;
    // Going through _update gives the new name the same route as a field edit: title and tabs are
    // refreshed and the save is scheduled.
    _update(m_record->copyWith({.naam = *naam}));
}

void BrandmeldInstallatieDetailPage::_maakPdf()
{
    // m_pdfBusy turns away a second click while a report is being made.
    if (!m_record || m_pdfBusy)
        return;
    // The export receives only the ids, so edits that exist just in memory must be stored first to
    // appear in the report.
    _saveNow();
    if (!isVisible())
        return;
    const QPointer<BrandmeldInstallatieDetailPage> self(this);
    m_pdfBusy = true;
    // The work captures copies of the ids and the database pointer, not this, so it does not
    // depend on the page staying alive.
    DatabaseService *db = &m_db;
    const qint64 inspectionId = m_inspectionId;
    const qint64 installatieId = m_installatieId;
    QString path;
    try {
        path = ProgressIndicator::run(this, [db, inspectionId, installatieId] {
            BrandmeldPdfExportService service(db);
            return service.generatePdf(inspectionId, installatieId);
        });
    } catch (const std::exception &e) {
        // After run() the page may be gone, on failure as well as on success; no member is used
        // before this test. Where the page still exists, the busy flag is cleared so the button
        // works again.
        if (!self)
            return;
        m_pdfBusy = false;
        SnackBar::showError(this, QStringLiteral("PDF genereren mislukt: ") + errorText(e));
        return;
    }
    if (!self)
        return;
    m_pdfBusy = false;
    Navigator *navigator = Navigator::of(this);
    // If the user left the page in the meantime, the preview is not pushed over whatever is shown
    // now.
    if (!navigator || !isVisible())
        return;
    const QString titel = m_teksten.bmiRapportTitel();
    navigator->push(new PdfPreviewPage(path, titel, titel));
}
