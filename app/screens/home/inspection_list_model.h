#pragma once

#include "models/brandmeld_installatie.h"
#include "models/general_data.h"
#include "models/inspection.h"
#include "models/title_page.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <optional>
#include <vector>

class AppLocalizations;
class Stores;

// What a card reads for its inspection: title page, general data and, for a fire-alarm
// inspection, its installations (none when they were not read).
struct InspectionTileReads
{
    std::optional<TitlePage> titlePage;
    std::optional<GeneralData> generalData;
    std::optional<std::vector<BrandmeldInstallatie>> installaties;
};

// The texts and colour a card shows.
struct InspectionTileTexts
{
    QString projectNumber; // empty: no line
    QString address;       // empty: no line
    QString title;
    QString date; // empty: no date
    QString statusText;
    QColor statusColor;
};

// The inspections of the home screen, one row per card, in the order read.
//
// A card's reads (title page, general data and, for a fire-alarm inspection, its
// installations) start when its row is first asked for its texts, which the view does only
// for rows that come into view; they run on a worker, and until they have completed (or when
// one of them fails) the card shows its fallback texts. Setting a new list drops every read,
// so each card reads again after a reload.
class InspectionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        ProjectNumberRole = Qt::UserRole + 1,
        AddressRole,
        TitleRole,
        DateRole,
        StatusTextRole,
        StatusColorRole,
        InspectionIdRole,
        ReadsDoneRole, // the card's reads have completed (successfully or not)
    };

    explicit InspectionListModel(Stores &database, QObject *parent = nullptr);

    void setInspections(std::vector<Inspection> inspections);
    const std::vector<Inspection> &inspections() const { return m_inspections; }
    const Inspection &inspectionAt(int row) const { return m_inspections.at(size_t(row)); }

    // Tells the views that every card's texts changed (after a language switch).
    void retranslate();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The texts of a card for the given reads, in the catalogue's language.
    static InspectionTileTexts tileTexts(const Inspection &inspection, const InspectionTileReads &reads,
                                         const AppLocalizations &l10n);
    // "Datum opgesteld: " and the first non-empty "datum_opgesteld" of the installations read;
    // empty without installations or when none has a date.
    static QString _datumOpgesteld(const InspectionTileReads &reads);
    // Reads a card's data; any failure gives empty reads.
    static InspectionTileReads readTile(Stores &database, const Inspection &inspection);

private:
    enum class ReadState { NotStarted, Running, Done };
    struct Row
    {
        ReadState state = ReadState::NotStarted;
        InspectionTileReads reads;
    };

    void _requestReads(int row) const;
    void _startPendingReads();

    Stores &m_database;
    std::vector<Inspection> m_inspections;
    mutable std::vector<Row> m_rows;
    QHash<qint64, int> m_rowOfId;
    mutable std::vector<int> m_pending;
    mutable bool m_readsScheduled = false;
    quint64 m_generation = 0;
};
