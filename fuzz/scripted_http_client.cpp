// The transport of HttpClient for the fuzz targets: every request takes the next scripted answer
// (fuzz_answers.h) instead of going to the network. The rest of the client (its headers and
// addresses, services/exchange/http_addresses.cpp) is the app's own.
#include "fuzz_answers.h"

namespace fuzz {

std::deque<HttpResponse> &scriptedAnswers()
{
    static std::deque<HttpResponse> answers;
    return answers;
}

int &scriptedRequests()
{
    static int requests = 0;
    return requests;
}

} // namespace fuzz

HttpClient::HttpClient(std::chrono::milliseconds timeout, qint64 maxBodyBytes)
    : m_timeout(timeout), m_maxBodyBytes(maxBodyBytes)
{
}

HttpResponse HttpClient::get(const QUrl &url, const HttpHeaders &headers) const
{
    return send(QByteArrayLiteral("GET"), url, headers);
}

HttpResponse HttpClient::send(const QByteArray &method, const QUrl &url, const HttpHeaders &headers,
                              const QByteArray &body) const
{
    return send(method, url, headers, body, HttpRequestOptions{});
}

HttpResponse HttpClient::send(const QByteArray &, const QUrl &url, const HttpHeaders &, const QByteArray &,
                              const HttpRequestOptions &) const
{
    ++fuzz::scriptedRequests();
    if (!url.isValid() || fuzz::scriptedAnswers().empty())
        throw HttpTransportException(QStringLiteral("geen antwoord"));
    HttpResponse response = std::move(fuzz::scriptedAnswers().front());
    fuzz::scriptedAnswers().pop_front();
    if (response.body.size() > m_maxBodyBytes)
        throw HttpTransportException(QStringLiteral("antwoord te groot"));
    return response;
}
