#include "screens/switchboards/switchboards_list_page.h"

#include "l10n/app_localizations.h"
#include "screens/switchboards/switchboard_detail_page.h"
#include "screens/switchboards/switchboard_detail_view.h"
#include "services/database/database_service.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/menu_icons.h"
#include "widgets/navigation_bar.h"
#include "widgets/screen_icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSwitchboards, "rovelin.switchboards")

namespace {

const QColor kBlauw = AppTheme::color(u"accent");

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

QPixmap dragHandlePixmap()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::color(u"textSecondary"), 2, Qt::SolidLine, Qt::RoundCap));
    for (int y : {8, 12, 16})
        painter.drawLine(5, y, 19, y);
    return pixmap;
}

QString cardTitle(const Switchboard &switchboard)
{
    return switchboard.name().isEmpty() ? l10n().switchboardNumber(int(switchboard.id().value_or(0)))
                                        : switchboard.name();
}

} // namespace

// ---- SwitchboardListCard ----

SwitchboardListCard::SwitchboardListCard(const Switchboard &switchboard, bool split, bool selected,
                                         QWidget *parent)
    : QFrame(parent), m_id(switchboard.id().value_or(0)), m_split(split)
{
    setObjectName(QStringLiteral("switchboardCard_%1").arg(m_id));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(0);
    auto *icon = new QLabel(this);
    icon->setPixmap(menuIcon(QStringLiteral("lan"), kBlauw).pixmap(24, 24));
    row->addWidget(icon);
    row->addSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("font-size: 15px;"));
    texts->addWidget(m_title);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("cardSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setStyleSheet(AppTheme::css(u"color: @grey700; font-size: 13px;"));
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    m_duplicate = new QLabel(this);
    m_duplicate->setObjectName(QStringLiteral("duplicateIcon"));
    m_duplicate->setPixmap(screenIcon(QStringLiteral("copy"), AppTheme::color(u"orange500")).pixmap(18, 18));
    m_duplicate->setToolTip(QStringLiteral("Overgenomen als duplicaat"));
    row->addWidget(m_duplicate);
    row->addSpacing(4);
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setIcon(screenIcon(QStringLiteral("delete"), AppTheme::color(u"red500")));
    m_delete->setAutoRaise(true);
    m_delete->setToolTip(l10n().delete_());
    connect(m_delete, &QToolButton::clicked, this, &SwitchboardListCard::deleteRequested);
    row->addWidget(m_delete);
    m_chevron = new QLabel(this);
    m_chevron->setPixmap(screenIcon(QStringLiteral("chevron_right")).pixmap(20, 20));
    if (split) {
        row->addSpacing(4);
        row->addWidget(m_chevron);
    } else {
        m_chevron->hide();
    }
    row->addSpacing(4);
    auto *handle = new QLabel(this);
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setPixmap(dragHandlePixmap());
    handle->setCursor(Qt::SizeVerCursor);
    handle->setToolTip(l10n().isNl() ? QStringLiteral("Slepen om te verplaatsen")
                                     : QStringLiteral("Drag to reorder"));
    handle->installEventFilter(this);
    m_handle = handle;
    row->addWidget(handle);
    setSwitchboard(switchboard);
    setSelected(selected);
}

void SwitchboardListCard::setSwitchboard(const Switchboard &switchboard)
{
    m_title->setText(cardTitle(switchboard));
    const QString location = switchboard.locationFull();
    m_subtitle->setText(location);
    m_subtitle->setVisible(!location.isEmpty());
    m_duplicate->setVisible(switchboard.isGemarkeerd());
}

void SwitchboardListCard::setSelected(bool selected)
{
    m_selected = selected;
    const ColorScheme &colors = AppTheme::colors();
    const QColor tint = listSelectionTint();
    const QString background =
        selected ? QStringLiteral("rgba(%1, %2, %3, 40%)").arg(tint.red()).arg(tint.green()).arg(tint.blue())
                 : colors.surface.name();
    setStyleSheet(AppTheme::css(u"SwitchboardListCard { background: %1; border: 1px solid @divider; "
                                "border-radius: 12px; }"
                                "SwitchboardListCard:focus { border: 2px solid @accent; }")
                      .arg(background));
}

void SwitchboardListCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

void SwitchboardListCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool SwitchboardListCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_handle) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // A quick second grab of the handle arrives as a double click: it starts a drag too.
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            m_dragging = true;
            emit dragStarted(mouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                emit dragMoved(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragging) {
                m_dragging = false;
                emit dragFinished(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// ---- SwitchboardsListPage ----

SwitchboardsListPage::SwitchboardsListPage(qint64 inspectionId, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId)
{
    setObjectName(QStringLiteral("switchboardsListPage"));
    const AppLocalizations &t = l10n();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *appBar = new AppBar(this);
    appBar->setTitle(t.switchboardsMenu());
    layout->addWidget(appBar);
    layout->addWidget(new InspectionNavBar(inspectionId, true, NavSection::switchboards, false, this));

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("switchboardsContent"));
    const ListColumn list = addListColumn(m_content);
    QHBoxLayout *row = list.row;
    m_listColumn = list.column;
    m_listStack = list.stack;
    m_empty = listHintLabel(t.noSwitchboards(), QStringLiteral("emptyText"));
    m_listStack->addWidget(m_empty);
    m_scroll = listScrollArea(QStringLiteral("switchboardsScroll"));
    m_cardArea = new QWidget;
    m_cardLayout = new QVBoxLayout(m_cardArea);
    m_cardLayout->setContentsMargins(8, 8, 8, 80);
    m_cardLayout->setSpacing(8);
    m_cardLayout->addStretch(1);
    m_dropIndicator = new QFrame(m_cardArea);
    m_dropIndicator->setObjectName(QStringLiteral("dropIndicator"));
    m_dropIndicator->setStyleSheet(AppTheme::css(u"background: @accent;"));
    m_dropIndicator->hide();
    m_scroll->setWidget(m_cardArea);
    m_listStack->addWidget(m_scroll);

    std::tie(m_divider, m_detailPane, m_detailLayout, m_placeholder) =
        addListEditorPane(m_content, row, QString(),
                          QStringLiteral("Selecteer een verdeler om de details te bekijken."))
            .parts();
    layout->addWidget(m_content, 1);
    m_content->installEventFilter(this);

    m_fab = newRecordButton(t.newSwitchboard(), QStringLiteral("newSwitchboardButton"), this);
    connect(m_fab, &QPushButton::clicked, this, [this] {
        guarded(this, lcSwitchboards, "creating a switchboard failed:", [this] { _createSwitchboard(); });
    });

    _applyLayout();
    QTimer::singleShot(0, this, [this] {
        guardedLoad(this, lcSwitchboards, "loading the switchboards failed:", [this] { _loadData(); });
    });
}

SwitchboardsListPage::~SwitchboardsListPage()
{
    // The editor stores its last texts while the page still stands; what it reports back is
    // no longer shown.
    m_closing = true;
    delete m_detailView;
    m_detailView = nullptr;
}

SwitchboardListCard *SwitchboardsListPage::card(qint64 switchboardId) const
{
    return cardWithId(m_cards, switchboardId, &SwitchboardListCard::switchboardId);
}

bool SwitchboardsListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        _applyLayout();
    return QWidget::eventFilter(watched, event);
}

// ---- Loading ----

void SwitchboardsListPage::_loadData()
{
    m_loading = true;
    m_switchboards = DatabaseService::instance().getSwitchboards(m_inspectionId);
    m_loading = false;
    if (m_selectedId) {
        const bool present = std::any_of(m_switchboards.begin(), m_switchboards.end(),
                                         [this](const Switchboard &s) { return s.id() == m_selectedId; });
        if (!present)
            _select(std::nullopt);
    }
    _rebuildCards();
}

void SwitchboardsListPage::_rebuildCards()
{
    for (SwitchboardListCard *c : m_cards) {
        m_cardLayout->removeWidget(c);
        c->hide();
        c->deleteLater();
    }
    m_cards.clear();
    for (const Switchboard &switchboard : m_switchboards) {
        const qint64 id = switchboard.id().value_or(0);
        auto *c = new SwitchboardListCard(switchboard, m_split, m_split && m_selectedId == id, m_cardArea);
        connect(c, &SwitchboardListCard::tapped, this, [this, id] { _tap(id); });
        connect(c, &SwitchboardListCard::deleteRequested, this, [this, id] {
            if (const std::optional<Switchboard> chosen = recordWithId(m_switchboards, id))
                guarded(this, lcSwitchboards,
                        "deleting the switchboard failed:", [&] { _deleteSwitchboard(*chosen); });
        });
        connect(c, &SwitchboardListCard::dragStarted, this,
                [this, c](QPoint) { m_dragFrom = int(m_cards.indexOf(c)); });
        connect(c, &SwitchboardListCard::dragMoved, this, [this](QPoint global) {
            if (m_dragFrom >= 0)
                _showDropIndicator(_dropIndexAt(global));
        });
        connect(c, &SwitchboardListCard::dragFinished, this, [this](QPoint global) {
            m_dropIndicator->hide();
            const int from = m_dragFrom;
            m_dragFrom = -1;
            if (from < 0)
                return;
            const int drop = _dropIndexAt(global);
            // Handled after the handle's own event is over: the cards may be rebuilt.
            QTimer::singleShot(0, this, [this, from, drop] {
                guarded(this, lcSwitchboards,
                        "storing the order failed:", [&] { _reorderSwitchboards(from, drop); });
            });
        });
        m_cardLayout->insertWidget(int(m_cards.size()), c);
        m_cards << c;
    }
    m_listStack->setCurrentIndex(m_loading ? 0 : (m_switchboards.empty() ? 1 : 2));
}

// ---- Layout ----

void SwitchboardsListPage::_applyLayout()
{
    if (updateListSplit(m_split, m_content, splitWidth, m_listColumn, listWidth, m_divider, m_detailPane)) {
        _updateDetailPane();
        if (!m_loading)
            _rebuildCards();
    }
}

void SwitchboardsListPage::_select(std::optional<qint64> id)
{
    if (id == m_selectedId)
        return;
    m_selectedId = id;
    for (SwitchboardListCard *c : m_cards)
        c->setSelected(m_split && id == c->switchboardId());
    _updateDetailPane();
}

void SwitchboardsListPage::_updateDetailPane()
{
    const std::optional<qint64> wanted = m_split ? m_selectedId : std::nullopt;
    if (m_detailView && (!wanted || m_detailView->switchboardId() != *wanted)) {
        // The editor stores its texts as it goes.
        SwitchboardDetailView *old = m_detailView;
        m_detailView = nullptr;
        m_detailLayout->removeWidget(old);
        delete old;
    }
    if (wanted && !m_detailView) {
        SwitchboardDetailView::Callbacks callbacks;
        // Both come from inside the editor: the selection is cleared once its call is over.
        callbacks.onClose = [this] { QTimer::singleShot(0, this, [this] { _select(std::nullopt); }); };
        callbacks.onNotFound = [this] { QTimer::singleShot(0, this, [this] { _select(std::nullopt); }); };
        callbacks.onSaved = [this](const Switchboard &saved) { _onSaved(saved); };
        m_detailView = new SwitchboardDetailView(*wanted, m_inspectionId, std::move(callbacks), m_detailPane);
        m_detailLayout->addWidget(m_detailView, 1);
    }
    m_placeholder->setVisible(!m_detailView);
}

void SwitchboardsListPage::_onSaved(const Switchboard &saved)
{
    if (m_closing)
        return;
    for (Switchboard &s : m_switchboards)
        if (s.id() == saved.id()) {
            s = saved;
            if (SwitchboardListCard *c = card(saved.id().value_or(0)))
                c->setSwitchboard(saved);
            return;
        }
}

// ---- Actions ----

void SwitchboardsListPage::_tap(qint64 switchboardId)
{
    if (m_split) {
        _select(switchboardId);
        return;
    }
    _openDetailPage(switchboardId);
}

void SwitchboardsListPage::_createSwitchboard()
{
    const bool wide = window()->width() >= splitWidth;
    SwitchboardFields fields;
    fields.sortOrder = qint64(m_switchboards.size());
    QPointer<SwitchboardsListPage> self(this);
    const qint64 id = DatabaseService::instance().insertSwitchboard(Switchboard(m_inspectionId, fields));
    if (!self)
        return;
    if (wide) {
        _loadData();
        _select(id);
        return;
    }
    _openDetailPage(id);
}

void SwitchboardsListPage::_openDetailPage(qint64 switchboardId)
{
    pushListDetailPage(
        this, [this, switchboardId] { return new SwitchboardDetailPage(switchboardId, m_inspectionId); },
        [this] {
            guardedLoad(this, lcSwitchboards, "loading the switchboards failed:", [this] { _loadData(); });
        });
}

void SwitchboardsListPage::_reorderSwitchboards(int oldIndex, int dropIndex)
{
    const int count = int(m_switchboards.size());
    if (oldIndex < 0 || oldIndex >= count)
        return;
    if (oldIndex < dropIndex)
        dropIndex -= 1;
    dropIndex = std::clamp(dropIndex, 0, count - 1);
    Switchboard moved = m_switchboards[std::size_t(oldIndex)];
    m_switchboards.erase(m_switchboards.begin() + oldIndex);
    m_switchboards.insert(m_switchboards.begin() + dropIndex, moved);
    SwitchboardListCard *c = m_cards.takeAt(oldIndex);
    m_cards.insert(dropIndex, c);
    m_cardLayout->removeWidget(c);
    m_cardLayout->insertWidget(dropIndex, c);
    m_cardLayout->activate();
    std::vector<qint64> ids;
    for (const Switchboard &s : m_switchboards)
        ids.push_back(s.id().value_or(0));
    DatabaseService::instance().updateSwitchboardOrder(ids);
}

void SwitchboardsListPage::_deleteSwitchboard(const Switchboard &switchboard)
{
    const AppLocalizations &t = l10n();
    QPointer<SwitchboardsListPage> self(this);
    const bool yes = ConfirmDialog::ask(this, t.deleteSwitchboard(), t.deleteSwitchboardConfirm(),
                                        t.delete_(), t.cancel());
    if (!yes || !self || !switchboard.id())
        return;
    if (m_selectedId == switchboard.id())
        _select(std::nullopt);
    DatabaseService::instance().deleteSwitchboard(*switchboard.id());
    _loadData();
}

// ---- Dragging ----

int SwitchboardsListPage::_dropIndexAt(QPoint globalPos) const
{
    const int y = m_cardArea->mapFromGlobal(globalPos).y();
    int drop = 0;
    for (SwitchboardListCard *c : m_cards)
        if (c->geometry().center().y() < y)
            ++drop;
    return drop;
}

void SwitchboardsListPage::_showDropIndicator(int dropIndex)
{
    if (m_cards.isEmpty())
        return;
    int y = 0;
    if (dropIndex < m_cards.size())
        y = m_cards[dropIndex]->geometry().top() - 5;
    else
        y = m_cards.last()->geometry().bottom() + 3;
    m_dropIndicator->setGeometry(8, std::max(0, y), m_cardArea->width() - 16, 2);
    m_dropIndicator->show();
    m_dropIndicator->raise();
}
