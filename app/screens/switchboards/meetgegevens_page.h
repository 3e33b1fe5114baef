/*
 * Declares the page for an inspection's measurement groups, with the state it switches on and read
 * access to its controls. The widgets are created once and then shown or hidden as loading and
 * importing proceed.
 */
#pragma once

#include "models/measurement.h"

#include <QWidget>
#include <optional>

class AppBar;
class BusySpinner;
class DatabaseService;
class MeasurementGroupList;
class QPushButton;
class QStackedWidget;
class QToolButton;

// "Meetgegevens": the inspection's own measurement groups (those of no switchboard) as cards with
// their readings; groups typed by hand, imported from an instrument's workbook or measured live
// on the Metrel tester.
class MeetgegevensPage : public QWidget
{
    Q_OBJECT

public:
    // The page keeps a reference to the database, not a copy, so the database must outlive it.
    MeetgegevensPage(qint64 inspectionId, DatabaseService &database, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isImporting() const { return m_importing; }
    MeasurementGroupList *groupList() const { return m_list; }
    QWidget *emptyView() const { return m_emptyView; }
    AppBar *appBar() const { return m_appBar; }
    QToolButton *importAction() const { return m_importAction; }
    BusySpinner *importSpinner() const { return m_importSpinner; }
    QToolButton *metrelAction() const { return m_metrelAction; }
    QToolButton *addGroupAction() const { return m_addGroupAction; }
    QToolButton *clearAllAction() const { return m_clearAllAction; }
    QPushButton *emptyImportButton() const { return m_emptyImport; }
    QPushButton *emptyMetrelButton() const { return m_emptyMetrel; }
    QPushButton *emptyAddGroupButton() const { return m_emptyAddGroup; }

    void _pickAndImport();
    void _measureWithMetrel();
    void _clearAll();

private:
    void _load();
    // Receives the list's loaded signal; the id is that of a reading to scroll to, or empty.
    void _afterLoad(std::optional<qint64> revealReadingId);
    void _setImporting(bool importing);
    void _buildEmpty();

    qint64 m_inspectionId;
    DatabaseService &m_db;
    // True until the first load has finished; later reloads do not set it again.
    bool m_loading = true;
    // Changed only by _setImporting, together with the import action and its spinner.
    bool m_importing = false;
    AppBar *m_appBar = nullptr;
    QToolButton *m_importAction = nullptr;
    BusySpinner *m_importSpinner = nullptr;
    QToolButton *m_metrelAction = nullptr;
    QToolButton *m_addGroupAction = nullptr;
    QToolButton *m_clearAllAction = nullptr;
    QStackedWidget *m_stack = nullptr;
    // Page of m_stack, shown instead of m_list while there are no groups.
    QWidget *m_emptyView = nullptr;
    MeasurementGroupList *m_list = nullptr;
    QPushButton *m_emptyImport = nullptr;
    QPushButton *m_emptyMetrel = nullptr;
    QPushButton *m_emptyAddGroup = nullptr;
};
