/*
 * Exchanges repair confirmations with a Firestore collection and a storage bucket, both keyed by a
 * token, for one record or a whole list. A read goes from the company settings through the token
 * check to the document and then the photos; merge lays the outcome over a local record, and
 * fetchOne stores it. A write passes the same two checks, creates the document and only then
 * uploads the photos. Reading signals failure by throwing and push by its result value, and the
 * batch functions turn both into counts and messages.
 */
#include "services/exchange/herstel_sync_service.h"

#include "models/company_details.h"
#include "services/database/company_store.h"
#include "services/database/herstel_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcHerstelSync, "rovelin.herstelsync")

namespace {

const QString kProjectMissing =
    QStringLiteral("Firebase-projectgegevens ontbreken. Vul ze in op de pagina Bedrijfsgegevens.");
// Ends in a colon and a space because the transport's message is appended to it.
const QString kNoConnection = QStringLiteral("Kon geen verbinding maken met de herstel-service: ");
const QString kNotFound = QStringLiteral("Nog geen inzending gevonden voor dit gebrek.");
const QString kUnexpectedAnswer = QStringLiteral("Onverwacht antwoord van de herstel-service ontvangen.");
const QString kInvalidToken = QStringLiteral("Ongeldige herstel-token.");
// A submission document is four flat fields; anything nested deeper is not one.
constexpr int kMaxDocumentDepth = 16;
// The size limit of a document answer; photos get the client's own limit.
constexpr qint64 kMaxDocumentBytes = 1024 * 1024;

QString unexpectedStatus(int status)
{
    return QStringLiteral("De herstel-service gaf een onverwachte fout (%1).").arg(status);
}

// Percent-encodes a text so that it stays one path segment: a "/" inside it becomes %2F instead of
// starting a new segment.
QString segment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The slashes are plain here. Each caller has to encode the name for its place in the address:
// photoUrl through segment, uploadUrl through the query encoding of endpoint.
QString objectName(const QString &token, const QString &fileName)
{
    return QStringLiteral("herstel_photos/") + token + u'/' + fileName;
}

// Answers null for a missing key and for a value that is not an object, so lookups can be chained
// without type checks in between. The pointer refers into the given object and is valid only while
// that object lives unchanged.
const Json *member(const Json &object, const char *name)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

struct Settings
{
    QString projectId;
    QString bucket;
};

// A missing project id counts as no settings at all, while an empty bucket is let through:
// documents can then still be exchanged, and the photo steps are skipped.
std::optional<Settings> settings(Stores &database)
{
    const std::optional<CompanyDetails> details = database.company().getCompanyDetails();
    if (!details || details->herstelFirebaseProjectId().isEmpty())
        return std::nullopt;
    return Settings{details->herstelFirebaseProjectId(), details->herstelFirebaseStorageBucket()};
}

} // namespace

HerstelSyncEndpoints &HerstelSyncEndpoints::current()
{
    // One shared object handed out by reference, so an assignment to it is seen by later callers.
    // A service already constructed keeps its own copy.
    static HerstelSyncEndpoints endpoints;
    return endpoints;
}

QString herstelPushOutcomeText(HerstelPushOutcome outcome)
{
    switch (outcome) {
    case HerstelPushOutcome::pushed:
        return QStringLiteral("HerstelPushOutcome.pushed");
    case HerstelPushOutcome::alreadySubmitted:
        return QStringLiteral("HerstelPushOutcome.alreadySubmitted");
    case HerstelPushOutcome::failed:
        // Leaves the switch for the return below, so a value outside the enumeration also yields
        // the failed text.
        break;
    }
    return QStringLiteral("HerstelPushOutcome.failed");
}

// The client reads its timeout from m_endpoints, not from the moved parameter. This relies on
// m_endpoints being declared before m_client, since members are initialized in declaration order.
HerstelSyncService::HerstelSyncService(Stores &database, HerstelSyncEndpoints endpoints)
    : m_database(database), m_endpoints(std::move(endpoints)), m_client(m_endpoints.timeout)
{
}

bool HerstelSyncService::isValidToken(const QString &token)
{
    // Anchored on the whole value: "$" alone would also accept a token followed by a newline.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{22}")));
    return pattern.match(token).hasMatch();
}

// The token goes into the path unencoded. That holds because fetch has checked it with
// isValidToken, whose alphabet has no character that needs encoding; another caller must check it
// first.
QUrl HerstelSyncService::documentUrl(const QString &projectId, const QString &token) const
{
    return HttpAddresses::endpoint(m_endpoints.firestore,
                                   QStringLiteral("/v1/projects/") + segment(projectId) +
                                       QStringLiteral("/databases/(default)/documents/herstel_submissions/") +
                                       token);
}

// Addresses the collection instead of the document and passes the token as the id of the document
// to create. A POST here creates a document and does not overwrite an existing one.
QUrl HerstelSyncService::createDocumentUrl(const QString &projectId, const QString &token) const
{
    return HttpAddresses::endpoint(m_endpoints.firestore,
                                   QStringLiteral("/v1/projects/") + segment(projectId) +
                                       QStringLiteral("/databases/(default)/documents/herstel_submissions"),
                                   {{QStringLiteral("documentId"), token}});
}

// The object name must be a single segment, so its slashes are encoded:
// "herstel_photos/T/photo1.jpg" becomes "herstel_photos%2FT%2Fphoto1.jpg". The parameter alt=media
// asks for the file's content instead of its metadata.
QUrl HerstelSyncService::photoUrl(const QString &bucket, const QString &token, const QString &fileName) const
{
    return HttpAddresses::endpoint(m_endpoints.storage,
                                   QStringLiteral("/v0/b/") + segment(bucket) + QStringLiteral("/o/") +
                                       segment(objectName(token, fileName)),
                                   {{QStringLiteral("alt"), QStringLiteral("media")}});
}

QUrl HerstelSyncService::uploadUrl(const QString &bucket, const QString &token, const QString &fileName) const
{
    return HttpAddresses::endpoint(m_endpoints.storage,
                                   QStringLiteral("/v0/b/") + segment(bucket) + QStringLiteral("/o"),
                                   {{QStringLiteral("name"), objectName(token, fileName)}});
}

// Firestore wraps each value in an object naming its type, as in {"datum": {"stringValue": "x"}},
// hence the two lookups. A missing field or another type gives no value, which differs from a
// present but empty string.
std::optional<QString> HerstelSyncService::_stringField(const Json &fields, const char *name)
{
    const Json *field = member(fields, name);
    const Json *value = field ? member(*field, "stringValue") : nullptr;
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

// Reads only isHersteld. A missing field, another type or a text such as "true" counts as false.
bool HerstelSyncService::_boolField(const Json &fields)
{
    const Json *field = member(fields, "isHersteld");
    const Json *value = field ? member(*field, "booleanValue") : nullptr;
    return value && value->is_boolean() && value->get<bool>();
}

Json HerstelSyncService::_fetchDocument(const QString &projectId, const QString &token)
{
    HttpResponse response;
    try {
        response = m_client.get(documentUrl(projectId, token));
    } catch (const HttpTransportException &e) {
        throw HerstelSyncException(kNoConnection + e.message());
    }
    // Kept apart from the other statuses because syncAll counts a missing submission as not yet
    // submitted, not as a failure.
    if (response.status == 404)
        throw HerstelSyncNotFoundException(kNotFound);
    if (response.status != 200)
        throw HerstelSyncException(unexpectedStatus(response.status));
    // Both limits are checked before decoding, so an oversized or deeply nested answer is never
    // parsed. A body of exactly 1048576 bytes still passes.
    if (response.body.size() > kMaxDocumentBytes || jsonNestedTooDeep(response.body, kMaxDocumentDepth))
        throw HerstelSyncException(kUnexpectedAnswer);
    // Text that cannot be decoded falls back to a null value, which the object check below rejects
    // with the same message as a valid answer of the wrong shape.
    const Json document = jsonDecodeOr(QString::fromUtf8(response.body), Json());
    if (!document.is_object())
        throw HerstelSyncException(kUnexpectedAnswer);
    return document;
}

// A photo is optional: an empty bucket, a status other than 200, a transport error and a failure
// to save all end in no value. The fetch then continues, and merge keeps the path the record
// already had.
std::optional<QString> HerstelSyncService::_downloadPhotoIfPresent(const QString &bucket,
                                                                   const QString &token,
                                                                   const QString &fileName,
                                                                   qint64 inspectionId)
{
    if (bucket.isEmpty())
        return std::nullopt;
    try {
        const HttpResponse response = m_client.get(photoUrl(bucket, token, fileName));
        if (response.status != 200)
            return std::nullopt;
        return PhotoService::instance().saveBytesAsPhoto(response.body, inspectionId, QStringLiteral(".jpg"));
    } catch (const std::exception &e) {
        qCDebug(lcHerstelSync) << "no photo" << fileName << ":" << errorText(e);
        return std::nullopt;
    }
}

HerstelSubmission HerstelSyncService::fetch(const QString &token, qint64 inspectionId)
{
    const std::optional<Settings> project = settings(m_database);
    if (!project)
        throw HerstelSyncException(kProjectMissing);
    // Checked before the first request, because the token becomes part of the addresses. An empty
    // token, which fetchOne passes for a record without one, is refused here too.
    if (!isValidToken(token))
        throw HerstelSyncException(kInvalidToken);
    // The document comes before the photos: if there is no submission this throws, and no photo
    // has been downloaded or saved.
    const Json document = _fetchDocument(project->projectId, token);
    const Json *found = member(document, "fields");
    // A document without usable fields is read as an empty object, giving isHersteld false and
    // empty texts instead of an error.
    const Json fields = found && found->is_object() ? *found : Json::object();

    HerstelSubmission submission;
    submission.photo1Path =
        _downloadPhotoIfPresent(project->bucket, token, QStringLiteral("photo1.jpg"), inspectionId);
    submission.photo2Path =
        _downloadPhotoIfPresent(project->bucket, token, QStringLiteral("photo2.jpg"), inspectionId);
    submission.isHersteld = _boolField(fields);
    submission.naam = _stringField(fields, "naam").value_or(QString());
    submission.datum = _stringField(fields, "datum").value_or(QString());
    submission.toelichting = _stringField(fields, "toelichting").value_or(QString());
    return submission;
}

// Builds the typed form that _stringField and _boolField read back, so names and type keys must
// match on both sides.
QByteArray HerstelSyncService::pushBody(const Herstel &record)
{
    Json fields = Json::object();
    fields["isHersteld"] = {{"booleanValue", record.isHersteld()}};
    fields["naam"] = {{"stringValue", record.naam().toStdString()}};
    fields["datum"] = {{"stringValue", record.datum().toStdString()}};
    fields["toelichting"] = {{"stringValue", record.toelichting().toStdString()}};
    Json body = Json::object();
    body["fields"] = std::move(fields);
    // Compact output with UTF-8 left unescaped; invalid UTF-8 is replaced instead of making dump
    // throw. Going through c_str loses nothing, since JSON writes a NUL character inside a text as
    // an escape.
    return body.dump(-1, ' ', false, Json::error_handler_t::replace).c_str();
}

std::optional<QString> HerstelSyncService::_uploadPhotoIfPresent(const QString &bucket, const QString &token,
                                                                 const QString &fileName,
                                                                 const std::optional<QString> &localPath)
{
    // No path, an empty path and a path that is not a file all count as no photo, so nothing is
    // sent and no failure is returned.
    if (!localPath || localPath->isEmpty() || !QFileInfo(*localPath).isFile())
        return std::nullopt;
    QFile file(*localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcHerstelSync) << "photo not readable:" << fileName;
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    try {
        const HttpResponse response =
            m_client.send(QByteArrayLiteral("POST"), uploadUrl(bucket, token, fileName),
                          {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("image/jpeg")}}, bytes);
        if (response.status == 200)
            return std::nullopt;
        return QString::number(response.status);
    } catch (const HttpTransportException &e) {
        // Only transport errors become a failure text here; other exceptions travel on to the
        // outer handler in push.
        return e.message();
    }
}

HerstelPushResult HerstelSyncService::push(const QString &token, const Herstel &record)
{
    // The outer try also covers reading the settings, so a database exception becomes a failed
    // result as well. pushAll relies on this to go on with the next entry.
    try {
        const std::optional<Settings> project = settings(m_database);
        if (!project)
            return {HerstelPushOutcome::failed, kProjectMissing};
        if (!isValidToken(token))
            return {HerstelPushOutcome::failed, kInvalidToken};
        HttpResponse response;
        try {
            response = m_client.send(
                QByteArrayLiteral("POST"), createDocumentUrl(project->projectId, token),
                {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8")}},
                pushBody(record));
        } catch (const HttpTransportException &e) {
            return {HerstelPushOutcome::failed, kNoConnection + e.message()};
        }
        // A 403 is taken to mean that the token already has a submission. It returns before the
        // upload loop, so no photos are sent for it.
        if (response.status == 403)
            return {HerstelPushOutcome::alreadySubmitted, std::nullopt};
        if (response.status != 200)
            return {HerstelPushOutcome::failed, unexpectedStatus(response.status)};
        if (project->bucket.isEmpty())
            return {HerstelPushOutcome::pushed, std::nullopt};
        // An upload that does not succeed is reported: the document alone is not the whole repair.
        QStringList failedUploads;
        const std::pair<QString, std::optional<QString>> photos[] = {
            {QStringLiteral("photo1.jpg"), record.photo1Path()},
            {QStringLiteral("photo2.jpg"), record.photo2Path()}};
        // A failed upload does not stop the loop, so one message can name both photos, for example
        // "photo1.jpg (500), photo2.jpg (404)".
        for (const auto &[name, path] : photos) {
            if (const auto failure = _uploadPhotoIfPresent(project->bucket, token, name, path))
                failedUploads << QStringLiteral("%1 (%2)").arg(name, *failure);
        }
        if (!failedUploads.isEmpty())
            return {HerstelPushOutcome::failed, QStringLiteral("Melding verstuurd, foto-upload mislukt: ") +
                                                    failedUploads.join(QStringLiteral(", "))};
        return {HerstelPushOutcome::pushed, std::nullopt};
    } catch (const std::exception &e) {
        return {HerstelPushOutcome::failed, errorText(e)};
    }
}

// Starts from default fields instead of a copy of the record, so a field added to HerstelFields
// has to be set here or the merged record loses it.
Herstel HerstelSyncService::merge(const Herstel &record, const HerstelSubmission &submission)
{
    HerstelFields f;
    f.id = record.id();
    f.token = record.token();
    f.isHersteld = submission.isHersteld;
    f.naam = submission.naam;
    f.datum = submission.datum;
    f.toelichting = submission.toelichting;
    f.photo1Path = submission.photo1Path ? submission.photo1Path : record.photo1Path();
    f.photo2Path = submission.photo2Path ? submission.photo2Path : record.photo2Path();
    return Herstel(record.bronId(), std::move(f));
}

// The first two counts are shown even when zero; the failure part appears only when there are
// failures.
QString HerstelPushAllReport::snackText() const
{
    QString text =
        QStringLiteral("%1 verstuurd, %2 al ingezonden overgeslagen").arg(sent).arg(alreadySubmitted);
    if (!failures.isEmpty())
        text += QStringLiteral(", %1 mislukt").arg(failures.size());
    return text + u'.';
}

QString HerstelSyncAllReport::snackText() const
{
    QString text = QStringLiteral("%1 bijgewerkt").arg(updated);
    if (notYet > 0)
        text += QStringLiteral(", %1 nog geen inzending").arg(notYet);
    if (failed > 0)
        text += QStringLiteral(", %1 mislukt").arg(failed);
    return text;
}

namespace HerstelBatch {

QString defectLabel(const QString &locationFull, qint64 defectId)
{
    return locationFull.isEmpty() ? QStringLiteral("Gebrek #%1").arg(defectId) : locationFull;
}

HerstelPushAllReport pushAll(Stores &database, QList<HerstelBatchEntry> &entries,
                             const HerstelSyncEndpoints &endpoints)
{
    HerstelPushAllReport report;
    HerstelSyncService service(database, endpoints);
    for (HerstelBatchEntry &entry : entries) {
        // Skipped entries add no result, so an index into the report's results is not an index
        // into entries.
        if (!entry.record.isHersteld())
            continue;
        QString token = entry.record.token().value_or(QString());
        // The token names the document, so it must exist before the push. The record is replaced
        // only if the store answered a non-empty token; with an empty one, push returns the
        // invalid token message.
        if (token.isEmpty()) {
            token = database.herstel().ensureHerstelToken(entry.defectId);
            if (token != entry.record.token().value_or(QString())) {
                HerstelChanges changes;
                changes.token = token;
                entry.record = entry.record.copyWith(changes);
            }
        }
        const HerstelPushResult result = service.push(token, entry.record);
        report.results.append(result);
        switch (result.outcome) {
        case HerstelPushOutcome::pushed:
            ++report.sent;
            break;
        case HerstelPushOutcome::alreadySubmitted:
            ++report.alreadySubmitted;
            break;
        case HerstelPushOutcome::failed:
            report.failures << entry.label + QStringLiteral(": ") +
                                   result.message.value_or(QStringLiteral("onbekende fout"));
            break;
        }
    }
    return report;
}

// The row is updated only after fetch and merge have succeeded, so an exception from fetch leaves
// the stored record as it was.
Herstel fetchOne(Stores &database, const Herstel &record, qint64 inspectionId,
                 const HerstelSyncEndpoints &endpoints)
{
    const HerstelSubmission submission =
        HerstelSyncService(database, endpoints).fetch(record.token().value_or(QString()), inspectionId);
    const Herstel merged = HerstelSyncService::merge(record, submission);
    database.herstel().updateHerstel(merged);
    return merged;
}

HerstelSyncAllReport syncAll(Stores &database, QList<HerstelBatchEntry> &entries, qint64 inspectionId,
                             const HerstelSyncEndpoints &endpoints)
{
    HerstelSyncAllReport report;
    for (HerstelBatchEntry &entry : entries) {
        if (entry.record.token().value_or(QString()).isEmpty())
            continue;
        try {
            // The assignment happens only when fetchOne returns; after an exception the entry
            // keeps its old record and the loop goes on.
            entry.record = fetchOne(database, entry.record, inspectionId, endpoints);
            ++report.updated;
            report.results.append({HerstelSyncAllReport::Status::updated, QString()});
        } catch (const HerstelSyncNotFoundException &e) {
            ++report.notYet;
            report.results.append({HerstelSyncAllReport::Status::notYet, e.message()});
        } catch (const std::exception &e) {
            ++report.failed;
            report.results.append({HerstelSyncAllReport::Status::failed, errorText(e)});
        }
    }
    return report;
}

} // namespace HerstelBatch
