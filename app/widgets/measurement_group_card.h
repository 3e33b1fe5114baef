#pragma once

#include "models/measurement.h"

#include <QFrame>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One reading in a group card: "#" and the point number, the type, the values, and the
// buttons "Meting dupliceren" and "Meting verwijderen". A click elsewhere on the row edits it.
class MeasurementReadingRow : public QFrame
{
    Q_OBJECT

public:
    MeasurementReadingRow(const MeasurementReading &reading, QWidget *parent = nullptr);

    const MeasurementReading &reading() const { return m_reading; }
    QLabel *pointLabel() const { return m_point; }
    QLabel *typeLabel() const { return m_type; }
    QLabel *valuesLabel() const { return m_values; }
    QToolButton *duplicateButton() const { return m_duplicate; }
    QToolButton *deleteButton() const { return m_delete; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MeasurementReading m_reading;
    QLabel *m_point;
    QLabel *m_type;
    QLabel *m_values;
    QToolButton *m_duplicate;
    QToolButton *m_delete;
};

// The expandable card of one measurement group with its readings, as the measurement data page
// and the switchboard editor show it. The card only shows and reports; its owner acts.
class MeasurementGroupCard : public QFrame
{
    Q_OBJECT

public:
    struct Config
    {
        // The object name is this prefix and the group id.
        QString keyPrefix;
        // Reading rows are named "measurement_reading_" and the reading id, to be found again.
        bool keyedReadings = false;
        bool expanded = false;
        std::function<void(bool)> onExpandedChanged;
        std::function<void()> onEdit;
        std::function<void()> onDelete;
        std::function<void()> onAddReading;
        std::function<void(const MeasurementReading &)> onEditReading;
        std::function<void(const MeasurementReading &)> onDuplicateReading;
        std::function<void(const MeasurementReading &)> onDeleteReading;
    };

    MeasurementGroupCard(const MeasurementGroup &group, std::vector<MeasurementReading> readings,
                         Config config, QWidget *parent = nullptr);

    // "(naamloos)" for an empty description.
    static QString titleOf(const MeasurementGroup &group);
    // "Handmatig ingevoerd · L2 P7 · 3 meting(en)".
    static QString subtitleOf(const MeasurementGroup &group, int readingCount);

    const MeasurementGroup &group() const { return m_group; }
    bool isExpanded() const { return m_expanded; }
    // Opens or closes the card as a click on its header does.
    void setExpanded(bool expanded);

    QWidget *header() const { return m_header; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QToolButton *menuButton() const { return m_menuButton; }
    QAction *editAction() const { return m_editAction; }
    QAction *deleteAction() const { return m_deleteAction; }
    // The rows while the card is open.
    QList<MeasurementReadingRow *> readingRows() const;
    QPushButton *addReadingButton() const { return m_addReading; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _buildBody();

    MeasurementGroup m_group;
    std::vector<MeasurementReading> m_readings;
    Config m_config;
    bool m_expanded = false;
    QWidget *m_header;
    QLabel *m_arrow;
    QLabel *m_title;
    QLabel *m_subtitle;
    QToolButton *m_menuButton;
    QAction *m_editAction;
    QAction *m_deleteAction;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPushButton *m_addReading = nullptr;
};
