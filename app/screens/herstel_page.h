/*
 * Holds one repair record in memory and keeps form and database in step with it. The page starts
 * in a loading state, and the record and the form widgets come into being later, when _loadData
 * runs from the event loop.
 */
#pragma once

#include "models/herstel.h"

#include <QWidget>

#include <optional>

class AppBar;
class CustomTextField;
class DatabaseService;
class PhotoContainer;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

// The repair of one defect: repaired or not, by whom, when, two photos and an explanation,
// every change stored at once; and the fetch of the owner's confirmation sent through the
// defect's repair link.
class HerstelPage : public QWidget
{
    Q_OBJECT
public:
    HerstelPage(qint64 defectId, qint64 inspectionId, QString defectLabel, QWidget *parent = nullptr);
    ~HerstelPage() override;

    bool isLoading() const { return m_loading; }
    bool isFetching() const { return m_fetching; }
    // Empty until _loadData has run. The widget accessors below return null until then too, so
    // check isLoading first.
    const std::optional<Herstel> &record() const { return m_record; }
    QCheckBox *hersteldSwitch() const { return m_switch; }
    CustomTextField *naamField() const { return m_naam; }
    CustomTextField *datumField() const { return m_datum; }
    CustomTextField *toelichtingField() const { return m_toelichting; }
    QPushButton *fetchButton() const { return m_fetchButton; }
    QPushButton *saveButton() const { return m_saveButton; }

    void _loadData();
    // Merges the field texts into the record and stores it; does nothing before the form exists.
    void _save();
    void _setHersteld(bool value);
    void _pickDatum();
    void _stelStandaardUitvoerderIn();
    void _ophalen();

private:
    void _build();
    void _redraw();
    void _setPhoto(int slot, const QString &path);

    qint64 m_defectId;
    qint64 m_inspectionId;
    QString m_defectLabel;
    // A reference to the shared instance, so the page doesn't own it.
    DatabaseService &m_db;
    // The last known state of the row. Newly typed text reaches it through _save.
    std::optional<Herstel> m_record;
    bool m_loading = true;
    // True from the start of _ophalen until its result or error arrives; blocks a second fetch.
    bool m_fetching = false;

    AppBar *m_appBar = nullptr;
    QStackedWidget *m_body = nullptr;
    // From here on the pointers stay null until _build, which is what the null checks in _redraw
    // and _save test.
    QFrame *m_statusCard = nullptr;
    QLabel *m_statusIcon = nullptr;
    QLabel *m_statusTitle = nullptr;
    QCheckBox *m_switch = nullptr;
    CustomTextField *m_naam = nullptr;
    CustomTextField *m_datum = nullptr;
    CustomTextField *m_toelichting = nullptr;
    PhotoContainer *m_photo1 = nullptr;
    PhotoContainer *m_photo2 = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_fetchButton = nullptr;
};
