// The introduction page, driven as a user drives it, with the database read back.
#include "l10n/app_localizations.h"
#include "models/general_data.h"
#include "models/report_template.h"
#include "models/title_page.h"
#include "screens/inspection/inleiding_page.h"
#include "support/page_test_support.h"
#include "support/qt_print.h"
#include "widgets/app_bar.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/snack_bar.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using menutest::db;
using menutest::DialogAnswerer;
using Screen = pagetest::PageScreen<InleidingPage>;

namespace {

const QString kTemplate = QStringLiteral(
    "In opdracht van [OPDRACHTGEVER] te [PLAATS OPDRACHTGEVER] is op [INSPECTIEDATUM] door "
    "[INSPECTIEBEDRIJF] een "
    "inspectie uitgevoerd in het pand aan de [NAAM INSPECTIEADRES] te [PLAATS INSPECTIE ADRES] (project "
    "[PROJECTNR]).");

void useTemplate(const QString &type, const QString &inleiding)
{
    db().deleteAllReportTemplates();
    ReportTemplateFields f;
    f.typeRapport = type;
    f.rapporttitel = type + " rapport";
    f.inleiding = inleiding;
    db().insertReportTemplate(ReportTemplate(f));
}

qint64 inspection(const QString &type, const QString &inleiding = QString())
{
    const qint64 id = db().createInspection();
    InspectionDetailChanges d;
    d.typeRapport = type;
    d.inleiding = inleiding;
    db().insertInspectionDetail(InspectionDetail(id).copyWith(d));
    return id;
}

void fillGeneralDataAndTitlePage(qint64 id)
{
    GeneralDataChanges g;
    g.clientCompany = "Acme BV";
    g.clientCity = "Utrecht";
    g.inspectorCompany = "Keur BV";
    g.inspectionAddressStreet = "Stationsweg 1";
    g.inspectionAddressName = "Kantoor";
    g.inspectionAddressPostalCode = "3511 AB";
    g.inspectionAddressCity = "Utrecht";
    db().insertGeneralData(GeneralData(id).copyWith(g));
    TitlePageChanges t;
    t.inspectionDate = "07-03-2025";
    t.inspectionDateEnd = "09-03-2025";
    t.projectNumber = "P-17";
    db().updateTitlePage(db().getOrCreateTitlePage(id).copyWith(t));
}

QString stored(qint64 id)
{
    return db().getInspectionDetail(id)->inleiding();
}

// Presses the reload action and answers its question with the button of that text.
bool reload(InleidingPage &page, const QString &answer)
{
    DialogAnswerer answerer([answer](QDialog *dialog) {
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == answer)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    QTest::mouseClick(page.reloadButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    return answerer.asked();
}

} // namespace

TEST(InleidingPageTest, OpeningCreatesTheDetailsAndShowsTheText)
{
    const qint64 id = db().createInspection();
    ASSERT_FALSE(db().getInspectionDetail(id).has_value());
    Screen screen(new InleidingPage(id, db()));
    ASSERT_TRUE(db().getInspectionDetail(id).has_value());
    EXPECT_EQ(db().getInspectionDetail(id)->typeRapport(), "");
    EXPECT_EQ(stored(id), "");
    EXPECT_EQ(screen.page->appBar()->title(), "Inleiding");
    EXPECT_EQ(screen.page->textField()->label(), "Inleiding");
    EXPECT_TRUE(screen.page->textField()->isMultiLine());
    EXPECT_EQ(screen.page->reloadButton()->toolTip(), "Tekst opnieuw ophalen");

    // Enter makes a new line; every keystroke is written.
    QPlainTextEdit *editor = screen.page->textField()->plainTextEdit();
    QTest::keyClicks(editor, "eerste regel");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "tweede");
    EXPECT_EQ(stored(id), "Eerste regel\nTweede");
    pagetest::screenshot(screen.root.get(), "inleiding");
    screen.close();
    EXPECT_EQ(stored(id), "Eerste regel\nTweede");
}

TEST(InleidingPageTest, ReloadFillsThePlaceholders)
{
    useTemplate("NEN3140", kTemplate);
    const qint64 id = inspection("NEN3140", "Eigen tekst");
    fillGeneralDataAndTitlePage(id);
    Screen screen(new InleidingPage(id, db()));
    EXPECT_EQ(screen.page->textField()->text(), "Eigen tekst");

    // "Annuleren" changes nothing.
    EXPECT_TRUE(reload(*screen.page, "Annuleren"));
    EXPECT_EQ(stored(id), "Eigen tekst");

    EXPECT_TRUE(reload(*screen.page, "Ja, opnieuw ophalen"));
    const QString expected = "In opdracht van Acme BV te Utrecht is op 07-03-2025 door Keur BV een inspectie "
                             "uitgevoerd in het pand aan de Stationsweg 1 te 3511 AB Utrecht (project P-17).";
    EXPECT_EQ(screen.page->textField()->text(), expected);
    EXPECT_EQ(stored(id), expected);
}

TEST(InleidingPageTest, ReloadWithoutTypeOrTemplate)
{
    struct Case
    {
        const char *name;
        QString type;
        bool asks;
        QString snack;
    };
    const std::vector<Case> cases = {
        {"no report type", "", false, "Selecteer eerst een rapport type."},
        {"a type without template", "Onbekend", true, ""},
    };
    for (const Case &c : cases) {
        useTemplate("NEN3140", kTemplate);
        const qint64 id = inspection(c.type, "Blijft staan");
        Screen screen(new InleidingPage(id, db()));
        SnackBar::hideCurrent(screen.page);
        EXPECT_EQ(reload(*screen.page, "Ja, opnieuw ophalen"), c.asks) << c.name;
        SnackBar *snack = SnackBar::current(screen.page);
        if (c.snack.isEmpty())
            EXPECT_TRUE(!snack || snack->text().isEmpty() || !snack->isVisible()) << c.name;
        else
            EXPECT_TRUE(snack && snack->text() == c.snack) << c.name;
        EXPECT_EQ(stored(id), "Blijft staan") << c.name;
    }
}

TEST(InleidingPageTest, EnglishTextsOfTheReload)
{
    const qint64 id = inspection("");
    Screen screen(std::function<InleidingPage *()>([id] {
        AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
        return new InleidingPage(id, db());
    }));
    EXPECT_EQ(screen.page->reloadButton()->toolTip(), "Reload text");
    EXPECT_EQ(screen.page->appBar()->title(), "Introduction");
    QTest::mouseClick(screen.page->reloadButton(), Qt::LeftButton);
    SnackBar *snack = SnackBar::current(screen.page);
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), "Please select a report type first.");
    AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
}
