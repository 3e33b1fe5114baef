#pragma once

#include "models/company_details.h"
#include "models/defect_annotation.h"
#include "models/digitale_schets.h"
#include "models/final_assessment.h"
#include "models/general_data.h"
#include "models/inspection_detail.h"
#include "models/report_template.h"
#include "models/solar_installation.h"
#include "models/solar_inverter.h"
#include "models/switchboard.h"
#include "models/tekening.h"
#include "models/thermogram.h"
#include "models/title_page.h"

#include <QByteArray>
#include <QImage>
#include <map>
#include <optional>
#include <vector>

class Defect;

// Everything the sections of the full report read, loaded once before any page is built.
// The section builders read these and nothing else from the database.
struct PdfRapportData
{
    qint64 inspectionId = 0;
    std::optional<TitlePage> titlePage;
    TitlePage titlePageLayout{0};
    std::optional<CompanyDetails> companyDetails;
    std::optional<GeneralData> generalData;
    std::optional<InspectionDetail> inspectionDetail;
    std::vector<Switchboard> switchboards;
    std::vector<SolarInstallation> solarInstallations;
    std::map<qint64, std::vector<SolarInverter>> invertersByInstallation;
    std::map<qint64, std::vector<SolarStringMeasurement>> stringsByInverter;
    std::vector<Defect> rapportDefects;
    std::vector<Thermogram> thermogrammen;
    std::optional<FinalAssessment> finalAssessment;
    std::vector<MeasurementInstrument> measurementInstruments;
    std::vector<SteekproefItem> steekproefItems;
    DigitaleSchets schets{0};
    std::vector<Tekening> tekeningen;
    std::map<qint64, std::vector<TekeningPin>> pinsByTekening;
    std::map<qint64, QByteArray> imageByTekening;
    // Every page of a PDF drawing or attachment, rendered at twice its size on white.
    std::map<qint64, std::vector<QImage>> pageImagesByTekening;
    std::map<qint64, std::vector<DefectAnnotation>> annotationsByDefect;
    std::map<qint64, QString> herstelTokenByDefect;
    std::vector<Bijlage> bijlagen;
    std::map<qint64, std::vector<QImage>> pageImagesByBijlage;
    std::vector<ReportTemplate> reportTemplates;
    // The company logo of the page headers.
    std::optional<QByteArray> logo;
};
