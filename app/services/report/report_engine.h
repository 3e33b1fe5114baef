#pragma once

#include "services/report/pdf_layout.h"
#include "services/report/report_context.h"

#include <QColor>
#include <QMarginsF>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

class QPainter;

// The report engine's building blocks: they turn texts into styled report blocks
// (pdf_layout.h) with the colours and sizes of the context's layout settings and the texts of
// its report texts, read at the moment they are called. Every section and every report is made
// of them.
namespace report {

// ---- The page frame

// The base text style: black, 12 pt, the report fonts.
pdf::Style basisStijl();
// The base style at that size, weight, colour and slant.
pdf::Style _stijl(double grootte, bool vet = false, const QColor &kleur = Qt::black, bool cursief = false);
QColor _accentKleur(const ReportContext &ctx);
QColor _tabelkopKleur(const ReportContext &ctx);
QMarginsF _marge(const ReportContext &ctx);
// The report text of the key with its placeholders filled.
QString _t(const ReportContext &ctx, const QString &sleutel, const PdfTekstWaarden &waarden = {});
// The page header: the logo at logoHoogte, aligned as logoUitlijning says; without a logo an
// empty block of no height. Bytes that are no PNG or JPEG throw.
pdf::BlockPtr _logoHeader(const ReportContext &ctx, const std::optional<QByteArray> &logo);
// The page footer of page `pagina` of `totaal`: the page number text in 8 pt #757575 at the
// right with 8 pt above it when page numbers are on; else an empty block.
pdf::BlockPtr _voettekst(const ReportContext &ctx, int pagina, int totaal);
// The frame of a flowing section: A4 portrait, margins `marge`, logo header, footer.
pdf::PageSetup _paginaFrame(const ReportContext &ctx, const std::optional<QByteArray> &logo);

// ---- Text blocks

pdf::BlockPtr _sectionTitle(const ReportContext &ctx, const QString &tekst);
// A section title in a style of its own, with `ruimteOnder` points below it that stay with it.
pdf::BlockPtr _sectionTitle(const QString &tekst, const pdf::Style &stijl, double ruimteOnder = 0);
pdf::BlockPtr _subTitle(const ReportContext &ctx, const QString &tekst);
pdf::BlockPtr _tableHeader(const ReportContext &ctx, const QString &tekst);
pdf::BlockPtr _tableCell(const ReportContext &ctx, const QString &tekst);
// A table cell of a text in a style of its own.
pdf::BlockPtr _tableCell(const QString &tekst, const pdf::Style &stijl);
// A cell's content with the 4 pt of space on every side that table cells have.
pdf::BlockPtr _celRuimte(pdf::BlockPtr inhoud);
pdf::BlockPtr _textBlock(const ReportContext &ctx, const QString &tekst);
// A text in the style; bold text takes the bold fallback fonts first.
pdf::BlockPtr _tekstMetSymbolen(const ReportContext &ctx, const QString &tekst, const pdf::Style &stijl);
pdf::BlockPtr _tekstMetSymbolen(const QString &tekst, const pdf::Style &stijl);
pdf::BlockPtr _labelValue(const ReportContext &ctx, const QString &label, const QString &value,
                          std::optional<double> labelWidth = std::nullopt);
pdf::BlockPtr _labelInline(const ReportContext &ctx, const QString &label, const QString &value);
pdf::BlockPtr _labelValuePair(const ReportContext &ctx, const QString &label1, const QString &value1,
                              const QString &label2, const QString &value2);
pdf::BlockPtr _labelMultiValue(const ReportContext &ctx, const QString &label, const QStringList &teksten);
// A data table: 1 pt lines in #BDBDBD, a header row of _tableHeader cells on the table header
// colour, rows of _tableCell cells; columns by proportional widths.
pdf::BlockPtr _dataTable(const ReportContext &ctx, const std::vector<double> &kolombreedtes,
                         const QStringList &kop, const std::vector<QStringList> &rijen);

// Blocks beside each other, each in the middle of the row's height: a cell has a fixed width
// (at most the row's) or a share of what the fixed cells leave. Never split.
pdf::BlockPtr _middenRij(std::vector<pdf::Row::Cell> cellen);

// ---- Formatted text (list markers, sub-items, colour tags)

pdf::BlockPtr _formattedTextBlock(const ReportContext &ctx, const QString &tekst,
                                  bool preserveLineBreaks = false);
pdf::BlockPtr _richLine(const ReportContext &ctx, const QString &tekst);

// ---- Annotated photos, defect headings and free block layouts

// A block builder of a free layout: the block's width and height to its content, or null when
// the block has nothing to show.
using BlokBouwer = std::function<pdf::BlockPtr(double breedte, double hoogte)>;
using BlokBouwers = std::map<QString, BlokBouwer>;

// The report colour of annotations and drawing pins for a classification code.
QColor _pdfColorForPin(const QString &code);
bool _isPdfArrow(const DefectAnnotation &annotatie);
// A photo with its annotations, fitted into the box's width and 180 pt high (with
// `exactKader` a box of exactly 240 x 180 pt); the marks are placed on the fitted photo. A
// file that is no readable image throws, with `foutmelding` when it is given.
pdf::BlockPtr _defectPhoto(const QString &pad, const std::vector<DefectAnnotation> &annotaties,
                           bool exactKader = false, const QString &foutmelding = QString());
// One arrow annotation on the photo drawn at `foto`.
void _drawPdfArrow(QPainter &painter, const QRectF &foto, const DefectAnnotation &annotatie);
// A filled head with its tip at `punt`, pointing away from `vanaf`.
void _drawPdfArrowHead(QPainter &painter, const QPointF &vanaf, const QPointF &punt);
// The heading row of a defect: number, badge of the classification, location.
pdf::BlockPtr _classificationSubTitle(const ReportContext &ctx, const QString &code, const QString &locatie,
                                      qint64 nummer);
// The repair link's QR code (50 x 50 pt), or an empty block without domain or token.
pdf::BlockPtr _herstelQrCode(const std::optional<QString> &webDomein, const std::optional<QString> &token);
// The repair link of a token: https://<domain>/herstel?token=<token>.
QString _herstelLink(const QString &webDomein, const QString &token);
// One placed block of a free layout: its key, its rectangle in the area and its content.
struct VrijeLaag
{
    QString sleutel;
    QRectF rect;
    pdf::BlockPtr blok;
};
using VrijePagina = std::vector<VrijeLaag>;
// How a free layout runs on when a block's text does not fit.
struct VrijVervolg
{
    std::optional<double> hoogte; // of a further page (default: the area's height)
    QStringList herhaald;         // blocks above the running text drawn again on every further page
    double boven = 0;             // where the text starts on a further page without such blocks
    double onder = 0;             // space moved blocks keep free at the foot of every page
    QStringList samen;            // blocks that move to a further page together
};
// The blocks of a free layout placed in an area of the given size; hidden blocks and blocks
// without builder or content stay empty. Text made by _pasIn shrinks to fit its block, never
// below pdf::kMinScale; text that does not fit even then makes its block grow downward (the
// blocks below it move down along with it). What then passes the foot of the page runs on over
// further pages: a grown text splits between its lines, any other block moves whole, with what
// lies below it. The first page is the area itself; there is always one.
std::vector<VrijePagina> _vrijeLayoutPaginas(const ReportContext &ctx, const QString &layout,
                                             const BlokBouwers &bouwers, double breedte, double hoogte,
                                             const VrijVervolg &vervolg = {});
// A page of a free layout as a block of that height.
pdf::BlockPtr _vrijePagina(const VrijePagina &pagina, double hoogte);
// The lowest edge of the blocks on a page.
double _vrijeOnderkant(const VrijePagina &pagina);
// The first page of a free layout as a block (_vrijeLayoutPaginas).
pdf::BlockPtr _vrijeLayout(const ReportContext &ctx, const QString &layout, const BlokBouwers &bouwers,
                           double breedte, double hoogte);
// The elements as one column at that width, scaled down (never up, never below
// pdf::kMinScale) to fit the block it is put in, anchored at the top-left corner.
pdf::BlockPtr _pasIn(std::vector<pdf::BlockPtr> elementen, double breedte);

} // namespace report
