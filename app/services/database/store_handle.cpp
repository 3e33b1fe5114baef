#include "services/database/store_handle.h"

#include "services/database/store_support.h"

void Store::_updateInspectionTimestamp(qint64 inspectionId)
{
    store::stampInspection(database(), inspectionId);
}
