// The findings picker driven like a user: group and description columns, search, the empty texts,
// the tapped finding as result, and the mapping of qualifications to classifications.
#include "screens/library/constateringen_picker.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The explanation is derived from the id, so a test can tell which finding came back: id 5 carries
// "Uitleg 5".
RapportConstatering finding(qint64 id, const QString &groep, const QString &beschrijving,
                            const QString &tekst = {}, const QString &kwalificatie = QStringLiteral("Ge"))
{
    return RapportConstatering({.id = id,
                                .groep = groep,
                                .beschrijving = beschrijving,
                                .tekst = tekst,
                                .kwalificatie = kwalificatie,
                                .toelichting = QStringLiteral("Uitleg %1").arg(id)});
}

// The library as a caller loads it: ordered by group, then description.
std::vector<RapportConstatering> library()
{
    // The rows cover the special cases: 1 has no group, 3 and 4 share group and description but
    // differ in text, 5 has no text and 6 has no description.
    return {finding(1, "", "Zonder groep", "Los", "NO"),
            finding(2, "Aarding", "Geen aarding", "Aardgeleider ontbreekt.", "Er"),
            finding(3, "Verlichting", "Lamp defect", "De lamp brandt niet.", "Or"),
            finding(4, "Verlichting", "Lamp defect", "Tweede lamp.", "Bl"),
            finding(5, "Verlichting", "Armatuur los", "", "Ge"),
            finding(6, "Leeg", "", "Alleen tekst", "Ge")};
}

// Clicks the first row with this text. A row without text of its own is compared by its accessible
// text, so such a row can be tapped as well.
void tap(QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        const QString shown =
            item->text().isEmpty() ? item->data(Qt::AccessibleTextRole).toString() : item->text();
        if (shown == text) {
            // Scrolled into view first, because a click outside the visible viewport would not hit
            // the row.
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            return;
        }
    }
    // Marks the test as failed without stopping it, so the checks after the tap still run and
    // report.
    ADD_FAILURE() << "no row " << text.toStdString();
}

// The result list: a header row shows its group label, a finding its description.
void tap(QListView *list, const QString &text)
{
    // QListWidget derives from QListView, so the pointer type at the call decides between the two
    // overloads. When a text occurs twice, the first row is taken.
    const QAbstractItemModel *model = list->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex index = model->index(i, 0);
        if (index.data(Qt::DisplayRole).toString() == text) {
            list->scrollTo(index);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
            return;
        }
    }
    ADD_FAILURE() << "no row " << text.toStdString();
}

// Opens a picker on the sample library. The window is its parent and owns it, so the raw pointer
// is valid as long as this object lives.
struct Shown
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ConstateringenPicker *picker;
    Shown()
    {
        AppTheme::apply(*qApp);
        window->resize(1000, 760);
        window->show();
        picker = new ConstateringenPicker(library(), window.get());
        // Tests read result() and chosen() after the picker has closed, so closing must not delete
        // it.
        picker->setAttribute(Qt::WA_DeleteOnClose, false);
        // open() returns at once, which leaves the test free to drive the dialog; the static
        // pick() returns after it has closed.
        picker->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(picker));
    }
};

} // namespace

TEST(ConstateringenPickerTest, GroupAndDescriptionColumns)
{
    Shown s;
    ConstateringenPicker *p = s.picker;
    // The groups are sorted, and the finding without a group, loaded first, appears last under a
    // dash.
    EXPECT_EQ(p->groepEntries(), QStringList({"Aarding", "Leeg", "Verlichting", "—"}));
    EXPECT_TRUE(p->beschrijvingEntries().isEmpty());
    EXPECT_EQ(p->beschrijvingEmptyText(), "Kies eerst een groep");
    // Headers are marked with "# ". Inside a group the findings keep the order in which they were
    // loaded: "Lamp defect" stands before "Armatuur los" here, while the description column sorts
    // them the other way round.
    EXPECT_EQ(p->resultRows(),
              QStringList({"# Aarding", "Geen aarding", "# Leeg", "", "# Verlichting", "Lamp defect",
                           "Lamp defect", "Armatuur los", "# —", "Zonder groep"}));

    struct Step
    {
        const char *column; // "g" group, "b" description
        QString text;
        QStringList beschrijvingen;
        QString beschrijvingEmpty;
        // Left empty, the result rows are not compared for that step.
        QStringList results;
    };
    // The steps build on each other, so their order matters. Tapping a chosen entry again lifts
    // the choice: the second "Lamp defect" brings "Armatuur los" back, and the second dash empties
    // the description column.
    const std::vector<Step> steps = {
        {"g",
         "Verlichting",
         {"Armatuur los", "Lamp defect"},
         "",
         {"# Verlichting", "Lamp defect", "Lamp defect", "Armatuur los"}},
        {"b",
         "Lamp defect",
         {"Armatuur los", "Lamp defect"},
         "",
         {"# Verlichting", "Lamp defect", "Lamp defect"}},
        {"b",
         "Lamp defect",
         {"Armatuur los", "Lamp defect"},
         "",
         {"# Verlichting", "Lamp defect", "Lamp defect", "Armatuur los"}},
        {"g", "Leeg", {}, "Geen omschrijvingen", {"# Leeg", ""}},
        {"g", "—", {"Zonder groep"}, "", {"# —", "Zonder groep"}},
        {"g", "—", {}, "Kies eerst een groep", {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.text.toStdString());
        tap(std::string(step.column) == "g" ? p->groepList() : p->beschrijvingList(), step.text);
        EXPECT_EQ(p->beschrijvingEntries(), step.beschrijvingen);
        EXPECT_EQ(p->beschrijvingEmptyText(), step.beschrijvingEmpty);
        if (!step.results.isEmpty()) {
            EXPECT_EQ(p->resultRows(), step.results);
        }
    }
    // With no choice left the full list is back: 6 findings and 4 group headers make 10 rows.
    EXPECT_EQ(p->resultRows().size(), 10);
}

TEST(ConstateringenPickerTest, SearchSkipsTheQualificationAndReportsNoResults)
{
    Shown s;
    ConstateringenPicker *p = s.picker;
    EXPECT_TRUE(p->searchField()->hasFocus());
    QTest::keyClicks(p->searchField(), "gering");
    // The message shows the search text with a capital, although it was typed in lower case.
    EXPECT_EQ(p->noResultsText(), "Geen resultaten voor \"Gering\".");
    // Without clearing, the next word would be appended to the first one.
    p->searchField()->clear();
    QTest::keyClicks(p->searchField(), "lamp");
    // Findings 3 and 4 match; "Armatuur los" in the same group does not contain the word and drops
    // out.
    EXPECT_EQ(p->resultRows(), QStringList({"# Verlichting", "Lamp defect", "Lamp defect"}));
    EXPECT_TRUE(p->noResultsText().isEmpty());
    // The columns are not narrowed by the search; a description outside it gives no results.
    EXPECT_EQ(p->groepEntries().size(), 4);
    tap(p->groepList(), "Verlichting");
    // The search still holds while the columns are used, and a finding has to satisfy both. This
    // description does not contain "lamp", so nothing is left.
    tap(p->beschrijvingList(), "Armatuur los");
    EXPECT_EQ(p->noResultsText(), "Geen resultaten voor \"Lamp\".");
}

TEST(ConstateringenPickerTest, TappingAFindingReturnsItClosingReturnsNothing)
{
    {
        Shown s;
        tap(s.picker->groepList(), "Verlichting");
        tap(s.picker->resultList(), "Armatuur los");
        EXPECT_EQ(s.picker->result(), QDialog::Accepted);
        ASSERT_TRUE(s.picker->chosen().has_value());
        // The id shows that the tapped row led to the right finding, and the explanation that the
        // whole record was returned.
        EXPECT_EQ(s.picker->chosen()->id(), 5);
        EXPECT_EQ(s.picker->chosen()->toelichting(), "Uitleg 5");
    }
    {
        Shown s;
        tap(s.picker->resultList(), "Aarding"); // a header is no finding
        EXPECT_TRUE(s.picker->isVisible());
        QTest::mouseClick(s.picker->findChild<QToolButton *>("pickerClose"), Qt::LeftButton);
        EXPECT_FALSE(s.picker->isVisible());
        EXPECT_FALSE(s.picker->chosen().has_value());
    }
    // Through the static call: Escape gives nothing.
    QWidget owner;
    owner.resize(900, 700);
    owner.show();
    // pick() returns after the dialog has closed, so what closes it must be arranged before the
    // call.
    uitest::whenShown<ConstateringenPicker>(
        [](ConstateringenPicker *p) { QTest::keyClick(p, Qt::Key_Escape); });
    EXPECT_FALSE(ConstateringenPicker::pick(&owner, library()).has_value());
    uitest::whenShown<ConstateringenPicker>(
        [](ConstateringenPicker *p) { tap(p->resultList(), "Geen aarding"); });
    const auto picked = ConstateringenPicker::pick(&owner, library());
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->id(), 2);
    // Finding 2 was made with "Er", which maps to "Rd".
    EXPECT_EQ(mapKwalificatie(picked->kwalificatie()), "Rd");
}

TEST(ConstateringenPickerTest, MapKwalificatie)
{
    // The codes are compared exactly and with their case. Anything unknown falls back to "Ge":
    // "er" and "no" in lower case, a written-out word, an empty text and "X".
    const std::vector<std::pair<QString, QString>> cases = {
        {"Er", "Rd"}, {"Or", "Or"},      {"Ge", "Ge"}, {"Bl", "Bl"}, {"NO", "Pa"},
        {"er", "Ge"}, {"Ernstig", "Ge"}, {"", "Ge"},   {"no", "Ge"}, {"X", "Ge"}};
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(mapKwalificatie(code), expected) << code.toStdString();
}

// Writes the picker to ROVELIN_SCREENSHOT_DIR; skipped without it.
TEST(ConstateringenPickerTest, Screenshot)
{
    const QString dir = qEnvironmentVariable("ROVELIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ROVELIN_SCREENSHOT_DIR to write the screenshot";
    Shown s;
    tap(s.picker->groepList(), "Verlichting");
    // Gives the picker time to repaint after the tap before the picture is taken.
    QTest::qWait(100);
    s.picker->grab().save(dir + "/constateringen_picker.png");
}
