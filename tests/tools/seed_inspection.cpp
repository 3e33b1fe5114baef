// Fills a database with one realistic inspection, for end-to-end runs and benchmarks.
//
//     ROVELIN_HOME=DIR seed_inspection [--size small|large]
//
// Everything goes through DatabaseService, PhotoService and the thermogram file service: the
// company details, inspectors, findings library, and one inspection with rows in every section
// (title page, general data, details with sampling items, final assessment with two
// signatures, switchboards with main switches, checklists, measurement groups and readings,
// defects of every classification with annotated photos and repair rows, drawings with pins,
// the sketch, thermograms of the three camera families, a solar installation with inverters
// and string measurements, emergency-lighting units read from a test report, a fire-alarm
// installation and a three-page attachment). Photos are 12-megapixel JPEGs, some with an EXIF
// orientation tag. "small" (the default) makes a few of each; "large" about 100 report pages
// with about 300 photos. Prints the new inspection's id on stdout and exits 0, or prints the
// error on stderr and exits 1.
#include "models/brandmeld_installatie.h"
#include "models/checklist.h"
#include "models/company_details.h"
#include "models/defect.h"
#include "models/digitale_schets.h"
#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/herstel.h"
#include "models/inspection_detail.h"
#include "models/measurement.h"
#include "models/noodverlichting_installation.h"
#include "models/rapport_constatering.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "models/switchboard.h"
#include "models/tekening.h"
#include "models/thermogram.h"
#include "models/title_page.h"
#include "services/database/brandmeld_store.h"
#include "services/database/company_store.h"
#include "services/database/database_service.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/herstel_store.h"
#include "services/database/inspections_store.h"
#include "services/database/maak_brandmeld_installatie.h"
#include "services/database/noodverlichting_store.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "services/platform/app_paths.h"
#include "services/readers/test_report_parser.h"
#include "services/thermal/irbridge_service.h"
#include "services/thermograms/thermogram_file_service.h"
#include "support/thermal_fixtures.h"
#include "tool_output.h"
#include "utils/errors.h"
#include "utils/row_map.h"
#include "utils/worker_hand_over.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Holds the counts that differ between the two sizes; other amounts, such as three measurement
// groups per switchboard, are fixed in the code that makes them. The number of switchboards has a
// second use: above 4 it also makes the thermogram and emergency-lighting steps repeat their rows.
struct Size
{
    int switchboards;
    int defects;            // two photos each
    int distinctPhotos;     // generated pictures; every stored photo is a file of its own
    int solarInstallations; // each with two inverters of three strings
    int checklists;
    int drawings;
};

// The values follow the order of the fields. For the small size photo() is called 30 times: 1 for
// the title page, 4 for switchboards, 14 for defects, 1 for a repair, 8 for solar and 2 for the
// fire-alarm installation. The large size comes to 1 + 48 + 264 + 1 + 16 + 2 = 332.
constexpr Size kSmall{2, 7, 4, 1, 1, 1};
constexpr Size kLarge{24, 132, 12, 2, 4, 2};

// ---- Pictures ----

// A 12-megapixel picture with gradients, shapes, a caption and sensor-like noise, so that it
// compresses as a camera photo does. Portrait pictures are stored lying on their side with an
// EXIF orientation of 6 (turn right to view), as cameras do.
QByteArray makePhoto(int seed, bool portrait)
{
    // The generator is local and its start follows from the seed alone (17 for seed 0, 7936 for
    // seed 1), so pictures can be made side by side without sharing state and in whatever order
    // they finish.
    QRandomGenerator rng(quint32(seed) * 7919u + 17u);
    // Either way 12 million pixels. A portrait is drawn upright here and laid on its side only
    // after drawing, so the caption needs no turned coordinates.
    const QSize upright = portrait ? QSize(3000, 4000) : QSize(4000, 3000);
    QImage image(upright, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, upright.height());
    sky.setColorAt(0, QColor::fromHsv(int(rng.bounded(360)), 70, 235));
    sky.setColorAt(1, QColor::fromHsv(int(rng.bounded(360)), 120, 90));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // Ellipses and rounded rectangles take turns. A shape may start near the right or lower edge
    // and run past it; the painter clips what falls outside.
    for (int i = 0; i < 60; ++i) {
        const QColor colour =
            QColor::fromHsv(int(rng.bounded(360)), 60 + int(rng.bounded(160)), 60 + int(rng.bounded(180)));
        p.setPen(QPen(colour.darker(160), 8));
        p.setBrush(colour);
        const QRectF r(rng.bounded(upright.width()), rng.bounded(upright.height()), 150 + rng.bounded(700),
                       150 + rng.bounded(700));
        if (i % 2)
            p.drawEllipse(r);
        else
            p.drawRoundedRect(r, 40, 40);
    }
    QFont font = p.font();
    font.setPixelSize(220);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 80, upright.width(), 300), Qt::AlignCenter,
               QStringLiteral("Foto %1 ↑").arg(seed + 1));
    // Drawing must be finished before the loop below changes the pixels directly through
    // scanLine().
    p.end();
    // Sensor noise from a table of random steps, read from a random place on each line: cheap
    // enough for 12 MP, and still incompressible as camera noise is.
    std::vector<int> noise(1 << 16);
    // bounded(17) gives 0 to 16, so the steps run from -8 to 8 and leave the average brightness
    // about the same.
    for (int &n : noise)
        n = int(rng.bounded(17)) - 8;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // A new starting place for each line keeps the noise from lining up into vertical stripes.
        const quint32 start = rng.generate();
        for (int x = 0; x < image.width(); ++x) {
            // The mask wraps the index at the end of the table: start 65535 with x = 1 reads entry
            // 0. It works because the table has exactly 65536 entries, so the table size and the
            // mask must change together.
            const int n = noise[(start + quint32(x)) & 0xFFFF];
            const QRgb c = line[x];
            // The three channels get the same step, so brightness changes and hue hardly does. The
            // bounds matter near the ends: 250 + 8 would be 258 and is held at 255 instead of
            // spilling into the neighbouring channel.
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    // A negative angle turns the picture to the left, from 3000 x 4000 to 4000 x 3000. The
    // orientation tag added below tells a viewer to turn it right again, so the two must stay each
    // other's opposite.
    const QImage stored = portrait ? image.transformed(QTransform().rotate(-90)) : image;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPEG", 88);
    if (!portrait)
        return jpeg;
    // An APP1 segment right after SOI: "Exif", a little-endian TIFF header and one IFD entry,
    // Orientation (0x0112) = 6.
    QByteArray exif("Exif\0\0", 6);
    // The lengths are given in full because these literals contain zero bytes, at which a plain C
    // string would end. The value 8 in this header is the offset of the entry list, counted from
    // the start of the header, so the list must follow at once.
    exif += QByteArray("II*\0\x08\0\0\0", 8);
    exif += QByteArray("\x01\0", 2);                              // one entry
    exif += QByteArray("\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 12); // orientation, SHORT, 1, 6
    exif += QByteArray("\0\0\0\0", 4);                            // no next IFD
    QByteArray segment("\xFF\xE1", 2);
    // The length field of a JPEG segment counts its own two bytes but not the marker. Here the
    // contents are 6 + 8 + 2 + 12 + 4 = 32 bytes, so 34 is written, high byte first, although the
    // TIFF data inside is little-endian.
    const int length = int(exif.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += exif;
    // The first two bytes are the SOI marker, which must stay in front. The encoder's remaining
    // bytes follow the new segment unchanged, so the picture is not compressed a second time.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Used for the logo and the signatures, which have a transparent background; PNG keeps it, where
// JPEG has no alpha channel.
QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QImage logoImage()
{
    // The format needs an alpha channel and the fill is needed too, since a new QImage starts with
    // undefined pixels.
    QImage image(600, 240, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x4e, 0x8c));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(10, 10, 220, 220), 40, 40);
    p.setBrush(QColor(0xf2, 0xb7, 0x05));
    QPainterPath bolt;
    bolt.moveTo(130, 30);
    bolt.lineTo(70, 130);
    bolt.lineTo(120, 130);
    bolt.lineTo(100, 210);
    bolt.lineTo(170, 100);
    bolt.lineTo(120, 100);
    bolt.closeSubpath();
    p.drawPath(bolt);
    QFont font = p.font();
    font.setPixelSize(90);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1f, 0x4e, 0x8c));
    p.drawText(QRectF(250, 0, 350, 240), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Voltis"));
    return image;
}

// A signature as a transparent PNG, base64 as the final assessment stores it.
QString signature(int variant)
{
    QImage image(480, 160, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x10, 0x20, 0x60), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(20, 110);
    // Twelve curves joined end to end, each 36 pixels further to the right; the last ends at x =
    // 456, inside the width of 480. The end points step through heights 90, 80 and 70. The variant
    // moves the first control point down by 15, so variants 0 and 1 give visibly different
    // signatures.
    for (int i = 0; i < 12; ++i)
        path.cubicTo(40 + i * 36, 20 + variant * 15, 50 + i * 36, 150, 60 + i * 36, 90 - (i % 3) * 10);
    p.drawPath(path);
    // The painter must let go of the image before it is encoded.
    p.end();
    return QString::fromLatin1(pngOf(image).toBase64());
}

// Draws an outer wall, four inner walls at x = 600, 1100, 1600 and 2100, and a corridor below y =
// 1000. The four labels are centred in the rooms left of those walls: the first spans 120 to 580,
// between 100 and 600. The number given becomes the first part of the room names, so drawings can
// be told apart.
QImage floorPlan(int number)
{
    QImage image(2400, 1700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 12));
    p.drawRect(100, 100, 2200, 1500);
    p.setPen(QPen(Qt::black, 6));
    for (int x = 600; x < 2300; x += 500)
        p.drawLine(x, 100, x, 1000);
    p.drawLine(100, 1000, 2300, 1000);
    QFont font = p.font();
    font.setPixelSize(60);
    p.setFont(font);
    for (int i = 0; i < 4; ++i)
        p.drawText(QRectF(120 + i * 500, 450, 460, 100), Qt::AlignCenter,
                   QStringLiteral("Ruimte %1.%2").arg(number).arg(i + 1));
    p.drawText(QRectF(100, 1200, 2200, 100), Qt::AlignCenter, QStringLiteral("Gang / hal"));
    return image;
}

// A PDF of three A4 pages, each with a heading and some lines.
void writeThreePagePdf(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one unit is one point, so the positions below can be read as points on
    // an A4 page.
    writer.setResolution(72);
    QPainter p(&writer);
    for (int page = 1; page <= 3; ++page) {
        // Starting the painter already opens the first page; calling newPage() for it as well
        // would leave an empty page in front and give four pages.
        if (page > 1)
            writer.newPage();
        QFont font = p.font();
        font.setPointSize(20);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(50, 50, 495, 40), Qt::AlignLeft,
                   QStringLiteral("Meetrapport bijlage pagina %1").arg(page));
        font.setPointSize(11);
        font.setBold(false);
        p.setFont(font);
        // The last line stands at 130 + 19 x 22 = 548, above the frame that starts at 600. More
        // lines or a larger step would run into it.
        for (int line = 0; line < 20; ++line)
            p.drawText(QPointF(50, 130 + line * 22),
                       QStringLiteral("Meetpunt %1.%2: isolatieweerstand 250 MΩ, aanspreektijd 18 ms")
                           .arg(page)
                           .arg(line + 1));
        p.setPen(QPen(Qt::darkBlue, 2));
        p.drawRect(QRectF(50, 600, 495, 180));
    }
}

// ---- The seeder ----

class Seeder
{
public:
    // The database is kept by reference and must outlive the seeder. The work folder belongs to
    // the caller and must exist until run() has returned, because photos are copied out of it
    // during nearly all of the steps.
    Seeder(DatabaseService &db, const Size &size, QString workDir)
        : m_db(db), m_size(size), m_work(std::move(workDir))
    {
    }

    // The order matters. The source pictures come first because photo() divides by their number,
    // and the inspection before the sections because their rows carry its id. Switchboards and
    // defects must precede the drawings, whose sketch and pins refer to the stored ids. A failing
    // step throws and leaves the rows of earlier steps in place. A seeder is meant for one run,
    // since its lists of ids and pictures are not emptied.
    qint64 run()
    {
        makeSourcePhotos();
        seedCompany();
        m_id = m_db.stores().inspections().createInspection();
        seedGeneralSections();
        seedSwitchboards();
        seedDefects();
        seedDrawingsAndSketch();
        seedThermograms();
        seedSolar();
        seedNoodverlichting();
        seedBrandmeld();
        seedAttachment();
        return m_id;
    }

private:
    // A new photo file of the inspection (or of no inspection): a copy of the next picture.
    QString photo(std::optional<qint64> inspection = {})
    {
        // Takes the pictures in turn: with four of them the fifth call copies the first again, but
        // into a new file, so rows do not share a photo file. Without an argument the copy goes to
        // the current inspection, so calls must come after run() has created it.
        const QString source = m_sources.at(m_nextPhoto++ % m_sources.size());
        ++m_photoCount;
        return PhotoService::instance()._copyIntoPhotosDir(source, inspection ? inspection : m_id);
    }

    // A folder below the documents folder, as the screens that add drawings and attachments use.
    static QString documentsFolder(const QString &name)
    {
        const QString dir = QDir(AppPaths::documentsDir()).filePath(name);
        // mkpath() also succeeds when the folder is already there, so a second drawing or a second
        // run passes here.
        if (!QDir().mkpath(dir))
            throw AppException(QStringLiteral("Map kan niet worden gemaakt: ") + dir);
        return dir;
    }

    void makeSourcePhotos()
    {
        std::vector<int> seeds(size_t(m_size.distinctPhotos));
        for (int i = 0; i < m_size.distinctPhotos; ++i)
            seeds[size_t(i)] = i;
        // The work for one seed touches nothing but a file named after that seed; it reads m_work
        // and leaves m_sources alone. Drawing and compressing 12 megapixels is the slow part of
        // the seeding, which is why it is handed over. An exception for a file that cannot be
        // written is meant to end the whole run.
        blockingMapHandedOver(seeds, [this](int seed) {
            // Every third picture is a portrait stored on its side with an orientation tag.
            const QByteArray bytes = makePhoto(seed, seed % 3 == 2);
            QFile file(QStringLiteral("%1/bron%2.jpg").arg(m_work).arg(seed));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                throw AppException(QStringLiteral("Kan foto niet schrijven: ") + file.fileName());
        });
        // The list is filled after all pictures are done and in seed order, so which picture
        // photo() hands out does not depend on which one was finished first.
        for (int i = 0; i < m_size.distinctPhotos; ++i)
            m_sources << QStringLiteral("%1/bron%2.jpg").arg(m_work).arg(i);
    }

    void seedCompany()
    {
        // The logo belongs to the company and not to an inspection, hence no id; none exists yet
        // at this point. The extension is passed along because the bytes are PNG.
        const QString logo = PhotoService::instance().saveBytesAsPhoto(pngOf(logoImage()), std::nullopt,
                                                                       QStringLiteral(".png"));
        m_db.stores().company().saveCompanyDetails(
            CompanyDetails::fromMap({{"company_name", "Voltis Inspecties B.V."},
                                     {"address", "Keizersgracht 12"},
                                     {"postal_code", "1015 CJ"},
                                     {"city", "Amsterdam"},
                                     {"phone", "020-1234567"},
                                     {"email", "info@voltis.example"},
                                     {"contact_person", "J. de Vries"},
                                     {"final_responsible", "ing. M. Jansen"},
                                     {"inspectors", "J. de Vries, P. Bakker"},
                                     {"logo_path", logo},
                                     {"herstel_web_domain", "herstel.voltis.example"}}));
        // The inspectors and the findings library are added only to an empty table, so seeding the
        // same database again does not double them. The company details above are saved on each
        // run.
        if (m_db.stores().company().getCompanyInspectors().empty()) {
            m_db.stores().company().insertCompanyInspector(CompanyInspector::fromMap(
                {{"name", "J. de Vries"}, {"functie", "Inspecteur"}, {"handtekening", signature(0)}}));
            m_db.stores().company().insertCompanyInspector(
                CompanyInspector::fromMap({{"name", "ing. M. Jansen"},
                                           {"functie", "Eindverantwoordelijke"},
                                           {"handtekening", signature(1)}}));
        }
        if (m_db.stores().findingsChecklists().getRapportConstateringen().empty()) {
            // The classifications are used in turn and start again when the list is through. The
            // first six texts go to the group "Verdelers", the other six to "Eindgroepen".
            const QStringList kwalificaties = Defect::classifications();
            for (int i = 0; i < 12; ++i)
                m_db.stores().findingsChecklists().insertRapportConstatering(RapportConstatering::fromMap(
                    {{"groep", i < 6 ? "Verdelers" : "Eindgroepen"},
                     {"beschrijving", QStringLiteral("Standaardconstatering %1").arg(i + 1)},
                     {"tekst", QStringLiteral("Afdekking ontbreekt bij aansluitpunt %1.").arg(i + 1)},
                     {"kwalificatie", kwalificaties.at(i % kwalificaties.size())},
                     {"norm", "NEN 1010:2020 art. 411.3"},
                     {"toelichting", "Aanbrengen volgens voorschrift fabrikant."}}));
        }
    }

    void seedGeneralSections()
    {
        TitlePage page = m_db.stores().generalSections().getOrCreateTitlePage(m_id);
        page = page.copyWith({.title = QStringLiteral("Inspectierapport elektrische installatie"),
                              .subtitle = QStringLiteral("Periodieke inspectie NEN 3140"),
                              .photoPath = photo(),
                              .inspectionDate = QStringLiteral("12-03-2024"),
                              .inspectionDateEnd = QStringLiteral("14-03-2024"),
                              .identificationCode = QStringLiteral("VOL-2024-0312"),
                              .projectNumber = QStringLiteral("P-4711")});
        // Whether the page already has a row is read from its id: with one it is updated, without
        // one inserted. This keeps a single title page for the inspection in both cases.
        if (page.id())
            m_db.stores().generalSections().updateTitlePage(page);
        else
            m_db.stores().generalSections().insertTitlePage(page);

        m_db.stores().generalSections().insertGeneralData(
            GeneralData::fromMap({{"inspection_id", m_id},
                                  {"client_company", "Gemeente Zaandam"},
                                  {"client_address", "Stadhuisplein 1"},
                                  {"client_postal_code", "1506 MZ"},
                                  {"client_city", "Zaandam"},
                                  {"client_contact", "mw. A. Smit"},
                                  {"client_phone", "075-6551234"},
                                  {"client_email", "a.smit@zaandam.example"},
                                  {"installation_responsible_name", "dhr. K. Visser"},
                                  {"installation_responsible_phone", "06-12345678"},
                                  {"inspection_address_name", "Sporthal De Vang"},
                                  {"inspection_address_street", "Vangpad 3"},
                                  {"inspection_address_postal_code", "1503 AB"},
                                  {"inspection_address_city", "Zaandam"},
                                  {"inspector_company", "Voltis Inspecties B.V."},
                                  {"inspector_address", "Keizersgracht 12"},
                                  {"inspector_postal_code", "1015 CJ"},
                                  {"inspector_city", "Amsterdam"},
                                  {"inspector_final_responsible", "ing. M. Jansen"},
                                  {"inspector_author", "J. de Vries"},
                                  {"inspectors", "J. de Vries, P. Bakker"},
                                  {"measurement_instruments", "Fluke 1664 FC, Metrel MI 3152"}}));

        InspectionDetailChanges details;
        details.scopeDescription = QStringLiteral("De volledige laagspanningsinstallatie van de sporthal.");
        details.notInspectedParts = QStringLiteral("Noodstroomaggregaat");
        details.notInspectedReason = QStringLiteral("Niet bereikbaar tijdens de inspectie.");
        details.inspectionReason = QStringLiteral("Periodieke inspectie");
        details.performedAccordingTo = QStringLiteral("NEN 3140:2018");
        details.testedAgainst = QStringLiteral("NEN 1010:2020");
        details.typeRapport = QStringLiteral("NEN 3140");
        details.inleiding =
            QStringLiteral("In opdracht van de gemeente is de elektrische installatie geïnspecteerd.");
        details.methodeVisueleInspectie =
            QStringLiteral("Alle verdelers en een steekproef van de eindgroepen.");
        details.methodeMetingen = QStringLiteral("Isolatieweerstand, impedantie en aardlekschakelaars.");
        details.aardingsstelsel = QStringLiteral("TN-C-S");
        details.bouwjaar = QStringLiteral("1987");
        m_db.stores().generalSections().insertInspectionDetail(InspectionDetail(m_id).copyWith(details));
        // In both rows the last two numbers add up to the one before them, 31 + 1 = 32 and 32 + 0
        // = 32. Keep that when changing them, so that the sample stays consistent.
        m_db.stores().generalSections().insertSteekproefItem(
            SteekproefItem(std::nullopt, m_id, QStringLiteral("Wandcontactdozen"), 240, 32, 31, 1));
        m_db.stores().generalSections().insertSteekproefItem(
            SteekproefItem(std::nullopt, m_id, QStringLiteral("Verlichtingsarmaturen"), 180, 32, 32, 0));

        // Signatures are stored as text within the row and not as photo files. The variants match
        // those of the company's inspectors, 0 for the inspector and 1 for the person finally
        // responsible, so a person signs the same way in both places.
        FinalAssessmentChanges signatures;
        signatures.naam1 = QStringLiteral("J. de Vries");
        signatures.functie1 = QStringLiteral("Inspecteur");
        signatures.datum1 = QStringLiteral("14-03-2024");
        signatures.handtekening1 = signature(0);
        signatures.naam2 = QStringLiteral("ing. M. Jansen");
        signatures.functie2 = QStringLiteral("Eindverantwoordelijke");
        signatures.datum2 = QStringLiteral("15-03-2024");
        signatures.handtekening2 = signature(1);
        m_db.stores().generalSections().insertFinalAssessment(FinalAssessment(m_id).copyWith(
            QStringLiteral("De installatie voldoet na herstel van de rode en oranje constateringen."),
            QStringLiteral("03-2029"), signatures));
    }

    void seedSwitchboards()
    {
        // The values vary with the index so that rows can be told apart: four switchboards share a
        // room (indexes 0 to 3 give room 1, index 4 gives room 2), the level runs through 0, 1 and
        // 2, and the short-circuit current through 6 to 9.
        for (int i = 0; i < m_size.switchboards; ++i) {
            Switchboard::Fields f;
            f.name = QStringLiteral("Verdeler %1").arg(i + 1);
            f.location = QStringLiteral("Technische ruimte %1").arg(i / 4 + 1);
            f.locationA = QStringLiteral("Niveau %1").arg(i % 3);
            f.shortCircuitCurrent = 6 + i % 4;
            f.cableType = QStringLiteral("YMvK");
            f.cableCrossSection = 16;
            f.cableLength = 20 + i;
            f.mainSwitchCurrent = 63;
            f.mainSwitchPoles = 4;
            f.photo1Path = photo();
            f.photo2Path = photo();
            f.hoofdschakelaars = {
                HoofdschakelaarEntry({1, "YMvK", "16", "5", "22", "63 A", "4", "C", "80 A gG", "6 kA"}),
                HoofdschakelaarEntry({2, "XMvK", "10", "5", "12", "40 A", "4", "B", "50 A gG", "4 kA"})};
            f.opmerking = QStringLiteral("Verdeler in goede staat; groepenverklaring aanwezig.");
            f.sortOrder = i;
            // The new id is kept at once, because the measurement groups below link to the last
            // one in the list and the sketch later refers to the first six.
            m_switchboards.push_back(m_db.stores().switchboards().insertSwitchboard(Switchboard(m_id, f)));

            // Each switchboard gets three groups with three readings, numbered 0 to 2 by their
            // last value. Results are text and not numbers, since they may hold a decimal comma or
            // a bound such as ">999". The insulation value rises with the group: 180, 200 and 220.
            for (int g = 0; g < 3; ++g) {
                MeasurementGroup::Fields gf;
                gf.switchboardId = m_switchboards.back();
                gf.label = QStringLiteral("Groep %1").arg(g + 1);
                gf.groepNummer = QString::number(g + 1);
                gf.omschrijving =
                    g == 0 ? QStringLiteral("Verlichting zaal") : QStringLiteral("WCD kleedkamers");
                gf.volgorde = g;
                const qint64 group =
                    m_db.stores().switchboards().insertMeasurementGroup(MeasurementGroup(m_id, gf));
                m_db.stores().switchboards().insertMeasurementReading(
                    MeasurementReading(group, {std::nullopt,
                                               QStringLiteral("1"),
                                               QStringLiteral("Riso 500 V"),
                                               {{"L1-N", QString::number(180 + g * 20), "MΩ"},
                                                {"L1-PE", ">999", "MΩ"},
                                                {"N-PE", "450", "MΩ"}},
                                               0}));
                m_db.stores().switchboards().insertMeasurementReading(
                    MeasurementReading(group, {std::nullopt,
                                               QStringLiteral("2"),
                                               QStringLiteral("RCD 30 mA"),
                                               {{"1xIdn", QString::number(18 + g), "msec"}},
                                               1}));
                m_db.stores().switchboards().insertMeasurementReading(
                    MeasurementReading(group, {std::nullopt,
                                               QStringLiteral("3"),
                                               QStringLiteral("Zi/Zs B"),
                                               {{"Zi", "0,31", "Ω"}, {"Zs", "0,42", "Ω"}},
                                               2}));
            }
        }
        for (int c = 0; c < m_size.checklists; ++c) {
            QList<ChecklistItemEntry> items;
            const QStringList labels{"Verdeler afgesloten",
                                     "Schema aanwezig",
                                     "Groepen gecodeerd",
                                     "Aardlekschakelaars getest",
                                     "Vrije ruimte voor de verdeler",
                                     "Brandwerende doorvoeringen"};
            // Gives all three answers in one list. Index 3 meets k % 4 == 3 and becomes "Nee",
            // index 4 meets k % 5 == 4 and becomes "N.v.t.", and the remaining four become "Ja".
            // The item numbers start at 1, the index at 0.
            for (int k = 0; k < labels.size(); ++k)
                items << ChecklistItemEntry(k + 1, labels[k],
                                            k % 4 == 3   ? QStringLiteral("Nee")
                                            : k % 5 == 4 ? QStringLiteral("N.v.t.")
                                                         : QStringLiteral("Ja"));
            m_db.stores().findingsChecklists().insertChecklist(
                Checklist(m_id, QStringLiteral("Checklist verdelers %1").arg(c + 1), c, std::nullopt, items));
        }
        // Readings of the inspection as a whole (no switchboard).
        MeasurementGroup::Fields gf;
        gf.label = QStringLiteral("Hoofdaansluiting");
        gf.omschrijving = QStringLiteral("Meting bij de hoofdaansluiting");
        const qint64 group = m_db.stores().switchboards().insertMeasurementGroup(MeasurementGroup(m_id, gf));
        m_db.stores().switchboards().insertMeasurementReading(MeasurementReading(
            group, {std::nullopt,
                    QStringLiteral("HA"),
                    QStringLiteral("Zi/Zs 3 fase B"),
                    {{"Zi-L1-N", "0,12", "Ω"}, {"Zi-L2-N", "0,13", "Ω"}, {"Zi-L3-N", "0,12", "Ω"}},
                    0}));
    }

    void seedDefects()
    {
        const QStringList codes = Defect::classifications();
        const QStringList texts{"Afdekplaat ontbreekt, aanraakgevaar van spanningvoerende delen.",
                                "Aardlekschakelaar schakelt niet af bij testknop.",
                                "Kabel niet deugdelijk bevestigd aan de kabelgoot.",
                                "Groepenverklaring ontbreekt of is niet actueel.",
                                "Wandcontactdoos beschadigd.",
                                "Doorvoering niet brandwerend afgedicht.",
                                "Interne notitie: verdeler vervangen in begroting opnemen."};
        std::vector<qint64> ids;
        // Classifications and texts each run through their own list by remainder, so with many
        // defects the same text comes back, possibly with another classification.
        for (int i = 0; i < m_size.defects; ++i) {
            Defect::Fields f;
            f.location = QStringLiteral("Sporthal");
            // Repeats the names given in seedSwitchboards(), so defects are spread over existing
            // switchboards: with two of them the defects alternate between "Verdeler 1" and
            // "Verdeler 2". The lower bound of 1 prevents a division by zero for a size without
            // switchboards.
            f.locationA = QStringLiteral("Verdeler %1").arg(i % std::max(1, m_size.switchboards) + 1);
            f.locationB = QStringLiteral("Groep %1").arg(i % 7 + 1);
            f.installationComponent = QStringLiteral("Eindgroep");
            f.classification = codes.at(i % codes.size());
            f.description = texts.at(i % texts.size());
            f.toelichting = QStringLiteral("Herstellen door een erkend installateur.");
            f.photo1Path = photo();
            f.photo2Path = photo();
            f.scope10 = i % 2 == 0;
            f.sortOrder = i;
            // Annotations and the repair row are linked by the defect's id, so the defect must be
            // stored before them.
            const qint64 defect = m_db.stores().defects().insertDefect(Defect(m_id, f));
            ids.push_back(defect);
            for (qint64 n = 1; n <= 2; ++n) {
                DefectAnnotation::Fields af;
                af.label = n == 1 ? QStringLiteral("Afdekking") : QStringLiteral("Kabel");
                af.color = f.classification;
                // Asked anew for each annotation, after the previous one has been stored; fetching
                // it once before the loop would give both annotations the same number.
                af.orderNumber = m_db.stores().defects().getNextAnnotationNumber(defect);
                af.shape = n == 1 ? QStringLiteral("rect") : QStringLiteral("arrow");
                // The first mark is a rectangle placed at 0.2 + 0.1 = 0.3, the second an arrow at
                // 0.4; their height and size are the same.
                m_db.stores().defects().insertAnnotation(
                    DefectAnnotation(defect, n, 0.2 + 0.1 * n, 0.3, 0.25, 0.2, af));
            }
            // All defects get a repair row, but only the first is filled in as confirmed, so a
            // report shows both open and finished repairs.
            Herstel herstel = m_db.stores().herstel().getOrCreateHerstel(defect);
            if (i == 0) {
                // One repair confirmed, with a photo of the result.
                herstel = herstel.copyWith({.isHersteld = true,
                                            .datum = QStringLiteral("02-04-2024"),
                                            .naam = QStringLiteral("Elektro Noord"),
                                            .photo1Path = photo(),
                                            .toelichting = QStringLiteral("Afdekplaat geplaatst.")});
                m_db.stores().herstel().updateHerstel(herstel);
            }
        }
        // Called after the loop, when all defects of the inspection are stored, so that none is
        // left out of the numbering.
        m_db.stores().defects().freezeDefectNumbers(m_id);
        m_defects = ids;
    }

    void seedDrawingsAndSketch()
    {
        for (int t = 0; t < m_size.drawings; ++t) {
            // The inspection id is part of the name, so seeding another inspection in the same
            // documents folder does not overwrite these drawings.
            const QString path = QDir(documentsFolder(QStringLiteral("tekeningen")))
                                     .filePath(QStringLiteral("plattegrond_%1_%2.png").arg(m_id).arg(t + 1));
            if (!floorPlan(t + 1).save(path, "PNG"))
                throw AppException(QStringLiteral("Kan tekening niet schrijven: ") + path);
            const qint64 tekening = m_db.stores().drawings().insertTekening(Tekening(
                m_id, QStringLiteral("Plattegrond verdieping %1").arg(t), path, QStringLiteral("jpeg")));
            // Makes a pin for the first defect, a measurement pin and two notes, on a diagonal
            // from (0.2, 0.3) to (0.74, 0.6). Without defects the first pin falls through to the
            // last branch and becomes a note, so no pin refers to a row that does not exist.
            for (int k = 0; k < 4; ++k) {
                TekeningPin::Fields pf;
                pf.volgnummer = k + 1;
                if (k == 0 && !m_defects.empty()) {
                    pf.type = QStringLiteral("gebrek");
                    pf.defectId = m_defects.front();
                    pf.kleur = QStringLiteral("Rd");
                } else if (k == 1) {
                    pf.type = QStringLiteral("meting");
                    pf.metingType = QStringLiteral("Riso");
                    pf.metingWaarde = QStringLiteral("250");
                    pf.metingEenheid = QStringLiteral("MΩ");
                } else {
                    pf.label = QStringLiteral("Notitie %1").arg(k + 1);
                }
                m_db.stores().drawings().insertTekeningPin(
                    TekeningPin(tekening, 0.2 + 0.18 * k, 0.3 + 0.1 * k, pf));
            }
        }
        QList<SchetsBlok> blokken;
        QList<SchetsVerbinding> verbindingen;
        blokken << SchetsBlok(QStringLiteral("ha"),
                              {QStringLiteral("onderdeel"), std::nullopt, QStringLiteral("Hoofdaansluiting"),
                               QStringLiteral("Hoofdaansluiting"), QString(), 280, 40});
        // The sketch shows six switchboards at most, also when the large size has made 24, so it
        // stays within two rows of three.
        const int shown = std::min<int>(int(m_switchboards.size()), 6);
        // The blocks fill three columns, 240 apart, from left to right, and then a new row 200
        // lower. Index 4 gives x = 40 + 240 = 280 and y = 240 + 200 = 440. The integer division i
        // / 3 picks the row, so it must not become a floating-point one.
        for (int i = 0; i < shown; ++i) {
            const QString id = QStringLiteral("v%1").arg(i + 1);
            blokken << SchetsBlok(id, {QStringLiteral("verdeler"), m_switchboards[size_t(i)], QString(),
                                       QStringLiteral("Verdeler %1").arg(i + 1), QString(),
                                       40.0 + 240 * (i % 3), 240.0 + 200 * (i / 3)});
            // The first switchboard hangs from the main connection "ha" and the others from the
            // first, "v1". The ends are named by block id, so the ids here must match those given
            // to the blocks above.
            verbindingen << SchetsVerbinding(QStringLiteral("c%1").arg(i + 1),
                                             i == 0 ? QStringLiteral("ha") : QStringLiteral("v1"), id,
                                             QStringLiteral("YMvK 5x16"));
        }
        m_db.stores().drawings().saveDigitaleSchets(
            DigitaleSchets(m_id, std::nullopt, blokken, verbindingen, true));
    }

    void seedThermograms()
    {
        // Collects the camera files that could be made. A source that is unavailable is left out
        // without an error, so the number of thermograms depends on which tools are present.
        QList<QString> images;
        // FLIR: written by the fixture generator of the thermal-camera tool, read through the tool.
        if (QFileInfo::exists(QStringLiteral(MAKE_IR_FIXTURES))) {
            QDir().mkpath(m_work + QStringLiteral("/flir"));
            QProcess generator;
            generator.start(QStringLiteral(MAKE_IR_FIXTURES), {m_work + QStringLiteral("/flir")});
            generator.waitForFinished(60000);
            // The file is looked for as well as the exit code, so that a path is added only when
            // there is a file behind it.
            if (generator.exitCode() == 0 && QFileInfo::exists(m_work + QStringLiteral("/flir/large.jpg")))
                images << m_work + QStringLiteral("/flir/large.jpg");
        }
        // A path set by the user is left as it is; only without one does the variable point to the
        // built tool. The service must then forget a path it may have looked up earlier, or the
        // new setting would have no effect.
        if (qEnvironmentVariableIsEmpty("IRBRIDGE_PATH") &&
            QFileInfo::exists(QStringLiteral(IRBRIDGE_TOOL))) {
            qputenv("IRBRIDGE_PATH", IRBRIDGE_TOOL);
            IrbridgeService::_forgetToolPath();
        }
        // Fluke IS2 and FOTRIC: written by the fixtures of the own engine.
        fixtures::Is2Description is2;
        is2.width = 160;
        is2.height = 120;
        // Fills 160 x 120 values row by row, the order that width and height imply. They form a
        // warm spot around (90, 50): 1250 + 300 = 1550 at its centre, about 1329 at 20 pixels
        // away, and practically 1250 far from it.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                is2.counts.push_back(
                    quint16(1250 + 300 * std::exp(-((x - 90) * (x - 90) + (y - 50) * (y - 50)) / 300.0)));
        // The first marker lies on the centre of the warm spot, the second far away on the
        // background, so the two give clearly different readings.
        is2.markers = {{"P0", 90, 50, true, 0, 0}, {"P1", 20, 100, true, 0, 0}};
        is2.photoWidth = 64;
        is2.photoHeight = 48;
        // One value per pixel: the number of values must equal photoWidth times photoHeight, here
        // 64 x 48 = 3072.
        is2.photo.assign(64 * 48, 0x7BEF);
        const QString is2Path = m_work + QStringLiteral("/IR_0001.IS2");
        if (fixtures::writeFile(is2Path, fixtures::is2Bytes(is2)))
            images << is2Path;
        fixtures::FotricDescription fotric;
        fotric.width = 64;
        fotric.height = 48;
        // A slope instead of a spot: the values rise from 1500 at the upper left to 1500 + 25 x 63
        // + 10 x 47 = 3545 at the lower right, well within 16 bits.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                fotric.counts.push_back(quint16(1500 + 25 * x + 10 * y));
        fotric.photo = fixtures::smallJpeg(64, 48);
        const QString fotricPath = m_work + QStringLiteral("/fotric.jpg");
        if (fixtures::writeFile(fotricPath, fixtures::fotricBytes(fotric)))
            images << fotricPath;

        // importRadiometric() takes no database argument, so the service has to be given one
        // before the first import.
        ThermogramFileService::setDatabase(&m_db);
        int order = 0;
        // The large size goes through the files twice, so three camera files give six thermograms.
        // The running order number continues over the rounds and keeps locations and sort order
        // distinct.
        const int rounds = m_size.switchboards > 4 ? 2 : 1;
        for (int round = 0; round < rounds; ++round) {
            for (const QString &image : images) {
                const qint64 id = m_db.stores().drawings().insertThermogram(
                    Thermogram::fromMap({{"inspection_id", m_id},
                                         {"location", "Sporthal"},
                                         {"location_a", QStringLiteral("Verdeler %1").arg(order + 1)},
                                         {"installation_component", "Hoofdschakelaar"},
                                         {"classification", order % 2 ? "Or" : "Ge"},
                                         {"description", "Verhoogde temperatuur op aansluitklem L2."},
                                         {"toelichting", "Klem natrekken en opnieuw meten."},
                                         {"sort_order", order}}));
                ++order;
                // The row is read back because the import works on a stored thermogram with its
                // id, not on the values it was made from.
                const std::optional<Thermogram> row = m_db.stores().drawings().getThermogram(id);
                const ThermogramFileResult result = ThermogramFileService::importRadiometric(*row, image);
                // A file that cannot be imported is reported and the loop goes on; its row stays.
                // The report goes to standard error because standard output is kept for the
                // inspection id.
                if (result.message)
                    std::fprintf(stderr, "thermogram %s: %s\n", qPrintable(QFileInfo(image).fileName()),
                                 qPrintable(*result.message));
            }
        }
    }

    void seedSolar()
    {
        // The numbers belong together: 2 inverters with 3 strings of 8 panels make the 48 panels,
        // and 48 panels of 400 W make the 19200 watt peak. When one of them or a loop bound
        // changes, the others must follow. Panel counts are a number for the installation but text
        // for a string.
        for (int s = 0; s < m_size.solarInstallations; ++s) {
            const qint64 installation = m_db.stores().solar().insertSolarInstallation(
                SolarInstallation::fromMap({{"inspection_id", m_id},
                                            {"location", s == 0 ? "Dak sporthal" : "Dak kantine"},
                                            {"panel_sublocation", "Zuidzijde"},
                                            {"panel_count", 48},
                                            {"inverter_count", 2},
                                            {"watt_peak", 19200},
                                            {"construction_type", "Plat dak, ballast"},
                                            {"photo_roof1_path", photo()},
                                            {"photo_roof2_path", photo()},
                                            {"photo_inverter1_path", photo()},
                                            {"photo_inverter2_path", photo()}}));
            // The last digit of the serial number is s * 2 + w, which gives 0 to 3 for two
            // installations, so no two inverters share a serial number.
            for (int w = 0; w < 2; ++w) {
                const qint64 inverter = m_db.stores().solar().insertSolarInverter(
                    SolarInverter::fromMap({{"solar_installation_id", installation},
                                            {"location", "Technische ruimte"},
                                            {"inverter_name", QStringLiteral("WR%1").arg(w + 1)},
                                            {"inverter_brand", "SMA"},
                                            {"inverter_type", "Sunny Tripower 10.0"},
                                            {"inverter_serial", QStringLiteral("30012345%1").arg(s * 2 + w)},
                                            {"inverter_max_vdc", "1000"},
                                            {"inverter_max_idc", "20"},
                                            {"panel_brand", "Trina"},
                                            {"panel_type", "Vertex S 400"},
                                            {"panel_short_circuit_current", "13,1"},
                                            {"panel_open_circuit_voltage", "41,2"},
                                            {"protection_characteristic", "C"},
                                            {"protection_current", "25"},
                                            {"cable_type", "XMvK"},
                                            {"cable_cross_section", "4"},
                                            {"cable_cores", "5"},
                                            {"cable_length", "12"},
                                            {"photo_path", photo()},
                                            {"type_plaatje_path", photo()}}));
                // The voltages of 325, 326 and 327 fit the panel data above: 8 panels of 41,2 V in
                // series give at most 329,6 V.
                for (int st = 0; st < 3; ++st)
                    m_db.stores().solar().insertSolarStringMeasurement(
                        SolarStringMeasurement::fromMap({{"solar_inverter_id", inverter},
                                                         {"strang", QStringLiteral("S%1").arg(st + 1)},
                                                         {"panel_count", "8"},
                                                         {"irradiation", "780"},
                                                         {"cell_temp", "31"},
                                                         {"uoc", QString::number(325 + st)},
                                                         {"isc", "10,8"},
                                                         {"riso", ">40"}}));
            }
            // Stands outside the inverter loop, because this row belongs to the installation as a
            // whole.
            m_db.stores().solar().insertSolarVereffening(
                SolarVereffening::fromMap({{"solar_installation_id", installation},
                                           {"volgnummer", 1},
                                           {"omschrijving", "Montageframe"},
                                           {"leiding_type", "VD"},
                                           {"leiding_mm2", "6"},
                                           {"rlow", "0,08"}}));
        }
    }

    // Units as a test report describes them, with the report's own photos.
    void seedNoodverlichting()
    {
        // Read once before the loops, and the parsed report is used again in each round. A fixture
        // that cannot be read throws and ends the seeding.
        const NoodverlichtingPdfReport report = NoodverlichtingPdfParser::parseFile(
            QStringLiteral(ROVELIN_FIXTURES_DIR "/noodverlichting/rapport.pdf"));
        qint64 order = 0;
        // The fixture has six components, so the small size gets 6 units and the large one 36.
        const int copies = m_size.switchboards > 4 ? 6 : 1;
        for (int round = 0; round < copies; ++round) {
            for (const NoodverlichtingPdfComponent &component : report.components) {
                // The order number runs on over the rounds, so component_nr stays unique while
                // name_code returns in each round: the second round starts at number 7 with the
                // code of the first component. An empty "Type" gets a general name. The report's
                // status X is stored as G, other statuses as they are.
                RowMap row{{"inspection_id", m_id},
                           {"component_nr", order + 1},
                           {"name", component.fields.value(QStringLiteral("Type")).isEmpty()
                                        ? QStringLiteral("Noodverlichtingsarmatuur")
                                        : component.fields.value(QStringLiteral("Type"))},
                           {"name_code", component.componentNumber},
                           {"location", component.locationText},
                           {"merk", "Philips"},
                           {"lichtbron", "LED"},
                           {"accu_type", "NiMH"},
                           {"inspectie_datum", report.reportDate},
                           {"inspectie_interval", "12 maanden"},
                           {"status",
                            component.status == QLatin1String("X") ? QStringLiteral("G") : component.status},
                           {"opmerking", component.remarks.join(QStringLiteral("; "))},
                           {"sort_order", order}};
                // Stores the first photo of the component only; without photos the key stays out
                // of the row. The bytes come from the report and do not pass through photo(), so
                // they are not part of the photo count.
                if (!component.photos.isEmpty())
                    row.insert(QStringLiteral("photo_afbeelding_path"),
                               PhotoService::instance().saveBytesAsPhoto(component.photos.front(), m_id));
                const qint64 unit = m_db.stores().noodverlichting().insertNoodverlichtingInstallation(
                    NoodverlichtingInstallation::fromMap(row));
                // One repaired unit is enough to show the state. The source is passed along
                // because the id comes from another table than the defects and could equal a
                // defect's id.
                if (order == 0)
                    m_db.stores().herstel().insertHerstel(
                        Herstel(unit, {.isHersteld = true,
                                       .datum = QStringLiteral("03-04-2024"),
                                       .naam = QStringLiteral("Elektro Noord"),
                                       .toelichting = QStringLiteral("Accu vervangen.")}),
                        HerstelBron::noodverlichting);
                ++order;
            }
        }
    }

    void seedBrandmeld()
    {
        // The helper creates the installation and returns its id; the row is then read back so
        // that the update changes the photo paths on top of what was stored.
        const qint64 id = maakBrandmeldInstallatie(m_db.stores(), m_id, QStringLiteral("BMI hoofdgebouw"), 0);
        const std::optional<BrandmeldInstallatie> installatie =
            m_db.stores().brandmeld().getBrandmeldInstallatie(id);
        BrandmeldInstallatieChanges changes;
        changes.fotoPaden = QStringList{photo(), photo()};
        m_db.stores().brandmeld().updateBrandmeldInstallatie(installatie->copyWith(changes));
    }

    void seedAttachment()
    {
        const QString source = m_work + QStringLiteral("/meetrapport.pdf");
        writeThreePagePdf(source);
        // The source lies in the temporary folder, which disappears when the program ends, so the
        // row must point to the copy in the documents folder.
        const QString target =
            copyFileToFreeName(source, documentsFolder(QStringLiteral("bijlagen")),
                               QStringLiteral("meetrapport_%1").arg(m_id), QStringLiteral(".pdf"));
        m_db.stores().drawings().insertBijlage(
            Bijlage(m_id, QStringLiteral("Meetrapport installateur"), target));
    }

public:
    // Counts what photo() has copied. The logo and the photos from the test report are stored
    // another way and are not included.
    int photoCount() const { return m_photoCount; }

private:
    DatabaseService &m_db;
    Size m_size;
    QString m_work;
    qint64 m_id = 0;
    QStringList m_sources;
    // Only ever grows; photo() takes the remainder by the number of pictures to find the next one.
    int m_nextPhoto = 0;
    int m_photoCount = 0;
    // Filled in order of creation by seedSwitchboards() and read by the sketch, which links its
    // blocks to these rows.
    std::vector<qint64> m_switchboards;
    // Filled by seedDefects(); the first one is the target of the defect pin on each drawing.
    std::vector<qint64> m_defects;
};

} // namespace

int main(int argc, char **argv)
{
    // Qt chooses its platform when the application object is made, so this must come first.
    // Drawing text needs a QGuiApplication, and "offscreen" lets it run without a display; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    keepLogLinesOffStandardError();
    const QStringList args = app.arguments().mid(1);
    Size size = kSmall;
    // The whole argument list is compared, so just the two exact forms and an empty list are
    // accepted. An unknown size or an extra argument gives the usage line.
    if (args == QStringList{QStringLiteral("--size"), QStringLiteral("large")})
        size = kLarge;
    else if (!args.isEmpty() && args != QStringList{QStringLiteral("--size"), QStringLiteral("small")}) {
        std::fputs("Gebruik: seed_inspection [--size small|large]\n", stderr);
        return 1;
    }
    // Declared before the seeder and outside the try block, so the folder outlives the work done
    // in it. It is removed with its contents on leaving main, after a failure too; files that
    // database rows point to must therefore have been copied elsewhere.
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fputs("Geen tijdelijke map\n", stderr);
        return 1;
    }
    try {
        // Fetched inside the try block, so an exception while the database is opened is also
        // reported as a message with exit code 1.
        DatabaseService &db = DatabaseService::instance();
        Seeder seeder(db, size, work.path());
        const qint64 id = seeder.run();
        // The count goes to standard error, so standard output holds nothing but the id and a
        // script can take it over as it is.
        std::fprintf(stderr, "%d foto's van 12 MP\n", seeder.photoCount());
        std::fprintf(stdout, "%lld\n", static_cast<long long>(id));
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", errorText(e).toUtf8().constData());
        return 1;
    }
}
