/*
 * Runs the address lookup against a local peer that plays the web services. A lookup takes up to
 * three requests in a row: the address search, the registry object and the building, from which
 * the height comes. Failures of the first two end the lookup with an exception, whereas a failing
 * height request only leaves the height out. The helpers turn a result or an exception into one
 * Lookup, so tables of cases can compare both in the same way.
 */
#include "peers/bag_peer.h"
#include "services/exchange/bag_service.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

using namespace std::chrono_literals;

namespace {

// A call fills one of these members: the result when it succeeds, otherwise the text that belongs
// to the type of exception.
struct Lookup
{
    std::optional<BagResult> result;
    QString notFound;
    QString lookupError;
    QString otherError;
};

// The two BAG exceptions are caught before std::exception, so otherError stands for failures that
// the service did not turn into one of its own types.
Lookup run(const BagService &service, const QString &straat, const QString &postcodePlaats)
{
    Lookup out;
    try {
        out.result = service.lookup(straat, postcodePlaats);
    } catch (const BagNotFoundException &e) {
        out.notFound = e.message();
    } catch (const BagLookupException &e) {
        out.lookupError = e.message();
    } catch (const std::exception &e) {
        out.otherError = QString::fromUtf8(e.what());
    }
    return out;
}

// Splits a known query text into a street part and a postcode-city part.
Lookup runQuery(const BagService &service, const QString &query)
{
    // The last three words are the postcode in two parts and the city, so the city must be a
    // single word: "Nergens 1 9999 ZZ Nergenshuizen" splits into "Nergens 1" and "9999 ZZ
    // Nergenshuizen".
    const QStringList words = query.split(QLatin1Char(' '));
    const QString postcodePlaats = words.mid(words.size() - 3).join(QLatin1Char(' '));
    return run(service, words.mid(0, words.size() - 3).join(QLatin1Char(' ')), postcodePlaats);
}

} // namespace

TEST(BagService, NormalAnswerFillsEveryField)
{
    TestEnv env;
    BagPeer peer;
    BagService service(peer.endpoints());
    const Lookup out = run(service, QStringLiteral("Stationsweg 1"), QStringLiteral("3511 AB Utrecht"));
    ASSERT_TRUE(out.result) << out.notFound.toStdString() << out.lookupError.toStdString()
                            << out.otherError.toStdString();
    EXPECT_EQ(out.result->weergavenaam(), QStringLiteral("Stationsweg 1, 3511AB Utrecht"));
    EXPECT_EQ(out.result->bouwjaar(), 1975);
    EXPECT_EQ(out.result->oppervlakte(), 120);
    // Dwelling, office in capitals with spaces around it, dwelling again: each function once.
    EXPECT_EQ(out.result->gebruiksfuncties(), (QStringList{"Woonfunctie", "Kantoorfunctie"}));
    // Asserted first, because reading an empty optional on the next line would be undefined.
    ASSERT_TRUE(out.result->gebouwhoogte());
    EXPECT_DOUBLE_EQ(*out.result->gebouwhoogte(), 12.3);
    EXPECT_TRUE(peer.rejected().isEmpty());
    // One request each for the address, the registry object and the building. The checks by
    // position below depend on this order.
    ASSERT_EQ(peer.requests().size(), 3);
    // The query parameters, in order and percent-encoded.
    EXPECT_EQ(peer.requests().at(0).target,
              QByteArray("/bzk/locatieserver/search/v3_1/"
                         "free?q=Stationsweg%201%203511%20AB%20Utrecht&fq=type%3Aadres&rows=1"));
    EXPECT_EQ(peer.requests().at(2).target,
              QByteArray("/collections/pand/items/NL.IMBAG.Pand.0344100000000001"));
    // The lookup must send neither credentials nor cookies with any of its requests.
    for (const PeerRequest &request : peer.requests()) {
        EXPECT_TRUE(request.header("Authorization").isEmpty());
        EXPECT_TRUE(request.header("Cookie").isEmpty());
    }
}

TEST(BagService, PostcodeAndCityAloneStillLookUp)
{
    TestEnv env;
    BagPeer peer;
    BagService service(peer.endpoints());
    const Lookup out = run(service, QString(), QStringLiteral("3511 AB Utrecht"));
    ASSERT_TRUE(out.result);
    // An empty street must not leave a space in front of the postcode.
    EXPECT_EQ(peer.requests().at(0).queryItems().at(0).second, QStringLiteral("3511 AB Utrecht"));
    // Without "weergavenaam" the query text names the result.
    EXPECT_EQ(out.result->weergavenaam(), QStringLiteral("3511 AB Utrecht"));
    EXPECT_EQ(out.result->bouwjaar(), 1931); // given as a text of digits
    EXPECT_EQ(out.result->oppervlakte(), std::nullopt);
    EXPECT_EQ(out.result->gebruiksfuncties(), (QStringList{"Logiefunctie", "Overige"}));
    ASSERT_TRUE(out.result->gebouwhoogte());
    EXPECT_DOUBLE_EQ(*out.result->gebouwhoogte(), 7.0);
}

TEST(BagService, EmptyAddressSendsNoRequest)
{
    TestEnv env;
    BagPeer peer;
    BagService service(peer.endpoints());
    // Fields of only spaces count as empty. The message is a not-found text that asks for the
    // address, and it comes before any request is made.
    const Lookup out = run(service, QStringLiteral("  "), QStringLiteral(" "));
    EXPECT_EQ(out.notFound,
              QStringLiteral("Vul eerst het inspectieadres in op de pagina Algemene Gegevens."));
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST(BagService, FailuresOfAddressAndRegistryGiveTheirMessages)
{
    TestEnv env;
    BagPeer peer;
    BagService service(peer.endpoints(300ms));
    // A row expects one of three outcomes: a not-found text, a lookup error, or with parseError an
    // exception of neither type.
    struct Case
    {
        const char *query;
        QString notFound;
        QString lookupError; // prefix
        bool parseError = false;
    };
    const std::vector<Case> cases = {
        {BagPeer::geenAdres,
         QStringLiteral("Geen adres gevonden in het BAG-register voor \"Nergens 1 9999 ZZ Nergenshuizen\". "
                        "Controleer het adres op de pagina Algemene Gegevens."),
         {}},
        {BagPeer::geenObject, QStringLiteral("Geen BAG-verblijfsobject gevonden voor dit adres."), {}},
        {BagPeer::geenPand,
         QStringLiteral("Geen pandgegevens gevonden voor dit adres in het BAG-register."),
         {}},
        {BagPeer::adresStoring, {}, QStringLiteral("Het BAG-register gaf een onverwachte fout (503).")},
        {BagPeer::registerStoring, {}, QStringLiteral("Het BAG-register gaf een onverwachte fout (503).")},
        {BagPeer::register404, {}, QStringLiteral("Het BAG-register gaf een onverwachte fout (404).")},
        {BagPeer::adresTraag, {}, QStringLiteral("Kon geen verbinding maken met het BAG-register: ")},
        {BagPeer::adresKapot, {}, {}, true},
        {BagPeer::registerKapot, {}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const Lookup out = runQuery(service, QString::fromUtf8(c.query));
        EXPECT_FALSE(out.result);
        EXPECT_EQ(out.notFound, c.notFound);
        // An expected text that ends in a colon and a space is followed by a reason whose wording
        // is not fixed, so only the beginning is compared and something must come after it.
        if (c.lookupError.endsWith(QLatin1String(": ")))
            EXPECT_TRUE(out.lookupError.startsWith(c.lookupError) &&
                        out.lookupError.size() > c.lookupError.size())
                << out.lookupError.toStdString();
        else
            EXPECT_EQ(out.lookupError, c.lookupError);
        // An answer that cannot be read surfaces as another exception, so otherError must be
        // filled for exactly the rows marked with parseError.
        EXPECT_EQ(!out.otherError.isEmpty(), c.parseError) << out.otherError.toStdString();
    }
    EXPECT_TRUE(peer.rejected().isEmpty());
}

TEST(BagService, UnreachableServiceIsALookupFailure)
{
    TestEnv env;
    BagEndpoints endpoints;
    {
        // The peer lives just long enough to supply an address that nobody listens on once the
        // block has ended.
        BagPeer closed;
        endpoints = closed.endpoints();
    } // the port is closed again
    BagService service(endpoints);
    const Lookup out = run(service, QStringLiteral("Stationsweg 1"), QStringLiteral("3511 AB Utrecht"));
    EXPECT_TRUE(
        out.lookupError.startsWith(QStringLiteral("Kon geen verbinding maken met het BAG-register: ")))
        << out.lookupError.toStdString();
}

TEST(BagService, EveryFailureOfTheHeightServiceLeavesOnlyTheHeightOut)
{
    TestEnv env;
    BagPeer peer;
    BagService service(peer.endpoints(300ms));
    // Each query finds its address and object normally and goes wrong only at the building
    // request. The year and the use must therefore still be there.
    for (const char *query : {BagPeer::hoogte404, BagPeer::hoogte503, BagPeer::hoogteTekst,
                              BagPeer::hoogteTraag, BagPeer::hoogteKapot, BagPeer::hoogteLeeg}) {
        SCOPED_TRACE(query);
        const Lookup out = runQuery(service, QString::fromUtf8(query));
        ASSERT_TRUE(out.result) << out.lookupError.toStdString() << out.otherError.toStdString();
        EXPECT_EQ(out.result->gebouwhoogte(), std::nullopt);
        EXPECT_EQ(out.result->bouwjaar(), 2001);
        EXPECT_EQ(out.result->gebruiksfuncties(), QStringList{"Winkelfunctie"});
    }
}

TEST(BagService, RealNumbersForYearAndAreaGiveNone)
{
    TestEnv env;
    BagPeer peer;
    BagService service(peer.endpoints());
    const Lookup out = runQuery(service, QString::fromUtf8(BagPeer::reeel));
    ASSERT_TRUE(out.result);
    // A number with a fraction is not rounded to a whole one; the field stays empty.
    EXPECT_EQ(out.result->bouwjaar(), std::nullopt);
    EXPECT_EQ(out.result->oppervlakte(), std::nullopt);
    EXPECT_TRUE(out.result->gebruiksfuncties().isEmpty());
    EXPECT_EQ(out.result->gebouwhoogte(), std::nullopt);
    EXPECT_EQ(peer.requests().size(), 2); // no building id, no height request
}

TEST(BagService, IdentifiersAreEscapedInTheFilterAndEncodedInThePath)
{
    TestEnv env;
    BagPeer peer;
    BagService service(peer.endpoints());
    const Lookup out = runQuery(service, QString::fromUtf8(BagPeer::vreemdeIds));
    ASSERT_TRUE(out.result) << out.notFound.toStdString() << out.otherError.toStdString();
    EXPECT_TRUE(peer.rejected().isEmpty());
    ASSERT_EQ(peer.requests().size(), 3);
    // The identifier holds a slash, a space, a question mark and a hash. Unencoded, these would
    // start a new path segment, a query or a fragment and so ask for another address.
    EXPECT_EQ(peer.requests().at(2).rawPath(),
              QByteArray("/collections/pand/items/NL.IMBAG.Pand.0363%2F10%200%3F%231"));
    ASSERT_TRUE(out.result->gebouwhoogte());
    EXPECT_DOUBLE_EQ(*out.result->gebouwhoogte(), 5.3); // 7.25 - 2 = 5.25, halfway goes up
}

TEST(BagService, FilterIsOneElementInTheFilterEncodingNamespace)
{
    EXPECT_EQ(
        BagService::verblijfsobjectFilter(QStringLiteral("0344010000000001")),
        QStringLiteral("<Filter xmlns=\"http://www.opengis.net/fes/2.0\"><PropertyIsEqualTo><ValueReference>"
                       "identificatie</ValueReference><Literal>0344010000000001</Literal></PropertyIsEqualTo>"
                       "</Filter>"));
    // Markup in an identifier stays text.
    const QString filter = BagService::verblijfsobjectFilter(QStringLiteral("1</Literal><x>&"));
    // Reads the filter back as XML instead of comparing text, so it does not matter how the markup
    // was escaped.
    QXmlStreamReader reader(filter);
    QString literal;
    int elements = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            ++elements;
            if (reader.name() == QLatin1String("Literal"))
                literal = reader.readElementText();
        }
    }
    EXPECT_FALSE(reader.hasError());
    // Filter, PropertyIsEqualTo, ValueReference and Literal. If the <x> from the identifier had
    // become markup, it would not have come back as plain text in the literal.
    EXPECT_EQ(elements, 4);
    EXPECT_EQ(literal, QStringLiteral("1</Literal><x>&"));
}

TEST(BagService, UsesMapToTheBuildingFunctions)
{
    const auto &table = BagService::gebruiksdoelFuncties();
    // The checks by position count from zero, so 10 is the last entry. Order and spelling are both
    // fixed here, including "Logiefunctie" without the s of its key.
    ASSERT_EQ(table.size(), 11);
    EXPECT_EQ(table.at(3), (QPair<QString, QString>{"gezondheidszorgfunctie", "Gezondheidsfunctie"}));
    EXPECT_EQ(table.at(6), (QPair<QString, QString>{"logiesfunctie", "Logiefunctie"}));
    EXPECT_EQ(table.at(10), (QPair<QString, QString>{"overige gebruiksfunctie", "Overige"}));
}

TEST(BagService, OnlySecureOrLoopbackBaseAddresses)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {"https://api.pdok.nl", true},      {"https://api.pdok.nl:8443/", true},
        {"http://127.0.0.1:8080", true},    {"http://api.pdok.nl", false},
        {"http://localhost:8080", false},   {"ftp://api.pdok.nl", false},
        {"https://api.pdok.nl/sub", false}, {"https://user:pw@api.pdok.nl", false},
        {"https://api.pdok.nl?x=1", false}, {"", false},
    };
    for (const auto &[url, allowed] : cases) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(HttpAddresses::isAllowedBaseUrl(QUrl(url)), allowed);
        // The other addresses keep their defaults, so only the one under test can make the
        // constructor throw.
        BagEndpoints endpoints;
        endpoints.buildings3d = QUrl(url);
        if (allowed)
            EXPECT_NO_THROW(BagService{endpoints});
        else
            EXPECT_THROW(BagService{endpoints}, std::invalid_argument);
    }
}
