// The shared list page driven by the keyboard and the mouse: moving through the cards, opening
// and deleting them, reordering them, and selection mode, on a page of plain records held in
// memory; the rows are read back through the view's model.
#include "screens/shared/record_list_page.h"
#include "support/card_list_ui.h"
#include "support/menu_test_support.h"
#include "support/mouse_drag.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list_page_support.h"
#include "widgets/navigator.h"
#include "widgets/record_list_model.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Records with an id and a name, kept in the order of the vector.
class PlainListPage : public RecordListPage
{
public:
    // The model is attached before it is filled, and loading is switched off last, when the rows
    // are in place.
    explicit PlainListPage(std::vector<std::pair<qint64, QString>> records)
        : RecordListPage(config()), m_records(std::move(records))
    {
        auto *bar = new AppBar(this);
        bar->setTitle(QStringLiteral("Lijst"));
        barLayout()->addWidget(bar);
        m_model = new RecordListModel(this);
        setListModel(m_model);
        // The grip carries the view's own name for it, by which the drag test finds its rectangle
        // again.
        cards()->cardDelegate()->setCardActions(
            {{.name = QStringLiteral("deleteButton"),
              .icon = cachedScreenIcon(QStringLiteral("delete"), Qt::red)},
             {.name = CardListView::dragActionName(),
              .icon = cachedScreenIcon(QStringLiteral("drag_handle"), Qt::gray)}});
        cards()->setReorderable(true);
        show();
        cards()->setLoading(false);
    }

    // Static, because the base class needs it before this object's members exist. GroupedListPage
    // starts from it too.
    static Config config()
    {
        Config config;
        config.listName = QStringLiteral("plainList");
        config.emptyText = QStringLiteral("Leeg.");
        config.placeholder = QStringLiteral("Kies een regel.");
        config.newButtonText = QStringLiteral("Nieuw");
        config.newButtonName = QStringLiteral("newButton");
        config.look.framed = true;
        config.look.selectionTints = false;
        config.selectable = true;
        return config;
    }

    // Hides QWidget::show(): it rebuilds the rows from the records and does not make the widget
    // visible.
    void show()
    {
        std::vector<RecordListModel::Row> rows;
        for (const auto &[id, name] : m_records) {
            RecordListModel::Row row;
            // The key depends on the id alone, so a record keeps its key when it is renamed or
            // moved. That lets the model match old rows with new ones and move them instead of
            // resetting, which the tests count.
            row.key = QStringLiteral("r:%1").arg(id);
            row.values.insert(CardRole::RecordId, id);
            row.values.insert(Qt::DisplayRole, name);
            rows.push_back(std::move(row));
        }
        m_model->setRows(std::move(rows));
        cards()->updateListState();
    }

    // Changes the record and replaces its one row, without going through show(). The id must be
    // that of an existing record.
    void rename(qint64 id, const QString &name)
    {
        for (auto &record : m_records)
            if (record.first == id)
                record.second = name;
        RecordListModel::Row row;
        row.key = QStringLiteral("r:%1").arg(id);
        // The replacing row is built in full, with the id as well as the new name, just as show()
        // builds it.
        row.values.insert(CardRole::RecordId, id);
        row.values.insert(Qt::DisplayRole, name);
        m_model->setRow(std::move(row));
    }

    // The order as the page keeps it, to be compared with the order the view shows.
    std::vector<qint64> order() const
    {
        std::vector<qint64> ids;
        for (const auto &record : m_records)
            ids.push_back(record.first);
        return ids;
    }

    using RecordListPage::enterSelectionMode;
    std::vector<qint64> opened;

protected:
    // Only notes the id. No page is pushed, so the navigator's depth stays as it was.
    void openRecordPage(qint64 id) override { opened.push_back(id); }
    QWidget *makeEditor(qint64 id) override
    {
        auto *editor = new QLabel(QStringLiteral("editor %1").arg(id));
        // The tests look the editor up by this name and read from its text which record it belongs
        // to.
        editor->setObjectName(QStringLiteral("editor"));
        return editor;
    }
    void deleteRequested(qint64 id) override
    {
        // Returns once the dialog is answered, so a test must arrange the answer before it presses
        // the key. A no leaves the record, the rows and the editor alone.
        if (!ConfirmDialog::ask(this, QStringLiteral("Verwijderen"), QStringLiteral("Zeker?"),
                                QStringLiteral("Verwijderen"), QStringLiteral("Annuleren")))
            return;
        // The editor beside the list is cleared before its record goes, so it never shows one that
        // no longer exists.
        if (shownId() == id)
            showRecord(std::nullopt);
        std::erase_if(m_records, [id](const auto &record) { return record.first == id; });
        show();
    }
    void reorderRequested(int row, int dropRow) override
    {
        // When nothing was moved the rows are left alone, and no move is signalled.
        if (!moveRecord(m_records, row, dropRow))
            return;
        show();
    }

private:
    // The records are the source; the model's rows are derived from them by show() and rename().
    std::vector<std::pair<qint64, QString>> m_records;
    RecordListModel *m_model = nullptr;
};

// A page with the records 11, 12 and 13 in a window of the given width, with the keyboard focus on
// its list. The width decides whether the editor appears beside the list.
struct Fixture
{
    explicit Fixture(int width)
    {
        AppTheme::apply(*qApp);
        root = menutest::makeRoot();
        root->resize(width, 768);
        page = new PlainListPage({{11, "A"}, {12, "B"}, {13, "C"}});
        root->navigator()->push(page);
        settle();
        list = page->findChild<CardListView *>("plainList");
        list->setFocus();
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        // Widgets released with deleteLater() are not reliably destroyed by processEvents() alone,
        // so their deletion is sent explicitly. Without it findChild() could still return an
        // editor that has been closed. The second round handles the events that the deletion
        // causes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(list, Qt::Key(key), modifiers);
        settle();
    }
    // Gives 0 when nothing is current or when the row carries no record id.
    qint64 currentId() const { return list->currentIndex().data(CardRole::RecordId).toLongLong(); }
    // Asks for each shown card in list order, so the result can be compared with a plain list of
    // ids.
    std::vector<qint64> tinted() const
    {
        std::vector<qint64> ids;
        for (qint64 id : page->cards()->shownIds())
            if (cardlist::isTinted(list, id))
                ids.push_back(id);
        return ids;
    }

    // Owns the window and all that is in it; the two pointers below only refer to widgets inside.
    std::unique_ptr<VidurirApp> root;
    PlainListPage *page = nullptr;
    CardListView *list = nullptr;
};

// Arranges the answer to the next confirm dialog and must be called before the key that opens it.
// The flag is set through a pointer when the dialog appears, so the caller's variable has to live
// until then.
void answer(bool yes, bool *asked)
{
    uitest::whenShown<ConfirmDialog>([=](ConfirmDialog *dialog) {
        *asked = true;
        (yes ? dialog->confirmButton() : dialog->cancelButton())->click();
    });
}

} // namespace

TEST(RecordListPageTest, ArrowsMoveEnterOpensBesideTheListOrAsAPageAndDeleteAsksFirst)
{
    for (const int width : {1366, 700}) {
        SCOPED_TRACE(width);
        Fixture f(width);
        // Taken from the page's own limit, so the expectations follow when that limit changes.
        const bool split = width >= RecordListPage::splitWidth;
        EXPECT_EQ(f.page->isSplit(), split);
        // Compares two truth values: the column has its fixed width exactly when the page is
        // split.
        EXPECT_EQ(f.page->cards()->listColumn()->width() == RecordListPage::listWidth, split);
        EXPECT_EQ(f.page->detailPane()->isVisible(), split);
        // From 11 the keys go down to 12 and 13 and back up to 12, so both directions are used.
        f.list->setCurrentIndex(cardlist::indexOf(f.list, 11));
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Up);
        EXPECT_EQ(f.currentId(), 12);
        // Beside the list the card the keys stand on is shown, as after a click; narrow, moving
        // alone opens nothing and tints nothing.
        if (split) {
            EXPECT_EQ(f.page->shownId(), 12);
            EXPECT_EQ(f.tinted(), std::vector<qint64>{12});
        } else {
            EXPECT_TRUE(f.tinted().empty());
        }
        EXPECT_TRUE(f.page->opened.empty());

        f.key(Qt::Key_Return);
        if (split) {
            EXPECT_EQ(f.page->shownId(), 12);
            // Stops the test here if there is no editor, as the next line reads its text.
            ASSERT_NE(f.page->findChild<QLabel *>("editor"), nullptr);
            EXPECT_EQ(f.page->findChild<QLabel *>("editor")->text(), "editor 12");
            EXPECT_EQ(f.tinted(), std::vector<qint64>{12});
            EXPECT_FALSE(f.page->placeholderLabel()->isVisible());
            EXPECT_TRUE(f.page->opened.empty());
        } else {
            EXPECT_EQ(f.page->opened, std::vector<qint64>{12});
            EXPECT_EQ(f.page->findChild<QLabel *>("editor"), nullptr);
        }

        // Delete asks; no keeps the record, yes deletes it and the editor beside the list goes.
        bool asked = false;
        answer(false, &asked);
        f.key(Qt::Key_Delete);
        ASSERT_TRUE(uitest::waitUntil([&] { return asked; }));
        // The parentheses keep the commas in the braces from being read as separate macro
        // arguments.
        EXPECT_EQ(f.page->cards()->shownIds(), (std::vector<qint64>{11, 12, 13}));
        asked = false;
        answer(true, &asked);
        // The closed dialog may have held the focus, so the list gets it back before the second
        // try.
        f.list->setFocus();
        f.key(Qt::Key_Delete);
        ASSERT_TRUE(uitest::waitUntil([&] { return asked; }));
        // Waiting for the flag only shows that the dialog appeared; this lets the deletion that
        // follows it finish.
        Fixture::settle();
        EXPECT_EQ(f.page->cards()->shownIds(), (std::vector<qint64>{11, 13}));
        EXPECT_FALSE(f.page->shownId());
        EXPECT_EQ(f.page->findChild<QLabel *>("editor"), nullptr);
        // The placeholder returns only where there is a detail pane to hold it.
        EXPECT_EQ(f.page->placeholderLabel()->isVisible(), split);
    }
}

TEST(RecordListPageTest, CardsMoveByKeyOrGripByRowAndNotWhileTheOrderIsFixed)
{
    struct Case
    {
        const char *name;
        qint64 card;
        int key; // 0: dragged by its grip to above the first card, -1: to below the last
        bool reorderable;
        // The order expected afterwards; where nothing may move it is the starting order.
        std::vector<qint64> order;
    };
    const std::vector<Case> cases = {
        {"Ctrl+Down on the first", 11, Qt::Key_Down, true, {12, 11, 13}},
        {"Ctrl+Up on the last", 13, Qt::Key_Up, true, {11, 13, 12}},
        {"Ctrl+Up on the first stays", 11, Qt::Key_Up, true, {11, 12, 13}},
        {"Ctrl+Down on the last stays", 13, Qt::Key_Down, true, {11, 12, 13}},
        {"the last dragged to the top", 13, 0, true, {13, 11, 12}},
        {"the first dragged below the last", 11, -1, true, {12, 13, 11}},
        {"no move by key in a fixed order", 11, Qt::Key_Down, false, {11, 12, 13}},
        {"no grip in a fixed order", 13, 0, false, {11, 12, 13}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(1366);
        // The page allows reordering from the start, so a case with a fixed order has to switch it
        // off.
        f.page->cards()->setReorderable(c.reorderable);
        // Attached after the page was filled, so only changes made by the case are counted.
        QSignalSpy resets(f.page->cards()->listModel(), &QAbstractItemModel::modelReset);
        QSignalSpy moves(f.page->cards()->listModel(), &QAbstractItemModel::rowsMoved);
        const QModelIndex card = cardlist::indexOf(f.list, c.card);
        // Real key codes are positive, which leaves 0 and -1 free to stand for the two drags.
        if (c.key > 0) {
            f.list->setCurrentIndex(card);
            f.key(c.key, Qt::ControlModifier);
        } else {
            const QRect grip = f.list->cardDelegate()->actionRect(f.list->visualRect(card), card,
                                                                  CardListView::dragActionName());
            const QModelIndex last = cardlist::indexOf(f.list, 13);
            // To land above the first card the pointer ends 2 pixels below its top edge; to land
            // below the last it ends 6 pixels under that card's bottom edge.
            const int y = c.key == 0
                              ? f.list->visualRect(cardlist::indexOf(f.list, 11)).top() + 2
                              : f.list->cardDelegate()->cardRect(f.list->visualRect(last), last).bottom() + 6;
            // The drag runs straight up or down from the grip. In the fixed order the same
            // movement is made and must change nothing.
            mousedrag::drag(f.list->viewport(), grip.center(), QPoint(0, y - grip.center().y()), 8);
            Fixture::settle();
        }
        // The page's records and the rows in view are compared separately, as one could change
        // without the other.
        EXPECT_EQ(f.page->order(), c.order);
        EXPECT_EQ(f.page->cards()->shownIds(), c.order);
        // The rows move one by one; the list is never reset, and the moved card stays current.
        EXPECT_EQ(resets.count(), 0);
        // Moves must be signalled exactly when the order differs from the starting one, so a case
        // that stays put may not signal any.
        EXPECT_EQ(moves.count() > 0, c.order != std::vector<qint64>({11, 12, 13}));
        if (c.key > 0 && c.reorderable) {
            EXPECT_EQ(f.currentId(), c.card);
        }
    }
}

// The list column tells the page when its filter changed: the keys stand on the shown record
// again once the filter that hid it is gone.
TEST(RecordListPageTest, AfterTheFilterTheKeysStandOnTheShownRecordAgain)
{
    Fixture f(1366);
    // A click both shows the record and makes its card current, the state to be restored later.
    cardlist::clickCard(f.list, 13);
    f.settle();
    ASSERT_EQ(f.page->shownId(), 13);
    ASSERT_EQ(f.currentId(), 13);

    // The records carry no tags, so this filter matches none of them.
    f.page->cards()->setFilterTags({QStringLiteral("none")});
    f.settle();
    EXPECT_TRUE(f.page->cards()->shownIds().empty());
    EXPECT_TRUE(f.page->cards()->noMatchLabel()->isVisible());
    // The current row was filtered away and the view kept no other in its place.
    EXPECT_FALSE(f.list->currentIndex().isValid());

    f.page->cards()->setFilterTags({});
    f.settle();
    EXPECT_EQ(f.page->cards()->shownIds(), (std::vector<qint64>{11, 12, 13}));
    EXPECT_TRUE(f.list->isVisible());
    // Nothing was clicked or pressed since the filter was cleared, so the position comes from the
    // record that is still shown.
    EXPECT_EQ(f.currentId(), 13);
    EXPECT_EQ(f.page->shownId(), 13);
}

TEST(RecordListPageTest, SelectionModeTicksByTapOrEnterAndEscapeLeavesItThenThePage)
{
    Fixture f(1366);
    // Covers entering selection mode, the ticks and the renaming below: none of them may rebuild
    // the list.
    QSignalSpy resets(f.page->cards()->listModel(), &QAbstractItemModel::modelReset);
    f.list->setCurrentIndex(cardlist::indexOf(f.list, 11));
    f.key(Qt::Key_Return);
    ASSERT_EQ(f.page->shownId(), 11);

    // The menu key starts selecting with the current card; the editor beside the list goes.
    f.key(Qt::Key_Menu);
    // Everything below depends on the mode, so the test stops if it was not entered.
    ASSERT_TRUE(f.page->inSelectionMode());
    EXPECT_EQ(f.page->selection(), std::set<qint64>{11});
    EXPECT_FALSE(f.page->shownId());
    EXPECT_EQ(f.page->findChild<QLabel *>("editor"), nullptr);
    EXPECT_TRUE(f.list->cardDelegate()->isCheckable());
    EXPECT_EQ(f.tinted(), std::vector<qint64>{11});

    // Enter and a tap tick and untick; the tint follows the ticks.
    f.key(Qt::Key_Down);
    // In this mode Enter ticks card 12 instead of opening it. With 11 ticked from the start, the
    // click on 13 makes three, and the click on 11 takes that one out again.
    f.key(Qt::Key_Return);
    cardlist::clickCard(f.list, 13);
    EXPECT_EQ(f.page->selection(), (std::set<qint64>{11, 12, 13}));
    cardlist::clickCard(f.list, 11);
    EXPECT_EQ(f.page->selection(), (std::set<qint64>{12, 13}));
    EXPECT_EQ(f.tinted(), (std::vector<qint64>{12, 13}));
    // The model's own tick is checked as well as the tint, so the two cannot drift apart.
    for (qint64 id : {11, 12, 13})
        EXPECT_EQ(cardlist::value(f.list, id, CardRole::Checked).toBool(), id != 11);
    // A name changed meanwhile changes its row alone.
    f.page->rename(12, "B2");
    EXPECT_EQ(cardlist::title(f.list, 12), "B2");
    // The replaced row was given no tick or tint by rename(), yet the card keeps its tint, as the
    // selection goes by id.
    EXPECT_TRUE(cardlist::isTinted(f.list, 12));
    EXPECT_EQ(resets.count(), 0);

    // Escape leaves selection mode and nothing else; the next Escape leaves the page.
    const int depth = f.root->navigator()->depth();
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.page->inSelectionMode());
    EXPECT_TRUE(f.page->selection().empty());
    EXPECT_TRUE(f.tinted().empty());
    EXPECT_FALSE(f.list->cardDelegate()->isCheckable());
    EXPECT_EQ(f.root->navigator()->depth(), depth);
    // This leaves the page, so f.page and f.list may point to deleted widgets from here on and
    // only the navigator is asked.
    f.key(Qt::Key_Escape);
    EXPECT_EQ(f.root->navigator()->depth(), depth - 1);
}

namespace {

// Records under group headers with a "+" of their own, on a page that never splits.
class GroupedListPage : public RecordListPage
{
public:
    GroupedListPage() : RecordListPage(config())
    {
        // Kept in a local only, as the rows never change after the constructor; the page owns the
        // model as its parent.
        auto *model = new RecordListModel(this);
        setListModel(model);
        cards()->cardDelegate()->setHeaderActions(
            {{.name = QStringLiteral("groupAdd"),
              .icon = cachedScreenIcon(QStringLiteral("add"), Qt::black)}});
        std::vector<RecordListModel::Row> rows;
        // Gives header A, records 11 and 12, header B, records 21 and 22, in that order.
        for (const QString &group : {QStringLiteral("A"), QStringLiteral("B")}) {
            RecordListModel::Row header;
            // Headers and records have different prefixes, so their keys cannot clash in the one
            // model.
            header.key = QStringLiteral("h:") + group;
            // A header has no record id, so it is listed with id 0 among the shown ids.
            header.values = {{CardRole::Header, true}, {CardRole::Group, group}};
            rows.push_back(header);
            for (int i = 1; i <= 2; ++i) {
                const qint64 id = (group == "A" ? 10 : 20) + i;
                RecordListModel::Row row;
                row.key = QStringLiteral("r:%1").arg(id);
                // The search text is the name in lower case, such as "b2" for the card titled
                // "B2".
                row.values = {{CardRole::RecordId, id},
                              {CardRole::Group, group},
                              {Qt::DisplayRole, group + QString::number(i)},
                              {CardRole::Search, (group + QString::number(i)).toLower()}};
                rows.push_back(row);
            }
        }
        model->setRows(std::move(rows));
        cards()->setLoading(false);
    }

    static Config config()
    {
        Config config = PlainListPage::config();
        config.listName = QStringLiteral("groupedList");
        // Set apart from the other page, so the list is found by its own name.
        config.splitView = false;
        return config;
    }

    // The overrides below only record what was asked for, so the list stays the same throughout
    // the test.
    std::vector<qint64> opened, deleted;
    QStringList headerActions; // "<group> <action>"
    int editorsMade = 0;

protected:
    void openRecordPage(qint64 id) override { opened.push_back(id); }
    // Should not be reached on a page that never splits; the count is there to show it.
    QWidget *makeEditor(qint64) override
    {
        ++editorsMade;
        return nullptr;
    }
    void deleteRequested(qint64 id) override { deleted.push_back(id); }
    void headerAction(const QModelIndex &header, const QString &name) override
    {
        headerActions.append(header.data(CardRole::Group).toString() + ' ' + name);
    }
};

// Goes through the view's own model, so the index fits visualRect() and actionRect() also while a
// search hides rows. Gives an invalid index when the header is not there.
QModelIndex headerRow(CardListView *list, const QString &group)
{
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data(CardRole::Header).toBool() && index.data(CardRole::Group) == group)
            return index;
    }
    return {};
}

} // namespace

// A page without the split view opens every record as a page, also at full width; its group
// headers are no records: Enter or a click on the "+" runs the header's action, Delete passes
// them by. The search narrows the records and their headers, and tells when none are left.
TEST(RecordListPageTest, WithoutTheSplitViewHeadersRunTheirActionAndTheSearchNarrows)
{
    AppTheme::apply(*qApp);
    auto root = menutest::makeRoot();
    root->resize(1366, 768);
    auto *page = new GroupedListPage;
    root->navigator()->push(page);
    Fixture::settle();
    auto *list = page->findChild<CardListView *>("groupedList");
    ASSERT_NE(list, nullptr);
    list->setFocus();
    // PlainListPage splits at this same width, so it is the setting and not the size that keeps
    // the list alone.
    EXPECT_FALSE(page->isSplit());
    EXPECT_FALSE(page->detailPane()->isVisible());
    EXPECT_EQ(page->cards()->listColumn()->width(), page->contentArea()->width());

    // Card 12 is the last of group A, so one step down lands on the header of B.
    list->setCurrentIndex(cardlist::indexOf(list, 12));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), headerRow(list, "B"));
    QTest::keyClick(list, Qt::Key_Return);
    // Pressed on the header, so no deletion may be requested.
    QTest::keyClick(list, Qt::Key_Delete);
    Fixture::settle();
    EXPECT_EQ(page->headerActions, QStringList{"B groupAdd"});
    EXPECT_TRUE(page->deleted.empty());
    // One step further is record 21, where the same two keys now open and delete. This page only
    // notes the deletion, so 21 stays in the list.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Delete);
    Fixture::settle();
    EXPECT_EQ(page->opened, std::vector<qint64>{21});
    EXPECT_EQ(page->deleted, std::vector<qint64>{21});
    EXPECT_EQ(page->editorsMade, 0);

    const QRect plus = list->actionRect(headerRow(list, "A"), "groupAdd");
    // An empty rectangle would send the click to a meaningless point, so the test stops here.
    ASSERT_FALSE(plus.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, plus.center());
    Fixture::settle();
    EXPECT_EQ(page->headerActions, (QStringList{"B groupAdd", "A groupAdd"}));
    // A click on the header beside its "+" opens nothing.
    const QRect header = list->visualRect(headerRow(list, "A"));
    // 60 pixels from the left edge is still on the header but clear of its action.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(header.left() + 60, header.center().y()));
    Fixture::settle();
    EXPECT_EQ(page->opened, std::vector<qint64>{21});
    EXPECT_EQ(page->headerActions.size(), 2);

    page->cards()->setSearchText("b2");
    // Header B stays, listed as 0, because one of its records matches; header A goes along with
    // both of its records.
    EXPECT_EQ(page->cards()->shownIds(), (std::vector<qint64>{0, 22}));
    // The header counts the records that match, not the two that the group holds.
    EXPECT_EQ(headerRow(list, "B").data(CardRole::Count).toInt(), 1);
    page->cards()->setSearchText("zz");
    EXPECT_TRUE(page->cards()->shownIds().empty());
    EXPECT_TRUE(page->cards()->noMatchLabel()->isVisible());
    page->cards()->setSearchText({});
    // Two headers and four records are back, which makes six.
    EXPECT_EQ(page->cards()->shownIds().size(), 6u);
}
