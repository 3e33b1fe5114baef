// The repair exchange against the loopback double of the Firebase project: what is sent, what
// comes back, and every failure of the table.
#include "models/company_details.h"
#include "models/defect.h"
#include "peers/herstel_peer.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/exchange/herstel_sync_service.h"
#include "support/qt_print.h"
#include "support/test_database.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <vector>

#include <functional>
#include <variant>

namespace {

// This token has exactly 22 characters drawn from letters, digits, underscore and hyphen, which is
// the shape isValidToken accepts. The invalid tokens further down are mostly this value with a
// character added, removed or swapped, so changing it affects those cases too.
const QString kToken = QStringLiteral("AbCdEfGhIjKlMnOpQr_-12");
// A fetch or push with an empty project id must give this exact text, and the batch reports put
// the entry's label in front of it.
const QString kProjectMissing =
    QStringLiteral("Firebase-projectgegevens ontbreken. Vul ze in op de pagina Bedrijfsgegevens.");

// Member order matters here, because members are initialised in the order they are declared: the
// database needs the path from env, the inspection needs the database, and the defect needs the
// inspection's id. Destruction runs the other way, so the database goes before the environment
// that gave it its path. Each Fixture starts with its own request log.
struct Fixture
{
    TestEnv env;
    TestDatabase db{env.databasePath()};
    HerstelPeer peer;
    qint64 inspection = db.stores().inspections().createInspection();
    qint64 defect = db.stores().defects().insertDefect(Defect(inspection));

    Fixture() { setProject(HerstelPeer::projectId, HerstelPeer::bucket); }
    // Overwrites the project settings in the database. Passing an empty string is how a test
    // leaves the project id or the bucket unconfigured.
    void setProject(const QString &projectId, const QString &bucket)
    {
        CompanyDetailsChanges c;
        c.herstelFirebaseProjectId = projectId;
        c.herstelFirebaseStorageBucket = bucket;
        // The change is applied on top of the stored details, or on default ones when nothing is
        // stored yet, as in the first call from the constructor.
        db.stores().company().saveCompanyDetails(
            db.stores().company().getCompanyDetails().value_or(CompanyDetails()).copyWith(c));
    }
    // Both base URLs point at the same double, so document and photo requests land in one log and
    // their relative order can be checked.
    HerstelSyncEndpoints endpoints(std::chrono::milliseconds timeout = std::chrono::milliseconds(15000)) const
    {
        return {peer.baseUrl(), peer.baseUrl(), timeout};
    }
    // Each call builds a new service. What has to survive between two calls lives in the database
    // and in the peer, not in the service object.
    HerstelSyncService service(std::chrono::milliseconds timeout = std::chrono::milliseconds(15000))
    {
        return HerstelSyncService(db, endpoints(timeout));
    }
    // "GET <target>" of every request, in order.
    QStringList sent() const
    {
        // The target is kept as it was sent, with percent-encoding and query intact, so expected
        // strings must be written in encoded form as well.
        QStringList lines;
        for (const PeerRequest &r : peer.server.requests())
            lines << QString::fromLatin1(r.method + ' ' + r.target);
        return lines;
    }
    // The project id is written out here and does not follow setProject. Cases that store an empty
    // project id expect no request at all, so they never compare against this path.
    QString docPath(const QString &token = kToken) const
    {
        return "/v1/projects/rovelin-herstel/databases/(default)/documents/herstel_submissions/" + token;
    }
    // The slashes inside the object name are encoded as %2F, which keeps the whole name in one
    // path segment; photo 1 ends in "%2Fphoto1.jpg?alt=media". The alt=media query asks Firebase
    // Storage for the file's bytes instead of its metadata.
    QString photoPath(int n, const QString &token = kToken) const
    {
        return "/v0/b/rovelin-herstel.appspot.com/o/herstel_photos%2F" + token + "%2Fphoto" +
               QString::number(n) + ".jpg?alt=media";
    }
};

// A file that cannot be opened gives an empty array, so a missing download shows up as a failed
// comparison with the expected bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a completed repair whose texts are awkward on purpose for JSON: the name holds double
// quotes and a newline, and the explanation holds an en dash and a non-ASCII letter. An empty
// photo argument leaves that path unset, which is different from storing an empty path.
Herstel repaired(qint64 defect, const QString &photo1 = QString(), const QString &photo2 = QString())
{
    HerstelFields f;
    f.isHersteld = true;
    f.naam = QStringLiteral("Jan \"de\" Vries\n");
    f.datum = QStringLiteral("05-03-2026");
    f.toelichting = QStringLiteral("Kap teruggeplaatst – ø");
    if (!photo1.isEmpty())
        f.photo1Path = photo1;
    if (!photo2.isEmpty())
        f.photo2Path = photo2;
    f.token = kToken;
    return Herstel(defect, f);
}

} // namespace

TEST(HerstelSyncService, FetchReadsTheDocumentAndDownloadsPhotoTwoAfterPhotoOnesMiss)
{
    Fixture f;
    // The peer's documents hold just the field map, with each value wrapped in its Firestore type
    // such as stringValue or booleanValue.
    f.peer.documents.insert(kToken, R"({"isHersteld":{"booleanValue":true},"naam":{"stringValue":"Piet"},
        "datum":{"stringValue":"04-03-2026"},"toelichting":{"stringValue":"Vervangen"}})");
    // Only photo 2 is stored, so the request for photo 1 misses. That miss must leave photo1Path
    // unset without ending the fetch or raising an error.
    f.peer.objects.insert("herstel_photos/" + kToken + "/photo2.jpg", HerstelPeer::jpeg());
    const HerstelSubmission s = f.service().fetch(kToken, f.inspection);
    EXPECT_TRUE(s.isHersteld);
    EXPECT_EQ(s.naam, "Piet");
    EXPECT_EQ(s.datum, "04-03-2026");
    EXPECT_EQ(s.toelichting, "Vervangen");
    EXPECT_FALSE(s.photo1Path);
    // The assertion stops the test here when the path is absent, because the next lines
    // dereference it.
    ASSERT_TRUE(s.photo2Path);
    EXPECT_EQ(readFile(*s.photo2Path), HerstelPeer::jpeg());
    EXPECT_TRUE(s.photo2Path->endsWith(".jpg"));
    EXPECT_EQ(f.sent(),
              (QStringList{"GET " + f.docPath(), "GET " + f.photoPath(1), "GET " + f.photoPath(2)}));
    // The requests carry no credentials, and since all three are plain reads they have no body
    // either.
    for (const PeerRequest &r : f.peer.server.requests()) {
        EXPECT_TRUE(r.header("Authorization").isEmpty());
        EXPECT_TRUE(r.body.isEmpty());
    }

    // A second fetch saves new copies.
    const HerstelSubmission again = f.service().fetch(kToken, f.inspection);
    ASSERT_TRUE(again.photo2Path);
    EXPECT_NE(*again.photo2Path, *s.photo2Path);
    // The first download must still exist after the second one, so a path that was saved earlier
    // keeps pointing at a readable file.
    EXPECT_TRUE(QFile::exists(*s.photo2Path));

    // The merge takes the owner's values, also empty ones, and keeps the record's own photo 1.
    HerstelFields own;
    own.id = 5;
    own.naam = "Eigen";
    own.photo1Path = "/eigen/1.jpg";
    own.photo2Path = "/eigen/2.jpg";
    own.token = kToken;
    // Everything except photo 2 is left at its default. The merge therefore replaces "Eigen" with
    // an empty name, but an unset photo means "nothing new": photo 1 stays "/eigen/1.jpg" while
    // photo 2 becomes "/nieuw/2.jpg". The paths are only copied as text here, so the files need
    // not exist.
    HerstelSubmission empty;
    empty.photo2Path = "/nieuw/2.jpg";
    const Herstel merged = HerstelSyncService::merge(Herstel(f.defect, own), empty);
    EXPECT_EQ(merged.id(), 5);
    EXPECT_EQ(merged.bronId(), f.defect);
    EXPECT_EQ(merged.token(), kToken);
    EXPECT_FALSE(merged.isHersteld());
    EXPECT_EQ(merged.naam(), "");
    EXPECT_EQ(merged.photo1Path(), "/eigen/1.jpg");
    EXPECT_EQ(merged.photo2Path(), "/nieuw/2.jpg");
}

TEST(HerstelSyncService, FieldsOfOtherTypesOrMissingReadAsEmpty)
{
    // The value's type decides, not its content: the string "true" does not make isHersteld true,
    // and the integer 12 does not become the name "12". The last case shows that a false flag and
    // empty name do not stop the explanation "x" from being read.
    const std::vector<std::pair<QByteArray, HerstelSubmission>> cases = {
        {"{}", {}},
        {R"({"isHersteld":{"stringValue":"true"},"naam":{"integerValue":"12"},"datum":{"nullValue":null}})",
         {}},
        {R"({"isHersteld":{"booleanValue":false},"naam":{"stringValue":""},"toelichting":{"stringValue":"x"}})",
         {false, "", "", "x", {}, {}}},
    };
    for (const auto &[fields, expected] : cases) {
        // A fresh fixture for each case starts the request count at zero, so 3 means one document
        // request and two photo requests.
        Fixture f;
        f.peer.documents.insert(kToken, fields);
        const HerstelSubmission s = f.service().fetch(kToken, f.inspection);
        EXPECT_EQ(s.isHersteld, expected.isHersteld) << fields.constData();
        EXPECT_EQ(s.naam, expected.naam) << fields.constData();
        EXPECT_EQ(s.datum, expected.datum) << fields.constData();
        EXPECT_EQ(s.toelichting, expected.toelichting) << fields.constData();
        EXPECT_EQ(f.sent().size(), 3) << fields.constData(); // photos are still looked for
    }
    // A document without "fields" at all.
    Fixture f;
    // An entry in fixed replaces the peer's normal answer for that path, which allows a reply that
    // has no field map at all.
    f.peer.fixed.insert(f.docPath().toLatin1(), PeerResponse::json(R"({"name":"x","createTime":"t"})"));
    const HerstelSubmission s = f.service().fetch(kToken, f.inspection);
    EXPECT_FALSE(s.isHersteld);
    EXPECT_EQ(s.naam, "");
}

TEST(HerstelSyncService, PushSendsTheDocumentThenThePhotos)
{
    Fixture f;
    const QString photo1 = f.env.filePath("een.jpg");
    {
        // The inner block closes the file, and so flushes its bytes to disk, before the push opens
        // it for reading.
        QFile file(photo1);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(HerstelPeer::jpeg());
    }
    // The second photo path names a file that was never created. The push skips it silently: the
    // outcome stays pushed and the log holds two requests, not three.
    const HerstelPushResult result =
        f.service().push(kToken, repaired(f.defect, photo1, f.env.filePath("weg.jpg")));
    EXPECT_EQ(result.outcome, HerstelPushOutcome::pushed);
    EXPECT_FALSE(result.message);
    const auto &requests = f.peer.server.requests();
    // This has to be an assertion that stops the test, since the lines below index both requests.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target,
              "/v1/projects/rovelin-herstel/databases/(default)/documents/herstel_submissions?documentId=" +
                  kToken.toLatin1());
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json; charset=utf-8");
    // The body is compared byte for byte, so field order and the absence of spaces count. Within
    // the raw string \n is a backslash and an n, which is the escaped form of the newline in the
    // name, while the dash and the ø go out as plain UTF-8. Neither the token nor the photo paths
    // appear in the document.
    EXPECT_EQ(
        requests[0].body,
        QString(
            R"({"fields":{"isHersteld":{"booleanValue":true},"naam":{"stringValue":"Jan \"de\" Vries\n"},)"
            R"("datum":{"stringValue":"05-03-2026"},"toelichting":{"stringValue":"Kap teruggeplaatst – ø"}}})")
            .toUtf8());
    // An upload passes the object name in the name parameter of the query, whereas a download has
    // it in the path.
    EXPECT_EQ(requests[1].target, "/v0/b/rovelin-herstel.appspot.com/o?name=herstel_photos%2F" +
                                      kToken.toLatin1() + "%2Fphoto1.jpg");
    EXPECT_EQ(requests[1].header("Content-Type"), "image/jpeg");
    EXPECT_EQ(requests[1].body, HerstelPeer::jpeg());
    EXPECT_EQ(herstelPushOutcomeText(result.outcome), "HerstelPushOutcome.pushed");
}

// The failure table and edge cases: what each situation gives, and what was sent for it.
TEST(HerstelSyncService, FailureTable)
{
    enum class Op { fetch, push };
    // One row describes a situation and everything observable about it: the result, the message
    // and the exact requests. An empty expected list proves that the call stopped before using the
    // network.
    struct Case
    {
        const char *name;
        Op op;
        QString projectId;
        QString bucket;
        QString token;
        // Runs after the project settings are stored and before the call under test, so it can
        // shape the peer's answers.
        std::function<void(Fixture &)> setup;
        // fetch: the exception's kind ("notFound", "sync", "none") and message; push: outcome and message.
        QString expectKind;
        QString expectMessage; // a trailing "*" matches any rest
        // This is a function because the expected paths come from a Fixture, and that exists only
        // once the row is being run.
        std::function<QStringList(Fixture &)> expectSent;
    };
    // Without setup the peer has no documents, so a fetch gets a 404 and a push can create its
    // document.
    const auto none = [](Fixture &) {};
    const QString p = HerstelPeer::projectId;
    const QString b = HerstelPeer::bucket;
    const QString upload1 =
        "POST /v0/b/rovelin-herstel.appspot.com/o?name=herstel_photos%2F" + kToken + "%2Fphoto1.jpg";
    const QString create =
        "POST /v1/projects/rovelin-herstel/databases/(default)/documents/herstel_submissions?documentId=" +
        kToken;
    // A push treats a document that already exists as alreadySubmitted, but a bare 409 status as a
    // failure, so the status code alone does not decide. The newline rows append to a full token,
    // giving 23 characters, to catch a check that accepts a valid token followed by a line break.
    const std::vector<Case> cases = {
        {"fetch without project id", Op::fetch, "", b, kToken, none, "sync", kProjectMissing,
         [](Fixture &) { return QStringList(); }},
        {"push without project id", Op::push, "", b, kToken, none, "failed", kProjectMissing,
         [](Fixture &) { return QStringList(); }},
        {"fetch 404", Op::fetch, p, b, kToken, none, "notFound",
         "Nog geen inzending gevonden voor dit gebrek.",
         [](Fixture &f) { return QStringList{"GET " + f.docPath()}; }},
        {"fetch 403", Op::fetch, p, b, kToken,
         [](Fixture &f) {
             f.peer.fixed.insert(
                 f.docPath().toLatin1(),
                 PeerResponse::json(HerstelPeer::errorBody(403, "Denied", "PERMISSION_DENIED"), 403));
         },
         "sync", "De herstel-service gaf een onverwachte fout (403).",
         [](Fixture &f) { return QStringList{"GET " + f.docPath()}; }},
        {"fetch 500", Op::fetch, p, b, kToken,
         [](Fixture &f) {
             f.peer.fixed.insert(
                 f.docPath().toLatin1(),
                 PeerResponse::json(HerstelPeer::errorBody(500, "Internal", "INTERNAL"), 500));
         },
         "sync", "De herstel-service gaf een onverwachte fout (500).",
         [](Fixture &f) { return QStringList{"GET " + f.docPath()}; }},
        {"fetch 200 not JSON", Op::fetch, p, b, kToken,
         [](Fixture &f) {
             f.peer.fixed.insert(f.docPath().toLatin1(), PeerResponse::text(200, "<html>hallo</html>"));
         },
         "sync", "Onverwacht antwoord van de herstel-service ontvangen.",
         [](Fixture &f) { return QStringList{"GET " + f.docPath()}; }},
        {"fetch 200 JSON array", Op::fetch, p, b, kToken,
         [](Fixture &f) { f.peer.fixed.insert(f.docPath().toLatin1(), PeerResponse::json("[1,2]")); }, "sync",
         "Onverwacht antwoord van de herstel-service ontvangen.",
         [](Fixture &f) { return QStringList{"GET " + f.docPath()}; }},
        {"fetch 200 nested too deep", Op::fetch, p, b, kToken,
         [](Fixture &f) {
             // The 5000 opening brackets are all closed again, so it is the depth and not the
             // syntax that is tested. The result must be the same message as for a reply that is
             // not JSON.
             f.peer.fixed.insert(
                 f.docPath().toLatin1(),
                 PeerResponse::json("{\"a\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}"));
         },
         "sync", "Onverwacht antwoord van de herstel-service ontvangen.",
         [](Fixture &f) { return QStringList{"GET " + f.docPath()}; }},
        {"fetch hangs", Op::fetch, p, b, kToken,
         [](Fixture &f) { f.peer.fixed.insert(f.docPath().toLatin1(), PeerResponse::hang()); }, "sync",
         "Kon geen verbinding maken met de herstel-service: *",
         [](Fixture &f) { return QStringList{"GET " + f.docPath()}; }},
        {"fetch without bucket: no photo request", Op::fetch, p, "", kToken,
         [](Fixture &f) { f.peer.documents.insert(kToken, R"({"naam":{"stringValue":"A"}})"); }, "none", "",
         [](Fixture &f) { return QStringList{"GET " + f.docPath()}; }},
        {"fetch with a token that is no token", Op::fetch, p, b, "../../x?y", none, "sync",
         "Ongeldige herstel-token.", [](Fixture &) { return QStringList(); }},
        {"push with a token that is no token", Op::push, p, b, "AbCdEfGhIjKlMnOpQr_-1/", none, "failed",
         "Ongeldige herstel-token.", [](Fixture &) { return QStringList(); }},
        // 22 valid characters and a newline: the whole value must be a token, nothing is sent.
        {"fetch with a token and a trailing newline", Op::fetch, p, b, kToken + u'\n', none, "sync",
         "Ongeldige herstel-token.", [](Fixture &) { return QStringList(); }},
        {"push with a token and a trailing newline", Op::push, p, b, kToken + u'\n', none, "failed",
         "Ongeldige herstel-token.", [](Fixture &) { return QStringList(); }},
        {"push already submitted", Op::push, p, b, kToken,
         [](Fixture &f) { f.peer.documents.insert(kToken, "{}"); }, "alreadySubmitted", "",
         [create](Fixture &) { return QStringList{create}; }},
        {"push 409", Op::push, p, b, kToken, [](Fixture &f) { f.peer.createStatus = 409; }, "failed",
         "De herstel-service gaf een onverwachte fout (409).",
         [create](Fixture &) { return QStringList{create}; }},
        {"push 500", Op::push, p, b, kToken, [](Fixture &f) { f.peer.createStatus = 500; }, "failed",
         "De herstel-service gaf een onverwachte fout (500).",
         [create](Fixture &) { return QStringList{create}; }},
        {"push without bucket: no upload", Op::push, p, "", kToken, none, "pushed", "",
         [create](Fixture &) { return QStringList{create}; }},
        {"push whose upload fails", Op::push, p, b, kToken, [](Fixture &f) { f.peer.uploadStatus = 500; },
         "failed", "Melding verstuurd, foto-upload mislukt: photo1.jpg (500)",
         [create, upload1](Fixture &) {
             // The document is created before the upload is tried, so both requests are expected,
             // and the message says that the report itself did arrive.
             return QStringList{create, upload1};
         }},
        {"push hangs", Op::push, p, b, kToken,
         [](Fixture &f) {
             // The key leaves out the query, although the logged target includes "?documentId="
             // and the token.
             f.peer.fixed.insert(
                 "/v1/projects/rovelin-herstel/databases/(default)/documents/herstel_submissions",
                 PeerResponse::hang());
         },
         "failed", "Kon geen verbinding maken met de herstel-service: *",
         [create](Fixture &) { return QStringList{create}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.setProject(c.projectId, c.bucket);
        c.setup(f);
        const QString photo = f.env.filePath("foto.jpg");
        {
            // The photo exists for every row. That makes the row without a bucket meaningful: no
            // upload follows because the bucket is empty, not because there is no file to send.
            QFile file(photo);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(HerstelPeer::jpeg());
        }
        // The short timeout makes the hanging rows end after about 400 ms instead of the default
        // 15 seconds. It applies to all rows, so the local peer has to answer within it.
        HerstelSyncService service = f.service(std::chrono::milliseconds(400));
        // A fetch that returns normally leaves "none" and an empty message, which is what a
        // successful fetch row expects.
        QString kind = "none";
        QString message;
        if (c.op == Op::fetch) {
            // The not-found type is caught before the general one, so that a missing submission is
            // reported as "notFound" even if it is a kind of HerstelSyncException. Any other
            // exception escapes and fails the test.
            try {
                service.fetch(c.token, f.inspection);
            } catch (const HerstelSyncNotFoundException &e) {
                kind = "notFound";
                message = e.message();
            } catch (const HerstelSyncException &e) {
                kind = "sync";
                message = e.message();
            }
        } else {
            const HerstelPushResult r = service.push(c.token, repaired(f.defect, photo));
            // The text looks like "HerstelPushOutcome.failed"; taking everything after the first
            // dot leaves "failed", the form used in the table.
            kind = herstelPushOutcomeText(r.outcome).section('.', 1);
            message = r.message.value_or(QString());
            // A message is present exactly when the push failed, so alreadySubmitted and pushed
            // must both come without one.
            EXPECT_EQ(r.message.has_value(), r.outcome == HerstelPushOutcome::failed);
        }
        EXPECT_EQ(kind, c.expectKind);
        if (c.expectMessage.endsWith('*')) {
            // Dropping the star leaves the prefix, and the size check demands at least one
            // character after it. For "ab*" the message must start with "ab" and be longer than 2,
            // so an error with no detail behind the colon fails.
            EXPECT_TRUE(message.startsWith(c.expectMessage.chopped(1)) &&
                        message.size() > c.expectMessage.size() - 1)
                << message.toStdString();
        } else {
            EXPECT_EQ(message, c.expectMessage);
        }
        EXPECT_EQ(f.sent(), c.expectSent(f));
    }
}

TEST(HerstelSyncService, ProjectIdAndBucketAreOneEncodedSegmentEach)
{
    TestEnv env;
    TestDatabase db(env.databasePath());
    // The two ports differ so that the results show which base URL each builder uses: the first
    // for documents, the second for photos. Only URLs are built here and nothing is sent.
    HerstelSyncService service(db, {QUrl("http://127.0.0.1:1"), QUrl("http://127.0.0.1:2")});
    // Left unencoded, the slash would add a path segment, the question mark would start a query
    // and the hash a fragment. Encoded, "a/b?c#d" stays one segment: "a%2Fb%3Fc%23d".
    EXPECT_EQ(
        service.documentUrl("a/b?c#d", kToken).toEncoded(),
        "http://127.0.0.1:1/v1/projects/a%2Fb%3Fc%23d/databases/(default)/documents/herstel_submissions/" +
            kToken.toLatin1());
    // With its slashes encoded, ".." is no path step of its own and cannot remove the segment
    // before it.
    EXPECT_EQ(service.photoUrl("bu/../ck", kToken, "photo1.jpg").toEncoded(),
              "http://127.0.0.1:2/v0/b/bu%2F..%2Fck/o/herstel_photos%2F" + kToken.toLatin1() +
                  "%2Fphoto1.jpg?alt=media");
    // The lengths either side of 22 are refused: 23 with an added "A" and 21 with the last
    // character dropped. The final two values do have 22 characters, so only the check on the
    // characters themselves can reject the percent sign and the newline.
    const std::vector<std::pair<QString, bool>> tokens = {{kToken, true},
                                                          {"AAAAAAAAAAAAAAAAAAAAAA", true},
                                                          {"", false},
                                                          {kToken + "A", false},
                                                          {kToken.chopped(1), false},
                                                          {"AbCdEfGhIjKlMnOpQr_-1%", false},
                                                          {"AbCdEfGhIjKlMnOpQr_-1\n", false}};
    for (const auto &[token, valid] : tokens)
        EXPECT_EQ(HerstelSyncService::isValidToken(token), valid) << token.toStdString();
}

TEST(HerstelBatch, PushAllGivesATokenAndSyncAllMerges)
{
    Fixture f;
    const qint64 second = f.db.stores().defects().insertDefect(Defect(f.inspection));
    // This record keeps its defaults and is not marked as repaired, which is what leaves it out of
    // the first push.
    HerstelFields open;
    f.db.stores().herstel().insertHerstel(Herstel(second, open));
    HerstelFields done;
    done.isHersteld = true;
    done.naam = "Klaar";
    f.db.stores().herstel().insertHerstel(Herstel(f.defect, done));
    QList<HerstelBatchEntry> entries = {
        {f.defect, "Gebrek #1", *f.db.stores().herstel().getHerstel(f.defect)},
        {second, "Gebrek #2", *f.db.stores().herstel().getHerstel(second)}};
    // The unrepaired entry counts as neither sent nor skipped, and it gets no token. For the
    // repaired one the new token must end up in the store as well as in the caller's entry,
    // because later calls work from those entries.
    const HerstelPushAllReport pushed = HerstelBatch::pushAll(f.db, entries, f.endpoints());
    EXPECT_EQ(pushed.snackText(), "1 verstuurd, 0 al ingezonden overgeslagen.");
    const QString token = f.db.stores().herstel().getHerstel(f.defect)->token().value_or(QString());
    EXPECT_TRUE(HerstelSyncService::isValidToken(token));
    EXPECT_EQ(entries[0].record.token(), token);
    EXPECT_FALSE(f.db.stores().herstel().getHerstel(second)->token());

    // The entry now carries its token, so the second push addresses the same document, finds it
    // present and counts it as skipped.
    const HerstelPushAllReport again = HerstelBatch::pushAll(f.db, entries, f.endpoints());
    EXPECT_EQ(again.snackText(), "0 verstuurd, 1 al ingezonden overgeslagen.");

    // Replaces the pushed document with the owner's answer under the same token.
    f.peer.documents.insert(token,
                            R"({"isHersteld":{"booleanValue":true},"naam":{"stringValue":"Eigenaar"}})");
    // Only the entry that was pushed is updated; the other is left out of the count. The merged
    // name reaches both the store and the entry, and the token survives the merge.
    const HerstelSyncAllReport synced = HerstelBatch::syncAll(f.db, entries, f.inspection, f.endpoints());
    EXPECT_EQ(synced.snackText(), "1 bijgewerkt");
    EXPECT_EQ(f.db.stores().herstel().getHerstel(f.defect)->naam(), "Eigenaar");
    EXPECT_EQ(f.db.stores().herstel().getHerstel(f.defect)->token(), token);
    EXPECT_EQ(entries[0].record.naam(), "Eigenaar");

    f.setProject("", "");
    // The second record is marked as repaired only in the entry, not in the store. That it is now
    // counted shows that pushAll judges the records it is handed.
    entries[1].record =
        f.db.stores().herstel().getHerstel(second)->copyWith(HerstelChanges{.isHersteld = true});
    const HerstelPushAllReport failed = HerstelBatch::pushAll(f.db, entries, f.endpoints());
    EXPECT_EQ(failed.snackText(), "0 verstuurd, 0 al ingezonden overgeslagen, 2 mislukt.");
    // One failing entry does not end the batch: both are tried, and the failures are listed in
    // entry order.
    EXPECT_EQ(failed.failures,
              (QStringList{"Gebrek #1: " + kProjectMissing, "Gebrek #2: " + kProjectMissing}));
    // The second entry, left out of the earlier sync, counts as a failure now that it is marked as
    // repaired and has been through a push attempt.
    const HerstelSyncAllReport syncFailed = HerstelBatch::syncAll(f.db, entries, f.inspection, f.endpoints());
    EXPECT_EQ(syncFailed.snackText(), "0 bijgewerkt, 2 mislukt");
}
