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
#include "services/database/database_service.h"
#include "services/database/general_sections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/report/brandmeld_pdf_export_service.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/autocomplete_text_field.h"
#include "widgets/busy_spinner.h"
#include "widgets/chip.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/flow_layout.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"
#include "widgets/text_input_dialog.h"
#include <QStringList>
#include <optional>

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcBrandmeldScherm, "rovelin.brandmeld.scherm")

using namespace bmiui;

namespace {

constexpr int kSaveDelayMs = 400;
const QString kStandaardTitel = QStringLiteral("Brandmeldinstallatie");

// Opens the rename dialog when the title is clicked.
class TitelKlik : public QObject
{
public:
    TitelKlik(QObject *parent, std::function<void()> klik) : QObject(parent), m_klik(std::move(klik)) {}

protected:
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

// The signature card: name and date side by side (3 : 2) from 500 px wide, else one below the other.
class OndertekeningKaart : public QFrame
{
public:
    OndertekeningKaart(QWidget *naam, QWidget *datum) : m_naam(naam), m_datum(datum)
    {
        setObjectName(QStringLiteral("bmiKaart"));
        setStyleSheet(AppTheme::css(u"QFrame#bmiKaart { background: white; border: 1px solid @divider; "
                                    "border-radius: 8px; }"));
        m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
        m_layout->setContentsMargins(12, 12, 12, 12);
        m_layout->addWidget(naam);
        m_layout->addWidget(datum);
        _plaats();
    }
    bool naastElkaar() const { return m_layout->direction() == QBoxLayout::LeftToRight; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        _plaats();
    }

private:
    void _plaats()
    {
        const bool breed = width() >= 500;
        const auto richting = breed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_layout->direction() == richting && m_geplaatst)
            return;
        m_geplaatst = true;
        m_layout->setDirection(richting);
        m_layout->setSpacing(breed ? 12 : 8);
        m_layout->setStretchFactor(m_naam, breed ? 3 : 0);
        m_layout->setStretchFactor(m_datum, breed ? 2 : 0);
        // Laid out again now, and the column around it makes room for the new height.
        m_layout->activate();
        updateGeometry();
    }

    QWidget *m_naam;
    QWidget *m_datum;
    QBoxLayout *m_layout;
    bool m_geplaatst = false;
};

// A multi-line field grows with its text from 2 to 6 lines.
void groeiMeeMetTekst(CustomTextField *field)
{
    QPlainTextEdit *edit = field->plainTextEdit();
    if (!edit)
        return;
    auto pas = [edit] {
        const QFontMetrics metrics(edit->font());
        const int margin = int(edit->document()->documentMargin());
        const int regels = std::clamp(int(edit->document()->size().height()), 2, 6);
        edit->setFixedHeight(metrics.lineSpacing() * regels + 2 * margin + 2);
    };
    QObject::connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                     edit, pas);
    pas();
}

// The date format of every date field.
QString datumFormaat()
{
    return QStringLiteral("dd-MM-yyyy");
}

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
    row->addWidget(content, 1000);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

} // namespace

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
      m_installatieId(installatieId), m_tabKey(std::move(tabKey))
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
    QTimer::singleShot(0, this, [this] { _load(); });
}

BrandmeldInstallatieDetailPage::~BrandmeldInstallatieDetailPage()
{
    // A page that goes without being hidden still keeps what was typed.
    if (m_saveTimer->isActive() || m_titleTimer->isActive())
        _writeOnLeave();
    m_refreshers.clear();
    m_controllers.clear();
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
    auto *loading = new QWidget(m_stack);
    (new QVBoxLayout(loading))->addWidget(new BusySpinner(loading), 0, Qt::AlignCenter);
    m_stack->addWidget(loading);
}

void BrandmeldInstallatieDetailPage::_load()
{
    std::optional<BrandmeldInstallatie> record;
    QStringList names;
    BmiTeksten teksten;
    std::optional<TitlePage> titlePage;
    // The page keeps its progress indicator until the user goes back.
    if (!guardedLoad(this, lcBrandmeldScherm, "Brandmeldinstallatie niet geladen:", [&] {
            record = m_db.stores().brandmeld().getBrandmeldInstallatie(m_installatieId);
            for (const CompanyInspector &inspector : m_db.stores().company().getCompanyInspectors()) {
                if (!inspector.name().isEmpty())
                    names << inspector.name();
            }
            teksten = m_db.stores().reportSettings().getBrandmeldTeksten();
            titlePage = m_db.stores().generalSections().getTitlePage(m_inspectionId);
        }))
        return;
    m_teksten = std::move(teksten);
    m_titlePage = std::move(titlePage);
    m_record = std::move(record);
    m_inspectorNames = names;
    m_notFound = !m_record.has_value();
    m_loading = false;
    _showLoaded();
}

void BrandmeldInstallatieDetailPage::_showLoaded()
{
    if (!m_record) {
        auto *label = new QLabel(QStringLiteral("Installatie niet gevonden."), m_stack);
        label->setObjectName(QStringLiteral("nietGevonden"));
        label->setAlignment(Qt::AlignCenter);
        m_stack->addWidget(label);
        m_stack->setCurrentWidget(label);
        return;
    }
    m_pdfButton = nullptr;
    const bool eenTab = tabKeys().contains(m_tabKey);
    if (!eenTab) {
        m_renameButton =
            m_appBar->addIconAction(screenIcon(QStringLiteral("edit")), QStringLiteral("Naam wijzigen"));
        m_renameButton->setObjectName(QStringLiteral("hernoem"));
        connect(m_renameButton, &QToolButton::clicked, this, [this] { _hernoem(); });
        m_appBar->titleLabel()->installEventFilter(new TitelKlik(m_appBar, [this] { _hernoem(); }));
        m_appBar->titleLabel()->setCursor(Qt::PointingHandCursor);
    }
    m_pdfButton = m_appBar->addIconAction(screenIcon(QStringLiteral("pdf")),
                                          QStringLiteral("Rapport van Onderhoud (PDF)"));
    m_pdfButton->setObjectName(QStringLiteral("pdf"));
    connect(m_pdfButton, &QToolButton::clicked, this, [this] { _maakPdf(); });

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
        auto *holder = new QWidget;
        holder->setObjectName(key);
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        m_tabs->addTab(holder, m_teksten.label(key));
    }
    // A tab's content is made when the tab is first shown.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < tabKeys().size())
            tabContent(tabKeys().at(index));
    });
    m_stack->addWidget(m_tabs);
    m_stack->setCurrentWidget(m_tabs);
    tabContent(tabKeys().first());
    _refreshTitle();
}

QWidget *BrandmeldInstallatieDetailPage::tabContent(const QString &tabKey)
{
    if (!m_record || !tabKeys().contains(tabKey))
        return nullptr;
    const bool eenTab = tabKeys().contains(m_tabKey);
    if (eenTab && tabKey != m_tabKey)
        return nullptr;
    if (QWidget *made = m_tabContent.value(tabKey))
        return made;
    QWidget *page = pagina(_bouwTab(tabKey));
    page->setObjectName(QStringLiteral("pagina_") + tabKey);
    m_tabContent.insert(tabKey, page);
    if (m_tabs) {
        QWidget *holder = m_tabs->widget(int(tabKeys().indexOf(tabKey)));
        holder->layout()->addWidget(page);
    }
    return page;
}

QWidget *BrandmeldInstallatieDetailPage::_bouwTab(const QString &key)
{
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
    return new BmiFotosTab(*this, m_services.photos);
}

// ---- Change pipeline

void BrandmeldInstallatieDetailPage::_update(const BrandmeldInstallatie &record)
{
    m_record = record;
    _refresh();
    m_saveTimer->start();
}

void BrandmeldInstallatieDetailPage::_opVerandering(QObject *owner, Refresher refresher)
{
    refresher();
    m_refreshers.emplace_back(owner, std::move(refresher));
}

void BrandmeldInstallatieDetailPage::_naVerandering(QObject *owner, Refresher refresher)
{
    m_refreshers.emplace_back(owner, std::move(refresher));
}

void BrandmeldInstallatieDetailPage::_refresh()
{
    // A refresher may add others (rows made again); those start up to date.
    const size_t count = m_refreshers.size();
    for (size_t i = 0; i < count && i < m_refreshers.size(); ++i) {
        if (m_refreshers[i].first) {
            const Refresher refresher = m_refreshers[i].second;
            refresher();
        }
    }
    std::erase_if(m_refreshers, [](const auto &entry) { return entry.first.isNull(); });
    _refreshTitle();
}

void BrandmeldInstallatieDetailPage::_refreshTitle()
{
    if (!m_record || tabKeys().contains(m_tabKey))
        return;
    m_appBar->setTitle(m_record->naam().isEmpty() ? kStandaardTitel : m_record->naam());
}

void BrandmeldInstallatieDetailPage::_saveNow()
{
    m_saveTimer->stop();
    _write();
}

bool BrandmeldInstallatieDetailPage::_write()
{
    if (!m_record)
        return false;
    // On a failure the record stays in memory; the next write carries it again.
    return guarded(this, lcBrandmeldScherm, "Brandmeldinstallatie niet opgeslagen:", [&] {
        m_db.stores().brandmeld().updateBrandmeldInstallatie(*m_record);
        ++m_writes;
    });
}

void BrandmeldInstallatieDetailPage::_setVeld(const QString &key, const QString &text)
{
    if (m_record)
        _update(m_record->metVeld(key, text));
}

void BrandmeldInstallatieDetailPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The navigator hides a page before it calls the pusher back: what was typed is stored by then.
    _writeOnLeave();
}

void BrandmeldInstallatieDetailPage::_writeOnLeave()
{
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
    const QString text = *m_pendingTitle;
    m_pendingTitle.reset();
    guarded(this, lcBrandmeldScherm, "Rapporttitel niet opgeslagen:", [&] {
        const TitlePage page =
            m_titlePage ? *m_titlePage : m_db.stores().generalSections().getOrCreateTitlePage(m_inspectionId);
        TitlePageChanges changes;
        changes.title = text;
        m_titlePage = page.copyWith(changes);
        m_db.stores().generalSections().updateTitlePage(*m_titlePage);
    });
}

// ---- Rename and report

void BrandmeldInstallatieDetailPage::_hernoem()
{
    if (!m_record)
        return;
    const QPointer<BrandmeldInstallatieDetailPage> self(this);
    const std::optional<QString> naam =
        TextInputDialog::ask(this, QStringLiteral("Naam wijzigen"), QStringLiteral("Naam"), m_record->naam());
    if (!self || !naam || naam->isEmpty() || !m_record)
        return;
    _update(m_record->copyWith({.naam = *naam}));
}

void BrandmeldInstallatieDetailPage::_maakPdf()
{
    if (!m_record || m_pdfBusy)
        return;
    _saveNow();
    if (!isVisible())
        return;
    const QPointer<BrandmeldInstallatieDetailPage> self(this);
    m_pdfBusy = true;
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
    if (!navigator || !isVisible())
        return;
    const QString titel = m_teksten.bmiRapportTitel();
    navigator->push(new PdfPreviewPage(path, titel, titel));
}

// ---- Controller registry

QString BrandmeldInstallatieDetailPage::_ctrl(const QString &key, const QString &initial)
{
    auto it = m_controllers.find(key);
    if (it == m_controllers.end())
        it = m_controllers.insert(key, Controller{initial, {}});
    return it->text;
}

void BrandmeldInstallatieDetailPage::_resetControllers(const QString &prefix)
{
    for (auto it = m_controllers.begin(); it != m_controllers.end();) {
        if (it.key().startsWith(prefix))
            it = m_controllers.erase(it);
        else
            ++it;
    }
}

void BrandmeldInstallatieDetailPage::_zetController(const QString &key, const QString &text)
{
    auto it = m_controllers.find(key);
    if (it != m_controllers.end()) {
        it->text = text;
        if (auto *field = qobject_cast<CustomTextField *>(it->widget.data()))
            field->setText(text);
    }
}

QWidget *BrandmeldInstallatieDetailPage::_controllerWidget(const QString &key) const
{
    const auto it = m_controllers.constFind(key);
    return it == m_controllers.constEnd() ? nullptr : it->widget.data();
}

// ---- Field controls

QWidget *BrandmeldInstallatieDetailPage::_tekstVeld(const QString &key, const QString &label,
                                                    const QString &value,
                                                    std::function<void(const QString &)> change,
                                                    TekstOpties opties)
{
    CustomTextField::Config config;
    config.label = label;
    config.text = _ctrl(key, value);
    config.maxLines = opties.multiline ? 2 : 1;
    if (!opties.eenheid.isEmpty()) {
        auto *eenheid = new QLabel(opties.eenheid);
        eenheid->setObjectName(QStringLiteral("eenheid"));
        eenheid->setStyleSheet(AppTheme::css(u"color: @grey700;"));
        config.suffixIcon = eenheid;
    } else if (opties.suffix) {
        config.suffixIcon = opties.suffix;
    }
    config.onChanged = [this, key, change = std::move(change)](const QString &text) {
        auto it = m_controllers.find(key);
        if (it != m_controllers.end())
            it->text = text;
        change(text);
    };
    auto *field = new CustomTextField(std::move(config));
    field->setObjectName(key);
    field->setFont(lettertype(field, 14));
    groeiMeeMetTekst(field);
    m_controllers[key].widget = field;
    if (!opties.fout)
        return field;

    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(field);
    auto *fout = tekst(QString(), 12, QFont::Normal, AppTheme::color(u"m3Error"));
    fout->setObjectName(key + QStringLiteral("_fout"));
    column->addWidget(fout);
    const QPointer<QLabel> foutLabel(fout);
    _opVerandering(fout, [foutLabel, bepaal = opties.fout] {
        if (!foutLabel)
            return;
        const QString text = bepaal();
        foutLabel->setText(text);
        foutLabel->setVisible(!text.isEmpty());
    });
    return box;
}

QWidget *BrandmeldInstallatieDetailPage::_datumVeld(const QString &key, const QString &label,
                                                    const QString &value,
                                                    std::function<void(const QString &)> change)
{
    auto *kies = new QToolButton;
    kies->setObjectName(key + QStringLiteral("_kies"));
    kies->setIcon(screenIcon(QStringLiteral("calendar")));
    kies->setToolTip(QStringLiteral("Datum kiezen"));
    kies->setAutoRaise(true);
    kies->setFixedSize(24, 24);
    TekstOpties opties;
    opties.suffix = kies;
    auto *field = static_cast<CustomTextField *>(_tekstVeld(key, label, value, change, opties));
    const QPointer<CustomTextField> guard(field);
    connect(kies, &QToolButton::clicked, this, [this, guard, key, change] {
        if (!guard)
            return;
        // The field is read strictly; anything else opens on today.
        const QDate stored = QDate::fromString(guard->text(), datumFormaat());
        const QDate initial = stored.isValid() ? stored : QDate::currentDate();
        const QPointer<BrandmeldInstallatieDetailPage> self(this);
        const std::optional<QDate> picked =
            DatePickerDialog::pick(this, initial, QDate(1980, 1, 1), QDate(2100, 1, 1));
        if (!self || !guard || !picked)
            return;
        const QString text = picked->toString(datumFormaat());
        guard->setText(text);
        auto it = m_controllers.find(key);
        if (it != m_controllers.end())
            it->text = text;
        change(text);
    });
    return field;
}

QWidget *BrandmeldInstallatieDetailPage::_keuze(const QString &label, const QStringList &options,
                                                std::function<QString()> value,
                                                std::function<void(const QString &)> change)
{
    if (options.size() >= 6) {
        CustomDropdown::Config config;
        config.label = label;
        const QString huidig = value();
        config.value = options.contains(huidig) ? std::optional<QString>(huidig) : std::nullopt;
        config.items = options;
        config.onChanged = change;
        auto *dropdown = new CustomDropdown(std::move(config));
        const QPointer<CustomDropdown> guard(dropdown);
        _opVerandering(dropdown, [guard, options, value] {
            if (!guard)
                return;
            const QString v = value();
            guard->setValue(options.contains(v) ? std::optional<QString>(v) : std::nullopt);
        });
        return dropdown;
    }
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("keuze"));
    box->setProperty("label", label);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    column->addWidget(tekst(label, 13));
    auto *chips = new QWidget(box);
    auto *flow = new FlowLayout(chips, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    QList<QPointer<FilterChip>> alle;
    for (const QString &option : options) {
        auto *chip = new FilterChip(option, false, chips);
        chip->setObjectName(QStringLiteral("chip_") + option);
        flow->addWidget(chip);
        alle << chip;
        connect(chip, &QPushButton::clicked, this,
                [option, change](bool checked) { change(checked ? option : QString()); });
    }
    column->addWidget(chips);
    _opVerandering(box, [alle, options, value] {
        const QString v = value();
        for (int i = 0; i < alle.size(); ++i) {
            if (alle[i] && alle[i]->isChecked() != (options[i] == v))
                alle[i]->setChecked(options[i] == v);
        }
    });
    return box;
}

QWidget *BrandmeldInstallatieDetailPage::_veld(const BmiVeld &veld)
{
    const QString key = veld.sleutel;
    const QString value = m_record ? m_record->veld(key) : QString();
    auto zet = [this, key](const QString &text) { _setVeld(key, text); };
    switch (veld.type) {
    case BmiVeldType::text:
    case BmiVeldType::multiline: {
        TekstOpties opties;
        opties.multiline = veld.type == BmiVeldType::multiline;
        opties.eenheid = veld.eenheid;
        return _tekstVeld(QStringLiteral("veld_") + key, veld.label, value, zet, opties);
    }
    case BmiVeldType::date:
        return _datumVeld(QStringLiteral("veld_") + key, veld.label, value, zet);
    case BmiVeldType::check: {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->addWidget(tekst(veld.label, 14), 1);
        auto *box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("veld_") + key);
        box->setAccessibleName(veld.label);
        layout->addWidget(box);
        connect(box, &QCheckBox::clicked, this,
                [this, key](bool checked) { _setVeld(key, checked ? QStringLiteral("true") : QString()); });
        const QPointer<QCheckBox> guard(box);
        _opVerandering(box, [this, guard, key] {
            if (guard && m_record)
                guard->setChecked(m_record->veld(key) == QLatin1String("true"));
        });
        return row;
    }
    case BmiVeldType::choice:
        break;
    }
    return _keuze(
        veld.label, veld.opties, [this, key] { return m_record ? m_record->veld(key) : QString(); }, zet);
}

QWidget *BrandmeldInstallatieDetailPage::_naamVeld(const QString &key, const QString &label)
{
    const QString ctrlKey = QStringLiteral("veld_") + key;
    AutocompleteTextField::Config config;
    config.label = label;
    config.suggestions = m_inspectorNames;
    config.text = _ctrl(ctrlKey, m_record ? m_record->veld(key) : QString());
    config.onChanged = [this, key, ctrlKey](const QString &text) {
        auto it = m_controllers.find(ctrlKey);
        if (it != m_controllers.end())
            it->text = text;
        _setVeld(key, text);
    };
    auto *field = new AutocompleteTextField(std::move(config));
    field->setObjectName(ctrlKey);
    m_controllers[ctrlKey].widget = field;
    return field;
}

QWidget *BrandmeldInstallatieDetailPage::_ondertekening(const QString &nameKey, const QString &dateKey,
                                                        const QString &nameLabel)
{
    QWidget *naam = _naamVeld(nameKey, nameLabel);
    QWidget *datum =
        _datumVeld(QStringLiteral("veld_") + dateKey, m_teksten.label(QStringLiteral("kolom_datum")),
                   m_record ? m_record->veld(dateKey) : QString(),
                   [this, dateKey](const QString &text) { _setVeld(dateKey, text); });
    auto *card = new OndertekeningKaart(naam, datum);
    card->setProperty("ondertekening", nameKey);
    return card;
}

QWidget *BrandmeldInstallatieDetailPage::_kop(const QString &title, const QString &subtitle,
                                              QWidget *trailing)
{
    auto *kop = new QWidget;
    kop->setObjectName(QStringLiteral("kop"));
    auto *row = new QHBoxLayout(kop);
    row->setContentsMargins(0, 8, 0, 4);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *titel = tekst(title, 16, QFont::Bold, AppTheme::color(u"accent"));
    titel->setObjectName(QStringLiteral("kopTitel"));
    column->addWidget(titel);
    auto *onder = grijs(subtitle, 13);
    onder->setObjectName(QStringLiteral("kopOndertitel"));
    onder->setVisible(!subtitle.isEmpty());
    column->addWidget(onder);
    row->addLayout(column, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    return kop;
}

QWidget *BrandmeldInstallatieDetailPage::_info(const QString &text)
{
    auto *box = tekst(text, 12.5);
    box->setObjectName(QStringLiteral("info"));
    box->setStyleSheet(
        AppTheme::css(u"QLabel#info { background: @blue50; border-radius: 8px; padding: 12px; }"));
    return box;
}
