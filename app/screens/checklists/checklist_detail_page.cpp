/*
 * Edits one checklist as an in-memory copy that is written back whole after a change. A timer
 * loads it once the view stands, and the stack then moves from the loading page to the editor or
 * the not-found page. An edit copies m_checklist with the change and passes it to _persist, which
 * updates the screen, stores, and then tells the owner. The edits return early while m_checklist
 * is empty. The page class at the end only wraps the view under an app bar.
 */
#include "screens/checklists/checklist_detail_page.h"

#include "screens/checklists/checklist_editor_support.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/checklist_item.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/reorderable_column.h"
#include "widgets/screen_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcChecklistEditor, "rovelin.checklists.editor")

namespace {

const QColor kRed = AppTheme::color(u"red500");
// The delete button and the grip at the end of every item row.
constexpr int kRowButton = 32;
// Two squares of 32 pixels, so 64 pixels stay free at the end of the title row.
constexpr int kRowEnd = 2 * kRowButton;

// The horizontal policy is Ignored so that the width of the text plays no part and the layout's
// stretch factors alone divide the row. With the text counted in, a longer title would get a wider
// column than the marks below it.
QLabel *columnTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 11px; font-weight: 600;"));
    return label;
}

} // namespace

ChecklistDetailView::ChecklistDetailView(qint64 inspectionId, qint64 checklistId, Stores &database,
                                         OnChanged onChanged, std::function<void()> onNotFound,
                                         QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_checklistId(checklistId), m_db(database),
      m_onChanged(std::move(onChanged)), m_onNotFound(std::move(onNotFound))
{
    setObjectName(QStringLiteral("checklistDetailView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // This adds the loading page as 0 and the not-found page as 1, so the editor added further
    // down becomes page 2. _load selects it by that number, so a page put in between would break
    // it.
    m_notFound = addLoadingAndNotFound(m_stack);

    auto *editor = new QWidget(m_stack);
    auto *column = new QVBoxLayout(editor);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(8);
    CustomTextField::Config nameConfig;
    nameConfig.label = QStringLiteral("Naam checklijst");
    nameConfig.onChanged = [this](const QString &) { _saveName(); };
    m_nameField = new CustomTextField(nameConfig, editor);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_nameField);

    auto *header = new QHBoxLayout;
    auto *itemsTitle = new QLabel(QStringLiteral("Items"), editor);
    itemsTitle->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    header->addWidget(itemsTitle);
    header->addStretch(1);
    m_addItem = new QPushButton(screenIcon(QStringLiteral("add"), AppTheme::colors().primary),
                                QStringLiteral("Item toevoegen"), editor);
    m_addItem->setObjectName(QStringLiteral("addItemButton"));
    m_addItem->setProperty("variant", QStringLiteral("text"));
    m_addItem->setIconSize(QSize(18, 18));
    connect(m_addItem, &QPushButton::clicked, this, [this] { _addItem(); });
    header->addWidget(m_addItem);
    column->addLayout(header);

    // The titles stand over the marks: the same parts as the item control, and the same room
    // at the end as the buttons of a row (and the scroll bar, while it shows).
    m_titles = new QWidget(editor);
    m_titles->setObjectName(QStringLiteral("columnTitles"));
    auto *titles = new QHBoxLayout(m_titles);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    auto *labelPart = new QWidget(m_titles);
    labelPart->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(labelPart, 3);
    for (const QString &choice : ChecklistItem::choices())
        titles->addWidget(columnTitle(choice, m_titles), 1);
    m_titlesEnd = new QWidget(m_titles);
    m_titlesEnd->setFixedWidth(kRowEnd);
    titles->addWidget(m_titlesEnd);
    column->addWidget(m_titles);

    const ChecklistItemsArea items = checklistItemsArea(editor, 2, 0);
    m_itemsStack = items.stack;
    m_noItems = items.noItems;
    m_scroll = items.scroll;
    m_list = items.list;
    // The scroll bar can come, go or change width without the rows being rebuilt, for instance
    // when the window is resized, so eventFilter watches the bar itself.
    m_scroll->verticalScrollBar()->installEventFilter(this);
    connect(m_list, &ReorderableColumn::reorderRequested, this,
            [this](int oldIndex, int newIndex) { _reorderItems(oldIndex, newIndex); });
    column->addWidget(m_itemsStack, 1);
    m_stack->addWidget(editor);
    m_stack->setCurrentIndex(0);

    // Loaded once the view stands, so that a checklist that is not found can be reported to an
    // owner that already holds the view.
    QTimer::singleShot(0, this, [this] { _load(); });
}

// Reads the checklists of the inspection and picks this one by its id. When the read fails it
// returns before m_loading is cleared, so the view stays on the loading page; a read that succeeds
// without finding the id leads to the not-found page.
void ChecklistDetailView::_load()
{
    std::vector<Checklist> all;
    if (!guardedLoad(this, lcChecklistEditor, "Checklijsten niet gelezen:", [&] {
            all = m_db.findingsChecklists().getChecklists(m_inspectionId);
        }))
        return;
    const auto found =
        std::find_if(all.begin(), all.end(), [this](const Checklist &c) { return c.id() == m_checklistId; });
    m_loading = false;
    if (found == all.end()) {
        m_checklist.reset();
        m_stack->setCurrentWidget(m_notFound);
        // Called after the stack has switched, so showsNotFound() and isLoading() already give the
        // final state to the owner. The callback may be empty.
        if (m_onNotFound)
            m_onNotFound();
        return;
    }
    m_checklist = *found;
    m_nameField->setText(found->name());
    m_stack->setCurrentIndex(2);
    _buildItems(*found);
}

bool ChecklistDetailView::showsNotFound() const
{
    return m_stack->currentWidget() == m_notFound;
}

// Changes only the copy in memory, without storing or redrawing. Later edits are copied from
// m_checklist, so without this the next one would write the old position back.
void ChecklistDetailView::setSortOrder(qint64 sortOrder)
{
    if (!m_checklist)
        return;
    const Checklist &c = *m_checklist;
    m_checklist = Checklist(c.inspectionId(), c.name(), sortOrder, c.id(), c.items());
}

// The screen and m_checklist take the change before it is stored. If storing fails they keep it,
// so the next edit builds on it and offers it to the database again; the owner is not told of the
// failed one.
void ChecklistDetailView::_persist(const Checklist &checklist)
{
    _show(checklist);
    if (!guarded(this, lcChecklistEditor, "Checklijst niet opgeslagen:", [&] {
            m_db.findingsChecklists().updateChecklist(checklist);
        }))
        return;
    if (m_onChanged)
        m_onChanged(checklist);
}

void ChecklistDetailView::_show(const Checklist &checklist)
{
    // Taken before m_checklist is replaced, because the comparison below needs the items that the
    // present rows were built from.
    const QList<ChecklistItemEntry> before = m_checklist ? m_checklist->items() : QList<ChecklistItemEntry>();
    m_checklist = checklist;
    // An answer changes only values: the rows stay and take their new marks.
    bool sameRows = before.size() == checklist.items().size() && m_controls.size() == before.size();
    // Ids and labels are compared by position, and the loop ends at the first difference; unequal
    // sizes keep it from starting, so no index runs past the end. Answering item 2 of 1, 2, 3
    // keeps the rows. Deleting it changes the size, and dragging it to the front gives 2, 1, 3, so
    // both rebuild.
    for (qsizetype i = 0; sameRows && i < before.size(); ++i)
        sameRows =
            before[i].id() == checklist.items()[i].id() && before[i].label() == checklist.items()[i].label();
    if (!sameRows) {
        _buildItems(checklist);
        return;
    }
    for (qsizetype i = 0; i < m_controls.size(); ++i)
        if (m_controls[i])
            m_controls[i]->setValue(checklist.items()[i].value());
}

// Replaces all the rows. The control list is emptied along with them and filled in item order,
// since _show pairs control i with item i. With no items the titles are hidden and the empty text
// takes the place of the list.
void ChecklistDetailView::_buildItems(const Checklist &checklist)
{
    m_list->clear();
    m_controls.clear();
    const QList<ChecklistItemEntry> &items = checklist.items();
    m_titles->setVisible(!items.isEmpty());
    m_itemsStack->setCurrentWidget(items.isEmpty() ? static_cast<QWidget *>(m_noItems) : m_scroll);
    for (const ChecklistItemEntry &item : items) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("itemRow"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(0);
        ChecklistItem::Config config;
        config.label = item.label();
        config.value = item.value();
        config.showChoiceLabels = false;
        // The handler holds the item as it was when the row was built, so its value may be
        // outdated after an answer. That does no harm as long as _setItemValue and _deleteItem use
        // just its id and take the rest from m_checklist.
        config.onChanged = [this, item](const QString &choice) { _setItemValue(item, choice); };
        auto *control = new ChecklistItem(config, row);
        layout->addWidget(control, 1);
        m_controls.append(control);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("deleteItemButton"));
        remove->setIcon(screenIcon(QStringLiteral("delete"), kRed));
        remove->setIconSize(QSize(18, 18));
        remove->setFixedSize(kRowButton, kRowButton);
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("Verwijderen"));
        connect(remove, &QToolButton::clicked, this, [this, item] { _deleteItem(item); });
        layout->addWidget(remove);
        auto *handle = new DragHandle(row);
        layout->addWidget(handle);
        m_list->addRow(row, handle);
    }
    _alignTitles();
}

// Keeps the titles above the marks: a visible scroll bar narrows the rows but not the title row,
// so its width is added to the end part. A bar of 14 pixels gives 64 + 14 = 78; a hidden one gives
// 64.
void ChecklistDetailView::_alignTitles()
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    m_titlesEnd->setFixedWidth(kRowEnd + (bar->isVisible() ? bar->width() : 0));
}

bool ChecklistDetailView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->verticalScrollBar() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize))
        _alignTitles();
    // The event is passed on rather than consumed, so the scroll bar still handles it.
    return QWidget::eventFilter(watched, event);
}

QList<ChecklistItem *> ChecklistDetailView::itemControls() const
{
    QList<ChecklistItem *> out;
    // The controls are held by guarded pointers, which turn null when a control is destroyed;
    // those are left out, so the result can be shorter than the item list.
    for (const auto &control : m_controls)
        if (control)
            out.append(control);
    return out;
}

QList<QWidget *> ChecklistDetailView::deleteButtons() const
{
    QList<QWidget *> out;
    // Found by the object name set in _buildItems and returned in row order. The two names must
    // stay equal, or the list holds null pointers.
    for (QWidget *row : m_list->rows())
        out.append(row->findChild<QToolButton *>(QStringLiteral("deleteItemButton")));
    return out;
}

QList<DragHandle *> ChecklistDetailView::dragHandles() const
{
    QList<DragHandle *> out;
    for (QWidget *row : m_list->rows())
        out.append(row->findChild<DragHandle *>());
    return out;
}

// Runs for each change the name field reports, not on leaving the field. The items stay the same,
// so _show keeps the rows.
void ChecklistDetailView::_saveName()
{
    if (!m_checklist)
        return;
    ChecklistChanges changes;
    changes.name = m_nameField->text();
    _persist(m_checklist->copyWith(changes));
}

void ChecklistDetailView::_setItemValue(const ChecklistItemEntry &item, const QString &value)
{
    if (!m_checklist)
        return;
    QList<ChecklistItemEntry> items;
    // Only the entry with the same id is replaced, keeping its id and label; order and number stay
    // as they were, which lets _show update the marks in place.
    for (const ChecklistItemEntry &entry : m_checklist->items())
        items.append(entry.id() == item.id() ? ChecklistItemEntry(entry.id(), entry.label(), value) : entry);
    ChecklistChanges changes;
    changes.items = items;
    _persist(m_checklist->copyWith(changes));
}

void ChecklistDetailView::_addItem()
{
    if (!m_checklist)
        return;
    const std::optional<QString> text = askNewItemText(this);
    // The view may be gone once the dialog closes, and then text is empty. It must be tested
    // first, so that m_checklist is not read from a destroyed view.
    if (!text || !m_checklist)
        return;
    // A new id is one above the highest in use: 1, 3, 4 gives 5, and an empty list gives 1. After
    // deleting the highest item its number is used again.
    qint64 highest = 0;
    for (const ChecklistItemEntry &entry : m_checklist->items())
        highest = std::max(highest, entry.id());
    QList<ChecklistItemEntry> items = m_checklist->items();
    items.append(ChecklistItemEntry(highest + 1, *text, QStringLiteral("N.v.t.")));
    ChecklistChanges changes;
    changes.items = items;
    _persist(m_checklist->copyWith(changes));
}

void ChecklistDetailView::_deleteItem(const ChecklistItemEntry &item)
{
    if (!m_checklist)
        return;
    QList<ChecklistItemEntry> items = m_checklist->items();
    // The item comes from the handler of the row's own button, and _persist clears the rows, so it
    // is read here and not afterwards.
    items.removeIf([&item](const ChecklistItemEntry &entry) { return entry.id() == item.id(); });
    ChecklistChanges changes;
    changes.items = items;
    _persist(m_checklist->copyWith(changes));
}

void ChecklistDetailView::_reorderItems(int oldIndex, int newIndex)
{
    if (!m_checklist)
        return;
    QList<ChecklistItemEntry> items = m_checklist->items();
    // The new index counts positions with the moved row still in place, while the insert happens
    // after it is taken out. Dragging A in A, B, C, D from 0 to 2 gives target 1, and so B, A, C,
    // D.
    const std::optional<int> target = reorderedIndex(oldIndex, newIndex, int(items.size()));
    if (!target)
        return;
    const ChecklistItemEntry moved = items.takeAt(oldIndex);
    items.insert(*target, moved);
    ChecklistChanges changes;
    changes.items = items;
    _persist(m_checklist->copyWith(changes));
}

// ---- The page ----

ChecklistDetailPage::ChecklistDetailPage(qint64 inspectionId, qint64 checklistId, Stores &database,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("checklistDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Checklijst"));
    layout->addWidget(m_appBar);
    // Both callbacks are left empty: the page has no list to keep up to date, and the view shows
    // the not-found text by itself.
    m_view = new ChecklistDetailView(inspectionId, checklistId, database, {}, {}, this);
    layout->addWidget(m_view, 1);
}

bool ChecklistDetailPage::isLoading() const
{
    return m_view->isLoading();
}
