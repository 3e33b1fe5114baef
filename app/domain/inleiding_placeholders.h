#pragma once

#include "models/general_data.h"
#include "models/title_page.h"

#include <QString>
#include <optional>

// Fills the seven tags of an introduction text ("[OPDRACHTGEVER]", "[PLAATS OPDRACHTGEVER]",
// "[INSPECTIEDATUM]", "[INSPECTIEBEDRIJF]", "[NAAM INSPECTIEADRES]", "[PLAATS INSPECTIE ADRES]",
// "[PROJECTNR]") one after the other, every occurrence, case-sensitive, with the values as stored.
// A missing record or an empty field makes its tags disappear. Changes nothing stored.
QString fillInleidingPlaceholders(const QString &text, const std::optional<GeneralData> &generalData,
                                  const std::optional<TitlePage> &titlePage);
