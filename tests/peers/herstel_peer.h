#pragma once

// Test double of the company's Firebase project on 127.0.0.1 (plain http): the Firestore REST
// documents of "herstel_submissions" and the Storage objects of "herstel_photos/", on one
// loopback server that records every request as sent. It answers in the services' own shapes: a
// document with "name", "fields" and times; Google error bodies for 403, 404, 409 and 500; photo
// bytes or a 404 per object; upload metadata. Per-path overrides give a 200 that is not JSON,
// other statuses, or a hang.

#include "peers/loopback_http_server.h"

#include <QMap>

class HerstelPeer
{
public:
    static constexpr const char *projectId = "rovelin-herstel";
    static constexpr const char *bucket = "rovelin-herstel.appspot.com";

    HerstelPeer();

    // The base address of both services.
    QUrl baseUrl() const { return server.baseUrl(); }

    // Stored documents: token to its "fields" object as JSON text.
    QMap<QString, QByteArray> documents;
    // Stored objects: decoded object name ("herstel_photos/<token>/photo1.jpg") to bytes.
    QMap<QString, QByteArray> objects;
    // Answers by raw path (method ignored) that replace the double's own.
    QMap<QByteArray, PeerResponse> fixed;
    // The status a document create answers when the token is new (200, or 409/500 to test those).
    int createStatus = 200;
    // The status of every upload (200, or e.g. 500).
    int uploadStatus = 200;

    static QByteArray errorBody(int status, const QByteArray &message, const QByteArray &state);
    static QByteArray jpeg();

    LoopbackHttpServer server;

private:
    PeerResponse _handle(const PeerRequest &request);
};
