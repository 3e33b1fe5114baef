#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// One fixed text of the inspection report: its key, the description shown next to it in the
// text tab and the workbook, and its built-in default.
class PdfTekstDef
{
public:
    PdfTekstDef(QString sleutel, QString omschrijving, QString standaard)
        : m_sleutel(std::move(sleutel)), m_omschrijving(std::move(omschrijving)),
          m_standaard(std::move(standaard))
    {
    }

    const QString &sleutel() const { return m_sleutel; }
    const QString &omschrijving() const { return m_omschrijving; }
    const QString &standaard() const { return m_standaard; }

    // The distinct placeholders of the default text ("{pagina}", "[HUIDIGE DATUM]"), in order
    // of first appearance.
    QStringList plaatshouders() const;

private:
    QString m_sleutel;
    QString m_omschrijving;
    QString m_standaard;
};

// A named group of report texts, as the text tab and the workbook show them.
class PdfTekstGroep
{
public:
    PdfTekstGroep(QString groepNaam, std::vector<PdfTekstDef> definities)
        : m_groepNaam(std::move(groepNaam)), m_definities(std::move(definities))
    {
    }

    const QString &groepNaam() const { return m_groepNaam; }
    const std::vector<PdfTekstDef> &definities() const { return m_definities; }

private:
    QString m_groepNaam;
    std::vector<PdfTekstDef> m_definities;
};

// The fixed, ordered groups of report texts. Keys are unique over all groups.
const std::vector<PdfTekstGroep> &pdfTekstGroepen();

// The default text of a key; a key that is not a report text gives the key itself.
QString pdfStandaardTekst(const QString &sleutel);

// Whether the key is one of the report text keys.
bool isPdfTekstSleutel(const QString &sleutel);

// Named values for the brace placeholders of a text, applied in this order; a null value
// fills in the empty text.
using PdfTekstWaarden = std::vector<std::pair<QString, std::optional<QString>>>;

// The columns of a table of text overrides, one row per overridden key: pdf_teksten for the
// report texts, brandmeld_teksten for those of the fire-alarm report (data/bmi_teksten.h).
// Field, column, definition, when (models/column_list.h).
#define ROVELIN_TEKST_OVERRIDE_COLUMNS(X)                                                                    \
    X(sleutel, "sleutel", "TEXT PRIMARY KEY", kCreated)                                                      \
    X(tekst, "tekst", "TEXT NOT NULL DEFAULT ''", kCreated)

// The report texts as the user set them: the overrides (key to text) over the defaults.
class PdfTeksten
{
public:
    PdfTeksten() = default;
    explicit PdfTeksten(QMap<QString, QString> aangepast) : m_aangepast(std::move(aangepast)) {}

    const QMap<QString, QString> &aangepast() const { return m_aangepast; }

    // The user's text of the key when it is not blank, else the default; then every
    // "{name}" of the given values is replaced. Unknown placeholders stay as they are.
    QString t(const QString &sleutel, const PdfTekstWaarden &waarden = {}) const;

private:
    QMap<QString, QString> m_aangepast;
};
