/*
 * Finds the data of a building by chaining up to three blocking requests, each fed by the one
 * before. lookup turns the address text into an address record, uses that record's object id to
 * fetch the registry unit, and uses the unit's building id to ask for the height. The first two
 * steps are required and end the lookup with an exception when they fail, while the height is
 * optional and becomes none. The helpers in the unnamed namespace check the shape of the JSON, so
 * that an unexpected answer becomes a TypeError with the member's name in it.
 */
#include "services/exchange/bag_service.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <cmath>
#include <stdexcept>

namespace {

// Shown when both address parts are blank, before any request is sent.
const QString kNietGevonden =
    QStringLiteral("Vul eerst het inspectieadres in op de pagina Algemene Gegevens.");

// Answers are small; anything larger is not one of these services.
constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;

// Returns a reference into object, so object must outlive the result; callers keep the parsed
// answer in a local for that reason. A value that is not an object and a missing member get
// different messages.
const Json &member(const Json &object, const char *name)
{
    if (!object.is_object())
        throw TypeError(QStringLiteral("object verwacht bij \"%1\"").arg(QLatin1String(name)));
    const auto it = object.find(name);
    if (it == object.end())
        throw TypeError(QStringLiteral("\"%1\" ontbreekt").arg(QLatin1String(name)));
    return *it;
}

const Json &arrayMember(const Json &object, const char *name)
{
    const Json &value = member(object, name);
    if (!value.is_array())
        throw TypeError(QStringLiteral("lijst verwacht bij \"%1\"").arg(QLatin1String(name)));
    return value;
}

// A text member, or none when it is missing or null; another kind is a type error.
std::optional<QString> textMember(const Json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw TypeError(QStringLiteral("tekst verwacht bij \"%1\"").arg(QLatin1String(name)));
    return QString::fromStdString(it->get<std::string>());
}

Json parseBody(const QByteArray &body)
{
    return jsonDecode(QString::fromUtf8(body));
}

// An integer as it is; any other value written as text and read as a whole decimal number.
std::optional<qint64> integerValue(const Json &properties, const char *name)
{
    const auto it = properties.find(name);
    if (it == properties.end() || it->is_null())
        return std::nullopt;
    if (it->is_number_integer()) {
        // An unsigned number above the signed maximum does not fit the return type, so it counts
        // as no value instead of turning negative.
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            return std::nullopt;
        return it->get<qint64>();
    }
    const QString text =
        it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
    // At most 18 digits always fit in a qint64, so the conversion below cannot overflow. The text
    // "1975" gives 1975; "1975.5" or "true" gives none.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

// Stricter than integerValue: a number written as text is not accepted and gives none.
std::optional<double> numberValue(const Json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

} // namespace

// The timeout is read from m_endpoints because the parameter has been moved from by then. This
// needs m_endpoints to stay declared before m_http in the class.
BagService::BagService(BagEndpoints endpoints)
    : m_endpoints(std::move(endpoints)), m_http(m_endpoints.timeout, kMaxAnswerBytes)
{
    // All three addresses are checked here, so a service with a refused address never comes into
    // being and the request methods need not check again.
    for (const QUrl &base :
         {m_endpoints.addressSearch, m_endpoints.buildingRegistry, m_endpoints.buildings3d}) {
        if (!HttpAddresses::isAllowedBaseUrl(base))
            throw std::invalid_argument("base address not allowed: " + base.toString().toStdString());
    }
}

const QList<QPair<QString, QString>> &BagService::gebruiksdoelFuncties()
{
    // lookup compares these keys with trimmed, lower-case text, so a new key must be in lower case
    // or it will never match.
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("woonfunctie"), QStringLiteral("Woonfunctie")},
        {QStringLiteral("bijeenkomstfunctie"), QStringLiteral("Bijeenkomstfunctie")},
        {QStringLiteral("celfunctie"), QStringLiteral("Celfunctie")},
        {QStringLiteral("gezondheidszorgfunctie"), QStringLiteral("Gezondheidsfunctie")},
        {QStringLiteral("industriefunctie"), QStringLiteral("Industriefunctie")},
        {QStringLiteral("kantoorfunctie"), QStringLiteral("Kantoorfunctie")},
        {QStringLiteral("logiesfunctie"), QStringLiteral("Logiefunctie")},
        {QStringLiteral("onderwijsfunctie"), QStringLiteral("Onderwijsfunctie")},
        {QStringLiteral("sportfunctie"), QStringLiteral("Sportfunctie")},
        {QStringLiteral("winkelfunctie"), QStringLiteral("Winkelfunctie")},
        {QStringLiteral("overige gebruiksfunctie"), QStringLiteral("Overige")},
    };
    return table;
}

QString BagService::verblijfsobjectFilter(const QString &identificatie)
{
    QString xml;
    // The writer escapes the identifier, so a character such as & or < in it cannot change the
    // structure of the filter.
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(false);
    writer.writeStartElement(QStringLiteral("Filter"));
    // Must come directly after the start of Filter, while that tag is still open, so that the
    // namespace is declared on Filter itself and covers the elements inside it.
    writer.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/fes/2.0"));
    writer.writeStartElement(QStringLiteral("PropertyIsEqualTo"));
    writer.writeTextElement(QStringLiteral("ValueReference"), QStringLiteral("identificatie"));
    writer.writeTextElement(QStringLiteral("Literal"), identificatie);
    writer.writeEndElement();
    writer.writeEndElement();
    return xml;
}

BagResult BagService::lookup(const QString &straat, const QString &postcodePlaats) const
{
    // Trimming the joined text removes the space that is left over when one part is empty; one
    // filled part is enough to search with.
    const QString query = (straat + QLatin1Char(' ') + postcodePlaats).trimmed();
    if (query.isEmpty())
        throw BagNotFoundException(kNietGevonden);

    const Json adres = _findAddress(query);
    // This id ties the address to a unit in the registry. An address without one cannot be
    // followed further, so the lookup ends here.
    const std::optional<QString> objectId = textMember(adres, "adresseerbaarobject_id");
    if (!objectId || objectId->isEmpty())
        throw BagNotFoundException(QStringLiteral("Geen BAG-verblijfsobject gevonden voor dit adres."));

    const Json feature = _findVerblijfsobject(*objectId);
    const Json &properties = member(feature, "properties");
    // member only proves that "properties" exists; the readers below search in it by name and
    // expect an object.
    if (!properties.is_object())
        throw TypeError(QStringLiteral("object verwacht bij \"properties\""));

    const std::optional<qint64> bouwjaar = integerValue(properties, "bouwjaar");
    const std::optional<qint64> oppervlakte = integerValue(properties, "oppervlakte");
    const std::optional<QString> gebruiksdoel = textMember(properties, "gebruiksdoel");
    const std::optional<QString> pandId = textMember(properties, "pandidentificatie");

    QStringList functies;
    if (gebruiksdoel && !gebruiksdoel->isEmpty()) {
        // One unit can have several uses in a comma-separated text. "woonfunctie,
        // winkelfunctie,woonfunctie" gives Woonfunctie and Winkelfunctie, each once; a use outside
        // the table is dropped without an error.
        for (const QString &part : gebruiksdoel->split(QLatin1Char(','))) {
            const QString use = part.trimmed().toLower();
            for (const auto &[key, functie] : gebruiksdoelFuncties()) {
                if (key == use && !functies.contains(functie))
                    functies.append(functie);
            }
        }
    }

    // Without a building id no third request is made. A failed request also gives none, so the
    // data found so far is still returned.
    const std::optional<double> hoogte =
        pandId && !pandId->isEmpty() ? _fetchGebouwhoogte(*pandId) : std::optional<double>();
    const std::optional<QString> naam = textMember(adres, "weergavenaam");
    return BagResult(naam.value_or(query), bouwjaar, oppervlakte, functies, hoogte);
}

Json BagService::_findAddress(const QString &query) const
{
    // Asks for a single row of type address, so the search service's first match decides which
    // building is looked up.
    const QUrl url = HttpAddresses::endpoint(m_endpoints.addressSearch,
                                             QStringLiteral("/bzk/locatieserver/search/v3_1/free"),
                                             {{QStringLiteral("q"), query},
                                              {QStringLiteral("fq"), QStringLiteral("type:adres")},
                                              {QStringLiteral("rows"), QStringLiteral("1")}});
    const Json answer = parseBody(_get(url).body);
    const Json &docs = arrayMember(member(answer, "response"), "docs");
    if (docs.empty())
        throw BagNotFoundException(
            QStringLiteral("Geen adres gevonden in het BAG-register voor \"%1\". Controleer "
                           "het adres op de pagina Algemene Gegevens.")
                .arg(query));
    if (!docs.front().is_object())
        throw TypeError(QStringLiteral("object verwacht in \"docs\""));
    // Returned by value, since the answer it sits in ends with this method.
    return docs.front();
}

Json BagService::_findVerblijfsobject(const QString &identificatie) const
{
    const QUrl url =
        HttpAddresses::endpoint(m_endpoints.buildingRegistry, QStringLiteral("/lv/bag/wfs/v2_0"),
                                {{QStringLiteral("service"), QStringLiteral("WFS")},
                                 {QStringLiteral("version"), QStringLiteral("2.0.0")},
                                 {QStringLiteral("request"), QStringLiteral("GetFeature")},
                                 {QStringLiteral("typeName"), QStringLiteral("bag:verblijfsobject")},
                                 {QStringLiteral("outputFormat"), QStringLiteral("application/json")},
                                 {QStringLiteral("filter"), verblijfsobjectFilter(identificatie)}});
    const Json answer = parseBody(_get(url).body);
    const Json &features = arrayMember(answer, "features");
    if (features.empty())
        throw BagNotFoundException(
            QStringLiteral("Geen pandgegevens gevonden voor dit adres in het BAG-register."));
    return features.front();
}

// Goes to m_http directly instead of through _get, because _get turns a failure into an exception
// for the user while here a failure only means that the height is unknown.
std::optional<double> BagService::_fetchGebouwhoogte(const QString &pandId) const
{
    try {
        // The id is percent-encoded for the path, but the key below uses it unencoded, as the
        // answer is searched by the plain name.
        const QString path = QStringLiteral("/collections/pand/items/NL.IMBAG.Pand.") +
                             QString::fromLatin1(QUrl::toPercentEncoding(pandId));
        const HttpResponse response = m_http.get(HttpAddresses::endpoint(m_endpoints.buildings3d, path));
        if (response.status != 200)
            return std::nullopt;
        const Json answer = parseBody(response.body);
        const std::string key = (QStringLiteral("NL.IMBAG.Pand.") + pandId).toStdString();
        const Json *node = &answer;
        // Steps down one level per name, from feature to the attributes of this building. node
        // points into answer, and each level is checked to be an object before it is searched.
        for (const std::string &name :
             {std::string("feature"), std::string("CityObjects"), key, std::string("attributes")}) {
            if (!node->is_object())
                return std::nullopt;
            const auto it = node->find(name);
            if (it == node->end())
                return std::nullopt;
            node = &*it;
        }
        if (!node->is_object())
            return std::nullopt;
        const std::optional<double> maaiveld = numberValue(*node, "b3_h_maaiveld");
        const std::optional<double> dak = numberValue(*node, "b3_h_dak_max");
        if (!maaiveld || !dak)
            return std::nullopt;
        // Highest roof point minus ground level, rounded to one decimal: 12.34 and 1.2 differ by
        // 11.14, which becomes 111.4, then 111, then 11.1.
        const double hoogte = std::round((*dak - *maaiveld) * 10.0) / 10.0;
        if (!std::isfinite(hoogte))
            return std::nullopt;
        return hoogte;
    } catch (const std::exception &) {
        // Catches parsing errors as well as failed requests, so a malformed answer from this
        // service does not end the lookup.
        return std::nullopt;
    }
}

// Shared by the two required requests. A failed connection and any status other than 200 both
// become a BagLookupException, so callers can parse the body straight away.
HttpResponse BagService::_get(const QUrl &url) const
{
    HttpResponse response;
    try {
        response = m_http.get(url);
    } catch (const HttpTransportException &e) {
        throw BagLookupException(QStringLiteral("Kon geen verbinding maken met het BAG-register: ") +
                                 e.message());
    }
    if (response.status != 200)
        throw BagLookupException(
            QStringLiteral("Het BAG-register gaf een onverwachte fout (%1).").arg(response.status));
    return response;
}
