/*
 * Feeds the cards of the home screen and loads their details on demand. The first time a view asks
 * data() for a row's texts, that row is queued; the queue is read in one background call, the
 * results are stored in m_rows, and dataChanged makes the views ask again. Until then tileTexts
 * builds fallback texts from the inspection alone. The inspections, row states and id lookup are
 * replaced together in setInspections, and m_generation tells late results whether their list is
 * still the current one.
 */
#include "screens/home/inspection_list_model.h"

#include "l10n/app_localizations.h"
#include "services/database/brandmeld_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/stores.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcInspectionList, "rovelin.home.list")

namespace {
const QColor kCompleted = AppTheme::color(u"green500"); // green
const QColor kExported = AppTheme::color(u"blue500");   // blue
const QColor kDraft = AppTheme::color(u"orange500");    // orange
} // namespace

InspectionListModel::InspectionListModel(Stores &database, QObject *parent)
    : QAbstractListModel(parent), m_database(database)
{
}

void InspectionListModel::setInspections(std::vector<Inspection> inspections)
{
    beginResetModel();
    // Marks reads still under way as outdated: results started under generation 3 are dropped once
    // this makes it 4.
    ++m_generation;
    m_inspections = std::move(inspections);
    // Keeps m_rows the same length as m_inspections, with a fresh NotStarted entry at each index;
    // data() indexes both with the same row.
    m_rows.assign(m_inspections.size(), Row{});
    m_rowOfId.clear();
    // Results come back by id, and this lookup turns them into rows again. A missing id is stored
    // as -1, the same value the reads use for it.
    for (int row = 0; row < int(m_inspections.size()); ++row)
        m_rowOfId.insert(m_inspections[size_t(row)].id().value_or(-1), row);
    // The queue holds row numbers of the old list, which could point at another inspection or past
    // the end of the new one. A call already posted then finds the queue empty, or filled with new
    // rows.
    m_pending.clear();
    endResetModel();
}

void InspectionListModel::retranslate()
{
    // The stored reads stay valid, since data() builds the texts anew in the current language. An
    // empty list has no first or last index to report.
    if (!m_inspections.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

int InspectionListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_inspections.size());
}

QVariant InspectionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int row = index.row();
    const Inspection &inspection = m_inspections[size_t(row)];
    // Answered before _requestReads, so looking up a card's id starts no database work.
    if (role == InspectionIdRole)
        return QVariant::fromValue<qint64>(inspection.id().value_or(-1));
    // Every other role starts the reads, ReadsDoneRole included.
    _requestReads(row);
    if (role == ReadsDoneRole)
        return m_rows[size_t(row)].state == ReadState::Done;

    // Nothing is cached between roles; the texts always follow from the reads and the language of
    // the moment.
    const InspectionTileTexts texts =
        tileTexts(inspection, m_rows[size_t(row)].reads, AppLocalizations::current());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return texts.title;
    case ProjectNumberRole:
        return texts.projectNumber;
    case AddressRole:
        return texts.address;
    case DateRole:
        return texts.date;
    case StatusTextRole:
        return texts.statusText;
    case StatusColorRole:
        return texts.statusColor;
    default:
        return QVariant();
    }
}

InspectionTileTexts InspectionListModel::tileTexts(const Inspection &inspection,
                                                   const InspectionTileReads &reads,
                                                   const AppLocalizations &l10n)
{
    InspectionTileTexts texts;
    if (reads.titlePage)
        texts.projectNumber = reads.titlePage->projectNumber();
    if (reads.generalData)
        texts.address = reads.generalData->inspectionAddressName();
    // A title page with an empty title counts as no title, and the card falls back to the numbered
    // name.
    if (reads.titlePage && !reads.titlePage->title().isEmpty())
        texts.title = reads.titlePage->title();
    else
        texts.title = l10n.inspectionNumber(inspection.id().value_or(0));

    // A fire-alarm inspection takes its date from its installations even when its title page has
    // one.
    if (inspection.type() == QLatin1String("brandmeld"))
        texts.date = _datumOpgesteld(reads);
    else if (reads.titlePage)
        texts.date = reads.titlePage->inspectionDate();

    // Any status other than these two shows as draft, so an unknown value still gets a text and a
    // colour.
    if (inspection.status() == QLatin1String("completed")) {
        texts.statusText = l10n.statusCompleted();
        texts.statusColor = kCompleted;
    } else if (inspection.status() == QLatin1String("exported")) {
        texts.statusText = l10n.statusExported();
        texts.statusColor = kExported;
    } else {
        texts.statusText = l10n.statusDraft();
        texts.statusColor = kDraft;
    }
    return texts;
}

QString InspectionListModel::_datumOpgesteld(const InspectionTileReads &reads)
{
    if (!reads.installaties)
        return QString();
    for (const BrandmeldInstallatie &installatie : *reads.installaties) {
        const QString datum = installatie.velden().value(QStringLiteral("datum_opgesteld"));
        if (!datum.isEmpty())
            return QStringLiteral("Datum opgesteld: ") + datum;
    }
    return QString();
}

InspectionTileReads InspectionListModel::readTile(Stores &database, const Inspection &inspection)
{
    const qint64 id = inspection.id().value_or(-1);
    // One try around all reads: if the installations fail, the title page already read is dropped
    // too. The card still counts as done and is not read again until a new list is set.
    try {
        InspectionTileReads reads;
        reads.titlePage = database.generalSections().getTitlePage(id);
        reads.generalData = database.generalSections().getGeneralData(id);
        if (inspection.isBrandmeld())
            reads.installaties = database.brandmeld().getBrandmeldInstallaties(id);
        return reads;
    } catch (const std::exception &e) {
        qCWarning(lcInspectionList) << "reading card of inspection" << id << "failed:" << errorText(e);
        return InspectionTileReads{};
    }
}

void InspectionListModel::_requestReads(int row) const
{
    Row &entry = m_rows[size_t(row)];
    // Views ask for several roles per card and repaint often; only the first request gets past
    // this line.
    if (entry.state != ReadState::NotStarted)
        return;
    entry.state = ReadState::Running;
    m_pending.push_back(row);
    // If rows 0 to 5 are asked for in one paint, row 0 posts the call and the other five only join
    // m_pending.
    if (!m_readsScheduled) {
        m_readsScheduled = true;
        // Gathers the rows asked for during one paint into one worker run.
        QMetaObject::invokeMethod(const_cast<InspectionListModel *>(this),
                                  &InspectionListModel::_startPendingReads, Qt::QueuedConnection);
    }
}

void InspectionListModel::_startPendingReads()
{
    // Cleared before anything else, so that rows asked for from here on post a call of their own.
    m_readsScheduled = false;
    if (m_pending.empty())
        return;
    std::vector<Inspection> wanted;
    // Copies the inspections, so the worker does not touch m_inspections, which may be replaced
    // while it runs.
    for (int row : m_pending)
        wanted.push_back(m_inspections[size_t(row)]);
    m_pending.clear();
    const quint64 generation = m_generation;
    Stores *database = &m_database;

    using Results = std::vector<std::pair<qint64, InspectionTileReads>>;
    // The first lambda works on its captured copies only; m_rows is changed in the second, after
    // the generation check.
    runInBackground(
        this,
        [database, wanted = std::move(wanted)] {
            Results results;
            results.reserve(wanted.size());
            for (const Inspection &inspection : wanted)
                results.emplace_back(inspection.id().value_or(-1), readTile(*database, inspection));
            return results;
        },
        [this, generation](Results results) {
            if (generation != m_generation)
                return; // a newer list replaced the one these reads were for
            // Starts as an inverted range, so without a matching row nothing is emitted. Results
            // for rows 4 and 2 give the range 2 to 4.
            int first = rowCount();
            int last = -1;
            for (auto &[id, reads] : results) {
                const int row = m_rowOfId.value(id, -1);
                if (row < 0)
                    continue;
                m_rows[size_t(row)].reads = std::move(reads);
                m_rows[size_t(row)].state = ReadState::Done;
                first = std::min(first, row);
                last = std::max(last, row);
            }
            // Emitted after all results are stored, so a view that asks again gets the read texts
            // and ReadsDoneRole true for those rows.
            if (last >= first)
                emit dataChanged(index(first), index(last));
        },
        [](std::exception_ptr) {});
}
