#pragma once

#include "models/herstel.h"
#include "services/exchange/http_client.h"
#include "utils/errors.h"
#include "utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

class Stores;

// A fetch of an owner's repair confirmation failed; the message is the Dutch text to show.
class HerstelSyncException : public AppException
{
public:
    using AppException::AppException;
};

// No confirmation has been submitted under the token yet. Not a kind of HerstelSyncException:
// callers that tell the two apart test for this one first.
class HerstelSyncNotFoundException : public AppException
{
public:
    using AppException::AppException;
};

// The values of one fetched confirmation; the photo paths are the local copies downloaded.
struct HerstelSubmission
{
    bool isHersteld = false;
    QString naam;
    QString datum;
    QString toelichting;
    std::optional<QString> photo1Path;
    std::optional<QString> photo2Path;
};

enum class HerstelPushOutcome { pushed, alreadySubmitted, failed };
// "HerstelPushOutcome.pushed", …
QString herstelPushOutcomeText(HerstelPushOutcome outcome);

struct HerstelPushResult
{
    HerstelPushOutcome outcome = HerstelPushOutcome::failed;
    std::optional<QString> message; // only with failed
};

// Where the two cloud services answer, and the wall-clock limit of each request.
struct HerstelSyncEndpoints
{
    QUrl firestore = QUrl(QStringLiteral("https://firestore.googleapis.com"));
    QUrl storage = QUrl(QStringLiteral("https://firebasestorage.googleapis.com"));
    std::chrono::milliseconds timeout{15000};

    // The addresses the screens use: the public services unless a test put its double in place.
    static HerstelSyncEndpoints &current();
};

// Exchanges repair confirmations with the company's Firebase project over the public REST
// interfaces of Firestore and Firebase Storage, without credentials: fetch reads the owner's
// submission stored under a defect's token (and downloads its photos into the inspection's photo
// folder), push writes a locally recorded repair under the token, then its photos. The project id
// and bucket come from the company details. It writes no database row.
//
// The calls block while their requests run: call them on a worker (runInBackground) or from a
// command-line tool.
class HerstelSyncService
{
public:
    explicit HerstelSyncService(Stores &database, HerstelSyncEndpoints endpoints = {});

    // Throws HerstelSyncNotFoundException, HerstelSyncException, or what the database throws.
    HerstelSubmission fetch(const QString &token, qint64 inspectionId);
    // Reports every failure through the result.
    HerstelPushResult push(const QString &token, const Herstel &record);

    // A token as the database makes them: 22 characters of the URL-safe Base64 alphabet. Tokens
    // come from rows that imported packages may have filled, so any other text sends nothing.
    static bool isValidToken(const QString &token);
    // The record with the submission's values taken over (also false or empty ones); each photo
    // path replaced only by a downloaded photo; id, owner and token kept.
    static Herstel merge(const Herstel &record, const HerstelSubmission &submission);
    // The document body of a push.
    static QByteArray pushBody(const Herstel &record);

    // --- building blocks, public for tests ---
    QUrl documentUrl(const QString &projectId, const QString &token) const;
    QUrl createDocumentUrl(const QString &projectId, const QString &token) const;
    QUrl photoUrl(const QString &bucket, const QString &token, const QString &fileName) const;
    QUrl uploadUrl(const QString &bucket, const QString &token, const QString &fileName) const;
    Json _fetchDocument(const QString &projectId, const QString &token);
    std::optional<QString> _downloadPhotoIfPresent(const QString &bucket, const QString &token,
                                                   const QString &fileName, qint64 inspectionId);
    // Answers the failure text ("500", or the transport's message) of an upload tried without a
    // 200; none when it succeeded or was not tried.
    std::optional<QString> _uploadPhotoIfPresent(const QString &bucket, const QString &token,
                                                 const QString &fileName,
                                                 const std::optional<QString> &localPath);
    static std::optional<QString> _stringField(const Json &fields, const char *name);
    static bool _boolField(const Json &fields);

private:
    Stores &m_database;
    HerstelSyncEndpoints m_endpoints;
    HttpClient m_client;
};

// One defect of a batch: its id, its label and its repair record.
struct HerstelBatchEntry
{
    qint64 defectId = 0;
    QString label;
    Herstel record;
};

// What push all did: the counts, the failure lines and each entry's own result.
struct HerstelPushAllReport
{
    int sent = 0;
    int alreadySubmitted = 0;
    QStringList failures;
    QList<HerstelPushResult> results; // parallel to the repaired entries pushed
    // "2 verstuurd, 1 al ingezonden overgeslagen, 1 mislukt."
    QString snackText() const;
};

// What sync all did.
struct HerstelSyncAllReport
{
    enum class Status { updated, notYet, failed };
    int updated = 0;
    int notYet = 0;
    int failed = 0;
    QList<QPair<Status, QString>> results; // parallel to the entries with a token
    // "1 bijgewerkt, 2 nog geen inzending, 1 mislukt"
    QString snackText() const;
};

// The batch runs of the repair overview, one record after the other.
namespace HerstelBatch {
// Pushes every repaired entry; a repaired entry without a token gets one (ensureHerstelToken),
// and its record in entries is replaced by a copy carrying it.
HerstelPushAllReport pushAll(Stores &database, QList<HerstelBatchEntry> &entries,
                             const HerstelSyncEndpoints &endpoints = {});
// Fetches the submission of every entry with a token, merges it and stores it; entries follow.
HerstelSyncAllReport syncAll(Stores &database, QList<HerstelBatchEntry> &entries, qint64 inspectionId,
                             const HerstelSyncEndpoints &endpoints = {});
// Fetches one record's submission, merges it and stores it; answers the stored record.
Herstel fetchOne(Stores &database, const Herstel &record, qint64 inspectionId,
                 const HerstelSyncEndpoints &endpoints = {});
// The label of a defect in lists and reports: its full location, else "Gebrek #<id>".
QString defectLabel(const QString &locationFull, qint64 defectId);
} // namespace HerstelBatch
