#include "screens/defects/defects_list_page.h"

#include "l10n/app_localizations.h"
#include "models/herstel.h"
#include "screens/defects/defect_detail_page.h"
#include "screens/defects/defect_detail_view.h"
#include "screens/defects/herstel_page.h"
#include "services/database/database_service.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/navigation_bar.h"
#include "widgets/reorderable_column.h"
#include "widgets/screen_icons.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <numeric>

Q_LOGGING_CATEGORY(lcDefects, "rovelin.defects")

namespace {

constexpr int kLongPressMs = 500;
// Cards built before the list is first shown; the rest follow in batches, a screenful first.
constexpr int kFirstCards = 24;
constexpr int kCardBatch = 100000;
constexpr int kBatchDelayMs = 250;

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

// The round badge of a classification: its code in white on its colour.
QPixmap badgePixmap(const QString &code, qreal dpr)
{
    static QHash<QString, QPixmap> cache;
    const QString key = code + QLatin1Char('@') + QString::number(dpr);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QPixmap pixmap(QSize(32, 32) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DefectListCard::classificationColor(code));
    painter.drawEllipse(QRectF(0, 0, 32, 32));
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, code);
    painter.end();
    cache.insert(key, pixmap);
    return pixmap;
}

QString cardTitle(const Defect &defect, qint64 number)
{
    const QString full = defect.locationFull();
    return QStringLiteral("%1. %2").arg(number).arg(
        full.isEmpty() ? l10n().defectNumber(int(defect.id().value_or(0))) : full);
}

QString fieldValue(const Defect &defect, DefectSortField field)
{
    switch (field) {
    case DefectSortField::naamCode:
        return defect.naamCode();
    case DefectSortField::location:
        return defect.location();
    case DefectSortField::locationA:
        return defect.locationA();
    case DefectSortField::locationB:
        return defect.locationB();
    }
    return {};
}

QString fieldLabel(DefectSortField field)
{
    const AppLocalizations &t = l10n();
    switch (field) {
    case DefectSortField::naamCode:
        return t.sortByNaamCode();
    case DefectSortField::location:
        return t.sortByLocation();
    case DefectSortField::locationA:
        return t.sortByLocationA();
    case DefectSortField::locationB:
        return t.sortByLocationB();
    }
    return {};
}

const std::array<DefectSortField, 4> kAllFields = {DefectSortField::naamCode, DefectSortField::location,
                                                   DefectSortField::locationA, DefectSortField::locationB};

} // namespace

// ---- DefectListCard ----

QColor DefectListCard::classificationColor(const QString &code)
{
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("Rd"), QColor(0xF4, 0x43, 0x36)}, {QStringLiteral("Or"), QColor(0xFF, 0x98, 0x00)},
        {QStringLiteral("Ge"), QColor(0xFB, 0xC0, 0x2D)}, {QStringLiteral("Bl"), QColor(0x21, 0x96, 0xF3)},
        {QStringLiteral("Pa"), QColor(0x9C, 0x27, 0xB0)}, {QStringLiteral("I"), QColor(0x54, 0x6E, 0x7A)},
    };
    return colors.value(code, QColor(0x9E, 0x9E, 0x9E));
}

DefectListCard::DefectListCard(const Defect &defect, qint64 number, Look look, QWidget *parent)
    : QFrame(parent), m_id(defect.id().value_or(0)), m_tinted(look.selected)
{
    setObjectName(QStringLiteral("defectCard_%1").arg(m_id));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    m_pressTimer = new QTimer(this);
    m_pressTimer->setSingleShot(true);
    m_pressTimer->setInterval(kLongPressMs);
    connect(m_pressTimer, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        emit longPressed();
    });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 4, 8);
    row->setSpacing(0);
    if (look.selectionMode) {
        m_box = new QCheckBox(this);
        m_box->setObjectName(QStringLiteral("selectionBox"));
        m_box->setChecked(look.selected);
        connect(m_box, &QCheckBox::clicked, this, &DefectListCard::selectionToggled);
        row->addWidget(m_box);
    } else {
        m_badge = new QLabel(this);
        m_badge->setObjectName(QStringLiteral("classificationBadge"));
        m_badge->setFixedSize(32, 32);
        row->addWidget(m_badge);
    }
    row->addSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    m_title->setTextFormat(Qt::PlainText);
    // A long title is cut at the card's edge rather than widening the card past the list.
    m_title->setMinimumWidth(1);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_title);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("cardSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setMinimumWidth(1);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    if (!look.selectionMode) {
        m_duplicate = new QLabel(this);
        m_duplicate->setObjectName(QStringLiteral("duplicateIcon"));
        m_duplicate->setPixmap(
            cachedScreenIcon(QStringLiteral("copy"), AppTheme::color(u"orange500")).pixmap(18, 18));
        m_duplicate->setToolTip(QStringLiteral("Overgenomen als duplicaat"));
        m_duplicate->setVisible(defect.isGemarkeerd());
        row->addWidget(m_duplicate);
        if (defect.isGemarkeerd())
            row->addSpacing(4);
        if (look.repaired) {
            m_hersteld =
                new QPushButton(cachedScreenIcon(QStringLiteral("check"), AppTheme::color(u"green800")),
                                QStringLiteral("Hersteld"), this);
            m_hersteld->setObjectName(QStringLiteral("hersteldChip"));
            m_hersteld->setToolTip(QStringLiteral("Hersteld"));
            m_hersteld->setIconSize(QSize(14, 14));
            m_hersteld->setCursor(Qt::PointingHandCursor);
            connect(m_hersteld, &QPushButton::clicked, this, &DefectListCard::hersteldRequested);
            row->addWidget(m_hersteld);
        }
        m_delete = new QToolButton(this);
        m_delete->setObjectName(QStringLiteral("deleteButton"));
        m_delete->setIcon(cachedScreenIcon(QStringLiteral("delete"), AppTheme::color(u"red500")));
        m_delete->setAutoRaise(true);
        m_delete->setToolTip(l10n().delete_());
        connect(m_delete, &QToolButton::clicked, this, &DefectListCard::deleteRequested);
        row->addWidget(m_delete);
        if (look.split) {
            row->addSpacing(4);
            m_chevron = new QLabel(this);
            m_chevron->setObjectName(QStringLiteral("chevron"));
            m_chevron->setPixmap(
                cachedScreenIcon(QStringLiteral("chevron_right"), AppTheme::color(u"textSecondary"))
                    .pixmap(20, 20));
            row->addWidget(m_chevron);
        }
        row->addSpacing(4);
    }
    // The grip shows only while dragging is possible; else its room stays empty.
    m_handle = new DragHandle(this);
    row->addWidget(m_handle);
    if (!look.draggable) {
        m_handle->hide();
        row->addSpacing(24);
    }

    setProperty("tinted", look.selected);
    setDefect(defect, number);
}

// The look of every card, set once on the column that holds them.
QString DefectListCard::columnStyleSheet()
{
    const QColor tint = listSelectionTint();
    return AppTheme::css(
               u"DefectListCard { background: %1; border: 1px solid @divider; border-radius: 12px; }"
               "DefectListCard[tinted=\"true\"] { background: rgba(%2, %3, %4, 40%); }"
               "DefectListCard:focus { border: 2px solid @accent; }"
               "QLabel#cardTitle { font-size: 15px; background: transparent; }"
               "QLabel#cardSubtitle { color: @grey700; font-size: 13px; background: transparent; }"
               "QPushButton#hersteldChip { background: @green50; color: @green800;"
               " border: 1px solid @green200; border-radius: 10px; padding: 2px 8px; font-size: 11px;"
               " min-height: 0px; }")
        .arg(AppTheme::colors().surface.name())
        .arg(tint.red())
        .arg(tint.green())
        .arg(tint.blue());
}

void DefectListCard::setTinted(bool tinted)
{
    if (tinted == m_tinted)
        return;
    m_tinted = tinted;
    setProperty("tinted", tinted);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void DefectListCard::setDefect(const Defect &defect, qint64 number)
{
    if (m_badge)
        m_badge->setPixmap(badgePixmap(defect.classification(), devicePixelRatioF()));
    if (m_badge)
        m_badge->setToolTip(defect.classification());
    m_title->setText(cardTitle(defect, number));
    m_subtitleText = defect.description();
    m_subtitle->setVisible(!m_subtitleText.isEmpty());
    _elide();
    if (m_duplicate)
        m_duplicate->setVisible(defect.isGemarkeerd());
}

void DefectListCard::_elide()
{
    // One line of the description, cut with an ellipsis.
    const QString firstLine = m_subtitleText.section(QLatin1Char('\n'), 0, 0);
    const QString shown = m_subtitle->fontMetrics().elidedText(
        firstLine == m_subtitleText ? firstLine : firstLine + QStringLiteral(" …"), Qt::ElideRight,
        std::max(0, m_subtitle->width()));
    m_subtitle->setText(m_subtitle->width() > 0 ? shown : firstLine);
}

void DefectListCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    _elide();
}

void DefectListCard::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_longPressed = false;
        m_pressTimer->start();
    }
}

void DefectListCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    const bool wasLong = m_longPressed || !m_pressTimer->isActive();
    m_pressTimer->stop();
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (!wasLong)
        emit tapped();
}

void DefectListCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    // The context-menu key stands for the long press.
    if (event->key() == Qt::Key_Menu) {
        emit longPressed();
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---- DefectSortFieldsEntry ----

DefectSortFieldsEntry::DefectSortFieldsEntry(std::function<void(DefectSortField)> onToggle, QWidget *parent)
    : QWidget(parent), m_onToggle(std::move(onToggle))
{
    setObjectName(QStringLiteral("sortFieldsEntry"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 8, 0);
    column->setSpacing(0);
    const QColor primary = AppTheme::colors().primary;
    for (DefectSortField field : kAllFields) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("sortFieldRow"));
        row->setCursor(Qt::PointingHandCursor);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 8, 4);
        line->setSpacing(8);
        auto *box = new QCheckBox(row);
        connect(box, &QCheckBox::clicked, this, [this, field] {
            if (m_onToggle)
                m_onToggle(field);
        });
        line->addWidget(box);
        auto *label = new QLabel(fieldLabel(field), row);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(label, 1);
        auto *badge = new QLabel(row);
        badge->setObjectName(QStringLiteral("rankBadge"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(18, 18);
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 9px;"
                                            " font-size: 11px; font-weight: bold; }")
                                 .arg(primary.name()));
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge->hide();
        line->addWidget(badge);
        row->installEventFilter(this);
        column->addWidget(row);
        m_rows << row;
        m_boxes << box;
        m_badges << badge;
    }
}

void DefectSortFieldsEntry::setChosen(const std::vector<DefectSortField> &chosen)
{
    for (DefectSortField field : kAllFields) {
        const auto it = std::find(chosen.begin(), chosen.end(), field);
        const bool on = it != chosen.end();
        const QSignalBlocker blocker(m_boxes[int(field)]);
        m_boxes[int(field)]->setChecked(on);
        m_badges[int(field)]->setVisible(on);
        m_badges[int(field)]->setText(on ? QString::number(int(it - chosen.begin()) + 1) : QString());
    }
}

bool DefectSortFieldsEntry::eventFilter(QObject *watched, QEvent *event)
{
    const int index = int(m_rows.indexOf(static_cast<QWidget *>(watched)));
    if (index >= 0 && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (m_onToggle)
                m_onToggle(kAllFields[std::size_t(index)]);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Ordering ----

int DefectsListPage::_compareNatural(const QString &a, const QString &b)
{
    static const QRegularExpression digitsOrText(QStringLiteral("\\d+|\\D+"));
    const auto runs = [](const QString &text) {
        QStringList out;
        auto it = digitsOrText.globalMatch(text.toLower());
        while (it.hasNext())
            out << it.next().captured();
        return out;
    };
    const QStringList ra = runs(a);
    const QStringList rb = runs(b);
    const qsizetype common = std::min(ra.size(), rb.size());
    for (qsizetype i = 0; i < common; ++i) {
        bool okA = false;
        bool okB = false;
        const qlonglong na = ra[i].toLongLong(&okA);
        const qlonglong nb = rb[i].toLongLong(&okB);
        if (okA && okB) {
            if (na != nb)
                return na < nb ? -1 : 1;
            continue;
        }
        const int c = QString::compare(ra[i], rb[i], Qt::CaseSensitive);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    if (ra.size() != rb.size())
        return ra.size() < rb.size() ? -1 : 1;
    return 0;
}

std::vector<Defect> DefectsListPage::_sortedDefects(const std::vector<Defect> &stored, DefectSortMode mode,
                                                    const std::vector<DefectSortField> &fields)
{
    if (mode == DefectSortMode::manual)
        return stored;
    std::vector<std::size_t> order(stored.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    const QStringList &codes = Defect::classifications();
    const auto compare = [&](std::size_t x, std::size_t y) {
        const Defect &a = stored[x];
        const Defect &b = stored[y];
        if (mode == DefectSortMode::classification) {
            const qsizetype ka = codes.indexOf(a.classification());
            const qsizetype kb = codes.indexOf(b.classification());
            if (ka != kb)
                return ka < kb;
        } else {
            for (DefectSortField field : fields) {
                const QString va = fieldValue(a, field).trimmed();
                const QString vb = fieldValue(b, field).trimmed();
                if (va.isEmpty() != vb.isEmpty())
                    return vb.isEmpty();
                const int c = _compareNatural(va, vb);
                if (c != 0)
                    return c < 0;
            }
        }
        return x < y;
    };
    std::sort(order.begin(), order.end(), compare);
    std::vector<Defect> out;
    out.reserve(stored.size());
    for (std::size_t i : order)
        out.push_back(stored[i]);
    return out;
}

// ---- DefectsListPage ----

DefectsListPage::DefectsListPage(qint64 inspectionId, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId)
{
    setObjectName(QStringLiteral("defectsListPage"));
    const AppLocalizations &t = l10n();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The app bar outside selection mode.
    m_appBar = new AppBar(this);
    m_appBar->setTitle(t.defectsTitle());
    m_sortButton = new QToolButton(m_appBar);
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    m_sortButton->setIcon(screenIcon(QStringLiteral("sort")));
    m_sortButton->setIconSize(QSize(24, 24));
    m_sortButton->setAutoRaise(true);
    m_sortButton->setToolTip(t.sortDefects());
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortMenu = new QMenu(m_sortButton);
    m_sortMenu->setObjectName(QStringLiteral("sortMenu"));
    m_manualAction = m_sortMenu->addAction(t.sortByManual());
    m_manualAction->setCheckable(true);
    connect(m_manualAction, &QAction::triggered, this, [this] { _setSortMode(DefectSortMode::manual); });
    m_classificationAction = m_sortMenu->addAction(t.sortByClassification());
    m_classificationAction->setCheckable(true);
    connect(m_classificationAction, &QAction::triggered, this,
            [this] { _setSortMode(DefectSortMode::classification); });
    m_sortMenu->addSeparator();
    auto *fieldsAction = new QWidgetAction(m_sortMenu);
    m_fieldsEntry = new DefectSortFieldsEntry([this](DefectSortField field) { _toggleSortField(field); });
    fieldsAction->setDefaultWidget(m_fieldsEntry);
    m_sortMenu->addAction(fieldsAction);
    m_sortButton->setMenu(m_sortMenu);
    m_appBar->addActionWidget(m_sortButton);
    m_selectButton = m_appBar->addIconAction(screenIcon(QStringLiteral("checklist")), t.selectDefects());
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    connect(m_selectButton, &QToolButton::clicked, this, [this] { _enterSelectionMode(); });
    m_renumberButton =
        m_appBar->addIconAction(screenIcon(QStringLiteral("format_list_numbered")), t.renumberDefects());
    m_renumberButton->setObjectName(QStringLiteral("renumberButton"));
    connect(m_renumberButton, &QToolButton::clicked, this,
            [this] { guarded(this, lcDefects, "renumbering failed:", [this] { _renumber(); }); });
    m_deleteAllButton =
        m_appBar->addIconAction(screenIcon(QStringLiteral("delete_sweep")), t.deleteAllDefects());
    m_deleteAllButton->setObjectName(QStringLiteral("deleteAllButton"));
    connect(m_deleteAllButton, &QToolButton::clicked, this,
            [this] { guarded(this, lcDefects, "deleting all defects failed:", [this] { _deleteAll(); }); });
    layout->addWidget(m_appBar);

    // The app bar in selection mode: a close button in front of the count.
    m_selectionBar = new AppBar(this);
    m_selectionBar->setObjectName(QStringLiteral("selectionBar"));
    m_selectionBar->setBackButtonVisible(false);
    m_selectionBar->setTitleCentered(false);
    m_closeSelection = new QToolButton(m_selectionBar);
    m_closeSelection->setObjectName(QStringLiteral("closeSelectionButton"));
    m_closeSelection->setIcon(screenIcon(QStringLiteral("close")));
    m_closeSelection->setIconSize(QSize(24, 24));
    m_closeSelection->setAutoRaise(true);
    connect(m_closeSelection, &QToolButton::clicked, this, [this] { _exitSelectionMode(); });
    if (auto *barRow = qobject_cast<QHBoxLayout *>(m_selectionBar->layout()))
        barRow->insertWidget(0, m_closeSelection);
    m_selectAllButton =
        m_selectionBar->addIconAction(screenIcon(QStringLiteral("ticked_list")), t.selectAll());
    m_selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
    connect(m_selectAllButton, &QToolButton::clicked, this, [this] { _selectAllRecords(); });
    m_deselectAllButton =
        m_selectionBar->addIconAction(screenIcon(QStringLiteral("crop_square")), t.deselectAll());
    m_deselectAllButton->setObjectName(QStringLiteral("deselectAllButton"));
    connect(m_deselectAllButton, &QToolButton::clicked, this, [this] { _deselectAllRecords(); });
    m_deleteSelectedButton = m_selectionBar->addIconAction(
        screenIcon(QStringLiteral("delete"), AppTheme::color(u"red500")), t.deleteSelected());
    m_deleteSelectedButton->setObjectName(QStringLiteral("deleteSelectedButton"));
    connect(m_deleteSelectedButton, &QToolButton::clicked, this, [this] {
        guarded(this, lcDefects, "deleting the selection failed:", [this] { _deleteSelected(); });
    });
    m_selectionBar->hide();
    layout->addWidget(m_selectionBar);

    layout->addWidget(new InspectionNavBar(inspectionId, true, NavSection::defects, false, this));

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("defectsContent"));
    const ListColumn list = addListColumn(m_content);
    QHBoxLayout *row = list.row;
    m_listColumn = list.column;
    m_listStack = list.stack;
    m_empty = listHintLabel(t.noDefects(), QStringLiteral("emptyText"));
    m_listStack->addWidget(m_empty);
    m_scroll = listScrollArea(QStringLiteral("defectsScroll"));
    auto *cardArea = new QWidget;
    auto *cardLayout = new QVBoxLayout(cardArea);
    cardLayout->setContentsMargins(8, 8, 8, 80);
    m_column = new ReorderableColumn(cardArea);
    m_column->setObjectName(QStringLiteral("defectColumn"));
    m_column->setSpacing(8);
    m_column->setStyleSheet(DefectListCard::columnStyleSheet());
    connect(m_column, &ReorderableColumn::reorderRequested, this, [this](int oldIndex, int dropIndex) {
        // After the grip's own event is over: the cards are built again.
        QTimer::singleShot(0, this, [this, oldIndex, dropIndex] {
            guarded(this, lcDefects,
                    "storing the order failed:", [&] { _reorderDefects(oldIndex, dropIndex); });
        });
    });
    cardLayout->addWidget(m_column);
    cardLayout->addStretch(1);
    m_scroll->setWidget(cardArea);
    m_listStack->addWidget(m_scroll);

    std::tie(m_divider, m_detailPane, m_detailLayout, m_placeholder) =
        addListEditorPane(m_content, row, QString(),
                          QStringLiteral("Selecteer een gebrek om de details te bekijken."))
            .parts();
    layout->addWidget(m_content, 1);
    m_content->installEventFilter(this);

    m_fab = newRecordButton(t.newDefect(), QStringLiteral("newDefectButton"), this);
    connect(m_fab, &QPushButton::clicked, this,
            [this] { guarded(this, lcDefects, "creating a defect failed:", [this] { _create(); }); });

    _updateBars();
    _applyLayout();
    QTimer::singleShot(0, this, [this] {
        guardedLoad(this, lcDefects, "loading the defects failed:", [this] { _loadData(); });
    });
}

DefectsListPage::~DefectsListPage()
{
    // The editor stores its last texts while the page still stands; what it reports back is
    // no longer shown.
    m_closing = true;
    delete m_detailView;
    m_detailView = nullptr;
}

qint64 DefectsListPage::numberOf(qint64 defectId) const
{
    for (std::size_t i = 0; i < m_defects.size(); ++i)
        if (m_defects[i].id() == defectId)
            return Defect::displayedNumber(m_defects, i);
    return 0;
}

QList<DefectListCard *> DefectsListPage::cards() const
{
    return cardsIn<DefectListCard>(m_column);
}

DefectListCard *DefectsListPage::card(qint64 defectId) const
{
    return cardWithId(cards(), defectId, &DefectListCard::defectId);
}

bool DefectsListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        _applyLayout();
    if (watched == m_column && event->type() == QEvent::Paint && m_restFrom >= 0) {
        const int generation = m_buildGeneration;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_buildGeneration)
                _addRestOfCards();
        });
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Loading ----

void DefectsListPage::_loadData()
{
    m_loading = true;
    QPointer<DefectsListPage> self(this);
    DatabaseService &db = DatabaseService::instance();
    std::vector<Defect> defects = db.getDefects(m_inspectionId);
    QHash<qint64, bool> repaired;
    for (const Defect &defect : defects) {
        const qint64 id = defect.id().value_or(0);
        const std::optional<Herstel> herstel = db.getHerstel(id);
        repaired.insert(id, herstel && herstel->isHersteld());
    }
    if (!self)
        return;
    m_defects = std::move(defects);
    m_repaired = std::move(repaired);
    m_loading = false;
    if (m_shownId) {
        const bool present = std::any_of(m_defects.begin(), m_defects.end(),
                                         [this](const Defect &d) { return d.id() == m_shownId; });
        if (!present)
            m_shownId.reset();
    }
    _rebuildList();
    _updateBars();
    _updateDetailPane();
}

bool DefectsListPage::_canDrag() const
{
    return m_sortMode == DefectSortMode::manual && !m_selectionMode;
}

void DefectsListPage::_rebuildList()
{
    ++m_buildGeneration;
    m_restFrom = -1;
    m_column->clear();
    m_toBuild = _sortedDefects(m_defects, m_sortMode, m_sortFields);
    m_shownOrder.clear();
    for (const Defect &defect : m_toBuild)
        m_shownOrder.push_back(defect.id().value_or(0));
    _addCards(0, std::min<int>(kFirstCards, int(m_toBuild.size())));
    m_listStack->setCurrentIndex(m_loading ? 0 : (m_defects.empty() ? 1 : 2));
}

// Adds the cards of the shown order from `from` to `to`; the rest follow on the next turns of
// the event loop, unless the list is built anew meanwhile.
void DefectsListPage::_addCards(int from, int to)
{
    m_column->setUpdatesEnabled(false);
    const bool draggable = _canDrag();
    for (int i = from; i < to; ++i) {
        const Defect &defect = m_toBuild[std::size_t(i)];
        const qint64 id = defect.id().value_or(0);
        DefectListCard::Look look;
        look.split = m_split;
        look.selectionMode = m_selectionMode;
        look.selected = m_selectionMode ? m_selected.count(id) > 0 : (m_split && m_shownId == id);
        look.repaired = m_repaired.value(id, false);
        look.draggable = draggable;
        auto *c = new DefectListCard(defect, numberOf(id), look);
        connect(c, &DefectListCard::tapped, this, [this, id] { _tap(id); });
        connect(c, &DefectListCard::longPressed, this, [this, id] {
            if (!m_selectionMode)
                QTimer::singleShot(0, this, [this, id] { _enterSelectionMode(id); });
        });
        connect(c, &DefectListCard::selectionToggled, this,
                [this, id] { QTimer::singleShot(0, this, [this, id] { _toggleSelection(id); }); });
        connect(c, &DefectListCard::deleteRequested, this, [this, id] {
            QTimer::singleShot(0, this, [this, id] {
                guarded(this, lcDefects, "deleting the defect failed:", [&] { _delete(id); });
            });
        });
        connect(c, &DefectListCard::hersteldRequested, this, [this, id] {
            guarded(this, lcDefects, "opening the repair failed:", [&] { _openHerstel(id); });
        });
        m_column->addRow(c, c->dragHandle());
    }
    m_column->setUpdatesEnabled(true);
    const int total = int(m_toBuild.size());
    if (to >= total) {
        m_toBuild.clear();
        return;
    }
    // The rest comes once the first cards have been painted, or after a while when the list
    // is not shown meanwhile.
    m_restFrom = to;
    m_column->installEventFilter(this);
    const int generation = m_buildGeneration;
    QTimer::singleShot(kBatchDelayMs, this, [this, generation] {
        if (generation == m_buildGeneration)
            _addRestOfCards();
    });
}

void DefectsListPage::_addRestOfCards()
{
    m_column->removeEventFilter(this);
    if (m_restFrom < 0 || m_toBuild.empty())
        return;
    const int from = m_restFrom;
    m_restFrom = -1;
    _addCards(from, std::min(int(m_toBuild.size()), from + kCardBatch));
}

bool DefectsListPage::isBuildingCards() const
{
    return !m_toBuild.empty();
}

void DefectsListPage::_updateBars()
{
    const AppLocalizations &t = l10n();
    m_appBar->setVisible(!m_selectionMode);
    m_selectionBar->setVisible(m_selectionMode);
    const bool any = !m_defects.empty();
    m_selectButton->setVisible(any);
    m_renumberButton->setVisible(any);
    m_deleteAllButton->setVisible(any);
    m_selectionBar->setTitle(t.selectedCount(int(m_selected.size())));
    m_deleteSelectedButton->setEnabled(!m_selected.empty());
    m_fab->setVisible(!m_selectionMode);
    m_manualAction->setChecked(m_sortMode == DefectSortMode::manual);
    m_classificationAction->setChecked(m_sortMode == DefectSortMode::classification);
    m_fieldsEntry->setChosen(m_sortFields);
}

// ---- Layout ----

void DefectsListPage::_applyLayout()
{
    if (updateListSplit(m_split, m_content, splitWidth, m_listColumn, listWidth, m_divider, m_detailPane)) {
        _updateDetailPane();
        if (!m_loading)
            _rebuildList();
    }
}

void DefectsListPage::_show(std::optional<qint64> id)
{
    if (id == m_shownId)
        return;
    m_shownId = id;
    if (!m_selectionMode)
        for (DefectListCard *c : cards())
            c->setTinted(m_split && m_shownId == c->defectId());
    _updateDetailPane();
}

void DefectsListPage::_updateDetailPane(bool rebuild)
{
    const std::optional<qint64> wanted = (m_split && !m_selectionMode) ? m_shownId : std::nullopt;
    const std::pair<qint64, int> key{wanted.value_or(-1), m_generation};
    if (m_detailView && (rebuild || !wanted || key != m_detailKey)) {
        // The editor stores its texts as it goes, and once more as it leaves.
        DefectDetailView *old = m_detailView;
        m_detailView = nullptr;
        m_detailLayout->removeWidget(old);
        delete old;
    }
    if (wanted && !m_detailView) {
        DefectDetailView::Callbacks callbacks;
        // All of these come from inside the editor: the pane changes once its call is over.
        callbacks.onNewDefect = [this](qint64 id) {
            QTimer::singleShot(0, this, [this, id] {
                guardedLoad(this, lcDefects, "loading the defects failed:", [this] { _loadData(); });
                _show(id);
            });
        };
        callbacks.onClose = [this] { QTimer::singleShot(0, this, [this] { _show(std::nullopt); }); };
        callbacks.onNotFound = [this] { QTimer::singleShot(0, this, [this] { _show(std::nullopt); }); };
        callbacks.onSaved = [this](const Defect &saved) { _onSaved(saved); };
        m_detailView = new DefectDetailView(*wanted, m_inspectionId, std::move(callbacks), m_detailPane);
        m_detailKey = key;
        m_detailLayout->addWidget(m_detailView, 1);
    }
    m_placeholder->setVisible(!m_detailView);
}

void DefectsListPage::_onSaved(const Defect &saved)
{
    if (m_closing)
        return;
    for (Defect &d : m_defects)
        if (d.id() == saved.id()) {
            d = saved;
            break;
        }
    // The cards follow the typing; a change that moves a card builds the list again.
    std::vector<qint64> order;
    for (const Defect &d : _sortedDefects(m_defects, m_sortMode, m_sortFields))
        order.push_back(d.id().value_or(0));
    if (order != m_shownOrder) {
        _rebuildList();
        return;
    }
    for (const Defect &d : m_defects)
        if (DefectListCard *c = card(d.id().value_or(0)))
            c->setDefect(d, numberOf(d.id().value_or(0)));
}

// ---- Actions ----

void DefectsListPage::_pushAndReload(QWidget *page)
{
    const bool pushed = pushListDetailPage(
        this, [page] { return page; },
        [this] { guardedLoad(this, lcDefects, "loading the defects failed:", [this] { _loadData(); }); });
    if (!pushed)
        delete page;
}

void DefectsListPage::_tap(qint64 defectId)
{
    if (m_selectionMode) {
        _toggleSelection(defectId);
        return;
    }
    if (m_split) {
        _show(defectId);
        return;
    }
    _pushAndReload(new DefectDetailPage(defectId, m_inspectionId));
}

void DefectsListPage::_openHerstel(qint64 defectId)
{
    QString label;
    for (const Defect &d : m_defects)
        if (d.id() == defectId)
            label = d.locationFull();
    if (label.isEmpty())
        label = QStringLiteral("Gebrek #%1").arg(defectId);
    _pushAndReload(new HerstelPage(defectId, m_inspectionId, label));
}

void DefectsListPage::_create()
{
    const bool wide = window()->width() >= splitWidth;
    Defect::Fields f;
    f.classification = QStringLiteral("Ge");
    f.sortOrder = qint64(m_defects.size());
    QPointer<DefectsListPage> self(this);
    const qint64 id = DatabaseService::instance().insertDefect(Defect(m_inspectionId, std::move(f)));
    if (!self)
        return;
    if (wide) {
        _loadData();
        if (self)
            _show(id);
        return;
    }
    _pushAndReload(new DefectDetailPage(id, m_inspectionId));
}

void DefectsListPage::_reorderDefects(int oldIndex, int dropIndex)
{
    if (!_canDrag() || !moveRecord(m_defects, oldIndex, dropIndex))
        return;
    _rebuildList();
    std::vector<qint64> ids;
    for (const Defect &d : m_defects)
        ids.push_back(d.id().value_or(0));
    // The editor beside the list writes whole rows: it takes the new place of its defect first.
    if (m_detailView)
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == m_detailView->defectId())
                m_detailView->setSortOrder(qint64(i));
    DatabaseService::instance().updateDefectOrder(ids);
}

void DefectsListPage::_delete(qint64 defectId)
{
    const AppLocalizations &t = l10n();
    QPointer<DefectsListPage> self(this);
    const bool yes =
        ConfirmDialog::ask(this, t.deleteDefect(), t.deleteDefectConfirm(), t.delete_(), t.cancel());
    if (!yes || !self)
        return;
    if (m_shownId == defectId)
        _show(std::nullopt);
    DatabaseService::instance().deleteDefect(defectId);
    _loadData();
}

void DefectsListPage::_deleteAll()
{
    if (m_defects.empty())
        return;
    const AppLocalizations &t = l10n();
    QPointer<DefectsListPage> self(this);
    const bool yes =
        ConfirmDialog::ask(this, t.deleteAllDefects(), t.deleteAllDefectsConfirm(), t.delete_(), t.cancel());
    if (!yes || !self)
        return;
    DatabaseService::instance().deleteAllDefects(m_inspectionId);
    _show(std::nullopt);
    _loadData();
}

void DefectsListPage::_deleteSelected()
{
    if (m_selected.empty())
        return;
    const AppLocalizations &t = l10n();
    QPointer<DefectsListPage> self(this);
    const bool yes =
        ConfirmDialog::ask(this, t.deleteSelected(), t.deleteSelectedConfirm(), t.delete_(), t.cancel());
    if (!yes || !self)
        return;
    if (m_shownId && m_selected.count(*m_shownId))
        m_shownId.reset();
    const std::vector<qint64> ids(m_selected.begin(), m_selected.end());
    DatabaseService::instance().deleteDefects(ids);
    _exitSelectionMode();
    _loadData();
}

void DefectsListPage::_renumber()
{
    const AppLocalizations &t = l10n();
    QPointer<DefectsListPage> self(this);
    const bool yes = ConfirmDialog::ask(this, t.renumberDefects(), t.renumberDefectsConfirm(), t.renumber(),
                                        t.cancel(), ConfirmDialog::Kind::Plain);
    if (!yes || !self)
        return;
    std::vector<qint64> ids;
    for (const Defect &d : _sortedDefects(m_defects, m_sortMode, m_sortFields))
        ids.push_back(d.id().value_or(0));
    // The editor in the pane makes its last store before the new places and numbers are
    // written, so that it cannot put its old place back; a new one shows the new number.
    ++m_generation;
    _updateDetailPane(true);
    DatabaseService::instance().renumberDefects(m_inspectionId, ids);
    m_sortMode = DefectSortMode::manual;
    m_sortFields.clear();
    _loadData();
}

// ---- Selection ----

void DefectsListPage::_enterSelectionMode(std::optional<qint64> defectId)
{
    m_selectionMode = true;
    m_shownId.reset();
    if (defectId)
        m_selected.insert(*defectId);
    _updateDetailPane();
    _rebuildList();
    _updateBars();
}

void DefectsListPage::_exitSelectionMode()
{
    m_selectionMode = false;
    m_selected.clear();
    _rebuildList();
    _updateBars();
}

void DefectsListPage::_toggleSelection(qint64 defectId)
{
    if (m_selected.count(defectId))
        m_selected.erase(defectId);
    else
        m_selected.insert(defectId);
    if (DefectListCard *c = card(defectId); c && c->selectionBox()) {
        // Only this card changes: its box and its tint.
        const QSignalBlocker blocker(c->selectionBox());
        c->selectionBox()->setChecked(m_selected.count(defectId) > 0);
        c->setTinted(m_selected.count(defectId) > 0);
    }
    _updateBars();
}

void DefectsListPage::_selectAllRecords()
{
    m_selected.clear();
    for (const Defect &d : m_defects)
        m_selected.insert(d.id().value_or(0));
    _rebuildList();
    _updateBars();
}

void DefectsListPage::_deselectAllRecords()
{
    m_selected.clear();
    _rebuildList();
    _updateBars();
}

// ---- Sorting ----

void DefectsListPage::_setSortMode(DefectSortMode mode)
{
    m_sortMode = mode;
    m_sortFields.clear();
    _rebuildList();
    _updateBars();
}

void DefectsListPage::_toggleSortField(DefectSortField field)
{
    const auto it = std::find(m_sortFields.begin(), m_sortFields.end(), field);
    if (it != m_sortFields.end())
        m_sortFields.erase(it);
    else
        m_sortFields.push_back(field);
    m_sortMode = m_sortFields.empty() ? DefectSortMode::manual : DefectSortMode::fields;
    _rebuildList();
    _updateBars();
}
