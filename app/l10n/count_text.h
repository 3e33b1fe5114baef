#pragma once

#include <QString>

// A number with its noun: the singular after 1 ("1 tekst"), the plural after any other number,
// 0 included ("0 teksten", "12 teksten").
QString countText(qint64 count, const QString &singular, const QString &plural);

// The same after "alle" ("alle 12 teksten"); one alone goes without it ("1 tekst").
QString allOf(qint64 count, const QString &singular, const QString &plural,
              const QString &all = QStringLiteral("alle "));
