#pragma once

#include <cstddef>
#include <span>

class DatabaseService;

// The parts of the schema that are made or mended lazily, at their first use in a run; each has
// its row in SchemaGuardTable. In the order in which the open runs them: first those of the
// per-inspection tables, then the company-wide ones.
enum class SchemaGuard {
    annotation,
    generalData,
    inspectionDetailMethode,
    solarInstallation,
    solarInverter,
    solarStringMeasurement,
    solarVereffening,
    noodverlichting,
    finalAssessment,
    company,
    companyInspectors,
    measurementInstruments,
    reportTemplates,
    rapportConstateringen,
    count
};

inline constexpr std::size_t schemaGuardCount = static_cast<std::size_t>(SchemaGuard::count);

// One lazy guard: the body that brings its group of tables to their current form, and whether
// those are per-inspection tables (DatabaseService::ensureInspectionSchemas runs those).
struct SchemaGuardRow
{
    SchemaGuard guard;
    bool perInspection;
    void (*body)(DatabaseService &service);
};

// The guards' table (schema_guards.cpp); DatabaseService runs every body once.
struct SchemaGuardTable
{
    // Every guard's row, in the order of SchemaGuard.
    static std::span<const SchemaGuardRow> rows();
    static const SchemaGuardRow &row(SchemaGuard guard) { return rows()[static_cast<std::size_t>(guard)]; }
};
