#pragma once

#include <QSet>
#include <QString>

#include <functional>

// A new id for a block or connection of the sketch: the time in microseconds since the epoch
// followed directly by a random number from 0 to 999, all digits. An id already in `used` is
// drawn again; should the sources keep giving a used id, the time part is counted up until the
// id is free. The answer is added to `used`.
QString schetsNieuwId(QSet<QString> &used, const std::function<qint64()> &microseconds,
                      const std::function<int()> &random);
