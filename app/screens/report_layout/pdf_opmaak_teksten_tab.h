#pragma once

#include "data/pdf_teksten.h"

#include <QHash>
#include <QMap>
#include <QScrollArea>

#include <utility>
#include <vector>

class CustomTextField;
class Stores;
class QFrame;
class QLabel;
class QTimer;
class QToolButton;

// The "Teksten" tab of the layout settings page: the fixed report texts in a card per group, a
// card's fields made when it is first opened, and a search over them. The tab holds the user's
// overrides as typed; a text is stored 500 ms after its last keystroke, per text.
class PdfOpmaakTekstenTab : public QScrollArea
{
    Q_OBJECT
public:
    PdfOpmaakTekstenTab(Stores &database, QMap<QString, QString> teksten, QWidget *parent = nullptr);

    const QMap<QString, QString> &teksten() const { return m_teksten; }
    // The overrides read anew; the fields show them once made again (_dropControllers,
    // _bouwOpenKaarten).
    void setTeksten(const QMap<QString, QString> &teksten) { m_teksten = teksten; }
    // Keys whose save is waiting for the pause after the last keystroke, oldest first.
    QStringList pendingTextKeys() const { return m_timerOrder; }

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

    // Every pending save as (key, text shown), oldest first, with its timer stopped.
    std::vector<std::pair<QString, QString>> _neemWachtende();
    // Stops every pending save without writing it.
    void _stopWachtende();
    // Removes the fields of every card.
    void _dropControllers();
    // Makes the fields of the open cards again and shows the texts.
    void _bouwOpenKaarten();
    void _updateAll();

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

    void _kaart(const PdfTekstGroep &groep, QWidget *content);
    void _buildVelden(Kaart &kaart);
    Veld _tekstVeld(const PdfTekstDef &def, QWidget *parent);
    bool _isAangepast(const PdfTekstDef &def) const;
    bool _past(const PdfTekstDef &def) const;
    void _wijzigTekst(const PdfTekstDef &def, const QString &tekst);
    void _herstelTekst(const PdfTekstDef &def);
    void _onSearch(const QString &text);
    void _setExpanded(Kaart &kaart, bool expanded);
    void _toggle(Kaart &kaart);
    void _updateKaart(Kaart &kaart);
    void _updateVeld(const Veld &veld);
    void _updateCount();
    void _cancelTimer(const QString &sleutel);
    Kaart *_kaartOf(const QString &groepNaam);
    const Kaart *_kaartOf(const QString &groepNaam) const;
    const Veld *_veldOf(const QString &sleutel) const;

    Stores &m_db;
    QMap<QString, QString> m_teksten;
    QHash<QString, QTimer *> m_timers;
    QStringList m_timerOrder;
    QString m_zoek;
    CustomTextField *m_search = nullptr;
    QLabel *m_count = nullptr;
    std::vector<Kaart> m_kaarten;
};
