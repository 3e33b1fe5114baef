#pragma once

#include "data/bmi_teksten.h"
#include "models/brandmeld_installatie.h"
#include "services/report/pdf_layout_document.h"

#include <QByteArray>
#include <QMap>
#include <optional>

class DatabaseService;

// The maintenance report of a fire-alarm inspection ("Rapport van Onderhoud"): one run of
// pages per installation in one document, page numbers over the whole document. Every run
// reloads the text overrides, the company details and the inspectors.
class BrandmeldPdfExportService
{
public:
    explicit BrandmeldPdfExportService(DatabaseService *db = nullptr) : m_database(db) {}

    // Writes the report of all installations of the inspection, or of the one named, into
    // the exports folder as "<id>_rapport_van_onderhoud_bmi_<ms>.pdf" and answers its path.
    // The file appears only when complete. Throws AppException with the Dutch message; runs
    // on any thread.
    QString generatePdf(qint64 inspectionId, std::optional<qint64> installatieId = std::nullopt);

    // The message when there is nothing to report.
    static QString geenInstallaties();

    // Trimmed, lower-cased inspector name to stored signature (Base64 image).
    using Handtekeningen = QMap<QString, QString>;

    // Adds the pages of one installation: its own header and footer, the body.
    void _voegRapportToe(pdf::Document &doc, const BrandmeldInstallatie &installatie,
                         const std::optional<QImage> &logo, const Handtekeningen &handtekeningen) const;
    // The body of one installation, in order, page breaks included.
    std::vector<pdf::BlockPtr> _body(const BrandmeldInstallatie &b,
                                     const Handtekeningen &handtekeningen) const;

    // ---- Building blocks of this report (section titles and table cells are the engine's)
    pdf::BlockPtr _tabelTitel(const QString &titel, const QString &subtitel) const;
    pdf::BlockPtr _verklaring(const QString &tekst) const;
    pdf::BlockPtr _alinea(const QString &tekst) const;
    pdf::BlockPtr _vinkje(bool aangevinkt) const;
    pdf::BlockPtr _voldoet(const QString &waarde) const;
    // Column weights (in points over the content width) with the column of _voldoet cells at least
    // as wide as its three options on one line, the width it takes coming from the others.
    std::vector<double> _metVoldoetKolom(std::vector<double> gewichten, size_t kolom) const;
    pdf::BlockPtr ondertekening(const BrandmeldInstallatie &b, const Handtekeningen &handtekeningen,
                                const QString &label, const QString &naamVeld,
                                const QString &datumVeld) const;
    pdf::BlockPtr handtekening(const BrandmeldInstallatie &b, const Handtekeningen &handtekeningen,
                               const QString &naamVeld) const;

    // ---- Tables of the body
    pdf::BlockPtr _gegevensTabel(const BrandmeldInstallatie &b) const;
    pdf::BlockPtr _eisenTabel(const BrandmeldInstallatie &b, const BmiEisenSectie &sectie,
                              pdf::BlockPtr extraBijEerste = nullptr) const;
    pdf::BlockPtr _lijstTabel(const BrandmeldInstallatie &b, const BmiLijstDef &lijst) const;
    pdf::BlockPtr _sturingenTabel(const BrandmeldInstallatie &b, const BmiEisenSectie &sectie,
                                  const QString &paragraafKop) const;
    pdf::BlockPtr _risicoklassen(const BrandmeldInstallatie &b) const;
    std::vector<pdf::BlockPtr> _bijlageB(const BrandmeldInstallatie &b) const;
    std::vector<pdf::BlockPtr> _berekeningen(const BrandmeldInstallatie &b) const;
    pdf::BlockPtr _draadlozeTabel(const BrandmeldInstallatie &b) const;
    std::vector<pdf::BlockPtr> _fotos(const BrandmeldInstallatie &b) const;
    // The value of a power supply for one field of annex B, with its unit.
    static QString _voedingWaarde(const BmiVelden &voeding, const BmiVeld &veld);

private:
    DatabaseService *m_database;
    // The report's texts: the stored overrides over the defaults, replaced by every run.
    BmiTeksten m_teksten;
};
