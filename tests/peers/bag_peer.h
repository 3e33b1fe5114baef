#pragma once

// Test double of the public address search, building registry (WFS) and 3D building service on
// 127.0.0.1. It answers only requests of the exact shape the look-up sends (anything else gets
// 400) and starts with one address per case below; tests may add their own.

#include "peers/loopback_http_server.h"
#include "services/exchange/bag_service.h"

#include <QMap>
#include <chrono>

class BagPeer
{
public:
    // The addresses known from the start, as the look-up's query text ("straat postcode plaats").
    static constexpr const char *normaal = "Stationsweg 1 3511 AB Utrecht"; // all fields, height 12.3
    static constexpr const char *alleenPostcode = "3511 AB Utrecht";        // year as text, no area, 7.0
    static constexpr const char *geenAdres = "Nergens 1 9999 ZZ Nergenshuizen";
    static constexpr const char *geenObject = "Zonder 1 1000 AA Amsterdam";        // no unit id
    static constexpr const char *geenPand = "Leeg 1 1000 AA Amsterdam";            // no features
    static constexpr const char *adresStoring = "Storing 1 1000 AA Amsterdam";     // address search 503
    static constexpr const char *registerStoring = "Register 1 1000 AA Amsterdam"; // registry 503
    static constexpr const char *register404 = "Register 404 1000 AA Amsterdam";   // registry 404
    static constexpr const char *adresTraag = "Traag 1 1000 AA Amsterdam";         // address search too late
    static constexpr const char *adresKapot = "Kapot 1 1000 AA Amsterdam";         // address search not JSON
    static constexpr const char *registerKapot = "Kapot 2 1000 AA Amsterdam";      // registry not JSON
    static constexpr const char *hoogte404 = "Hoogte 404 1000 AA Amsterdam";       // 3D answers 404
    static constexpr const char *hoogte503 = "Hoogte 503 1000 AA Amsterdam";       // 3D answers 503
    static constexpr const char *hoogteTekst = "Hoogte tekst 1000 AA Amsterdam";   // roof height is a text
    static constexpr const char *hoogteTraag = "Hoogte traag 1000 AA Amsterdam";   // 3D too late
    static constexpr const char *hoogteKapot = "Hoogte kapot 1000 AA Amsterdam";   // 3D not JSON
    static constexpr const char *hoogteLeeg = "Hoogte leeg 1000 AA Amsterdam";     // 3D without attributes
    static constexpr const char *reeel = "Reeel 1 1000 AA Amsterdam";              // year and area as reals
    static constexpr const char *vreemdeIds = "Vreemd 1 1000 AA Amsterdam"; // ids with <, &, / and space

    // The identifiers of the case with unusual characters.
    static constexpr const char *vreemdObjectId = "0363<01>&\"x\"";
    static constexpr const char *vreemdPandId = "0363/10 0?#1";

    // Late answers come this long after the request; give the client a shorter limit.
    static constexpr std::chrono::milliseconds lateAnswer{4000};

    BagPeer();

    // One base address for all three services.
    QUrl baseUrl() const { return m_server.baseUrl(); }
    BagEndpoints endpoints(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000)) const;

    const QList<PeerRequest> &requests() const { return m_server.requests(); }
    // The requests that were not of the expected shape.
    const QList<PeerRequest> &rejected() const { return m_rejected; }

    // Answers by query text, unit id and building id (decoded).
    QMap<QString, PeerResponse> addresses;
    QMap<QString, PeerResponse> units;
    QMap<QString, PeerResponse> panden;

    // Bodies of the three services.
    static QByteArray addressAnswer(const QList<QPair<QString, QString>> &docMembers, bool noDocs = false);
    static QByteArray registryAnswer(const QByteArray &propertiesJson);
    static QByteArray buildingAnswer(const QString &pandId, const QByteArray &attributesJson);

private:
    PeerResponse _handle(const PeerRequest &request);
    PeerResponse _reject(const PeerRequest &request, const QByteArray &why);

    LoopbackHttpServer m_server;
    QList<PeerRequest> m_rejected;
};
