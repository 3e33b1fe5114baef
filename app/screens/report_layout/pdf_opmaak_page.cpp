/*
 * Loads the report texts and layout settings from the store, builds the two tabs from them and
 * writes edits back after a pause. m_opmaak is the page's own copy of the settings: the layout tab
 * sends a changed copy, the page keeps it, restarts a timer and shows it again, while the texts
 * tab holds its waiting texts itself. Preview, export, import and the block layout editor first
 * call _slaAllesOp, because they work from the store. Dialogs run their own event loop, in which
 * the page can be destroyed, so code that follows one tests a QPointer before it touches a member.
 */
#include "screens/report_layout/pdf_opmaak_page.h"

#include "models/general_data.h"
#include "models/inspection.h"
#include "models/title_page.h"
#include "screens/report_layout/pdf_layout_editor_page.h"
#include "screens/report_layout/pdf_opmaak_layout_tab.h"
#include "screens/report_layout/pdf_opmaak_teksten_tab.h"
#include "screens/report_layout/titelpagina_layout_page.h"
#include "screens/shared/pdf_preview_page.h"
#include "services/database/database_service.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/platform/platform.h"
#include "services/report/pdf_export_service.h"
#include "services/report/pdf_opmaak_export_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include <optional>

Q_LOGGING_CATEGORY(lcPdfOpmaak, "rovelin.pdfopmaak")
Q_LOGGING_CATEGORY(lcPdfOpmaakTab, "rovelin.pdfopmaak.tab")

namespace {

// In milliseconds. Each change restarts the wait, so ten slider steps 100 ms apart lead to one
// write, 400 ms after the tenth.
constexpr int kOpmaakPauze = 400;

// "Voorbeeld van inspectie": one choice per inspection; a choice closes it with that id.
class InspectieKeuze : public QDialog
{
public:
    // Takes pairs of inspection id and label. The label is only shown; the id is what a click
    // hands back.
    InspectieKeuze(QWidget *parent, const std::vector<std::pair<qint64, QString>> &keuzes) : QDialog(parent)
    {
        setObjectName(QStringLiteral("voorbeeldKeuze"));
        setWindowTitle(QStringLiteral("Voorbeeld van inspectie"));
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        auto *title = new QLabel(QStringLiteral("Voorbeeld van inspectie"), this);
        title->setStyleSheet(QStringLiteral("QLabel { font-size: 18px; font-weight: 600; }"));
        layout->addWidget(title);
        auto *scroll = new QScrollArea(this);
        // Lets the list take the width of the dialog, so the flat buttons fill the row and can be
        // clicked anywhere along it.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *list = new QWidget;
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (const auto &[id, label] : keuzes) {
            auto *choice = new QPushButton(label, list);
            choice->setObjectName(QStringLiteral("voorbeeldKeuzeItem"));
            choice->setFlat(true);
            choice->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px 16px; }"));
            // A plain copy for the lambda below: C++17 does not let a lambda capture a structured
            // binding.
            const qint64 chosen = id;
            connect(choice, &QPushButton::clicked, this, [this, chosen] {
                // accept() ends the exec() in _voorbeeld, which then reads this id through
                // gekozen().
                m_gekozen = chosen;
                accept();
            });
            column->addWidget(choice);
        }
        // Keeps a short list at the top instead of spreading the buttons over the height.
        column->addStretch(1);
        scroll->setWidget(list);
        layout->addWidget(scroll);
        // The height grows by 42 per choice from a base of 90 and stops at 520: 3 choices give
        // 216, while 11 would give 552 and get 520, with the rest reached by scrolling.
        resize(420, std::min(520, 90 + 42 * int(keuzes.size())));
    }
    std::optional<qint64> gekozen() const { return m_gekozen; }

private:
    // Stays empty when the dialog is closed without a click, which the caller takes as cancelled.
    std::optional<qint64> m_gekozen;
};

} // namespace

// Builds only the toolbar and a page with a spinner. The tabs are made in _build once _load has
// read the store; until then m_tekstenTab and m_opmaakTab are null, and methods that can run that
// early must test them.
PdfOpmaakPage::PdfOpmaakPage(DatabaseService &database, QWidget *parent) : QWidget(parent), m_db(database)
{
    setObjectName(QStringLiteral("pdfOpmaakPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("PDF-opmaak en teksten"));
    m_voorbeeld =
        m_appBar->addIconAction(screenIcon(QStringLiteral("visibility")), QStringLiteral("Voorbeeld"));
    m_voorbeeld->setObjectName(QStringLiteral("voorbeeldAction"));
    connect(m_voorbeeld, &QToolButton::clicked, this, &PdfOpmaakPage::_voorbeeld);

    _bouwExcelMenu();
    _bouwHerstelMenu();
    // Preview and restore stay off until _build turns them on. The Excel menu is disabled in its
    // own builder.
    m_voorbeeld->setEnabled(false);
    m_herstelMenu->setEnabled(false);

    m_opmaakTimer = new QTimer(this);
    // A single-shot timer is active exactly as long as a change waits to be written.
    // isOpmaakPending and _slaAllesOp use isActive() as that mark, so there is no separate flag to
    // keep in step.
    m_opmaakTimer->setSingleShot(true);
    m_opmaakTimer->setInterval(kOpmaakPauze);
    connect(m_opmaakTimer, &QTimer::timeout, this, [this] {
        // Qt does not support an exception that leaves a slot, so the write runs inside guarded.
        guarded(this, lcPdfOpmaak, "storing the layout settings failed:", [&] {
            m_db.stores().reportSettings().savePdfOpmaak(m_opmaak);
        });
    });

    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    // The first page added to a QStackedWidget becomes the current one, so the spinner shows until
    // _build switches to the tabs.
    m_body->addWidget(loadingPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);

    // The read starts from the event loop, after the constructor has returned. With the page as
    // context the call is dropped if the page is destroyed before it runs.
    QTimer::singleShot(0, this, &PdfOpmaakPage::_load);
}

void PdfOpmaakPage::_bouwExcelMenu()
{
    // The workbook menu; a small spinner takes its place while an export or import runs.
    m_excelMenu = new QToolButton;
    m_excelMenu->setObjectName(QStringLiteral("excelMenu"));
    m_excelMenu->setIcon(screenIcon(QStringLiteral("table")));
    m_excelMenu->setToolTip(QStringLiteral("Excel"));
    m_excelMenu->setAutoRaise(true);
    m_excelMenu->setIconSize(QSize(24, 24));
    auto *excelItems = new QMenu(m_excelMenu);
    excelItems->setObjectName(QStringLiteral("excelMenuItems"));
    QAction *exporteren = excelItems->addAction(screenIcon(QStringLiteral("download")),
                                                QStringLiteral("Exporteren naar Excel"));
    exporteren->setData(QStringLiteral("export"));
    QAction *importeren = excelItems->addAction(screenIcon(QStringLiteral("upload_file")),
                                                QStringLiteral("Importeren uit Excel"));
    importeren->setData(QStringLiteral("import"));
    connect(exporteren, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &PdfOpmaakPage::_exporteerExcel); });
    // Waits one turn of the event loop, so that the menu has closed before the file dialog opens.
    connect(importeren, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &PdfOpmaakPage::_importeerExcel); });
    m_excelMenu->setMenu(excelItems);
    // A plain click opens the menu; with the default mode of a tool button it would take a long
    // press.
    m_excelMenu->setPopupMode(QToolButton::InstantPopup);
    // Stays off until _build, as both actions return at once while m_laden is true.
    m_excelMenu->setEnabled(false);
    auto *excelHolder = new QWidget;
    auto *excelRow = new QHBoxLayout(excelHolder);
    excelRow->setContentsMargins(0, 0, 0, 0);
    // Button and spinner share one holder, so the swap in _setBezig happens at one place in the
    // toolbar. The layout also makes the holder the parent of the button, which was created
    // without one.
    excelRow->addWidget(m_excelMenu);
    m_excelBusy = new BusySpinner(excelHolder, 20);
    m_excelBusy->setObjectName(QStringLiteral("excelBusy"));
    m_excelBusy->hide();
    excelRow->addWidget(m_excelBusy, 0, Qt::AlignCenter);
    m_appBar->addActionWidget(excelHolder);
}

// The two restores act on separate stored data: one resets the custom texts, the other the layout
// settings together with the title-page layout.
void PdfOpmaakPage::_bouwHerstelMenu()
{
    m_herstelMenu =
        m_appBar->addIconAction(screenIcon(QStringLiteral("restore")), QStringLiteral("Herstellen"));
    m_herstelMenu->setObjectName(QStringLiteral("herstelMenu"));
    auto *menu = new QMenu(m_herstelMenu);
    menu->setObjectName(QStringLiteral("herstelMenuItems"));
    QAction *teksten = menu->addAction(QStringLiteral("Alle standaardteksten herstellen"));
    teksten->setData(QStringLiteral("teksten"));
    QAction *opmaak = menu->addAction(QStringLiteral("Standaardopmaak herstellen"));
    opmaak->setData(QStringLiteral("opmaak"));
    // The action runs once the menu has closed, so that its dialog is not shown under it.
    connect(teksten, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &PdfOpmaakPage::_herstelAlleTeksten); });
    connect(opmaak, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &PdfOpmaakPage::_herstelOpmaak); });
    m_herstelMenu->setMenu(menu);
    m_herstelMenu->setPopupMode(QToolButton::InstantPopup);
}

// The child widgets still exist here, because QWidget deletes them after this body, so the texts
// tab can still hand over what waits. An exception leaving a destructor would end the program,
// hence guarded.
PdfOpmaakPage::~PdfOpmaakPage()
{
    // What is pending is written now; the fields go with the page.
    guarded(this, lcPdfOpmaak, "storing what was pending failed:", [&] { _slaAllesOp(); });
}

const QMap<QString, QString> &PdfOpmaakPage::teksten() const
{
    // The method returns a reference, so before the tab exists it needs an empty map that outlives
    // the call.
    static const QMap<QString, QString> geen;
    return m_tekstenTab ? m_tekstenTab->teksten() : geen;
}

QStringList PdfOpmaakPage::pendingTextKeys() const
{
    return m_tekstenTab ? m_tekstenTab->pendingTextKeys() : QStringList();
}

bool PdfOpmaakPage::isOpmaakPending() const
{
    return m_opmaakTimer->isActive();
}

// ---- Loading ----

void PdfOpmaakPage::_load()
{
    // Both are read into locals first. If either read fails, m_opmaak and the tabs keep what they
    // had; on the first load the spinner then stays and m_laden remains true.
    PdfTeksten teksten;
    PdfOpmaak opmaak;
    if (!guardedLoad(this, lcPdfOpmaak, "reading the texts and settings failed:", [&] {
            teksten = m_db.stores().reportSettings().getPdfTeksten();
            opmaak = m_db.stores().reportSettings().getPdfOpmaak();
        }))
        return;
    m_opmaak = opmaak;
    // The first successful load makes the tabs. A later one, through _herlaad, only gives the
    // existing texts tab its new contents.
    if (m_laden) {
        m_laden = false;
        _build(teksten.aangepast());
    } else {
        m_tekstenTab->setTeksten(teksten.aangepast());
        m_tekstenTab->_updateAll();
    }
    // Needed on both paths: _build creates the layout tab without handing it the settings.
    _toonOpmaak();
}

// Runs once, from the first successful _load; a second call would add another set of tabs and
// leave the members pointing to the newest.
void PdfOpmaakPage::_build(const QMap<QString, QString> &teksten)
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pdfOpmaakTabs"));
    m_tabs->setDocumentMode(true);
    // Created without a parent; addTab makes it a child of the tab widget, and the same goes for
    // the layout tab. Both are destroyed with the page, and the member pointers hold just that
    // long.
    m_tekstenTab = new PdfOpmaakTekstenTab(m_db.stores(), teksten);
    m_tabs->addTab(m_tekstenTab, QStringLiteral("Teksten"));
    m_opmaakTab = new PdfOpmaakLayoutTab;
    connect(m_opmaakTab, &PdfOpmaakLayoutTab::opmaakGewijzigd, this, &PdfOpmaakPage::_wijzigOpmaak);
    connect(m_opmaakTab, &PdfOpmaakLayoutTab::titelpaginaGevraagd, this, &PdfOpmaakPage::_openTitelpagina);
    connect(m_opmaakTab, &PdfOpmaakLayoutTab::layoutGevraagd, this, &PdfOpmaakPage::_openLayout);
    m_tabs->addTab(m_opmaakTab, QStringLiteral("Opmaak"));
    m_body->addWidget(m_tabs);
    m_body->setCurrentWidget(m_tabs);
    m_voorbeeld->setEnabled(true);
    m_herstelMenu->setEnabled(true);
    // Export and import refuse to start while loading, so no job runs at the first load. The test
    // keeps the same rule as _setBezig: the menu is off while a job runs.
    m_excelMenu->setEnabled(!m_bezig);
    m_tekstenTab->_updateAll();
}

void PdfOpmaakPage::_wijzigOpmaak(const PdfOpmaak &opmaak)
{
    // Kept before anything else, since both the timer's write and _toonOpmaak read m_opmaak.
    m_opmaak = opmaak;
    m_opmaakTimer->start(); // restarts a pending one
    _toonOpmaak();
}

// Writes at once what the pauses hold back. A failed write is not caught here: it reaches the
// caller, and preview, export, import and the block layout editor then stop instead of going on
// with older stored data.
void PdfOpmaakPage::_slaAllesOp()
{
    // Everything is collected and every timer stopped before the first write.
    std::vector<std::pair<QString, QString>> pairs;
    // Before the tabs are made there are no texts that could wait.
    if (m_tekstenTab)
        pairs = m_tekstenTab->_neemWachtende();
    // Must be read before stop(), after which isActive() is false and the pending change would be
    // skipped.
    const bool opmaakPending = m_opmaakTimer->isActive();
    m_opmaakTimer->stop();
    for (const auto &[sleutel, tekst] : pairs)
        m_db.stores().reportSettings().savePdfTekst(sleutel, tekst);
    if (opmaakPending)
        m_db.stores().reportSettings().savePdfOpmaak(m_opmaak);
}

// Waits for the answer, and the page may be closed meanwhile. Callers therefore hold a QPointer
// and test it together with the result.
bool PdfOpmaakPage::_bevestig(const QString &title, const QString &message)
{
    return ConfirmDialog::ask(this, title, message, QStringLiteral("Herstellen"), QStringLiteral("Annuleren"),
                              ConfirmDialog::Kind::Destructive);
}

// ---- Toolbar actions ----

void PdfOpmaakPage::_voorbeeld()
{
    // The steps are: write what waits, label the inspections, let the user choose, make the PDF
    // and push the preview. Each dialog on the way can outlast the page; self is then null and the
    // method ends.
    QPointer<PdfOpmaakPage> self(this);
    std::vector<std::pair<qint64, QString>> keuzes;
    try {
        // The preview is made from the stored texts and settings, so edits still in their pause
        // have to be stored first.
        _slaAllesOp();
        const std::vector<Inspection> inspections = m_db.stores().inspections().getInspections();
        if (inspections.empty()) {
            SnackBar::show(this, QStringLiteral("Maak eerst een inspectie aan voor een voorbeeld."));
            return;
        }
        for (const Inspection &inspection : inspections) {
            const qint64 id = inspection.id().value_or(0);
            QStringList parts;
            // Missing or empty parts are left out of the label. An inspection with only project
            // number 2041 is listed as "2041", and one with id 7 and neither part as "Inspectie
            // 7".
            if (const auto general = m_db.stores().generalSections().getGeneralData(id);
                general && !general->inspectionAddressName().isEmpty())
                parts << general->inspectionAddressName();
            if (const auto title = m_db.stores().generalSections().getTitlePage(id);
                title && !title->projectNumber().isEmpty())
                parts << title->projectNumber();
            keuzes.emplace_back(id, parts.isEmpty() ? QStringLiteral("Inspectie %1").arg(id)
                                                    : parts.join(QStringLiteral(" · ")));
        }
    } catch (const std::exception &e) {
        showFailure(this, lcPdfOpmaak, "preparing the preview failed:", e, loadFailedPhrase());
        return;
    }
    if (!self)
        return;
    InspectieKeuze keuze(this, keuzes);
    keuze.exec();
    if (!self || !keuze.gekozen())
        return;
    const qint64 id = *keuze.gekozen();
    // The job captures the database pointer and the id but not the page, so it touches no widget.
    DatabaseService *database = &m_db;
    QString path;
    try {
        path = ProgressIndicator::run(this, [database, id] {
            PdfExportService service(database);
            return service.generatePdf(id, false);
        });
    } catch (const std::exception &e) {
        if (self)
            SnackBar::showError(this, QStringLiteral("Voorbeeld maken mislukt: ") + errorText(e));
        return;
    }
    if (!self)
        return;
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new PdfPreviewPage(path, QStringLiteral("Voorbeeld"), std::nullopt));
}

// Keeps three things in step: the flag that makes a second export or import return at once, the
// menu button, and the spinner in its place. Each path that sets it to true must end with false,
// or the menu stays hidden.
void PdfOpmaakPage::_setBezig(bool bezig)
{
    m_bezig = bezig;
    m_excelMenu->setVisible(!bezig);
    m_excelMenu->setEnabled(!bezig && !m_laden);
    m_excelBusy->setVisible(bezig);
}

void PdfOpmaakPage::_exporteerExcel()
{
    if (m_bezig || m_laden)
        return;
    _setBezig(true);
    try {
        // The workbook is made from the stores, so edits that still wait would be absent from it.
        _slaAllesOp();
    } catch (const std::exception &e) {
        SnackBar::showError(this, QStringLiteral("Exporteren mislukt: ") + errorText(e));
        _setBezig(false);
        return;
    }
    DatabaseService *database = &m_db;
    // The workbook is written off the UI thread; the share sheet is opened on it.
    runInBackground(
        this, [database] { return PdfOpmaakExportService(database->stores()).generateExcel(); },
        [this](const QString &path) {
            // A failure of the share sheet is caught here, so the busy state is lifted either way.
            try {
                Platform::shareSheet().share(ShareRequest{{path}, QString(), QString()});
            } catch (const std::exception &e) {
                SnackBar::showError(this, QStringLiteral("Exporteren mislukt: ") + errorText(e));
            }
            _setBezig(false);
        },
        [this](std::exception_ptr error) {
            SnackBar::showError(this, QStringLiteral("Exporteren mislukt: ") + errorText(error));
            _setBezig(false);
        });
}

void PdfOpmaakPage::_importeerExcel()
{
    if (m_bezig || m_laden)
        return;
    // The page may be closed while the file dialog is open, so self is tested on the normal path
    // and in the catch.
    QPointer<PdfOpmaakPage> self(this);
    std::optional<QString> path;
    try {
        path = Platform::fileDialogs().openFile(
            QStringLiteral("Importeren uit Excel"),
            {FileTypeGroup{QStringLiteral("Excel"), {QStringLiteral("xlsx")}}});
    } catch (const std::exception &e) {
        if (self)
            SnackBar::showError(this, QStringLiteral("Importeren mislukt: ") + errorText(e));
        return;
    }
    if (!self || !path)
        return;
    // A dialog can return a name its filter does not cover, so the ending is tested as well.
    // Lower-casing lets "Teksten.XLSX" through.
    if (!path->toLower().endsWith(QLatin1String(".xlsx"))) {
        SnackBar::showError(this, QStringLiteral("Kies een Excel-bestand (.xlsx)."));
        return;
    }
    _setBezig(true);
    try {
        // Stops the waiting saves before the import starts; one that fired later would write an
        // older value over an imported one.
        _slaAllesOp();
    } catch (const std::exception &e) {
        SnackBar::showError(this, QStringLiteral("Importeren mislukt: ") + errorText(e));
        _setBezig(false);
        return;
    }
    DatabaseService *database = &m_db;
    const QString chosen = *path;
    runInBackground(
        this, [database, chosen] { return PdfOpmaakExportService(database->stores()).importExcel(chosen); },
        [this, self](const PdfOpmaakImportResultaat &resultaat) {
            // Read again before the result dialog opens, so the page behind it already shows what
            // was imported.
            _herlaad();
            _toonImportResultaat(resultaat.tekstenGewijzigd, resultaat.opmaakBijgewerkt);
            // The result dialog waits in its own event loop, and the page may be gone when it
            // returns.
            if (self)
                _setBezig(false);
        },
        [this](std::exception_ptr error) {
            // Part of the workbook may be stored already: what the fields and the settings show
            // is read again, so that nothing older is written over it later.
            _herlaad();
            SnackBar::showError(this, QStringLiteral("Importeren mislukt: ") + errorText(error));
            _setBezig(false);
        });
}

// The order matters: the old fields go first, then _load gives the tab its new texts, and last the
// open cards get fields made from them. It uses m_tekstenTab without a test, so it may run only
// after _build; the import sees to that by returning while loading.
void PdfOpmaakPage::_herlaad()
{
    m_tekstenTab->_dropControllers();
    _load();
    m_tekstenTab->_bouwOpenKaarten();
}

void PdfOpmaakPage::_toonImportResultaat(int tekstenGewijzigd, bool opmaakBijgewerkt)
{
    // On the heap: the page may close while the dialog waits, and takes the dialog with it.
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("importResultaat"));
    // The dialog deletes itself when it closes, so it must not be used after exec().
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Import voltooid"));
    dialog->setModal(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    auto *heading = new QLabel(QStringLiteral("Import voltooid"), dialog);
    heading->setStyleSheet(QStringLiteral("QLabel { font-size: 20px; }"));
    layout->addWidget(heading);
    // The number of texts is reported even when it is 0, and the second line tells whether the
    // workbook held layout settings.
    auto *text = new QLabel(QString::number(tekstenGewijzigd) + QStringLiteral(" tekst(en) gewijzigd.\n") +
                                (opmaakBijgewerkt ? QStringLiteral("Opmaak bijgewerkt.")
                                                  : QStringLiteral("Geen opmaak gevonden in het bestand.")),
                            dialog);
    text->setObjectName(QStringLiteral("importResultaatTekst"));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("importResultaatOk"));
    ok->setProperty("variant", QStringLiteral("text"));
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->exec();
}

void PdfOpmaakPage::_herstelOpmaak()
{
    QPointer<PdfOpmaakPage> self(this);
    const bool yes = _bevestig(
        QStringLiteral("Standaardopmaak herstellen"),
        QStringLiteral(
            "Kleuren, lettergroottes, marges, de onderdelen van het rapport, de titelpagina en alle vrije "
            "layouts worden teruggezet naar de standaard. Weet u het zeker?"));
    if (!self || !yes)
        return;
    // A write still waiting would fire after the reset and store the old settings again.
    m_opmaakTimer->stop();
    try {
        m_db.stores().reportSettings().resetPdfOpmaak();
        // Empty texts, the ZADUR logo shown, no white texts, locked, and the built-in geometry.
        m_db.stores().reportSettings().saveTitlePageLayoutDefaults(TitlePage(0));
    } catch (const std::exception &e) {
        showFailure(this, lcPdfOpmaak, "restoring the layout failed:", e);
        // What the database holds now is what the next change builds on, never the old
        // settings that the restore may already have removed.
        try {
            m_opmaak = m_db.stores().reportSettings().getPdfOpmaak();
        } catch (const std::exception &again) {
            qCWarning(lcPdfOpmaak) << "reading the layout settings failed:" << errorText(again);
            // When this read fails too, the defaults become the base of the next change.
            m_opmaak = PdfOpmaak();
        }
        _toonOpmaak();
        return;
    }
    // A default-constructed PdfOpmaak stands for the default layout, so the store is not read
    // again after the reset.
    m_opmaak = PdfOpmaak();
    _toonOpmaak();
}

void PdfOpmaakPage::_herstelAlleTeksten()
{
    QPointer<PdfOpmaakPage> self(this);
    const bool yes = _bevestig(
        QStringLiteral("Standaardteksten herstellen"),
        QStringLiteral(
            "Alle aangepaste PDF-teksten worden teruggezet naar de standaardtekst. Weet u het zeker?"));
    if (!self || !yes)
        return;
    // Stops the waiting saves first; one that fired after the reset would put a custom text back.
    if (m_tekstenTab)
        m_tekstenTab->_stopWachtende();
    if (!guarded(this, lcPdfOpmaak,
                 "restoring the texts failed:", [&] { m_db.stores().reportSettings().resetPdfTeksten(); }))
        return;
    if (!m_tekstenTab)
        return;
    // The same order as in _herlaad, with an empty map in place of a read: no custom texts are
    // left, so the cards are rebuilt with the defaults.
    m_tekstenTab->_dropControllers();
    m_tekstenTab->setTeksten({});
    m_tekstenTab->_bouwOpenKaarten();
}

// ---- Layout tab ----

void PdfOpmaakPage::_toonOpmaak()
{
    if (m_opmaakTab)
        m_opmaakTab->_toonOpmaak(m_opmaak);
}

void PdfOpmaakPage::_openTitelpagina()
{
    // The designer edits the title-page layout, not these settings: nothing is written or read around it.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new TitelpaginaLayoutPage(m_db.stores()));
}

void PdfOpmaakPage::_openLayout(const QString &sleutel)
{
    // The editor works on the stores and not on m_opmaak. If the pending changes cannot be written
    // it is not opened.
    QPointer<PdfOpmaakPage> self(this);
    if (!guarded(this, lcPdfOpmaakTab, "storing what was pending failed:", [&] { _slaAllesOp(); }))
        return;
    Navigator *navigator = Navigator::of(this);
    if (!self || !navigator)
        return;
    auto *editor = new PdfLayoutEditorPage(sleutel, m_db.stores());
    QPointer<PdfLayoutEditorPage> geopend(editor);
    // Runs when the editor is left. m_opmaak has to be replaced by what the store holds then: the
    // next change in the layout tab is a copy of it, and would otherwise write the settings from
    // before the editor over its work.
    navigator->push(editor, this, [this, geopend](const QVariant &) {
        // The editor writes what it still holds before the settings are read again.
        if (geopend)
            geopend->_slaOpNu();
        if (!guardedLoad(this, lcPdfOpmaakTab, "reading the layout settings failed:", [&] {
                m_opmaak = m_db.stores().reportSettings().getPdfOpmaak();
            }))
            return;
        _toonOpmaak();
    });
}
