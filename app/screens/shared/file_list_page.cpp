/*
 * Shows files as cards with a menu on top of RecordListPage and leaves the real work to a
 * subclass. The constructor builds the app bar, the empty state and the model; the subclass then
 * reads its files and passes them to setFiles, which fills the rows and ends loading. What the
 * user asks for leaves through the virtuals addRequested and fileRequested, and no record is
 * changed here. The card menu has two ways in, rowAction and the long press, which meet in
 * _showMenu.
 */
#include "screens/shared/file_list_page.h"

#include "screens/shared/record_card_look.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/empty_state_view.h"
#include "widgets/floating_action_button.h"
#include "widgets/list_page_support.h"
#include "widgets/menu_icons.h"
#include "widgets/screen_icons.h"

#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key of the card's menu action: the constructor registers it, actionRect looks up its place
// by it and rowAction recognises it, so all three must use this one string.
const QString kMenuAction = QStringLiteral("menuButton");

RecordListPage::Config listConfig(const FileListPage::Texts &texts)
{
    RecordListPage::Config config;
    config.contentName = QStringLiteral("fileListContent");
    config.listName = texts.listName;
    config.emptyText = texts.emptyLine;
    config.newButtonText = texts.addText;
    config.newButtonName = QStringLiteral("addFab");
    // Goes with makeEditor, which returns null for this page: there is no editor to put beside the
    // list.
    config.splitView = false;
    const ColorScheme &colors = AppTheme::colors();
    CardDelegate::Look &look = config.look;
    // This assignment replaces the whole look, so the adjustments below have to come after it or
    // they would be lost.
    look = RecordCardLook::framedIconLook(QMargins(16, 10, 8, 10), 32, 16);
    look.frameInset = 16;
    look.titlePixelSize = 16;
    look.subtitlePixelSize = 13;
    look.subtitleColor = colors.onSurfaceVariant;
    look.actionSize = 36;
    return config;
}

} // namespace

// ---- FileListModel ----

FileListModel::Row FileListModel::rowOf(const File &file)
{
    // The placeholder goes into the row alone; the File passed in keeps its empty name. setFiles
    // and setFile both come through here, so a refreshed row looks like one from a full load.
    return iconRow(file.id, file.name.isEmpty() ? QStringLiteral("(naamloos)") : file.name, file.subtitle,
                   file.icon);
}

void FileListModel::setFiles(const std::vector<File> &files)
{
    setRowsOf(files, &FileListModel::rowOf);
}

// ---- FileListPage ----

FileListPage::FileListPage(const Texts &texts, qint64 inspectionId, ScreenServices services, QWidget *parent)
    : RecordListPage(listConfig(texts), parent), m_inspectionId(inspectionId), m_services(services),
      m_db(services.stores)
{
    m_appBar = new AppBar(this);
    m_appBar->setTitle(texts.title);
    QToolButton *add = m_appBar->addIconAction(screenIcon(QStringLiteral("add")), texts.addText);
    add->setObjectName(QStringLiteral("appBarAdd"));
    // addRequested is pure virtual in this class. The lambda puts the call off until a click, when
    // the subclass is fully built; a direct call in this constructor would not reach it.
    connect(add, &QToolButton::clicked, this, [this] { addRequested(); });
    barLayout()->addWidget(m_appBar);

    auto *empty = new EmptyStateView;
    empty->setObjectName(QStringLiteral("fileListEmpty"));
    // One add text goes in, and constFirst takes its button; it needs a list that is not empty.
    QPushButton *emptyAdd = empty
                                ->setContent(menuIcon(texts.emptyIcon, AppTheme::color(u"grey400")),
                                             texts.emptyLine, texts.emptyHint, QStringList{texts.addText})
                                .constFirst();
    emptyAdd->setIcon(screenIcon(QStringLiteral("add"), AppTheme::colors().primary));
    connect(emptyAdd, &QPushButton::clicked, this, [this] { addRequested(); });
    cards()->setEmptyWidget(empty);

    // The round button shows only its icon; its text stays the tool tip.
    addButton()->setText(QString());
    // Hidden until setFiles brings at least one file.
    addButton()->hide();

    // The cards stand 16 below the app bar: 8 here and the gap above each card.
    cards()->listColumn()->setContentsMargins(0, 8, 0, 0);

    m_model = new FileListModel(this);
    setListModel(m_model);
    cards()->cardDelegate()->setCardActions(
        {{.name = kMenuAction,
          .icon = cachedScreenIcon(QStringLiteral("more_vert"), AppTheme::colors().onSurface),
          .toolTip = QStringLiteral("Meer")}});
    // The cards were buttons: Space opens one as Enter does.
    cards()->listView()->setSpaceOpens(true);
    // The menu key or a long press on a card opens its menu where the card shows it.
    connect(cards()->listView(), &CardListView::longPressed, this, [this](const QModelIndex &index) {
        // The id and the screen point are worked out now, because an index may no longer be valid
        // once the rows change.
        const qint64 id = index.data(CardRole::RecordId).toLongLong();
        const QRect rect = cards()->listView()->actionRect(index, kMenuAction);
        const QPoint at = cards()->listView()->viewport()->mapToGlobal(rect.bottomLeft());
        // A zero timer lets the press event finish before the menu opens, and with this page as
        // its context the call is dropped if the page goes first.
        QTimer::singleShot(0, this, [this, id, at] { _showMenu(id, at); });
    });
}

void FileListPage::setFiles(const std::vector<FileListModel::File> &files)
{
    m_model->setFiles(files);
    addButton()->setVisible(!files.empty());
    // The button floats over the cards, so it has to be lifted above its sibling widgets to stay
    // visible and clickable.
    if (!files.empty())
        addButton()->raise();
    // Loading ends after the model is filled, so the page goes from the spinner straight to its
    // final state.
    cards()->setLoading(false);
}

void FileListPage::setFile(const FileListModel::File &file)
{
    m_model->setRow(FileListModel::rowOf(file));
}

void FileListPage::rowAction(qint64 id, const QString &name)
{
    if (name != kMenuAction) {
        RecordListPage::rowAction(id, name);
        return;
    }
    // actionRect is in viewport coordinates, so the viewport does the mapping to the screen. For a
    // rectangle at (300, 10) of 36 by 36, bottomLeft is (300, 45), as QRect counts the last row
    // inside.
    const QRect rect = cards()->listView()->actionRect(cards()->indexOf(id), kMenuAction);
    _showMenu(id, cards()->listView()->viewport()->mapToGlobal(rect.bottomLeft()));
}

void FileListPage::_showMenu(qint64 id, const QPoint &globalPos)
{
    // popup() below returns at once, so the menu must outlive this call; it lives on the heap and
    // deletes itself when closed.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("fileCardMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *rename = menu->addAction(screenIcon(QStringLiteral("edit")), QStringLiteral("Naam wijzigen"));
    rename->setData(QStringLiteral("rename"));
    const QColor red = AppTheme::color(u"red600");
    QAction *remove =
        menu->addAction(screenIcon(QStringLiteral("delete"), red), QStringLiteral("Verwijderen"));
    remove->setData(QStringLiteral("delete"));
    menu->setStyleSheet(QStringLiteral("QMenu::item:last { color: %1; }").arg(red.name()));
    // The dialogs come once the menu has closed.
    connect(rename, &QAction::triggered, this, [this, id] {
        // The menu may be deleted by the time this runs, so the lambda holds the page and the id
        // and nothing of the menu.
        QTimer::singleShot(0, this, [this, id] { fileRequested(id, FileRequest::rename); });
    });
    connect(remove, &QAction::triggered, this, [this, id] {
        QTimer::singleShot(0, this, [this, id] { fileRequested(id, FileRequest::remove); });
    });
    menu->popup(globalPos);
}
