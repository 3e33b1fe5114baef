#include "screens/solar/solar_installations_list_page.h"

#include "l10n/app_localizations.h"
#include "screens/solar/solar_installation_detail_page.h"
#include "screens/solar/solar_installation_detail_view.h"
#include "screens/solar/solar_inverter_detail_page.h"
#include "screens/solar/solar_inverter_detail_view.h"
#include "screens/solar/solar_inverter_tile.h"
#include "screens/solar/solar_tree.h"
#include "services/database/database_service.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/menu_icons.h"
#include "widgets/navigation_bar.h"
#include "widgets/navigator.h"
#include "widgets/page_return_watcher.h"
#include "widgets/screen_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSolarList, "rovelin.solar.list")

namespace {

const QColor kZon = AppTheme::color(u"orange600");
const QColor kRood = AppTheme::color(u"error");
const char *const kTapSelect = "tapSelectInstallation";
const char *const kTapToggle = "tapToggleInstallation";

QLabel *greyText(const QString &text, QWidget *parent, int pixelSize = 14)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: %1px;").arg(pixelSize));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("solarInstallationCard"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(
        AppTheme::css(u"#solarInstallationCard { background: white; border: 1px solid @divider;"
                      " border-radius: 12px; }"));
    return frame;
}

QWidget *duplicateMarkerIcon(QWidget *parent)
{
    auto *marker = new QLabel(parent);
    marker->setObjectName(QStringLiteral("duplicateMarker"));
    marker->setPixmap(screenIcon(QStringLiteral("copy"), AppTheme::color(u"orange500")).pixmap(18, 18));
    marker->setToolTip(QStringLiteral("Overgenomen als duplicaat"));
    return marker;
}

} // namespace

SolarInstallationsListPage::SolarInstallationsListPage(qint64 inspectionId, ScreenServices services,
                                                       QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_services(services)
{
    setObjectName(QStringLiteral("solarInstallationsListPage"));
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(l10n.solarInstallations());
    layout->addWidget(m_appBar);
    layout->addWidget(new InspectionNavBar(inspectionId, true, NavSection::solar, false, this));
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("solarListBody"));
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_body->installEventFilter(this);
    layout->addWidget(m_body, 1);

    m_fab = newRecordButton(l10n.newInstallation(), QStringLiteral("newInstallationButton"), this);
    connect(m_fab, &QPushButton::clicked, this, &SolarInstallationsListPage::_create);

    // Whatever a page on top changed is read again when it closes.
    new PageReturnWatcher(this, [this] { _loadData(); });
    QTimer::singleShot(0, this, &SolarInstallationsListPage::_loadData);
}

SolarInstallationsListPage::~SolarInstallationsListPage()
{
    // The editors write what they hold while the list still stands.
    _dropEditors();
}

const std::vector<SolarInverter> &SolarInstallationsListPage::inverters(qint64 installationId) const
{
    static const std::vector<SolarInverter> none;
    const auto it = m_inverters.find(installationId);
    return it == m_inverters.end() ? none : it->second;
}

QString SolarInstallationsListPage::installationTitle(const SolarInstallation &installation)
{
    return installation.location().isEmpty()
               ? AppLocalizations::current().installationNumber(int(installation.id().value_or(0)))
               : installation.location();
}

QString SolarInstallationsListPage::panelCountText(const SolarInstallation &installation)
{
    return installation.panelCount() ? AppLocalizations::current().panelCount(int(*installation.panelCount()))
                                     : QString();
}

SolarInstallationDetailView *SolarInstallationsListPage::installationEditor() const
{
    return m_installationEditor;
}

SolarInverterDetailView *SolarInstallationsListPage::inverterEditor() const
{
    return m_inverterEditor;
}

template <typename Part>
Part *SolarInstallationsListPage::_cardPart(qint64 id, Part *InstallationWidgets::*part) const
{
    const auto it = m_cards.find(id);
    return it == m_cards.end() ? nullptr : it->second.*part;
}

QWidget *SolarInstallationsListPage::installationCard(qint64 id) const
{
    return _cardPart(id, &InstallationWidgets::card);
}

QLabel *SolarInstallationsListPage::installationTitleLabel(qint64 id) const
{
    return _cardPart(id, &InstallationWidgets::title);
}

QLabel *SolarInstallationsListPage::installationSubtitleLabel(qint64 id) const
{
    return _cardPart(id, &InstallationWidgets::subtitle);
}

QWidget *SolarInstallationsListPage::duplicateMarker(qint64 id) const
{
    return _cardPart(id, &InstallationWidgets::marker);
}

QWidget *SolarInstallationsListPage::installationDeleteButton(qint64 id) const
{
    return _cardPart(id, &InstallationWidgets::remove);
}

QWidget *SolarInstallationsListPage::editButton(qint64 id) const
{
    return _cardPart(id, &InstallationWidgets::edit);
}

SolarInverterTile *SolarInstallationsListPage::inverterTile(qint64 id) const
{
    const auto it = m_tiles.find(id);
    return it == m_tiles.end() ? nullptr : it->second;
}

bool SolarInstallationsListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::Resize) {
        const bool wide = m_body->width() >= kSplitWidth;
        if (!m_laidOut || wide != m_wide) {
            m_wide = wide;
            _layoutBody();
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Enter or Space on a focused installation acts as a click.
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
            _activate(widget))
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (widget && mouse->button() == Qt::LeftButton &&
            widget->rect().contains(mouse->position().toPoint()) && _activate(widget))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A tap on an installation's tile selects it; one on its header opens or closes it.
bool SolarInstallationsListPage::_activate(QWidget *widget)
{
    if (const QVariant id = widget->property(kTapSelect); id.isValid()) {
        selectInstallation(id.toLongLong());
        return true;
    }
    if (const QVariant id = widget->property(kTapToggle); id.isValid()) {
        toggleExpanded(id.toLongLong());
        return true;
    }
    return false;
}

// The frame of the body for its width: the split view or the full list.
void SolarInstallationsListPage::_layoutBody()
{
    m_laidOut = true;
    _dropEditors();
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_pane = nullptr;
    m_paneLayout = nullptr;
    m_hintLabel = nullptr;
    m_content = new QWidget(m_body);
    m_body->layout()->addWidget(m_content);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QScrollArea *scroll = listScrollArea(QStringLiteral("solarListScroll"), m_content);
    auto *listHolder = new QWidget;
    m_listLayout = new QVBoxLayout(listHolder);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(listHolder);
    if (m_wide) {
        scroll->setFixedWidth(380);
        row->addWidget(scroll);
        auto *divider = new QFrame(m_content);
        divider->setFrameShape(QFrame::VLine);
        divider->setObjectName(QStringLiteral("solarSplitDivider"));
        row->addWidget(divider);
        m_pane = new QWidget(m_content);
        m_pane->setObjectName(QStringLiteral("solarDetailPane"));
        m_paneLayout = new QVBoxLayout(m_pane);
        m_paneLayout->setContentsMargins(16, 16, 16, 16);
        row->addWidget(m_pane, 1);
    } else {
        row->addWidget(scroll, 1);
    }
    m_content->show();
    m_editorKey = QStringLiteral("-");
    _rebuildList();
    _showDetail();
    m_fab->raise();
}

void SolarInstallationsListPage::_loadData()
{
    m_loading = true;
    std::vector<SolarInstallation> installations;
    std::map<qint64, std::vector<SolarInverter>> inverters;
    try {
        DatabaseService &db = m_services.database;
        installations = db.getSolarInstallations(m_inspectionId);
        for (const SolarInstallation &installation : installations)
            if (installation.id())
                inverters[*installation.id()] = db.getSolarInverters(*installation.id());
    } catch (const std::exception &e) {
        // The indicator stays until a reload succeeds.
        showFailure(this, lcSolarList, "loading the solar installations failed:", e, loadFailedPhrase());
        _rebuildList();
        return;
    }
    m_installations = std::move(installations);
    m_inverters = std::move(inverters);
    m_loading = false;
    if (m_selectedInstallation &&
        std::none_of(m_installations.begin(), m_installations.end(),
                     [&](const SolarInstallation &i) { return i.id() == m_selectedInstallation; }))
        m_selectedInstallation.reset();
    if (m_selectedInverter) {
        bool found = false;
        for (const auto &[installationId, list] : m_inverters)
            for (const SolarInverter &inverter : list)
                found = found || inverter.id() == m_selectedInverter;
        if (!found)
            m_selectedInverter.reset();
    }
    _rebuildList();
    _showDetail();
}

void SolarInstallationsListPage::_rebuildList()
{
    if (!m_listLayout)
        return;
    // The old rows go once control has left them (a button in them may have asked for this).
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_cards.clear();
    m_tiles.clear();
    m_emptyLabel = nullptr;
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(8, 8, 8, 88); // room for the floating button
    column->setSpacing(8);
    m_listLayout->addWidget(holder);

    if (m_loading) {
        column->addStretch(1);
        column->addWidget(new BusySpinner(holder), 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    if (m_installations.empty()) {
        const QString text = AppLocalizations::current().noInstallations();
        m_emptyLabel = greyText(text, holder, 16);
        m_emptyLabel->setObjectName(QStringLiteral("solarEmptyText"));
        column->addStretch(1);
        column->addWidget(m_emptyLabel);
        column->addStretch(1);
        return;
    }
    for (const SolarInstallation &installation : m_installations)
        column->addWidget(m_wide ? _wideCard(installation) : _narrowCard(installation));
    column->addStretch(1);
    _updateHighlights();
}

SolarInverterTile *SolarInstallationsListPage::_inverterTile(const SolarInverter &inverter, bool compact)
{
    auto *tile = new SolarInverterTile(menuIcon(QStringLiteral("bolt"), kZon), inverter.displayName(),
                                       inverter.locationFull(), compact);
    const qint64 id = inverter.id().value_or(0);
    connect(tile, &SolarInverterTile::opened, this, [this, id] {
        if (m_wide)
            selectInverter(id);
        else
            _openInverterPage(id);
    });
    connect(tile, &SolarInverterTile::copyRequested, this, [this, inverter] { _copyInverter(inverter); });
    connect(tile, &SolarInverterTile::deleteRequested, this, [this, inverter] { _deleteInverter(inverter); });
    m_tiles[id] = tile;
    return tile;
}

QWidget *SolarInstallationsListPage::_wideCard(const SolarInstallation &installation)
{
    const qint64 id = installation.id().value_or(0);
    InstallationWidgets w;
    QFrame *frame = card(nullptr);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(4, 4, 4, 8);
    column->setSpacing(2);

    auto *tile = new QFrame(frame);
    tile->setObjectName(QStringLiteral("installationTile"));
    tile->setAttribute(Qt::WA_StyledBackground);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setProperty(kTapSelect, id);
    tile->setFocusPolicy(Qt::StrongFocus);
    tile->installEventFilter(this);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(10);
    auto *icon = new QLabel(tile);
    icon->setPixmap(menuIcon(QStringLiteral("solar_power"), kZon).pixmap(26, 26));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    w.title = new QLabel(installationTitle(installation), tile);
    w.title->setObjectName(QStringLiteral("installationTitle"));
    w.title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    texts->addWidget(w.title);
    w.subtitle = new QLabel(panelCountText(installation), tile);
    w.subtitle->setStyleSheet(AppTheme::css(u"color: @grey700; font-size: 12px;"));
    w.subtitle->setVisible(!w.subtitle->text().isEmpty());
    texts->addWidget(w.subtitle);
    row->addLayout(texts, 1);
    if (installation.isGemarkeerd()) {
        w.marker = duplicateMarkerIcon(tile);
        row->addWidget(w.marker);
    }
    auto *remove = new QToolButton(tile);
    remove->setObjectName(QStringLiteral("deleteInstallationButton"));
    remove->setIcon(screenIcon(QStringLiteral("delete"), kRood));
    remove->setIconSize(QSize(20, 20));
    remove->setAutoRaise(true);
    remove->setToolTip(AppLocalizations::current().deleteInstallation());
    connect(remove, &QToolButton::clicked, this, [this, installation] { _delete(installation); });
    row->addWidget(remove);
    w.remove = remove;
    auto *chevron = new QLabel(tile);
    chevron->setPixmap(screenIcon(QStringLiteral("chevron_right")).pixmap(20, 20));
    row->addWidget(chevron);
    column->addWidget(tile);

    const std::vector<SolarInverter> &list = inverters(id);
    if (list.empty()) {
        auto *none = new QLabel(QStringLiteral("Geen omvormers"), frame);
        none->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 12px; padding-left: 48px;"));
        column->addWidget(none);
    }
    for (const SolarInverter &inverter : list)
        column->addWidget(_inverterTile(inverter, true));
    w.card = tile;
    m_cards[id] = w;
    return frame;
}

QWidget *SolarInstallationsListPage::_narrowCard(const SolarInstallation &installation)
{
    const qint64 id = installation.id().value_or(0);
    const bool open = isExpanded(id);
    InstallationWidgets w;
    QFrame *frame = card(nullptr);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);

    auto *header = new QFrame(frame);
    header->setObjectName(QStringLiteral("installationHeader"));
    header->setCursor(Qt::PointingHandCursor);
    header->setProperty(kTapToggle, id);
    header->setFocusPolicy(Qt::StrongFocus);
    header->installEventFilter(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(10);
    auto *icon = new QLabel(header);
    icon->setPixmap(menuIcon(QStringLiteral("solar_power"), kZon).pixmap(26, 26));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    w.title = new QLabel(installationTitle(installation), header);
    w.title->setObjectName(QStringLiteral("installationTitle"));
    w.title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    texts->addWidget(w.title);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    if (installation.isGemarkeerd()) {
        w.marker = duplicateMarkerIcon(header);
        line->addWidget(w.marker);
    }
    w.subtitle = new QLabel(panelCountText(installation), header);
    w.subtitle->setStyleSheet(AppTheme::css(u"color: @grey700; font-size: 12px;"));
    w.subtitle->setVisible(!w.subtitle->text().isEmpty());
    line->addWidget(w.subtitle);
    line->addStretch(1);
    if (w.marker || !w.subtitle->text().isEmpty())
        texts->addLayout(line);
    else
        delete line;
    row->addLayout(texts, 1);
    auto *arrow = new QLabel(header);
    arrow->setPixmap(screenIcon(QStringLiteral("arrow_drop_down")).pixmap(24, 24));
    row->addWidget(arrow);
    column->addWidget(header);

    if (open) {
        auto *buttons = new QHBoxLayout;
        buttons->setContentsMargins(12, 0, 12, 0);
        auto *edit = new QPushButton(screenIcon(QStringLiteral("edit")), QStringLiteral("Bewerken"), frame);
        edit->setObjectName(QStringLiteral("editInstallationButton"));
        edit->setProperty("variant", QStringLiteral("text"));
        connect(edit, &QPushButton::clicked, this, [this, id] { _openInstallationPage(id); });
        buttons->addWidget(edit);
        const bool nl = AppLocalizations::current().isNl();
        auto *remove = new QPushButton(screenIcon(QStringLiteral("delete"), kRood),
                                       nl ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"), frame);
        remove->setObjectName(QStringLiteral("deleteInstallationButton"));
        remove->setProperty("variant", QStringLiteral("danger"));
        connect(remove, &QPushButton::clicked, this, [this, installation] { _delete(installation); });
        buttons->addWidget(remove);
        buttons->addStretch(1);
        column->addLayout(buttons);
        w.edit = edit;
        w.remove = remove;
        auto *divider = new QFrame(frame);
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
        const std::vector<SolarInverter> &list = inverters(id);
        if (list.empty()) {
            auto *none = new QLabel(QStringLiteral("Geen omvormers"), frame);
            none->setStyleSheet(AppTheme::css(u"color: @textSecondary; padding: 8px 16px;"));
            column->addWidget(none);
        }
        for (const SolarInverter &inverter : list)
            column->addWidget(_inverterTile(inverter, false));
    }
    w.card = header;
    m_cards[id] = w;
    return frame;
}

void SolarInstallationsListPage::toggleExpanded(qint64 id)
{
    if (!m_expanded.erase(id))
        m_expanded.insert(id);
    _rebuildList();
}

void SolarInstallationsListPage::_updateHighlights()
{
    for (const auto &[id, w] : m_cards) {
        const bool on = m_wide && !m_selectedInverter && m_selectedInstallation == id;
        w.card->setProperty("highlighted", on);
        w.card->setStyleSheet(
            on ? AppTheme::css(u"#installationTile { background: @selectedContainer; border-radius: 8px; }")
               : QStringLiteral("#installationTile { background: transparent; }"));
    }
    for (const auto &[id, tile] : m_tiles)
        tile->setHighlighted(m_wide && m_selectedInverter == id);
}

void SolarInstallationsListPage::selectInstallation(qint64 id)
{
    m_selectedInstallation = id;
    m_selectedInverter.reset();
    _updateHighlights();
    _showDetail();
}

void SolarInstallationsListPage::selectInverter(qint64 id)
{
    m_selectedInverter = id;
    m_selectedInstallation.reset();
    _updateHighlights();
    _showDetail();
}

void SolarInstallationsListPage::_dropEditors()
{
    delete m_installationEditor.data();
    delete m_inverterEditor.data();
}

// The pane shows the editor of the selection (a fresh one for each new selection), or the hint.
void SolarInstallationsListPage::_showDetail()
{
    if (!m_wide || !m_paneLayout)
        return;
    const QString key = m_selectedInverter ? QStringLiteral("inverter-%1").arg(*m_selectedInverter)
                        : m_selectedInstallation
                            ? QStringLiteral("installation-%1").arg(*m_selectedInstallation)
                            : QString();
    if (key == m_editorKey)
        return;
    m_editorKey = key;
    _dropEditors();
    while (QLayoutItem *item = m_paneLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_hintLabel = nullptr;
    if (m_selectedInverter) {
        const qint64 id = *m_selectedInverter;
        m_inverterEditor = new SolarInverterDetailView(
            id, m_inspectionId, m_services,
            {.onClose = [this] { _clearSelectionLater(true); },
             .onSaved = [this](const SolarInverter &inverter) { _onInverterSaved(inverter); },
             .onMissing = [this] { _clearSelectionLater(true); }},
            m_pane);
        m_inverterEditor->setObjectName(key);
        m_paneLayout->addWidget(m_inverterEditor);
    } else if (m_selectedInstallation) {
        const qint64 id = *m_selectedInstallation;
        m_installationEditor = new SolarInstallationDetailView(
            id, m_inspectionId, m_services,
            {.onClose = [this] { _clearSelectionLater(false); },
             .onSaved = [this](const SolarInstallation &installation) { _onInstallationSaved(installation); },
             .onMissing = [this] { _clearSelectionLater(false); }},
            m_pane);
        m_installationEditor->setObjectName(key);
        m_paneLayout->addWidget(m_installationEditor);
    } else {
        m_hintLabel = greyText(
            QStringLiteral("Selecteer een zonnestroominstallatie of omvormer om de details te bekijken."),
            m_pane, 16);
        m_hintLabel->setObjectName(QStringLiteral("solarDetailHint"));
        m_paneLayout->addWidget(m_hintLabel);
    }
}

// Called from inside an editor: the editor goes once its own call has returned.
void SolarInstallationsListPage::_clearSelectionLater(bool inverter)
{
    const std::optional<qint64> selected = inverter ? m_selectedInverter : m_selectedInstallation;
    QTimer::singleShot(0, this, [this, inverter, selected] {
        std::optional<qint64> &current = inverter ? m_selectedInverter : m_selectedInstallation;
        if (current != selected)
            return;
        current.reset();
        _updateHighlights();
        _showDetail();
    });
}

void SolarInstallationsListPage::_onInstallationSaved(const SolarInstallation &installation)
{
    for (SolarInstallation &stored : m_installations)
        if (stored.id() == installation.id())
            stored = installation;
    const auto it = m_cards.find(installation.id().value_or(0));
    if (it == m_cards.end())
        return;
    // The title follows the typing.
    it->second.title->setText(installationTitle(installation));
    const QString count = panelCountText(installation);
    it->second.subtitle->setText(count);
    it->second.subtitle->setVisible(!count.isEmpty());
}

void SolarInstallationsListPage::_onInverterSaved(const SolarInverter &inverter)
{
    auto list = m_inverters.find(inverter.solarInstallationId());
    if (list == m_inverters.end())
        return;
    for (SolarInverter &stored : list->second)
        if (stored.id() == inverter.id())
            stored = inverter;
    if (SolarInverterTile *tile = inverterTile(inverter.id().value_or(0))) {
        auto *title = tile->findChild<QLabel *>(QStringLiteral("tileTitle"));
        auto *subtitle = tile->findChild<QLabel *>(QStringLiteral("tileSubtitle"));
        title->setText(inverter.displayName());
        subtitle->setText(inverter.locationFull());
        subtitle->setVisible(!inverter.locationFull().isEmpty());
    }
}

void SolarInstallationsListPage::_openInstallationPage(qint64 id)
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new SolarInstallationDetailPage(id, m_inspectionId, m_services));
}

void SolarInstallationsListPage::_openInverterPage(qint64 id)
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new SolarInverterDetailPage(id, m_inspectionId, m_services));
}

void SolarInstallationsListPage::_create()
{
    const bool wide = m_wide;
    qint64 id = 0;
    if (!guarded(this, lcSolarList, "creating an installation failed:", [&] {
            id = m_services.database.insertSolarInstallation(SolarInstallation(m_inspectionId));
        }))
        return;
    if (wide) {
        _loadData();
        selectInstallation(id);
    } else {
        _openInstallationPage(id); // the list reads again when the page closes
    }
}

void SolarInstallationsListPage::_delete(const SolarInstallation &installation)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const bool nl = l10n.isNl();
    const QPointer<SolarInstallationsListPage> self(this);
    const bool yes = ConfirmDialog::ask(this, l10n.deleteInstallation(), l10n.deleteInstallationConfirm(),
                                        nl ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"),
                                        nl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"));
    if (!yes || !self || !installation.id())
        return;
    if (m_selectedInstallation == installation.id()) {
        m_selectedInstallation.reset();
        _showDetail();
    }
    if (!guarded(this, lcSolarList, "deleting an installation failed:", [&] {
            // With its inverters, their string measurements and its bonding rows; the photo files stay.
            deleteSolarInstallationWithChildren(m_services.database, *installation.id());
        }))
        return;
    _loadData();
}

void SolarInstallationsListPage::_deleteInverter(const SolarInverter &inverter)
{
    const QPointer<SolarInstallationsListPage> self(this);
    if (!SolarInverterTile::askDelete(this) || !self || !inverter.id())
        return;
    if (m_selectedInverter == inverter.id()) {
        m_selectedInverter.reset();
        _showDetail();
    }
    if (!guarded(this, lcSolarList, "deleting an inverter failed:", [&] {
            deleteSolarInverterWithStrings(m_services.database,
                                           *inverter.id()); // its photo files stay
        }))
        return;
    _loadData();
}

void SolarInstallationsListPage::_copyInverter(const SolarInverter &inverter)
{
    if (!guarded(this, lcSolarList, "copying an inverter failed:", [&] {
            SolarInverterTile::insertCopy(m_services.database, inverter);
        }))
        return;
    _loadData();
}
