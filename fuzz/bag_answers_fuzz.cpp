// libFuzzer target: the building look-up's reading of the three registers' answers. The input
// scripts the answers of the address search, the building registry and the 3D building service
// (status, and a JSON body grown from the names they carry, or raw bytes); the look-up of one
// address then runs on them.
#include "fuzz_answers.h"
#include "fuzz_support.h"
#include "services/exchange/bag_service.h"

#include <cmath>

namespace {

const fuzz::Vocabulary kNames = {
    "response", "docs", "adresseerbaarobject_id", "weergavenaam", "features", "properties", "bouwjaar",
    "oppervlakte", "gebruiksdoel", "pandidentificatie", "feature", "CityObjects", "attributes",
    "b3_h_maaiveld", "b3_h_dak_max", "0363100012345678", "NL.IMBAG.Pand.0363100012345678",
    "woonfunctie", "kantoorfunctie, winkelfunctie", "overige gebruiksfunctie", "1923", "-1",
    "9223372036854775807", "1e308", ""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    FuzzedDataProvider in(data, size);
    fuzz::setAnswers(fuzz::answers(in, kNames, 3));
    static const BagService service;
    fuzz::refusesOnlyWithAppException([&] {
        const BagResult result = service.lookup(QStringLiteral("Dorpsstraat 1"), QStringLiteral("1234 AB Plaats"));
        fuzz::check(!result.weergavenaam().isNull());
        fuzz::check(!result.gebouwhoogte() || std::isfinite(*result.gebouwhoogte()));
        fuzz::check(result.gebruiksfuncties().size() <= BagService::gebruiksdoelFuncties().size());
        fuzz::check(fuzz::scriptedRequests() <= 3);
    });
    return 0;
}
