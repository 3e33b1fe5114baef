// The parts of the HTTP client that send nothing: reading an answer's headers and building the
// addresses of requests. Kept apart from the transport in http_client.cpp.
#include "services/exchange/http_addresses.h"

#include "services/exchange/http_client.h"

// Answers the first match, ignoring case. An absent header and an empty one both give an empty
// array.
QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QList<QByteArray> HttpResponse::headerValues(const QByteArray &name) const
{
    QList<QByteArray> values;
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // One stored value can hold several header lines joined by newlines: "a=1\nb=2" gives two
        // entries, and empty lines are dropped.
        for (const QByteArray &line : value.split('\n')) {
            if (!line.isEmpty())
                values.append(line);
        }
    }
    return values;
}

bool HttpAddresses::isAllowedBaseUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return false;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // The host is compared literally, so "localhost" is refused over plain http.
    return scheme == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
}

QUrl HttpAddresses::endpoint(const QUrl &base, const QString &encodedPath,
                             const QList<QPair<QString, QString>> &query)
{
    QUrl url = base;
    // Replaces the base's own path, such as a lone "/". The path must start with "/", or the
    // address is invalid. Tolerant mode keeps existing escapes such as %2F, where decoded mode
    // would turn them into %252F.
    url.setPath(encodedPath, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QByteArray text;
        for (const auto &[key, value] : query) {
            if (!text.isEmpty())
                text += '&';
            // Encoding key and value separately keeps a "&" or "=" inside a value from splitting
            // it: "a&b" becomes "a%26b".
            text += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(text), QUrl::TolerantMode);
    }
    return url;
}
