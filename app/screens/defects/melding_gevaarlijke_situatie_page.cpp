/*
 * Runs the page on which a notice of a dangerous situation is filled in, signed and turned into a
 * PDF to preview or share. Loading reads the stored records, builds the form and then fills it.
 * The client's name and signature are stored with the defect as they change, while the inspector's
 * side, the notice text and the other fields stay in the page until a PDF takes them. The PDF is
 * made on a worker from copies of the input; meanwhile a busy flag shows a spinner in place of the
 * buttons and refuses a second run.
 */
#include "screens/defects/melding_gevaarlijke_situatie_page.h"

#include "domain/melding_tekst.h"
#include "screens/inspection/eindbeoordeling_page.h"
#include "screens/shared/detail_view_support.h"
#include "screens/shared/pdf_preview_page.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/platform/platform.h"
#include "services/report/pdf_export_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/custom_text_field.h"
#include "widgets/fitted_image_label.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/signature_pad.h"
#include "widgets/snack_bar.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

Q_LOGGING_CATEGORY(lcMelding, "rovelin.melding")

namespace {

QLabel *veldLabel(const QString &tekst, QWidget *parent)
{
    auto *label = new QLabel(tekst, parent);
    label->setStyleSheet(AppTheme::css(u"color: @grey700; font-size: 12px; margin-top: 8px;"));
    return label;
}

// Most callers pass an empty onChanged, as their text is read only when the PDF is made. The
// client's name is the one field that stores at a change.
CustomTextField *veld(const QString &label, int maxLines, std::function<void(const QString &)> onChanged,
                      QWidget *parent)
{
    CustomTextField::Config config;
    config.label = label;
    config.maxLines = maxLines;
    config.onChanged = std::move(onChanged);
    return new CustomTextField(std::move(config), parent);
}

} // namespace

// ---- Signature area ----

MeldingSigArea::MeldingSigArea(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    buildSignatureStack(
        {QStringLiteral("Teken hier"), QStringLiteral("Opslaan"), QStringLiteral("Handtekening wissen")},
        this);
    column->addWidget(signatureStack);
}

// Chooses the side to show from the text alone: an empty one brings up the pad for drawing, any
// other is decoded from base64 to a PNG and shown as the saved signature.
void MeldingSigArea::showSignature(const QString &base64Png)
{
    if (base64Png.isEmpty()) {
        showPad();
        return;
    }
    QPixmap pixmap;
    pixmap.loadFromData(QByteArray::fromBase64(base64Png.toLatin1()), "PNG");
    // Text that doesn't decode to a PNG leaves the pixmap null. The image of an earlier signature
    // is then removed, so that it can't pass for this one.
    if (pixmap.isNull())
        savedImage->clearImage();
    showSaved(pixmap);
}

bool MeldingSigArea::showsSavedSignature() const
{
    return showsSaved();
}

// ---- Page ----

const QString &MeldingGevaarlijkeSituatiePage::titel()
{
    static const QString t = QStringLiteral("Melding gevaarlijke situatie");
    return t;
}

// The defect is kept twice. m_handedIn stays as the caller gave it and serves the banner and the
// PDF; m_defect takes up the stored state and the client's input. Members are initialised in the
// order of their declaration, so m_handedIn has to be declared before m_defect, which moves the
// parameter away.
MeldingGevaarlijkeSituatiePage::MeldingGevaarlijkeSituatiePage(qint64 inspectionId, Defect defect, int nummer,
                                                               ScreenServices services, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_handedIn(defect), m_nummer(nummer),
      m_services(services), m_db(services.database), m_defect(std::move(defect))
{
    setObjectName(QStringLiteral("meldingGevaarlijkeSituatiePage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(titel());
    m_body = addAppBarAndLoadingStack(this, m_appBar);
    QTimer::singleShot(0, this, &MeldingGevaarlijkeSituatiePage::_loadData);
}

void MeldingGevaarlijkeSituatiePage::_loadData()
{
    guardedLoad(this, lcMelding, "loading the notice failed:", [&] { _load(); });
}

// All records are read before the form is built. If a read throws, m_loading isn't cleared, and
// _generatePdf keeps refusing, since the fields it would read don't exist.
void MeldingGevaarlijkeSituatiePage::_load()
{
    std::vector<CompanyInspector> inspectors = m_services.stores.company().getCompanyInspectors();
    const std::optional<FinalAssessment> finalAssessment =
        m_services.stores.generalSections().getFinalAssessment(m_inspectionId);
    const std::optional<GeneralData> generalData =
        m_services.stores.generalSections().getGeneralData(m_inspectionId);
    const std::optional<InspectionDetail> details =
        m_services.stores.generalSections().getInspectionDetail(m_inspectionId);
    // _saveKlantData writes the whole defect, so it has to start from the stored one; otherwise it
    // could put older values of the handed-in copy back. Without an id, or when the row isn't
    // found, the handed-in copy remains the base.
    if (m_handedIn.id())
        if (std::optional<Defect> stored = m_services.stores.defects().getDefect(*m_handedIn.id()))
            m_defect = std::move(*stored);

    // Name and signature of one signatory, so that a signature never stands under another name.
    const MeldingInspecteur inspecteur = meldingInspecteur(finalAssessment);
    const MeldingWaarden waarden = meldingWaarden(generalData, QDate::currentDate());
    // Stays empty when there are no details or no report type is set; the built-in text is then
    // used further down, with the same values.
    QString templateTekst;
    if (details && !details->typeRapport().isEmpty())
        templateTekst =
            meldingTemplateTekst(m_services.stores.reportSettings().getReportTemplates(), details, waarden);

    m_inspectors = std::move(inspectors);
    m_handtekeningInspecteur = inspecteur.handtekening;
    // Set before the fields are filled. Putting text in the client's name field can lead to
    // _saveKlantData, which stores this member along with the name, so an empty one at that moment
    // would wipe the stored signature.
    m_handtekeningKlant = m_defect.meldingHandtekeningKlant();
    _build();
    m_tekst->setText(!templateTekst.isEmpty() ? templateTekst : ingebouwdeMeldingTekst(waarden));
    m_naamInspecteur->setText(inspecteur.naam);
    m_naamKlant->setText(m_defect.meldingNaamKlant());
    m_loading = false;
    // Index 1 is the form that _build added behind the loading page at index 0.
    m_body->setCurrentIndex(1);
    m_sigInspecteur->showSignature(m_handtekeningInspecteur);
    m_sigKlant->showSignature(m_handtekeningKlant);
}

void MeldingGevaarlijkeSituatiePage::_build()
{
    const DetailForm form = makeDetailForm(QStringLiteral("meldingScroll"), 0, HorizontalScroll::never);
    QWidget *content = form.content;
    QVBoxLayout *column = form.column;

    auto *banner = new QFrame(content);
    banner->setObjectName(QStringLiteral("meldingBanner"));
    banner->setStyleSheet(AppTheme::css(u"#meldingBanner { background: @red50; border: 1px solid @red200;"
                                        " border-radius: 8px; }"));
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(12, 10, 12, 10);
    auto *icon = new QLabel(banner);
    icon->setPixmap(screenIcon(QStringLiteral("warning"), AppTheme::color(u"error")).pixmap(24, 24));
    bannerRow->addWidget(icon);
    // The classification is that of m_handedIn, the same defect that goes into the PDF, so the
    // banner and the document agree.
    m_banner = new QLabel(
        QStringLiteral("Gevaarlijke situatie — classificatie ") + m_handedIn.classification(), banner);
    m_banner->setObjectName(QStringLiteral("bannerText"));
    m_banner->setStyleSheet(AppTheme::css(u"color: @red900; font-weight: bold; font-size: 14px;"));
    m_banner->setWordWrap(true);
    bannerRow->addWidget(m_banner, 1);
    column->addWidget(banner);
    column->addSpacing(8);

    column->addWidget(new SectionHeader(QStringLiteral("Installatieverantwoordelijke"), nullptr, content));
    m_ivNaam = veld(QStringLiteral("Naam"), 1, {}, content);
    m_ivNaam->setObjectName(QStringLiteral("ivNaamField"));
    column->addWidget(m_ivNaam);
    m_ivTelefoon = veld(QStringLiteral("Telefoonnummer"), 1, {}, content);
    m_ivTelefoon->setObjectName(QStringLiteral("ivTelefoonField"));
    column->addWidget(m_ivTelefoon);

    column->addWidget(new SectionHeader(QStringLiteral("Meldingstekst"), nullptr, content));
    m_tekst = veld(QStringLiteral("Meldingstekst"), 6, {}, content);
    m_tekst->setObjectName(QStringLiteral("meldingstekstField"));
    column->addWidget(m_tekst);

    column->addWidget(new SectionHeader(QStringLiteral("Opmerkingen"), nullptr, content));
    m_opmerkingen = veld(QStringLiteral("Opmerkingen"), 4, {}, content);
    m_opmerkingen->setObjectName(QStringLiteral("opmerkingenField"));
    column->addWidget(m_opmerkingen);
    column->addSpacing(8);

    auto *twee = new QHBoxLayout;
    twee->setSpacing(24);
    auto *links = new QVBoxLayout;
    links->setSpacing(0);
    m_kies = new QPushButton(screenIcon(QStringLiteral("person_search"), AppTheme::color(u"accent")),
                             QStringLiteral("Kies"));
    m_kies->setObjectName(QStringLiteral("kiesButton"));
    m_kies->setProperty("variant", QStringLiteral("text"));
    connect(m_kies, &QPushButton::clicked, this, &MeldingGevaarlijkeSituatiePage::_pickInspector);
    links->addWidget(new SectionHeader(QStringLiteral("Inspecteur"), m_kies, content));
    m_naamInspecteur = veld(QStringLiteral("Naam inspecteur"), 1, {}, content);
    m_naamInspecteur->setObjectName(QStringLiteral("naamInspecteurField"));
    links->addWidget(m_naamInspecteur);
    links->addWidget(veldLabel(QStringLiteral("Handtekening"), content));
    m_sigInspecteur = new MeldingSigArea(content);
    m_sigInspecteur->setObjectName(QStringLiteral("sigInspecteur"));
    // Both areas are wired alike: the pad's save button exports the drawing and switches to the
    // saved image, the clear button goes back to the pad. Only the client's handlers also write to
    // the database.
    connect(m_sigInspecteur->padSaveButton, &QPushButton::clicked, this,
            &MeldingGevaarlijkeSituatiePage::_saveSigInspecteur);
    connect(m_sigInspecteur->clearSignatureButton, &QPushButton::clicked, this,
            &MeldingGevaarlijkeSituatiePage::_clearSigInspecteur);
    links->addWidget(m_sigInspecteur);
    links->addStretch(1);

    auto *rechts = new QVBoxLayout;
    rechts->setSpacing(0);
    // A blank as tall as "Kies" keeps both columns' fields on one line.
    auto *blank = new QWidget;
    // The height is taken from m_kies, so the left column has to be built first.
    blank->setFixedSize(1, m_kies->sizeHint().height());
    rechts->addWidget(new SectionHeader(QStringLiteral("Klant"), blank, content));
    // Stores at every change of the text, so a name typed in isn't lost when the page closes
    // without a PDF being made.
    m_naamKlant = veld(
        QStringLiteral("Naam klant"), 1, [this](const QString &) { _saveKlantData(); }, content);
    m_naamKlant->setObjectName(QStringLiteral("naamKlantField"));
    rechts->addWidget(m_naamKlant);
    rechts->addWidget(veldLabel(QStringLiteral("Handtekening"), content));
    m_sigKlant = new MeldingSigArea(content);
    m_sigKlant->setObjectName(QStringLiteral("sigKlant"));
    connect(m_sigKlant->padSaveButton, &QPushButton::clicked, this,
            &MeldingGevaarlijkeSituatiePage::_saveSigKlant);
    connect(m_sigKlant->clearSignatureButton, &QPushButton::clicked, this,
            &MeldingGevaarlijkeSituatiePage::_clearSigKlant);
    rechts->addWidget(m_sigKlant);
    rechts->addStretch(1);
    twee->addLayout(links, 1);
    twee->addLayout(rechts, 1);
    column->addLayout(twee);
    column->addSpacing(16);

    // The order of the two pages is what _setBusy relies on: index 0 holds the buttons, index 1
    // the spinner.
    m_actions = new QStackedWidget(content);
    auto *knoppen = new QWidget;
    auto *knoppenRij = new QHBoxLayout(knoppen);
    knoppenRij->setContentsMargins(0, 0, 0, 0);
    knoppenRij->setSpacing(12);
    m_genereer = new QPushButton(screenIcon(QStringLiteral("pdf"), AppTheme::colors().primary),
                                 QStringLiteral("Genereer PDF"), knoppen);
    m_genereer->setObjectName(QStringLiteral("genereerButton"));
    m_genereer->setProperty("variant", QStringLiteral("outlined"));
    m_genereer->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; }")
            .arg(AppTheme::colors().primary.name(), AppTheme::colors().outline.name()));
    m_mail = new QPushButton(screenIcon(QStringLiteral("mail"), AppTheme::colors().onPrimary),
                             QStringLiteral("Mail PDF"), knoppen);
    m_mail->setObjectName(QStringLiteral("mailButton"));
    m_mail->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                              .arg(AppTheme::colors().primary.name(), AppTheme::colors().onPrimary.name()));
    knoppenRij->addWidget(m_genereer, 1);
    knoppenRij->addWidget(m_mail, 1);
    connect(m_genereer, &QPushButton::clicked, this, &MeldingGevaarlijkeSituatiePage::_onGeneratePdf);
    connect(m_mail, &QPushButton::clicked, this, &MeldingGevaarlijkeSituatiePage::_onMailPdf);
    m_actions->addWidget(knoppen);
    auto *bezig = new QWidget;
    auto *bezigRij = new QHBoxLayout(bezig);
    bezigRij->setContentsMargins(0, 0, 0, 0);
    bezigRij->addWidget(new BusySpinner(bezig), 0, Qt::AlignCenter);
    m_actions->addWidget(bezig);
    column->addWidget(m_actions);
    column->addStretch(1);

    form.scroll->setWidget(content);
    m_body->addWidget(form.scroll);
}

// ---- Inspector ----

void MeldingGevaarlijkeSituatiePage::_pickInspector()
{
    // An empty result means that no inspector was chosen; name and signature then stay as they
    // are.
    const std::optional<CompanyInspector> inspector = EindbeoordelingPage::pickInspector(this, m_inspectors);
    if (!inspector)
        return;
    m_naamInspecteur->setText(inspector->name());
    if (!inspector->handtekening().isEmpty()) {
        m_handtekeningInspecteur = inspector->handtekening();
        // Strokes left on the pad would otherwise show up again once the saved signature is
        // cleared and the pad comes back.
        m_sigInspecteur->pad->clear();
        m_sigInspecteur->showSignature(m_handtekeningInspecteur);
    }
}

// ---- Signatures ----

void MeldingGevaarlijkeSituatiePage::_saveSigInspecteur()
{
    // An empty pad and an export that yields nothing both end here, so pressing save without
    // having drawn leaves the current signature untouched. A new one is kept in the page for the
    // PDF and isn't written to the inspector's records.
    const QString exported =
        m_sigInspecteur->pad->isEmpty() ? QString() : m_sigInspecteur->pad->toBase64Png();
    if (exported.isEmpty())
        return;
    m_handtekeningInspecteur = exported;
    m_sigInspecteur->pad->clear();
    m_sigInspecteur->showSignature(exported);
}

void MeldingGevaarlijkeSituatiePage::_clearSigInspecteur()
{
    m_handtekeningInspecteur.clear();
    m_sigInspecteur->showSignature(QString());
}

void MeldingGevaarlijkeSituatiePage::_saveSigKlant()
{
    const QString exported = m_sigKlant->pad->isEmpty() ? QString() : m_sigKlant->pad->toBase64Png();
    if (exported.isEmpty())
        return;
    m_handtekeningKlant = exported;
    m_sigKlant->pad->clear();
    m_sigKlant->showSignature(exported);
    // Comes after m_handtekeningKlant is set, because the save reads the signature from that
    // member and not from the pad.
    _saveKlantData();
}

void MeldingGevaarlijkeSituatiePage::_clearSigKlant()
{
    m_handtekeningKlant.clear();
    m_sigKlant->showSignature(QString());
    // The cleared signature is stored too, so it doesn't come back when the page is opened again.
    _saveKlantData();
}

// Stores the client's name and signature together, whichever of them changed, from the field and
// the member as they are now.
void MeldingGevaarlijkeSituatiePage::_saveKlantData()
{
    // The field doesn't exist until _build has made it.
    if (!m_naamKlant)
        return;
    DefectChanges c;
    c.meldingNaamKlant = m_naamKlant->text();
    c.meldingHandtekeningKlant = m_handtekeningKlant;
    m_defect = m_defect.copyWith(c);
    // A defect without an id has no row to update. The input is still kept in m_defect, and the
    // PDF takes it from the page itself.
    if (!m_defect.id())
        return;
    guarded(this, lcMelding, "saving the client's name and signature failed:", [&] {
        m_services.stores.defects().updateDefect(m_defect);
    });
}

// ---- PDF ----

void MeldingGevaarlijkeSituatiePage::_setBusy(bool busy)
{
    m_busy = busy;
    // The flag counts even when the form, and with it the stack of buttons, isn't there yet.
    if (m_actions)
        m_actions->setCurrentIndex(busy ? 1 : 0);
}

// Makes the PDF in the background and passes its path to done. After a failure done isn't called;
// the error is shown and the buttons return.
void MeldingGevaarlijkeSituatiePage::_generatePdf(std::function<void(const QString &)> done)
{
    // A second run is refused while one is going. Before the load has finished there are no fields
    // to read.
    if (m_busy || m_loading)
        return;
    _setBusy(true);
    // Everything the worker needs is copied into locals first. Naming a member inside the [=]
    // lambda would capture this instead, and the worker would then read the page and its widgets
    // from another thread, perhaps after the page is gone. The database is passed as a pointer and
    // must outlive the worker.
    DatabaseService *db = &m_db;
    // This copy lacks what was entered here, so the client's name and signature are passed
    // separately, from the page's current state.
    const Defect defect = m_handedIn;
    const int nummer = m_nummer;
    const qint64 inspectionId = m_inspectionId;
    const QString sigInspecteur = m_handtekeningInspecteur;
    const QString sigKlant = m_handtekeningKlant;
    const QString ivNaam = m_ivNaam->text();
    const QString ivTelefoon = m_ivTelefoon->text();
    const QString tekst = m_tekst->text();
    const QString naamInspecteur = m_naamInspecteur->text();
    const QString naamKlant = m_naamKlant->text();
    const QString opmerkingen = m_opmerkingen->text();
    runInBackground(
        this,
        [=] {
            PdfExportService service(db, PdfTeksten(), PdfOpmaak());
            return service.generateMeldingGevaarlijkeSituatiePdf(defect, nummer, sigInspecteur, sigKlant,
                                                                 inspectionId, ivNaam, ivTelefoon, tekst,
                                                                 naamInspecteur, naamKlant, opmerkingen);
        },
        [this, done = std::move(done)](const QString &path) {
            // Busy ends before done runs, so the buttons are already back when the preview or the
            // share sheet opens.
            _setBusy(false);
            done(path);
        },
        [this](std::exception_ptr error) {
            QString text;
            // Something thrown that isn't a std::exception has no text to show and gets a fixed
            // one.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                text = errorText(e);
            } catch (...) {
                text = QStringLiteral("onbekende fout");
            }
            SnackBar::showError(this, QStringLiteral("PDF genereren mislukt: ") + text);
            _setBusy(false);
        });
}

void MeldingGevaarlijkeSituatiePage::_onGeneratePdf()
{
    _generatePdf([this](const QString &path) {
        // Without a navigator around the page there is nowhere to show the preview, and the path
        // is left unused.
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new PdfPreviewPage(path, titel()));
    });
}

void MeldingGevaarlijkeSituatiePage::_onMailPdf()
{
    _generatePdf([this](const QString &path) {
        // Sharing happens after the worker has finished, outside the error handler of
        // _generatePdf, so it needs a guard of its own.
        guarded(this, lcMelding, "sharing the notice failed:", [&] {
            Platform::shareSheet().share({.files = {path}, .text = {}, .subject = titel()});
        });
    });
}
