#pragma once

#include "models/pdf_opmaak.h"

#include <QScrollArea>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class DragHandle;
class KleurBol;
class ListRowCard;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QSlider;
class QToolButton;
class ReorderableColumn;

// The "Opmaak" tab of the layout settings page: layouts, report sections, colours, font sizes,
// the page and the counts per page. Every control hands a changed copy of the settings shown to
// opmaakGewijzigd; the page stores it and shows the settings again with _toonOpmaak. A row of the
// layouts asks the page to open that layout.
class PdfOpmaakLayoutTab : public QScrollArea
{
    Q_OBJECT
public:
    explicit PdfOpmaakLayoutTab(QWidget *parent = nullptr);

    // Controls are found by their label; the sections by their key, the layouts by theirs
    // ("titelpagina" for the title page).
    QSlider *slider(const QString &label) const;
    QLabel *sliderValue(const QString &label) const;
    ListRowCard *colourRow(const QString &label) const;
    QToolButton *colourRestore(const QString &label) const;
    KleurBol *colourSample(const QString &label) const;
    QToolButton *counterMinus(const QString &label) const;
    QToolButton *counterPlus(const QString &label) const;
    QLabel *counterValue(const QString &label) const;
    QAbstractButton *logoChoice(PdfLogoUitlijning uitlijning) const;
    QCheckBox *pageNumbersSwitch() const { return m_paginanummers; }
    ReorderableColumn *sectionList() const { return m_onderdelen; }
    // The section keys in the order the list shows them.
    QStringList shownSections() const;
    QCheckBox *sectionSwitch(const QString &sleutel) const;
    QLabel *sectionLabel(const QString &sleutel) const;
    DragHandle *sectionHandle(const QString &sleutel) const;
    ListRowCard *layoutRow(const QString &sleutel) const;

    // A value of a slider as its row shows it: "18 pt", "12.5 pt".
    static QString _waardeTekst(double waarde);

    // Shows the settings in every control.
    void _toonOpmaak(const PdfOpmaak &opmaak);
    std::optional<quint32> _kiesKleur(const QString &title, quint32 huidig);

signals:
    // The settings shown with one change applied.
    void opmaakGewijzigd(const PdfOpmaak &opmaak);
    void titelpaginaGevraagd();
    // A block layout by its key.
    void layoutGevraagd(const QString &sleutel);

private:
    struct Schuif
    {
        QString label;
        double min = 0, max = 0, stap = 0.5;
        int divisions = 1;
        std::function<double(const PdfOpmaak &)> lees;
        std::function<PdfOpmaakChanges(double)> zet;
        QSlider *slider = nullptr;
        QLabel *waarde = nullptr;
    };
    struct Kleur
    {
        QString label;
        quint32 standaard = 0;
        std::function<quint32(const PdfOpmaak &)> lees;
        std::function<PdfOpmaakChanges(quint32)> zet;
        ListRowCard *row = nullptr;
        QToolButton *herstel = nullptr;
        KleurBol *bol = nullptr;
    };
    struct Teller
    {
        QString label;
        int max = 1;
        std::function<int(const PdfOpmaak &)> lees;
        std::function<PdfOpmaakChanges(int)> zet;
        QToolButton *min = nullptr;
        QToolButton *plus = nullptr;
        QLabel *waarde = nullptr;
    };
    struct Onderdeel
    {
        QString sleutel;
        QWidget *row = nullptr;
        QCheckBox *schakelaar = nullptr;
        QLabel *label = nullptr;
        DragHandle *handle = nullptr;
    };

    QLabel *_kop(const QString &tekst, QWidget *parent);
    QWidget *_layouts(QWidget *parent);
    void _kleuren(QWidget *content);
    void _lettergroottes(QWidget *content);
    void _logoPlaats(QWidget *content);
    void _paginanummersRij(QWidget *content);
    void _aantallen(QWidget *content);
    void _schuif(QWidget *parent, Schuif schuif);
    void _kleur(QWidget *parent, Kleur kleur);
    void _teller(QWidget *parent, Teller teller);
    void _onderdelenLijst();
    void _verplaatsOnderdeel(int van, int naar);
    void _wijzig(const PdfOpmaakChanges &changes);

    // The settings the controls show, the base of every change.
    PdfOpmaak m_opmaak;
    std::vector<Schuif> m_schuiven;
    std::vector<Kleur> m_kleuren;
    std::vector<Teller> m_tellers;
    std::vector<Onderdeel> m_onderdeelRijen;
    ReorderableColumn *m_onderdelen = nullptr;
    QCheckBox *m_paginanummers = nullptr;
    std::vector<std::pair<PdfLogoUitlijning, QAbstractButton *>> m_logo;
    std::vector<std::pair<QString, ListRowCard *>> m_layoutRijen;
};
