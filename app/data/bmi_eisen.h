#pragma once

#include "models/bmi_eis.h"

#include <vector>

// The fixed requirement sections of the fire-alarm report. Requirement keys are the keys of the judgements
// stored in a BrandmeldInstallatie. Texts are defaults, localised through BmiTeksten.
// Every section is built once, on first use, and never changes.

// Findings block 2.1, parts A and B (section keys "bmi_a", "bmi_b").
const BmiEisenSectie &bmiASectie();
const BmiEisenSectie &bmiBSectie();

// Findings block 2.2, parts A and B (section keys "oai_a", "oai_b").
const BmiEisenSectie &oaiASectie();
const BmiEisenSectie &oaiBSectie();

// Annex A, performance requirements and management (section key "bijlage_a").
const BmiEisenSectie &bijlageASectie();

// Annexes C and D: the controlled provisions, keys beginning with "c_" and "d_" (section keys "bijlage_c",
// "bijlage_d").
const BmiEisenSectie &bijlageC();
const BmiEisenSectie &bijlageD();

// The requirements of a section in groups: with grouping on, neighbouring requirements with exactly the same
// subject share a group; otherwise every requirement is its own group. Every group is non-empty.
std::vector<std::vector<BmiEis>> bmiEisGroepen(const BmiEisenSectie &sectie);
