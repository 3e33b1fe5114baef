#pragma once

#include "models/digitale_schets.h"
#include "models/tekening.h"
#include "models/thermogram.h"
#include "services/database/store_handle.h"

#include <optional>
#include <vector>

// Drawings and their pins, attachments, the digital sketch and thermograms.
class DrawingsStore : private Store
{
public:
    explicit DrawingsStore(StoreHandle &handle);

    // Drawings and their pins.
    std::vector<Tekening> getTekeningen(qint64 inspectionId);
    qint64 insertTekening(const Tekening &tekening);
    void updateTekening(const Tekening &tekening);
    // Deletes the drawing's row only; its pins stay (see deleteTekeningWithPins).
    void deleteTekening(qint64 id);
    // Deletes the drawing and every pin on it in one transaction.
    void deleteTekeningWithPins(qint64 id);
    std::vector<TekeningPin> getTekeningPins(qint64 tekeningId);
    qint64 insertTekeningPin(const TekeningPin &pin);
    void updateTekeningPin(const TekeningPin &pin);
    void deleteTekeningPin(qint64 id);
    // Attachments.
    std::vector<Bijlage> getBijlagen(qint64 inspectionId);
    qint64 insertBijlage(const Bijlage &bijlage);
    void updateBijlage(const Bijlage &bijlage);
    void deleteBijlage(qint64 id);
    // Digital sketch: one per inspection; an inspection without one reads as an empty sketch.
    DigitaleSchets getDigitaleSchets(qint64 inspectionId);
    void saveDigitaleSchets(const DigitaleSchets &schets);
    // Thermograms.
    std::vector<Thermogram> getThermogrammen(qint64 inspectionId);
    std::optional<Thermogram> getThermogram(qint64 id);
    qint64 insertThermogram(const Thermogram &thermogram);
    void updateThermogram(const Thermogram &thermogram);
    void updateThermogramOrder(const std::vector<qint64> &ids);
    void deleteThermogram(qint64 id);
};
