#pragma once

#include "data/pdf_teksten.h"
#include "models/pdf_opmaak.h"

#include <QHash>
#include <QMap>
#include <QWidget>

#include <vector>

class AppBar;
class CustomTextField;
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
    explicit PdfOpmaakPage(QWidget *parent = nullptr);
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

    // The one way the layout tab changes the settings: shown at once, stored 400 ms after the
    // last change.
    void _wijzigOpmaak(const PdfOpmaak &opmaak);
    // Writes every pending text and a pending change of the settings.
    void _slaAllesOp();
    void _voorbeeld();
    void _herstelOpmaak();
    void _herstelAlleTeksten();

private:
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

    AppBar *m_appBar = nullptr;
    QToolButton *m_voorbeeld = nullptr;
    QToolButton *m_herstelMenu = nullptr;
    QStackedWidget *m_body = nullptr;
    QTabWidget *m_tabs = nullptr;
    CustomTextField *m_search = nullptr;
    QLabel *m_count = nullptr;
    std::vector<Kaart> m_kaarten;
};
