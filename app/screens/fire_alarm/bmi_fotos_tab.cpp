/*
 * Keeps a set of photo slots in step with the photo paths of the held record. A refresher compares
 * the paths with the slots already made, makes what is missing, drops what is gone and hands the
 * rest to the raster in order. The slots write back through their callbacks, which change a copy
 * of the path list and pass it to the context; that update runs the refresher again.
 */
#include "screens/fire_alarm/bmi_fotos_tab.h"

#include "screens/fire_alarm/bmi_foto_raster.h"
#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"

#include <QSet>

using namespace bmiui;

BmiFotosTab::BmiFotosTab(BmiTabContext &context, PhotoService &photos)
    : BmiTabWidget(context), m_photos(photos)
{
    QVBoxLayout *column = tabKolom(this);
    column->addWidget(m_veldControls._kop(m_teksten.bmiFotosTitel()));
    auto *raster = new FotoRaster;
    raster->setObjectName(QStringLiteral("fotoRaster"));
    column->addWidget(raster);
    m_raster = raster;
    m_context._opVerandering(raster, [this] { _toonFotos(); });
}

void BmiFotosTab::_toonFotos()
{
    if (!m_record || !m_raster)
        return;
    const QStringList paden = m_record->fotoPaden();
    const QString foto = m_teksten.label(QStringLiteral("foto"));
    QList<QPointer<PhotoContainer>> order;
    QSet<QString> gebruikt;
    // One turn past the last path makes the slot for adding: with 3 photos it gets the id
    // foto_nieuw_3 and the number 4. Once that photo is stored the id becomes foto_nieuw_4, so a
    // fresh empty slot appears.
    for (int i = 0; i <= paden.size(); ++i) {
        const bool nieuw = i == paden.size();
        QString id =
            nieuw ? QStringLiteral("foto_nieuw_%1").arg(paden.size()) : QStringLiteral("foto_") + paden[i];
        // A path a.jpg listed twice gives foto_a.jpg and foto_a.jpg+, so both entries keep a slot
        // of their own.
        while (gebruikt.contains(id))
            id += QLatin1Char('+');
        gebruikt.insert(id);
        const QString caption = nieuw ? QStringLiteral("%1 %2 toevoegen").arg(foto).arg(i + 1)
                                      : QStringLiteral("%1 %2").arg(foto).arg(i + 1);
        PhotoContainer *slot = m_vakken.value(id);
        if (!slot) {
            slot = _nieuwVak(id, caption, nieuw, nieuw ? QString() : paden[i]);
            m_vakken.insert(id, slot);
        }
        // A kept slot may have moved to another position, so its number is set again.
        slot->setLabel(caption);
        order << slot;
    }
    // Slots no longer shown go later: one of them may be the one being clicked.
    for (auto it = m_vakken.begin(); it != m_vakken.end();) {
        if (!gebruikt.contains(it.key())) {
            if (it.value()) {
                it.value()->hide();
                it.value()->deleteLater();
            }
            it = m_vakken.erase(it);
        } else {
            ++it;
        }
    }
    m_raster->zet(order);
}

PhotoContainer *BmiFotosTab::_nieuwVak(const QString &id, const QString &caption, bool nieuw,
                                       const QString &pad)
{
    PhotoContainer::Config config;
    config.label = caption;
    config.height = 200;
    config.fit = PhotoContainer::Fit::cover;
    if (nieuw) {
        config.onPhotoChanged = [this](const QString &path) {
            if (!m_record)
                return;
            QStringList copy = m_record->fotoPaden();
            copy << path;
            m_context._update(m_record->copyWith({.fotoPaden = copy}));
        };
    } else {
        config.photoPath = pad;
        config.onPhotoChanged = [this, pad](const QString &path) {
            if (!m_record)
                return;
            QStringList copy = m_record->fotoPaden();
            // The path is looked up at the moment of the change, since an index kept from creation
            // would be wrong after an earlier photo is removed.
            const qsizetype at = copy.indexOf(pad);
            if (at < 0)
                return;
            copy[at] = path;
            m_context._update(m_record->copyWith({.fotoPaden = copy}));
        };
        // Only the entry goes; the file may serve other records.
        config.onRemove = [this, pad] {
            if (!m_record)
                return;
            QStringList copy = m_record->fotoPaden();
            const qsizetype at = copy.indexOf(pad);
            if (at < 0)
                return;
            copy.removeAt(at);
            m_context._update(m_record->copyWith({.fotoPaden = copy}));
        };
    }
    // The raster is the parent, because it places the slots in its own coordinates.
    auto *slot = new PhotoContainer(std::move(config), m_photos, m_raster);
    slot->setObjectName(id);
    return slot;
}
