/*
 * Declares a page that edits one text of the inspection details and keeps the last stored record
 * as the base for its next save.
 */
#pragma once

#include "models/inspection_detail.h"

#include <QWidget>

#include <optional>

class AppBar;
class CustomTextField;
class Stores;
class QStackedWidget;

// The inspection's repair statement: one free text in the inspection details, stored at every
// change.
class HerstelverklaringPage : public QWidget
{
    Q_OBJECT
public:
    HerstelverklaringPage(qint64 inspectionId, Stores &database, QWidget *parent = nullptr);
    ~HerstelverklaringPage() override;

    bool isLoading() const { return m_loading; }
    // Null until _loadData has built the form.
    CustomTextField *textField() const { return m_text; }
    // Empty until the load is done.
    const std::optional<InspectionDetail> &record() const { return m_record; }

    void _loadData();
    void _autoSave();

private:
    qint64 m_inspectionId;
    // Must outlive the page, whose destructor still saves through it.
    Stores &m_db;
    bool m_loading = true;
    std::optional<InspectionDetail> m_record;
    AppBar *m_appBar = nullptr;
    QStackedWidget *m_body = nullptr;
    CustomTextField *m_text = nullptr;
};
