#pragma once

#include "data/bmi_teksten.h"
#include "models/brandmeld_installatie.h"
#include "models/title_page.h"
#include "screens/screen_services.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppBar;
class DatabaseService;
class QBoxLayout;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

// Options of a text field of the fire-alarm inspection screen.
struct BmiTekstOpties
{
    bool multiline = false;
    QString eenheid; // unit shown inside the field behind the text
    QWidget *suffix = nullptr;
    // Recomputed after every change; an empty text shows no error.
    std::function<QString()> fout;
};

// The maintenance inspection ("Rapport van Onderhoud") of one fire-alarm installation on twelve
// tabs, or on one tab when opened from a card of the inspection menu. The screen holds the
// installation in memory, replaces it by a changed copy on every edit and writes the whole
// record 400 ms after the last change, before the report is made and when the page is hidden.
//
// Inputs are made once per registry key and kept, so an edit never moves the cursor; after every
// change the derived texts of all built tabs (counters, verdicts, calculated values, error texts,
// the title) are brought up to date. The rows of a list are made again only when a row is added
// or removed.
class BrandmeldInstallatieDetailPage : public QWidget
{
    Q_OBJECT

public:
    // The twelve tab keys in display order.
    static const QStringList &tabKeys();

    BrandmeldInstallatieDetailPage(qint64 inspectionId, qint64 installatieId, QString tabKey,
                                   ScreenServices services, QWidget *parent = nullptr);
    ~BrandmeldInstallatieDetailPage() override;

    bool isLoading() const { return m_loading; }
    const std::optional<BrandmeldInstallatie> &record() const { return m_record; }
    const BmiTeksten &teksten() const { return m_teksten; }
    // The inspector names offered in name fields: non-empty, in the order of their ids.
    const QStringList &inspectorNames() const { return m_inspectorNames; }
    AppBar *appBar() const { return m_appBar; }
    // The tab bar of the full screen; null when one tab is shown or nothing was found.
    QTabWidget *tabWidget() const { return m_tabs; }
    QToolButton *pdfButton() const { return m_pdfButton; }
    QToolButton *renameButton() const { return m_renameButton; }
    // The content of a tab (made on first use), or null when the screen does not show it.
    QWidget *tabContent(const QString &tabKey);
    // The number of writes of the installation since the page was made.
    int writeCount() const { return m_writes; }
    bool isSavePending() const;
    bool isTitlePending() const;

    // ---- The operations of the screen, public for the tests that drive it.
    void _update(const BrandmeldInstallatie &record);
    void _saveNow();
    void _setVeld(const QString &key, const QString &text);
    void _hernoem();
    void _maakPdf();
    void _setTitel(const QString &text);
    void _saveTitel();
    // The text a field of the key starts with: the registry's, or the initial text, registered.
    QString _ctrl(const QString &key, const QString &initial);
    void _resetControllers(const QString &prefix);
    // The live input of a registry key, or null.
    QWidget *_controllerWidget(const QString &key) const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    struct Controller
    {
        QString text;
        QPointer<QWidget> widget;
    };
    using Refresher = std::function<void()>;

    void _buildUi();
    void _load();
    void _showLoaded();
    void _refresh();
    void _refreshTitle();
    void _writeOnLeave();
    // Writes the held record; failures go to the log. Answers whether it was written.
    bool _write();
    QWidget *_bouwTab(const QString &key);
    // Registers a refresher that runs after every change while `owner` lives.
    void _opVerandering(QObject *owner, Refresher refresher);

    // ---- Field controls (shared by every tab)
public:
    using TekstOpties = BmiTekstOpties;
    QWidget *_tekstVeld(const QString &key, const QString &label, const QString &value,
                        std::function<void(const QString &)> change, TekstOpties opties = {});
    QWidget *_datumVeld(const QString &key, const QString &label, const QString &value,
                        std::function<void(const QString &)> change);
    // `value` is read again after every change, so that the control follows the record.
    QWidget *_keuze(const QString &label, const QStringList &options, std::function<QString()> value,
                    std::function<void(const QString &)> change);
    QWidget *_veld(const BmiVeld &veld);
    QWidget *_naamVeld(const QString &key, const QString &label);
    QWidget *_ondertekening(const QString &nameKey, const QString &dateKey, const QString &nameLabel);
    QWidget *_kop(const QString &title, const QString &subtitle = QString(), QWidget *trailing = nullptr);
    QWidget *_info(const QString &text);
    QWidget *_pagina(QWidget *content);
    // The date format of every date field.
    static QString _datumFormaat() { return QStringLiteral("dd-MM-yyyy"); }

    // ---- Tabs of data, findings and judgement
    QWidget *_gegevensTab();
    QWidget *_bevindingenTab(const BmiEisenSectie &partA, const BmiLijstDef &restpunten,
                             const BmiEisenSectie &partB, const BmiLijstDef &advies,
                             const QString &declaration, const QString &nameKey, const QString &dateKey,
                             const QString &nameLabel);
    QWidget *_oordeelTab(const QString &dateKey, const BmiEisenSectie &partA, const BmiEisenSectie &partB,
                         const QString &nameKey, const QString &title, const QStringList &extraTexts,
                         const QString &statement);
    QWidget *_sectie(const BmiEisenSectie &sectie, const QString &titel = QString(),
                     QWidget *naEerste = nullptr);
    QWidget *_sectieKop(const BmiEisenSectie &sectie, const QString &title);
    QWidget *_eisRij(const BmiEis &eis, bool grouped);
    void _allesJa(const BmiEisenSectie &sectie);
    QWidget *_lijst(const BmiLijstDef &lijst);
    // The subtitle of a section header for the held record.
    QString _sectieOndertitel(const BmiEisenSectie &sectie) const;

    // ---- Annex and photo tabs
    QWidget *_bijlageATab();
    QWidget *_bijlageBTab();
    QWidget *_berekeningenTab();
    QWidget *_sturingenTab(const QString &title, const BmiEisenSectie &section,
                           const QString &explanationTitle, const QString &explanation,
                           const std::optional<QString> &voetnoot);
    QWidget *_bijlageETab();
    QWidget *_fotosTab();

private:
    ScreenServices m_services;
    DatabaseService &m_db;
    qint64 m_inspectionId;
    qint64 m_installatieId;
    QString m_tabKey;

    std::optional<BrandmeldInstallatie> m_record;
    BmiTeksten m_teksten;
    std::optional<TitlePage> m_titlePage;
    QStringList m_inspectorNames;
    bool m_loading = true;
    bool m_notFound = false;

    QMap<QString, Controller> m_controllers;
    std::vector<std::pair<QPointer<QObject>, Refresher>> m_refreshers;
    QTimer *m_saveTimer = nullptr;
    QTimer *m_titleTimer = nullptr;
    std::optional<QString> m_pendingTitle;
    int m_writes = 0;
    bool m_pdfBusy = false;

    AppBar *m_appBar = nullptr;
    QToolButton *m_pdfButton = nullptr;
    QToolButton *m_renameButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    QTabWidget *m_tabs = nullptr;
    QMap<QString, QPointer<QWidget>> m_tabContent;
};
