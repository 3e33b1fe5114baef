// The measurement group rows: a tree of groups with their readings and "Meting toevoegen",
// brought to new readings or a new group list by row, under Qt's model tester.
#include "screens/switchboards/measurement_group_model.h"
#include "widgets/card_list_roles.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

// The id also serves as group number and order, so group(3, "Zolder") gets groepNummer "3" and
// volgorde 3. The point number is left unset, which is why the subtitle expected further down
// reads "L1 P" with nothing after the P.
MeasurementGroup group(qint64 id, const QString &omschrijving, const QString &label = "Werkmap")
{
    MeasurementGroup::Fields f;
    f.id = id;
    f.omschrijving = omschrijving;
    f.label = label;
    f.groepNummer = QString::number(id);
    f.volgorde = id;
    return MeasurementGroup(1, f);
}

// "id:type" readings of a group, in that order.
std::vector<MeasurementReading> readings(qint64 groupId, const QStringList &spec)
{
    // The result keeps the order of spec, and the tests rely on that when they compare the model's
    // rows with the same list.
    std::vector<MeasurementReading> out;
    for (const QString &item : spec) {
        MeasurementReading::Fields f;
        // section(':', 0, 0) is the text before the first colon and section(':', 1) is everything
        // after it, so "11:Riso" gives id 11 and type "Riso".
        f.id = item.section(':', 0, 0).toLongLong();
        f.metingType = item.section(':', 1);
        f.puntNummer = item.section(':', 0, 0);
        // The value is the same for every reading, so two readings with one id differ in their
        // type alone. That is how the "one edited" case makes a changed row.
        f.waarden = {MeasurementValue("L1-N", "250", "MΩ")};
        out.push_back(MeasurementReading(groupId, f));
    }
    return out;
}

// The rows below a group as "id:type", then "+" for "Meting toevoegen".
QStringList childRows(const MeasurementGroupModel &model, qint64 groupId)
{
    // An invalid parent stands for the root of the model, so a groupId the model does not hold
    // would list the group rows instead of nothing. The tests call this for groups they expect to
    // be there.
    const QModelIndex parent = model.groupIndex(groupId);
    QStringList out;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // Checks the way back from child to parent for each row, which a plain comparison of texts
        // would not notice.
        EXPECT_EQ(index.parent(), parent);
        // The add row is told apart by its kind and not by its text, since it has no record id to
        // print.
        if (model.kindOf(index) == MeasurementGroupModel::RowKind::AddReading)
            out << "+";
        else
            out << index.data(CardRole::RecordId).toString() + ":" + index.data(Qt::DisplayRole).toString();
    }
    return out;
}

// The model tester is attached while the model is still empty, so it follows setGroups and every
// later change. It must stay declared after the model: members are destroyed in reverse order, so
// the tester goes before the model it watches. With Fatal reporting the first inconsistency ends
// the test program.
struct Fixture
{
    MeasurementGroupModel model{{"measurement_group_", true}};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    Fixture()
    {
        // Group 2 gets no entry here, so the model has to cope with a group for which no readings
        // are given.
        QHash<qint64, std::vector<MeasurementReading>> held;
        held.insert(1, readings(1, {"11:Riso", "12:Zs"}));
        held.insert(3, readings(3, {"31:Riso"}));
        model.setGroups({group(1, "Kelder"), group(2, ""), group(3, "Zolder")}, held);
    }
};

} // namespace

// Reads the starting tree through the roles a view would use. Group 2 covers two edge cases: its
// empty omschrijving is shown as "(naamloos)", and without readings it still has the add row as
// its one child.
TEST(MeasurementGroupModelTest, GroupsWithTheirReadingsAndTheAddRow)
{
    Fixture f;
    ASSERT_EQ(f.model.rowCount(), 3);
    EXPECT_EQ(childRows(f.model, 1), QStringList({"11:Riso", "12:Zs", "+"}));
    EXPECT_EQ(childRows(f.model, 2), QStringList({"+"}));
    const QModelIndex kelder = f.model.groupIndex(1);
    EXPECT_EQ(kelder.data(Qt::DisplayRole), "Kelder");
    EXPECT_EQ(f.model.groupIndex(2).data(Qt::DisplayRole), "(naamloos)");
    // Built from the label, "L" with the group number, "P" with the point number and the count of
    // readings. The add row is not counted: group 1 has three child rows but "2 meting(en)".
    EXPECT_EQ(kelder.data(CardRole::Subtitle), "Werkmap · L1 P · 2 meting(en)");
    EXPECT_EQ(kelder.data(CardRole::Key), "measurement_group_1");
    const QModelIndex reading = f.model.readingIndex(12);
    EXPECT_EQ(reading.parent(), kelder);
    EXPECT_EQ(reading.data(MeasurementRole::Point), "#12");
    // Label and value are separated by a space, while the unit follows the value directly: "L1-N",
    // "250" and "MΩ" become "L1-N 250MΩ".
    EXPECT_EQ(reading.data(CardRole::Subtitle), "L1-N 250MΩ");
    EXPECT_EQ(reading.data(CardRole::Key), "measurement_reading_12");
    EXPECT_EQ(reading.data(MeasurementRole::GroupId).toLongLong(), 1);
    EXPECT_EQ(f.model.index(2, 0, kelder).data(Qt::DisplayRole), "Meting toevoegen");
}

// A group's new readings change its rows alone: the ones that came are inserted, the ones that
// went removed, a changed one reported; the group's row reports its new count.
TEST(MeasurementGroupModelTest, NewReadingsChangeTheirGroupsRowsAlone)
{
    // Each case replaces the fixture's 11:Riso and 12:Zs by the complete list in next. The numbers
    // count signals and not rows in a range, so "all deleted" expects two removals of one row. In
    // the last case 12 goes and 14 comes, which gives one of each.
    const struct
    {
        const char *what;
        QStringList next;
        int inserted, removed;
        // Speaks of the reading rows only. The group's own row is expected to report a change in
        // every case, even in "one edited", where its count stays at 2.
        bool rowChanged;
    } cases[] = {
        {"one added at the end", {"11:Riso", "12:Zs", "13:Riso"}, 1, 0, false},
        {"one deleted", {"12:Zs"}, 0, 1, false},
        {"one edited", {"11:Spanning", "12:Zs"}, 0, 0, true},
        {"all deleted", {}, 0, 2, false},
        {"one deleted, one added", {"11:Riso", "14:Nieuw"}, 1, 1, false},
    };
    for (const auto &c : cases) {
        Fixture f;
        // A persistent index follows its row through inserts and removals but becomes invalid when
        // the model is reset or the row goes. If it is still valid at the end, the row in group 3
        // was not made again.
        const QPersistentModelIndex zolderReading = f.model.readingIndex(31);
        QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        // False would mean the group was not found, and the checks below would then say nothing,
        // so the test stops here.
        ASSERT_TRUE(f.model.setReadings(1, readings(1, c.next))) << c.what;
        QStringList expected = c.next;
        expected << "+";
        EXPECT_EQ(childRows(f.model, 1), expected) << c.what;
        EXPECT_EQ(resets.count(), 0) << c.what;
        EXPECT_EQ(inserted.count(), c.inserted) << c.what;
        EXPECT_EQ(removed.count(), c.removed) << c.what;
        // The first argument of both signals is the parent of the rows, which pins each insert and
        // removal to group 1.
        for (const QSignalSpy *spy : {&inserted, &removed})
            for (const QList<QVariant> &signal : *spy)
                EXPECT_EQ(signal[0].value<QModelIndex>(), f.model.groupIndex(1)) << c.what;
        bool rowChanged = false, groupChanged = false;
        for (const QList<QVariant> &signal : changed) {
            // The first argument of dataChanged is the top left index. It is either the group's
            // row itself or, when its parent is that row, one of the readings.
            const QModelIndex top = signal[0].value<QModelIndex>();
            groupChanged |= top == f.model.groupIndex(1);
            rowChanged |= top.parent() == f.model.groupIndex(1);
            EXPECT_TRUE(top == f.model.groupIndex(1) || top.parent() == f.model.groupIndex(1)) << c.what;
        }
        EXPECT_TRUE(groupChanged) << c.what;
        EXPECT_EQ(rowChanged, c.rowChanged) << c.what;
        EXPECT_EQ(f.model.groupIndex(1).data(CardRole::Subtitle),
                  "Werkmap · L1 P · " + QString::number(c.next.size()) + " meting(en)")
            << c.what;
        EXPECT_TRUE(zolderReading.isValid()) << c.what;
        EXPECT_EQ(f.model.readingsOf(1).size(), size_t(c.next.size())) << c.what;
    }
    // Group 9 is not in the model, so its readings are turned down with false instead of making a
    // group for them.
    Fixture f;
    EXPECT_FALSE(f.model.setReadings(9, readings(9, {"91:Riso"})));
}

// A new group list: the groups that went are removed with their readings, new ones inserted
// with the readings given, a changed one reported; the rows of the others stay.
TEST(MeasurementGroupModelTest, ANewGroupListChangesTheRowsItTouches)
{
    // The new list keeps group 1 as it was, drops group 2, renames group 3 and adds group 4, so
    // each kind of change happens once.
    Fixture f;
    const QPersistentModelIndex zolder = f.model.groupIndex(3);
    const QPersistentModelIndex kelderReading = f.model.readingIndex(11);
    QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    // Only the new group's readings are handed over. Groups 1 and 3 have no entry here and must
    // keep the readings they already had.
    QHash<qint64, std::vector<MeasurementReading>> added;
    added.insert(4, readings(4, {"41:Riso"}));
    f.model.syncGroups({group(1, "Kelder"), group(3, "Zolder boven"), group(4, "Nieuw")}, added);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(removed.count(), 1);
    // The second argument is the first row of the range. Group 2 stood at row 1.
    EXPECT_EQ(removed[0][1].toInt(), 1);
    ASSERT_EQ(inserted.count(), 1);
    // With group 2 gone two groups are left, so the new one lands at row 2. Inserting before the
    // removal would report row 3 instead.
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    // Kelder comes in with equal fields and must not be reported; the one signal belongs to the
    // renamed group.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), QModelIndex(zolder));
    EXPECT_EQ(zolder.row(), 1);
    EXPECT_EQ(zolder.data(Qt::DisplayRole), "Zolder boven");
    EXPECT_TRUE(kelderReading.isValid());
    EXPECT_EQ(childRows(f.model, 3), QStringList({"31:Riso", "+"}));
    EXPECT_EQ(childRows(f.model, 4), QStringList({"41:Riso", "+"}));
    EXPECT_FALSE(f.model.groupIndex(2).isValid());
    EXPECT_TRUE(f.model.readingsOf(2).empty());

    // Groups in another order (no action makes one): the rows are made again, readings kept.
    f.model.syncGroups({group(4, "Nieuw"), group(1, "Kelder"), group(3, "Zolder boven")}, {});
    // The spy has counted since the start of the test, so this is the first and only reset. The
    // hash passed was empty, yet the readings of groups 1 and 4 are expected back under their
    // moved rows.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(f.model.groupIndex(4).row(), 0);
    EXPECT_EQ(childRows(f.model, 1), QStringList({"11:Riso", "12:Zs", "+"}));
    EXPECT_EQ(childRows(f.model, 4), QStringList({"41:Riso", "+"}));
}
