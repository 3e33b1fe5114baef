/*
 * Lays out the photo slots by hand instead of through a Qt layout. The slot list sets the order,
 * the current width sets the columns and the slot width, and each slot's size hint sets its
 * height. A new list and a resize both lead to the same placement, which also fixes the widget's
 * own height.
 */
#pragma once

#include "screens/shared/photo_container.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>

// The photo slots in rows: two columns from 600 px available width, otherwise one.
class FotoRaster : public QWidget
{
public:
    static constexpr int kolomAfstand = 12;
    static constexpr int rijAfstand = 4;

    int kolommen() const { return width() >= 600 ? 2 : 1; }
    // The gap comes off before dividing: 612 px wide gives (612 - 12) / 2 = 300 per slot.
    int slotBreedte() const { return (width() - kolomAfstand * (kolommen() - 1)) / kolommen(); }

    // The slots in display order; the raster shows exactly these.
    void zet(const QList<QPointer<PhotoContainer>> &vakken)
    {
        m_slots = vakken;
        plaats();
    }
    void plaats()
    {
        const int cols = kolommen();
        const int w = slotBreedte();
        int y = 0;
        int rijHoogte = 0;
        for (int i = 0; i < m_slots.size(); ++i) {
            PhotoContainer *slot = m_slots[i];
            if (!slot)
                continue;
            const int col = i % cols;
            if (col == 0 && i > 0) {
                y += rijHoogte + rijAfstand;
                rijHoogte = 0;
            }
            const int h = slot->sizeHint().height();
            slot->setGeometry(col * (w + kolomAfstand), y, w, h);
            slot->show();
            rijHoogte = std::max(rijHoogte, h);
        }
        // The fixed height tells the surrounding layout how much room the rows take; without slots
        // it is 0.
        setFixedHeight(y + rijHoogte);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        plaats();
    }

private:
    QList<QPointer<PhotoContainer>> m_slots;
};
