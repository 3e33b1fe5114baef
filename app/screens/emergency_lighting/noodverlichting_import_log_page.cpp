/*
 * Runs one import of emergency-lighting units from a FileMaker server and shows its progress as a
 * log. The first showing of the page opens the credentials dialog; its answer fills a shared Run,
 * which then goes step by step: log in, find the report, find the components, ask for
 * confirmation, fetch the photos per component and replace the units of the inspection. Each step
 * starts the next from its completion callback, so the order is fixed and the callbacks keep the
 * Run alive. The page is held by a guarded pointer and may disappear meanwhile. Photos wait under
 * temporary names until the database transaction has succeeded.
 */
#include "screens/emergency_lighting/noodverlichting_import_log_page.h"

#include "models/noodverlichting_installation.h"
#include "screens/shared/file_maker_credentials_form.h"
#include "services/database/database_service.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/stores.h"
#include "services/exchange/file_maker_prefs.h"
#include "services/exchange/file_maker_service.h"
#include "services/platform/platform.h"
#include "utils/background_call.h"
#include "utils/durable_files.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include <array>
#include <cstdio>

Q_LOGGING_CATEGORY(lcNoodImport, "rovelin.noodverlichting.import")

namespace {

// This name appears only in the log line of findRapport; the lookup itself gets just the owner and
// the report. The component layout below is passed to findRecords as well as logged.
const QString kRapportLayout = QStringLiteral("moduleRapport");
const QString kComponentLayout = QStringLiteral("moduleComponent");

QString quoted(const QString &value)
{
    return u'"' + value + u'"';
}

// The six photos of a component in the order they are fetched.
struct PhotoSlot
{
    // The FileMaker field of the component that is read for this photo.
    const char *field;
    // The name used in the log lines, which for the numbered fields also tells what the picture
    // shows.
    const char *label;
    // The tail of the file name. It must differ per slot, because the rest of the name is the same
    // for all photos of one component.
    const char *ending;
    // The member of the changes that receives the final path, so that one loop can fill six
    // different fields.
    std::optional<QString> NoodverlichtingInstallationChanges::*target;
};

// The position in this table ties two methods together: fetchComponent collects the containers in
// this order and prepareUnit reads the fetched photos back by the same index. A new photo needs an
// entry here with its own ending and target, and a matching array size.
const std::array<PhotoSlot, 6> kPhotos = {{
    {"Component_Afbeelding", "Component_Afbeelding", "_afbeelding.jpg",
     &NoodverlichtingInstallationChanges::photoAfbeeldingPath},
    {"Component_Afbeelding_Detail", "Component_Afbeelding_Detail", "_afbeelding_detail.jpg",
     &NoodverlichtingInstallationChanges::photoAfbeeldingDetailPath},
    {"Afbeelding 1", "Afbeelding 1 (accu)", "_accu.jpg", &NoodverlichtingInstallationChanges::photoAccuPath},
    {"Afbeelding 2", "Afbeelding 2 (stekkeraansluiting)", "_stekker.jpg",
     &NoodverlichtingInstallationChanges::photoStekkerAansluitingPath},
    {"Afbeelding 3", "Afbeelding 3 (typeplaatje)", "_typeplaatje.jpg",
     &NoodverlichtingInstallationChanges::photoTypePlaatjePath},
    {"Afbeelding 4", "Afbeelding 4 (pictogram)", "_pictogram.jpg",
     &NoodverlichtingInstallationChanges::photoGebruiktPictogramPath},
}};

// The text of a failed call: the client's own message, else the error's text.
QString failureText(std::exception_ptr error, bool *fromClient)
{
    *fromClient = false;
    // The exception is rethrown only to sort it by type, so the pointer must not be null. The flag
    // lets the caller choose between the prefix for an answer of the client and the one for other
    // errors.
    try {
        std::rethrow_exception(error);
    } catch (const FileMakerException &e) {
        *fromClient = true;
        return e.message();
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        // A thrown value outside std::exception carries no text that could be asked for, so a
        // fixed phrase is logged.
        return QStringLiteral("onbekende fout");
    }
}

// Turns the failure text that saveWholeFile returns into an exception. That way prepareUnit stops
// at the first photo that cannot be written, and its caller ends the run.
void writeFile(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<QString> failure = saveWholeFile(path, bytes))
        throw AppException(QStringLiteral("Foto kon niet worden opgeslagen: ") + path + QStringLiteral(" (") +
                           *failure + u')');
}

} // namespace

// One run: its client and the state it needs after the page may have gone.
struct NoodverlichtingImportLogPage::Run
{
    // Becomes null by itself when the page is deleted; each use must test it first.
    QPointer<NoodverlichtingImportLogPage> page;
    NoodverlichtingFmCredentials credentials;
    qint64 inspectionId = 0;
    DatabaseService *database = nullptr; // the page's; it lives as long as the application
    QString documents;
    // Shared because the calls on it are made from workers, through the run that each of them
    // holds.
    std::shared_ptr<FileMakerService> service;
    // Filled by authenticate and passed along with each later request, so no other step can come
    // first.
    QString token;
    // The trimmed ID_Object of the report; the component search uses it as the value of
    // UUID_Object.
    QString objectId;
    QList<FileMakerRecord> components;
    // The units made of the components, and their photos written beside their final names
    // (written name, final name), until the units are stored.
    std::vector<NoodverlichtingInstallation> units;
    // An entry is made before its file is written and stays until the units are stored or the
    // files are discarded.
    std::vector<std::pair<QString, QString>> staged;
    int stored = 0;

    // Runs when the last callback lets go of the run. Files still listed as staged belong to units
    // that were never stored, so they go too; after a successful replacement the list is already
    // empty. A run that ended before a successful login still has its password, which is
    // overwritten here.
    ~Run()
    {
        discardStaged();
        credentials.password.fill(QChar(u'\0'));
        credentials.password.clear();
    }

    // Once the page is gone the line is dropped, and the steps need not test for that themselves.
    void log(const QString &line)
    {
        if (page)
            page->_logLine(line);
    }
    // Removes the photos written for units that were not stored.
    void discardStaged()
    {
        for (const auto &file : staged)
            QFile::remove(file.first);
        staged.clear();
    }
    // Must be called on each path that starts no further step; otherwise the page stays busy and
    // its close button disabled.
    void end()
    {
        if (page)
            page->_finish();
    }

    // Runs work on a worker, then done; a failure logs clientPrefix or otherPrefix with its
    // text and ends the run. The run goes on whether or not the page still exists.
    template <typename Work, typename Done>
    static void step(const std::shared_ptr<Run> &run, Work work, Done done, QString clientPrefix,
                     QString otherPrefix)
    {
        // The application object is the context here instead of the page, since the work must be
        // able to finish after the page was closed.
        runInBackground(QCoreApplication::instance(), std::move(work), std::move(done),
                        [run, clientPrefix, otherPrefix](std::exception_ptr error) {
                            bool fromClient = false;
                            const QString text = failureText(error, &fromClient);
                            // The line is logged before the run ends, so the reason is on screen
                            // by the time the page can be closed.
                            run->log((fromClient ? clientPrefix : otherPrefix) + text);
                            run->end();
                        });
    }

    // The steps are static and take the shared pointer because their callbacks outlive the call.
    // Each callback captures a copy, and between two steps those copies are all that keeps the run
    // in existence; a captured plain this would not do so.
    static void authenticate(const std::shared_ptr<Run> &run);
    static void findRapport(const std::shared_ptr<Run> &run);
    static void findComponents(const std::shared_ptr<Run> &run);
    static void diagnose(const std::shared_ptr<Run> &run);
    static void apply(const std::shared_ptr<Run> &run);
    static void fetchComponent(const std::shared_ptr<Run> &run, int index);
    static NoodverlichtingInstallation prepareUnit(const std::shared_ptr<Run> &run, int index,
                                                   const FileMakerRecord &component,
                                                   const QList<std::optional<QByteArray>> &photos);
    static void replaceUnits(const std::shared_ptr<Run> &run);
};

// The first step. Only a successful login leads on to findRapport; a failure is logged by step
// with one of the two prefixes and ends the run.
void NoodverlichtingImportLogPage::Run::authenticate(const std::shared_ptr<Run> &run)
{
    run->log(QStringLiteral("Verbinden met ") + run->credentials.server + QStringLiteral(" / ") +
             run->credentials.database + QStringLiteral("…"));
    run->log(QStringLiteral("Authenticeren als ") + quoted(run->credentials.username) + QStringLiteral("…"));
    step(
        run,
        [run] { return run->service->authenticate(run->credentials.username, run->credentials.password); },
        [run](QString token) {
            // The password has done its work.
            run->credentials.password.fill(QChar(u'\0'));
            run->credentials.password.clear();
            run->token = token;
            run->log(QStringLiteral("✓ Ingelogd, token ontvangen"));
            findRapport(run);
        },
        QStringLiteral("✗ Authenticatie mislukt: "),
        QStringLiteral("✗ Verbindingsfout tijdens authenticatie: "));
}

// Looks up the report by owner and report number to learn which object it belongs to. No report,
// or one without an object, ends the run here with the database untouched.
void NoodverlichtingImportLogPage::Run::findRapport(const std::shared_ptr<Run> &run)
{
    const QString owner = run->credentials.idEigenaar;
    const QString rapport = run->credentials.idRapport;
    run->log(QStringLiteral("Rapport zoeken op layout ") + quoted(kRapportLayout) +
             QStringLiteral(" (ID_Eigenaar=") + quoted(owner) + QStringLiteral(", ID_Rapport=") +
             quoted(rapport) + QStringLiteral(")…"));
    step(
        run, [run, owner, rapport] { return run->service->findByEigenaar(run->token, owner, rapport); },
        [run, owner, rapport](QList<FileMakerRecord> found) {
            if (found.isEmpty()) {
                run->log(QStringLiteral("✗ Geen rapport gevonden voor ID_Eigenaar=") + quoted(owner) +
                         QStringLiteral(" en ID_Rapport=") + quoted(rapport) + u'.');
                run->log(QStringLiteral("Import gestopt."));
                run->end();
                return;
            }
            // If several reports match, only the first one counts. The value is trimmed, so one of
            // blanks alone counts as empty and a value such as " A12 " is searched as "A12".
            run->objectId = found.first().field(QStringLiteral("ID_Object")).trimmed();
            if (run->objectId.isEmpty()) {
                run->log(QStringLiteral("✗ Rapport gevonden, maar ID_Object is leeg."));
                run->log(QStringLiteral("Import gestopt."));
                run->end();
                return;
            }
            run->log(QStringLiteral("✓ Rapport gevonden, ID_Object=") + quoted(run->objectId));
            findComponents(run);
        },
        QStringLiteral("✗ Fout bij ophalen rapport: "),
        QStringLiteral("✗ Verbindingsfout bij ophalen rapport: "));
}

// Finds the components of the object and asks the user before anything is replaced. An empty
// result goes to diagnose and never to apply, so an import without components cannot wipe the
// existing units.
void NoodverlichtingImportLogPage::Run::findComponents(const std::shared_ptr<Run> &run)
{
    const QString owner = run->credentials.idEigenaar;
    run->log(QStringLiteral("Componenten zoeken op layout ") + quoted(kComponentLayout) +
             QStringLiteral(" (ID_Eigenaar=") + quoted(owner) + QStringLiteral(", UUID_Object=") +
             quoted(run->objectId) + QStringLiteral(")…"));
    const FileMakerQuery query{{QStringLiteral("ID_Eigenaar"), owner},
                               {QStringLiteral("UUID_Object"), run->objectId}};
    step(
        run, [run, query] { return run->service->findRecords(run->token, kComponentLayout, query); },
        [run](QList<FileMakerRecord> found) {
            // Kept in the run, because fetchComponent walks through this list one index at a time
            // across several callbacks.
            run->components = found;
            run->log(QString::number(found.size()) + QStringLiteral(" component(en) gevonden"));
            if (found.isEmpty()) {
                run->log(QStringLiteral(
                    "Geen componenten gevonden voor deze combinatie van ID_Eigenaar + UUID_Object."));
                diagnose(run);
                return;
            }
            if (!run->page) {
                run->end();
                return; // never replace units once the page is gone
            }
            QPointer<NoodverlichtingImportLogPage> page = run->page;
            // The question waits for the user while events go on being handled, so the page can be
            // deleted before the answer comes. That is why the guarded pointer is tested again
            // before the answer is used.
            const bool yes = ConfirmDialog::ask(
                page, QStringLiteral("Importeren uit Tessarin"),
                QString::number(found.size()) +
                    QStringLiteral(" component(en) gevonden. Dit vervangt de bestaande noodverlichting in "
                                   "deze inspectie. Doorgaan?"),
                QStringLiteral("Importeren"), QStringLiteral("Annuleren"), ConfirmDialog::Kind::Destructive);
            if (!page) {
                run->end();
                return;
            }
            if (!yes) {
                run->log(QStringLiteral("Import geannuleerd door gebruiker."));
                run->end();
                return;
            }
            apply(run);
        },
        QStringLiteral("✗ Fout bij ophalen componenten: "),
        QStringLiteral("✗ Verbindingsfout bij ophalen componenten: "));
}

// Repeats the search with the owner alone, to show whether the owner or the object value is what
// finds nothing. It only writes to the log and then ends the run, whatever it finds.
void NoodverlichtingImportLogPage::Run::diagnose(const std::shared_ptr<Run> &run)
{
    const QString owner = run->credentials.idEigenaar;
    run->log(QStringLiteral("Diagnose: componenten zoeken op alleen ID_Eigenaar=") + quoted(owner) +
             QStringLiteral("…"));
    const FileMakerQuery query{{QStringLiteral("ID_Eigenaar"), owner}};
    // Shared by the success and the failure callback, so both close the log with the same line and
    // end the run.
    const auto stopped = [run] {
        run->log(QStringLiteral("Import gestopt."));
        run->end();
    };
    runInBackground(
        QCoreApplication::instance(),
        [run, query] { return run->service->findRecords(run->token, kComponentLayout, query); },
        [run, owner, stopped](QList<FileMakerRecord> found) {
            if (found.isEmpty()) {
                run->log(QStringLiteral("  0 componenten gevonden voor ID_Eigenaar=") + quoted(owner) +
                         QStringLiteral(" op zich. Controleer of de layoutnaam ") + quoted(kComponentLayout) +
                         QStringLiteral(", het veld ") + quoted(QStringLiteral("ID_Eigenaar")) +
                         QStringLiteral(" en de waarde ") + quoted(owner) + QStringLiteral(" kloppen."));
            } else {
                run->log(
                    QStringLiteral("  ") + QString::number(found.size()) +
                    QStringLiteral(" component(en) gevonden voor deze eigenaar zonder UUID_Object-filter. "
                                   "Voorbeeld UUID_Object-waarden:"));
                // At most five examples are listed: of 12 components found the log names 12 as the
                // number and shows the first five values, of 3 it shows all three.
                for (qsizetype i = 0; i < found.size() && i < 5; ++i) {
                    QString line = QStringLiteral("    UUID_Object=") +
                                   quoted(found.at(i).field(QStringLiteral("UUID_Object")));
                    const QString name = found.at(i).field(QStringLiteral("Component_Naam"));
                    if (!name.isEmpty())
                        line += QStringLiteral("  (") + name + u')';
                    run->log(line);
                }
                run->log(QStringLiteral("  Vergelijk dit met de ingevoerde waarde om te zien of het formaat "
                                        "overeenkomt."));
            }
            stopped();
        },
        [run, stopped](std::exception_ptr error) {
            bool fromClient = false;
            run->log(QStringLiteral("  ✗ Diagnose mislukt: ") + failureText(error, &fromClient));
            stopped();
        });
}

// Starts the chain at the first component; the user has agreed by now.
void NoodverlichtingImportLogPage::Run::apply(const std::shared_ptr<Run> &run)
{
    fetchComponent(run, 0);
}

// Fetches the photos of the component at index and prepares its unit; the next one follows, and
// after the last the units are replaced. Nothing in the database changes before that.
void NoodverlichtingImportLogPage::Run::fetchComponent(const std::shared_ptr<Run> &run, int index)
{
    const int n = int(run->components.size());
    // The index has passed the last component. With 3 components the calls run with 0, 1 and 2,
    // logged as 1/3 to 3/3, and the call with 3 starts the replacement.
    if (index >= n) {
        replaceUnits(run);
        return;
    }
    const FileMakerRecord component = run->components.at(index);
    const QString name = component.field(QStringLiteral("Component_Naam"));
    run->log(QStringLiteral("Component ") + QString::number(index + 1) + u'/' + QString::number(n) +
             QStringLiteral(": ") + quoted(name.isEmpty() ? QStringLiteral("(zonder naam)") : name));
    run->log(QStringLiteral("  Foto's ophalen…"));
    // Read out before the worker starts; the list has one entry per slot, empty fields included,
    // so positions keep matching the table.
    QStringList containers;
    for (const PhotoSlot &slot : kPhotos)
        containers << component.field(QString::fromLatin1(slot.field));
    runInBackground(
        QCoreApplication::instance(),
        [run, containers] {
            // fetchContainerBytes never throws; an empty field has nothing to fetch.
            QList<std::optional<QByteArray>> photos;
            // A missing photo is added as an empty optional and not left out. Skipping it would
            // shift the photos after it into the wrong slots.
            for (const QString &container : containers)
                photos << (container.trimmed().isEmpty()
                               ? std::nullopt
                               : run->service->fetchContainerBytes(run->token, container));
            return photos;
        },
        [run, index, component](QList<std::optional<QByteArray>> photos) {
            // prepareUnit throws when a photo cannot be written. The run then stops as a whole: a
            // failure at the third component also removes the staged photos of the first two, and
            // the old units remain.
            try {
                run->units.push_back(prepareUnit(run, index, component, photos));
            } catch (const std::exception &e) {
                run->log(QStringLiteral("✗ ") + errorText(e));
                run->discardStaged();
                run->end();
                return;
            }
            // The next component starts only after this one is prepared, so the photos of one
            // component at a time are fetched and the units stay in the order of the search
            // result.
            fetchComponent(run, index + 1);
        },
        [run](std::exception_ptr error) {
            bool fromClient = false;
            run->log(QStringLiteral("✗ ") + failureText(error, &fromClient));
            run->discardStaged();
            run->end();
        });
}

// The unit of a component. Its photos are written beside their final names and take those names
// only once the units are stored, so a run that fails keeps the photos of the old units.
NoodverlichtingInstallation
NoodverlichtingImportLogPage::Run::prepareUnit(const std::shared_ptr<Run> &run, int index,
                                               const FileMakerRecord &component,
                                               const QList<std::optional<QByteArray>> &photos)
{
    NoodverlichtingInstallationChanges c;
    for (int p = 0; p < int(kPhotos.size()); ++p) {
        const PhotoSlot &slot = kPhotos[p];
        const QString label = QString::fromLatin1(slot.label);
        if (!photos.at(p)) {
            run->log(QStringLiteral("    ") + label + QStringLiteral(": geen foto"));
            continue;
        }
        // The name depends only on the inspection, the index and the slot: inspection 7, index 2
        // and the battery photo give noodverlichting_7_2_accu.jpg. A second import into the same
        // inspection therefore arrives at names that the present units may already use.
        const QString path =
            QDir(run->documents)
                .filePath(QStringLiteral("noodverlichting_%1_%2").arg(run->inspectionId).arg(index) +
                          QString::fromLatin1(slot.ending));
        // The temporary name lies in the same folder, so taking the final name later is a plain
        // rename.
        const QString staged = path + QStringLiteral(".nieuw");
        // Listed before it is written, so that a file left behind by a failed write is also
        // cleaned up.
        run->staged.emplace_back(staged, path);
        writeFile(staged, *photos.at(p));
        run->log(QStringLiteral("    ") + label + QStringLiteral(": opgeslagen (") +
                 QString::number(photos.at(p)->size()) + QStringLiteral(" bytes)"));
        // The unit gets the final path although the file does not have that name yet; replaceUnits
        // renames it after the commit.
        c.*(slot.target) = path;
    }
    const auto text = [&](const char *field) { return component.field(QString::fromLatin1(field)); };
    // An ID that is empty or not a whole number leaves the component number unset instead of
    // storing 0.
    bool isNumber = false;
    const qint64 nr = text("ID_Component").toLongLong(&isNumber);
    if (isNumber)
        c.componentNr = nr;
    c.name = text("Component_Naam");
    c.nameCode = text("ID_Component_Eigen_Naam");
    c.location = text("Component_Naam_Locatie");
    c.locationA = text("Component_Naam_Locatie_2");
    c.locationB = text("Component_Naam_Locatie_3");
    c.merk = text("Component_Waarde 01");
    c.lichtbron = text("Component_Waarde 02");
    c.accuType = text("Component_Waarde 03");
    c.typeNoodverlichting = text("Component_Waarde 04");
    c.typeSteker = QString();
    c.hoogte = text("Component_Waarde 05");
    c.functie = text("Component_Waarde 06");
    c.montage = text("Component_Waarde 07");
    c.chemieVanDeAccu = text("Component_Waarde 08");
    // An empty type or part falls back to a fixed description, so both fields get a text for each
    // imported unit.
    const QString type = text("Type_installatie");
    c.typeInstallatie = type.isEmpty() ? QStringLiteral("Noodverlichtingsinstallatie") : type;
    const QString onderdeel = text("locatie_tijdelijk");
    c.installatieOnderdeel = onderdeel.isEmpty() ? QStringLiteral("Noodverlichting") : onderdeel;
    c.componentFunctie = QStringLiteral("Noodverlichting");
    c.jaarVanAanleg = text("Jaarvanaanleg");
    c.inspectieDatum = text("Inspectiedatum");
    c.inspectieInterval = text("Inspectieinterval");
    c.status = _deriveStatus(component);
    c.opmerkingOptie = QString();
    c.opmerking = QString();
    return NoodverlichtingInstallation(run->inspectionId, std::nullopt, index).copyWith(c);
}

// Replaces the inspection's units by the prepared ones in one transaction, on a worker: a failure
// leaves the old units (and their photos) as they were. The new photos and their folder reach the
// disk before the commit whose rows name them; after it they take their names, and the folder
// holding those names is flushed too.
void NoodverlichtingImportLogPage::Run::replaceUnits(const std::shared_ptr<Run> &run)
{
    // From here on the run no longer asks anything and can finish without the page.
    run->log(QStringLiteral("Bestaande noodverlichting in deze inspectie verwijderen…"));
    // Carries the outcome from the worker to the callback, which does the logging and updates the
    // page; the worker itself touches neither.
    struct Stored
    {
        std::vector<qint64> ids;
        QStringList unmoved;
        QString folderError;
    };
    runInBackground(
        QCoreApplication::instance(),
        [run] {
            Stored stored;
            DatabaseService &db = *run->database;
            QStringList staged;
            for (const auto &entry : run->staged)
                staged << entry.first;
            // Deleting and inserting share one transaction, so an insert that fails also brings
            // the deleted units back.
            db.transaction([&] {
                db.stores().noodverlichting().deleteAllNoodverlichtingInstallations(run->inspectionId);
                for (const NoodverlichtingInstallation &unit : run->units)
                    stored.ids.push_back(
                        db.stores().noodverlichting().insertNoodverlichtingInstallation(unit));
                // Last inside the transaction on purpose: if the flush throws, the commit does not
                // happen and no row can name a photo that never reached the disk.
                flushFilesAndFolders(staged);
            });
            // Renaming comes after the commit, because before it a failure would already have
            // overwritten photos of the old units. A rename that fails is only collected for the
            // log, as the rows are stored by then.
            for (const auto &[from, path] : run->staged) {
                // rename() replaces an earlier photo of that name in one step.
                if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(path).constData()) != 0)
                    stored.unmoved << path;
            }
            // Emptied so that neither the destructor nor a later discard looks for these files
            // again.
            run->staged.clear();
            // Caught here because the units are already committed. Letting the exception out would
            // report the whole replacement as failed through the error callback.
            try {
                flushFolder(run->documents);
            } catch (const std::exception &e) {
                stored.folderError = errorText(e);
            }
            return stored;
        },
        [run](Stored stored) {
            run->stored = int(stored.ids.size());
            // These members decide what the close button hands back, and are set only after the
            // replacement was committed.
            if (run->page) {
                run->page->m_changed = true;
                run->page->m_count = run->stored;
            }
            for (const qint64 id : stored.ids)
                run->log(QStringLiteral("  ✓ Opgeslagen als installatie #") + QString::number(id));
            for (const QString &path : stored.unmoved)
                run->log(QStringLiteral("✗ Foto kon niet worden opgeslagen: ") + path);
            if (!stored.folderError.isEmpty())
                run->log(QStringLiteral("✗ ") + stored.folderError);
            run->log(QStringLiteral("Klaar: ") + QString::number(run->stored) +
                     QStringLiteral(" noodverlichting(en) geïmporteerd."));
            run->end();
        },
        [run](std::exception_ptr error) {
            run->log(QStringLiteral("✗ ") + errorText(error));
            run->discardStaged();
            run->end();
        });
}

NoodverlichtingImportLogPage::NoodverlichtingImportLogPage(qint64 inspectionId, DatabaseService &database,
                                                           QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_db(database)
{
    setObjectName(QStringLiteral("noodverlichtingImportLogPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Importlog noodverlichting"));
    m_copyButton = m_appBar->addIconAction(screenIcon(QStringLiteral("copy"), AppTheme::colors().onSurface),
                                           QStringLiteral("Log kopiëren"));
    m_copyButton->setObjectName(QStringLiteral("copyLogButton"));
    connect(m_copyButton, &QToolButton::clicked, this, &NoodverlichtingImportLogPage::_copyLog);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("runProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);

    m_logView = new QPlainTextEdit(this);
    m_logView->setObjectName(QStringLiteral("importLogView"));
    m_logView->setReadOnly(true);
    m_logView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(12);
    m_logView->setFont(mono);
    m_logView->setFrameShape(QFrame::NoFrame);
    m_logView->setStyleSheet(AppTheme::css(
        u"QPlainTextEdit#importLogView { background: @darkSurface; color: white; padding: 8px; }"));

    m_cancelledLabel = new QLabel(QStringLiteral("Import geannuleerd."), this);
    m_cancelledLabel->setObjectName(QStringLiteral("cancelledLabel"));
    m_cancelledLabel->setAlignment(Qt::AlignCenter);

    // Both views are always in the stack; _updateView chooses which one shows.
    m_body = new QStackedWidget(this);
    m_body->addWidget(m_logView);
    m_body->addWidget(m_cancelledLabel);

    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setMinimumHeight(44);
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        if (m_running)
            return;
        // The value handed back tells the opener whether units were replaced. It is false after a
        // cancelled or failed run.
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop(QVariant(m_changed || m_count > 0));
    });
    auto *bottom = new QWidget(this);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(16, 8, 16, 16);
    bottomLayout->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_progress);
    layout->addWidget(m_body, 1);
    layout->addWidget(bottom);
    _updateView();
}

NoodverlichtingImportLogPage::~NoodverlichtingImportLogPage() = default;

// A page can be shown more than once, for instance after being hidden, so the flag makes sure that
// the import starts only the first time. The zero timer lets this event finish before the modal
// dialog opens.
void NoodverlichtingImportLogPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    QTimer::singleShot(0, this, &NoodverlichtingImportLogPage::_run);
}

// Derives the state of all controls from the running and cancelled flags and the log lines. It has
// to be called after each change of these.
void NoodverlichtingImportLogPage::_updateView()
{
    // The strip keeps its height whether or not the bar runs.
    m_progress->setRange(0, m_running ? 0 : 1);
    // Qt draws a range of 0 to 0 as a busy bar without end; the range 0 to 1 at value 0 is an
    // idle, empty one.
    m_progress->setValue(0);
    m_progress->setStyleSheet(m_running
                                  ? QString()
                                  : QStringLiteral("QProgressBar { border: none; background: transparent; }"
                                                   "QProgressBar::chunk { background: transparent; }"));
    m_closeButton->setText(m_running ? QStringLiteral("Bezig…") : QStringLiteral("Sluiten"));
    m_closeButton->setEnabled(!m_running);
    m_copyButton->setEnabled(!m_lines.isEmpty());
    // The label appears only when the credentials dialog was cancelled, since then no line exists
    // yet. Refusing the later confirmation leaves the log in view.
    m_body->setCurrentWidget(m_cancelled && m_lines.isEmpty() ? static_cast<QWidget *>(m_cancelledLabel)
                                                              : static_cast<QWidget *>(m_logView));
}

void NoodverlichtingImportLogPage::_logLine(const QString &line)
{
    // The lines are kept apart from the view as the source for copying and for enabling the copy
    // button.
    m_lines << line;
    m_logView->appendPlainText(line);
    _updateView();
    QPointer<QPlainTextEdit> view = m_logView;
    // Scrolling waits for the next turn of the event loop, when the view has taken in the new line
    // and its scroll bar has the new maximum.
    QTimer::singleShot(0, this, [view] {
        if (view && view->isVisible())
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    });
}

// Frees the close button; Run::end comes here on success, refusal and failure alike.
void NoodverlichtingImportLogPage::_finish()
{
    m_running = false;
    _updateView();
}

void NoodverlichtingImportLogPage::_copyLog()
{
    if (m_lines.isEmpty())
        return;
    Platform::clipboard().setText(m_lines.join(u'\n'));
    SnackBar::show(this, QStringLiteral("Log gekopieerd"), std::chrono::milliseconds(1000));
}

// Maps a component to a status letter. The words are tested from worst to mildest, so a text with
// both "rood" and "oranje" gives "R", and " Oranje (2) " gives "O". Text that matches no test is
// treated like an empty field and leaves the decision to the OK field.
QString NoodverlichtingImportLogPage::_deriveStatus(const FileMakerRecord &component)
{
    const QString herstel = component.field(QStringLiteral("herstel_status")).trimmed().toLower();
    if (herstel.contains(QLatin1String("rood")))
        return QStringLiteral("R");
    if (herstel.contains(QLatin1String("oranje")))
        return QStringLiteral("O");
    if (herstel.contains(QLatin1String("groen")))
        return QStringLiteral("G");
    if (herstel.contains(QLatin1String("grijs")))
        return QStringLiteral("X");
    // Single letters must match the whole text. A search inside it would find an "r" in a word
    // such as "hersteld" and report red.
    if (herstel == QLatin1String("r") || herstel == QLatin1String("o") || herstel == QLatin1String("g"))
        return herstel.toUpper();
    const QString ok = component.field(QStringLiteral("OK")).trimmed().toLower();
    // An empty OK field counts as approved, giving "G"; any other value than these, such as "nee",
    // gives "R".
    if (ok.isEmpty() || ok == QLatin1String("ja") || ok == QLatin1String("true") || ok == QLatin1String("1"))
        return QStringLiteral("G");
    return QStringLiteral("R");
}

// Returns the entered credentials, or nothing when the user cancels.
std::optional<NoodverlichtingFmCredentials> NoodverlichtingImportLogPage::_showCredentialsDialog()
{
    const FileMakerPrefs prefs = FileMakerPrefs::load(Platform::preferences());

    QDialog dialog(this);
    FileMakerCredentialsForm form(dialog, prefs);
    // Inert until the owner, the report, the user name and the password are there.
    form.addButtons(dialog, [&form] {
        return !form.eigenaar->text().trimmed().isEmpty() && !form.rapport->text().trimmed().isEmpty() &&
               !form.username->text().trimmed().isEmpty() && !form.password->text().isEmpty();
    });
    // Only its buttons close it; Escape counts as "Annuleren".
    dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
    // At least 420 wide: a hint of 380 becomes 420, one of 500 stays.
    dialog.resize(qMax(dialog.sizeHint().width(), 420), dialog.sizeHint().height());

    QPointer<NoodverlichtingImportLogPage> self(this);
    const int answer = dialog.exec();
    std::optional<NoodverlichtingFmCredentials> result;
    if (answer == QDialog::Accepted && self) {
        // The password alone is taken as typed, since blanks can be part of it; the test for the
        // buttons likewise leaves it untrimmed.
        result = NoodverlichtingFmCredentials{
            form.server->text().trimmed(),  form.database->text().trimmed(), form.eigenaar->text().trimmed(),
            form.rapport->text().trimmed(), form.username->text().trimmed(), form.password->text()};
        // Only the database, the owner, the report and the user name are passed on for storing,
        // not the password.
        guarded(this, lcNoodImport, "storing the connection data failed:", [&] {
            FileMakerPrefs::_saveCredentialPrefs(Platform::preferences(), result->database,
                                                 result->idEigenaar, result->idRapport, result->username);
        });
    }
    // Cleared after the result has its copy, and also when the dialog was cancelled.
    form.passwordEdit->clear();
    return result;
}

void NoodverlichtingImportLogPage::_run()
{
    QPointer<NoodverlichtingImportLogPage> self(this);
    std::optional<NoodverlichtingFmCredentials> credentials = _showCredentialsDialog();
    // After the dialog no member may be touched if the page has gone.
    if (!self)
        return;
    if (!credentials) {
        // Both flags are set before the update, which then shows the label and enables the close
        // button. No Run exists yet, so _finish is not called from anywhere else.
        m_cancelled = true;
        m_running = false;
        _updateView();
        return;
    }
    // This function gives up its own reference when it returns; from then on the callbacks of the
    // running step own the run.
    auto run = std::make_shared<Run>();
    run->page = this;
    run->credentials = std::move(*credentials);
    credentials->password.fill(QChar(u'\0'));
    run->inspectionId = m_inspectionId;
    run->database = &m_db;
    // Taken once, so that the staged names, the final names and the last flush all concern the
    // same folder.
    run->documents = Platform::documentsDirectory().path();
    run->service = std::make_shared<FileMakerService>(run->credentials.server, run->credentials.database);
    Run::authenticate(run);
}
