// libFuzzer target: the records-API client's reading of the server's answers. The input picks
// one call (log in, a search, the owner's reports, one record, the layouts, a container, or the
// gathering of a whole report for the import) and scripts the server's answers to it: status,
// a header now and then, and a JSON body grown from the names of the Data API and of the
// report's modules, or raw bytes.
#include "fuzz_answers.h"
#include "fuzz_support.h"
#include "services/exchange/file_maker_import_result.h"
#include "services/exchange/file_maker_service.h"

#include <QCoreApplication>

namespace {

// Each run spends its input in a fixed order: the call number, the container flag, for call 7 a
// report record, then the queue of scripted answers. The chosen service call runs against that
// queue, and the records from the searches are read back through useRecord. These names feed keys
// and string values alike, so "401" can turn up as a code or as a field name.
const fuzz::Vocabulary kNames = {
    "response", "data", "messages", "code", "message", "token", "recordId", "fieldData", "portalData",
    "layouts", "name", "isFolder", "folderLayoutNames", "dataInfo", "foundCount", "0", "401", "952",
    "ID_Eigenaar", "ID_rapport", "ID_Rapport", "ID_Klant", "ID_Object", "ID_object", "ID_Inspectieplan",
    "Datum", "moduleRapport", "moduleKlant", "moduleObject", "modulePlan", "moduleConstatering",
    "moduleSVI", "moduleZonnestroom", "moduleObjectContainerItems_2", "moduleobjectcontaineritems",
    "module_inspectie_zonnestroom::foto_1", "module_inspectie_zonnestroom::foto_2", "foto", "foto_1",
    "foto_2", "foto detail", "foto_base64", "foto detail_base64", "Objectfoto", "aGVsbG8=",
    "https://records.example.com/Streaming_SSL/MainDB/1.jpg", "/Streaming_SSL/MainDB/2.jpg",
    "tabel::veld", "1", "2.5", ""};

FileMakerRecord someRecord(FuzzedDataProvider &in)
{
    // jsonObject can also give a list or a plain value, which fromJson may refuse; the handler
    // below then supplies a record with id "1" and no fields, so call 7 still runs.
    Json object = fuzz::jsonObject(in, kNames);
    try {
        return FileMakerRecord::fromJson(object);
    } catch (const AppException &) {
        return FileMakerRecord(QStringLiteral("1"), Json::object());
    }
}

void useRecord(const FileMakerRecord &record)
{
    (void)record.field(QStringLiteral("ID_rapport"));
    (void)record.firstField({QStringLiteral("foto"), QStringLiteral("tabel::veld")});
    // The portal's own name doubles as the field name looked up in its rows, so the look-up also
    // meets names grown from the input.
    for (const auto &[name, rows] : record.portalData())
        for (const FileMakerRecord &row : rows)
            (void)row.field(name);
}

} // namespace

// The gathering waits for its searches on an event loop of its own.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Static, so the application outlives this function and is there for every later run.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 128 * 1024)
        return 0;
    FuzzedDataProvider in(data, size);
    // The range must match the switch below: 0 to 7 have their own case and 8 lands in default.
    const int call = in.ConsumeIntegralInRange<int>(0, 8);
    // Read for every call though only call 7 uses it; moving or skipping a read changes what saved
    // inputs mean.
    const bool containers = in.ConsumeBool();
    const FileMakerRecord rapport = call == 7 ? someRecord(in) : FileMakerRecord();
    // Gathering a report makes many requests, so it may get up to 40 answers where a single call
    // gets at most 4. Once the queue is empty, further requests fail as unanswered.
    fuzz::setAnswers(fuzz::answers(in, kNames, call == 7 ? 40 : 4));
    FileMakerTimeouts timeouts;
    FileMakerService service(QStringLiteral("records.example.com"), QStringLiteral("MainDB"), timeouts);
    const QString token = QStringLiteral("tok");
    fuzz::refusesOnlyWithAppException([&] {
        switch (call) {
        case 0:
            // A log-in either gives a token with text in it or throws; an empty token stops the
            // run.
            fuzz::check(!service.authenticate(QStringLiteral("u"), QStringLiteral("p")).isEmpty());
            break;
        case 1:
            for (const FileMakerRecord &record :
                 service.findRecords(token, QStringLiteral("moduleKlant"), {{"ID_Klant", "7"}}))
                useRecord(record);
            break;
        case 2: {
            const QList<FileMakerRecord> reports =
                service.findByEigenaar(token, QStringLiteral("12"), QStringLiteral("R1"));
            fuzz::check(reports.size() <= 100);
            for (const FileMakerRecord &record : reports)
                useRecord(record);
            break;
        }
        case 3:
            if (const auto record = service.findOne(token, QStringLiteral("moduleObject"),
                                                    QStringLiteral("ID_Object"), QStringLiteral("3")))
                useRecord(*record);
            break;
        case 4:
            (void)service.listLayouts(token);
            break;
        // Call 5 passes a path without a host, call 6 the same path as a full address on the
        // service's own host.
        case 5:
            (void)service.fetchContainerBytes(token, QStringLiteral("/Streaming_SSL/MainDB/1.jpg"));
            break;
        case 6:
            (void)service.fetchContainerBytes(
                token, QStringLiteral("https://records.example.com/Streaming_SSL/MainDB/1.jpg"));
            break;
        case 7: {
            const FileMakerImportResult result = service.fetchImportData(token, rapport, containers);
            // Three findings allow at most three photo entries; with no findings the count is not
            // limited here.
            fuzz::check(result.constateringFotos.size() <= result.moduleConstatering.size() ||
                        result.moduleConstatering.isEmpty());
            break;
        }
        default: {
            // Parses the whole raw input, including the bytes already spent on the choices above,
            // and uses no scripted answer. Whatever the bytes, the parser must give an object or
            // refuse with an AppException.
            const Json body = FileMakerService::_parseBody(fuzz::bytes(data, size));
            fuzz::check(body.is_object());
            (void)FileMakerService::_firstMessage(body);
            (void)FileMakerService::_firstCode(body);
            break;
        }
        }
    });
    return 0;
}
