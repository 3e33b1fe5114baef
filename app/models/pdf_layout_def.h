#pragma once

#include "models/pdf_blok_positie.h"

#include <QString>
#include <optional>
#include <vector>

// One block of a built-in report block layout.
class PdfBlokDef
{
public:
    PdfBlokDef(QString sleutel, QString label, PdfBlokPositie standaard)
        : m_sleutel(std::move(sleutel)), m_label(std::move(label)), m_standaard(standaard)
    {
    }

    const QString &sleutel() const { return m_sleutel; }
    const QString &label() const { return m_label; }
    const PdfBlokPositie &standaard() const { return m_standaard; }

private:
    QString m_sleutel;
    QString m_label;
    PdfBlokPositie m_standaard;
};

// A part of the report that can be drawn from freely placed blocks, with the size of the
// area it fills and the default position of each block.
class PdfLayoutDef
{
public:
    PdfLayoutDef(QString sleutel, QString titel, QString omschrijving, double breedte, double hoogte,
                 std::vector<PdfBlokDef> blokken)
        : m_sleutel(std::move(sleutel)), m_titel(std::move(titel)), m_omschrijving(std::move(omschrijving)),
          m_breedte(breedte), m_hoogte(hoogte), m_blokken(std::move(blokken))
    {
    }

    const QString &sleutel() const { return m_sleutel; }
    const QString &titel() const { return m_titel; }
    const QString &omschrijving() const { return m_omschrijving; }
    double breedte() const { return m_breedte; }
    double hoogte() const { return m_hoogte; }
    const std::vector<PdfBlokDef> &blokken() const { return m_blokken; }

    // The first block with that key, or none.
    const PdfBlokDef *blok(const QString &sleutel) const;

    // A box in points on an A4 page (595.28 × 841.89) as a position.
    static PdfBlokPositie _a4(double left, double top, double width, double height);
    // A box in points in the area of one defect block (515 × 340) as a position.
    static PdfBlokPositie _vak(double left, double top, double width, double height);

private:
    QString m_sleutel;
    QString m_titel;
    QString m_omschrijving;
    double m_breedte;
    double m_hoogte;
    std::vector<PdfBlokDef> m_blokken;
};

// The built-in layouts: "melding_p1", "melding_p2", "constatering".
const std::vector<PdfLayoutDef> &pdfLayouts();

// The first built-in layout with that key, or none.
const PdfLayoutDef *pdfLayout(const QString &sleutel);
