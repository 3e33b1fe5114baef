/*
 * Reads and writes fire-alarm installations as whole records, listed per inspection or fetched by
 * id.
 */
#pragma once

#include "models/brandmeld_installatie.h"
#include "services/database/store_handle.h"

#include <optional>
#include <vector>

// Fire-alarm installations.
class BrandmeldStore : private Store
{
public:
    explicit BrandmeldStore(StoreHandle &handle);

    std::vector<BrandmeldInstallatie> getBrandmeldInstallaties(qint64 inspectionId);
    std::optional<BrandmeldInstallatie> getBrandmeldInstallatie(qint64 id);
    // Answers the id of the new row; the passed record itself stays unchanged.
    qint64 insertBrandmeldInstallatie(const BrandmeldInstallatie &installatie);
    void updateBrandmeldInstallatie(const BrandmeldInstallatie &installatie);
    void deleteBrandmeldInstallatie(qint64 id);
};
