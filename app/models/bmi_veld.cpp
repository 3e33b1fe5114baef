/*
 * Turns a field kind into its text form; the switch has no default, so a compiler can warn about a
 * missing member, and other values give a null string.
 */
#include "models/bmi_veld.h"

QString bmiVeldTypeNaam(BmiVeldType type)
{
    switch (type) {
    case BmiVeldType::text:
        return QStringLiteral("BmiVeldType.text");
    case BmiVeldType::multiline:
        return QStringLiteral("BmiVeldType.multiline");
    case BmiVeldType::date:
        return QStringLiteral("BmiVeldType.date");
    case BmiVeldType::check:
        return QStringLiteral("BmiVeldType.check");
    case BmiVeldType::choice:
        return QStringLiteral("BmiVeldType.choice");
    }
    return QString();
}
