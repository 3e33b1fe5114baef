#pragma once

#include "services/exchange/http_client.h"
#include "utils/errors.h"
#include "utils/json.h"

#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

// A register has nothing for the address; the message is shown as it is.
class BagNotFoundException : public AppException
{
public:
    using AppException::AppException;
};

// A register could not be reached or answered with an error status; the message is shown as it is.
class BagLookupException : public AppException
{
public:
    using AppException::AppException;
};

// What the public registers know about the building at an address.
class BagResult
{
public:
    BagResult(QString weergavenaam, std::optional<qint64> bouwjaar, std::optional<qint64> oppervlakte,
              QStringList gebruiksfuncties, std::optional<double> gebouwhoogte)
        : m_weergavenaam(std::move(weergavenaam)), m_bouwjaar(bouwjaar), m_oppervlakte(oppervlakte),
          m_gebruiksfuncties(std::move(gebruiksfuncties)), m_gebouwhoogte(gebouwhoogte)
    {
    }

    // The address as the address search writes it, or the query text.
    const QString &weergavenaam() const { return m_weergavenaam; }
    std::optional<qint64> bouwjaar() const { return m_bouwjaar; }
    // Floor area of the unit in m².
    std::optional<qint64> oppervlakte() const { return m_oppervlakte; }
    // Building functions in the words of the details page's list, each once, in order of appearance.
    const QStringList &gebruiksfuncties() const { return m_gebruiksfuncties; }
    // Height in metres, to the nearest tenth.
    std::optional<double> gebouwhoogte() const { return m_gebouwhoogte; }

private:
    QString m_weergavenaam;
    std::optional<qint64> m_bouwjaar;
    std::optional<qint64> m_oppervlakte;
    QStringList m_gebruiksfuncties;
    std::optional<double> m_gebouwhoogte;
};

// Where the three public services live (scheme, host and port) and how long each request may take.
struct BagEndpoints
{
    QUrl addressSearch{QStringLiteral("https://api.pdok.nl")};
    QUrl buildingRegistry{QStringLiteral("https://service.pdok.nl")};
    QUrl buildings3d{QStringLiteral("https://api.3dbag.nl")};
    std::chrono::milliseconds timeout = HttpClient::defaultTimeout;
};

// Looks up year of construction, floor area, uses and height of the building at an address in
// the public address search, the building registry (WFS) and the 3D building service, one
// request after the other. Keeps no state. The calls block: run them on a worker.
class BagService
{
public:
    // Throws std::invalid_argument when a base address is not allowed (HttpAddresses::isAllowedBaseUrl).
    explicit BagService(BagEndpoints endpoints = {});

    const BagEndpoints &endpoints() const { return m_endpoints; }

    // Throws BagNotFoundException or BagLookupException with the message for the user; an answer
    // of the wrong shape passes its parsing error (FormatException, TypeError) through.
    BagResult lookup(const QString &straat, const QString &postcodePlaats) const;

    // The registry's uses (lower case) and the building functions they map to, in table order.
    static const QList<QPair<QString, QString>> &gebruiksdoelFuncties();
    // The Filter Encoding filter that selects one unit by its identifier.
    static QString verblijfsobjectFilter(const QString &identificatie);

    Json _findAddress(const QString &query) const;
    Json _findVerblijfsobject(const QString &identificatie) const;
    std::optional<double> _fetchGebouwhoogte(const QString &pandId) const;
    HttpResponse _get(const QUrl &url) const;

private:
    BagEndpoints m_endpoints;
    HttpClient m_http;
};
