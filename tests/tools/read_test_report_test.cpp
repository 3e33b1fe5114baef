// The command line and output of read_test_report.
#include "support/qt_print.h"
#include "utils/json.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Standard error is decoded to text so that it can be compared with Dutch messages; standard
// output stays as raw bytes, because one test hands it to the JSON parser and another only asks
// whether it is empty.
struct ReadRun
{
    int exitCode;
    QByteArray out;
    QString err;
};

// Starts the built tool as a process of its own with one argument, the path of a fixture, and
// collects the exit code and both streams once it has ended.
ReadRun readReport(const QString &fixture)
{
    QProcess process;
    process.start(QStringLiteral(ROVELIN_TOOLS_DIR "/read_test_report"),
                  {QStringLiteral(ROVELIN_FIXTURES_DIR "/noodverlichting/") + fixture});
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(ReadTestReportTest, PrintsTheReportAsOneJsonObject)
{
    const ReadRun run = readReport(QStringLiteral("rapport.pdf"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const Json report = Json::parse(run.out.toStdString());
    std::vector<std::string> keys;
    for (const auto &[key, value] : report.items())
        keys.push_back(key);
    // The expected list is not alphabetical, so this comparison also checks the order in which the
    // keys are printed: it needs Json to keep keys in the order they were inserted.
    EXPECT_EQ(keys, (std::vector<std::string>{"reportNumber", "projectLine", "addressLine", "reportDate",
                                              "sections", "titlePhoto", "components"}));
    EXPECT_EQ(report["reportNumber"], "20240117");
    EXPECT_EQ(report["sections"]["Opdrachtgever"]["Naam bedrijf"], "Café de Hoek B.V.");
    // The tool prints a photo as its byte count and a missing title photo as null, so a number
    // above zero shows that a photo was found.
    EXPECT_GT(report["titlePhoto"].get<int>(), 0);
    // Stops the test here when the count differs, since the next line indexes the first component.
    ASSERT_EQ(report["components"].size(), 6u);
    const Json &first = report["components"][0];
    EXPECT_EQ(first["componentNumber"], "1");
    EXPECT_EQ(first["status"], "R");
    EXPECT_EQ(first["fields"]["Opmerking"], "lamp defect vervangen");
    EXPECT_EQ(first["remarks"], Json::array({"Pictogram ontbreekt"}));
    EXPECT_EQ(first["photos"].size(), 2u);
}

TEST(ReadTestReportTest, ADamagedFileGivesTheDutchErrorAndExitOne)
{
    // The first file fails because no components are recognised in it, the second, a Python
    // script, because it is not a PDF. Both messages end in the newline that the tool adds after
    // the error text.
    for (const auto &[file, message] : std::vector<std::pair<QString, QString>>{
             {"zonder_eenheden.pdf", "Geen noodverlichtingscomponenten herkend in deze PDF.\n"},
             {"make_test_reports.py", "Dit lijkt geen (leesbare) PDF te zijn.\n"}}) {
        const ReadRun run = readReport(file);
        EXPECT_EQ(run.exitCode, 1) << file.toStdString();
        EXPECT_EQ(run.err, message);
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(ReadTestReportTest, TextModePrintsTheShownTextsInStreamOrder)
{
    QProcess process;
    process.start(
        QStringLiteral(ROVELIN_TOOLS_DIR "/read_test_report"),
        {QStringLiteral("--text"), QStringLiteral(ROVELIN_FIXTURES_DIR "/noodverlichting/rapport.pdf")});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // A shown text can hold several words, so the output is cut at all white space. The checks
    // then do not depend on how words are grouped into lines.
    const QStringList words = QString::fromUtf8(process.readAllStandardOutput())
                                  .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    // Gives the first position of a word, or -1 when it is absent. The three assertions must
    // therefore come before the order check: a missing report number at -1 would count as standing
    // before "Pictogram".
    const auto at = [&words](const QString &word) { return words.indexOf(word); };
    ASSERT_GE(at("20240117"), 0);
    ASSERT_GE(at("Hoek"), 0);
    ASSERT_GE(at("Pictogram"), 0);
    EXPECT_LT(at("20240117"), at("Pictogram")) << "the report number stands on the first page";
}

TEST(ReadTestReportTest, TextModeOfANonPdfGivesAnErrorAndExitOne)
{
    QProcess process;
    process.start(QStringLiteral(ROVELIN_TOOLS_DIR "/read_test_report"),
                  {QStringLiteral("--text"),
                   QStringLiteral(ROVELIN_FIXTURES_DIR "/noodverlichting/make_test_reports.py")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    // Text mode builds the document directly instead of calling parseFile, so the test asks for
    // some message and not for a fixed wording.
    EXPECT_FALSE(process.readAllStandardError().trimmed().isEmpty());
}
