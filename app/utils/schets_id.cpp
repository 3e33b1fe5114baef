/*
 * Draws an id from the caller's clock and random source up to eight times, then counts the time
 * up.
 */
#include "utils/schets_id.h"

QString schetsNieuwId(QSet<QString> &used, const std::function<qint64()> &microseconds,
                      const std::function<int()> &random)
{
    // No padding: 12 with 3 and 1 with 23 both give "123", so the finished text is checked.
    auto make = [](qint64 time, int r) { return QString::number(time) + QString::number(qBound(0, r, 999)); };
    QString id;
    for (int attempt = 0; attempt < 8; ++attempt) {
        id = make(microseconds(), random());
        if (!used.contains(id)) {
            used.insert(id);
            return id;
        }
    }
    const int r = random();
    for (qint64 time = microseconds() + 1;; ++time) {
        id = make(time, r);
        if (!used.contains(id))
            break;
    }
    used.insert(id);
    return id;
}
