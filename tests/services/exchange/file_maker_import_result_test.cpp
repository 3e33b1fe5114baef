/*
 * Runs the import's gathering step against a test peer that answers FileMaker Data API searches
 * and container downloads from prepared data, and checks what comes back: records, photos, the
 * requests sent and the log. A Gathering fills the peer with one complete report, signs in and
 * then empties the request list, so a test sees the import's own traffic. Tests vary the case by
 * changing the peer's layouts, fixed answers or search hook after that and before calling
 * fetchImportData. The log is compared as literal text, so a changed space or word in a log line
 * fails here.
 */
#include "peers/file_maker_peer.h"
#include "services/exchange/file_maker_import_result.h"
#include "services/exchange/file_maker_service.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Container downloads get 300 ms because one prepared photo address never answers and the test has
// to sit that wait out; the log line for it quotes the same number. The searches and the sign-in
// get 3 s, which leaves room for five searches held back together at the gate.
FileMakerTimeouts shortTimeouts()
{
    FileMakerTimeouts t;
    t.authenticate = t.findRecords = t.findByEigenaar = t.findOne = t.listLayouts = 3000ms;
    t.containerSend = t.containerBody = 300ms;
    return t;
}

// The report whose fields supply the search keys: 5, 9 and 3 come back in the queries as "==5",
// "==9" and "==3". The record id stays "77" even when idRapport is empty, so a test with an empty
// id also shows that the record id does not step in for it.
FileMakerRecord rapport(const QString &idRapport)
{
    Json fields = Json::object();
    fields["ID_Klant"] = "5";
    fields["ID_Object"] = "9";
    fields["ID_Inspectieplan"] = "3";
    fields["ID_rapport"] = idRapport.toStdString();
    fields["Datum"] = "01-02-2026";
    return FileMakerRecord(QStringLiteral("77"), fields);
}

// Member order matters: the service is built from the peer's address and database name, and
// members are initialised in the order in which they are declared.
struct Gathering
{
    FileMakerPeer peer;
    FileMakerService service{peer.server(), peer.database, shortTimeouts()};
    QString token;

    Gathering()
    {
        peer.layouts.insert("moduleKlant",
                            R"([{"fieldData":{"ID_Klant":"5","Naam":"Klant BV"},"recordId":"1"}])");
        // The portal is spelled with a capital M and its fields with a small one, and the item
        // must still be found and read as "Sleutel". The "notities" portal is a decoy whose row
        // must not end up among the items.
        peer.layouts.insert("moduleObject",
                            R"([{"fieldData":{"ID_Object":"9","Objectfoto":"/Streaming/foto.jpg"},
            "portalData":{"notities":[{"recordId":"30","notities::tekst":"x"}],
            "ModuleObjectContainerItems_2":[{"recordId":"31","moduleObjectContainerItems_2::Sleutel":"Bouwjaar",
            "moduleObjectContainerItems_2::Waarde":"1990"}]},"recordId":"2"}])");
        peer.layouts.insert("modulePlan", R"([{"fieldData":{"ID_Inspectieplan":"3"},"recordId":"4"}])");
        // One finding with four photo cases: an address that refuses the first kind of sign-in, a
        // field of blanks that has to count as empty, a valid Base64 text and one that is not
        // Base64 at all.
        peer.layouts.insert("moduleConstatering",
                            R"([{"fieldData":{"foto":"/Streaming/bearer.jpg","foto detail":"  ",
            "foto_base64":"/9j/4A==","foto detail_base64":"@@@"},"recordId":"10"}])");
        // The address has blanks around it and the Base64 text has a line break in the middle;
        // both must still give a photo. The first address answers with an HTML page, which must
        // not be taken for one.
        peer.layouts.insert("moduleSVI", R"([{"fieldData":{"foto":"/Streaming/page.html",
            "foto detail":" /Streaming/foto.jpg ","foto_base64":"","foto detail_base64":"/9j/\r\n4A=="},"recordId":"20"}])");
        // Two portal rows inside one record, so the import has to return one found record but two
        // inverters, with two photo fields per row.
        peer.layouts.insert("moduleZonnestroom", R"([{"fieldData":{"ID_Rapport":"77","Naam":"Dak"},
            "portalData":{"module_inspectie_zonnestroom":[
              {"recordId":"41","module_inspectie_zonnestroom::foto_1":"/Streaming/octet","module_inspectie_zonnestroom::foto_2":""},
              {"recordId":"42","module_inspectie_zonnestroom::foto_1":"/Streaming/hang","module_inspectie_zonnestroom::foto_2":"/Streaming/png"}]},
            "recordId":"40"}])");
        // Signing in sends a request as well, so the list is emptied afterwards; otherwise the
        // position checks on targets() would be off.
        token = service.authenticate(FileMakerPeer::user, FileMakerPeer::password);
        peer.main.clearRequests();
    }

    // Request targets in the order in which the peer lists them, query string included. The same
    // target twice means that the download was tried again.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> out;
        for (const PeerRequest &r : peer.main.requests())
            out << r.target;
        return out;
    }
    // Log lines for a refused download print the full address, so the expected text needs the
    // peer's own host in it.
    QString base() const { return QStringLiteral("https://") + peer.server(); }
};

QByteArray findPath(const char *layout)
{
    return "/fmi/data/v1/databases/Tessarin-Dravik/layouts/" + QByteArray(layout) + "/_find";
}

} // namespace

// The full path with the last argument true: photos of findings, switchboards and inverters are
// downloaded from the addresses in their container fields.
TEST(FileMakerImport, GatheringWithContainers)
{
    Gathering g;
    g.peer.main.setGate(5); // the five first searches must be in flight together
    const FileMakerImportResult result = g.service.fetchImportData(g.token, rapport("77"), true);
    // The gate alone would also be passed by more requests; exactly five shows that neither the
    // solar search nor a download overlapped with the first searches.
    EXPECT_EQ(g.peer.main.maxInFlight(), 5);

    ASSERT_TRUE(result.moduleKlant && result.moduleObject && result.modulePlan);
    EXPECT_EQ(result.moduleKlant->field("Naam"), QStringLiteral("Klant BV"));
    EXPECT_EQ(result.moduleConstatering.size(), 1);
    EXPECT_EQ(result.moduleSVI.size(), 1);
    ASSERT_EQ(result.moduleObjectContainerItems.size(), 1);
    EXPECT_EQ(result.moduleObjectContainerItems.first().field("Sleutel"), QStringLiteral("Bouwjaar"));
    EXPECT_EQ(result.zonnestroomGevonden.size(), 1);
    ASSERT_EQ(result.moduleZonnestroom.size(), 2);
    EXPECT_EQ(result.moduleZonnestroom.at(1).recordId(), QStringLiteral("42"));
    EXPECT_EQ(result.objectFoto, FileMakerPeer::jpeg());
    // Photo lists run parallel to their records: a record without a usable photo keeps its place
    // as nullopt. Leaving it out would shift later photos to the wrong record.
    EXPECT_EQ(result.constateringFotos, QList<FileMakerImportResult::Photo>({FileMakerPeer::jpeg()}));
    EXPECT_EQ(result.constateringFotosDetail, QList<FileMakerImportResult::Photo>({std::nullopt}));
    // The answer for this address has status 200 but type text/html, so the status alone does not
    // make it a photo.
    EXPECT_EQ(result.sviFotos, QList<FileMakerImportResult::Photo>({std::nullopt}));
    EXPECT_EQ(result.sviFotosDetail, QList<FileMakerImportResult::Photo>({FileMakerPeer::jpeg()}));
    // A single byte sent as application/octet-stream is accepted, so a general type is enough. The
    // second row's address never answers and yields nullopt without failing the call.
    EXPECT_EQ(result.zonnestroomFotos1,
              QList<FileMakerImportResult::Photo>({QByteArray("\xFF", 1), std::nullopt}));
    EXPECT_EQ(result.zonnestroomFotos2,
              QList<FileMakerImportResult::Photo>({std::nullopt, FileMakerPeer::png()}));

    // The five searches (in any order), then one request at a time in the order of the steps.
    const QList<QByteArray> targets = g.targets();
    ASSERT_GE(targets.size(), 5);
    // The five run at the same time and may arrive in any order, so they are sorted before the
    // comparison.
    QList<QByteArray> first = targets.mid(0, 5);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first,
              QList<QByteArray>({findPath("moduleConstatering"), findPath("moduleKlant"),
                                 findPath("moduleObject"), findPath("modulePlan"), findPath("moduleSVI")}));
    // The repeats show when a download is tried again: the refused one comes twice, while the HTML
    // page and the one that timed out come once. The later request for foto.jpg needs no redirect
    // because the cookie from the object photo is reused.
    EXPECT_EQ(targets.mid(5), QList<QByteArray>({
                                  findPath("moduleZonnestroom"),
                                  "/Streaming/foto.jpg", // object photo: redirect with cookie, then the photo
                                  "/Streaming/foto.jpg?RCType=EmbeddedRCFileProcessor",
                                  "/Streaming/bearer.jpg", // Bearer refused, Basic accepted
                                  "/Streaming/bearer.jpg",
                                  "/Streaming/page.html",
                                  "/Streaming/foto.jpg", // the cookie is known by now
                                  "/Streaming/octet",
                                  "/Streaming/hang",
                                  "/Streaming/png",
                              }));
    // Inserting an existing key replaces its value. That is harmless for the searches, since each
    // of the checked targets is sent once.
    QMap<QByteArray, QByteArray> bodies;
    for (const PeerRequest &r : g.peer.main.requests())
        bodies.insert(r.target, r.body);
    // "==" asks FileMaker for a match on the whole field, so 5 does not also find 15 or 50.
    // Lookups of a single record carry limit 1, list searches limit 1000.
    EXPECT_EQ(bodies.value(findPath("moduleKlant")),
              QByteArray(R"({"query":[{"ID_Klant":"==5"}],"limit":"1"})"));
    EXPECT_EQ(bodies.value(findPath("moduleObject")),
              QByteArray(R"({"query":[{"ID_Object":"==9"}],"limit":"1"})"));
    EXPECT_EQ(bodies.value(findPath("modulePlan")),
              QByteArray(R"({"query":[{"ID_Inspectieplan":"==3"}],"limit":"1"})"));
    // The findings are searched by "ID_rapport" without "==", the solar layout by "ID_Rapport"
    // with it. Both the spelling of the name and the operator are part of the expectation.
    EXPECT_EQ(bodies.value(findPath("moduleConstatering")),
              QByteArray(R"({"query":[{"ID_rapport":"77"}],"limit":"1000"})"));
    EXPECT_EQ(bodies.value(findPath("moduleZonnestroom")),
              QByteArray(R"({"query":[{"ID_Rapport":"==77"}],"limit":"1000"})"));

    // Taken from the peer's own error body, so the expected byte count in the log follows when
    // that text changes.
    const int refusedBytes =
        int(FileMakerPeer::messageAnswer("952", "Invalid FileMaker Data API token (*)").size());
    // Lines come in the order of the work: object items, solar search, then the photos of
    // findings, switchboards and inverters. The object photo is fetched before those photos but
    // leaves no line. A refused attempt gets its own HTTP line, followed by the OK line of the
    // attempt that worked, and field names appear without their table prefix.
    const QStringList expected = {
        R"(ITEMS portal "ModuleObjectContainerItems_2"  1 rijen)",
        R"(PV     moduleZonnestroom  ID_Rapport=77  1 rijen)",
        R"(PV       velden: ID_Rapport, Naam)",
        R"(PV       portal "module_inspectie_zonnestroom"  2 rijen)",
        R"(PV     2 omvormers uit portal)",
        R"(TRY  moduleConstatering rec=10  "foto"  fieldData="/Streaming/bearer.jpg")",
        QStringLiteral(R"(HTTP 401  moduleConstatering rec=10  "foto"  auth=Bearer  redirects=0  bytes=%1  )"
                       R"(type="application/json"  %2/Streaming/bearer.jpg)")
            .arg(refusedBytes)
            .arg(g.base()),
        R"(OK   moduleConstatering rec=10  "foto"  22 bytes  auth=Basic  redirects=0  type="image/jpeg")",
        R"(NIL  moduleConstatering rec=10  "foto detail"  (leeg veld))",
        R"(TRY  moduleSVI rec=20  "foto"  fieldData="/Streaming/page.html")",
        QStringLiteral(
            R"(HTTP 200  moduleSVI rec=20  "foto"  auth=Bearer  redirects=0  bytes=35  type="text/html"  )"
            R"(%1/Streaming/page.html)")
            .arg(g.base()),
        R"(TRY  moduleSVI rec=20  "foto detail"  fieldData="/Streaming/foto.jpg")",
        R"(OK   moduleSVI rec=20  "foto detail"  22 bytes  auth=Bearer  redirects=0  type="image/jpeg")",
        R"(TRY  moduleZonnestroom rec=41  "foto_1"  fieldData="/Streaming/octet")",
        R"(OK   moduleZonnestroom rec=41  "foto_1"  1 bytes  auth=Bearer  redirects=0  type="application/octet-stream")",
        R"(NIL  moduleZonnestroom rec=41  "foto_2"  (leeg veld))",
        R"(TRY  moduleZonnestroom rec=42  "foto_1"  fieldData="/Streaming/hang")",
        R"(ERR  moduleZonnestroom rec=42  "foto_1"  auth=Bearer  geen antwoord binnen 300 ms)",
        R"(TRY  moduleZonnestroom rec=42  "foto_2"  fieldData="/Streaming/png")",
        R"(OK   moduleZonnestroom rec=42  "foto_2"  16 bytes  auth=Bearer  redirects=0  type="")",
    };
    EXPECT_EQ(result.importLog, expected);
}

// The same data with the last argument false: photos now come from the "_base64" fields, and the
// container addresses of findings, switchboards and inverters are left alone.
TEST(FileMakerImport, GatheringWithBase64Fields)
{
    Gathering g;
    const FileMakerImportResult result = g.service.fetchImportData(g.token, rapport("77"), false);
    const QByteArray jpegStart = QByteArray::fromHex("ffd8ffe0");
    EXPECT_EQ(result.constateringFotos, QList<FileMakerImportResult::Photo>({jpegStart}));
    EXPECT_EQ(result.constateringFotosDetail, QList<FileMakerImportResult::Photo>({std::nullopt}));
    EXPECT_EQ(result.sviFotos, QList<FileMakerImportResult::Photo>({std::nullopt}));
    EXPECT_EQ(result.sviFotosDetail, QList<FileMakerImportResult::Photo>({jpegStart}));
    // The inverter rows have no Base64 fields. They still take one place each in the list, and the
    // exact log tail below shows that they add no line.
    EXPECT_EQ(result.zonnestroomFotos1, QList<FileMakerImportResult::Photo>({std::nullopt, std::nullopt}));
    EXPECT_EQ(result.objectFoto, FileMakerPeer::jpeg()); // fetched through its container either way

    QList<QByteArray> containers;
    for (const QByteArray &t : g.targets()) {
        if (t.startsWith("/Streaming/"))
            containers << t;
    }
    EXPECT_EQ(containers, QList<QByteArray>(
                              {"/Streaming/foto.jpg", "/Streaming/foto.jpg?RCType=EmbeddedRCFileProcessor"}));
    // The first five lines are the same item and solar lines as in the container test, so they are
    // skipped. mid(5) runs to the end, so an extra line would fail the comparison.
    EXPECT_EQ(result.importLog.mid(5), QStringList({
                                           R"(OK   rec=10  "foto_base64"  4 bytes)",
                                           R"(ERR  rec=10  "foto detail_base64"  ongeldige Base64-tekst)",
                                           R"(NIL  moduleSVI rec=20  "foto_base64"  (leeg veld))",
                                           R"(OK   moduleSVI rec=20  "foto detail_base64"  4 bytes)",
                                       }));
}

TEST(FileMakerImport, EmptyReportIdSearchesNoFindingsAndItemsComeFromTheSearch)
{
    Gathering g;
    // An empty item portal leads to a separate search in the item layout, and an empty Objectfoto
    // must not cause a download.
    g.peer.layouts.insert("moduleObject", R"([{"fieldData":{"ID_Object":"9","Objectfoto":""},
        "portalData":{"moduleObjectContainerItems_2":[]},"recordId":"2"}])");
    QList<QByteArray> itemBodies;
    // Returning nullopt leaves the answer to the prepared layouts. The other first searches depend
    // on that, because a failing one would end the call with an exception.
    g.peer.onFind = [&](const QString &layout, const QByteArray &body) -> std::optional<PeerResponse> {
        if (layout != "moduleObjectContainerItems_2")
            return std::nullopt;
        itemBodies << body;
        // The comparison is case-sensitive: the first query with "ID_Object" gets the error, the
        // second with "ID_object" does not contain that text and falls through to the two rows.
        if (body.contains("ID_Object"))
            return PeerResponse::json(FileMakerPeer::messageAnswer("102", "Field is missing"), 500);
        return PeerResponse::json(FileMakerPeer::dataAnswer(
            R"([{"fieldData":{"Sleutel":"Bouwjaar","Waarde":1990},"recordId":"5"},{"fieldData":{},"recordId":"6"}])"));
    };
    const FileMakerImportResult result = g.service.fetchImportData(g.token, rapport(""), true);
    EXPECT_TRUE(result.moduleConstatering.isEmpty());
    EXPECT_TRUE(result.moduleSVI.isEmpty());
    EXPECT_TRUE(result.moduleZonnestroom.isEmpty());
    EXPECT_FALSE(result.objectFoto);
    EXPECT_EQ(result.moduleObjectContainerItems.size(), 2);
    // An empty report id must stop these searches before they are sent, rather than send a query
    // with an empty value.
    for (const QByteArray &t : g.targets()) {
        EXPECT_FALSE(t.contains("moduleConstatering") || t.contains("moduleSVI") ||
                     t.contains("Zonnestroom") || t.startsWith("/Streaming"))
            << t.toStdString();
    }
    EXPECT_EQ(itemBodies, QList<QByteArray>({R"({"query":[{"ID_Object":"==9"}],"limit":"1000"})",
                                             R"({"query":[{"ID_object":"==9"}],"limit":"1000"})"}));
    // The failed spelling stays in the log beside the one that worked. A number is printed without
    // quotes, and a row without fields still counts and shows as {}.
    EXPECT_EQ(result.importLog,
              QStringList({
                  "ITEMS  moduleObjectContainerItems_2  ID_Object=9  FOUT: Field is missing",
                  "ITEMS  moduleObjectContainerItems_2  ID_object=9  2 rijen",
                  "ITEMS    {Sleutel: Bouwjaar, Waarde: 1990}",
                  "ITEMS    {}",
                  "PV     geen ID_rapport in rapport",
              }));
}

// An object id of "0" counts as no id. The layout is removed so that a search for it would also
// make the call fail.
TEST(FileMakerImport, NoObjectIdNoItemSearch)
{
    Gathering g;
    g.peer.layouts.remove("moduleObject");
    FileMakerRecord report = rapport("77");
    Json fields = report.fieldData();
    fields["ID_Object"] = "0";
    const FileMakerImportResult result =
        g.service.fetchImportData(g.token, FileMakerRecord(report.recordId(), fields), true);
    EXPECT_FALSE(result.moduleObject);
    EXPECT_EQ(result.importLog.first(), QStringLiteral("ITEMS  geen ID_Object in rapport"));
    // The item layout's name contains "moduleObject" as well, so this one check covers the object
    // search and the item search.
    for (const QByteArray &t : g.targets())
        EXPECT_FALSE(t.contains("moduleObject")) << t.toStdString();
}

// When the search in moduleZonnestroom fails, the import asks for the layout list and looks for
// another name to search. In the first case the folder itself is not counted but its two layouts
// are, which gives 3 visible; "Zonnepanelen oud" matches "zon" too, yet the search goes to "Module
// Zonnestroom".
TEST(FileMakerImport, SolarLayoutFoundThroughTheLayoutList)
{
    struct Case
    {
        const char *name;
        QByteArray layoutList;
        QStringList log; // the lines after the failed first search
        int rows;
    };
    const std::vector<Case> cases = {
        {"name with a space",
         R"([{"name":"moduleRapport"},{"isFolder":true,"folderLayoutNames":[{"name":"Zonnepanelen oud"},{"name":"Module Zonnestroom"}]}])",
         {R"(PV     3 layouts zichtbaar; met "zon": Zonnepanelen oud | Module Zonnestroom)",
          "PV     Module Zonnestroom  ID_Rapport=77  1 rijen", "PV       velden: ID_Rapport"},
         1},
        {"no matching layout",
         R"([{"name":"moduleRapport"},{"name":"Objecten"}])",
         {R"(PV     2 layouts zichtbaar; met "zon": (geen))", "PV     layouts: moduleRapport | Objecten"},
         0},
        {"only the exact name again",
         R"([{"name":"moduleZonnestroom"}])",
         {R"(PV     1 layouts zichtbaar; met "zon": moduleZonnestroom)"},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Gathering g;
        g.peer.layouts.remove("moduleZonnestroom");
        // The peer knows this layout in all three cases, but only the first list names it. Zero
        // rows in the others shows that the import relies on the list.
        g.peer.layouts.insert("Module Zonnestroom", R"([{"fieldData":{"ID_Rapport":"77"},"recordId":"50"}])");
        g.peer.layoutList = c.layoutList;
        const FileMakerImportResult result = g.service.fetchImportData(g.token, rapport("77"), false);
        EXPECT_EQ(result.zonnestroomGevonden.size(), c.rows);
        EXPECT_EQ(result.moduleZonnestroom.size(), c.rows); // no portals: the records themselves
        const qsizetype at =
            result.importLog.indexOf("PV     moduleZonnestroom  ID_Rapport=77  FOUT: Layout is missing");
        // indexOf gives -1 when the line is absent, and mid would then start at the wrong place;
        // the whole log is printed to show what was there instead.
        ASSERT_GE(at, 0) << result.importLog.join('\n').toStdString();
        EXPECT_EQ(result.importLog.mid(at + 1, c.log.size()), c.log);
    }

    // Here the layout list itself is refused. The call still returns and records the error, unlike
    // a failure in one of the first five searches.
    Gathering broken;
    broken.peer.layouts.remove("moduleZonnestroom");
    broken.peer.fixed.insert("/fmi/data/v1/databases/Tessarin-Dravik/layouts",
                             PeerResponse::json(FileMakerPeer::messageAnswer("952", "Invalid token"), 401));
    const FileMakerImportResult result = broken.service.fetchImportData(broken.token, rapport("77"), false);
    EXPECT_TRUE(result.importLog.contains("PV     layouts ophalen  FOUT: Invalid token"));
}

// A portal with another name and other fields does not supply inverters, so both records count as
// inverters themselves, in the order received.
TEST(FileMakerImport, SolarRecordsWithoutInverterPortalsAreTheInverters)
{
    Gathering g;
    g.peer.layouts.insert(
        "moduleZonnestroom",
        R"([{"fieldData":{"a":1},"portalData":{"anders":[{"recordId":"1","x::y":1}]},"recordId":"60"},
        {"fieldData":{"a":2},"recordId":"61"}])");
    const FileMakerImportResult result = g.service.fetchImportData(g.token, rapport("77"), false);
    ASSERT_EQ(result.moduleZonnestroom.size(), 2);
    EXPECT_EQ(result.moduleZonnestroom.at(0).recordId(), QStringLiteral("60"));
    for (const QString &line : result.importLog)
        EXPECT_FALSE(line.contains("omvormers"));

    // A portal counts by its rows' table too.
    g.peer.layouts.insert("moduleZonnestroom", R"([{"fieldData":{"a":1},"portalData":{"omv":[
        {"recordId":"1","Module_Inspectie_Zonnestroom::merk":"A"},{"recordId":"2"},{"recordId":"3"}]},"recordId":"60"}])");
    // The portal is called "omv", but its first row has a field of the inverter table, in
    // different capitals. All three rows count then, including the two without fields.
    const FileMakerImportResult rows = g.service.fetchImportData(g.token, rapport("77"), false);
    EXPECT_EQ(rows.moduleZonnestroom.size(), 3);
    EXPECT_TRUE(rows.importLog.contains("PV     3 omvormers uit portal"));
}

// The five first searches are required: an error in any of the two shown here ends the call with
// an exception instead of a partial result. An error answer and a lack of answer arrive as
// different exception types.
TEST(FileMakerImport, FailingFirstSearchFailsTheCall)
{
    {
        Gathering g;
        g.peer.layouts.remove("moduleSVI");
        try {
            g.service.fetchImportData(g.token, rapport("77"), true);
            // FAIL() leaves the test by returning, not by throwing, so the catch below cannot hide
            // it.
            FAIL();
        } catch (const FileMakerException &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Layout is missing"));
        }
    }
    {
        Gathering g;
        g.peer.fixed.insert(findPath("modulePlan"), PeerResponse::hang());
        FileMakerTimeouts timeouts = shortTimeouts();
        timeouts.findOne = 300ms;
        // Timeouts are given when a service is built, so a second one is needed. The token is
        // passed with the call, which lets this service use the one obtained by the first.
        FileMakerService service(g.peer.server(), g.peer.database, timeouts);
        EXPECT_THROW(service.fetchImportData(g.token, rapport("77"), true), HttpTransportException);
    }
}
