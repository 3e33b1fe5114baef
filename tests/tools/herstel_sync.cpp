// ROVELIN_HOME=DIR herstel_sync [--firestore-url U] [--storage-url U] fetch DEFECT_ID
// ROVELIN_HOME=DIR herstel_sync [--firestore-url U] [--storage-url U] push-all INSPECTION_ID
//
// Runs the repair exchange without the UI. fetch fetches the owner's confirmation of one defect
// and merges it into the defect's repair record and photos, as the repair page does. push-all
// sends every repaired customer defect of an inspection, giving a token to those without one, as
// the repair overview does. Prints the outcome as one JSON object (per defect: status and
// message), or the Dutch error on stderr with exit status 1. The addresses default to the public
// services over https; plain http only to 127.0.0.1 (the test double).
#include "models/defect.h"
#include "models/inspection.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/herstel_sync_service.h"
#include "services/exchange/http_client.h"
#include "tool_output.h"
#include "utils/json.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <optional>

#include <cstdio>

namespace {

// Returns the exit status so that a caller can report and leave in one statement: 1 for a failed
// run, 2 for a wrong call or address.
int fail(const QString &message, int code = 1)
{
    std::fputs(message.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    return code;
}

void print(const Json &object)
{
    std::fputs(object.dump(2).c_str(), stdout);
    std::fputc('\n', stdout);
}

// A missing text becomes JSON null, which keeps it apart from an empty one.
Json optionalText(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json();
}

// There is no default label, so a compiler can warn when an outcome is added without a name here.
// The failed case leaves the switch and shares the last return.
const char *statusName(HerstelPushOutcome outcome)
{
    switch (outcome) {
    case HerstelPushOutcome::pushed:
        return "pushed";
    case HerstelPushOutcome::alreadySubmitted:
        return "alreadySubmitted";
    case HerstelPushOutcome::failed:
        break;
    }
    return "failed";
}

// The repair record of a defect, made when it has none (as the repair page does on opening).
Herstel recordOf(DatabaseService &db, qint64 defectId)
{
    if (auto found = db.stores().herstel().getHerstel(defectId))
        return *found;
    // The record is read back after the insert, so the caller gets it as stored. If that finds
    // nothing, the fallback below carries the id the insert returned.
    const qint64 id = db.stores().herstel().insertHerstel(Herstel(defectId));
    if (auto found = db.stores().herstel().getHerstel(defectId))
        return *found;
    return Herstel(defectId, HerstelFields{.id = id});
}

// The defect and its token are checked before the exchange starts, each with its own message and
// status 1.
int fetch(DatabaseService &db, const HerstelSyncEndpoints &endpoints, qint64 defectId)
{
    const std::optional<Defect> defect = db.stores().defects().getDefect(defectId);
    if (!defect)
        return fail(QStringLiteral("Gebrek %1 bestaat niet.").arg(defectId));
    // A defect without a record gets one here, before the token check, so the record stays even
    // when the run then stops for lack of a token.
    const Herstel record = recordOf(db, defectId);
    if (record.token().value_or(QString()).isEmpty())
        return fail(QStringLiteral("Genereer eerst een PDF met QR-code"));
    try {
        // The output is built from merged, because record still holds the state from before the
        // exchange.
        const Herstel merged = HerstelBatch::fetchOne(db.stores(), record, defect->inspectionId(), endpoints);
        Json herstel = Json::object();
        herstel["isHersteld"] = merged.isHersteld();
        herstel["naam"] = merged.naam().toStdString();
        herstel["datum"] = merged.datum().toStdString();
        herstel["toelichting"] = merged.toelichting().toStdString();
        herstel["photo1Path"] = optionalText(merged.photo1Path());
        herstel["photo2Path"] = optionalText(merged.photo2Path());
        Json out = Json::object();
        out["defectId"] = defectId;
        out["status"] = "updated";
        out["message"] = "Herstelmelding opgehaald";
        out["herstel"] = std::move(herstel);
        print(out);
        return 0;
    } catch (const std::exception &e) {
        return fail(errorText(e));
    }
}

// A send that fails does not change the exit status: it shows in that defect's line and in the
// failed count, and the run still returns 0.
int pushAll(DatabaseService &db, const HerstelSyncEndpoints &endpoints, qint64 inspectionId)
{
    if (!db.stores().inspections().getInspection(inspectionId))
        return fail(QStringLiteral("Inspectie %1 bestaat niet.").arg(inspectionId));
    QList<HerstelBatchEntry> entries;
    for (const Defect &defect : db.stores().defects().getDefects(inspectionId)) {
        if (defect.classification() == QLatin1String("I") || !defect.id())
            continue;
        // Unlike fetch, this makes no record: a defect without one has no repair to send.
        if (auto record = db.stores().herstel().getHerstel(*defect.id()))
            entries.append(
                {*defect.id(), HerstelBatch::defectLabel(defect.locationFull(), *defect.id()), *record});
    }
    int repaired = 0;
    for (const HerstelBatchEntry &entry : entries)
        repaired += entry.record.isHersteld() ? 1 : 0;
    // Leaves before the push, so nothing is sent and no token is given when no entry is repaired.
    if (repaired == 0)
        return fail(QStringLiteral("Geen herstelde gebreken om te versturen."));
    // The list is not const because the push can put a new token in an entry's record; the loop
    // below reads it from there.
    const HerstelPushAllReport report = HerstelBatch::pushAll(db.stores(), entries, endpoints);
    Json defects = Json::array();
    // Results exist for the repaired entries alone, in list order, while entries holds the others
    // too. With A not repaired and B and C repaired, B takes result 0 and C result 1; raising
    // index for A as well would pair them wrongly.
    int index = 0;
    for (const HerstelBatchEntry &entry : entries) {
        if (!entry.record.isHersteld())
            continue;
        const HerstelPushResult &result = report.results.at(index++);
        Json line = Json::object();
        line["defectId"] = entry.defectId;
        line["label"] = entry.label.toStdString();
        line["token"] = entry.record.token().value_or(QString()).toStdString();
        line["status"] = statusName(result.outcome);
        line["message"] = optionalText(result.message);
        defects.push_back(std::move(line));
    }
    Json out = Json::object();
    out["message"] = report.snackText().toStdString();
    out["sent"] = report.sent;
    out["alreadySubmitted"] = report.alreadySubmitted;
    out["failed"] = report.failures.size();
    out["defects"] = std::move(defects);
    print(out);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Comes before the work that may log, so that standard error is left to the one Dutch message.
    keepLogLinesOffStandardError();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Exchanges repair confirmations with the Firebase project."));
    parser.addHelpOption();
    const QCommandLineOption firestore(QStringLiteral("firestore-url"),
                                       QStringLiteral("Firestore REST address."), QStringLiteral("U"));
    const QCommandLineOption storage(QStringLiteral("storage-url"), QStringLiteral("Storage REST address."),
                                     QStringLiteral("U"));
    parser.addOptions({firestore, storage});
    parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("fetch or push-all"));
    parser.addPositionalArgument(QStringLiteral("ID"), QStringLiteral("DEFECT_ID or INSPECTION_ID"));
    // process() answers --help and unknown options itself and ends the program there.
    parser.process(app);

    const QString usage = QStringLiteral("gebruik: herstel_sync [--firestore-url U] [--storage-url U] fetch "
                                         "DEFECT_ID | push-all INSPECTION_ID");
    const QStringList args = parser.positionalArguments();
    bool ok = false;
    // value(1) gives an empty text when the id is missing, and that leaves ok false, as "12x"
    // does. The size is tested first below, so args[0] is not read from an empty list.
    const qint64 id = args.value(1).toLongLong(&ok);
    if (args.size() != 2 || !ok ||
        (args[0] != QLatin1String("fetch") && args[0] != QLatin1String("push-all")))
        return fail(usage, 2);
    HerstelSyncEndpoints endpoints;
    if (parser.isSet(firestore))
        endpoints.firestore = QUrl(parser.value(firestore));
    if (parser.isSet(storage))
        endpoints.storage = QUrl(parser.value(storage));
    // Checked before the database is opened, for the defaults as well as for given addresses, so a
    // refused address ends the run without touching the records.
    if (!HttpAddresses::isAllowedBaseUrl(endpoints.firestore) ||
        !HttpAddresses::isAllowedBaseUrl(endpoints.storage))
        return fail(QStringLiteral("ongeldig adres: alleen https, of http naar 127.0.0.1"), 2);

    // Getting the database is inside the try, so an exception while it opens also ends in one
    // message and status 1.
    try {
        DatabaseService &db = DatabaseService::instance();
        return args[0] == QLatin1String("fetch") ? fetch(db, endpoints, id) : pushAll(db, endpoints, id);
    } catch (const std::exception &e) {
        return fail(errorText(e));
    }
}
