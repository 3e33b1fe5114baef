// Writes seed files for the thermal reader fuzz targets: IS2 and FOTRIC images from the fixture
// writer, and side files of edits.
//   make_thermal_seeds <folder>
#include "services/thermal/fluke_edits.h"
#include "support/thermal_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace fixtures;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_thermal_seeds <folder>\n");
        return 2;
    }
    QDir root(QString::fromLocal8Bit(argv[1]));
    // put writes into these folders, so they have to exist first. mkpath also succeeds for a
    // folder that is already there, so the tool can run again on the same root.
    for (const char *sub : {"is2", "fotric", "edits"})
        root.mkpath(QLatin1String(sub));
    auto put = [&](const QString &name, const QByteArray &bytes) { writeFile(root.filePath(name), bytes); };

    Is2Description is2;
    is2.width = 8;
    is2.height = 2;
    // One count for each of the 8 x 2 pixels, rising from 1000 to 1300.
    for (int i = 0; i < 16; ++i)
        is2.counts.push_back(quint16(1000 + 20 * i));
    // The leading numbers of the two segments run from 0 to 65535 and meet at 1200, a value the
    // counts reach at i = 10, so the picture has counts on both sides of the border.
    is2.segments = {{0, 1200, 0, 10, 1000}, {1200, 65535, 0.01f, 9, 1010}};
    is2.object66 = {{21, 0.9f}};
    is2.settings64 = {{22, 0.95f}};
    is2.markers = {{"P0", 1, 1, true, 0.8f, 25}, {"P1", 7, 0, false, 0, 0}};
    is2.photoWidth = 2;
    is2.photoHeight = 2;
    // Four 16-bit values for the 2 x 2 photo.
    is2.photo = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    put("is2/full.is2", is2Bytes(is2));
    put("is2/plain.is2", is2Bytes({}));
    Is2Description wide;
    wide.width = 64;
    wide.height = 1;
    put("is2/wide.is2", is2Bytes(wide));
    QList<Is2Block> blocks = is2Blocks(is2);
    // Only the length of the last block is changed; the blocks are otherwise those of full.is2.
    blocks.last().length = 5000;
    put("is2/cut.is2", is2File(blocks));
    put("is2/zip.is2", is2ZipVariant());

    FotricDescription fotric;
    fotric.width = 8;
    fotric.height = 2;
    fotric.photo = smallJpeg(4, 4);
    const QByteArray fotricBytesWithPhoto = fotricBytes(fotric);
    put("fotric/photo.jpg", fotricBytesWithPhoto);
    put("fotric/plain.jpg", fotricBytes({}));
    // The description is used again with its 8 x 2 size but without the photo, so photo.jpg had to
    // be built before this line.
    fotric.photo.clear();
    // The count 1000 appears twice, with 250 and 260 as its temperatures. A reader that
    // interpolates between neighbouring entries meets a difference of zero there.
    fotric.countTable = {1000, 1000, 5000, 6000};
    fotric.kelvinTable = {250, 260, 400, 500};
    put("fotric/table.jpg",
        fotricFile(QByteArray("\xFF\xD8\xFF", 3), fotricPixels(fotric), fotricMetadata(fotric)));

    FlukeEdits edits;
    // The second spot leaves its last two values empty, and so does the second isotherm with its
    // last one, so the seed holds entries with and without them.
    edits.spots = {{1, "Sp1", 10, 20, 0.5, 30}, {2, "Sp2", 5, 5, {}, {}}};
    edits.isotherms = {{FlirIsothermType::interval, 40, 30}, {FlirIsothermType::above, 50, {}}};
    edits.palette = FlirPalette::rainHC;
    edits.colorDist = FlirColorDist::plateau;
    edits.scaleMin = -5;
    edits.scaleMax = 60.5;
    // This seed goes through toJson and follows the format the program writes; the minimal one is
    // typed out with just two keys.
    put("edits/full.json", QByteArray::fromStdString(edits.toJson().dump()));
    put("edits/minimal.json", QByteArray(R"({"emissivity":1,"backgroundTemp":20})"));
    return 0;
}
