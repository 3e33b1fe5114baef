#pragma once

#include "models/bmi_tekst_def.h"

#include <QHash>
#include <QMap>
#include <QWidget>

class AppBar;
class CustomTextField;
class Stores;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

// "Standaard brandmeldinstallaties": every text of the fire-alarm report and inspection screen,
// group by group, changed once for all inspections. A changed text is marked and written 500 ms
// after the last key (or when the screen closes); one text or all can go back to the default.
class BrandmeldStandaardPage : public QWidget
{
    Q_OBJECT

public:
    explicit BrandmeldStandaardPage(Stores &database, QWidget *parent = nullptr);
    ~BrandmeldStandaardPage() override;

    // Whether the text differs from its default: not blank and not equal to it.
    bool _isAangepast(const BmiTekstDef &def) const;
    int aangepastCount() const;
    bool isLoaded() const { return !m_laden; }
    QString loadError() const { return m_loadError; }

    void setZoekterm(const QString &text);
    // The group sections shown (their titles), in order, and whether each is open.
    QStringList shownGroups() const;
    bool isGroupOpen(const QString &titel) const;
    void setGroupOpen(const QString &titel, bool open);
    // The input of a text, when its group has been opened or searched.
    CustomTextField *input(const QString &sleutel) const;
    QWidget *aangepastNote(const QString &sleutel) const;
    QToolButton *herstelButton(const QString &sleutel) const;
    QToolButton *herstelAllesButton() const { return m_herstelAlles; }
    QLabel *countLabel() const { return m_count; }
    QString groupSubtitle(const QString &titel) const;

    void _herstel(const BmiTekstDef &def);
    void _herstelAlles();

private:
    struct Groep;
    struct Invoer;

    void _buildUi();
    void _load();
    void _wijzig(const BmiTekstDef &def, const QString &text);
    bool _past(const BmiTekstDef &def) const;
    void _ensureInputs(Groep &groep);
    void _refresh();
    void _flushPending();

    Stores &m_db;
    QMap<QString, QString> m_teksten;
    QHash<QString, QTimer *> m_timers;
    QString m_zoekterm;
    bool m_laden = true;
    QString m_loadError;

    AppBar *m_appBar = nullptr;
    QToolButton *m_herstelAlles = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_count = nullptr;
    QVBoxLayout *m_groupsLayout = nullptr;
    std::vector<std::unique_ptr<Groep>> m_groepen;
};
