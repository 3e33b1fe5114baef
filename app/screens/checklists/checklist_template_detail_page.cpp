/*
 * Shows one standard checklist in an editor and stores each change as it is made. The page starts
 * on a spinner; a deferred load looks the template up and switches to the not-found text or the
 * editor. From then on m_template is the copy in memory that counts: an edit of the name or the
 * items builds a changed copy and hands it to one method, which updates the page and then the
 * database. Rows know only their position in the item list, so they are rebuilt when that list
 * changes.
 */
#include "screens/checklists/checklist_template_detail_page.h"

#include "screens/checklists/checklist_editor_support.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/clickable_frame.h"
#include "widgets/custom_text_field.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "widgets/reorderable_column.h"
#include "widgets/screen_icons.h"
#include "widgets/text_input_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcTemplateEditor, "rovelin.checklisttemplates.editor")

namespace {

const QColor kRed = AppTheme::color(u"red500");
const QString kUntitled = QStringLiteral("Standaard checklijst");

QToolButton *smallButton(const QString &name, const QIcon &icon, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(32, 32);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    return button;
}

} // namespace

ChecklistTemplateDetailPage::ChecklistTemplateDetailPage(qint64 templateId, Stores &database, QWidget *parent)
    : QWidget(parent), m_templateId(templateId), m_db(database)
{
    setObjectName(QStringLiteral("checklistTemplateDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(kUntitled);
    m_appBar->hide();
    layout->addWidget(m_appBar);

    m_stack = new QStackedWidget(this);
    // These two pages take indexes 0 and 1 of the stack, so the editor added below becomes index
    // 2, the number _load() switches to.
    m_notFound = addLoadingAndNotFound(m_stack);

    auto *editor = new QWidget(m_stack);
    auto *column = new QVBoxLayout(editor);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(12);
    CustomTextField::Config nameConfig;
    nameConfig.label = QStringLiteral("Naam standaard checklijst");
    nameConfig.onChanged = [this](const QString &) { _saveName(); };
    m_nameField = new CustomTextField(nameConfig, editor);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    column->addWidget(m_nameField);
    const ChecklistItemsArea items = checklistItemsArea(editor, 6, 88);
    m_itemsStack = items.stack;
    m_noItems = items.noItems;
    m_scroll = items.scroll;
    m_list = items.list;
    connect(m_list, &ReorderableColumn::reorderRequested, this,
            [this](int oldIndex, int newIndex) { _reorderItems(oldIndex, newIndex); });
    column->addWidget(m_itemsStack, 1);
    m_stack->addWidget(editor);
    layout->addWidget(m_stack, 1);

    m_fab = new FloatingActionButton(screenIcon(QStringLiteral("add"), AppTheme::colors().onPrimaryContainer),
                                     QStringLiteral("Item toevoegen"), this);
    m_fab->setObjectName(QStringLiteral("addItemFab"));
    m_fab->setText(QStringLiteral("Item toevoegen"));
    m_fab->hide();
    connect(m_fab, &QPushButton::clicked, this, [this] { _addItem(); });

    // Deferred to the event loop, so the constructor returns with the spinner page in place. With
    // this as context, the call is dropped when the page is destroyed before it runs.
    QTimer::singleShot(0, this, [this] { _load(); });
}

// Reads all templates and keeps a copy of the one with m_templateId. A failed read returns before
// any member is touched; no match leaves m_template empty, which makes the editing methods do
// nothing.
void ChecklistTemplateDetailPage::_load()
{
    std::vector<ChecklistTemplate> all;
    if (!guardedLoad(this, lcTemplateEditor, "Standaard checklijsten niet gelezen:", [&] {
            all = m_db.findingsChecklists().getChecklistTemplates();
        }))
        return;
    const auto found = std::find_if(all.begin(), all.end(),
                                    [this](const ChecklistTemplate &t) { return t.id() == m_templateId; });
    m_template = found == all.end() ? std::nullopt : std::optional<ChecklistTemplate>(*found);
    m_nameField->setText(m_template ? m_template->name() : QString());
    m_loading = false;
    m_appBar->show();
    if (!m_template) {
        m_appBar->setTitle(kUntitled);
        m_stack->setCurrentWidget(m_notFound);
        return;
    }
    m_stack->setCurrentIndex(2);
    m_fab->show();
    // The button is a sibling of the stack and stands outside the layout, so it is lifted above
    // the stack to stay visible and clickable.
    m_fab->raise();
    _show();
}

bool ChecklistTemplateDetailPage::showsNotFound() const
{
    return m_stack->currentWidget() == m_notFound;
}

// Needs m_template to be set, as it is dereferenced without a test; _load() calls this only after
// the not-found case has returned.
void ChecklistTemplateDetailPage::_show()
{
    m_appBar->setTitle(m_template->name().isEmpty() ? kUntitled : m_template->name());
    _buildItems();
}

// Replaces all rows with new ones made from m_template, which must be set. The handlers capture
// their position by value, and that number stays right only because a change of the items comes
// back here. With items A, B, C, deleting B moves C to position 1, and C's new row edits and
// deletes 1 instead of 2.
void ChecklistTemplateDetailPage::_buildItems()
{
    m_list->clear();
    const QStringList &items = m_template->items();
    m_itemsStack->setCurrentWidget(items.isEmpty() ? static_cast<QWidget *>(m_noItems) : m_scroll);
    for (int position = 0; position < items.size(); ++position) {
        auto *row = new ClickableFrame([this, position] { _editItem(position); });
        row->setObjectName(QStringLiteral("itemRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(
            QStringLiteral("#itemRow { background: %1; border: 1px solid %2; border-radius: 8px; }")
                .arg(AppTheme::colors().surface.name(), AppTheme::colors().outline.lighter(150).name()));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 4, 4, 4);
        layout->setSpacing(4);
        auto *text = new QLabel(items[position], row);
        text->setObjectName(QStringLiteral("itemText"));
        // The text is free input, so anything in it that looks like markup has to show as typed.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        // Ignored makes the layout disregard the label's width hint, so a long text wraps in the
        // room beside the buttons and does not widen the row.
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(text, 1);
        QToolButton *edit = smallButton(QStringLiteral("editItemButton"), screenIcon(QStringLiteral("edit")),
                                        QStringLiteral("Bewerken"), row);
        connect(edit, &QToolButton::clicked, this, [this, position] { _editItem(position); });
        layout->addWidget(edit);
        QToolButton *remove =
            smallButton(QStringLiteral("deleteItemButton"), screenIcon(QStringLiteral("delete"), kRed),
                        QStringLiteral("Verwijderen"), row);
        connect(remove, &QToolButton::clicked, this, [this, position] { _deleteItem(position); });
        layout->addWidget(remove);
        auto *handle = new DragHandle(row);
        layout->addWidget(handle);
        m_list->addRow(row, handle);
    }
}

QList<QWidget *> ChecklistTemplateDetailPage::itemRows() const
{
    return m_list->rows();
}

// Reads the labels back from the rows and not from m_template, so it tells what is on screen. It
// relies on the object name that _buildItems() gives the label.
QStringList ChecklistTemplateDetailPage::itemTexts() const
{
    QStringList out;
    for (QWidget *row : m_list->rows())
        out.append(row->findChild<QLabel *>(QStringLiteral("itemText"))->text());
    return out;
}

// Takes the change into memory and onto the page first and writes it last, so a failed write
// leaves the new state on screen.
void ChecklistTemplateDetailPage::_persist(const ChecklistTemplate &checklistTemplate)
{
    // Compared before m_template is overwritten, else the two lists would be the same one. Typing
    // in the name field changes only the name, so the rows are then left as they are.
    const bool sameItems = m_template && m_template->items() == checklistTemplate.items();
    m_template = checklistTemplate;
    m_appBar->setTitle(checklistTemplate.name().isEmpty() ? kUntitled : checklistTemplate.name());
    if (!sameItems)
        _buildItems();
    guarded(this, lcTemplateEditor, "Standaard checklijst niet opgeslagen:", [&] {
        m_db.findingsChecklists().updateChecklistTemplate(checklistTemplate);
    });
}

void ChecklistTemplateDetailPage::_saveName()
{
    if (!m_template)
        return;
    ChecklistTemplateChanges changes;
    changes.name = m_nameField->text();
    _persist(m_template->copyWith(changes));
}

void ChecklistTemplateDetailPage::_addItem()
{
    if (!m_template)
        return;
    const std::optional<QString> text = askNewItemText(this);
    // No text is also the answer when the page went away during the dialog, so text is tested
    // first: m_template may be read only on a page that still exists.
    if (!text || !m_template)
        return;
    ChecklistTemplateChanges changes;
    changes.items = m_template->items() + QStringList{*text};
    _persist(m_template->copyWith(changes));
}

void ChecklistTemplateDetailPage::_editItem(int position)
{
    if (!m_template || position < 0 || position >= m_template->items().size())
        return;
    // While the dialog is open the page can be destroyed or its items can change. The guard is
    // therefore tested before any member, and the position is checked again against the list as it
    // is by then.
    QPointer<ChecklistTemplateDetailPage> self(this);
    const std::optional<QString> text =
        TextInputDialog::ask(this, QStringLiteral("Item bewerken"), QStringLiteral("Omschrijving"),
                             m_template->items()[position], QStringLiteral("Opslaan"));
    // Emptying an item never removes it.
    if (!self || !text || text->isEmpty() || !m_template || position >= m_template->items().size())
        return;
    QStringList items = m_template->items();
    items[position] = *text;
    ChecklistTemplateChanges changes;
    changes.items = items;
    _persist(m_template->copyWith(changes));
}

void ChecklistTemplateDetailPage::_deleteItem(int position)
{
    if (!m_template || position < 0 || position >= m_template->items().size())
        return;
    QStringList items = m_template->items();
    items.removeAt(position);
    ChecklistTemplateChanges changes;
    changes.items = items;
    _persist(m_template->copyWith(changes));
}

void ChecklistTemplateDetailPage::_reorderItems(int oldIndex, int newIndex)
{
    if (!m_template)
        return;
    QStringList items = m_template->items();
    // The drop names a gap in the list as it was before the move, while move() wants the final
    // index. Row 0 of A, B, C, D dropped before row 3 ends at index 2, giving B, C, A, D.
    const std::optional<int> target = reorderedIndex(oldIndex, newIndex, int(items.size()));
    if (!target)
        return;
    items.move(oldIndex, *target);
    ChecklistTemplateChanges changes;
    changes.items = items;
    _persist(m_template->copyWith(changes));
}
