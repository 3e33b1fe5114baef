#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The addresses of the services' requests: which base addresses a service may be given, and the
// address of one request. Sends nothing.
class HttpAddresses
{
public:
    // Whether a base address may be given to a service: scheme, host and optional port only,
    // over https; plain http only to 127.0.0.1 (the test doubles).
    static bool isAllowedBaseUrl(const QUrl &url);

    // The base address with the given path (already percent-encoded where needed) and query
    // parameters, each percent-encoded, in the order given.
    static QUrl endpoint(const QUrl &base, const QString &encodedPath,
                         const QList<QPair<QString, QString>> &query = {});
};
