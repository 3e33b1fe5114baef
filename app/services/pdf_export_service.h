#pragma once

#include "data/pdf_teksten.h"
#include "models/pdf_opmaak.h"
#include "services/pdf_layout.h"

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
