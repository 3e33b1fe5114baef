#pragma once

// Structure-aware inputs for the targets that read the answers of servers and tools: a JSON value
// grown from the input with the names the reader looks for, or the input's bytes as they are,
// and a queue of HTTP answers that the scripted HTTP client (scripted_http_client.cpp) hands out
// one per request.

#include "services/exchange/http_client.h"
#include "utils/json.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace fuzz {

using Vocabulary = std::vector<std::string>;

// A text: mostly one of the vocabulary's names, else a short text of the input.
inline std::string word(FuzzedDataProvider &in, const Vocabulary &vocabulary)
{
    if (!vocabulary.empty() && in.ConsumeIntegralInRange<int>(0, 3) != 0)
        return vocabulary[in.ConsumeIntegralInRange<size_t>(0, vocabulary.size() - 1)];
    return in.ConsumeRandomLengthString(24);
}

// A JSON value grown from the input: at most six levels, six members a level.
inline Json jsonValue(FuzzedDataProvider &in, const Vocabulary &vocabulary, int depth = 0)
{
    const int kind = in.ConsumeIntegralInRange<int>(0, depth >= 6 ? 5 : 7);
    switch (kind) {
    case 0:
        return nullptr;
    case 1:
        return in.ConsumeBool();
    case 2:
        return in.ConsumeIntegral<int64_t>();
    case 3:
        return in.ConsumeFloatingPoint<double>();
    case 4:
    case 5:
        return word(in, vocabulary);
    case 6: {
        Json list = Json::array();
        const int n = in.ConsumeIntegralInRange<int>(0, 6);
        for (int i = 0; i < n && in.remaining_bytes() > 0; ++i)
            list.push_back(jsonValue(in, vocabulary, depth + 1));
        return list;
    }
    default: {
        Json object = Json::object();
        const int n = in.ConsumeIntegralInRange<int>(0, 6);
        for (int i = 0; i < n && in.remaining_bytes() > 0; ++i)
            object[word(in, vocabulary)] = jsonValue(in, vocabulary, depth + 1);
        return object;
    }
    }
}

// An object (most of the time) grown from the input.
inline Json jsonObject(FuzzedDataProvider &in, const Vocabulary &vocabulary)
{
    Json value = jsonValue(in, vocabulary, 1);
    if (!value.is_object() && in.ConsumeBool()) {
        Json object = Json::object();
        object[word(in, vocabulary)] = std::move(value);
        return object;
    }
    return value;
}

inline QByteArray jsonText(const Json &value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The body of an answer: a JSON document grown from the input, or bytes as they are.
inline QByteArray body(FuzzedDataProvider &in, const Vocabulary &vocabulary)
{
    if (in.ConsumeIntegralInRange<int>(0, 4) == 0)
        return QByteArray::fromStdString(in.ConsumeRandomLengthString(4096));
    return jsonText(jsonObject(in, vocabulary));
}

// The answers the scripted HTTP client gives, in order; when none is left a request fails as
// one without an answer does (HttpTransportException).
std::deque<HttpResponse> &scriptedAnswers();
// The number of requests made since the last setAnswers.
int &scriptedRequests();

inline void setAnswers(std::deque<HttpResponse> answers)
{
    scriptedAnswers() = std::move(answers);
    scriptedRequests() = 0;
}

// Up to maxAnswers answers: mostly status 200, bodies as above, now and then a header.
inline std::deque<HttpResponse> answers(FuzzedDataProvider &in, const Vocabulary &vocabulary, int maxAnswers)
{
    static const int kStatuses[] = {200, 200, 200, 200, 201, 204, 302, 400, 401, 403, 404, 500, 503};
    std::deque<HttpResponse> result;
    const int n = in.ConsumeIntegralInRange<int>(1, maxAnswers);
    for (int i = 0; i < n && in.remaining_bytes() > 0; ++i) {
        HttpResponse response;
        response.status = in.PickValueInArray(kStatuses);
        if (in.ConsumeIntegralInRange<int>(0, 7) == 0)
            response.headers.append({QByteArray::fromStdString(word(in, {"Content-Type", "Location", "Set-Cookie"})),
                                     QByteArray::fromStdString(in.ConsumeRandomLengthString(64))});
        response.body = body(in, vocabulary);
        result.push_back(std::move(response));
    }
    return result;
}

} // namespace fuzz
