#pragma once

#include "models/pdf_blok_positie.h"
#include "utils/json.h"
#include "utils/ordered_map.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Alignment of the logo in the report header; stored by member name.
enum class PdfLogoUitlijning { links, midden, rechts };

// "links", "midden" or "rechts".
QString pdfLogoUitlijningNaam(PdfLogoUitlijning uitlijning);
// "PdfLogoUitlijning." followed by the member name.
QString toString(PdfLogoUitlijning uitlijning);

// Block key to position, in the order of first insertion.
using PdfBlokMap = OrderedMap<PdfBlokPositie>;
// Layout key to its block positions.
using PdfBlokPosities = OrderedMap<PdfBlokMap>;

struct PdfOpmaakChanges
{
    std::optional<quint32> accentKleur;
    std::optional<quint32> tabelkopKleur;
    std::optional<quint32> meldingKleur;
    std::optional<double> sectieTitelGrootte;
    std::optional<double> subTitelGrootte;
    std::optional<double> tekstGrootte;
    std::optional<double> tabelGrootte;
    std::optional<double> marge;
    std::optional<double> labelBreedte;
    std::optional<double> logoHoogte;
    std::optional<PdfLogoUitlijning> logoUitlijning;
    std::optional<bool> paginanummers;
    std::optional<int> constateringenMetFoto;
    std::optional<int> constateringenZonderFoto;
    std::optional<int> noodverlichtingPerPagina;
    std::optional<int> noodverlichtingInternPerPagina;
    std::optional<QStringList> onderdelen;
    std::optional<QStringList> verborgen;
    std::optional<QStringList> vrijeLayouts;
    std::optional<PdfBlokPosities> blokPosities;
};

// The company-wide look of the inspection report, stored as one JSON document: the text of
// encode() in the one row (id 1) of pdf_opmaak. The column that holds it: field, column,
// definition, when (models/column_list.h).
#define ROVELIN_PDF_OPMAAK_COLUMNS(X) X(json, "json", "TEXT NOT NULL DEFAULT ''", kCreated)

// The fourteen report sections in their default order, each with its label.
const std::vector<std::pair<QString, QString>> &pdfOnderdeelLabels();

// A default-constructed value holds the default layout settings.
class PdfOpmaak
{
public:
    PdfOpmaak() = default;

    // Reads a decoded JSON object; wrong types give the defaults, counts are clamped.
    static PdfOpmaak fromJson(const Json &json);
    Json toJson() const;
    // Compact JSON text of toJson().
    QString encode() const;
    // The stored JSON text; anything unreadable gives the default layout settings.
    static PdfOpmaak decode(const std::optional<QString> &tekst);

    PdfOpmaak copyWith(const PdfOpmaakChanges &c) const;

    quint32 accentKleur() const { return m_accentKleur; }
    quint32 tabelkopKleur() const { return m_tabelkopKleur; }
    quint32 meldingKleur() const { return m_meldingKleur; }
    double sectieTitelGrootte() const { return m_sectieTitelGrootte; }
    double subTitelGrootte() const { return m_subTitelGrootte; }
    double tekstGrootte() const { return m_tekstGrootte; }
    double tabelGrootte() const { return m_tabelGrootte; }
    double marge() const { return m_marge; }
    double labelBreedte() const { return m_labelBreedte; }
    double logoHoogte() const { return m_logoHoogte; }
    PdfLogoUitlijning logoUitlijning() const { return m_logoUitlijning; }
    bool paginanummers() const { return m_paginanummers; }
    int constateringenMetFoto() const { return m_constateringenMetFoto; }
    int constateringenZonderFoto() const { return m_constateringenZonderFoto; }
    int noodverlichtingPerPagina() const { return m_noodverlichtingPerPagina; }
    int noodverlichtingInternPerPagina() const { return m_noodverlichtingInternPerPagina; }
    const QStringList &onderdelen() const { return m_onderdelen; }
    // Sets: each member once, in the order of first addition.
    const QStringList &verborgen() const { return m_verborgen; }
    const QStringList &vrijeLayouts() const { return m_vrijeLayouts; }
    const PdfBlokPosities &blokPosities() const { return m_blokPosities; }

    // The order of the report sections: the known keys of onderdelen in their stored order,
    // with every missing known key placed after the key that precedes it in the default order.
    QStringList volgorde() const;
    bool toont(const QString &sectie) const { return !m_verborgen.contains(sectie); }
    bool isVrij(const QString &layout) const { return m_vrijeLayouts.contains(layout); }
    // The stored position of the block, else its built-in one, else the fallback position.
    PdfBlokPositie positie(const QString &layout, const QString &blok) const;
    PdfOpmaak metPositie(const QString &layout, const QString &blok, const PdfBlokPositie &positie) const;
    PdfOpmaak zonderPosities(const QString &layout) const;

    bool operator==(const PdfOpmaak &) const = default;

private:
    static PdfBlokPosities _leesPosities(const Json &json);

    quint32 m_accentKleur = 0xFF1976D2;
    quint32 m_tabelkopKleur = 0xFFE3F2FD;
    quint32 m_meldingKleur = 0xFFDCE9F5;
    double m_sectieTitelGrootte = 18;
    double m_subTitelGrootte = 14;
    double m_tekstGrootte = 10;
    double m_tabelGrootte = 9;
    double m_marge = 40;
    double m_labelBreedte = 180;
    double m_logoHoogte = 32;
    PdfLogoUitlijning m_logoUitlijning = PdfLogoUitlijning::rechts;
    bool m_paginanummers = false;
    int m_constateringenMetFoto = 2;
    int m_constateringenZonderFoto = 4;
    int m_noodverlichtingPerPagina = 3;
    int m_noodverlichtingInternPerPagina = 2;
    QStringList m_onderdelen;
    QStringList m_verborgen;
    QStringList m_vrijeLayouts;
    PdfBlokPosities m_blokPosities;
};
