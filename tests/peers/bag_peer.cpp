/*
 * Answers a three-step look-up from canned data: query text leads to a unit id, the unit id to a
 * registry record, and the building id in that record to a set of heights. The constructor fills
 * one map per step, and a case breaks the chain by giving one step an error, a late answer or a
 * bad body. _handle checks the form of a request before it looks in a map, so a malformed request
 * ends in _reject while a well-formed one for an unknown key gets that service's "nothing found"
 * answer. The maps are read at each request, so entries changed after construction take effect at
 * once.
 */
#include "peers/bag_peer.h"

#include "utils/json.h"

#include <QXmlStreamReader>

namespace {

const QString kFes = QStringLiteral("http://www.opengis.net/fes/2.0");

// The unit id of a filter of exactly the expected shape, or none.
std::optional<QString> filterLiteral(const QString &xml)
{
    // The reader reports StartDocument with or without an XML declaration, so a declaration can
    // only be refused by looking at the raw text.
    if (xml.startsWith(QLatin1String("<?xml")))
        return std::nullopt;
    QXmlStreamReader reader(xml);
    // Names of the open elements from the root down. Joined with slashes they tell where a piece
    // of text stands.
    QStringList path;
    QString literal;
    bool sawValueReference = false;
    bool sawLiteral = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The namespace must be declared as the default one: <Filter xmlns="..."> passes,
            // <fes:Filter> does not, even if its prefix stands for the same namespace.
            if (reader.namespaceUri() != kFes || !reader.prefix().isEmpty())
                return std::nullopt;
            path << reader.name().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        } else if (token == QXmlStreamReader::Characters) {
            const QString where = path.join(QLatin1Char('/'));
            if (where == QLatin1String("Filter/PropertyIsEqualTo/ValueReference")) {
                // A reference that comes after the literal is refused too, so the order of the two
                // operands is fixed.
                if (reader.text() != QLatin1String("identificatie") || sawLiteral)
                    return std::nullopt;
                sawValueReference = true;
            } else if (where == QLatin1String("Filter/PropertyIsEqualTo/Literal")) {
                // Appended because the text may come in more than one token. The reader has
                // already resolved entities, so &lt; arrives as < and the result can be compared
                // with the plain ids used as map keys.
                literal += reader.text();
                sawLiteral = true;
            } else {
                return std::nullopt; // white space or text elsewhere
            }
        } else if (token == QXmlStreamReader::StartDocument || token == QXmlStreamReader::EndDocument) {
            continue;
        } else {
            // Comments, processing instructions, a DTD and the invalid token of broken XML all end
            // here.
            return std::nullopt;
        }
        if (path.size() > 3 || (!path.isEmpty() && path.first() != QLatin1String("Filter")))
            return std::nullopt;
    }
    // An empty Literal element produces no Characters token, so sawLiteral stays false and the
    // filter is refused instead of yielding an empty id.
    if (reader.hasError() || !sawValueReference || !sawLiteral)
        return std::nullopt;
    return literal;
}

// Gives the text as a quoted and escaped JSON string, for splicing into the hand-written bodies
// below: a"b becomes "a\"b".
QByteArray str(const QString &text)
{
    return QByteArray::fromStdString(Json(text.toStdString()).dump());
}

} // namespace

QByteArray BagPeer::addressAnswer(const QList<QPair<QString, QString>> &docMembers, bool noDocs)
{
    Json doc = Json::object();
    for (const auto &[key, value] : docMembers)
        doc[key.toStdString()] = value.toStdString();
    Json docs = Json::array();
    // Without members but with noDocs false, the answer still holds one empty document and
    // numFound is 1. Only noDocs gives an empty list and 0.
    if (!noDocs)
        docs.push_back(doc);
    Json answer = {{"response", {{"numFound", docs.size()}, {"start", 0}, {"docs", docs}}}};
    return QByteArray::fromStdString(answer.dump());
}

QByteArray BagPeer::registryAnswer(const QByteArray &propertiesJson)
{
    // Empty input stands for "unit not found": a valid collection without features.
    if (propertiesJson.isEmpty())
        return R"({"type":"FeatureCollection","features":[]})";
    // The properties are pasted in as they are, so a case controls the exact notation, such as
    // 1975, 1975.0 or "1931". The caller must pass a complete JSON object.
    return R"({"type":"FeatureCollection","features":[{"type":"Feature","id":"verblijfsobject.1","properties":)" +
           propertiesJson + "}]}";
}

QByteArray BagPeer::buildingAnswer(const QString &pandId, const QByteArray &attributesJson)
{
    return R"({"type":"CityJSONFeature","feature":{"type":"CityJSONFeature","CityObjects":{)" +
           str(QStringLiteral("NL.IMBAG.Pand.") + pandId) + R"(:{"type":"Building","attributes":)" +
           attributesJson + "}}}}";
}

// The handler holds this, so the peer must stay at the same address as long as the server can call
// it.
BagPeer::BagPeer() : m_server([this](const PeerRequest &request) { return _handle(request); })
{
    using P = PeerResponse;
    // Sets up the address step only. What the registry says about unitId is added separately by
    // each case.
    const auto unit = [this](const char *query, const QString &name, const QString &unitId) {
        addresses.insert(QString::fromUtf8(query),
                         P::json(addressAnswer({{QStringLiteral("weergavenaam"), name},
                                                {QStringLiteral("adresseerbaarobject_id"), unitId}})));
    };

    unit(normaal, QStringLiteral("Stationsweg 1, 3511AB Utrecht"), QStringLiteral("0344010000000001"));
    // The list of uses contains a repeat, capitals and stray spaces.
    units.insert(
        QStringLiteral("0344010000000001"),
        P::json(registryAnswer(R"({"identificatie":"0344010000000001","bouwjaar":1975,"oppervlakte":120,)"
                               R"("gebruiksdoel":"woonfunctie, KANTOORFUNCTIE ,woonfunctie",)"
                               R"("pandidentificatie":"0344100000000001"})")));
    // The expected height of 12.3 fits the highest roof point minus ground level, 12.34 - 0.0, and
    // not the 70p value of 10.1.
    panden.insert(
        QStringLiteral("0344100000000001"),
        P::json(buildingAnswer(QStringLiteral("0344100000000001"),
                               R"({"b3_h_maaiveld":0.0,"b3_h_dak_max":12.34,"b3_h_dak_70p":10.1})")));

    // Built without the unit helper because this document has no display name.
    addresses.insert(QString::fromUtf8(alleenPostcode),
                     P::json(addressAnswer(
                         {{QStringLiteral("adresseerbaarobject_id"), QStringLiteral("0344010000000002")}})));
    units.insert(
        QStringLiteral("0344010000000002"),
        P::json(registryAnswer(R"({"bouwjaar":"1931","gebruiksdoel":"logiesfunctie,overige gebruiksfunctie,)"
                               R"(zwembadfunctie","pandidentificatie":"0344100000000002"})")));
    // Ground level is not zero here: 8 - 1 gives the expected 7.0, so leaving out the subtraction
    // would show as 8.
    panden.insert(QStringLiteral("0344100000000002"),
                  P::json(buildingAnswer(QStringLiteral("0344100000000002"),
                                         R"({"b3_h_maaiveld":1,"b3_h_dak_max":8})")));

    addresses.insert(QString::fromUtf8(geenAdres), P::json(addressAnswer({}, true)));
    // The document has a name but no unit id, so there is nothing to ask the registry for.
    addresses.insert(QString::fromUtf8(geenObject),
                     P::json(addressAnswer({{QStringLiteral("weergavenaam"), QStringLiteral("Zonder 1")}})));
    unit(geenPand, QStringLiteral("Leeg 1"), QStringLiteral("0363010000000009"));
    units.insert(QStringLiteral("0363010000000009"), P::json(registryAnswer({})));
    addresses.insert(QString::fromUtf8(adresStoring), P::text(503, "Service Unavailable"));
    unit(registerStoring, QStringLiteral("Register 1"), QStringLiteral("0363010000000503"));
    units.insert(QStringLiteral("0363010000000503"), P::text(503, "Service Unavailable"));
    unit(register404, QStringLiteral("Register 404"), QStringLiteral("0363010000000404"));
    units.insert(QStringLiteral("0363010000000404"), P::text(404, "Not Found"));
    // The content is good and leads to the same unit as the normal case. Only the delay of 4000
    // ms, against the default limit of 1000 ms in endpoints(), makes it fail.
    P late = P::json(
        addressAnswer({{QStringLiteral("adresseerbaarobject_id"), QStringLiteral("0344010000000001")}}));
    late.delay = lateAnswer;
    addresses.insert(QString::fromUtf8(adresTraag), late);
    addresses.insert(QString::fromUtf8(adresKapot), P::json("<html>niet beschikbaar</html>"));
    unit(registerKapot, QStringLiteral("Kapot 2"), QStringLiteral("0363010000000666"));
    units.insert(QStringLiteral("0363010000000666"), P::json("{\"features\": [ "));

    // Gives the first two steps good answers so that only the building answer differs per case.
    // For P404 the chain runs from the query to unit U-P404 and then to building P404.
    const auto withBuilding = [&](const char *query, const QString &id, const P &building) {
        const QString unitId = QStringLiteral("U-") + id;
        unit(query, QString::fromUtf8(query), unitId);
        units.insert(unitId, P::json(registryAnswer(
                                 R"({"bouwjaar":2001,"oppervlakte":75,"gebruiksdoel":"winkelfunctie",)"
                                 R"("pandidentificatie":)" +
                                 str(id) + "}")));
        panden.insert(id, building);
    };
    withBuilding(hoogte404, QStringLiteral("P404"), P::text(404, "Not Found"));
    withBuilding(hoogte503, QStringLiteral("P503"), P::text(503, "Service Unavailable"));
    withBuilding(
        hoogteTekst, QStringLiteral("PTEKST"),
        P::json(buildingAnswer(QStringLiteral("PTEKST"), R"({"b3_h_maaiveld":0.5,"b3_h_dak_max":"hoog"})")));
    P lateBuilding =
        P::json(buildingAnswer(QStringLiteral("PTRAAG"), R"({"b3_h_maaiveld":0,"b3_h_dak_max":9})"));
    lateBuilding.delay = lateAnswer;
    withBuilding(hoogteTraag, QStringLiteral("PTRAAG"), lateBuilding);
    withBuilding(hoogteKapot, QStringLiteral("PKAPOT"), P::json("niet json"));
    // Valid JSON of the right type, but with no building in it.
    withBuilding(hoogteLeeg, QStringLiteral("PLEEG"),
                 P::json(R"({"type":"CityJSONFeature","feature":{"CityObjects":{}}})"));

    // The record names no building, so the chain stops at the registry. The use is an explicit
    // null, not a missing member.
    unit(reeel, QStringLiteral("Reeel 1"), QStringLiteral("0363010000000777"));
    units.insert(QStringLiteral("0363010000000777"),
                 P::json(registryAnswer(R"({"bouwjaar":1975.0,"oppervlakte":88.5,"gebruiksdoel":null})")));

    // The map keys are the plain ids, since _handle undoes the XML and percent encoding before it
    // looks them up. Inside the JSON body the building id goes through str.
    unit(vreemdeIds, QStringLiteral("Vreemd 1"), QString::fromUtf8(vreemdObjectId));
    units.insert(QString::fromUtf8(vreemdObjectId),
                 P::json(registryAnswer(R"({"bouwjaar":1990,"pandidentificatie":)" +
                                        str(QString::fromUtf8(vreemdPandId)) + "}")));
    panden.insert(QString::fromUtf8(vreemdPandId),
                  P::json(buildingAnswer(QString::fromUtf8(vreemdPandId),
                                         R"({"b3_h_maaiveld":2,"b3_h_dak_max":7.25})")));
}

BagEndpoints BagPeer::endpoints(std::chrono::milliseconds timeout) const
{
    BagEndpoints endpoints;
    // The three services can share one address because _handle tells them apart by path.
    endpoints.addressSearch = baseUrl();
    endpoints.buildingRegistry = baseUrl();
    endpoints.buildings3d = baseUrl();
    endpoints.timeout = timeout;
    return endpoints;
}

PeerResponse BagPeer::_reject(const PeerRequest &request, const QByteArray &why)
{
    // Recorded as well as answered, so a test can see a malformed request even if the client
    // treats the 400 like any other failure.
    m_rejected.append(request);
    return PeerResponse::text(400, why);
}

PeerResponse BagPeer::_handle(const PeerRequest &request)
{
    if (request.method != "GET" || !request.body.isEmpty())
        return _reject(request, "GET without body expected");
    const QByteArray path = request.rawPath();
    const auto items = request.queryItems();
    const auto valueOf = [&](int i) { return items.value(i).second; };
    // Names must match in number and order. It runs first in the conditions below, so valueOf is
    // only used on items that exist.
    const auto keysAre = [&](const QStringList &keys) {
        if (items.size() != keys.size())
            return false;
        for (int i = 0; i < keys.size(); ++i) {
            if (items.at(i).first != keys.at(i))
                return false;
        }
        return true;
    };

    if (path == "/bzk/locatieserver/search/v3_1/free") {
        if (!keysAre({QStringLiteral("q"), QStringLiteral("fq"), QStringLiteral("rows")}) ||
            valueOf(1) != QLatin1String("type:adres") || valueOf(2) != QLatin1String("1"))
            return _reject(request, "unexpected address query");
        // A well-formed query for an unknown address is no error: it gets an empty result and is
        // not recorded as rejected.
        return addresses.value(valueOf(0), PeerResponse::json(addressAnswer({}, true)));
    }
    if (path == "/lv/bag/wfs/v2_0") {
        if (!keysAre({QStringLiteral("service"), QStringLiteral("version"), QStringLiteral("request"),
                      QStringLiteral("typeName"), QStringLiteral("outputFormat"),
                      QStringLiteral("filter")}) ||
            valueOf(0) != QLatin1String("WFS") || valueOf(1) != QLatin1String("2.0.0") ||
            valueOf(2) != QLatin1String("GetFeature") || valueOf(3) != QLatin1String("bag:verblijfsobject") ||
            valueOf(4) != QLatin1String("application/json"))
            return _reject(request, "unexpected registry query");
        const std::optional<QString> id = filterLiteral(valueOf(5));
        if (!id)
            return _reject(request, "unexpected filter");
        return units.value(*id, PeerResponse::json(registryAnswer({})));
    }
    const QByteArray prefix = "/collections/pand/items/NL.IMBAG.Pand.";
    if (path.startsWith(prefix)) {
        // Taken from the undecoded path, so an encoded slash is still %2F here. The id 0363/10
        // 0?#1 must arrive as 0363%2F10%200%3F%231: a bare slash would be found in the segment,
        // and a bare question mark would start a query.
        const QByteArray segment = path.mid(prefix.size());
        if (segment.contains('/') || !request.rawQuery().isEmpty())
            return _reject(request, "unexpected building path");
        const QString id = QString::fromUtf8(QByteArray::fromPercentEncoding(segment));
        // Unlike the other two services, this one reports an unknown id with a 404 instead of an
        // empty result.
        return panden.value(id, PeerResponse::text(404, "Not Found"));
    }
    return _reject(request, "unknown path");
}
