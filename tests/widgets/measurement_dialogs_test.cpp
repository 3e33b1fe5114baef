// The group and reading dialogs, driven with keys and clicks.
#include "support/measurement_ui.h"
#include "support/page_test_support.h"
#include "widgets/app_theme.h"
#include "widgets/group_edit_dialog.h"
#include "widgets/reading_edit_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using measurementui::choose;
using measurementui::typeInto;

namespace {

// Builds a stored reading for the dialog to open, which makes its title "Meting bewerken". The
// default punt "4" is the value the templated test expects back unchanged after saving.
MeasurementReading reading(const QString &type, QList<MeasurementValue> values, const QString &punt = "4")
{
    MeasurementReading::Fields f;
    f.id = 12;
    f.puntNummer = punt;
    f.metingType = type;
    f.waarden = std::move(values);
    f.volgorde = 3;
    return MeasurementReading(5, f);
}

// Joins the three parts of each value into one string, such as "Zi-L1-N=0,31[mΩ]", so a single
// list comparison checks order, number and content together. A field left empty still shows up, as
// in "Zi-L1-L2=[Ω]".
QStringList valuesOf(const ReadingEditResult &r)
{
    QStringList out;
    for (const MeasurementValue &v : r.waarden)
        out << v.l() + "=" + v.v() + "[" + v.u() + "]";
    return out;
}

// Keeps the order of the rows, so a comparison also checks how the template sorts its fields.
QStringList fieldLabels(const ReadingEditDialog &d)
{
    QStringList out;
    for (const auto &row : d.templateRows())
        out << row.label;
    return out;
}

class MeasurementDialogsTest : public ::testing::Test
{
protected:
    // Runs before each test, so every dialog below is built with the theme already applied.
    void SetUp() override { AppTheme::apply(*qApp); }
};

} // namespace

TEST_F(MeasurementDialogsTest, GroupDialogAnswersItsTextsTrimmed)
{
    MeasurementGroup::Fields f;
    f.omschrijving = "Keuken";
    f.groepNummer = "2";
    f.puntNummer = "7";
    const MeasurementGroup group(1, f);

    GroupEditDialog edit(group);
    edit.show();
    EXPECT_EQ(edit.windowTitle(), "Groep bewerken");
    EXPECT_EQ(edit.omschrijvingField()->text(), "Keuken");
    // The spaces are part of the input and must be gone from the answer. The capital has to land
    // on the first letter, not on the first character, which is a space here.
    typeInto(edit.omschrijvingField(), "  badkamer ");
    typeInto(edit.groepField(), " 3 ");
    typeInto(edit.puntField(), "8  ");
    pagetest::screenshot(&edit, "group_edit_dialog");
    QTest::mouseClick(edit.saveButton(), Qt::LeftButton);
    // A fatal check, because the lines below dereference the optional and an empty one would be
    // undefined behaviour.
    ASSERT_TRUE(edit.answer().has_value());
    EXPECT_EQ(edit.answer()->omschrijving, "Badkamer"); // sentence capital while typing
    EXPECT_EQ(edit.answer()->groepNummer, "3");
    EXPECT_EQ(edit.answer()->puntNummer, "8");

    GroupEditDialog add(std::nullopt);
    add.show();
    EXPECT_EQ(add.windowTitle(), "Groep toevoegen");
    // Blank input does not block saving: spaces trim down to an empty string, and the two
    // untouched fields answer empty strings as well.
    typeInto(add.omschrijvingField(), "   ");
    QTest::mouseClick(add.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(add.answer().has_value());
    EXPECT_EQ(add.answer()->omschrijving, "");
    EXPECT_EQ(add.answer()->groepNummer, "");
    EXPECT_EQ(add.answer()->puntNummer, "");

    GroupEditDialog cancelled(group);
    cancelled.show();
    QTest::mouseClick(cancelled.cancelButton(), Qt::LeftButton);
    // An empty optional means cancelled. That keeps it apart from the case above, where a save
    // without texts gives an answer with empty strings.
    EXPECT_FALSE(cancelled.answer().has_value());
}

TEST_F(MeasurementDialogsTest, TemplatedReadingOpensFilledAndSavesOneValuePerField)
{
    // The type text holds both choices: it must split into "Zi/Zs 3 fase" and "B16A", although the
    // shorter type "Zi/Zs" also matches its start. The values are chosen to be awkward: one label
    // is not in the template, one unit is not offered, and two template fields have no value.
    ReadingEditDialog dialog(
        reading("Zi/Zs 3 fase B16A",
                {MeasurementValue("Zi-L1-N", "0,31", "mΩ"), MeasurementValue("Zi-L2-N", "0,4", "kΩ"),
                 MeasurementValue("Onbekend", "9", "V"), MeasurementValue("Zi-L1-PE", "1,2", "Ω")}));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Meting bewerken");
    EXPECT_EQ(dialog.chosenType(), "Zi/Zs 3 fase");
    EXPECT_EQ(dialog.typeChoice()->currentChoice(), QStringLiteral("Zi/Zs 3 fase"));
    ASSERT_NE(dialog.subTypeChoice(), nullptr);
    EXPECT_EQ(dialog.subTypeChoice()->label(), "Zekering");
    EXPECT_EQ(dialog.subTypeChoice()->currentChoice(), QStringLiteral("B16A"));
    // The rows come from the template and not from the stored values. "Onbekend" therefore gets no
    // row, and Zi-L3-N and Zi-L1-L2 get an empty one.
    EXPECT_EQ(fieldLabels(dialog), QStringList({"Zi-L1-N", "Zi-L2-N", "Zi-L3-N", "Zi-L1-L2", "Zi-L1-PE"}));
    const auto &rows = dialog.templateRows();
    EXPECT_EQ(rows[0].value->text(), "0,31");
    EXPECT_EQ(rows[0].unitChoice->currentChoice(), QStringLiteral("mΩ"));
    EXPECT_EQ(rows[1].unitChoice->currentChoice(), QStringLiteral("Ω")); // kΩ is not offered
    EXPECT_EQ(rows[2].value->text(), "");
    // mΩ is listed first, yet the row with the unknown unit above fell back to Ω, so the fallback
    // is not simply the first entry.
    EXPECT_EQ(rows[0].unitChoice->entries(), QStringList({"mΩ", "Ω"}));
    pagetest::screenshot(&dialog, "reading_edit_dialog_template");

    typeInto(rows[2].value, "0,5");
    ASSERT_TRUE(choose(rows[2].unitChoice, "mΩ"));
    // Another sub type changes only the end of the type text; the values already typed in the rows
    // must survive it.
    ASSERT_TRUE(choose(dialog.subTypeChoice(), "C20A"));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.answer().has_value());
    EXPECT_EQ(dialog.answer()->metingType, "Zi/Zs 3 fase C20A");
    EXPECT_EQ(dialog.answer()->puntNummer, "4");
    // Five fields give five values in template order. Zi-L1-L2 was never filled in and is saved
    // with an empty value and its unit.
    EXPECT_EQ(valuesOf(*dialog.answer()),
              QStringList({"Zi-L1-N=0,31[mΩ]", "Zi-L2-N=0,4[Ω]", "Zi-L3-N=0,5[mΩ]", "Zi-L1-L2=[Ω]",
                           "Zi-L1-PE=1,2[Ω]"}));
}

TEST_F(MeasurementDialogsTest, TypeListAndTemplates)
{
    ReadingEditDialog dialog(std::nullopt);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Meting toevoegen");
    EXPECT_EQ(dialog.typeChoice()->entries(),
              QStringList({"Handmatig (vrije invoer)", "RCD", "Riso", "Zi/Zs", "Zi/Zs 3 fase"}));
    // Without a reading the dialog starts in free input with one empty row. Its remove button is
    // disabled, since at least one row has to stay.
    EXPECT_EQ(dialog.chosenType(), ReadingEditDialog::freeInput);
    ASSERT_EQ(dialog.freeRows().size(), 1);
    EXPECT_FALSE(dialog.freeRows()[0].remove->isEnabled());

    ASSERT_TRUE(choose(dialog.typeChoice(), "RCD"));
    EXPECT_FALSE(dialog.freeTypeField()->isVisibleTo(&dialog));
    ASSERT_NE(dialog.subTypeChoice(), nullptr);
    EXPECT_EQ(dialog.subTypeChoice()->label(), "Nominale lekstroom");
    EXPECT_EQ(dialog.subTypeChoice()->currentChoice(), QStringLiteral("30 mA"));
    EXPECT_EQ(dialog.subTypeChoice()->entries(), QStringList({"30 mA", "100 mA", "300 mA [S]", "500 mA"}));
    ASSERT_EQ(dialog.templateRows().size(), 1);
    // A field with a single fixed unit shows it as text and has no unit choice. Code that walks
    // the rows must check which of the two pointers is set.
    EXPECT_EQ(dialog.templateRows()[0].unitChoice, nullptr);
    ASSERT_NE(dialog.templateRows()[0].unitText, nullptr);
    EXPECT_EQ(dialog.templateRows()[0].unitText->text(), "msec");

    // Switches from one template straight to another. The sub type choice and the rows are asked
    // from the dialog again afterwards, not kept from the RCD template.
    ASSERT_TRUE(choose(dialog.typeChoice(), "Riso"));
    EXPECT_EQ(dialog.subTypeChoice()->label(), "Spanning");
    EXPECT_EQ(dialog.templateRows()[0].unitChoice->entries(), QStringList({"MΩ", "Ω"}));
    EXPECT_EQ(dialog.templateRows()[0].unitChoice->currentChoice(), QStringLiteral("MΩ"));
    typeInto(dialog.puntField(), " 9 ");
    // Row 3 is L1-PE. The minus sign and the decimal point must come back exactly as typed, next
    // to the decimal commas used elsewhere.
    typeInto(dialog.templateRows()[3].value, "-2.5");
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.answer().has_value());
    // No voltage was chosen in this test, so "250 V" is the preselected sub type added to "Riso".
    EXPECT_EQ(dialog.answer()->metingType, "Riso 250 V");
    EXPECT_EQ(dialog.answer()->puntNummer, "9");
    EXPECT_EQ(valuesOf(*dialog.answer()),
              QStringList({"L1-N=[MΩ]", "L2-N=[MΩ]", "L3-N=[MΩ]", "L1-PE=-2.5[MΩ]", "N-PE=[MΩ]"}));
}

TEST_F(MeasurementDialogsTest, FreeInputRowsAndSwitchingBack)
{
    // A voltage outside the table opens in free input with its text.
    ReadingEditDialog opened(reading("Riso 750 V", {MeasurementValue("L1-N", "5", "MΩ")}));
    opened.show();
    EXPECT_EQ(opened.chosenType(), ReadingEditDialog::freeInput);
    EXPECT_EQ(opened.freeTypeField()->text(), "Riso 750 V");
    ASSERT_EQ(opened.freeRows().size(), 1);
    EXPECT_EQ(opened.freeRows()[0].value->text(), "5");

    ReadingEditDialog dialog(std::nullopt);
    dialog.show();
    typeInto(dialog.freeTypeField(), "isolatie");
    typeInto(dialog.freeRows()[0].label, "spanning");
    typeInto(dialog.freeRows()[0].value, "230");
    typeInto(dialog.freeRows()[0].unit, "V");
    QTest::mouseClick(dialog.addRowButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.freeRows().size(), 2);
    // With a second row present both buttons are enabled, including the one of the first row that
    // was disabled while it stood alone.
    EXPECT_TRUE(dialog.freeRows()[0].remove->isEnabled());
    EXPECT_TRUE(dialog.freeRows()[1].remove->isEnabled());
    typeInto(dialog.freeRows()[1].value, "12"); // value without label: not saved
    QTest::mouseClick(dialog.addRowButton(), Qt::LeftButton);
    typeInto(dialog.freeRows()[2].label, "weg");
    // The removed row has a label, so it would have been saved had it stayed; its absence from the
    // answer below comes from the removal.
    QTest::mouseClick(dialog.freeRows()[2].remove, Qt::LeftButton);
    ASSERT_EQ(dialog.freeRows().size(), 2);
    pagetest::screenshot(&dialog, "reading_edit_dialog_free");

    // A detour through a template: the "0,2" typed there must not reach the answer, while the free
    // rows must still hold their texts on return.
    ASSERT_TRUE(choose(dialog.typeChoice(), "Zi/Zs"));
    typeInto(dialog.templateRows()[0].value, "0,2");
    ASSERT_TRUE(choose(dialog.typeChoice(), ReadingEditDialog::freeInput));
    // Free input has no sub type, so the pointer is null and callers must check it before use.
    EXPECT_EQ(dialog.subTypeChoice(), nullptr);
    EXPECT_TRUE(dialog.templateRows().isEmpty());
    EXPECT_EQ(dialog.freeRows()[0].label->text(), "Spanning");
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.answer().has_value());
    EXPECT_EQ(dialog.answer()->metingType, "Isolatie");
    // One value remains of everything typed: the second row lacks a label, the third was removed
    // and the template value was left behind.
    EXPECT_EQ(valuesOf(*dialog.answer()), QStringList({"Spanning=230[V]"}));

    // A lone row cannot be removed.
    ReadingEditDialog lone(std::nullopt);
    lone.show();
    typeInto(lone.freeRows()[0].label, "a");
    // The row has a label by now, so it is the disabled button that protects it and not its being
    // empty.
    QTest::mouseClick(lone.freeRows()[0].remove, Qt::LeftButton);
    EXPECT_EQ(lone.freeRows().size(), 1);
    // Escape ends the dialog like the cancel button does, without an answer.
    QTest::keyClick(&lone, Qt::Key_Escape);
    EXPECT_FALSE(lone.answer().has_value());
}
