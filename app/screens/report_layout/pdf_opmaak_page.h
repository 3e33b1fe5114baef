#pragma once

#include "models/pdf_opmaak.h"

#include <QMap>
#include <QWidget>

class AppBar;
class DatabaseService;
class PdfOpmaakLayoutTab;
class PdfOpmaakTekstenTab;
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
    const QMap<QString, QString> &teksten() const;
    const PdfOpmaak &opmaak() const { return m_opmaak; }
    // Keys whose save is waiting for the pause after the last keystroke, oldest first.
    QStringList pendingTextKeys() const;
    bool isOpmaakPending() const;

    AppBar *appBar() const { return m_appBar; }
    QToolButton *previewAction() const { return m_voorbeeld; }
    QToolButton *restoreMenuButton() const { return m_herstelMenu; }
    QToolButton *excelMenuButton() const { return m_excelMenu; }
    // Takes the Excel menu's place while a workbook export or import runs.
    QWidget *excelBusy() const { return m_excelBusy; }
    bool isBusy() const { return m_bezig; }
    // The tabs, made once the texts and settings are read (null before).
    QTabWidget *tabs() const { return m_tabs; }
    PdfOpmaakTekstenTab *tekstenTab() const { return m_tekstenTab; }
    PdfOpmaakLayoutTab *opmaakTab() const { return m_opmaakTab; }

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

private:
    void _bouwExcelMenu();
    void _bouwHerstelMenu();
    void _load();
    // The texts and settings read again into fields made anew, as after an import.
    void _herlaad();
    void _setBezig(bool bezig);
    void _toonImportResultaat(int tekstenGewijzigd, bool opmaakBijgewerkt);
    void _build(const QMap<QString, QString> &teksten);
    void _openTitelpagina();
    // Shows _opmaak in every control of the layout tab.
    void _toonOpmaak();
    bool _bevestig(const QString &title, const QString &message);

    DatabaseService &m_db;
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
    PdfOpmaakTekstenTab *m_tekstenTab = nullptr;
    PdfOpmaakLayoutTab *m_opmaakTab = nullptr;
};
