#pragma once

// Reads an emergency-lighting test report (a PDF a testing system produced) with the own PDF
// reader: the title data, the key-value sections of pages 2 and 3, and one component per unit
// with its status, properties, remarks and photos. A pure function of the file's bytes.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <vector>

// Keys in order of first appearance.
class NoodverlichtingPdfFields
{
public:
    // The value, or an empty text.
    QString value(const QString &key) const;
    bool contains(const QString &key) const;
    // Adds a key at the end, or replaces the value of an existing key in place.
    void set(const QString &key, const QString &value);
    const QList<QPair<QString, QString>> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<QPair<QString, QString>> m_entries;
};

struct NoodverlichtingPdfComponent
{
    QString componentNumber;
    QString locationText;
    NoodverlichtingPdfFields fields;
    QList<QString> remarks;
    // "R" red, "O" orange, "G" green, "X" grey (not tested).
    QString status;
    // JPEG bytes, left to right.
    QList<QByteArray> photos;
};

struct NoodverlichtingPdfReport
{
    QString reportNumber;
    QString projectLine;
    QString addressLine;
    QString reportDate;
    // Section name → its keys and values, sections in order of first appearance.
    QList<QPair<QString, NoodverlichtingPdfFields>> sections;
    std::optional<QByteArray> titlePhoto;
    std::vector<NoodverlichtingPdfComponent> components;

    // The value under the section and key, or an empty text when either is absent.
    QString field(const QString &section, const QString &key) const;
};

class NoodverlichtingPdfParser
{
public:
    // Throws FormatException with a Dutch message ("Dit lijkt geen (leesbare) PDF te zijn.",
    // "Geen pagina's gevonden in de PDF.", "Geen noodverlichtingscomponenten herkend in deze
    // PDF." or the reader's own).
    static NoodverlichtingPdfReport parse(const QByteArray &bytes);
    // Reads the whole file and parses it; never on the UI thread.
    static NoodverlichtingPdfReport parseFile(const QString &path);

    // Files larger than this are refused before they are read.
    static constexpr qint64 maxFileBytes = 512LL * 1024 * 1024;

    static QString _statusFromColor(double red, double green, double blue);
};
