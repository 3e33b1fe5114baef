// lookup_building [--address-url U] [--registry-url U] [--3d-url U] [--timeout-ms N] STRAAT POSTCODE_PLAATS
//
// Runs the building-data look-up for one address and prints the result as one JSON object
// (weergavenaam, bouwjaar, oppervlakte, gebruiksfuncties, gebouwhoogte; none as null), or the
// failure's message on stderr with exit status 1. Base addresses are scheme, host and port;
// plain http only to 127.0.0.1.
#include "services/exchange/bag_service.h"
#include "tool_output.h"
#include "utils/errors.h"
#include "utils/json.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Returns the code it is given, so main can print and leave in one statement. The default 1 is for
// a failed look-up; main passes 2 for a wrong command line.
int fail(const QString &message, int code = 1)
{
    std::fputs(message.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    return code;
}

Json toJson(const BagResult &result)
{
    Json out = Json::object();
    out["weergavenaam"] = result.weergavenaam().toStdString();
    // A value that is absent is written as null and its key stays, so readers can count on the
    // same five keys in each object.
    out["bouwjaar"] = result.bouwjaar() ? Json(*result.bouwjaar()) : Json(nullptr);
    out["oppervlakte"] = result.oppervlakte() ? Json(*result.oppervlakte()) : Json(nullptr);
    // Starts as an array, so a building without functions gives [] and not null.
    Json functies = Json::array();
    for (const QString &functie : result.gebruiksfuncties())
        functies.push_back(functie.toStdString());
    out["gebruiksfuncties"] = functies;
    out["gebouwhoogte"] = result.gebouwhoogte() ? Json(*result.gebouwhoogte()) : Json(nullptr);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The tests compare standard error with the bare failure message, so no log line may end up
    // there.
    keepLogLinesOffStandardError();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Looks up the building data of one address."));
    parser.addHelpOption();
    const QCommandLineOption addressUrl(QStringLiteral("address-url"), QStringLiteral("Address search base."),
                                        QStringLiteral("U"));
    const QCommandLineOption registryUrl(QStringLiteral("registry-url"),
                                         QStringLiteral("Building registry base."), QStringLiteral("U"));
    const QCommandLineOption buildingsUrl(QStringLiteral("3d-url"),
                                          QStringLiteral("3D building service base."), QStringLiteral("U"));
    const QCommandLineOption timeout(QStringLiteral("timeout-ms"), QStringLiteral("Time limit per request."),
                                     QStringLiteral("N"));
    parser.addOptions({addressUrl, registryUrl, buildingsUrl, timeout});
    parser.addPositionalArgument(QStringLiteral("STRAAT"), QStringLiteral("Street and house number."));
    parser.addPositionalArgument(QStringLiteral("POSTCODE_PLAATS"), QStringLiteral("Postcode and city."));
    // process() deals with --help and unknown options itself by printing and ending the program;
    // the code below runs only when the options could be parsed.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // Only the number of arguments is checked. Two empty strings pass here and are turned down by
    // the look-up, with status 1 instead of 2.
    if (args.size() != 2)
        return fail(QStringLiteral("gebruik: lookup_building [opties] STRAAT POSTCODE_PLAATS"), 2);

    BagEndpoints endpoints;
    // An option that was not given leaves the default in endpoints and counts as valid. A given
    // value is stored before it is checked, so a false result must end the program, as it does
    // below; otherwise a refused address would stay in endpoints.
    const auto base = [&](const QCommandLineOption &option, QUrl &target) {
        if (!parser.isSet(option))
            return true;
        target = QUrl(parser.value(option));
        return HttpAddresses::isAllowedBaseUrl(target);
    };
    if (!base(addressUrl, endpoints.addressSearch) || !base(registryUrl, endpoints.buildingRegistry) ||
        !base(buildingsUrl, endpoints.buildings3d))
        return fail(QStringLiteral("ongeldig basisadres: alleen https, of http naar 127.0.0.1"), 2);
    if (parser.isSet(timeout)) {
        bool ok = false;
        const int ms = parser.value(timeout).toInt(&ok);
        // Accepts 1 to 600000 milliseconds, which is ten minutes. Text such as 5s makes toInt
        // clear ok and is refused too. Without the option the default of BagEndpoints stays in
        // force.
        if (!ok || ms <= 0 || ms > 600000)
            return fail(QStringLiteral("ongeldige --timeout-ms"), 2);
        endpoints.timeout = std::chrono::milliseconds(ms);
    }

    try {
        const BagService service(endpoints);
        const BagResult result = service.lookup(args.at(0), args.at(1));
        // The whole text is built before puts writes it, so an exception from the look-up or the
        // conversion leaves standard output empty. puts adds the newline.
        std::puts(toJson(result).dump().c_str());
        return 0;
    } catch (const std::exception &e) {
        return fail(errorText(e));
    }
}
