#pragma once

#include "data/pdf_teksten.h"
#include "models/herstel.h"
#include "models/pdf_opmaak.h"
#include "services/pdf_layout.h"
#include "services/pdf_rapport_data.h"
#include "utils/melding_tekst.h"
#include "utils/schets_geometrie.h"

#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

class DatabaseService;
class NoodverlichtingInstallation;
class QPainter;

// The options of an emergency-lighting unit's photo grid.
struct NoodverlichtingFotoOpties
{
    int columns = 2;
    // Photo caption keys to show ("nv.foto_afbeelding", ...); none shows all six.
    std::optional<QStringList> include;
    double photoHeight = 110;
    bool showLabels = true;
};

// The report generator: one object per report action, holding the database service, the
// report texts and the layout settings. Its building blocks turn texts into styled report
// blocks (pdf_layout.h) with the colours and sizes of `opmaak` and the texts of `teksten`,
// read at the moment they are called; the sections are made of them.
class PdfExportService
{
public:
    explicit PdfExportService(DatabaseService *db = nullptr, PdfTeksten teksten = {}, PdfOpmaak opmaak = {})
        : db(db), teksten(std::move(teksten)), opmaak(std::move(opmaak))
    {
    }

    DatabaseService *db;
    PdfTeksten teksten;
    PdfOpmaak opmaak;

    // The full inspection report: settings and data loaded once, the sections built in the
    // layout's order (hidden ones skipped), the file written to the exports folder as
    // "rapport_<id>_<ms>.pdf" and, with markeerGeexporteerd, the inspection marked
    // "exported". Answers the file's path. Runs on any thread (QImage only); a failure
    // throws and leaves the status as it was.
    QString generatePdf(qint64 inspectionId, bool markeerGeexporteerd = true);

    // The customer's defects report: overview, defect pages with repair QR codes (creating
    // missing repair tokens), thermography pages; "<id>_constatering_<ms>.pdf", status
    // "exported". A report without pages is refused and writes nothing.
    QString generateConstateriungPdf(qint64 inspectionId);
    // The internal defects (class "I") alone: overview and defect pages without QR codes;
    // "<id>_constatering_intern_<ms>.pdf"; the status is left alone.
    QString generateConstateriungInternPdf(qint64 inspectionId);
    // The repair report: overview with the repair state, then each defect with its repair on
    // pages of its own, then the thermography pages; "<id>_herstel_<ms>.pdf", status
    // "exported". Reads repair records, never creates one.
    QString generateHerstelPdf(qint64 inspectionId);
    // All switchboards, each on pages of its own without a logo, then the overview and pages
    // of the report defects (creating missing repair tokens) and the thermography pages;
    // "<id>_schakelv_constatering_<ms>.pdf", status "exported". A report without pages is
    // refused and writes nothing.
    QString generateSwitchboardsConstateriungPdf(qint64 inspectionId);

    // The emergency-lighting reports: title page, introduction and general data as in the
    // full report, the units in groups of the layout's units-per-page number (each group
    // starting a page), then the defects overview and pages (creating missing repair
    // tokens); "<id>_noodverlichting_<ms>.pdf" (a compact block per unit) and
    // "<id>_noodverlichting_intern_<ms>.pdf" (every property, dates, remarks and all
    // photos). Both set the status "exported"; a report without pages is refused, writes
    // nothing and leaves the status alone.
    QString generateNoodverlichtingPdf(qint64 inspectionId);
    QString generateNoodverlichtingInternPdf(qint64 inspectionId);
    using NoodverlichtingBlok = std::function<pdf::BlockPtr(const NoodverlichtingInstallation &)>;
    QString _buildNoodverlichtingPdf(qint64 inspectionId, const NoodverlichtingBlok &blok, const QString &bestandTag,
                                     int perPagina);
    pdf::BlockPtr _noodverlichtingBlockExtern(const NoodverlichtingInstallation &unit) const;
    pdf::BlockPtr _noodverlichtingBlockIntern(const NoodverlichtingInstallation &unit) const;
    // The unit's existing photos in rows of `columns` cells; an empty block without any.
    pdf::BlockPtr _noodverlichtingPhotoGrid(const NoodverlichtingInstallation &unit,
                                            const NoodverlichtingFotoOpties &opties = {}) const;
    // The non-empty location parts joined by " - ".
    static QString _noodverlichtingLocationDashed(const NoodverlichtingInstallation &unit);
    QString _noodverlichtingStatusLabel(const QString &status) const;
    static QColor _noodverlichtingStatusKleur(const QString &status);

    // The report's data set, in its loading order.
    PdfRapportData _laadRapportData(qint64 inspectionId);
    // The inspection's defects without the internal ones.
    std::vector<Defect> _getRapportDefects(qint64 inspectionId);
    // Every page of a PDF file rendered at twice its size on white; empty when the file
    // cannot be read.
    static std::vector<QImage> rasteriseerPdf(const QString &path);

    // ---- The sections of the full report; each adds zero or more pages.

    void voegTitelpaginaToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegInleidingToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegAlgemeneGegevensToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegInspectieDetailsToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegEindbeoordelingToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegVerdelersToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegZonnestroomToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegTekeningenToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegDigitaleSchetsToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegConstateringenToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegThermografieToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegHerstelverklaringToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegMeldingGevaarlijkeSituatieToe(pdf::Document &doc, const PdfRapportData &data) const;
    void voegBijlagenToe(pdf::Document &doc, const PdfRapportData &data) const;

    // The title page: blocks at the company layout's places on a page without margins.
    pdf::BlockPtr _buildTitlePage(const std::optional<CompanyDetails> &companyDetails,
                                  const std::optional<GeneralData> &generalData, const TitlePage &layout,
                                  const std::optional<TitlePage> &titlePage) const;

    // ---- General data, inspection details and final assessment

    // The content of the general-data section: parties as label rows, then the chosen
    // instruments (ids in measurement_instruments, in the order of `instruments`).
    std::vector<pdf::BlockPtr>
    _buildAlgemeneGegevensPage(const std::vector<MeasurementInstrument> &instruments,
                               const GeneralData &generalData, const std::optional<QByteArray> &logo) const;
    // The instruments of the stored id list "3,7": those of `all` whose id is listed, in the
    // order of `all`; words, empty pieces, repeats and unknown ids are left out.
    static std::vector<MeasurementInstrument>
    _geselecteerdeInstrumenten(const std::vector<MeasurementInstrument> &all, const QString &ids);
    pdf::BlockPtr _instrumentsTable(const std::vector<MeasurementInstrument> &instruments) const;
    pdf::BlockPtr _steekproefTable(const std::vector<SteekproefItem> &items) const;
    // The defect overview: title and a table of the count per classification code.
    pdf::BlockPtr _constateringenTabel(const QStringList &codes) const;
    // One signatory: name, function and date rows, then the signature box. `nummer` names the
    // signature in the failure of an undecodable signature.
    pdf::BlockPtr _signatoryBlock(const QString &naam, const QString &functie, const QString &datum,
                                  const QString &handtekening, int nummer) const;

    // Waits for the report fonts, then reloads the texts and the layout settings from the
    // database; with an inspection id the sections of its hidden modules are hidden too.
    void _laadInstellingen(std::optional<qint64> inspectionId = std::nullopt);

    // ---- The page frame

    QColor _accentKleur() const;
    QColor _tabelkopKleur() const;
    QMarginsF _marge() const;
    // The report text of the key with its placeholders filled.
    QString _t(const QString &sleutel, const PdfTekstWaarden &waarden = {}) const;
    // The page header: the logo at logoHoogte, aligned as logoUitlijning says; without a
    // logo an empty block of no height. Bytes that are no PNG or JPEG throw.
    pdf::BlockPtr _logoHeader(const std::optional<QByteArray> &logo) const;
    // The page footer of page `pagina` of `totaal`: the page number text in 8 pt #757575 at
    // the right with 8 pt above it when page numbers are on; else an empty block.
    pdf::BlockPtr _voettekst(int pagina, int totaal) const;
    // The frame of a flowing section: A4 portrait, margins `marge`, logo header, footer.
    pdf::PageSetup _paginaFrame(const std::optional<QByteArray> &logo) const;

    // ---- Building blocks

    pdf::BlockPtr _sectionTitle(const QString &tekst) const;
    pdf::BlockPtr _subTitle(const QString &tekst) const;
    pdf::BlockPtr _tableHeader(const QString &tekst) const;
    pdf::BlockPtr _tableCell(const QString &tekst) const;
    pdf::BlockPtr _textBlock(const QString &tekst) const;
    // A text in the style; bold text takes the bold fallback fonts first.
    pdf::BlockPtr _tekstMetSymbolen(const QString &tekst, const pdf::Style &stijl) const;
    pdf::BlockPtr _labelValue(const QString &label, const QString &value,
                              std::optional<double> labelWidth = std::nullopt) const;
    pdf::BlockPtr _labelInline(const QString &label, const QString &value) const;
    pdf::BlockPtr _labelValuePair(const QString &label1, const QString &value1, const QString &label2,
                                  const QString &value2) const;
    pdf::BlockPtr _labelMultiValue(const QString &label, const QStringList &teksten) const;
    // A data table: 1 pt lines in #BDBDBD, a header row of _tableHeader cells on the table
    // header colour, rows of _tableCell cells; columns by proportional widths.
    pdf::BlockPtr _dataTable(const std::vector<double> &kolombreedtes, const QStringList &kop,
                             const std::vector<QStringList> &rijen) const;

    // ---- Defect pages, annotated photos and free block layouts

    // A block builder of a free layout: the block's width and height to its content, or
    // null when the block has nothing to show.
    using BlokBouwer = std::function<pdf::BlockPtr(double breedte, double hoogte)>;
    using BlokBouwers = std::map<QString, BlokBouwer>;

    // The report colour of annotations and drawing pins for a classification code.
    static QColor _pdfColorForPin(const QString &code);
    static bool _isPdfArrow(const DefectAnnotation &annotatie);
    // A photo with its annotations, fitted into the box's width and 180 pt high (with
    // `exactKader` a box of exactly 240 x 180 pt); the marks are placed on the fitted photo.
    // A file that is no readable image throws, with `foutmelding` when it is given.
    pdf::BlockPtr _defectPhoto(const QString &pad, const std::vector<DefectAnnotation> &annotaties,
                               bool exactKader = false, const QString &foutmelding = QString()) const;
    // One arrow annotation on the photo drawn at `foto`.
    static void _drawPdfArrow(QPainter &painter, const QRectF &foto, const DefectAnnotation &annotatie);
    // A filled head with its tip at `punt`, pointing away from `vanaf`.
    static void _drawPdfArrowHead(QPainter &painter, const QPointF &vanaf, const QPointF &punt);

    // The defect pages: fixed pages of defects with or without photos (never both), as many
    // per page as the layout settings say, the section title on the first page only.
    void _addDefectPhotoPages(pdf::Document &doc, const std::vector<Defect> &defects,
                              const std::map<qint64, std::vector<DefectAnnotation>> &annotaties,
                              const std::optional<QByteArray> &logo, const std::map<qint64, QString> &tokens,
                              const std::optional<QString> &webDomein) const;
    // The heading rows of a defect: the classification subtitle, then component and
    // name/code when they are set.
    std::vector<pdf::BlockPtr> _defectKop(const Defect &defect, qint64 nummer) const;
    // Photo 1 or 2 of a defect with the annotations of that photo, or null when its file is
    // gone; a file that is no readable image ends the report naming the defect and the file.
    pdf::BlockPtr _defectFoto(const Defect &defect, qint64 nummer, qint64 fotoNummer,
                              const std::vector<DefectAnnotation> &annotaties, bool exactKader) const;
    // The existing photos of a defect side by side (8 pt apart), or null without photos.
    pdf::BlockPtr _defectFotoRij(const Defect &defect, qint64 nummer,
                                 const std::vector<DefectAnnotation> &annotaties) const;
    // The heading row of a defect: number, badge of the classification, location.
    pdf::BlockPtr _classificationSubTitle(const QString &code, const QString &locatie, qint64 nummer) const;
    // The repair link's QR code (50 x 50 pt), or an empty block without domain or token.
    pdf::BlockPtr _herstelQrCode(const std::optional<QString> &webDomein,
                                 const std::optional<QString> &token) const;
    // The repair link of a token: https://<domain>/herstel?token=<token>.
    static QString _herstelLink(const QString &webDomein, const QString &token);
    static QString _defectLocationDashed(const Defect &defect);
    // The blocks of a free layout placed in an area of the given size; hidden blocks and
    // blocks without builder or content stay empty.
    pdf::BlockPtr _vrijeLayout(const QString &layout, const BlokBouwers &bouwers, double breedte,
                               double hoogte) const;
    // The elements as one column at that width, scaled down (never up) to fit the block it is
    // put in, anchored at the top-left corner.
    pdf::BlockPtr _pasIn(std::vector<pdf::BlockPtr> elementen, double breedte) const;

    // The overview of defects: number, location, class, description.
    pdf::BlockPtr _defectsTable(const std::vector<Defect> &defects) const;
    // The overview of the repair report: the defects with their repair state and date.
    pdf::BlockPtr _herstelOverzichtTable(const std::vector<Defect> &defects,
                                         const std::map<qint64, std::optional<Herstel>> &herstel) const;
    // The thermography pages: nothing for no thermograms; else one flow with the overview and
    // a block per thermogram (numbered by position), the logo as page header when given. An
    // image that cannot be decoded ends the report naming the thermogram and the file.
    void _addThermografiePages(pdf::Document &doc, const std::vector<Thermogram> &thermogrammen,
                               const std::optional<QByteArray> &logo) const;
    // The table of the visible measurement points; a current column only when one has a current.
    pdf::BlockPtr _meetpuntenTabel(const Thermogram &thermogram) const;
    // The thermal image in a box 180 pt high, with markers and labels when the image is the
    // rendering and the thermogram has visible spots and a size. `foutmelding` is the failure of
    // an undecodable file.
    pdf::BlockPtr _thermogramBeeld(const Thermogram &thermogram, const QString &pad,
                                   const QString &foutmelding = QString()) const;
    // The advance width of a measurement-point label at that size, in the font that draws it
    // (the base's Helvetica widths, the fallback fonts for characters the base lacks).
    static double _meetpuntLabelBreedte(const QString &tekst, double grootte);

    // ---- Dangerous-situation notice

    // The stand-alone notice of one defect with the values of the notice screen, written to
    // the exports folder as "<id>_melding_<defectId>_<ms>.pdf"; the status is left alone.
    QString generateMeldingGevaarlijkeSituatiePdf(const Defect &defect, int nummer,
                                                  const QString &handtekeningInspecteur,
                                                  const QString &handtekeningKlant, qint64 inspectionId,
                                                  const QString &installatieverantwoordelijkeNaam,
                                                  const QString &installatieverantwoordelijkeTelefoon,
                                                  const QString &meldingTekst, const QString &naamInspecteur,
                                                  const QString &naamKlant, const QString &opmerkingen);
    // The two notice pages of a defect, page 1 first, each the content of a whole A4 page
    // (_meldingPaginaFrame): fixed, or the free layout "melding_p1" / "melding_p2". A signature
    // that is no Base64 PNG throws, naming whose it is.
    std::vector<pdf::BlockPtr> _buildMeldingGevaarlijkeSituatiePages(
        const std::optional<CompanyDetails> &companyDetails, const Defect &defect, qint64 nummer,
        const std::optional<GeneralData> &generalData, const QString &handtekeningInspecteur,
        const QString &handtekeningKlant, const QString &meldingTekst, const QString &naamInspecteur,
        const QString &naamKlant, const std::optional<TitlePage> &titlePage,
        const QString &installatieverantwoordelijkeNaam = QString(),
        const QString &installatieverantwoordelijkeTelefoon = QString(),
        const QString &opmerkingen = QString()) const;
    // A notice page: A4 portrait without margins, header or footer.
    static pdf::PageSetup _meldingPaginaFrame();
    // The section's notice text when the report type has none: "mg.standaardtekst" (without
    // " op de locatie [INSPECTIE ADRES]" when there is no address), tags filled, and with a
    // known company an empty line and "mg.standaardtekst_mail".
    QString _meldingStandaardTekst(const MeldingWaarden &waarden) const;

    // ---- Switchboards

    // The non-empty location parts joined by " - ".
    static QString _switchboardLocationDashed(const Switchboard &verdeler);
    // The rows of the main switches; the legacy fields make one entry when the list is empty.
    std::vector<pdf::BlockPtr> _hoofdschakelaarBlocks(const Switchboard &verdeler) const;
    // A checklist item with its value in bold at the right.
    pdf::BlockPtr _checklistRow(const QString &item, const QString &waarde) const;
    // The existing photos side by side, 130 pt high, or null without any; a file that is no
    // readable image ends the report naming the switchboard and the file.
    pdf::BlockPtr _switchboardFotoRij(const Switchboard &verdeler) const;
    // The content of one switchboard; with `alleRijen` (the switchboards report) the
    // location, system and protection-class rows and both checklist subtitles always print.
    std::vector<pdf::BlockPtr> _switchboardBlock(const Switchboard &verdeler, bool alleRijen) const;

    // ---- Solar installations

    static QString _solarInstallationLocationDashed(const SolarInstallation &installatie);
    // A text that is there and not empty (spaces count as a value).
    static bool _hasValue(const std::optional<QString> &tekst);
    // At most four photos in one line, 120 pt high, each an equal share of the width; a file
    // that is no readable image ends the report naming `eigenaar` and the file.
    pdf::BlockPtr _photoRow(const QStringList &paden, const QString &eigenaar = QString()) const;
    // The string measurements in 8 pt, whatever the table text size.
    pdf::BlockPtr _stringMeasurementsTable(const std::vector<SolarStringMeasurement> &metingen) const;
    // One inverter: heading, data and photo, panel, protection and cable, strings.
    std::vector<pdf::BlockPtr> _solarInverterBlock(const SolarInverter &omvormer,
                                                   const std::vector<SolarStringMeasurement> &metingen) const;

    // ---- Drawings and the sketch

    // The legend of a drawing's pins: number, type, colour, description.
    pdf::BlockPtr _pinsLegendTable(const std::vector<TekeningPin> &pins) const;
    // The sketch on one landscape page, then its block remarks on portrait pages.
    void _addDigitaleSchetsPages(pdf::Document &doc, const DigitaleSchets &schets,
                                 const SchetsVerdelers &verdelers,
                                 const std::optional<QByteArray> &logo) const;

    // ---- Formatted text (list markers, sub-items, colour tags)

    pdf::BlockPtr _formattedTextBlock(const QString &tekst, bool preserveLineBreaks = false) const;
    pdf::BlockPtr _richLine(const QString &tekst) const;

    // The base text style: black, 12 pt, the report fonts.
    static pdf::Style basisStijl();
};
