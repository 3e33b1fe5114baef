#pragma once

// The object and stream reader of the test-report reader: finds the objects of a file by their
// headers, loads them on first use, inflates Flate streams and finds the pages. Internal to the
// reader; one per parse.

#include "services/readers/test_report_lexer.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

// A stream: its dictionary and a view of its raw data in the file's bytes.
struct PdfStream
{
    std::shared_ptr<PdfDict> dict;
    qsizetype start = 0;
    qsizetype length = 0;
};

class PdfDocument
{
public:
    // Decoded bytes one stream may give, and all streams of one document together.
    static constexpr qsizetype maxStreamBytes = 64 * 1024 * 1024;
    static constexpr qsizetype maxDocumentBytes = 256 * 1024 * 1024;
    // Steps along a chain of references, and levels of the page tree.
    static constexpr int maxSteps = 32;

    // Throws FormatException when the file holds no object header.
    explicit PdfDocument(QByteArray bytes);

    const QByteArray &bytes() const { return m_bytes; }
    // The object of that number, parsed once; null for a number without header. A stream comes
    // back as a value holding its dictionary with the stream kept beside it (see stream()).
    PdfValue object(qint64 number);
    // The stream of that object number, when it is one.
    std::shared_ptr<PdfStream> stream(qint64 number);
    PdfValue resolve(const PdfValue &value);
    double resolveNum(const PdfValue &value);
    // The data after its Flate filters. Throws FormatException for data neither inflation reads
    // and for data beyond the caps.
    QByteArray decodeStream(const PdfStream &stream);
    QByteArray rawData(const PdfStream &stream) const { return m_bytes.mid(stream.start, stream.length); }
    // The page dictionaries in document order. Throws FormatException for a "Type" that is no name.
    std::vector<std::shared_ptr<PdfDict>> pages();
    // The page's resources along its parent chain, unresolved; null when none.
    PdfValue inherited(const PdfDict &page);

    // The stream a value leads to, references followed up to maxSteps times; null when none.
    std::shared_ptr<PdfStream> resolveStream(const PdfValue &value);

    // A font's ToUnicode table: codes to texts, and whether any code is above 255 (then shown
    // strings are read two bytes per code).
    struct CMap
    {
        QHash<quint32, QString> texts;
        bool wide = false;
    };
    // Codes a table may assign in all (ranges count each code): a bound for hostile tables.
    static constexpr qint64 maxCMapAssignments = 1'000'000;

    // The text of a shown string under the current font (or none): through the font's ToUnicode
    // table when it has a non-empty one, else byte by byte as WinAnsi.
    QString decodeText(const QByteArray &bytes, const PdfDict *font);
    // The font's table, parsed once per font dictionary; null when the font has none.
    const CMap *_cmapFor(const PdfDict *font);
    static CMap _parseCMap(const QString &text);
    // The character Windows code page 1252 puts at a byte (the same number where it puts none).
    static QChar _winAnsi(uchar byte);

    static QStringList _filterNames(const PdfValue &filter);

    // Form XObjects run so far in the whole parse, with the bytes their first runs read, and the
    // runs of forms drawn again with their bytes: the content interpreter stops entering forms
    // beyond its bounds, so forms that draw each other many times over cannot fan out without end.
    QSet<const PdfStream *> formsRun;
    qsizetype firstFormBytes = 0;
    int repeatedFormRuns = 0;
    qsizetype repeatedFormBytes = 0;
    const QHash<qint64, qsizetype> &index() const { return m_index; }

    // Inflates as a zlib stream, or as raw deflate (windowBits negative); none on failure.
    // Stops with FormatException beyond limit bytes.
    static std::optional<QByteArray> inflate(const QByteArray &data, int windowBits, qsizetype limit);

private:
    void walk(const PdfValue &node, int depth, std::vector<std::shared_ptr<PdfDict>> &out,
              QSet<const PdfDict *> &seen);

    QByteArray m_bytes;
    QHash<qint64, qsizetype> m_index;
    QHash<qint64, PdfValue> m_cache;
    QHash<qint64, std::shared_ptr<PdfStream>> m_streams;
    QSet<qint64> m_loading;
    QHash<const PdfDict *, std::optional<CMap>> m_cmaps;
    qsizetype m_decoded = 0;
};
