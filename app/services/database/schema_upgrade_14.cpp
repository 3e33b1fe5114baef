// Schema version 14: the inspection reasons of the pick lists.
#include "services/database/schema_upgrade.h"

// Fills the inspection_reason category through seedCategory, which leaves a category with even one
// row as it is.
void SchemaUpgrade::toVersion14(SqlDatabase &db)
{
    // Each text is both stored value and display name; editing one here does not reach files
    // already seeded.
    seedCategory(db, "inspection_reason",
                 {"Controle bestaande elektrische installatie", "Uitbreiding bestaande elektrische installatie",
                  "Arbeidsomstandighedenwet, alleen de veiligheid van de elektrische installatie",
                  "Polis voorwaarden verzekeringsmaatschappij, inhoud van de clausule onbekend",
                  "Polis voorwaarden verzekeringsmaatschappij", "Gebruikersvergunning", "VCA certificering",
                  "Woningwet", "Omgevingswet", "Arbo-wet", "Milieuwetgeving", "Kwaliteitssysteem opdrachtgever"});
}
