#pragma once

#include "models/inspection_detail.h"

#include <QWidget>

#include <optional>

class AppBar;
class CustomTextField;
class Stores;
class QStackedWidget;
class QToolButton;

// The introduction text of one inspection's report, edited freely and reloadable from the
// report-text template of the inspection's report type with its placeholders filled in. Every
// change is written at once.
class InleidingPage : public QWidget
{
    Q_OBJECT
public:
    InleidingPage(qint64 inspectionId, Stores &database, QWidget *parent = nullptr);
    ~InleidingPage() override;

    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    const std::optional<InspectionDetail> &record() const { return m_record; }
    AppBar *appBar() const { return m_appBar; }
    CustomTextField *textField() const { return m_text; }
    QToolButton *reloadButton() const { return m_reload; }

    void _loadData();
    // Writes the record with the field's text; answers whether it was written.
    bool _autoSave();
    // Asks, then reloads the text from the template of the report type.
    void _confirmRefreshFromTemplate();

private:
    void _load();
    void _refreshFromTemplate();

    qint64 m_inspectionId;
    Stores &m_db;
    bool m_loading = true;
    std::optional<InspectionDetail> m_record;

    AppBar *m_appBar = nullptr;
    QToolButton *m_reload = nullptr;
    QStackedWidget *m_body = nullptr;
    CustomTextField *m_text = nullptr;
};
