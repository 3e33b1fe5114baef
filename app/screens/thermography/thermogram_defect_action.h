#pragma once

#include "models/thermogram.h"
#include "screens/screen_services.h"
#include "screens/thermography/thermogram_photo_actions.h"

#include <optional>

class Stores;

// "Gebrek aanmaken" of the thermogram editor: a defect of the inspection made from the
// thermogram, with copies of the rendering (or the radiometric picture) and of the photo as its
// photos 1 and 2, the photo's annotations on photo 2 and the measurements in its explanation.
// The thermogram itself is not changed.
class ThermogramDefectAction
{
public:
    ThermogramDefectAction(ThermogramViewHooks hooks, qint64 inspectionId, ScreenServices services);

    // The explanation: the thermogram's own (trimmed), then "Thermografie" with the measurements,
    // paragraphs apart; numbers with a decimal point.
    static QString _defectToelichting(const Thermogram &thermogram);
    // The path when it is given and names an existing file.
    static std::optional<QString> _existingPath(const std::optional<QString> &path);
    // Copies the pictures and inserts the defect and its annotations; answers the new defect's
    // id. A failing copy or insert throws; what was inserted before stays.
    static qint64 _insertDefect(const Thermogram &thermogram, qint64 inspectionId, ScreenServices services);

    // Saves, makes the defect off the UI thread and opens it in the defect editor; a failure is
    // shown in a snack bar and opens nothing.
    void _createDefect();

private:
    ThermogramViewHooks m_hooks;
    qint64 m_inspectionId;
    ScreenServices m_services;
    Stores &m_db;
};
