#pragma once

#include "models/inspection.h"
#include "services/database/duplicate_copy_action.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class Stores;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class BusySpinner;

// Takes the switchboards, solar installations, defects and emergency-lighting units of another
// inspection into the target inspection. Step one picks the source and the sections; after the
// project numbers are checked, the target is searched for records that the source's records
// duplicate, and step two lets the user decide per duplicate. The dialog closes with a one-line
// summary after the copy, or without a result when the user cancels or dismisses it.
//
// All waits run on worker threads; the dialog checks that it still exists before it touches its
// state. A copy that runs when the dialog is dismissed goes on to the end.
class CopySectionsDialog : public QDialog
{
    Q_OBJECT

public:
    // The four kinds, in the order they are checked and copied.
    enum Section {
        Switchboards = 0,
        Solar = 1,
        Defects = 2,
        EmergencyLighting = 3,
    };
    static constexpr int sectionCount = 4;

    // One source record that matches a record of the target.
    struct DuplicateEntry
    {
        QString kind; // "Verdeler", "Zonnestroom-installatie", "Constatering" or "Noodverlichting"
        qint64 sourceId = 0;
        qint64 targetId = 0;
        QString sourceLabel;
        QString targetLabel;
        DuplicateCopyAction action = DuplicateCopyAction::skip;
    };

    // `others` are the candidate sources (never empty), in the home screen's list order.
    CopySectionsDialog(const Inspection &target, std::vector<Inspection> others, Stores &db,
                       QWidget *parent = nullptr);
    ~CopySectionsDialog() override;

    // Shows the dialog over the context's window and waits; the summary after a copy, none when
    // the dialog was cancelled or dismissed (or the context is gone).
    static std::optional<QString> run(QWidget *context, const Inspection &target,
                                      const std::vector<Inspection> &others, Stores &db);

    // The summary once the copy is done.
    const std::optional<QString> &summary() const { return m_summary; }

    // The fixed label of an action, and the actions a kind offers ("Noodverlichting" has no marker).
    static QString actionLabel(DuplicateCopyAction action);
    static std::vector<DuplicateCopyAction> actionsFor(const QString &kind);
    // The summary of a finished copy for the given duplicates.
    static QString _summaryMessage(const std::vector<DuplicateEntry> &duplicates);

    // State, for the screen's own checks and for tests.
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    int step() const { return m_step; }
    bool countsLoading() const { return m_countsLoading; }
    std::optional<qint64> sourceInspectionId() const { return m_sourceInspectionId; }
    const std::vector<DuplicateEntry> &duplicates() const { return m_duplicates; }
    DuplicateCopyAction bulkAction() const { return m_bulkAction; }

    // The controls, by name, for the screen's own checks and for tests.
    QLabel *titleLabel() const { return m_title; }
    QComboBox *sourceCombo() const { return m_sourceCombo; }
    QCheckBox *sectionBox(Section section) const { return m_boxes[section]; }
    QLabel *sectionSubtitle(Section section) const { return m_subtitles[section]; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *copyButton() const { return m_copyButton; }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    QLabel *stepTwoIntro() const { return m_stepTwoIntro; }
    QComboBox *bulkCombo() const { return m_bulkCombo; }
    QPushButton *applyAllButton() const { return m_applyAllButton; }
    // The action list of the duplicate at the index of the step-two list.
    QComboBox *duplicateCombo(int index) const;
    QLabel *duplicateLabel(int index) const;

protected:
    // Every way of closing ends here; work that finishes afterwards leaves the dialog alone.
    void done(int result) override;

private:
    void _load();
    void _loadSourceCounts();
    QString _sourceLabel(qint64 inspectionId) const;
    void _buildStepOne(QVBoxLayout *layout);
    void _buildStepTwo();
    void _refresh();
    void _onCopyPressed();
    bool _confirmProjectNumberMatch();
    void _goToDuplicateCheckOrCopy();
    void _executeCopy();
    void _applyBulkAction();
    void _goBack();
    void _setBusy(bool busy);
    bool _ticked(Section section) const;
    void _fitToWindow();
    QHash<qint64, DuplicateCopyAction> _decisionsFor(const QString &kind) const;
    QHash<qint64, qint64> _replaceTargetsFor(const QString &kind) const;

    Inspection m_target;
    std::vector<Inspection> m_others;
    Stores &m_db;

    bool m_loading = true;
    bool m_busy = false;
    int m_step = 0;
    std::optional<qint64> m_sourceInspectionId;
    QString m_targetProjectNumber;
    QHash<qint64, QString> m_sourceLabels;
    QHash<qint64, QString> m_sourceProjectNumbers;
    std::array<int, sectionCount> m_targetCounts{};
    std::array<int, sectionCount> m_sourceCounts{};
    bool m_countsLoading = false;
    std::vector<DuplicateEntry> m_duplicates;
    DuplicateCopyAction m_bulkAction = DuplicateCopyAction::skip;
    std::optional<QString> m_summary;
    bool m_closed = false;
    // Set while the controls are set from the state, so that they do not write back.
    bool m_syncing = false;

    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    QComboBox *m_sourceCombo = nullptr;
    std::array<QCheckBox *, sectionCount> m_boxes{};
    std::array<QLabel *, sectionCount> m_subtitles{};
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    BusySpinner *m_copySpinner = nullptr;
    QLabel *m_stepTwoIntro = nullptr;
    QComboBox *m_bulkCombo = nullptr;
    QPushButton *m_applyAllButton = nullptr;
    QWidget *m_duplicateList = nullptr;
    QVBoxLayout *m_duplicateListLayout = nullptr;
    std::vector<QComboBox *> m_duplicateCombos;
    std::vector<QLabel *> m_duplicateLabels;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
    BusySpinner *m_confirmSpinner = nullptr;
    QWidget *m_stepOneButtons = nullptr;
    QWidget *m_stepTwoButtons = nullptr;
};
