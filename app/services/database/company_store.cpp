// Company details (one row), the company's inspectors and its measuring instruments. None of
// these belongs to an inspection, so nothing here stamps one.
#include "services/database/company_store.h"
#include "services/sql/sql_database.h"

namespace {
const QString kCompany = QStringLiteral("company_details");
const QString kInspectors = QStringLiteral("company_inspectors");
const QString kInstruments = QStringLiteral("measurement_instruments");
const QString kById = QStringLiteral("id = ?");
} // namespace

// ---- Company details ----

CompanyStore::CompanyStore(StoreHandle &handle) : Store(handle) {}

std::optional<CompanyDetails> CompanyStore::getCompanyDetails()
{
    _ensureSchema(SchemaGuard::company);
    QueryOptions options;
    options.limit = 1;
    const auto rows = database().query(kCompany, options);
    if (rows.empty())
        return std::nullopt;
    return CompanyDetails::fromMap(rows.front());
}

// Without an id the record goes into the one row: the first row when there is one, a new row
// only in an empty table. The look-up and the write are one transaction, so two saves at once
// cannot both insert.
void CompanyStore::saveCompanyDetails(const CompanyDetails &details)
{
    _ensureSchema(SchemaGuard::company);
    if (details.id()) {
        database().update(kCompany, details.toMap(), kById, {*details.id()});
        return;
    }
    database().transaction([&](SqlDatabase &db) {
        QueryOptions options;
        options.limit = 1;
        const auto rows = db.query(kCompany, options);
        if (rows.empty())
            db.insert(kCompany, details.toMap());
        else
            db.update(kCompany, details.toMap(), kById, {rows.front().value(QStringLiteral("id"))});
    });
}

// ---- Inspectors ----

std::vector<CompanyInspector> CompanyStore::getCompanyInspectors()
{
    _ensureSchema(SchemaGuard::companyInspectors);
    QueryOptions options;
    options.orderBy = QStringLiteral("id ASC");
    std::vector<CompanyInspector> result;
    for (const RowMap &row : database().query(kInspectors, options))
        result.push_back(CompanyInspector::fromMap(row));
    return result;
}

qint64 CompanyStore::insertCompanyInspector(const CompanyInspector &inspector)
{
    _ensureSchema(SchemaGuard::companyInspectors);
    return database().insert(kInspectors, inspector.toMap());
}

void CompanyStore::updateCompanyInspector(const CompanyInspector &inspector)
{
    _ensureSchema(SchemaGuard::companyInspectors);
    database().update(kInspectors, inspector.toMap(), kById, {inspector.id()});
}

void CompanyStore::deleteCompanyInspector(qint64 id)
{
    _ensureSchema(SchemaGuard::companyInspectors);
    database().remove(kInspectors, kById, {id});
}

// ---- Measuring instruments ----

std::vector<MeasurementInstrument> CompanyStore::getAllMeasurementInstruments()
{
    _ensureSchema(SchemaGuard::measurementInstruments);
    QueryOptions options;
    options.orderBy = QStringLiteral("inspector_id ASC, id ASC");
    std::vector<MeasurementInstrument> result;
    for (const RowMap &row : database().query(kInstruments, options))
        result.push_back(MeasurementInstrument::fromMap(row));
    return result;
}

qint64 CompanyStore::insertMeasurementInstrument(const MeasurementInstrument &instrument)
{
    _ensureSchema(SchemaGuard::measurementInstruments);
    return database().insert(kInstruments, instrument.toMap());
}

void CompanyStore::updateMeasurementInstrument(const MeasurementInstrument &instrument)
{
    _ensureSchema(SchemaGuard::measurementInstruments);
    database().update(kInstruments, instrument.toMap(), kById, {instrument.id()});
}

void CompanyStore::deleteMeasurementInstrument(qint64 id)
{
    _ensureSchema(SchemaGuard::measurementInstruments);
    database().remove(kInstruments, kById, {id});
}
