#pragma once

#include "models/bmi_tekst_def.h"

#include <vector>

// The ordered register of every editable text of the fire-alarm report and inspection screen: 446 texts in
// 13 groups, each with its key, editor label and built-in default. Built once, on first use.
const std::vector<BmiTekstGroep> &bmiTekstRegister();
