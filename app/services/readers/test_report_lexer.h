#pragma once

// The lexer of the test-report reader: PDF values out of a byte buffer. Internal to the reader.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

struct PdfValue;

struct PdfName
{
    QString text;
    QString printed() const { return u'/' + text; }
    bool operator==(const PdfName &) const = default;
};

// A reference: the object number only.
struct PdfRef
{
    qint64 number = 0;
    bool operator==(const PdfRef &) const = default;
};

// Any bare keyword that is not a value (operators, obj, endobj, a lone R, …).
struct PdfOp
{
    QString text;
    bool operator==(const PdfOp &) const = default;
};

// The end of the data.
struct PdfEnd
{
    bool operator==(const PdfEnd &) const = default;
};

using PdfArray = std::vector<PdfValue>;

// Keys in reading order; a repeated key replaces the earlier value in place.
class PdfDict
{
public:
    void insert(const QString &key, PdfValue value);
    // The value under key, unresolved; null when missing.
    const PdfValue &operator[](const QString &key) const;
    bool contains(const QString &key) const;
    const QList<QPair<QString, std::shared_ptr<PdfValue>>> &entries() const { return m_entries; }

private:
    QList<QPair<QString, std::shared_ptr<PdfValue>>> m_entries;
};

struct PdfValue
{
    std::variant<std::monostate, bool, qint64, double, QByteArray, PdfName, std::shared_ptr<PdfArray>,
                 std::shared_ptr<PdfDict>, PdfRef, PdfOp, PdfEnd>
        v;

    bool isNull() const { return std::holds_alternative<std::monostate>(v); }
    bool isEnd() const { return std::holds_alternative<PdfEnd>(v); }
    bool isInt() const { return std::holds_alternative<qint64>(v); }
    bool isNumber() const { return isInt() || std::holds_alternative<double>(v); }
    double number() const;
    const PdfName *name() const { return std::get_if<PdfName>(&v); }
    const QByteArray *string() const { return std::get_if<QByteArray>(&v); }
    const PdfArray *array() const;
    const PdfDict *dict() const;
    const PdfRef *ref() const { return std::get_if<PdfRef>(&v); }
    const PdfOp *op() const { return std::get_if<PdfOp>(&v); }
};

// Reads values from a buffer that outlives it. Arrays and dictionaries nest at most maxDepth
// deep: deeper input ends the value being read, so hostile nesting cannot exhaust the stack.
class PdfLexer
{
public:
    static constexpr int maxDepth = 64;

    PdfLexer(const QByteArray &data, qsizetype position = 0);

    qsizetype position() const { return m_pos; }
    void setPosition(qsizetype position) { m_pos = qBound<qsizetype>(0, position, m_data.size()); }

    // One token or value; the end marker at the end of the data.
    PdfValue next();
    // One value, an "n g R" reference included.
    PdfValue parseObject();
    // Whether "stream" follows after white space and comments (with at least six bytes left).
    bool peekKeyword();
    // Moves past "stream", one CR and one LF; answers the data start.
    qsizetype streamStart();
    // Moves past an inline image (called just after "BI"): to the byte after the first "EI"
    // that has white space before it and white space or the end after it; else to the end.
    void skipInlineImage();

    static bool isWhite(char c);
    static bool isDelimiter(char c);
    // The text after a slash with its #xx escapes decoded.
    static QString decodeName(QByteArrayView raw);

private:
    void skipWs();
    QByteArray literalString();
    QByteArray hexString();
    PdfValue dictionary();
    PdfValue array();
    // The bytes up to the next delimiter, as a view into the data.
    QByteArrayView regular();
    PdfValue parseObjectAt(int depth);
    PdfValue nextAt(int depth);

    const QByteArray &m_data;
    qsizetype m_pos = 0;
};
