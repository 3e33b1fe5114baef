#pragma once

#include "data/pdf_teksten.h"
#include "models/pdf_opmaak.h"
#include "models/title_page.h"
#include "utils/ordered_map.h"

#include <QHash>
#include <QString>

#include <optional>

class Stores;
class XlsxWorkbook;

// What a layout workbook holds, read against the current settings; stores nothing itself.
struct PdfOpmaakImport
{
    // Known text keys in order of first appearance; a later row of a key replaces its text.
    OrderedMap<QString> teksten;
    // The current settings with what the workbook changes; none without layout data.
    std::optional<PdfOpmaak> opmaak;
    // The current title-page layout with the sheet's geometry; none when the sheet applied nothing.
    std::optional<TitlePage> titelpagina;
};

struct PdfOpmaakImportResultaat
{
    int tekstenGewijzigd = 0;
    bool opmaakBijgewerkt = false;
};

// The company's whole report look as one workbook of five sheets: "Teksten" (the report texts),
// "Opmaak" (colours, sizes, counts, logo, page numbers), "Onderdelen" (section order and
// visibility), "Titelpagina layout" and "Layouts" (the free block layouts). Export writes it to
// the exports folder and shares it; import reads one back and stores what it finds, without a
// transaction. The methods block.
class PdfOpmaakExportService
{
public:
    explicit PdfOpmaakExportService(Stores &database) : m_database(database) {}

    // Writes pdf_opmaak_<ms since the epoch>.xlsx into the exports folder; answers its path.
    QString generateExcel();
    void exportExcelAndShare();
    // Throws before anything is stored when the file is unreadable or no .xlsx workbook; a
    // database error ends the import (what was stored before it stays).
    PdfOpmaakImportResultaat importExcel(const QString &path);

    static XlsxWorkbook bouwWerkboek(const PdfTeksten &teksten, const PdfOpmaak &opmaak,
                                     const TitlePage &titelpagina);
    static PdfOpmaakImport leesWerkboek(const XlsxWorkbook &werkboek, const PdfOpmaak &opmaak,
                                        const TitlePage &titelpagina);

    // The data rows of a sheet as maps from lower-cased, trimmed header to cell text.
    static std::vector<QHash<QString, QString>> _rijen(const XlsxWorkbook &werkboek, const QString &blad);
    static std::optional<bool> _leesJaNee(const std::optional<QString> &tekst);
    static bool _gelijk(const PdfBlokPositie &a, const PdfBlokPositie &b);
    // Optional sign, digits, point, exponent ("," as point); anything else is none.
    static std::optional<double> _leesGetal(const std::optional<QString> &tekst);
    static std::optional<quint32> _leesHex(const std::optional<QString> &tekst);
    static QString _hex(quint32 kleur);

private:
    Stores &m_database;
};
