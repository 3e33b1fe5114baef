#pragma once

#include "data/pdf_teksten.h"
#include "models/pdf_opmaak.h"

#include <QHash>
#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppBar;
class CustomTextField;
class DragHandle;
class KleurBol;
class ListRowCard;
class QAbstractButton;
class QCheckBox;
class QSlider;
class ReorderableColumn;
class DatabaseService;
class QFrame;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;

// "PDF-opmaak en teksten": the company-wide fixed report texts and layout settings. The texts
// tab rewords any fixed text of the reports; the layout tab edits the settings. What the user
// changes is stored after a pause (a text 500 ms after its last keystroke, per text; the
// settings 400 ms after their last change), and everything pending is written before a
// preview and when the page closes. The toolbar previews any inspection's report with the
// stored texts and settings and restores the default texts or the default layout.
class PdfOpmaakPage : public QWidget
{
    Q_OBJECT
public:
    explicit PdfOpmaakPage(DatabaseService &database, QWidget *parent = nullptr);
    ~PdfOpmaakPage() override;

    bool isLoading() const { return m_laden; }
    const QMap<QString, QString> &teksten() const { return m_teksten; }
    const PdfOpmaak &opmaak() const { return m_opmaak; }
    // Keys whose save is waiting for the pause after the last keystroke, oldest first.
    QStringList pendingTextKeys() const { return m_timerOrder; }
    bool isOpmaakPending() const;

    AppBar *appBar() const { return m_appBar; }
    QToolButton *previewAction() const { return m_voorbeeld; }
    QToolButton *restoreMenuButton() const { return m_herstelMenu; }
    QToolButton *excelMenuButton() const { return m_excelMenu; }
    // Takes the Excel menu's place while a workbook export or import runs.
    QWidget *excelBusy() const { return m_excelBusy; }
    bool isBusy() const { return m_bezig; }
    QTabWidget *tabs() const { return m_tabs; }
    CustomTextField *searchField() const { return m_search; }
    QLabel *countLabel() const { return m_count; }
    // The field of a text; created when its group is first opened (null before).
    CustomTextField *field(const QString &sleutel) const;
    QLabel *noteLabel(const QString &sleutel) const;
    QToolButton *restoreButton(const QString &sleutel) const;
    // The card of a group, its header (a click opens or closes it) and its subtitle.
    QFrame *groupCard(const QString &groepNaam) const;
    QToolButton *groupHeader(const QString &groepNaam) const;
    QString groupSubtitle(const QString &groepNaam) const;
    bool isGroupExpanded(const QString &groepNaam) const;

    // The layout tab. Controls are found by their label; the sections by their key, the layouts
    // by theirs ("titelpagina" for the title page).
    QWidget *opmaakTab() const { return m_opmaakTab; }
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

    // The one way the layout tab changes the settings: shown at once, stored 400 ms after the
    // last change.
    void _wijzigOpmaak(const PdfOpmaak &opmaak);
    // Writes every pending text and a pending change of the settings.
    void _slaAllesOp();
    void _voorbeeld();
    void _herstelOpmaak();
    void _herstelAlleTeksten();
    void _exporteerExcel();
    void _importeerExcel();
    // Writes what is pending, opens the block layout editor and shows what it stored.
    void _openLayout(const QString &sleutel);
    std::optional<quint32> _kiesKleur(const QString &title, quint32 huidig);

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

    QWidget *_opmaakTab();
    QLabel *_kop(const QString &tekst, QWidget *parent);
    QWidget *_layouts(QWidget *parent);
    void _schuif(QWidget *parent, Schuif schuif);
    void _kleur(QWidget *parent, Kleur kleur);
    void _teller(QWidget *parent, Teller teller);
    void _onderdelenLijst();
    void _verplaatsOnderdeel(int van, int naar);
    // Shows _opmaak in every control of the layout tab.
    void _toonOpmaak();
    void _wijzig(const PdfOpmaakChanges &changes);

    struct Veld
    {
        const PdfTekstDef *def = nullptr;
        QWidget *box = nullptr;
        CustomTextField *field = nullptr;
        QLabel *note = nullptr;
        QToolButton *restore = nullptr;
    };
    struct Kaart
    {
        const PdfTekstGroep *groep = nullptr;
        QFrame *card = nullptr;
        QToolButton *header = nullptr;
        QLabel *subtitle = nullptr;
        QWidget *content = nullptr;
        bool expanded = false;
        std::vector<Veld> velden; // empty until the card is first opened
    };

    void _load();
    // The texts and settings read again into fields made anew, as after an import.
    void _herlaad();
    void _setBezig(bool bezig);
    void _toonImportResultaat(int tekstenGewijzigd, bool opmaakBijgewerkt);
    void _build();
    QWidget *_tekstenTab();
    void _buildVelden(Kaart &kaart);
    Veld _tekstVeld(const PdfTekstDef &def, QWidget *parent);
    bool _isAangepast(const PdfTekstDef &def) const;
    bool _past(const PdfTekstDef &def) const;
    void _wijzigTekst(const PdfTekstDef &def, const QString &tekst);
    void _herstelTekst(const PdfTekstDef &def);
    bool _bevestig(const QString &title, const QString &message);
    void _onSearch(const QString &text);
    void _setExpanded(Kaart &kaart, bool expanded);
    void _toggle(Kaart &kaart);
    void _updateAll();
    void _updateKaart(Kaart &kaart);
    void _updateVeld(const Veld &veld);
    void _updateCount();
    void _dropControllers();
    void _cancelTimer(const QString &sleutel);
    Kaart *_kaartOf(const QString &groepNaam);
    const Kaart *_kaartOf(const QString &groepNaam) const;
    const Veld *_veldOf(const QString &sleutel) const;

    DatabaseService &m_db;
    QMap<QString, QString> m_teksten;
    QHash<QString, QTimer *> m_timers;
    QStringList m_timerOrder;
    QString m_zoek;
    PdfOpmaak m_opmaak;
    QTimer *m_opmaakTimer = nullptr;
    bool m_laden = true;
    bool m_bezig = false;

    AppBar *m_appBar = nullptr;
    QToolButton *m_voorbeeld = nullptr;
    QToolButton *m_herstelMenu = nullptr;
    QToolButton *m_excelMenu = nullptr;
    QWidget *m_excelBusy = nullptr;
    QStackedWidget *m_body = nullptr;
    QTabWidget *m_tabs = nullptr;
    CustomTextField *m_search = nullptr;
    QLabel *m_count = nullptr;
    std::vector<Kaart> m_kaarten;

    QWidget *m_opmaakTab = nullptr;
    std::vector<Schuif> m_schuiven;
    std::vector<Kleur> m_kleuren;
    std::vector<Teller> m_tellers;
    std::vector<Onderdeel> m_onderdeelRijen;
    ReorderableColumn *m_onderdelen = nullptr;
    QCheckBox *m_paginanummers = nullptr;
    std::vector<std::pair<PdfLogoUitlijning, QAbstractButton *>> m_logo;
    std::vector<std::pair<QString, ListRowCard *>> m_layoutRijen;
};
