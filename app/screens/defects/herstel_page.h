#pragma once

#include "models/herstel.h"
#include "screens/screen_services.h"

#include <QWidget>

#include <optional>

class AppBar;
class CustomTextField;
class Stores;
class HerstelEditor;
class QCheckBox;
class QPushButton;
class QStackedWidget;

// The repair of one defect: repaired or not, by whom, when, two photos and an explanation,
// every change stored at once; and the fetch of the owner's confirmation sent through the
// defect's repair link.
class HerstelPage : public QWidget
{
    Q_OBJECT
public:
    HerstelPage(qint64 defectId, qint64 inspectionId, QString defectLabel, ScreenServices services,
                QWidget *parent = nullptr);
    ~HerstelPage() override;

    bool isLoading() const { return m_loading; }
    bool isFetching() const { return m_fetching; }
    std::optional<Herstel> record() const;
    HerstelEditor *editor() const { return m_editor; }
    QCheckBox *hersteldSwitch() const;
    CustomTextField *naamField() const;
    CustomTextField *datumField() const;
    CustomTextField *toelichtingField() const;
    QPushButton *fetchButton() const { return m_fetchButton; }
    QPushButton *saveButton() const { return m_saveButton; }

    void _loadData();
    void _save();
    void _pickDatum();
    void _ophalen();

private:
    void _build();
    void _redraw();

    qint64 m_defectId;
    qint64 m_inspectionId;
    QString m_defectLabel;
    ScreenServices m_services;
    Stores &m_db;
    std::optional<Herstel> m_loaded;
    bool m_loading = true;
    bool m_fetching = false;

    AppBar *m_appBar = nullptr;
    QStackedWidget *m_body = nullptr;
    HerstelEditor *m_editor = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_fetchButton = nullptr;
};
