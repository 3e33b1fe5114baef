// The company details page driven like a user on a real database file: the first opening, saving
// at every keystroke and on leaving, the logo slots, the inspector and instrument cards, and the
// company workbook's export, import, refusals and drops.
#include "l10n/app_localizations.h"
#include "models/herstel.h"
#include "screens/settings/company_details_page.h"
#include "screens/settings/company_staff_section.h"
#include "screens/settings/inspector_detail_page.h"
#include "screens/shared/photo_container.h"
#include "services/database/company_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "services/readers/xlsx_workbook.h"
#include "services/workbooks/company_details_export_service.h"
#include "support/page_test_support.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/ui_wait.h"
#include "widgets/app_bar.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/navigator.h"
#include "widgets/platform/file_drop_target.h"
#include "widgets/snack_bar.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace {

// Everything one test needs, built fresh for each: a folder and database, faked platform services,
// and a window that holds the page. The page is not opened here, so a test can first put rows in
// the database and then call open().
struct Fixture
{
    Fixture() : platform(env.filePath("documents"))
    {
        // The checks compare Dutch texts, so the language is fixed before a page builds its
        // labels.
        AppLocalizations::setCurrentLanguage("nl");
        AppTheme::apply(*qApp);
        QDir().mkpath(env.filePath("documents"));
        // An empty page goes in first, so that close() has something to return to when it pops the
        // page under test.
        navigator.push(new QWidget);
        navigator.resize(1366, 768);
        navigator.show();
    }

    TestDatabase &db() { return database; }

    // Waits for two things in turn: the window being on screen, which keyboard focus needs, and
    // the end of loading, because the fields hold the stored texts only after that. Both waits are
    // reported with EXPECT, so a timeout fails the test without stopping it.
    CompanyDetailsPage *open()
    {
        page = new CompanyDetailsPage(ScreenServices{database, PhotoService::instance()});
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        EXPECT_TRUE(uitest::waitUntil([this] { return !page->isLoading(); }));
        return page;
    }
    // Objects handed to deleteLater() normally go when control returns to an event loop. Sending
    // those events by hand removes them now, so that whatever leaving the page writes is in the
    // database when the next line of the test reads it.
    void close()
    {
        navigator.pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page = nullptr;
    }

    // Gives an empty text when no message is showing, which the tests use to check that nothing
    // was reported.
    QString snackText() const
    {
        return SnackBar::current(&navigator) ? SnackBar::current(&navigator)->text() : QString();
    }

    // Writes a plain picture of 30 by 20 pixels and returns its full path. The image format
    // follows from the suffix of the name, so the name must end in one Qt can write, such as
    // ".png".
    QString image(const QString &name)
    {
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString path = env.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    // Builds the file with the app's own export service, so the import tests read just what an
    // export produces. The name is used as given, including the case of its suffix. The file is
    // closed when the local QFile goes out of scope on return, so its content is complete before
    // an import opens it.
    QString workbook(const QString &name, const CompanyDetails &details,
                     const std::vector<CompanyInspector> &inspectors,
                     const std::vector<MeasurementInstrument> &instruments)
    {
        QFile file(env.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CompanyDetailsExportService::buildWorkbook(details, inspectors, instruments).encode());
        return file.fileName();
    }

    // Drops the files onto the middle of the page's form.
    void drop(const QStringList &paths, QWidget *onto = nullptr)
    {
        // Without a target the drop lands on the visible part of the form. The scroll area is
        // looked up through the page, so open() must have run.
        QWidget *target = onto ? onto : page->findChild<QScrollArea *>("companyDetailsScroll")->viewport();
        // The drop is delivered as a window and a global point rather than to the widget itself,
        // so a drop on a logo slot and one on the form take the same route and the position
        // decides who receives it.
        FileDropTarget::deliverDrop(target->window(), target->mapToGlobal(target->rect().center()), paths);
    }

    // Waits for the dialog that ends an import. The outcome of the wait is not checked here: if no
    // dialog turns up in time the result is null, so callers test for that before they use it.
    QDialog *resultDialog()
    {
        QDialog *dialog = nullptr;
        uitest::waitUntil([&] {
            // The search is repeated at each turn because the dialog does not exist until the
            // import is done.
            dialog = page ? page->findChild<QDialog *>("importResultDialog") : nullptr;
            return dialog && dialog->isVisible();
        });
        return dialog;
    }

    // The order of these members matters. They are built from top to bottom, and both the database
    // and the platform take their paths from env. They are destroyed from bottom to top, so the
    // navigator and the pages in it go while the database and the folder still exist.
    TestEnv env;
    TestDatabase database{env.databasePath()};
    ScopedFakePlatform platform;
    Navigator navigator;
    // Null before open() and after close().
    CompanyDetailsPage *page = nullptr;
};

// Sends the text key by key, as a user would, so the field's change handling runs for each
// character. The field is not cleared first: the keys are added to what it already holds.
void type(CustomTextField *field, const QString &text)
{
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), text);
}

// The optional texts come last, so a call names only what its card should show. An inspectorId
// without a value makes an instrument that belongs to nobody.
MeasurementInstrument instrument(const QString &make, const QString &model, const QString &serial,
                                 std::optional<qint64> inspectorId, const QString &status = QString(),
                                 const QString &kal = QString(), const QString &herk = QString())
{
    MeasurementInstrumentFields f;
    f.fabrikant = make;
    f.model = model;
    f.serienummer = serial;
    f.inspectorId = inspectorId;
    f.status = status;
    f.kalibratieDatum = kal;
    f.herkalibratieDatum = herk;
    return MeasurementInstrument(f);
}

// Turns each card into one line for comparison: the title, then " | " and the subtitle if that is
// shown. An instrument with only a make and a recalibration date gives "Fluke | Herk.:
// 02-02-2027"; a card without a subtitle gives just its title.
QStringList cardTexts(const QList<QWidget *> &cards)
{
    QStringList out;
    for (QWidget *card : cards) {
        QString text = card->findChild<QLabel *>("cardTitle")->text();
        // isHidden() tells whether the label itself was hidden. isVisible() would also be false
        // when a parent is not on screen, and would then drop subtitles that do belong to the
        // card.
        if (auto *subtitle = card->findChild<QLabel *>("cardSubtitle"); subtitle && !subtitle->isHidden())
            text += " | " + subtitle->text();
        out << text;
    }
    return out;
}

} // namespace

TEST(CompanyDetailsPageTest, FirstOpeningCreatesTheRowAndEveryKeystrokeSaves)
{
    Fixture f;
    // Checked before opening, so that the row found afterwards can only come from the opening
    // itself.
    ASSERT_FALSE(f.db().stores().company().getCompanyDetails());
    f.open();
    const std::optional<CompanyDetails> created = f.db().stores().company().getCompanyDetails();
    ASSERT_TRUE(created);
    ASSERT_TRUE(created->id());
    // A new row has an empty text for the name but no value at all for a logo, and the two are
    // checked as different things.
    EXPECT_EQ(created->companyName(), "");
    EXPECT_EQ(created->logoPath(), std::nullopt);
    EXPECT_EQ(f.page->appBar()->title(), "Bedrijfsgegevens");
    EXPECT_FALSE(f.page->importButton()->isHidden());
    EXPECT_EQ(f.page->importButton()->toolTip(), "Importeren uit Excel");
    EXPECT_EQ(f.page->exportButton()->toolTip(), "Exporteren naar Excel");
    EXPECT_EQ(f.page->staff()->noInspectorsLabel()->text(), "Nog geen inspecteurs toegevoegd.");
    EXPECT_EQ(f.page->staff()->noInstrumentsLabel()->text(), "Nog geen meetinstrumenten toegevoegd.");

    // One write per keystroke, as typed.
    CustomTextField *email = f.page->field("email");
    email->lineEdit()->setFocus();
    QStringList stored;
    // The database is read straight after each key without waiting, so the save has to be finished
    // within the key event. A save put off by a timer would leave texts missing from the list: six
    // keys must give six growing texts.
    for (const QChar c : QStringLiteral("a@b.nl")) {
        QTest::keyClick(email->lineEdit(), c.toLatin1());
        stored << f.db().stores().company().getCompanyDetails()->email();
    }
    EXPECT_EQ(stored, QStringList({"a", "a@", "a@b", "a@b.", "a@b.n", "a@b.nl"}));
    // Spaces around a text are kept; the postcode and city pair saves too.
    type(f.page->field("herstelFirebaseProjectId"), "  volt-herstel  ");
    type(f.page->field("postalCode"), "1234 AB");
    type(f.page->field("city"), "Utrecht");
    type(f.page->field("companyName"), "voltcheck");
    const CompanyDetails saved = *f.db().stores().company().getCompanyDetails();
    EXPECT_EQ(saved.herstelFirebaseProjectId(), "  volt-herstel  ");
    EXPECT_EQ(saved.postalCode(), "1234 AB");
    EXPECT_EQ(saved.city(), "Utrecht");
    EXPECT_EQ(saved.companyName(), "Voltcheck") << "sentence capitalisation while typing";
    EXPECT_EQ(saved.id(), created->id());

    // Leaving writes the record once more with the texts of the fields.
    CompanyDetailsChanges elsewhere;
    // The stored name is changed behind the page's back. Without this the database would already
    // hold "Voltcheck" from the typing, and the check after closing would pass even if leaving
    // wrote nothing.
    elsewhere.companyName = "Anders";
    f.db().stores().company().saveCompanyDetails(saved.copyWith(elsewhere));
    f.close();
    EXPECT_EQ(f.db().stores().company().getCompanyDetails()->companyName(), "Voltcheck");

    // A later opening finds the same row and shows it.
    f.open();
    EXPECT_EQ(f.db().stores().company().getCompanyDetails()->id(), created->id());
    EXPECT_EQ(f.page->field("companyName")->text(), "Voltcheck");
    EXPECT_EQ(f.page->field("postalCode")->text(), "1234 AB");
    EXPECT_EQ(f.page->field("herstelFirebaseProjectId")->text(), "  volt-herstel  ");
    pagetest::screenshot(&f.navigator, "company_details_page");
}

// The web-form host as users paste it: stored as the report's links need it, shown so once the
// field is left; a text that is no host name stays as typed and gets a message.
TEST(CompanyDetailsPageTest, APastedWebDomainIsStoredAsTheLinksNeedIt)
{
    // All cases run on one opened page, each replacing the text of the one before. The last one
    // empties the field, which is why an empty domain is expected after closing.
    Fixture f;
    f.open();
    CustomTextField *domain = f.page->field("herstelWebDomain");
    QLabel *message = f.page->webDomainMessage();
    ASSERT_NE(message, nullptr);
    // isVisibleTo() asks whether the message would show if the page did, so the answer does not
    // depend on the state of the window.
    EXPECT_FALSE(message->isVisibleTo(f.page));
    // "stored" is what the database holds right after the paste. Once the field is left it shows
    // that same text, or the pasted one unchanged if "message" is true.
    struct Case
    {
        QString pasted;
        QString stored;
        bool message;
    };
    // The first case loses its scheme and closing slash. The second loses its spaces and capitals
    // but keeps port 8443. In the third a path follows the host: it is not cut off but refused,
    // and stays as typed. An empty field is no error, so it gives no message.
    const Case cases[] = {
        {"https://herstel.example.nl/", "herstel.example.nl", false},
        {"  Herstel.Example.nl:8443 ", "herstel.example.nl:8443", false},
        {"herstel.example.nl/formulier", "herstel.example.nl/formulier", true},
        {"geen hostnaam!", "geen hostnaam!", true},
        {"", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        domain->lineEdit()->setFocus();
        // Selecting all makes the paste replace the earlier text; otherwise the cases would pile
        // up in the field.
        domain->lineEdit()->selectAll();
        if (c.pasted.isEmpty()) {
            QTest::keyClick(domain->lineEdit(), Qt::Key_Delete);
        } else {
            QApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(domain->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        }
        // Read while the field still has the focus: the database gets the adapted host at the
        // paste, before the field shows it.
        EXPECT_EQ(f.db().stores().company().getCompanyDetails()->herstelWebDomain(), c.stored);
        EXPECT_EQ(message->isVisibleTo(f.page), c.message);
        if (c.message) {
            EXPECT_EQ(message->text(),
                      "Dit is geen geldige hostnaam. Vul alleen de hostnaam in, eventueel met poort, "
                      "bijvoorbeeld herstel.mijnbedrijf.nl of herstel.mijnbedrijf.nl:8443. "
                      "Zolang dit niet klopt, komt er geen QR-code in het rapport.");
            pagetest::screenshot(&f.navigator, "company_details_web_domain_message");
        }
        QTest::keyClick(domain->lineEdit(), Qt::Key_Return); // leaves the field as Enter does
        EXPECT_EQ(domain->text(), c.message ? c.pasted : c.stored);
    }
    f.close();
    EXPECT_EQ(f.db().stores().company().getCompanyDetails()->herstelWebDomain(), "");
}

TEST(CompanyDetailsPageTest, ALogoSlotOffersReplacingNeverRemoving)
{
    Fixture f;
    f.open();
    PhotoContainer *logo = f.page->logoSlot("logoPath");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->captionLabel()->text(), "Logo");
    EXPECT_EQ(f.page->logoSlot("logoZadurPath")->captionLabel()->text(), "Logo ZADUR");
    EXPECT_EQ(f.page->logoSlot("logoTitelpaginaPath")->captionLabel()->text(), "Logo titelpagina");
    // Typed before the logo is set, so that the check further down can show that saving a logo
    // leaves the other texts of the record alone.
    type(f.page->field("companyName"), "Volt");

    // An image dropped on the slot becomes the logo; the page does not take it for a workbook.
    f.drop({f.image("eerste.png")}, logo->slotArea());
    const std::optional<QString> first = f.db().stores().company().getCompanyDetails()->logoPath();
    ASSERT_TRUE(first);
    // The stored path lies in the photo folder and not where the dropped picture was made, so the
    // logo does not depend on the user's own file staying in place.
    EXPECT_TRUE(QFileInfo(*first).absolutePath().endsWith("photos/0"));
    EXPECT_TRUE(logo->isFilled());
    EXPECT_TRUE(f.snackText().isEmpty());
    EXPECT_FALSE(f.page->isImporting());
    // A slot without a remove button and one whose button is hidden both count as not offering
    // removal.
    EXPECT_TRUE(!logo->removeButton() || logo->removeButton()->isHidden());
    EXPECT_EQ(f.db().stores().company().getCompanyDetails()->companyName(), "Volt");

    // Another image replaces it; the other logos stay empty.
    logo->importDroppedFiles({f.image("tweede.png")});
    const std::optional<QString> second = f.db().stores().company().getCompanyDetails()->logoPath();
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    // The record held by the page has to follow the database, not just the picture in the slot.
    EXPECT_EQ(f.page->record()->logoPath(), second);
    EXPECT_EQ(f.db().stores().company().getCompanyDetails()->logoZadurPath(), std::nullopt);
    EXPECT_TRUE(!logo->removeButton() || logo->removeButton()->isHidden());
}

TEST(CompanyDetailsPageTest, CardsOfInspectorsAndInstrumentsAndTheirDeletion)
{
    Fixture f;
    // Jan's id is kept because the first instrument is linked to him, and the link is compared
    // again after he is deleted.
    const qint64 jan =
        f.db().stores().company().insertCompanyInspector(CompanyInspector({}, "Jan", "Inspecteur", ""));
    f.db().stores().company().insertCompanyInspector(CompanyInspector({}, "Piet", "", ""));
    // The linked instrument is inserted first but expected last, so the cards cannot simply be in
    // order of insertion.
    f.db().stores().company().insertMeasurementInstrument(
        instrument("Metrel", "MI3152", "S1", jan, "Goedgekeurd", "01-01-2026", "01-01-2027"));
    f.db().stores().company().insertMeasurementInstrument(instrument("", "", "", {}));
    f.db().stores().company().insertMeasurementInstrument(
        instrument("Fluke", "", "", {}, "", "", "02-02-2027"));
    f.open();
    EXPECT_TRUE(f.page->staff()->noInspectorsLabel()->isHidden());
    EXPECT_EQ(cardTexts(f.page->staff()->inspectorCards()), QStringList({"Jan", "Piet"}));
    // Instruments without an inspector first.
    EXPECT_EQ(
        cardTexts(f.page->staff()->instrumentCards()),
        QStringList(
            {"", "Fluke | Herk.: 02-02-2027",
             "Metrel MI3152 | SN: S1 \u00B7 Jan \u00B7 Goedgekeurd\nKal.: 01-01-2026   Herk.: 01-01-2027"}));

    // Deleting Jan asks first; cancelling keeps him.
    QString message;
    // The answer is arranged before the click that raises the question. The checks after the click
    // do not wait, so they rely on the dialog having been answered by the time the click returns.
    uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
        message = d->message();
        EXPECT_EQ(d->windowTitle(), "Inspecteur verwijderen");
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(f.page->staff()->inspectorCards()[0]->findChild<QToolButton *>("deleteButton"),
                      Qt::LeftButton);
    EXPECT_EQ(message, "Weet u zeker dat u \"Jan\" wilt verwijderen?");
    EXPECT_EQ(f.db().stores().company().getCompanyInspectors().size(), 2u);
    uitest::whenShown<ConfirmDialog>(
        [](ConfirmDialog *d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); });
    // The cards are asked for again at each click rather than kept in a variable, because the list
    // changes after a deletion.
    QTest::mouseClick(f.page->staff()->inspectorCards()[0]->findChild<QToolButton *>("deleteButton"),
                      Qt::LeftButton);
    uitest::waitUntil([&] { return f.page->staff()->inspectorCards().size() == 1; });
    EXPECT_EQ(cardTexts(f.page->staff()->inspectorCards()), QStringList({"Piet"}));
    // The instrument keeps its card and its link, without the name.
    EXPECT_EQ(cardTexts(f.page->staff()->instrumentCards()).last(),
              "Metrel MI3152 | SN: S1 \u00B7 Goedgekeurd\nKal.: 01-01-2026   Herk.: 01-01-2027");
    // The link still holds the id of the deleted inspector: deleting him does not clear it on his
    // instruments.
    EXPECT_EQ(f.db().stores().company().getAllMeasurementInstruments().back().inspectorId(), jan);

    // An instrument without make, model and serial number is named "–" in the question.
    uitest::whenShown<ConfirmDialog>([&](ConfirmDialog *d) {
        message = d->message();
        EXPECT_EQ(d->windowTitle(), "Meetinstrument verwijderen");
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
    QTest::mouseClick(f.page->staff()->instrumentCards()[0]->findChild<QToolButton *>("deleteButton"),
                      Qt::LeftButton);
    EXPECT_EQ(message, "Weet u zeker dat u \"\u2013\" wilt verwijderen?");
    uitest::waitUntil([&] { return f.page->staff()->instrumentCards().size() == 2; });
    EXPECT_EQ(f.db().stores().company().getAllMeasurementInstruments().size(), 2u);

    // Adding an inspector through the inspector page re-reads the list.
    QTest::mouseClick(f.page->staff()->addInspectorButton(), Qt::LeftButton);
    // The cast gives null if another page is on top, and the assertion then stops the test before
    // the pointer is used.
    auto *inspectorPage = qobject_cast<InspectorDetailPage *>(f.navigator.topPage());
    ASSERT_NE(inspectorPage, nullptr);
    type(inspectorPage->nameField(), "Klaas");
    QTest::mouseClick(inspectorPage->saveButton(), Qt::LeftButton);
    uitest::waitUntil([&] { return f.navigator.topPage() == f.page; });
    // Klaas comes after Piet, so the cards are not sorted by name.
    EXPECT_EQ(cardTexts(f.page->staff()->inspectorCards()), QStringList({"Piet", "Klaas"}));
}

TEST(CompanyDetailsPageTest, ExportHandsTheWorkbookToTheShareSheet)
{
    Fixture f;
    f.db().stores().company().insertCompanyInspector(CompanyInspector({}, "Jan", "Inspecteur", "c2lnbg=="));
    f.open();
    type(f.page->field("companyName"), "Voltcheck");
    QTest::mouseClick(f.page->exportButton(), Qt::LeftButton);
    // The state is read directly after the click, while the export is still under way; the waits
    // below let it finish.
    EXPECT_TRUE(f.page->isExporting());
    EXPECT_TRUE(f.page->exportButton()->isHidden());
    EXPECT_FALSE(f.page->exportSpinner()->isHidden());
    EXPECT_FALSE(f.page->importButton()->isHidden()) << "each flag affects only its own action";
    // An assertion, because the first request is taken from the list below and that needs at least
    // one to be there.
    ASSERT_TRUE(uitest::waitUntil([&] { return !f.platform.shareSheet().requests.empty(); }));
    uitest::waitUntil([&] { return !f.page->isExporting(); });
    EXPECT_FALSE(f.page->exportButton()->isHidden());
    const ShareRequest request = f.platform.shareSheet().requests.front();
    ASSERT_EQ(request.files.size(), 1);
    // The digits in the file name differ from one export to the next, so the name is matched
    // against a pattern.
    EXPECT_TRUE(
        QRegularExpression("/exports/bedrijfsgegevens_\\d+\\.xlsx$").match(request.files[0]).hasMatch());
    QFile file(request.files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const XlsxWorkbook book = XlsxWorkbook::decode(file.readAll());
    // Rows and columns count from zero: the company name is in the second column of the first row,
    // and the first inspector is in the second row of his sheet.
    EXPECT_EQ(book.findSheet("Bedrijfsgegevens")->cell(0, 1).textValue(), "Voltcheck");
    EXPECT_EQ(book.findSheet("Inspecteurs")->cell(1, 0).textValue(), "Jan");
    EXPECT_TRUE(f.snackText().isEmpty());
}

TEST(CompanyDetailsPageTest, ImportIntoAnEmptyDatabaseRestoresEverythingAndReportsIt)
{
    Fixture f;
    const QString logo = f.image("logo.png");
    const QString zadur = f.image("zadur.png");
    CompanyDetailsChanges c;
    c.companyName = "Voltcheck";
    c.city = "Utrecht";
    c.logoPath = logo;
    c.logoZadurPath = zadur;
    // Nothing exists at this path, unlike the two pictures above. The import must leave this logo
    // without a value instead of storing a path that leads nowhere.
    c.logoTitelpaginaPath = f.env.filePath("elders/weg.png");
    c.herstelWebDomain = "herstel.voltcheck.nl";
    // The capitals in the suffix check that ".XLSX" is accepted as well. The first instrument
    // refers to inspector 4, so its card must show Piet after the import, not Jan.
    const QString path = f.workbook(
        "bedrijf.XLSX", CompanyDetails(1).copyWith(c),
        {CompanyInspector(3, "Jan", "Inspecteur", "c2lnbg=="), CompanyInspector(4, "Piet", "Monteur", "")},
        {instrument("Metrel", "MI3152", "S1", 4, "OK"), instrument("Fluke", "", "S2", {})});

    f.open();
    // The answer is queued before the click, since the faked file dialog replies from this list.
    f.platform.fileDialogs().answers.push_back(path);
    QTest::mouseClick(f.page->importButton(), Qt::LeftButton);
    ASSERT_EQ(f.platform.fileDialogs().calls.size(), 1u);
    const FakeFileDialogs::Call call = f.platform.fileDialogs().calls.front();
    ASSERT_EQ(call.types.size(), 1u);
    EXPECT_EQ(call.types[0].label, "Excel");
    EXPECT_EQ(call.types[0].extensions, QStringList{"xlsx"});
    // While the import runs its action spins and the fields cannot be edited.
    EXPECT_TRUE(f.page->isImporting());
    EXPECT_TRUE(f.page->importButton()->isHidden());
    EXPECT_FALSE(f.page->importSpinner()->isHidden());
    // Typing saves at each keystroke, so an edit made now could overwrite what the import is
    // writing.
    EXPECT_TRUE(f.page->field("companyName")->lineEdit()->isReadOnly());
    EXPECT_TRUE(f.page->field("city")->lineEdit()->isReadOnly());

    QDialog *dialog = f.resultDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Import voltooid");
    // The database had no inspectors or instruments, so both of each kind count as added and none
    // as updated.
    EXPECT_EQ(dialog->findChild<QLabel *>("importResultText")->text(),
              "Bedrijfsinformatie bijgewerkt\n"
              "2 inspecteur(s) toegevoegd, 0 bijgewerkt\n"
              "2 meetinstrument(en) toegevoegd, 0 bijgewerkt\n"
              "Titelpagina-layout niet gewijzigd");
    pagetest::screenshot(&f.navigator, "company_details_import");
    QTest::mouseClick(dialog->findChild<QPushButton *>("importResultOk"), Qt::LeftButton);
    EXPECT_FALSE(f.page->isImporting());
    EXPECT_FALSE(f.page->field("companyName")->lineEdit()->isReadOnly());

    // The page shows what the import wrote.
    EXPECT_EQ(f.page->field("companyName")->text(), "Voltcheck");
    EXPECT_EQ(f.page->field("city")->text(), "Utrecht");
    EXPECT_EQ(f.page->field("herstelWebDomain")->text(), "herstel.voltcheck.nl");
    EXPECT_EQ(cardTexts(f.page->staff()->inspectorCards()), QStringList({"Jan", "Piet"}));
    EXPECT_EQ(cardTexts(f.page->staff()->instrumentCards()),
              QStringList({"Fluke | SN: S2", "Metrel MI3152 | SN: S1 \u00B7 Piet \u00B7 OK"}));
    const CompanyDetails stored = *f.db().stores().company().getCompanyDetails();
    // An imported logo keeps the path from the workbook, whereas a dropped one is stored under the
    // photo folder.
    EXPECT_EQ(stored.logoPath(), logo);
    EXPECT_EQ(stored.logoZadurPath(), zadur);
    EXPECT_EQ(stored.logoTitelpaginaPath(), std::nullopt);
    EXPECT_TRUE(f.page->logoSlot("logoZadurPath")->isFilled());
    const std::vector<CompanyInspector> inspectors = f.db().stores().company().getCompanyInspectors();
    ASSERT_EQ(inspectors.size(), 2u);
    EXPECT_EQ(inspectors[0].functie(), "Inspecteur");
    EXPECT_EQ(inspectors[0].handtekening(), "") << "signatures are not exported";

    // Typing after the import saves over the imported record, not the one of before.
    type(f.page->field("phone"), "030");
    // Before the import the page held a record with an empty name. Had it kept that one, typing
    // the phone number would have wiped "Voltcheck".
    EXPECT_EQ(f.db().stores().company().getCompanyDetails()->companyName(), "Voltcheck");
    EXPECT_EQ(f.db().stores().company().getCompanyDetails()->phone(), "030");
    pagetest::screenshotOfEnd(&f.navigator, f.page, "company_details_cards");
}

TEST(CompanyDetailsPageTest, OtherFilesAreRefusedAndOnlyTheFirstDroppedFileCounts)
{
    Fixture f;
    f.open();
    const QString good = f.workbook("goed.xlsx", CompanyDetails(), {CompanyInspector(1, "Jan", "", "")}, {});
    // Neither file is created on disk, so the refusal has to come from the name alone, before
    // anything is opened.
    for (const char *name : {"oud.xls", "lijst.csv"}) {
        // The previous message is taken away first, so the text that is checked belongs to this
        // attempt.
        SnackBar::hideCurrent(&f.navigator);
        f.page->_runImport(f.env.filePath(name));
        EXPECT_EQ(f.snackText(), "Selecteer een .xlsx-bestand.") << name;
        EXPECT_FALSE(f.page->isImporting());
    }

    // A drop shows the overlay while it hovers; the first file decides.
    SnackBar::hideCurrent(&f.navigator);
    f.drop({f.env.filePath("lijst.csv"), good});
    EXPECT_EQ(f.snackText(), "Selecteer een .xlsx-bestand.");
    EXPECT_FALSE(f.page->isImporting());
    EXPECT_FALSE(f.page->dropLayer()->isVisible());

    SnackBar::hideCurrent(&f.navigator);
    // The same two files in reverse order: now the workbook comes first and the import starts,
    // whatever follows it.
    f.drop({good, f.env.filePath("lijst.csv")});
    EXPECT_TRUE(f.page->isImporting());
    // A second file while the import runs is refused.
    f.drop({good});
    EXPECT_EQ(f.snackText(), "Er loopt al een import.");
    // Waiting for the dialog also lets the first import finish, so the inspectors can be counted
    // afterwards.
    ASSERT_NE(f.resultDialog(), nullptr);
    EXPECT_EQ(f.db().stores().company().getCompanyInspectors().size(), 1u);
}

TEST(CompanyDetailsPageTest, AFailedImportShowsTheErrorAndReloadsThePage)
{
    Fixture f;
    f.open();
    type(f.page->field("companyName"), "Voor");
    // What an import wrote before it failed is in the database, not yet on the page.
    CompanyDetailsChanges written;
    written.companyName = "Half geïmporteerd";
    f.db().stores().company().saveCompanyDetails(
        f.db().stores().company().getCompanyDetails()->copyWith(written));
    QFile broken(f.env.filePath("kapot.xlsx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The right suffix and the opening bytes of a ZIP file, the container of an .xlsx, get this
    // past the check on the name, so it fails on being read. The space ends the hexadecimal
    // escape, which would otherwise take in any hex digits after it.
    broken.write("PK\x03\x04 geen werkboek");
    // Closing writes out the buffered bytes, so the import finds them in the file.
    broken.close();

    f.page->_runImport(broken.fileName());
    ASSERT_TRUE(uitest::waitUntil([&] { return !f.page->isImporting(); }));
    EXPECT_TRUE(f.snackText().startsWith("Export mislukt: ")) << f.snackText().toStdString();
    // The field held "Voor" until now, so this text can only come from reading the database again.
    EXPECT_EQ(f.page->field("companyName")->text(), "Half geïmporteerd");
    EXPECT_FALSE(f.page->field("companyName")->lineEdit()->isReadOnly());
    // Leaving does not write the texts of before the import over it.
    f.close();
    EXPECT_EQ(f.db().stores().company().getCompanyDetails()->companyName(), "Half geïmporteerd");
}
