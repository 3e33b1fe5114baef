#pragma once

#include "domain/schets_geometrie.h"
#include "models/digitale_schets.h"
#include "models/switchboard.h"
#include "screens/screen_services.h"
#include "utils/schets_painter.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class Stores;
class QLabel;
class QStackedWidget;
class SchetsCanvas;
class SchetsBlokWidget;
class SchetsWerkbalk;
class ZoomPanView;

// Distance from p to the segment from a to b.
double _afstandTotSegment(const QPointF &p, const QPointF &a, const QPointF &b);

// The answer of the connection dialog: remove the connection, or give it this label.
struct VerbindingKeuze
{
    bool verwijderen = false;
    QString label;
};

// The answer of the component dialog.
struct OnderdeelKeuze
{
    QString label;
    QString soort;
};

// The single-line sketch of one inspection: the inspection's switchboards and loose components
// as blocks on a large zoomable canvas, joined by arrows from the feeding block to the fed block.
// The whole sketch is written after every change; there is nothing to save.
class DigitaleSchetsPage : public QWidget
{
    Q_OBJECT

public:
    DigitaleSchetsPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~DigitaleSchetsPage() override;

    // The twelve component kinds in their own order.
    static const QStringList &onderdeelSoorten();

    // Where new ids come from: the time in microseconds and a random number 0–999.
    void setIdSources(std::function<qint64()> microseconds, std::function<int()> random);

    const QList<SchetsBlok> &blokken() const { return m_blokken; }
    const QList<SchetsVerbinding> &verbindingen() const { return m_verbindingen; }
    bool inPdf() const { return m_inPdf; }
    bool connectMode() const { return m_connectMode; }
    std::optional<QString> connectSource() const { return m_connectSource; }
    bool isLoaded() const { return !m_loading; }
    // The load error shown in place of the canvas, or empty.
    QString loadError() const { return m_loadError; }

    ZoomPanView *view() const { return m_view; }
    QWidget *canvas() const;
    // The widget of the first block with this id, or null.
    QWidget *blokWidget(const QString &id) const;
    QWidget *emptyView() const { return m_emptyView; }
    // The app bar's actions and the banner of connect mode.
    SchetsWerkbalk *werkbalk() const { return m_werkbalk; }
    QSizeF _canvasGrootte() const;
    double _volgendeRijY() const;

private:
    friend class SchetsCanvas;
    friend class SchetsBlokWidget;

    void _buildUi();
    void _load();
    void _wijzig(const std::function<void()> &change);
    void _save();
    void _rebuild();
    void _syncChrome();
    QList<SchetsRoute> _routes() const;
    QString _nieuwId();

    void _vervangBlok(const SchetsBlok &blok);
    void _voegVerdelersToe(const std::vector<Switchboard> &verdelers);
    void _kiesVerdelers();
    void _voegOnderdeelToe();
    std::optional<OnderdeelKeuze> _toonOnderdeelDialog(const SchetsBlok *blok);
    void _toonBlokDetails(const QString &blokId);
    void _onBlokTap(const QString &blokId);
    void _onCanvasTap(const QPointF &pos);
    void _bewerkVerbinding(const SchetsVerbinding &verbinding);
    void _wisselInPdf();
    void _zetVerbinden(bool aan, std::optional<QString> bron = std::nullopt);
    void _automatischIndelen();

    // Dragging: moves the first block with the id; written once, when the drag ends.
    void _sleepBlok(const QString &blokId, const QPointF &delta);
    void _sleepKlaar();

    const SchetsBlok *_blok(const QString &id) const;

    qint64 m_inspectionId;
    ScreenServices m_services;
    Stores &m_db;
    bool m_loading = true;
    QString m_loadError;
    bool m_inPdf = false;
    bool m_connectMode = false;
    std::optional<QString> m_connectSource;
    QList<SchetsBlok> m_blokken;
    QList<SchetsVerbinding> m_verbindingen;
    std::vector<Switchboard> m_verdelerLijst;
    SchetsVerdelers m_verdelers;
    std::function<qint64()> m_clock;
    std::function<int()> m_random;

    SchetsWerkbalk *m_werkbalk = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_loadingView = nullptr;
    QLabel *m_errorView = nullptr;
    QWidget *m_emptyView = nullptr;
    SchetsCanvas *m_canvas = nullptr;
    ZoomPanView *m_view = nullptr;
    QList<QPointer<SchetsBlokWidget>> m_blokWidgets;
};
