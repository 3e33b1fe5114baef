// The shared pieces of the card lists: the row model brought to a new list by row, the filter
// with its group headers and their counts, and the keyboard of the list view.
#include "widgets/app_theme.h"
#include "widgets/card_delegate.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/record_filter_proxy.h"
#include "widgets/record_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

// "#g" is a header of group g, "k" a record of key k in the group of the last header; a record
// searches as its key and carries `tag` as its title.
std::vector<RecordListModel::Row> rows(const QStringList &spec, const QString &tag = {})
{
    std::vector<RecordListModel::Row> out;
    // Carried from one item to the next: {"#a", "1", "#b", "2"} puts 1 in a and 2 in b. Records
    // before the first header get an empty group.
    QString group;
    for (const QString &item : spec) {
        RecordListModel::Row row;
        if (item.startsWith('#')) {
            group = item.mid(1);
            // The prefixes keep the keys of headers and records apart, so a group "1" and a record
            // "1" in one list do not count as repeated keys.
            row.key = "h:" + group;
            row.values = {{CardRole::Header, true}, {CardRole::Group, group}, {Qt::DisplayRole, group}};
        } else {
            row.key = "r:" + item;
            row.values = {{CardRole::Group, group}, {Qt::DisplayRole, item + tag}, {CardRole::Search, item}};
        }
        out.push_back(std::move(row));
    }
    return out;
}

} // namespace

// Replaces one list by another and counts the signals that takes. The spies are attached after the
// first setRows, so filling the model is not counted.
TEST(RecordListModelTest, SetRowsChangesOnlyWhatChanged)
{
    struct Case
    {
        const char *name;
        QStringList before, after;
        QString tagAfter;
        // Numbers of signals, not of rows: in "group emptied" the header and its record leave
        // together in one rowsRemoved.
        int inserted, removed, moved, changed, resets;
    };
    // In "moved to another group", bringing #b, 3 and 1 forward one by one gives the new order in
    // three moves. Record 1 also goes from group a to b, which is the one data change. In "texts
    // changed" the tag alters the two records but not the header, hence two.
    const std::vector<Case> cases = {
        {"same list", {"#a", "1", "2"}, {"#a", "1", "2"}, {}, 0, 0, 0, 0, 0},
        {"one added", {"#a", "1", "2"}, {"#a", "1", "3", "2"}, {}, 1, 0, 0, 0, 0},
        {"one removed", {"#a", "1", "2", "3"}, {"#a", "1", "3"}, {}, 0, 1, 0, 0, 0},
        {"group emptied", {"#a", "1", "#b", "2"}, {"#a", "1"}, {}, 0, 1, 0, 0, 0},
        {"moved to another group",
         {"#a", "1", "2", "#b", "3"},
         {"#b", "3", "1", "#a", "2"},
         {},
         0,
         0,
         3,
         1,
         0},
        {"texts changed", {"#a", "1", "2"}, {"#a", "1", "2"}, "!", 0, 0, 0, 2, 0},
        {"from empty", {}, {"#a", "1"}, {}, 0, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        RecordListModel model;
        // Checks the model's own consistency around each signal; in Fatal mode a violation ends
        // the test program at once.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(rows(c.before));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRows(rows(c.after, c.tagAfter));
        EXPECT_EQ(model.rows(), rows(c.after, c.tagAfter)) << c.name;
        EXPECT_EQ(inserted.count(), c.inserted) << c.name;
        EXPECT_EQ(removed.count(), c.removed) << c.name;
        EXPECT_EQ(moved.count(), c.moved) << c.name;
        EXPECT_EQ(changed.count(), c.changed) << c.name;
        EXPECT_EQ(resets.count(), c.resets) << c.name;
    }
}

namespace {

// A record row of key n in group n / 100, its title and search text made of n and `mark`.
RecordListModel::Row numbered(int n, const QString &mark = {})
{
    RecordListModel::Row row;
    // The key depends on n alone. A row made again with another mark is therefore the same row
    // with a changed title, not a removal and an insertion.
    row.key = QStringLiteral("r:%1").arg(n);
    // The steps below read this number back to rebuild a row. The group comes from whole division,
    // so 250 falls in "g2".
    row.values = {{CardRole::RecordId, qint64(n)},
                  {CardRole::Group, QStringLiteral("g%1").arg(n / 100)},
                  {Qt::DisplayRole, QStringLiteral("Rij %1%2").arg(n).arg(mark)},
                  {CardRole::Search, QStringLiteral("rij %1").arg(n)}};
    return row;
}

// What a view holds of a model: the titles, kept up to date by the model's signals alone.
class Mirror : public QObject
{
public:
    // Connects first and then reads the present rows once. From there on the titles change by
    // signals, so a wrong or missing signal leaves them different from the model. The model is not
    // owned and must outlive its use here.
    explicit Mirror(QAbstractItemModel *model) : m_model(model)
    {
        // A reset, or a new layout (the filter turns moves of its source into one), is read anew.
        const auto readAll = [this] {
            m_titles.clear();
            for (int i = 0; i < m_model->rowCount(); ++i)
                m_titles.append(title(i));
        };
        connect(model, &QAbstractItemModel::modelReset, this, readAll);
        connect(model, &QAbstractItemModel::layoutChanged, this, readAll);
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    // The new rows are already in the model when rowsInserted arrives, so their
                    // titles can be read. Going upwards keeps each insert position within the
                    // list.
                    for (int i = first; i <= last; ++i)
                        m_titles.insert(i, title(i));
                });
        connect(
            model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { m_titles.remove(first, last - first + 1); });
        connect(model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                    // `to` is the row the block lands before, counted before the move. When it
                    // moves down, taking the block out shifts that place: rows 0 to 1 moved to 5
                    // are put back at 5 - 2 = 3. When it moves up, `to` holds as it is.
                    const QStringList moved = m_titles.mid(first, last - first + 1);
                    m_titles.remove(first, last - first + 1);
                    const int at = to > first ? to - int(moved.size()) : to;
                    for (int i = 0; i < moved.size(); ++i)
                        m_titles.insert(at + i, moved[i]);
                });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    // The row numbers stay the same here, so the titles of the reported range are
                    // replaced in place.
                    for (int i = topLeft.row(); i <= bottomRight.row(); ++i)
                        m_titles[i] = title(i);
                });
        for (int i = 0; i < m_model->rowCount(); ++i)
            m_titles.append(title(i));
    }
    const QStringList &titles() const { return m_titles; }

private:
    QString title(int row) const { return m_model->index(row, 0).data().toString(); }

    QAbstractItemModel *m_model;
    QStringList m_titles;
};

// The titles a correct mirror must end with, taken straight from the rows without a model in
// between.
QStringList titlesOf(const std::vector<RecordListModel::Row> &rows)
{
    QStringList out;
    for (const RecordListModel::Row &row : rows)
        out.append(row.values.value(Qt::DisplayRole).toString());
    return out;
}

} // namespace

// Goes through 5 sizes, 10 kinds of change and 9 counts, 450 combinations, each there and back.
// Mirrors on the model and on the proxy show whether the signals alone are enough to follow the
// change.
TEST(RecordListModelTest, EverySizeReachesEveryOtherByRowsWholeAndSignalsThatAViewCanFollow)
{
    enum class Step {
        AppendNew,
        PrependNew,
        InsertBetween,
        RemoveEnd,
        RemoveFront,
        RemoveEveryOther,
        MoveFrontToEnd,
        Reverse,
        Change,
        Mixed
    };
    const std::vector<std::pair<Step, const char *>> steps = {
        {Step::AppendNew, "append"},
        {Step::PrependNew, "prepend"},
        {Step::InsertBetween, "insert between"},
        {Step::RemoveEnd, "remove at the end"},
        {Step::RemoveFront, "remove at the front"},
        {Step::RemoveEveryOther, "remove every other"},
        {Step::MoveFrontToEnd, "move the first to the end"},
        {Step::Reverse, "reverse the first"},
        {Step::Change, "change every other"},
        {Step::Mixed, "remove, insert and change"},
    };
    const std::vector<int> sizes = {0, 1, 40, 300, 1000};
    // Several counts exceed the smaller sizes on purpose of the loop: additions then outnumber the
    // rows present, and removals are limited by k below.
    const std::vector<int> counts = {1, 2, 40, 255, 256, 257, 300, 1000, 2000};
    for (const int size : sizes) {
        for (const auto &[step, stepName] : steps) {
            for (const int count : counts) {
                std::vector<RecordListModel::Row> before;
                for (int n = 0; n < size; ++n)
                    before.push_back(numbered(n));
                std::vector<RecordListModel::Row> after = before;
                // Starts far above the largest size, so the key of a new row cannot equal that of
                // a row already present.
                int fresh = 100000;
                // The number of existing rows a step may touch. Without this limit, begin() +
                // count would pass the end in the erase, rotate and reverse steps. It is 0 for an
                // empty list, which makes those steps do nothing.
                const int k = std::min<int>(count, int(after.size()));
                switch (step) {
                case Step::AppendNew:
                    for (int i = 0; i < count; ++i)
                        after.push_back(numbered(fresh++));
                    break;
                case Step::PrependNew:
                    // Each new row goes in front of the previous one, so two of them end up as
                    // 100001, 100000, 0, 1 and so on.
                    for (int i = 0; i < count; ++i)
                        after.insert(after.begin(), numbered(fresh++));
                    break;
                case Step::InsertBetween:
                    // Places 1, 3, 5 and on put one new row after each old one: 0, new, 1, new, 2.
                    // Once the place lies past the end, as it does at once for an empty list, the
                    // row is appended.
                    for (int i = 0; i < count; ++i)
                        after.insert(after.begin() + std::min<int>(2 * i + 1, int(after.size())),
                                     numbered(fresh++));
                    break;
                case Step::RemoveEnd:
                    after.resize(after.size() - size_t(k));
                    break;
                case Step::RemoveFront:
                    after.erase(after.begin(), after.begin() + k);
                    break;
                case Step::RemoveEveryOther:
                    // Erasing at i shifts the rest forward, so the next i skips one row: 0 1 2 3 4
                    // 5 loses 0, 2 and 4 and leaves 1 3 5. The size is checked again on each pass
                    // because the list shrinks.
                    for (int i = 0; i < k && i < int(after.size()); ++i)
                        after.erase(after.begin() + i);
                    break;
                case Step::MoveFrontToEnd:
                    // Takes the first k rows to the end in their own order. When k is the whole
                    // list nothing changes, so that case also covers setting an equal list.
                    std::rotate(after.begin(), after.begin() + k, after.end());
                    break;
                case Step::Reverse:
                    std::reverse(after.begin(), after.begin() + k);
                    break;
                case Step::Change:
                    // Takes the even rows, at most `count` of them; i / 2 is the number already
                    // done. The rows keep their keys and get a new title.
                    for (int i = 0; i < int(after.size()) && i / 2 < count; i += 2)
                        after[size_t(i)] =
                            numbered(after[size_t(i)].values.value(CardRole::RecordId).toInt(), "!");
                    break;
                case Step::Mixed:
                    // Three changes in a row: up to k / 2 alternate rows go, count / 2 new ones
                    // come in at every third place, and rows 1, 4, 7 and on below count get a new
                    // title. With a count of 1 both halves are 0 and the list stays as it was.
                    for (int i = 0; i < k / 2 && i < int(after.size()); ++i)
                        after.erase(after.begin() + i);
                    for (int i = 0; i < count / 2; ++i)
                        after.insert(after.begin() + std::min<int>(3 * i, int(after.size())),
                                     numbered(fresh++));
                    for (int i = 1; i < int(after.size()) && i < count; i += 3)
                        after[size_t(i)] =
                            numbered(after[size_t(i)].values.value(CardRole::RecordId).toInt(), "?");
                    break;
                }
                const std::string name =
                    std::to_string(size) + " rows, " + stepName + " " + std::to_string(count);

                RecordListModel model;
                // Filled before the proxy, testers and mirrors are attached, so these start from
                // `before` and see the next setRows as a change.
                model.setRows(before);
                RecordFilterProxy proxy;
                proxy.setSourceModel(&model);
                QAbstractItemModelTester modelTester(&model,
                                                     QAbstractItemModelTester::FailureReportingMode::Fatal);
                QAbstractItemModelTester proxyTester(&proxy,
                                                     QAbstractItemModelTester::FailureReportingMode::Fatal);
                Mirror viewOfModel(&model);
                Mirror viewOfProxy(&proxy);
                model.setRows(after);

                ASSERT_EQ(model.rows(), after) << name;
                // The mirror of the proxy must match the same full list, because these rows have
                // no headers and no filter is set.
                EXPECT_EQ(viewOfModel.titles(), titlesOf(after)) << name;
                EXPECT_EQ(viewOfProxy.titles(), titlesOf(after)) << name;
                // Has to hold before the loop, which uses the proxy's row numbers as indexes into
                // `after`.
                ASSERT_EQ(proxy.rowCount(), int(after.size())) << name;
                for (int i = 0; i < proxy.rowCount(); ++i) {
                    // Asks the proxy itself by row number, so a stale mapping to the source shows
                    // up even when the mirrored titles are right.
                    ASSERT_EQ(proxy.index(i, 0).data(CardRole::RecordId),
                              after[size_t(i)].values.value(CardRole::RecordId))
                        << name << " row " << i;
                }
                // Back again, by the same route.
                model.setRows(before);
                // The way back turns insertions into removals and the other way round, on a model
                // that has already been changed once.
                ASSERT_EQ(model.rows(), before) << name << " and back";
                EXPECT_EQ(viewOfProxy.titles(), titlesOf(before)) << name << " and back";
            }
        }
    }
}

TEST(RecordListModelTest, RepeatedKeysAreTakenWhole)
{
    RecordListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(rows({"1", "2"}));
    // Each list is set over the one before it, so the model goes into repeated keys, out of them,
    // and from one repeated key to another.
    for (const QStringList &next : {QStringList{"1", "2", "2"}, QStringList{"1", "2"},
                                    QStringList{"2", "1", "1", "3"}, QStringList{"3", "1"}}) {
        model.setRows(rows(next));
        EXPECT_EQ(model.rows(), rows(next)) << next.join(',').toStdString();
    }
}

TEST(RecordListModelTest, FilterShowsHeadersOfShownRecordsWithTheirCount)
{
    RecordListModel model;
    // Group a has two records, b has one and c has none, which covers the counts 2, 1 and 0.
    model.setRows(rows({"#a", "lamp", "kabel", "#b", "lampje", "#c"}));
    RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Writes a header as "#group(count)" and a record as its title. The source rows carry no
    // count, so the number shown comes from the proxy.
    const auto shown = [&] {
        QStringList out;
        for (int i = 0; i < proxy.rowCount(); ++i) {
            const QModelIndex index = proxy.index(i, 0);
            out.append(index.data(CardRole::Header).toBool()
                           ? QStringLiteral("#%1(%2)")
                                 .arg(index.data(CardRole::Group).toString())
                                 .arg(index.data(CardRole::Count).toInt())
                           : index.data(Qt::DisplayRole).toString());
        }
        return out;
    };
    // A header without records does not show.
    EXPECT_EQ(shown(), QStringList({"#a(2)", "lamp", "kabel", "#b(1)", "lampje"}));
    // The search ignores case and matches part of a text: "LAMP" finds both lamp and lampje but
    // not kabel, so the count of a drops from 2 to 1.
    proxy.setSearchText("LAMP");
    EXPECT_EQ(shown(), QStringList({"#a(1)", "lamp", "#b(1)", "lampje"}));
    // Counts records without headers: four rows are shown here, two of them records.
    EXPECT_EQ(proxy.recordCount(), 2);
    // Works together with the search that is still set: lamp matches the text but is in group a,
    // so lampje remains.
    proxy.setRowFilter([](const QModelIndex &i) { return i.data(CardRole::Group).toString() == "b"; });
    EXPECT_EQ(shown(), QStringList({"#b(1)", "lampje"}));
    // An empty function takes the row filter away again; the search text is a separate setting and
    // is replaced on its own.
    proxy.setRowFilter({});
    proxy.setSearchText("kabel");
    EXPECT_EQ(shown(), QStringList({"#a(1)", "kabel"}));
    // A change by row in the source is followed, headers included.
    model.setRows(rows({"#a", "lamp", "#b", "lampje", "#c", "kabel"}));
    // The search for "kabel" is still set. The record went from a to c, so the header of c, hidden
    // until now, appears and that of a disappears.
    EXPECT_EQ(shown(), QStringList({"#c(1)", "kabel"}));
}

TEST(RecordListModelTest, ViewKeysOpenDeleteAndLeave)
{
    AppTheme::apply(*qApp);
    RecordListModel model;
    model.setRows(rows({"#a", "1", "2"}));
    auto *delegate = new CardDelegate;
    // The first entry is the name by which the action is found again, both in actionRect and in
    // the signal's second argument.
    delegate->setCardActions({{"deleteButton", QIcon(), "Verwijderen"}});
    CardListView view(delegate);
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    // The clicks further down depend on the positions of the cards, so the view has to be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy opened(&view, &CardListView::openRequested);
    QSignalSpy deleted(&view, &CardListView::deleteRequested);
    QSignalSpy actions(delegate, &CardDelegate::actionTriggered);
    QSignalSpy clicked(delegate, &CardDelegate::clicked);

    view.setFocus();
    view.setCurrentIndex(model.index(0, 0)); // the header: Enter and Delete do nothing there
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentIndex().row(), 1);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Delete);
    // One opening from two presses of Enter: the press on the header gave none.
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<QModelIndex>().row(), 1);
    // Delete sends a request and leaves the model alone; row 2 is still there to be clicked below.
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).value<QModelIndex>().row(), 2);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.selectionModel()->hasSelection());

    // A click on the action reports it; elsewhere on the card it is a click on the card.
    const QRect button = view.actionRect(model.index(1, 0), "deleteButton");
    // An empty rectangle would make the click land at an arbitrary place, so the test stops here
    // if the button has no room.
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.at(0).at(1).toString(), "deleteButton");
    // 100 pixels left of the centre keeps the click on the card and away from its delete button.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.visualRect(model.index(2, 0)).center() - QPoint(100, 0));
    // Exactly one, so the earlier click on the delete button did not count as a click on the card
    // as well.
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<QModelIndex>().row(), 2);
    // A header is no card.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(0, 0)).center());
    EXPECT_EQ(clicked.count(), 1);
}

TEST(RecordListModelTest, ASubtitleBreaksAtItsSeparatorsAndAThumbnailTakesItsRoomBeforeTheTexts)
{
    AppTheme::apply(*qApp);
    // The sizes set here return in the checks below: the texts start 20 + 10 + 48 + 10 = 88 pixels
    // after the card's left margin.
    CardDelegate::Look look;
    look.badgeDiameter = 20;
    look.spacing = 10;
    look.thumbnailSize = QSize(48, 36);
    look.subtitleSeparators = {"  ·  ", "  —  "};
    RecordListModel model;
    auto *delegate = new CardDelegate(look);
    CardListView view(delegate);
    view.setModel(&model);
    // Narrow enough for the long texts to need a cut, while the readings still fit on one line.
    view.resize(360, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The parts before a separator that fit go on the first line, the rest on the second, each cut.
    const QString readings = "T max 61.0 °C  ·  ΔT 37.5 K";
    const QString description = "Verhoogde temperatuur op de aansluiting van de hoofdschakelaar, fase L2";
    const QString longPart = QString("Hoofdverdeler kelder ").repeated(4).trimmed();
    struct Case
    {
        const char *name;
        QString subtitle;
        QStringList startsOfLines; // each line starts so; a line that ends in "…" was cut
        // Runs parallel to startsOfLines: entry k tells whether line k ends in an ellipsis.
        QList<bool> cut;
    };
    // The last case shows that a part too long for the first line is cut there and does not push
    // the next part away: "ΔT 2.0 K" still gets a whole second line.
    const std::vector<Case> cases = {
        {"fits", readings, {readings}, {false}},
        {"readings and a long description",
         readings + "  —  " + description,
         {readings, "Verhoogde"},
         {false, true}},
        {"no separator", description + " " + description, {"Verhoogde"}, {true}},
        {"the first part alone too long",
         longPart + "  ·  ΔT 2.0 K",
         {"Hoofdverdeler", "ΔT 2.0 K"},
         {true, false}},
    };
    std::vector<RecordListModel::Row> rows;
    for (int i = 0; i < int(cases.size()); ++i) {
        RecordListModel::Row row;
        row.key = QString("r:%1").arg(i);
        row.values = {{Qt::DisplayRole, QString("Kaart %1").arg(i)},
                      {CardRole::Subtitle, cases[size_t(i)].subtitle},
                      {CardRole::BadgeColor, QColor(Qt::blue)}};
        // Row 0 alone gets a thumbnail, a plain red one, so that its pixels can be recognised in
        // the painted view.
        if (i == 0) {
            QImage red(48, 36, QImage::Format_ARGB32_Premultiplied);
            red.fill(Qt::red);
            row.values.insert(CardRole::Thumbnail, red);
        }
        rows.push_back(std::move(row));
    }
    model.setRows(std::move(rows));
    // Lays the cards out now instead of at a later event, because the loop below reads their
    // rectangles.
    view.doItemsLayout();
    QCoreApplication::processEvents();
    for (int i = 0; i < int(cases.size()); ++i) {
        const Case &c = cases[size_t(i)];
        const QModelIndex index = model.index(i, 0);
        const QRect item = view.visualRect(index);
        // Asks the delegate for the lines it would show in this very rectangle, so breaks and cuts
        // can be checked as text instead of as pixels.
        const QStringList lines = delegate->shownSubtitle(item, index, view.font());
        const QRect text = delegate->textRect(item, index);
        // The loop indexes the expected starts and cuts by line, so a different number of lines
        // has to stop the test first.
        ASSERT_EQ(lines.size(), c.startsOfLines.size()) << c.name << ": " << lines.join(" | ").toStdString();
        QFont subtitleFont = view.font();
        subtitleFont.setPixelSize(look.subtitlePixelSize);
        for (int k = 0; k < lines.size(); ++k) {
            EXPECT_TRUE(lines[k].startsWith(c.startsOfLines[k])) << c.name << ": " << lines[k].toStdString();
            EXPECT_EQ(lines[k].endsWith(QChar(0x2026)), c.cut[k]) << c.name << ": " << lines[k].toStdString();
            // Measured in the subtitle's own pixel size, since the view's font would give other
            // widths.
            EXPECT_LE(QFontMetrics(subtitleFont).horizontalAdvance(lines[k]), text.width()) << c.name;
        }
        // The texts start after the badge and the thumbnail; the card is as tall as its lines need.
        EXPECT_EQ(text.left(), item.left() + look.cardMargins.left() + 20 + 10 + 48 + 10) << c.name;
        const int lineHeight = QFontMetrics(subtitleFont).lineSpacing();
        // The content is as high as the taller of two things: the 36 pixel thumbnail, or the title
        // with a gap of 2 and the subtitle lines. The margins come on top of that.
        EXPECT_GE(item.height(), look.cardMargins.top() + look.cardMargins.bottom() +
                                     std::max(36, QFontMetrics(cardTitleFont(view.font())).height() + 2 +
                                                      int(lines.size()) * lineHeight))
            << c.name;
    }
    // Row 1 has two subtitle lines and row 0 has one, so the cards of one list may differ in
    // height.
    EXPECT_GT(view.visualRect(model.index(1, 0)).height(), view.visualRect(model.index(0, 0)).height());

    // The thumbnail is painted in its room; a row without one leaves the room empty.
    const QImage painted = view.viewport()->grab().toImage();
    // The grabbed image is in device pixels and the rectangles are not, so a point must be
    // multiplied by this ratio before its pixel is read.
    const qreal dpr = painted.devicePixelRatio();
    const auto colourAt = [&](int row) {
        const QRect text = delegate->textRect(view.visualRect(model.index(row, 0)), model.index(row, 0));
        // The middle of the thumbnail's room, reckoned back from the texts: 10 of spacing and half
        // of the 48 pixel width.
        const QPoint centre(text.left() - 10 - 24, text.center().y());
        return QColor(painted.pixel(centre * dpr));
    };
    EXPECT_EQ(colourAt(0), QColor(Qt::red));
    // Row 2 has no thumbnail, but its texts start just as far in, so the same point exists there
    // and must not be red.
    EXPECT_NE(colourAt(2), QColor(Qt::red));

    // Without separators a long subtitle breaks at a word, as before.
    CardDelegate::Look plainLook = look;
    plainLook.subtitleSeparators.clear();
    // Not set on a view; it is asked directly for the lines of a card the other delegate laid out.
    CardDelegate plain(plainLook);
    const QModelIndex noSeparator = model.index(2, 0);
    const QStringList words = plain.shownSubtitle(view.visualRect(noSeparator), noSeparator, view.font());
    // The same text gave one cut line with separators set. Without them it runs on: the first line
    // ends at a whole word and the second takes the cut.
    ASSERT_EQ(words.size(), 2) << words.join(" | ").toStdString();
    EXPECT_FALSE(words[0].endsWith(QChar(0x2026)));
    EXPECT_TRUE(words[1].endsWith(QChar(0x2026)));
}
