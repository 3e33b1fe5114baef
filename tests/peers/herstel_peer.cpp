/*
 * Imitates a document store and a photo store behind one server. _handle() tries the fixed answers
 * first, then the document paths, then the object paths, and ends in a 404. Creates and uploads go
 * into the same maps that the reads use, so a test can fill the maps beforehand or inspect them
 * afterwards. The two status fields make a write fail before anything is stored.
 */
#include "peers/herstel_peer.h"

#include "utils/json.h"

#include <QUrl>

namespace {

const QByteArray kDocuments = "/databases/(default)/documents/herstel_submissions";

} // namespace

HerstelPeer::HerstelPeer() : server([this](const PeerRequest &request) { return _handle(request); }) {}

// The message is put in unescaped, so quotes in it must arrive with their backslashes, as the
// missing-document answer does.
QByteArray HerstelPeer::errorBody(int status, const QByteArray &message, const QByteArray &state)
{
    return "{\n  \"error\": {\n    \"code\": " + QByteArray::number(status) + ",\n    \"message\": \"" +
           message + "\",\n    \"status\": \"" + state + "\"\n  }\n}\n";
}

QByteArray HerstelPeer::jpeg()
{
    return QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9");
}

PeerResponse HerstelPeer::_handle(const PeerRequest &request)
{
    const QByteArray path = request.rawPath();
    // Takes precedence over both stores, for reads and writes alike.
    if (fixed.contains(path))
        return fixed.value(path);

    const QByteArray firestorePrefix = "/v1/projects/" + QUrl::toPercentEncoding(projectId) + kDocuments;
    if (path.startsWith(firestorePrefix)) {
        const QByteArray name = "projects/" + QByteArray(projectId) + kDocuments.mid(1);
        if (request.method == "GET" && path.startsWith(firestorePrefix + '/')) {
            // The token is taken as sent, without percent-decoding, while a create stores the
            // decoded documentId; the two meet for tokens that need no encoding.
            const QString token = QString::fromLatin1(path.mid(firestorePrefix.size() + 1));
            if (!documents.contains(token))
                return PeerResponse::json(
                    errorBody(404, "Document \\\"" + name + "/" + token.toLatin1() + "\\\" not found.",
                              "NOT_FOUND"),
                    404);
            return PeerResponse::json("{\n  \"name\": \"" + name + "/" + token.toLatin1() +
                                      "\",\n  \"fields\": " + documents.value(token) +
                                      ",\n  \"createTime\": \"2026-03-01T10:00:00.123456Z\",\n"
                                      "  \"updateTime\": \"2026-03-01T10:00:00.123456Z\"\n}\n");
        }
        if (request.method == "POST" && path == firestorePrefix) {
            // If documentId is repeated, the last one counts.
            QString token;
            for (const auto &[key, value] : request.queryItems()) {
                if (key == QLatin1String("documentId"))
                    token = value;
            }
            // Checked before createStatus: a second create of a token is refused with 403 whatever
            // that field says, so 409 comes from createStatus alone.
            if (documents.contains(token))
                return PeerResponse::json(
                    errorBody(403, "Missing or insufficient permissions.", "PERMISSION_DENIED"), 403);
            if (createStatus == 409)
                return PeerResponse::json(errorBody(409, "Document already exists", "ALREADY_EXISTS"), 409);
            if (createStatus != 200)
                return PeerResponse::json(errorBody(createStatus, "Internal error encountered.", "INTERNAL"),
                                          createStatus);
            // A body that is no object, or has no "fields", is stored as an empty object and still
            // answers 200.
            const Json body = jsonDecodeOr(QString::fromUtf8(request.body), Json::object());
            const Json fields = body.is_object() && body.contains("fields") ? body["fields"] : Json::object();
            documents.insert(token, jsonEncode(fields).toUtf8());
            return PeerResponse::json("{\n  \"name\": \"" + name + "/" + token.toLatin1() +
                                      "\",\n  \"fields\": " + jsonEncode(fields).toUtf8() + "\n}\n");
        }
    }

    const QByteArray storagePrefix = "/v0/b/" + QUrl::toPercentEncoding(bucket) + "/o";
    if (path.startsWith(storagePrefix)) {
        if (request.method == "GET" && path.startsWith(storagePrefix + '/')) {
            // Object names hold slashes that clients send encoded:
            // "herstel_photos%2Fabc%2Fphoto1.jpg" becomes "herstel_photos/abc/photo1.jpg". An
            // upload's name is decoded by queryItems(), so both use the same key.
            const QString object = QUrl::fromPercentEncoding(path.mid(storagePrefix.size() + 1));
            if (!objects.contains(object))
                return PeerResponse::json(R"({"error":{"code":404,"message":"Not Found."}})", 404);
            return {200, objects.value(object), "image/jpeg"};
        }
        if (request.method == "POST" && path == storagePrefix) {
            QString object;
            for (const auto &[key, value] : request.queryItems()) {
                if (key == QLatin1String("name"))
                    object = value;
            }
            if (uploadStatus != 200)
                return PeerResponse::json(R"({"error":{"code":500,"message":"Upload failed."}})",
                                          uploadStatus);
            // Unlike a document, an object that exists is replaced.
            objects.insert(object, request.body);
            return PeerResponse::json("{\n  \"name\": \"" + object.toUtf8() + "\",\n  \"bucket\": \"" +
                                      bucket + "\",\n  \"contentType\": \"image/jpeg\",\n  \"size\": \"" +
                                      QByteArray::number(request.body.size()) + "\"\n}\n");
        }
    }
    // Also reached by a known path with another method, such as DELETE.
    return PeerResponse::json(errorBody(404, "Not found", "NOT_FOUND"), 404);
}
