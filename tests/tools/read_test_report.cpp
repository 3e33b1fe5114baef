// read_test_report FILE: parses one emergency-lighting test report with the application's reader
// and prints the report as one JSON object (photos as their byte counts).
// read_test_report --text FILE: prints the texts the reader finds on the pages, in content-stream
// order, one shown text per line (what `pdftotext -raw` gives, as words).
// A file that cannot be read prints the Dutch error on stderr and exits with 1.
#include "services/readers/test_report_content_interpreter.h"
#include "services/readers/test_report_document.h"
#include "services/readers/test_report_parser.h"
#include "utils/errors.h"
#include "utils/json.h"
#include "utils/library_errors.h"

#include <QFile>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

Json fieldsJson(const NoodverlichtingPdfFields &fields)
{
    Json out = Json::object();
    for (const auto &[key, value] : fields.entries())
        out[key.toStdString()] = value.toStdString();
    return out;
}

Json reportJson(const NoodverlichtingPdfReport &report)
{
    Json out = Json::object();
    out["reportNumber"] = report.reportNumber.toStdString();
    out["projectLine"] = report.projectLine.toStdString();
    out["addressLine"] = report.addressLine.toStdString();
    out["reportDate"] = report.reportDate.toStdString();
    Json sections = Json::object();
    for (const auto &[name, fields] : report.sections)
        sections[name.toStdString()] = fieldsJson(fields);
    out["sections"] = std::move(sections);
    out["titlePhoto"] = report.titlePhoto ? Json(report.titlePhoto->size()) : Json(nullptr);
    Json components = Json::array();
    for (const NoodverlichtingPdfComponent &component : report.components) {
        Json c = Json::object();
        c["componentNumber"] = component.componentNumber.toStdString();
        c["locationText"] = component.locationText.toStdString();
        c["fields"] = fieldsJson(component.fields);
        Json remarks = Json::array();
        for (const QString &remark : component.remarks)
            remarks.push_back(remark.toStdString());
        c["remarks"] = std::move(remarks);
        c["status"] = component.status.toStdString();
        Json photos = Json::array();
        for (const QByteArray &photo : component.photos)
            photos.push_back(photo.size());
        c["photos"] = std::move(photos);
        components.push_back(std::move(c));
    }
    out["components"] = std::move(components);
    return out;
}

// The texts of every page through the reader's document and content layers, no photo converted.
void printTexts(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatException(
            QStringLiteral("Het bestand kan niet worden gelezen: %1").arg(fileErrorText(file)));
    if (file.size() > NoodverlichtingPdfParser::maxFileBytes)
        throw FormatException(QStringLiteral("Het bestand is te groot voor een testrapport."));
    PdfDocument document(file.readAll());
    std::string out;
    for (const auto &page : document.pages())
        for (const PdfEvent &event : PdfContentInterpreter(document).runPage(*page))
            if (const auto *text = std::get_if<PdfTextEvent>(&event)) {
                out += text->text.toStdString();
                out += '\n';
            }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const bool texts = argc == 3 && std::strcmp(argv[1], "--text") == 0;
    if (argc != 2 && !texts) {
        std::fprintf(stderr, "gebruik: read_test_report [--text] BESTAND\n");
        return 2;
    }
    try {
        if (texts) {
            printTexts(QString::fromLocal8Bit(argv[2]));
            return 0;
        }
        const NoodverlichtingPdfReport report =
            NoodverlichtingPdfParser::parseFile(QString::fromLocal8Bit(argv[1]));
        std::cout << reportJson(report).dump(2) << '\n';
        return 0;
    } catch (const std::exception &e) {
        std::cerr << errorText(e).toStdString() << '\n';
        return 1;
    }
}
