// libFuzzer target: the repair service's reading of the cloud's answers. The input scripts the
// answers to the fetch of one submission (the document, then the two photos) and to a push
// (the document, then the two uploads): status, and a JSON body grown from the document's
// field names, or raw bytes. The photos land in a scratch home, emptied after every run.
#include "fuzz_answers.h"
#include "fuzz_support.h"
#include "models/company_details.h"
#include "services/database/company_store.h"
#include "services/database/database_service.h"
#include "services/database/stores.h"
#include "services/exchange/herstel_sync_service.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

const fuzz::Vocabulary kNames = {"fields",
                                 "isHersteld",
                                 "booleanValue",
                                 "naam",
                                 "stringValue",
                                 "datum",
                                 "toelichting",
                                 "name",
                                 "createTime",
                                 "updateTime",
                                 "error",
                                 "code",
                                 "message",
                                 "status",
                                 "2024-05-01",
                                 "Jan",
                                 ""};

DatabaseService &scratchDatabase()
{
    static QTemporaryDir dir;
    static DatabaseService *service = [] {
        AppPaths::setRoot(dir.path());
        auto *database = new DatabaseService(AppPaths::databasePath());
        CompanyDetailsChanges c;
        c.herstelFirebaseProjectId = QStringLiteral("project-1");
        c.herstelFirebaseStorageBucket = QStringLiteral("bucket-1.appspot.com");
        database->stores().company().saveCompanyDetails(CompanyDetails().copyWith(c));
        return database;
    }();
    return *service;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    DatabaseService &database = scratchDatabase();
    FuzzedDataProvider in(data, size);
    const bool pushing = in.ConsumeBool();
    fuzz::setAnswers(fuzz::answers(in, kNames, 3));
    HerstelSyncService service(database.stores());
    const QString token = QStringLiteral("AbCdEfGhIjKlMnOpQrSt_-");
    fuzz::check(HerstelSyncService::isValidToken(token));
    if (pushing) {
        // A push reports every failure through its result.
        const HerstelPushResult result = service.push(token, Herstel(1));
        fuzz::check(result.outcome != HerstelPushOutcome::failed || result.message.has_value());
    } else {
        fuzz::refusesOnlyWithAppException([&] {
            const HerstelSubmission submission = service.fetch(token, 1);
            for (const auto &photo : {submission.photo1Path, submission.photo2Path})
                fuzz::check(!photo || QFileInfo(*photo).isFile());
            const Herstel merged = HerstelSyncService::merge(Herstel(1), submission);
            fuzz::check(merged.naam() == submission.naam);
        });
    }
    QDir(PhotoService::instance().getPhotosDir(1)).removeRecursively();
    return 0;
}
