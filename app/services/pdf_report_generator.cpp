// The full inspection report: the data set, the sections in the layout's order, the file.
#include "services/database_service.h"
#include "services/pdf_export_service.h"
#include "services/photo_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPainter>
#include <QPdfDocument>

Q_LOGGING_CATEGORY(lcPdfReport, "rovelin.report")

namespace {
using Builder = void (PdfExportService::*)(pdf::Document &, const PdfRapportData &) const;

// The builder of every section key, in the default order.
const std::vector<std::pair<QString, Builder>> &builders()
{
    static const std::vector<std::pair<QString, Builder>> list = {
        {QStringLiteral("titelpagina"), &PdfExportService::voegTitelpaginaToe},
        {QStringLiteral("inleiding"), &PdfExportService::voegInleidingToe},
        {QStringLiteral("algemene_gegevens"), &PdfExportService::voegAlgemeneGegevensToe},
        {QStringLiteral("inspectie_details"), &PdfExportService::voegInspectieDetailsToe},
        {QStringLiteral("eindbeoordeling"), &PdfExportService::voegEindbeoordelingToe},
        {QStringLiteral("verdelers"), &PdfExportService::voegVerdelersToe},
        {QStringLiteral("zonnestroom"), &PdfExportService::voegZonnestroomToe},
        {QStringLiteral("tekeningen"), &PdfExportService::voegTekeningenToe},
        {QStringLiteral("digitale_schets"), &PdfExportService::voegDigitaleSchetsToe},
        {QStringLiteral("constateringen"), &PdfExportService::voegConstateringenToe},
        {QStringLiteral("thermografie"), &PdfExportService::voegThermografieToe},
        {QStringLiteral("herstelverklaring"), &PdfExportService::voegHerstelverklaringToe},
        {QStringLiteral("melding_gevaarlijke_situatie"),
         &PdfExportService::voegMeldingGevaarlijkeSituatieToe},
        {QStringLiteral("bijlagen"), &PdfExportService::voegBijlagenToe},
    };
    return list;
}

// Opening is the step that can throw here. An empty file comes back as an empty byte array, and
// the message carries the bare file name without its folder.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw pdf::ReportException(
            QStringLiteral("Bestand kan niet worden gelezen: %1").arg(QFileInfo(path).fileName()));
    return file.readAll();
}
} // namespace

// Internal defects are dropped here, and both the full report and the switchboards report take
// their defects from this method, so neither prints them. The kept defects stay in the order
// getDefects gives, and they are moved out of its result instead of copied.
std::vector<Defect> PdfExportService::_getRapportDefects(qint64 inspectionId)
{
    std::vector<Defect> out;
    for (Defect &defect : db->getDefects(inspectionId))
        if (!defect.isIntern())
            out.push_back(std::move(defect));
    return out;
}

// An unreadable PDF gives a warning in the log and an empty list instead of an exception, so one
// bad drawing or attachment does not stop the report. _laadRapportData then stores no entry for
// it.
std::vector<QImage> PdfExportService::rasteriseerPdf(const QString &path)
{
    std::vector<QImage> pages;
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None) {
        qCWarning(lcPdfReport) << "cannot read" << path << "for the report";
        return {};
    }
    for (int i = 0; i < document.pageCount(); ++i) {
        const QSizeF points = document.pagePointSize(i);
        // Page sizes are in points of 1/72 inch, so two pixels a point gives 144 dpi: an A4 page
        // of 595 by 842 points becomes 1190 by 1684 pixels. The lower bound of 1 keeps a tiny page
        // from rounding to a size of zero.
        const QSize pixels(qMax(1, qRound(points.width() * 2)), qMax(1, qRound(points.height() * 2)));
        const QImage rendered = document.render(i, pixels);
        // A page that does not render is left out, so an index in the result can be lower than the
        // page's index in the PDF.
        if (rendered.isNull())
            continue;
        // The rasteriser leaves the background transparent: put the page on white.
        QImage page(rendered.size(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.drawImage(0, 0, rendered);
        // Painting has to end before the image is stored, as the painter would otherwise still be
        // active on it while it is copied.
        painter.end();
        pages.push_back(page);
    }
    document.close();
    return pages;
}

// Everything the section builders need is read up front, since they get this data as const. Child
// records go into maps keyed by the parent's id, and a parent without an id or without content may
// have no entry, so a lookup has to allow for a missing key. The logo is not filled here;
// generatePdf adds it.
PdfRapportData PdfExportService::_laadRapportData(qint64 inspectionId)
{
    PdfRapportData d;
    d.inspectionId = inspectionId;
    d.titlePage = db->getTitlePage(inspectionId);
    d.titlePageLayout = db->getTitlePageLayout();
    d.companyDetails = db->getCompanyDetails();
    d.generalData = db->getGeneralData(inspectionId);
    d.inspectionDetail = db->getInspectionDetail(inspectionId);
    d.switchboards = db->getSwitchboards(inspectionId);
    d.solarInstallations = db->getSolarInstallations(inspectionId);
    for (const SolarInstallation &installation : d.solarInstallations) {
        if (!installation.id())
            continue;
        std::vector<SolarInverter> inverters = db->getSolarInverters(*installation.id());
        // The measurements are collected while the inverters are still in the local list; the move
        // into the map below empties it, so the two steps cannot change places.
        for (const SolarInverter &inverter : inverters)
            if (inverter.id())
                d.stringsByInverter[*inverter.id()] = db->getSolarStringMeasurements(*inverter.id());
        d.invertersByInstallation[*installation.id()] = std::move(inverters);
    }
    d.rapportDefects = _getRapportDefects(inspectionId);
    d.thermogrammen = db->getThermogrammen(inspectionId);
    d.finalAssessment = db->getFinalAssessment(inspectionId);
    d.measurementInstruments = db->getAllMeasurementInstruments();
    d.steekproefItems = db->getSteekproefItems(inspectionId);
    d.schets = db->getDigitaleSchets(inspectionId);
    d.tekeningen = db->getTekeningen(inspectionId);
    for (const Tekening &tekening : d.tekeningen) {
        if (!tekening.id())
            continue;
        const qint64 id = *tekening.id();
        d.pinsByTekening[id] = db->getTekeningPins(id);
        if (tekening.bestandPad().isEmpty())
            continue;
        // A PDF drawing is turned into page images, while another type is kept as its raw bytes. A
        // missing file leaves no entry in either case, but a non-PDF file that exists and cannot
        // be opened makes readFile throw, which ends the report.
        if (tekening.bestandType() == QLatin1String("pdf")) {
            std::vector<QImage> pages = rasteriseerPdf(tekening.bestandPad());
            if (!pages.empty())
                d.pageImagesByTekening[id] = std::move(pages);
        } else if (QFileInfo::exists(tekening.bestandPad())) {
            d.imageByTekening[id] = readFile(tekening.bestandPad());
        }
    }
    for (const Defect &defect : d.rapportDefects)
        if (defect.id() && defect.hasAnnotations())
            d.annotationsByDefect[*defect.id()] = db->getAllAnnotationsForDefect(*defect.id());
    // Unlike the annotations above, the token is fetched for each defect with an id, whether or
    // not it has annotations.
    for (const Defect &defect : d.rapportDefects)
        if (defect.id())
            d.herstelTokenByDefect[*defect.id()] = db->ensureHerstelToken(*defect.id());
    d.bijlagen = db->getBijlagen(inspectionId);
    for (const Bijlage &bijlage : d.bijlagen) {
        // An attachment goes through the PDF rasteriser whatever its extension; one that does not
        // load as a PDF gets no page images.
        if (!bijlage.id() || bijlage.bestandPad().isEmpty() || !QFileInfo::exists(bijlage.bestandPad()))
            continue;
        std::vector<QImage> pages = rasteriseerPdf(bijlage.bestandPad());
        if (!pages.empty())
            d.pageImagesByBijlage[*bijlage.id()] = std::move(pages);
    }
    d.reportTemplates = db->getReportTemplates();
    return d;
}

// The steps run in a fixed order: settings, data, logo, sections, file, status. An exception on
// the way leaves the inspection's status as it was, because the status is set last.
QString PdfExportService::generatePdf(qint64 inspectionId, bool markeerGeexporteerd)
{
    _laadInstellingen(inspectionId);
    PdfRapportData data = _laadRapportData(inspectionId);

    pdf::Document doc;
    if (data.companyDetails && data.companyDetails->logoPath() &&
        !data.companyDetails->logoPath()->isEmpty() && QFileInfo::exists(*data.companyDetails->logoPath()))
        data.logo = pdf::readLogo(*data.companyDetails->logoPath());

    // The layout decides both the order of the sections and which of them are shown; a builder
    // appends its pages to the same document, so the call order is the page order.
    for (const QString &sectie : opmaak.volgorde()) {
        if (!opmaak.toont(sectie))
            continue;
        for (const auto &[key, builder] : builders()) {
            if (key == sectie) {
                (this->*builder)(doc, data);
                break;
            }
        }
    }

    // The time in milliseconds keeps a later export from taking the name of an earlier one:
    // inspection 7 exported at 1000 gives rapport_7_1000.pdf.
    const QString path = QDir(PhotoService::instance().getExportsDir())
                             .filePath(QStringLiteral("rapport_%1_%2.pdf")
                                           .arg(inspectionId)
                                           .arg(QDateTime::currentMSecsSinceEpoch()));
    doc.write(path);
    if (markeerGeexporteerd)
        db->updateInspectionStatus(inspectionId, QStringLiteral("exported"));
    return path;
}
