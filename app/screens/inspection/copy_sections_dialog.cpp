/*
 * Copies chosen sections of another inspection into the target: step one picks the source and the
 * sections, step two settles what happens to each record that seems to be there already. Control
 * runs from _load through _loadSourceCounts, _onCopyPressed and _goToDuplicateCheckOrCopy to
 * _executeCopy, with step two in between when duplicates are found. Database work runs on a worker
 * thread with values copied beforehand, and its results come back on the UI thread. Methods change
 * m_step, m_loading, m_busy or m_countsLoading and then call _refresh, which derives pages, texts
 * and enabled widgets from them.
 */
#include "screens/inspection/copy_sections_dialog.h"

#include "models/defect.h"
#include "models/general_data.h"
#include "models/noodverlichting_installation.h"
#include "models/solar_installation.h"
#include "models/switchboard.h"
#include "models/title_page.h"
#include "services/database/defects_store.h"
#include "services/database/duplicate_matching.h"
#include "services/database/duplication_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "utils/natural_order.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_room.h"
#include "widgets/snack_bar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>

#include <algorithm>
#include <type_traits>

namespace {

// These words are both shown in the rows of step two and used as keys: _decisionsFor,
// _replaceTargetsFor and actionsFor compare an entry's kind with them. They must therefore stay
// different from each other.
const QString kKindSwitchboard = QStringLiteral("Verdeler");
const QString kKindSolar = QStringLiteral("Zonnestroom-installatie");
const QString kKindDefect = QStringLiteral("Constatering");
const QString kKindEmergencyLighting = QStringLiteral("Noodverlichting");

// Kind and tick-box word of each section, in section order.
const std::array<QString, CopySectionsDialog::sectionCount> kKinds = {kKindSwitchboard, kKindSolar,
                                                                      kKindDefect, kKindEmergencyLighting};
// Indexed by the same section number as kKinds and kSectionNames, so a change of order has to be
// made in each of these arrays.
const std::array<const char *, CopySectionsDialog::sectionCount> kSectionWords = {
    "Verdelers", "Zonnestroom", "Constateringen", "Noodverlichting"};
// These become the object names of the tick boxes.
const std::array<const char *, CopySectionsDialog::sectionCount> kSectionNames = {
    "switchboards", "solar", "defects", "emergencyLighting"};

// Room kept free above and below the dialog for the window manager's title bar and edges.
constexpr int kWindowEdge = 20;

// The values are the indexes of the pages in the stacked widget, so they must match the order in
// which the constructor adds them.
enum Page {
    LoadingPage = 0,
    StepOnePage = 1,
    StepTwoPage = 2,
};

// Runs work on a worker thread and hands its value (or its failure text) to the owner on the UI
// thread. Nothing is handed over once the owner is gone; the work itself always runs to its end.
template <typename Work, typename Done, typename Failed>
void runWithFailureText(QObject *owner, Work work, Done done, Failed failed)
{
    runInBackground(owner, std::move(work), std::move(done),
                    [failed = std::move(failed)](const std::exception_ptr &error) {
                        // An exception_ptr has no readable text of its own; rethrowing it here
                        // gives back the exception object, from which the text is taken.
                        try {
                            std::rethrow_exception(error);
                        } catch (const std::exception &e) {
                            failed(errorText(e));
                        } catch (...) {
                            failed(QStringLiteral("Onbekende fout"));
                        }
                    });
}

std::array<int, CopySectionsDialog::sectionCount> countSections(Stores &db, qint64 inspectionId)
{
    // The results stand in section order, because callers read them by section number. Each count
    // comes from loading the whole list, which is why this is run on the worker thread.
    return {int(db.switchboards().getSwitchboards(inspectionId).size()),
            int(db.solar().getSolarInstallations(inspectionId).size()),
            int(db.defects().getDefects(inspectionId).size()),
            int(db.noodverlichting().getNoodverlichtingInstallations(inspectionId).size())};
}

QString inspectionFallbackLabel(qint64 id)
{
    return QStringLiteral("Inspectie #") + QString::number(id);
}

// Project number, address name and title (or "Inspectie #id"), the empty ones left out.
QString _formatSourceLabel(qint64 id, const std::optional<TitlePage> &titlePage,
                           const std::optional<GeneralData> &generalData)
{
    // Project number "P12", no address and title "School" give "P12 · School". With nothing filled
    // in, inspection 7 shows as "Inspectie #7", so a label is never empty.
    QStringList parts;
    if (titlePage && !titlePage->projectNumber().isEmpty())
        parts << titlePage->projectNumber();
    if (generalData && !generalData->inspectionAddressName().isEmpty())
        parts << generalData->inspectionAddressName();
    if (titlePage && !titlePage->title().isEmpty())
        parts << titlePage->title();
    else
        parts << inspectionFallbackLabel(id);
    return parts.join(QStringLiteral(" · "));
}

// Name "HV1" at location "Kelder" gives "HV1 (Kelder)"; without a name the location stands alone.
QString switchboardLabel(const Switchboard &s)
{
    if (!s.name().isEmpty())
        return s.name() + QStringLiteral(" (") + s.locationFull() + QStringLiteral(")");
    return s.locationFull();
}

QString solarLabel(const SolarInstallation &s)
{
    if (!s.panelSublocation().isEmpty())
        return s.locationFull() + QStringLiteral(" - ") + s.panelSublocation();
    return s.locationFull();
}

QString defectLabel(const Defect &d)
{
    if (!d.naamCode().isEmpty())
        return d.naamCode() + QStringLiteral(" (") + d.locationFull() + QStringLiteral(")");
    return d.locationFull();
}

QString _noodverlichtingLabel(const NoodverlichtingInstallation &n)
{
    // Number 4, no name and location "Gang" give "#4 Armatuur (Gang)". Number and location are
    // left out when they are missing.
    QString label;
    if (n.componentNr())
        label += QStringLiteral("#") + QString::number(*n.componentNr()) + QStringLiteral(" ");
    label += n.name().isEmpty() ? QStringLiteral("Armatuur") : n.name();
    const QString location = n.locationFull();
    if (!location.isEmpty())
        label += QStringLiteral(" (") + location + QStringLiteral(")");
    return label;
}

// For every source record the first target record it duplicates, in the orders given.
template <typename Record, typename Label>
void findDuplicates(const QString &kind, const std::vector<Record> &sources,
                    const std::vector<Record> &targets, Label label,
                    std::vector<CopySectionsDialog::DuplicateEntry> &out)
{
    // Compares each source with the targets until one matches, so a source adds at most one entry.
    // Targets are not used up: if sources 1 and 3 both match target 10, the result holds the pairs
    // 1-10 and 3-10.
    for (const Record &source : sources) {
        // An entry refers to its records by id, so a record without one cannot take part.
        if (!source.id())
            continue;
        for (const Record &target : targets) {
            if (!target.id() || !matchesForDuplicate(source, target))
                continue;
            CopySectionsDialog::DuplicateEntry entry;
            entry.kind = kind;
            entry.sourceId = *source.id();
            entry.targetId = *target.id();
            entry.sourceLabel = label(source);
            entry.targetLabel = label(target);
            out.push_back(entry);
            // Stops at the first match. The decisions are later stored by source id, and a second
            // entry for the same source would overwrite the first.
            break;
        }
    }
}

// An orange warning triangle.
QPixmap warningPixmap(int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The bitmap is made in device pixels: size 32 on a screen with ratio 2 becomes 64 by 64.
    QPixmap pixmap(QSize(size, size) * ratio);
    // Set before the painter starts, so that drawing uses the logical size and the triangle fills
    // the whole bitmap.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Coordinates and pen widths below are fractions of the size, so the sign keeps its shape at
    // another size.
    const qreal s = size;
    QPainterPath triangle;
    triangle.moveTo(s / 2, s * 0.08);
    triangle.lineTo(s * 0.96, s * 0.9);
    triangle.lineTo(s * 0.04, s * 0.9);
    triangle.closeSubpath();
    painter.setPen(QPen(AppTheme::color(u"orange500"), s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(triangle);
    painter.setPen(QPen(AppTheme::color(u"orange500"), s * 0.09, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(s / 2, s * 0.38), QPointF(s / 2, s * 0.6));
    painter.drawPoint(QPointF(s / 2, s * 0.74));
    return pixmap;
}

// Fills a combo with the given actions, their labels in natural text order.
void fillActionCombo(QComboBox *combo, const std::vector<DuplicateCopyAction> &actions)
{
    // Sorting makes an item's position differ from the order of the enum. The action is therefore
    // stored as item data, and selectAction and the change handlers go by that data and not by the
    // index.
    std::vector<DuplicateCopyAction> sorted =
        alfabetisch(actions, [](DuplicateCopyAction a) { return CopySectionsDialog::actionLabel(a); });
    combo->clear();
    for (DuplicateCopyAction action : sorted)
        combo->addItem(CopySectionsDialog::actionLabel(action), int(action));
}

void selectAction(QComboBox *combo, DuplicateCopyAction action)
{
    const int index = combo->findData(int(action));
    // An action that this combo does not offer leaves its selection as it was.
    if (index >= 0)
        combo->setCurrentIndex(index);
}

void makeBold(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

} // namespace

// ---- Construction -------------------------------------------------------------------------------

CopySectionsDialog::CopySectionsDialog(const Inspection &target, std::vector<Inspection> others, Stores &db,
                                       QWidget *parent)
    : QDialog(parent), m_target(target), m_others(std::move(others)), m_db(db)
{
    setObjectName(QStringLiteral("copySectionsDialog"));
    setModal(true);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 20px;"));

    m_pages = new QStackedWidget(this);

    // Loading: only a progress indicator, 80 high.
    auto *loadingPage = new QWidget(m_pages);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new BusySpinner(loadingPage, 40);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    loadingPage->setFixedHeight(80);
    m_pages->addWidget(loadingPage);

    auto *stepOnePage = new QWidget(m_pages);
    auto *stepOneLayout = new QVBoxLayout(stepOnePage);
    stepOneLayout->setContentsMargins(0, 0, 0, 0);
    _buildStepOne(stepOneLayout);
    m_pages->addWidget(stepOnePage);

    auto *stepTwoPage = new QWidget(m_pages);
    auto *stepTwoLayout = new QVBoxLayout(stepTwoPage);
    stepTwoLayout->setContentsMargins(0, 0, 0, 0);
    stepTwoLayout->setSpacing(12);
    m_stepTwoIntro = new QLabel(stepTwoPage);
    m_stepTwoIntro->setWordWrap(true);
    m_stepTwoIntro->setTextFormat(Qt::PlainText);
    stepTwoLayout->addWidget(m_stepTwoIntro);
    auto *bulkRow = new QHBoxLayout;
    m_bulkCombo = new QComboBox(stepTwoPage);
    m_bulkCombo->setObjectName(QStringLiteral("bulkAction"));
    fillActionCombo(m_bulkCombo, actionsFor(QString()));
    // Selected before the handler is connected, so this first selection does not count as a
    // change.
    selectAction(m_bulkCombo, m_bulkAction);
    // Choosing an action here changes m_bulkAction alone. The entries keep their own actions until
    // _applyBulkAction runs.
    connect(m_bulkCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_bulkAction = DuplicateCopyAction(m_bulkCombo->itemData(index).toInt());
    });
    m_applyAllButton = new QPushButton(QStringLiteral("Toepassen op alle"), stepTwoPage);
    m_applyAllButton->setObjectName(QStringLiteral("applyAll"));
    connect(m_applyAllButton, &QPushButton::clicked, this, &CopySectionsDialog::_applyBulkAction);
    bulkRow->addWidget(m_bulkCombo, 1);
    bulkRow->addWidget(m_applyAllButton);
    stepTwoLayout->addLayout(bulkRow);
    auto *scroll = new QScrollArea(stepTwoPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_duplicateList = new QWidget(scroll);
    m_duplicateListLayout = new QVBoxLayout(m_duplicateList);
    m_duplicateListLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_duplicateList);
    stepTwoLayout->addWidget(scroll, 1);
    m_pages->addWidget(stepTwoPage);

    // Buttons of step one (also shown while loading) and of step two.
    m_stepOneButtons = new QWidget(this);
    auto *oneRow = new QHBoxLayout(m_stepOneButtons);
    oneRow->setContentsMargins(0, 0, 0, 0);
    oneRow->addStretch(1);
    m_cancelButton = new QPushButton(QStringLiteral("Annuleren"), m_stepOneButtons);
    m_cancelButton->setObjectName(QStringLiteral("cancel"));
    m_cancelButton->setProperty("variant", QStringLiteral("text"));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_copyButton = new QPushButton(QStringLiteral("Overnemen"), m_stepOneButtons);
    m_copyButton->setObjectName(QStringLiteral("copy"));
    // While busy the text is replaced by a spinner; the minimum width keeps the button from
    // shrinking then.
    m_copyButton->setMinimumWidth(110);
    // The spinner lies on the button itself, centred by a layout of its own, and _refresh shows it
    // in place of the text.
    m_copySpinner = new BusySpinner(m_copyButton, 16);
    m_copySpinner->hide();
    auto *copySpinnerLayout = new QHBoxLayout(m_copyButton);
    copySpinnerLayout->setContentsMargins(0, 0, 0, 0);
    copySpinnerLayout->addWidget(m_copySpinner, 0, Qt::AlignCenter);
    connect(m_copyButton, &QPushButton::clicked, this, &CopySectionsDialog::_onCopyPressed);
    oneRow->addWidget(m_cancelButton);
    oneRow->addWidget(m_copyButton);

    m_stepTwoButtons = new QWidget(this);
    auto *twoRow = new QHBoxLayout(m_stepTwoButtons);
    twoRow->setContentsMargins(0, 0, 0, 0);
    twoRow->addStretch(1);
    m_backButton = new QPushButton(QStringLiteral("Terug"), m_stepTwoButtons);
    m_backButton->setObjectName(QStringLiteral("back"));
    m_backButton->setProperty("variant", QStringLiteral("text"));
    connect(m_backButton, &QPushButton::clicked, this, &CopySectionsDialog::_goBack);
    m_confirmButton = new QPushButton(QStringLiteral("Bevestigen"), m_stepTwoButtons);
    m_confirmButton->setObjectName(QStringLiteral("confirm"));
    m_confirmButton->setMinimumWidth(110);
    m_confirmSpinner = new BusySpinner(m_confirmButton, 16);
    m_confirmSpinner->hide();
    auto *confirmSpinnerLayout = new QHBoxLayout(m_confirmButton);
    confirmSpinnerLayout->setContentsMargins(0, 0, 0, 0);
    confirmSpinnerLayout->addWidget(m_confirmSpinner, 0, Qt::AlignCenter);
    connect(m_confirmButton, &QPushButton::clicked, this, [this] {
        if (!m_busy)
            _executeCopy();
    });
    twoRow->addWidget(m_backButton);
    twoRow->addWidget(m_confirmButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(m_title);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_stepOneButtons);
    layout->addWidget(m_stepTwoButtons);

    // _refresh fits the size when the page changes, and the loading page is already the current
    // one, so the first fit is made here. These calls stand last because _refresh touches the
    // widgets of both steps.
    _fitToWindow();
    _refresh();
    _load();
}

CopySectionsDialog::~CopySectionsDialog() = default;

std::optional<QString> CopySectionsDialog::run(QWidget *context, const Inspection &target,
                                               const std::vector<Inspection> &others, Stores &db)
{
    if (!context)
        return std::nullopt;
    // exec runs an event loop in which the parent window can be destroyed, and the dialog with it.
    // The pointer is then null, and the caller gets no summary.
    QPointer<CopySectionsDialog> dialog = new CopySectionsDialog(target, others, db, context->window());
    dialog->exec();
    if (!dialog)
        return std::nullopt;
    // A value comes back when the copy was carried out; a cancel gives none, so the caller can
    // tell the two apart.
    const std::optional<QString> summary =
        dialog->result() == QDialog::Accepted ? dialog->summary() : std::nullopt;
    // The dialog is not set to delete itself on close, so it would otherwise stay alive as a child
    // of the window.
    dialog->deleteLater();
    return summary;
}

void CopySectionsDialog::done(int result)
{
    // Accepting, rejecting and closing the window all pass through here. The object lives a little
    // longer than that, and results from the worker that still arrive test this flag and do
    // nothing.
    m_closed = true;
    QDialog::done(result);
}

void CopySectionsDialog::_buildStepOne(QVBoxLayout *layout)
{
    QWidget *page = layout->parentWidget();
    layout->setSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Overnemen van:"), page));
    m_sourceCombo = new QComboBox(page);
    m_sourceCombo->setObjectName(QStringLiteral("source"));
    // Long labels would otherwise widen the combo and the dialog with it. The width is based on 20
    // characters, and the full label is in the tooltip of each item.
    m_sourceCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_sourceCombo->setMinimumContentsLength(20);
    m_sourceCombo->view()->setTextElideMode(Qt::ElideRight);
    connect(m_sourceCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // m_syncing is set while the code itself fills or selects in the combo, so past this test
        // the change is the user's choice. The index is -1 when the list is empty.
        if (m_syncing || index < 0)
            return;
        m_sourceInspectionId = m_sourceCombo->itemData(index).toLongLong();
        _refresh();
        _loadSourceCounts();
    });
    layout->addWidget(m_sourceCombo);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Onderdelen:"), page));
    for (int i = 0; i < sectionCount; ++i) {
        m_boxes[i] = new QCheckBox(page);
        m_boxes[i]->setObjectName(QString::fromLatin1(kSectionNames[i]));
        // Ticked before the signal is connected: _refresh would otherwise run while the
        // constructor is still building, and use widgets that do not exist yet.
        m_boxes[i]->setChecked(true);
        connect(m_boxes[i], &QCheckBox::toggled, this, [this] { _refresh(); });
        m_subtitles[i] = new QLabel(page);
        m_subtitles[i]->setStyleSheet(QStringLiteral("color: palette(mid); font-size: 12px;"));
        m_subtitles[i]->setContentsMargins(24, 0, 0, 4);
        layout->addWidget(m_boxes[i]);
        layout->addWidget(m_subtitles[i]);
    }
    layout->addStretch(1);
}

// ---- Loading ------------------------------------------------------------------------------------

void CopySectionsDialog::_load()
{
    // Collects what the worker reads. The members themselves are written in the callback on the UI
    // thread, so no lock is needed for them.
    struct Loaded
    {
        std::array<int, sectionCount> targetCounts{};
        QString targetProjectNumber;
        QHash<qint64, QString> labels;
        QHash<qint64, QString> projectNumbers;
    };
    // The work keeps this pointer and runs to its end even when the dialog is gone, so the stores
    // must outlive both.
    Stores *db = &m_db;
    const qint64 targetId = m_target.id().value_or(0);
    std::vector<qint64> otherIds;
    // Sources are chosen and looked up by id, so an inspection without one is left out.
    for (const Inspection &other : m_others) {
        if (other.id())
            otherIds.push_back(*other.id());
    }
    runWithFailureText(
        this,
        [db, targetId, otherIds] {
            Loaded loaded;
            loaded.targetCounts = countSections(*db, targetId);
            const std::optional<TitlePage> targetPage = db->generalSections().getTitlePage(targetId);
            loaded.targetProjectNumber = targetPage ? targetPage->projectNumber() : QString();
            for (qint64 id : otherIds) {
                const std::optional<TitlePage> page = db->generalSections().getTitlePage(id);
                const std::optional<GeneralData> data = db->generalSections().getGeneralData(id);
                // An inspection without a title page gets an empty project number, which
                // _confirmProjectNumberMatch compares like any other.
                loaded.projectNumbers.insert(id, page ? page->projectNumber() : QString());
                loaded.labels.insert(id, _formatSourceLabel(id, page, data));
            }
            return loaded;
        },
        [this](Loaded loaded) {
            if (m_closed)
                return;
            m_targetCounts = loaded.targetCounts;
            m_targetProjectNumber = loaded.targetProjectNumber;
            m_sourceLabels = loaded.labels;
            m_sourceProjectNumbers = loaded.projectNumbers;
            // The preselected source is the first one the caller gave, which need not be the first
            // of the sorted list below. Without a source the copy button stays disabled.
            if (!m_others.empty())
                m_sourceInspectionId = m_others.front().id();

            // The source list, sorted by label in natural text order.
            std::vector<qint64> ids;
            for (const Inspection &other : m_others) {
                if (other.id())
                    ids.push_back(*other.id());
            }
            ids = alfabetisch(ids, [this](qint64 id) { return _sourceLabel(id); });
            // The first item added to an empty combo becomes current and emits the change signal.
            // Without the flag, the handler would take that item as the user's choice and
            // overwrite the preselected source.
            m_syncing = true;
            m_sourceCombo->clear();
            for (qint64 id : ids) {
                m_sourceCombo->addItem(_sourceLabel(id), id);
                m_sourceCombo->setItemData(m_sourceCombo->count() - 1, _sourceLabel(id), Qt::ToolTipRole);
            }
            m_syncing = false;

            // Cleared before _refresh, which then switches to step one; the counts follow in a
            // second piece of work, so the user sees the page before they are known.
            m_loading = false;
            _refresh();
            _loadSourceCounts();
        },
        [](const QString &) {
            // Not reported: the progress indicator stays and "Annuleren" still closes the dialog.
        });
}

QString CopySectionsDialog::_sourceLabel(qint64 inspectionId) const
{
    return m_sourceLabels.value(inspectionId, inspectionFallbackLabel(inspectionId));
}

void CopySectionsDialog::_loadSourceCounts()
{
    if (!m_sourceInspectionId)
        return;
    // The id this count belongs to travels with the work, so that the answer can be matched with
    // the choice that then holds.
    const qint64 counted = *m_sourceInspectionId;
    // Until the answer comes the boxes are disabled, because the numbers in m_sourceCounts may
    // still be those of the previous source.
    m_countsLoading = true;
    _refresh();
    Stores *db = &m_db;
    runWithFailureText(
        this, [db, counted] { return countSections(*db, counted); },
        [this, counted](std::array<int, sectionCount> counts) {
            // If the user picks A and then B, the answer for A finds B chosen and is dropped.
            // m_countsLoading then stays set until the answer for B arrives.
            if (m_closed || m_sourceInspectionId != counted)
                return;
            m_sourceCounts = counts;
            m_countsLoading = false;
            _refresh();
        },
        [](const QString &) {
            // The counts stay at " (...)" and the boxes stay disabled.
        });
}

// ---- Showing the state --------------------------------------------------------------------------

bool CopySectionsDialog::_ticked(Section section) const
{
    // Tells the tick alone: a box that is disabled because its section is empty can still be
    // ticked.
    return m_boxes[section]->isChecked();
}

void CopySectionsDialog::_setBusy(bool busy)
{
    m_busy = busy;
    _refresh();
}

// Writes the state to the widgets of both steps, including the hidden ones. It leaves the state
// alone except for m_syncing, so it can be called again at no risk of a second effect, but not
// before the constructor has made the widgets.
void CopySectionsDialog::_refresh()
{
    const QString title =
        m_step == 0 ? QStringLiteral("Onderdelen overnemen") : QStringLiteral("Duplicaten gevonden");
    m_title->setText(title);
    setWindowTitle(title);

    // Loading goes before the step, so neither step shows until the labels have been read.
    const int page = m_loading ? LoadingPage : (m_step == 0 ? StepOnePage : StepTwoPage);
    if (m_pages->currentIndex() != page) {
        // Only the shown page counts for the dialog's size.
        for (int i = 0; i < m_pages->count(); ++i) {
            m_pages->widget(i)->setSizePolicy(i == page ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                              i == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        }
        m_pages->setCurrentIndex(page);
        // Fitted after the switch, because the size depends on the current page, and only on a
        // switch, so that ticking a box does not move the dialog.
        _fitToWindow();
    }
    m_stepOneButtons->setVisible(m_step == 0);
    m_stepTwoButtons->setVisible(m_step == 1);

    // Step one.
    m_syncing = true;
    if (m_sourceInspectionId)
        m_sourceCombo->setCurrentIndex(m_sourceCombo->findData(*m_sourceInspectionId));
    m_syncing = false;
    m_sourceCombo->setEnabled(!m_busy && !m_loading);
    for (int i = 0; i < sectionCount; ++i) {
        const QString word = QString::fromLatin1(kSectionWords[i]);
        // Shows "Verdelers (3)" once the count is known and "Verdelers (...)" until then.
        m_boxes[i]->setText(m_countsLoading ? word + QStringLiteral(" (...)")
                                            : word + QStringLiteral(" (") +
                                                  QString::number(m_sourceCounts[i]) + QStringLiteral(")"));
        // A section without records in the source has nothing to copy, so its box cannot be
        // changed.
        m_boxes[i]->setEnabled(!m_busy && !m_countsLoading && m_sourceCounts[i] > 0);
        m_subtitles[i]->setText(QStringLiteral("Doel heeft al: ") + QString::number(m_targetCounts[i]));
    }
    bool anyTicked = false;
    for (int i = 0; i < sectionCount; ++i)
        anyTicked = anyTicked || _ticked(Section(i));
    m_cancelButton->setEnabled(!m_busy);
    m_copyButton->setEnabled(!m_busy && m_sourceInspectionId.has_value() && anyTicked);
    // Both steps share m_busy, so the step decides which of the two buttons gives up its text for
    // the spinner.
    m_copyButton->setText(m_busy && m_step == 0 ? QString() : QStringLiteral("Overnemen"));
    m_copySpinner->setVisible(m_busy && m_step == 0);

    // Step two.
    m_syncing = true;
    selectAction(m_bulkCombo, m_bulkAction);
    // The two lists can differ in length. When a second check finds no duplicates, m_duplicates is
    // empty while the combos of the earlier check still exist, so both sizes limit the loop.
    for (size_t i = 0; i < m_duplicateCombos.size() && i < m_duplicates.size(); ++i) {
        selectAction(m_duplicateCombos[i], m_duplicates[i].action);
        m_duplicateCombos[i]->setEnabled(!m_busy);
    }
    m_syncing = false;
    m_bulkCombo->setEnabled(!m_busy);
    m_applyAllButton->setEnabled(!m_busy && !m_duplicates.empty());
    m_backButton->setEnabled(!m_busy);
    m_confirmButton->setEnabled(!m_busy);
    m_confirmButton->setText(m_busy && m_step == 1 ? QString() : QStringLiteral("Bevestigen"));
    m_confirmSpinner->setVisible(m_busy && m_step == 1);
}

void CopySectionsDialog::_fitToWindow()
{
    const QSize area = dialogRoom(parentWidget());
    // A room 1000 wide gives min(900, 640) = 640, and one of 600 gives 540.
    const int width = std::min(int(area.width() * 0.9), 640);
    m_pages->setFixedWidth(std::max(width, 1));
    if (m_step == 1 && !m_loading) {
        // The list of step two is as high as the smaller of 85 % of the window and 680, and
        // never so high that the title and the buttons leave the window; it scrolls inside.
        const QMargins margins = layout()->contentsMargins();
        const int buttons =
            std::max(m_stepOneButtons->sizeHint().height(), m_stepTwoButtons->sizeHint().height());
        // What the dialog needs besides the pages: its margins, the spacing above and below the
        // pages, the title, one row of buttons and the free edge at top and bottom.
        const int chrome = margins.top() + margins.bottom() + 2 * layout()->spacing() +
                           m_title->sizeHint().height() + buttons + 2 * kWindowEdge;
        // With a height of 900 and 200 for the rest this is min(765, 680, 700) = 680; with a
        // height of 600 it is min(510, 680, 400) = 400.
        const int wanted = std::min({int(area.height() * 0.85), 680, area.height() - chrome});
        m_pages->setFixedHeight(std::max(wanted, 1));
    } else {
        // Lifts the fixed height of step two, which would otherwise remain after going back to
        // step one.
        m_pages->setMinimumHeight(0);
        m_pages->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // The dialog must have its final size before it can be centred.
    adjustSize();
    centreDialogOverOwner(this, parentWidget());
}

// ---- Step one: project numbers and the duplicate check ------------------------------------------

void CopySectionsDialog::_onCopyPressed()
{
    // The later steps read m_sourceInspectionId without testing it again, so this check has to
    // stay ahead of them.
    if (m_busy || !m_sourceInspectionId)
        return;
    if (!_confirmProjectNumberMatch())
        return;
    _goToDuplicateCheckOrCopy();
}

bool CopySectionsDialog::_confirmProjectNumberMatch()
{
    // Spaces around a number do not count: " P12 " equals "P12". Two empty numbers are equal as
    // well and raise no question, while one empty number against a filled one does and is shown as
    // "(leeg)".
    const QString source = m_sourceProjectNumbers.value(*m_sourceInspectionId).trimmed();
    const QString target = m_targetProjectNumber.trimmed();
    if (source == target)
        return true;
    auto shown = [](const QString &number) { return number.isEmpty() ? QStringLiteral("(leeg)") : number; };
    const QString message =
        QStringLiteral(
            "Het Project-/werkbonnummer van de gekozen inspectie komt niet overeen met dat van deze "
            "inspectie.\n\nOvernemen van: ") +
        shown(source) + QStringLiteral("\nDeze inspectie: ") + shown(target) +
        QStringLiteral("\n\nWeet je zeker dat je de onderdelen wilt overnemen?");
    // exec runs an event loop, in which the question can be destroyed along with its parent; the
    // pointer shows whether it is still there to release.
    QPointer<ConfirmDialog> question = new ConfirmDialog(
        this, QStringLiteral("Project-/werkbonnummer wijkt af"), message, QStringLiteral("Toch overnemen"),
        QStringLiteral("Annuleren"), ConfirmDialog::Kind::Plain);
    question->setObjectName(QStringLiteral("projectNumberQuestion"));
    // The icon goes above the question's own content. With another type of layout the question
    // appears without it.
    if (auto *box = qobject_cast<QBoxLayout *>(question->layout())) {
        auto *icon = new QLabel(question);
        icon->setObjectName(QStringLiteral("warningIcon"));
        icon->setPixmap(warningPixmap(32));
        box->insertWidget(0, icon, 0, Qt::AlignHCenter);
    }
    const int answer = question->exec();
    if (question)
        question->deleteLater();
    // This dialog may have been closed while the question was open, and then the copy must not
    // start even if the answer was yes.
    return answer == QDialog::Accepted && !m_closed;
}

void CopySectionsDialog::_goToDuplicateCheckOrCopy()
{
    // Disables the buttons and the source until a callback ends the busy state, so a second press
    // cannot start another check.
    _setBusy(true);
    Stores *db = &m_db;
    const qint64 sourceId = *m_sourceInspectionId;
    const qint64 targetId = m_target.id().value_or(0);
    // The ticks are read here, because widgets may be used on the UI thread only; the worker gets
    // a copy.
    std::array<bool, sectionCount> ticked{};
    for (int i = 0; i < sectionCount; ++i)
        ticked[i] = _ticked(Section(i));
    runWithFailureText(
        this,
        [db, sourceId, targetId, ticked] {
            // The kinds are added in section order, so step two shows its rows grouped by kind. A
            // section that is not ticked is not read at all.
            std::vector<DuplicateEntry> found;
            if (ticked[Switchboards])
                findDuplicates(kKindSwitchboard, db->switchboards().getSwitchboards(sourceId),
                               db->switchboards().getSwitchboards(targetId), switchboardLabel, found);
            if (ticked[Solar])
                findDuplicates(kKindSolar, db->solar().getSolarInstallations(sourceId),
                               db->solar().getSolarInstallations(targetId), solarLabel, found);
            if (ticked[Defects])
                findDuplicates(kKindDefect, db->defects().getDefects(sourceId),
                               db->defects().getDefects(targetId), defectLabel, found);
            if (ticked[EmergencyLighting])
                findDuplicates(kKindEmergencyLighting,
                               db->noodverlichting().getNoodverlichtingInstallations(sourceId),
                               db->noodverlichting().getNoodverlichtingInstallations(targetId),
                               _noodverlichtingLabel, found);
            return found;
        },
        [this](std::vector<DuplicateEntry> found) {
            if (m_closed)
                return;
            m_duplicates = std::move(found);
            // Nothing to decide, so step two is passed over and the copy follows at once. The
            // dialog remains busy in between.
            if (m_duplicates.empty()) {
                _executeCopy();
                return;
            }
            // The step and the rows must be ready before _setBusy, whose _refresh switches the
            // page, fits its size and sets the new combos.
            m_step = 1;
            _buildStepTwo();
            _setBusy(false);
        },
        [this](const QString &error) {
            if (m_closed)
                return;
            // The step has not changed yet, so the user is back at step one with the same choices
            // and can try again.
            _setBusy(false);
            SnackBar::showError(this, QStringLiteral("Controle op duplicaten mislukt: ") + error);
        });
}

// ---- Step two: a decision per duplicate ---------------------------------------------------------

void CopySectionsDialog::_buildStepTwo()
{
    m_stepTwoIntro->setText(QString::number(m_duplicates.size()) +
                            QStringLiteral(" record(en) komen mogelijk al voor in de doelinspectie. Kies een "
                                           "actie voor alle duplicaten, of stel per record hieronder iets "
                                           "anders in:"));
    // The rows of an earlier check are removed first. takeAt hands over the layout item but not
    // its widget, so the two are deleted separately; the closing stretch is an item without a
    // widget.
    while (QLayoutItem *item = m_duplicateListLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        delete item;
    }
    // The pointers in these lists refer to the rows just deleted and must go before anything reads
    // them.
    m_duplicateCombos.clear();
    m_duplicateLabels.clear();

    for (size_t i = 0; i < m_duplicates.size(); ++i) {
        const DuplicateEntry &entry = m_duplicates[i];
        if (i > 0) {
            auto *line = new QFrame(m_duplicateList);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Plain);
            line->setStyleSheet(QStringLiteral("color: palette(midlight);"));
            m_duplicateListLayout->addWidget(line);
        }
        auto *row = new QWidget(m_duplicateList);
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 6, 0, 6);
        rowLayout->setSpacing(4);
        auto *label = new QLabel(entry.kind + QStringLiteral(": ") + entry.sourceLabel, row);
        // The label holds text from the stored records, which is shown as it is and not read as
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        makeBold(label);
        auto *existing = new QLabel(QStringLiteral("Komt al voor als: ") + entry.targetLabel, row);
        existing->setTextFormat(Qt::PlainText);
        existing->setWordWrap(true);
        existing->setStyleSheet(QStringLiteral("font-size: 12px;"));
        auto *combo = new QComboBox(row);
        combo->setObjectName(QStringLiteral("duplicateAction%1").arg(i));
        fillActionCombo(combo, actionsFor(entry.kind));
        // Selected before the connection is made, so that showing the entry's action does not
        // count as a change.
        selectAction(combo, entry.action);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, i](int index) {
            // The row keeps the index of its entry. Rows of an earlier check can outlive a shorter
            // m_duplicates for a while, so the index is tested before it is used.
            if (m_syncing || index < 0 || i >= m_duplicates.size())
                return;
            m_duplicates[i].action = DuplicateCopyAction(combo->itemData(index).toInt());
        });
        rowLayout->addWidget(label);
        rowLayout->addWidget(existing);
        rowLayout->addWidget(combo);
        m_duplicateListLayout->addWidget(row);
        m_duplicateCombos.push_back(combo);
        m_duplicateLabels.push_back(label);
    }
    // Takes the free height below the rows, so a short list stays at the top.
    m_duplicateListLayout->addStretch(1);
}

void CopySectionsDialog::_applyBulkAction()
{
    if (m_busy)
        return;
    // With copyMarked as the bulk action, a switchboard becomes copyMarked, but emergency lighting
    // does not offer it and becomes copyUnmarked. An action that a kind lacks could not be shown
    // in its combo.
    for (DuplicateEntry &entry : m_duplicates) {
        const std::vector<DuplicateCopyAction> offered = actionsFor(entry.kind);
        const bool offers = std::find(offered.begin(), offered.end(), m_bulkAction) != offered.end();
        entry.action = offers ? m_bulkAction : DuplicateCopyAction::copyUnmarked;
    }
    // The entries have changed but the combos have not; _refresh selects the new actions in them
    // without running their handlers.
    _refresh();
}

void CopySectionsDialog::_goBack()
{
    if (m_busy)
        return;
    // m_duplicates stays until the next check replaces it, so actions chosen in step two are not
    // carried over to a new check.
    m_step = 0;
    _refresh();
}

QComboBox *CopySectionsDialog::duplicateCombo(int index) const
{
    return index >= 0 && size_t(index) < m_duplicateCombos.size() ? m_duplicateCombos[index] : nullptr;
}

QLabel *CopySectionsDialog::duplicateLabel(int index) const
{
    return index >= 0 && size_t(index) < m_duplicateLabels.size() ? m_duplicateLabels[index] : nullptr;
}

// ---- The copy -----------------------------------------------------------------------------------

QHash<qint64, DuplicateCopyAction> CopySectionsDialog::_decisionsFor(const QString &kind) const
{
    // Filtered by kind because a source id alone does not tell which section it belongs to.
    // Sources without a duplicate do not appear in the result.
    QHash<qint64, DuplicateCopyAction> decisions;
    for (const DuplicateEntry &entry : m_duplicates) {
        if (entry.kind == kind)
            decisions.insert(entry.sourceId, entry.action);
    }
    return decisions;
}

QHash<qint64, qint64> CopySectionsDialog::_replaceTargetsFor(const QString &kind) const
{
    // A target is given for entries that replace one. For the other actions the source id is
    // missing here, and the action itself is found through _decisionsFor.
    QHash<qint64, qint64> targets;
    for (const DuplicateEntry &entry : m_duplicates) {
        if (entry.kind == kind && entry.action == DuplicateCopyAction::replace)
            targets.insert(entry.sourceId, entry.targetId);
    }
    return targets;
}

void CopySectionsDialog::_executeCopy()
{
    _setBusy(true);
    // One plan per section, copied into the work, so the worker does not read m_duplicates or the
    // widgets.
    struct Plan
    {
        bool ticked = false;
        QHash<qint64, DuplicateCopyAction> decisions;
        QHash<qint64, qint64> replaceTargets;
    };
    std::array<Plan, sectionCount> plans;
    for (int i = 0; i < sectionCount; ++i) {
        // The boxes are disabled while busy and out of sight in step two, so these are the same
        // ticks that the duplicate check used.
        plans[i].ticked = _ticked(Section(i));
        // When the check found nothing, m_duplicates is empty and so are both maps.
        plans[i].decisions = _decisionsFor(kKinds[i]);
        plans[i].replaceTargets = _replaceTargetsFor(kKinds[i]);
    }
    Stores *db = &m_db;
    const qint64 sourceId = *m_sourceInspectionId;
    const qint64 targetId = m_target.id().value_or(0);
    runWithFailureText(
        this,
        [db, sourceId, targetId, plans] {
            // One section after the other; a failure leaves what was copied before it.
            if (plans[Switchboards].ticked)
                db->duplication().copySwitchboardsToInspection(
                    sourceId, targetId, plans[Switchboards].decisions, plans[Switchboards].replaceTargets);
            if (plans[Solar].ticked)
                db->duplication().copySolarInstallationsToInspection(
                    sourceId, targetId, plans[Solar].decisions, plans[Solar].replaceTargets);
            if (plans[Defects].ticked)
                db->duplication().copyDefectsToInspection(sourceId, targetId, plans[Defects].decisions,
                                                          plans[Defects].replaceTargets);
            if (plans[EmergencyLighting].ticked)
                db->duplication().copyNoodverlichtingToInspection(sourceId, targetId,
                                                                  plans[EmergencyLighting].decisions,
                                                                  plans[EmergencyLighting].replaceTargets);
            // The value says nothing in itself; it gives the callback below its argument, and a
            // failure arrives as an exception instead.
            return true;
        },
        [this](bool) {
            if (m_closed)
                return;
            // Set before accept, because run reads the summary as soon as exec returns.
            m_summary = _summaryMessage(m_duplicates);
            // Reset without _refresh, since the dialog closes in the next step and its buttons
            // need no update.
            m_busy = false;
            accept();
        },
        [this](const QString &error) {
            if (m_closed)
                return;
            // The dialog stays open at the step it was in, with the decisions unchanged.
            _setBusy(false);
            SnackBar::showError(this, QStringLiteral("Overnemen mislukt: ") + error);
        });
}

// ---- Texts --------------------------------------------------------------------------------------

QString CopySectionsDialog::actionLabel(DuplicateCopyAction action)
{
    // There is no default case, so compilers can warn when an action is added to the enum without
    // a label. The empty text at the end serves values outside the enum.
    switch (action) {
    case DuplicateCopyAction::skip:
        return QStringLiteral("Niet overnemen");
    case DuplicateCopyAction::copyMarked:
        return QStringLiteral("Overnemen en markeren");
    case DuplicateCopyAction::copyUnmarked:
        return QStringLiteral("Overnemen zonder markeren");
    case DuplicateCopyAction::replace:
        return QStringLiteral("Overnemen en bestaand vervangen");
    }
    return QString();
}

std::vector<DuplicateCopyAction> CopySectionsDialog::actionsFor(const QString &kind)
{
    // Emergency lighting has no action that marks the copy. The combos of step two and the
    // fallback in _applyBulkAction both rely on this list.
    if (kind == kKindEmergencyLighting)
        return {DuplicateCopyAction::skip, DuplicateCopyAction::copyUnmarked, DuplicateCopyAction::replace};
    return {DuplicateCopyAction::skip, DuplicateCopyAction::copyMarked, DuplicateCopyAction::copyUnmarked,
            DuplicateCopyAction::replace};
}

QString CopySectionsDialog::_summaryMessage(const std::vector<DuplicateEntry> &duplicates)
{
    // Without duplicates there was nothing to decide, so the message has no details.
    if (duplicates.empty())
        return QStringLiteral("Onderdelen overgenomen");
    int marked = 0;
    int replaced = 0;
    int skipped = 0;
    for (const DuplicateEntry &entry : duplicates) {
        // Each comparison adds 1 or 0. Five duplicates with 2 marked, 1 replaced, 1 skipped and 1
        // copied unmarked give "Onderdelen overgenomen (2 gemarkeerd, 1 vervangen, 1
        // overgeslagen)". The numbers cover duplicates, not the other records that were copied.
        marked += entry.action == DuplicateCopyAction::copyMarked;
        replaced += entry.action == DuplicateCopyAction::replace;
        skipped += entry.action == DuplicateCopyAction::skip;
    }
    QStringList parts;
    if (marked > 0)
        parts << QString::number(marked) + QStringLiteral(" gemarkeerd");
    if (replaced > 0)
        parts << QString::number(replaced) + QStringLiteral(" vervangen");
    if (skipped > 0)
        parts << QString::number(skipped) + QStringLiteral(" overgeslagen");
    // Reached when the duplicates were all copied unmarked, an action the message does not count.
    if (parts.isEmpty())
        return QStringLiteral("Onderdelen overgenomen");
    return QStringLiteral("Onderdelen overgenomen (") + parts.join(QStringLiteral(", ")) +
           QStringLiteral(")");
}
