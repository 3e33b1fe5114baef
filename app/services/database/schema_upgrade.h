#pragma once

// The upgrade steps that bring a file of an older schema version to the current one: one step
// per version, each in its own file (schema_upgrade_NN.cpp). A step with version N runs when
// the file's version is below N. Steps are additive: they add columns with defaults, create
// tables and seed pick-list categories that are still empty.

#include "services/sql/sql_database.h"

#include <initializer_list>

struct SchemaUpgrade
{
    using Run = void (*)(SqlDatabase &db);
    struct Step
    {
        int version;
        Run run;
    };

    static void toVersion2(SqlDatabase &db);
    static void toVersion3(SqlDatabase &db);
    static void toVersion4(SqlDatabase &db);
    static void toVersion5(SqlDatabase &db);
    static void toVersion6(SqlDatabase &db);
    static void toVersion7(SqlDatabase &db);
    static void toVersion8(SqlDatabase &db);
    static void toVersion9(SqlDatabase &db);
    static void toVersion10(SqlDatabase &db);
    static void toVersion11(SqlDatabase &db);
    static void toVersion12(SqlDatabase &db);
    static void toVersion13(SqlDatabase &db);
    static void toVersion14(SqlDatabase &db);
    static void toVersion15(SqlDatabase &db);
    static void toVersion16(SqlDatabase &db);
    static void toVersion17(SqlDatabase &db);
    static void toVersion18(SqlDatabase &db);
    static void toVersion19(SqlDatabase &db);
    static void toVersion20(SqlDatabase &db);
    static void toVersion21(SqlDatabase &db);
    static void toVersion22(SqlDatabase &db);
    static void toVersion23(SqlDatabase &db);
    static void toVersion24(SqlDatabase &db);
    static void toVersion25(SqlDatabase &db);
    static void toVersion26(SqlDatabase &db);
    static void toVersion27(SqlDatabase &db);
    static void toVersion28(SqlDatabase &db);
    static void toVersion29(SqlDatabase &db);
    static void toVersion30(SqlDatabase &db);
    static void toVersion31(SqlDatabase &db);
    static void toVersion32(SqlDatabase &db);
    static void toVersion33(SqlDatabase &db);
    static void toVersion34(SqlDatabase &db);
    static void toVersion35(SqlDatabase &db);

    // The order in which the steps run. It follows the version numbers except where later
    // versions were released in another order: 7 runs before 6, and 35, 34 before 33.
    static constexpr Step steps[] = {
        {2, &toVersion2},
        {3, &toVersion3},
        {4, &toVersion4},
        {5, &toVersion5},
        {7, &toVersion7},
        {6, &toVersion6},
        {8, &toVersion8},
        {9, &toVersion9},
        {10, &toVersion10},
        {11, &toVersion11},
        {12, &toVersion12},
        {13, &toVersion13},
        {14, &toVersion14},
        {15, &toVersion15},
        {16, &toVersion16},
        {17, &toVersion17},
        {18, &toVersion18},
        {19, &toVersion19},
        {20, &toVersion20},
        {21, &toVersion21},
        {22, &toVersion22},
        {23, &toVersion23},
        {24, &toVersion24},
        {25, &toVersion25},
        {26, &toVersion26},
        {27, &toVersion27},
        {28, &toVersion28},
        {29, &toVersion29},
        {30, &toVersion30},
        {31, &toVersion31},
        {32, &toVersion32},
        {35, &toVersion35},
        {34, &toVersion34},
        {33, &toVersion33},
    };

    // A column that a step adds: name and definition.
    struct Column
    {
        const char *name;
        const char *definition;
    };

    // Adds the columns of the list that the table does not have yet, in the list's order; the
    // table's columns are read once.
    static void addColumnsIfMissing(SqlDatabase &db, const char *table, std::initializer_list<Column> columns);
    // Adds the column without looking whether the table has it.
    static void addColumnUnguarded(SqlDatabase &db, const char *table, const Column &column);
    // Seeds a pick-list category only when it has no row yet; display name equals the value.
    static void seedCategory(SqlDatabase &db, const char *category, std::initializer_list<const char *> values);

    static constexpr const char *kTextDefault = "TEXT DEFAULT ''";
    static constexpr const char *kTextNotNull = "TEXT NOT NULL DEFAULT ''";
    static constexpr const char *kIntZero = "INTEGER NOT NULL DEFAULT 0";
};
