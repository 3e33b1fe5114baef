#include "screens/checklists/checklists_list_page.h"

#include "screens/checklists/checklist_detail_page.h"
#include "screens/checklists/checklist_template_picker_dialog.h"
#include "services/database/database_service.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_body.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/list_row_card.h"
#include "widgets/reorderable_column.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"
#include "widgets/text_input_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcChecklists, "rovelin.checklists")

namespace {

const QColor kRed = AppTheme::color(u"red500");

} // namespace

ChecklistsListPage::ChecklistsListPage(qint64 inspectionId, DatabaseService &database, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_db(database)
{
    setObjectName(QStringLiteral("checklistsListPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Checklijsten"));
    m_fromTemplateAction = m_appBar->addIconAction(screenIcon(QStringLiteral("library_add")),
                                                   QStringLiteral("Standaard checklijst laden"));
    m_fromTemplateAction->setObjectName(QStringLiteral("fromTemplateAction"));
    connect(m_fromTemplateAction, &QToolButton::clicked, this, [this] { _loadFromTemplate(); });
    m_addAction =
        m_appBar->addIconAction(screenIcon(QStringLiteral("add")), QStringLiteral("Checklijst toevoegen"));
    m_addAction->setObjectName(QStringLiteral("addAction"));
    connect(m_addAction, &QToolButton::clicked, this, [this] { _createChecklist(); });
    layout->addWidget(m_appBar);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("checklistsBody"));
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_listBody = new CardListBody(m_body);
    _buildEmpty();
    m_column = new ReorderableColumn(m_listBody->cardParent());
    m_column->setObjectName(QStringLiteral("checklistColumn"));
    m_listBody->addCard(m_column);
    connect(m_column, &ReorderableColumn::reorderRequested, this,
            [this](int oldIndex, int newIndex) { _reorderChecklists(oldIndex, newIndex); });
    row->addWidget(m_listBody, 1);
    std::tie(m_divider, m_pane, m_paneLayout, m_paneHint) =
        addListOutlinePane(m_body, row, QStringLiteral("Selecteer een checklijst om de details te bekijken."),
                           0)
            .parts();
    layout->addWidget(m_body, 1);
    m_body->installEventFilter(this);
    _applyLayout();
    _load();
}

QWidget *ChecklistsListPage::listArea() const
{
    return m_listBody;
}

QWidget *ChecklistsListPage::emptyView() const
{
    return m_listBody->emptyView();
}

QList<ListRowCard *> ChecklistsListPage::cards() const
{
    return cardsIn<ListRowCard>(m_column);
}

QString ChecklistsListPage::titleOf(const Checklist &checklist)
{
    return checklist.name().isEmpty() ? QStringLiteral("(naamloos)") : checklist.name();
}

QString ChecklistsListPage::subtitleOf(const Checklist &checklist)
{
    const QList<ChecklistItemEntry> &items = checklist.items();
    if (items.isEmpty())
        return QStringLiteral("Geen items");
    const auto answered = std::count_if(items.begin(), items.end(), [](const ChecklistItemEntry &item) {
        return item.value() != QLatin1String("N.v.t.");
    });
    return QStringLiteral("%1/%2 ingevuld").arg(answered).arg(items.size());
}

bool ChecklistsListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        _applyLayout();
    return QWidget::eventFilter(watched, event);
}

void ChecklistsListPage::_applyLayout()
{
    if (updateListSplit(m_wide, m_body, wideFrom, m_listBody, listWidth, m_divider, m_pane) && !m_loading) {
        _buildList(m_wide);
        _buildDetailPane();
    }
}

void ChecklistsListPage::_buildEmpty()
{
    m_emptyButtons = m_listBody->setEmptyState(
        screenIcon(QStringLiteral("checklist"), AppTheme::color(u"grey400")),
        QStringLiteral("Nog geen checklijsten aangemaakt."),
        QStringLiteral(
            "Maak eigen checklijsten met vrij in te vullen items,\nte beantwoorden met Ja, Nee of N.v.t."),
        {QStringLiteral("Checklijst toevoegen"), QStringLiteral("Standaard checklijst laden")});
    m_emptyButtons[0]->setIcon(screenIcon(QStringLiteral("add"), AppTheme::colors().primary));
    m_emptyButtons[1]->setIcon(screenIcon(QStringLiteral("library_add"), AppTheme::colors().primary));
    connect(m_emptyButtons[0], &QPushButton::clicked, this, [this] { _createChecklist(); });
    connect(m_emptyButtons[1], &QPushButton::clicked, this, [this] { _loadFromTemplate(); });
}

void ChecklistsListPage::_load()
{
    std::vector<Checklist> loaded;
    if (!guardedLoad(this, lcChecklists,
                     "Checklijsten niet gelezen:", [&] { loaded = m_db.getChecklists(m_inspectionId); }))
        return;
    m_checklists = std::move(loaded);
    m_loading = false;
    if (m_selectedId && std::none_of(m_checklists.begin(), m_checklists.end(),
                                     [this](const Checklist &c) { return c.id() == m_selectedId; }))
        m_selectedId.reset();
    _buildList(m_wide);
    _buildDetailPane();
}

void ChecklistsListPage::_buildList(bool wide)
{
    m_column->clear();
    for (const Checklist &checklist : m_checklists) {
        auto *card = new ListRowCard(screenIcon(QStringLiteral("checklist"), AppTheme::colors().primary),
                                     titleOf(checklist), subtitleOf(checklist));
        card->setProperty("checklistId", checklist.id() ? QVariant(*checklist.id()) : QVariant());
        auto *remove = new QToolButton;
        remove->setObjectName(QStringLiteral("deleteButton"));
        remove->setIcon(screenIcon(QStringLiteral("delete"), kRed));
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("Verwijderen"));
        card->addTrailing(remove);
        const qint64 id = checklist.id().value_or(-1);
        connect(remove, &QToolButton::clicked, this, [this, id] {
            if (const std::optional<Checklist> chosen = recordWithId(m_checklists, id))
                _deleteChecklist(*chosen);
        });
        if (wide) {
            auto *chevron = new QLabel;
            chevron->setObjectName(QStringLiteral("chevron"));
            chevron->setPixmap(screenIcon(QStringLiteral("chevron_right"), AppTheme::color(u"textSecondary"))
                                   .pixmap(20, 20));
            card->addTrailing(chevron);
            if (checklist.id() && checklist.id() == m_selectedId)
                card->setTint(listSelectionTint());
        }
        auto *handle = new DragHandle;
        card->addTrailing(handle);
        connect(card, &ListRowCard::tapped, this, [this, id] {
            if (const std::optional<Checklist> chosen = recordWithId(m_checklists, id))
                _tap(*chosen);
        });
        m_column->addRow(card, handle);
    }
    if (m_checklists.empty())
        m_listBody->setCurrentWidget(m_listBody->emptyView());
    else
        m_listBody->showCards();
}

void ChecklistsListPage::_buildDetailPane()
{
    if (!m_wide) {
        if (m_detailView) {
            m_detailView->hide();
            m_detailView->deleteLater();
            m_detailView = nullptr;
        }
        return;
    }
    if (m_detailView && m_selectedId && m_detailView->checklistId() == *m_selectedId)
        return;
    if (m_detailView) {
        m_detailView->hide();
        m_detailView->deleteLater();
        m_detailView = nullptr;
    }
    m_paneHint->setVisible(!m_selectedId);
    if (!m_selectedId)
        return;
    QPointer<ChecklistsListPage> self(this);
    m_detailView = new ChecklistDetailView(
        m_inspectionId, *m_selectedId, m_db,
        [self](const Checklist &checklist) {
            if (self)
                self->_onEditorChanged(checklist);
        },
        [self] {
            if (self)
                self->_select(std::nullopt);
        },
        m_pane);
    m_paneLayout->addWidget(m_detailView, 1);
}

void ChecklistsListPage::_onEditorChanged(const Checklist &checklist)
{
    const auto entry = std::find_if(m_checklists.begin(), m_checklists.end(),
                                    [&checklist](const Checklist &c) { return c.id() == checklist.id(); });
    if (entry == m_checklists.end())
        return;
    *entry = checklist;
    for (ListRowCard *card : cards()) {
        if (card->property("checklistId").toLongLong() == checklist.id().value_or(-1)) {
            card->setTitle(titleOf(checklist));
            card->setSubtitle(subtitleOf(checklist));
        }
    }
}

void ChecklistsListPage::_select(std::optional<qint64> id)
{
    m_selectedId = id;
    const QColor tint = listSelectionTint();
    for (ListRowCard *card : cards())
        card->setTint(m_wide && id && card->property("checklistId").toLongLong() == *id ? tint : QColor());
    _buildDetailPane();
}

void ChecklistsListPage::_tap(const Checklist &checklist)
{
    if (!checklist.id())
        return;
    if (m_wide)
        _select(*checklist.id());
    else
        _openPage(*checklist.id());
}

void ChecklistsListPage::_openPage(qint64 id)
{
    pushListDetailPage(
        this, [this, id] { return new ChecklistDetailPage(m_inspectionId, id, m_db); }, [this] { _load(); });
}

void ChecklistsListPage::_afterCreate(qint64 id, bool wide)
{
    if (wide) {
        m_selectedId = id;
        _load();
        _select(id);
    } else {
        _openPage(id);
    }
}

void ChecklistsListPage::_createChecklist()
{
    QPointer<ChecklistsListPage> self(this);
    const std::optional<QString> name =
        TextInputDialog::ask(this, QStringLiteral("Nieuwe checklijst"), QStringLiteral("Naam"), QString(),
                             QStringLiteral("Aanmaken"));
    if (!self || !name || name->isEmpty())
        return;
    const bool wide = window()->width() >= wideFrom;
    qint64 id = 0;
    if (!guarded(this, lcChecklists, "Checklijst niet aangemaakt:", [&] {
            id = m_db.insertChecklist(Checklist(m_inspectionId, *name, qint64(m_checklists.size())));
        }))
        return;
    _afterCreate(id, wide);
}

void ChecklistsListPage::_loadFromTemplate()
{
    std::vector<ChecklistTemplate> templates;
    if (!guardedLoad(this, lcChecklists, "Standaard checklijsten niet gelezen:", [&] {
            templates = m_db.getChecklistTemplates();
        }))
        return;
    if (templates.empty()) {
        SnackBar::show(this,
                       QStringLiteral("Nog geen standaard checklijsten. Maak deze aan bij Instellingen > "
                                      "Standaard checklijsten."),
                       std::chrono::milliseconds(4000));
        return;
    }
    QPointer<ChecklistsListPage> self(this);
    const std::optional<ChecklistTemplate> chosen =
        ChecklistTemplatePickerDialog::pick(this, std::move(templates));
    if (!self || !chosen)
        return;
    const bool wide = window()->width() >= wideFrom;
    QList<ChecklistItemEntry> items;
    qint64 position = 0;
    for (const QString &label : chosen->items())
        items.append(ChecklistItemEntry(++position, label, QStringLiteral("N.v.t.")));
    qint64 id = 0;
    if (!guarded(this, lcChecklists, "Checklijst niet aangemaakt:", [&] {
            id = m_db.insertChecklist(
                Checklist(m_inspectionId, chosen->name(), qint64(m_checklists.size()), std::nullopt, items));
        }))
        return;
    _afterCreate(id, wide);
}

void ChecklistsListPage::_reorderChecklists(int oldIndex, int newIndex)
{
    if (!moveRecord(m_checklists, oldIndex, newIndex))
        return;
    // The records shown carry their new positions, so that the editor in the pane stores the
    // order the list now has and never the one it loaded.
    std::vector<qint64> ids;
    for (size_t i = 0; i < m_checklists.size(); ++i) {
        const Checklist &c = m_checklists[i];
        m_checklists[i] = Checklist(c.inspectionId(), c.name(), qint64(i), c.id(), c.items());
        if (c.id())
            ids.push_back(*c.id());
        if (m_detailView && c.id() == m_detailView->checklistId())
            m_detailView->setSortOrder(qint64(i));
    }
    _buildList(m_wide);
    guarded(this, lcChecklists, "Volgorde niet opgeslagen:", [&] { m_db.updateChecklistOrder(ids); });
}

void ChecklistsListPage::_deleteChecklist(const Checklist &checklist)
{
    QPointer<ChecklistsListPage> self(this);
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Checklijst verwijderen"),
        QStringLiteral("Weet u zeker dat u \"%1\" wilt verwijderen?").arg(checklist.name()),
        QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    if (!self || !yes || !checklist.id())
        return;
    if (m_selectedId == checklist.id())
        _select(std::nullopt);
    if (!guarded(this, lcChecklists,
                 "Checklijst niet verwijderd:", [&] { m_db.deleteChecklist(*checklist.id()); }))
        return;
    _load();
}
