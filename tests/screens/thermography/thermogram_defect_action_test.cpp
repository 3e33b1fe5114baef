// "Gebrek aanmaken": a defect made from a thermogram, its photos and marks, its explanation, the
// defect page opened, and a refused insert shown instead.
#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/defect.h"
#include "models/thermogram.h"
#include "screens/thermography/thermogram_defect_action.h"
#include "services/database/defects_store.h"
#include "services/database/drawings_store.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "support/thermal_fixtures.h"
#include "support/ui_wait.h"
#include "widgets/app_theme.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <optional>
#include <vector>

namespace {

QString image(const QString &path, QColor color, const char *format)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(color);
    EXPECT_TRUE(picture.save(path, format));
    return path;
}

struct Fixture
{
    Fixture()
    {
        AppTheme::apply(*qApp);
        AppLocalizations::setCurrentLanguage(QStringLiteral("nl"));
        inspectionId = db.stores().inspections().createInspection();
        page = new QWidget;
        navigator.resize(600, 500);
        navigator.push(page);
        navigator.show();
    }

    // The action over the stored thermogram, as the editor runs it.
    ThermogramDefectAction action(qint64 thermogramId)
    {
        ThermogramViewHooks hooks;
        hooks.view = page;
        // The record is read from the database anew at each call, so the action works on what is
        // stored at that moment. The save hook does nothing but count, which lets a test prove
        // that it was called.
        hooks.record = [this, thermogramId] { return db.stores().drawings().getThermogram(thermogramId); };
        hooks.save = [this] { ++saves; };
        return ThermogramDefectAction(hooks, inspectionId, ScreenServices{db, PhotoService::instance()});
    }

    QString photosDir() const
    {
        return QDir(PhotoService::instance().getPhotosDir(inspectionId)).absolutePath();
    }

    // The order of the members matters: the database takes its path from env, so env must be built
    // first and destroyed last.
    TestEnv env;
    TestDatabase db{env.databasePath()};
    qint64 inspectionId = 0;
    Navigator navigator;
    QWidget *page = nullptr;
    int saves = 0;
};

// The 2 is the number of the photo that the mark lies on, the same number getAnnotations is asked
// for below. Position, order and shape differ per mark, so that marks copied in the wrong order
// are noticed.
DefectAnnotation mark(qint64 owner, double x, qint64 order, const QString &color, const QString &shape)
{
    DefectAnnotation::Fields f;
    f.id = 40 + order;
    f.color = color;
    f.orderNumber = order;
    f.shape = shape;
    f.label = QStringLiteral("M%1").arg(order);
    return DefectAnnotation(owner, 2, x, 0.1, 0.2, 0.3, f);
}

} // namespace

TEST(ThermogramDefectActionTest, DefectsFromThermogramsOfEveryKind)
{
    Fixture f;
    // Three colours give three files with different contents, so a comparison of bytes tells which
    // one was copied.
    const QString render = image(f.env.filePath("render.png"), Qt::red, "PNG");
    const QString jpeg = image(f.env.filePath("flir.jpg"), Qt::blue, "JPEG");
    const QString photo = image(f.env.filePath("foto.jpg"), Qt::green, "JPEG");
    const QString is2 = f.env.filePath("beeld.is2");
    ASSERT_TRUE(fixtures::writeFile(is2, fixtures::is2Bytes({})));
    const QString weg = f.env.filePath("weg.png");

    struct Case
    {
        const char *naam;
        QString klasse;
        std::optional<QString> radiometric, rendering, foto;
        int marks;
        std::optional<QString> photo1From, photo2From; // the files the copies must equal
    };
    // Photo 1 is the rendering if its file exists, else the radiometric image if that is a JPEG,
    // else none; an IS2 file is not copied. Photo 2 is the photo if its file exists. In the third
    // case weg.png is missing, so flir.jpg becomes photo 1; in the last the photo is missing, so
    // its two marks have nothing to lie on and are left out.
    const Case cases[] = {
        {"no images", "Rd", std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt},
        {"IS2 without rendering", "Or", is2, weg, std::nullopt, 0, std::nullopt, std::nullopt},
        {"JPEG without rendering", "Gr", jpeg, weg, std::nullopt, 0, jpeg, std::nullopt},
        {"rendering, photo and three marks", "Gr", jpeg, render, photo, 3, render, photo},
        {"marks without a photo are not copied", "Ge", jpeg, render, weg, 2, render, std::nullopt},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.naam);
        ThermogramFields t;
        t.location = "Hal 1";
        t.locationA = "Kast 2";
        t.locationB = "Groep 3";
        t.installationComponent = "Verdeler";
        t.naamCode = "V1";
        t.classification = k.klasse;
        t.description = "Warme klem";
        t.radiometricPath = k.radiometric;
        t.renderPath = k.rendering;
        t.photoPath = k.foto;
        // The marks carry the id of their thermogram, which is known only after the insert, so
        // they are added with an update.
        const qint64 id = f.db.stores().drawings().insertThermogram(Thermogram(f.inspectionId, t));
        std::vector<DefectAnnotation> marks;
        const char *shapes[] = {"rect", "arrow", "double_arrow"};
        // For three marks this gives x 0, 0.1 and 0.2, order 1, 2 and 3, and each shape once; the
        // checks below rebuild the same values.
        for (int i = 0; i < k.marks; ++i)
            marks.push_back(mark(id, 0.1 * i, i + 1, k.klasse, QString::fromLatin1(shapes[i % 3])));
        ThermogramChanges c;
        c.photoAnnotationsJson =
            Thermogram::encodeAnnotations(QList<DefectAnnotation>(marks.begin(), marks.end()));
        f.db.stores().drawings().updateThermogram(f.db.stores().drawings().getThermogram(id)->copyWith(c));
        const std::optional<QString> thermogramBefore =
            f.db.stores().drawings().getThermogram(id)->photoPath();

        const int depth = f.navigator.depth();
        // The cases share one database, so defects pile up; the count must rise by exactly one,
        // and the new defect is taken to be the last.
        const size_t defectsBefore = f.db.stores().defects().getDefects(f.inspectionId).size();
        // The action is a temporary that ends with this statement, while its outcome is awaited
        // after it. What _createDefect leaves to do later must therefore not depend on the action
        // object.
        f.action(id)._createDefect();
        ASSERT_TRUE(uitest::waitUntil([&] { return f.navigator.depth() == depth + 1; }))
            << "the defect page opens";
        const std::vector<Defect> defects = f.db.stores().defects().getDefects(f.inspectionId);
        ASSERT_EQ(defects.size(), defectsBefore + 1);
        const Defect &d = defects.back();
        EXPECT_EQ(d.classification(), k.klasse);
        EXPECT_EQ(d.location(), "Hal 1");
        EXPECT_EQ(d.locationA(), "Kast 2");
        EXPECT_EQ(d.locationB(), "Groep 3");
        EXPECT_EQ(d.installationComponent(), "Verdeler");
        EXPECT_EQ(d.naamCode(), "V1");
        EXPECT_EQ(d.description(), "Warme klem");
        for (const auto &[kopie, bron] :
             {std::pair{d.photo1Path(), k.photo1From}, std::pair{d.photo2Path(), k.photo2From}}) {
            ASSERT_EQ(kopie.has_value(), bron.has_value());
            if (!bron)
                continue;
            EXPECT_NE(*kopie, *bron) << "a copy, not the thermogram's file";
            EXPECT_TRUE(QFileInfo(*kopie).absolutePath().startsWith(f.photosDir()));
            // Equal bytes show that the file was copied as it is, not decoded and saved anew,
            // which could change a JPEG.
            QFile a(*kopie), b(*bron);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            EXPECT_EQ(a.readAll(), b.readAll());
        }
        const std::vector<DefectAnnotation> copied = f.db.stores().defects().getAnnotations(*d.id(), 2);
        const int expected = k.photo2From ? k.marks : 0;
        ASSERT_EQ(int(copied.size()), expected);
        EXPECT_EQ(d.hasAnnotations(), expected > 0);
        for (int i = 0; i < expected; ++i) {
            EXPECT_EQ(copied[size_t(i)].orderNumber(), i + 1);
            EXPECT_EQ(copied[size_t(i)].color(), k.klasse);
            EXPECT_EQ(copied[size_t(i)].shape(), QString::fromLatin1(shapes[i % 3]));
            EXPECT_EQ(copied[size_t(i)].label(), QStringLiteral("M%1").arg(i + 1));
            EXPECT_DOUBLE_EQ(copied[size_t(i)].x(), 0.1 * i);
        }
        EXPECT_TRUE(f.db.stores().defects().getAnnotations(*d.id(), 1).empty());
        EXPECT_EQ(f.db.stores().drawings().getThermogram(id)->photoPath(), thermogramBefore)
            << "the thermogram is not changed";
        f.navigator.pop();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(f.saves, 5) << "each run saves the fields first";
}

TEST(ThermogramDefectActionTest, PressingTwiceMakesTwoDefectsWithTheirOwnCopies)
{
    Fixture f;
    ThermogramFields t;
    t.renderPath = image(f.env.filePath("render.png"), Qt::red, "PNG");
    const qint64 id = f.db.stores().drawings().insertThermogram(Thermogram(f.inspectionId, t));
    f.action(id)._createDefect();
    ASSERT_TRUE(uitest::waitUntil([&] { return f.navigator.depth() == 2; }));
    // Back to depth 1, otherwise the second wait would be met by the first defect page.
    f.navigator.pop();
    f.action(id)._createDefect();
    ASSERT_TRUE(uitest::waitUntil([&] { return f.navigator.depth() == 2; }));
    const std::vector<Defect> defects = f.db.stores().defects().getDefects(f.inspectionId);
    ASSERT_EQ(defects.size(), 2u);
    EXPECT_NE(*defects[0].photo1Path(), *defects[1].photo1Path());
}

TEST(ThermogramDefectActionTest, AFailingCopyOrInsertIsShownAndOpensNoPage)
{
    struct Case
    {
        const char *naam;
        const char *table; // the table whose inserts are refused; none: the copy fails
        const char *message;
        bool defectStays;
    };
    // The cases follow the order of the work: photo copied, defect inserted, marks inserted. A
    // failure stops what follows but does not undo the insert before it, so a refused mark leaves
    // the defect behind, while a failed copy or a refused defect leaves none.
    const Case cases[] = {
        {"the copy fails: nothing inserted", nullptr, "Map kan niet worden aangemaakt", false},
        {"the defect refused", "defects", "geweigerd", false},
        {"an annotation refused: the defect stays", "defect_annotations", "geweigerd", true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.naam);
        // A new fixture per case: the trigger or the blocked folder of one case must not reach the
        // next.
        Fixture f;
        ThermogramFields t;
        t.photoPath = image(f.env.filePath("foto.jpg"), Qt::green, "JPEG");
        t.photoAnnotationsJson = Thermogram::encodeAnnotations({mark(1, 0.1, 1, "Ge", "rect")});
        const qint64 id = f.db.stores().drawings().insertThermogram(Thermogram(f.inspectionId, t));
        if (k.table) {
            // The trigger makes SQLite refuse an insert into this table with the text 'geweigerd',
            // which must come back in the message shown. It is made after the thermogram is
            // stored.
            f.db.execute(QStringLiteral("CREATE TRIGGER weiger BEFORE INSERT ON %1 BEGIN "
                                        "SELECT RAISE(ABORT, 'geweigerd'); END")
                             .arg(QLatin1String(k.table)));
        } else {
            // A file where the inspection's photo folder belongs.
            const QString folder = f.photosDir();
            // A file cannot take the folder's name until the folder is gone; with the file in
            // place, the folder cannot be made again.
            ASSERT_TRUE(QDir(folder).removeRecursively());
            QFile blocker(folder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            blocker.close();
        }
        f.action(id)._createDefect();
        ASSERT_TRUE(uitest::waitUntil([&] { return SnackBar::current(f.page) != nullptr; }));
        EXPECT_TRUE(SnackBar::current(f.page)->text().contains(QString::fromUtf8(k.message)))
            << SnackBar::current(f.page)->text().toStdString();
        EXPECT_EQ(SnackBar::current(f.page)->kind(), SnackBar::Kind::Error);
        // The depth is 1 before anything opens too, so a page that comes late gets 50 ms to show
        // itself.
        QTest::qWait(50);
        EXPECT_EQ(f.navigator.depth(), 1) << "no page opens";
        EXPECT_EQ(f.db.stores().defects().getDefects(f.inspectionId).size(), k.defectStays ? 1u : 0u);
    }
}

TEST(ThermogramDefectActionTest, ExplanationLineByLine)
{
    struct Case
    {
        const char *naam;
        std::function<void(ThermogramFields &)> fill;
        QString expected;
    };
    // Currents are stored apart from the spots and are tied to them by the number of the spot: {1,
    // 12} is 12 A at spot 1.
    const auto spots = [](ThermogramFields &t, const QList<FlirSpot> &list, const SpotCurrents &currents) {
        t.spotsJson = Thermogram::encodeSpots(list);
        t.spotCurrentsJson = Thermogram::encodeCurrents(currents);
    };
    const Case cases[] = {
        {"the worked example",
         [&](ThermogramFields &t) {
             // The explanation is trimmed and set apart by a blank line. Temperatures and currents
             // get one decimal: 65.04 becomes 65.0, and the difference 65.04 - 30 = 35.04 becomes
             // 35.0 K. A spot without a label is called Sp with its number.
             t.toelichting = "  Aansluiting warm \n";
             t.tMax = 65.04;
             t.tRef = 30;
             spots(t, {FlirSpot(1, QString(), 5, 5, 65.04, 1)}, {{1, 12}});
             t.cameraModel = "K2";
             t.emissivity = 0.95;
             t.objectDistance = 1.5;
         },
         "Aansluiting warm\n\nThermografie\nT max: 65.0 °C\nT referentie: 30.0 °C\nΔT: 35.0 K\nMeetpunten:\n"
         "- Sp1: 65.0 °C @ 12.0 A\nCamera: K2\nEmissiviteit: 0.95\nAfstand: 1.5 m"},
        {"nothing measured and an explanation of blanks",
         [](ThermogramFields &t) { t.toelichting = "   \n "; }, ""},
        {"only an explanation", [](ThermogramFields &t) { t.toelichting = "Nameten"; }, "Nameten"},
        {"T max without T ref, reflected temperature, no camera",
         [](ThermogramFields &t) {
             // T ref is missing, so there is no difference to show and the ΔT line is left out;
             // 41.26 is rounded to 41.3.
             t.tMax = 41.26;
             t.reflectedTemp = 20;
         },
         "Thermografie\nT max: 41.3 °C\nGereflecteerde temperatuur: 20.0 °C"},
        {"currents only where stored, invalid spots left out, labels kept",
         [&](ThermogramFields &t) {
             // Spot 1 has no current, so its line ends after the temperature. Spot 2 is invalid,
             // its last argument being 0, and is left out though a current is stored for it. Spot
             // 3 has no label and becomes Sp3, with 38.96 shown as 39.0 and 7.26 as 7.3.
             spots(t,
                   {FlirSpot(1, "L1", 1, 1, 40, 1), FlirSpot(2, "Uit", 1, 1, 99, 0),
                    FlirSpot(3, QString(), 1, 1, 38.96, 1)},
                   {{3, 7.26}, {2, 5}});
         },
         "Thermografie\nMeetpunten:\n- L1: 40.0 °C\n- Sp3: 39.0 °C @ 7.3 A"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.naam);
        ThermogramFields t;
        k.fill(t);
        EXPECT_EQ(ThermogramDefectAction::_defectToelichting(Thermogram(1, t)), k.expected);
    }
}
