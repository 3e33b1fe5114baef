// read_test_report FILE: parses one emergency-lighting test report with the application's reader
// and prints the report as one JSON object (photos as their byte counts). A file that cannot be
// read prints the Dutch error on stderr and exits with 1.
#include "services/test_report_parser.h"
#include "utils/errors.h"
#include "utils/json.h"

#include <cstdio>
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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "gebruik: read_test_report BESTAND\n");
        return 2;
    }
    try {
        const NoodverlichtingPdfReport report =
            NoodverlichtingPdfParser::parseFile(QString::fromLocal8Bit(argv[1]));
        std::cout << reportJson(report).dump(2) << '\n';
        return 0;
    } catch (const std::exception &e) {
        std::cerr << errorText(e).toStdString() << '\n';
        return 1;
    }
}
