#pragma once

#include "data/pdf_teksten.h"
#include "models/pdf_opmaak.h"
#include "services/pdf_layout.h"
#include "services/pdf_rapport_data.h"

#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <optional>

class DatabaseService;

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

    // ---- Formatted text (list markers, sub-items, colour tags)

    pdf::BlockPtr _formattedTextBlock(const QString &tekst, bool preserveLineBreaks = false) const;
    pdf::BlockPtr _richLine(const QString &tekst) const;

    // The base text style: black, 12 pt, the report fonts.
    static pdf::Style basisStijl();
};
