#pragma once

#include "models/bmi_lijst_def.h"
#include "models/bmi_veld.h"

#include <QStringList>
#include <vector>

// The fixed field definitions of the fire-alarm maintenance form. Their keys are part of the stored format
// of a BrandmeldInstallatie; their labels and titles are defaults, localised through BmiTeksten.
// Everything here is built once, on first use, and never changes.

// The 13 data groups of block 1 "Gegevens" (48 fields); the index is the one of the text key "groep." +
// index.
const std::vector<BmiVeldGroep> &bmiVeldGroepen();

// The 5 inputs of the calculations tab; the options of "gebruiksfunctie" are the built-in usage functions.
const std::vector<BmiVeld> &bmiBerekeningVelden();

// The 12 built-in usage functions (default options of the field "gebruiksfunctie").
const QStringList &bmiStandaardGebruiksfuncties();

// Annex A: the 5 risk-class fields.
const std::vector<BmiVeld> &bmiRisicoklasseVelden();

// Annex B: the 3 measuring-means fields.
const std::vector<BmiVeld> &bmiMeetmiddelVelden();

// Annex B: the 23 fields of one power supply, stored without prefix in each map of
// BrandmeldInstallatie::voedingen.
const std::vector<BmiVeld> &bmiVoedingVelden();

// Annex B: the single loop-current field "lusstromen".
const BmiVeld &bmiLusstromenVeld();

// The four free lists.
const BmiLijstDef &bmiRestpuntenLijst();
const BmiLijstDef &bmiAdviesLijst();
const BmiLijstDef &oaiRestpuntenLijst();
const BmiLijstDef &oaiAdviesLijst();
