/*
 * Turns the editor's thermogram into a new defect and opens it. On the UI thread _createDefect
 * first saves through the view hooks, then copies the resulting record and hands it to a
 * background call. There _insertDefect copies the pictures, composes the explanation and inserts
 * the defect, and after that its annotations, since these carry the new defect's id. The id or the
 * exception comes back to callbacks that open the detail page or show a snack bar. The background
 * step is static and gets its input by copy, so it does not need the action object to stay alive.
 */
#include "screens/thermography/thermogram_defect_action.h"

#include "models/defect.h"
#include "screens/shared/page_targets.h"
#include "services/database/defects_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/navigator.h"
#include "widgets/snack_bar.h"

#include <QFileInfo>

namespace {

// The 'f' format never switches to an exponent, and QString::number ignores the user's locale:
// 71.26 with one decimal gives "71.3", with a point in a Dutch system too.
QString decimaal(double waarde, int decimalen)
{
    return QString::number(waarde, 'f', decimalen);
}

} // namespace

ThermogramDefectAction::ThermogramDefectAction(ThermogramViewHooks hooks, qint64 inspectionId,
                                               ScreenServices services)
    : m_hooks(std::move(hooks)), m_inspectionId(inspectionId), m_services(services), m_db(services.stores)
{
}

QString ThermogramDefectAction::_defectToelichting(const Thermogram &t)
{
    // Each optional measurement adds a line only when it is present, so a missing value leaves no
    // empty label behind.
    QStringList regels;
    if (t.tMax())
        regels << QStringLiteral("T max: ") + decimaal(*t.tMax(), 1) + QStringLiteral(" °C");
    if (t.tRef())
        regels << QStringLiteral("T referentie: ") + decimaal(*t.tRef(), 1) + QStringLiteral(" °C");
    // The difference is taken before rounding and can therefore differ by 0.1 from the two lines
    // above: 50.04 and 20.06 show as 50.0 and 20.1, but give 30.0 K.
    if (t.tMax() && t.tRef())
        regels << QStringLiteral("ΔT: ") + decimaal(*t.tMax() - *t.tRef(), 1) + QStringLiteral(" K");
    QStringList spots;
    const SpotCurrents stromen = t.spotCurrents();
    for (const FlirSpot &s : t.spots()) {
        if (!s.isValid())
            continue;
        // A spot without a label is named after its id: spot 2 at 64.3 °C with a current of 12.5 A
        // becomes "- Sp2: 64.3 °C @ 12.5 A".
        QString regel = QStringLiteral("- ") +
                        (s.label().isEmpty() ? QStringLiteral("Sp") + QString::number(s.id()) : s.label()) +
                        QStringLiteral(": ") + decimaal(s.temperature(), 1) + QStringLiteral(" °C");
        // The first current with the spot's id counts; a spot without one keeps its line without
        // the "@" part.
        for (const auto &[id, stroom] : stromen) {
            if (id == s.id()) {
                regel += QStringLiteral(" @ ") + decimaal(stroom, 1) + QStringLiteral(" A");
                break;
            }
        }
        spots << regel;
    }
    // The heading depends on the collected lines and not on t.spots(), so a thermogram with only
    // invalid spots gets no bare heading.
    if (!spots.isEmpty())
        regels << QStringLiteral("Meetpunten:") << spots;
    if (!t.cameraModel().isEmpty())
        regels << QStringLiteral("Camera: ") + t.cameraModel();
    if (t.emissivity())
        regels << QStringLiteral("Emissiviteit: ") + decimaal(*t.emissivity(), 2);
    if (t.reflectedTemp())
        regels << QStringLiteral("Gereflecteerde temperatuur: ") + decimaal(*t.reflectedTemp(), 1) +
                      QStringLiteral(" °C");
    if (t.objectDistance())
        regels << QStringLiteral("Afstand: ") + decimaal(*t.objectDistance(), 1) + QStringLiteral(" m");

    // Joining a list puts the blank line only between paragraphs that exist; with neither text nor
    // measurements the result is an empty string.
    QStringList alineas;
    const QString eigen = t.toelichting().trimmed();
    if (!eigen.isEmpty())
        alineas << eigen;
    if (!regels.isEmpty())
        alineas << QStringLiteral("Thermografie\n") + regels.join(QLatin1Char('\n'));
    return alineas.join(QStringLiteral("\n\n"));
}

std::optional<QString> ThermogramDefectAction::_existingPath(const std::optional<QString> &path)
{
    // No path, an empty path and a path whose file is gone all become nullopt, so callers have one
    // case to handle.
    if (path && !path->isEmpty() && QFileInfo::exists(*path))
        return path;
    return std::nullopt;
}

qint64 ThermogramDefectAction::_insertDefect(const Thermogram &t, qint64 inspectionId,
                                             ScreenServices services)
{
    Stores &database = services.stores;
    // The rendering goes first; the radiometric picture is used only when the rendering has no
    // file on disk.
    std::optional<QString> bron1 = _existingPath(t.renderPath());
    if (!bron1)
        bron1 = _existingPath(t.radiometricImagePath());
    const std::optional<QString> bron2 = _existingPath(t.photoPath());

    PhotoService &photos = services.photos;
    // Copying comes before the insert because the defect row stores the paths of the copies. If a
    // copy throws, no defect has been inserted yet.
    const std::optional<QString> foto1 = photos.copyPhotoToInspection(bron1, t.inspectionId());
    const std::optional<QString> foto2 = photos.copyPhotoToInspection(bron2, t.inspectionId());

    DefectFields f;
    f.location = t.location();
    f.locationA = t.locationA();
    f.locationB = t.locationB();
    f.installationComponent = t.installationComponent();
    f.naamCode = t.naamCode();
    f.classification = t.classification();
    f.description = t.description();
    f.photo1Path = foto1;
    f.photo2Path = foto2;
    f.toelichting = _defectToelichting(t);
    const qint64 defectId = database.defects().insertDefect(Defect(inspectionId, f));

    // The annotations are positions on the photo, so without a copied photo 2 they are left out.
    if (foto2) {
        for (const DefectAnnotation &a : t.photoAnnotations()) {
            DefectAnnotationFields velden;
            velden.label = a.label();
            velden.color = a.color();
            velden.orderNumber = a.orderNumber();
            velden.shape = a.shape();
            database.defects().insertAnnotation(
                DefectAnnotation(defectId, 2, a.x(), a.y(), a.width(), a.height(), velden));
        }
    }
    return defectId;
}

void ThermogramDefectAction::_createDefect()
{
    // The hook itself may be unset, and calling an empty std::function throws; hence the test
    // before the call.
    if (!m_hooks.record || !m_hooks.record())
        return;
    // Made from the fields as shown.
    try {
        if (m_hooks.save)
            m_hooks.save();
    } catch (const std::exception &e) {
        SnackBar::showError(m_hooks.view, errorText(e));
        return;
    }
    // The record is fetched again because saving replaces it with one holding the current field
    // values; the one tested above may be older.
    const std::optional<Thermogram> record = m_hooks.record();
    if (!record || m_hooks.view.isNull())
        return;
    const Thermogram bron = *record;
    const qint64 inspectionId = m_inspectionId;
    const ScreenServices services = m_services;
    // The callbacks run later, when the editor may have been closed. QPointer turns null then,
    // where a plain pointer would dangle.
    QPointer<QWidget> view = m_hooks.view;
    runInBackground(
        view.data(), [bron, inspectionId, services] { return _insertDefect(bron, inspectionId, services); },
        [view, inspectionId, services](qint64 defectId) {
            if (Navigator *navigator = Navigator::of(view))
                navigator->push(PageTargets::of(services).defectDetailPage(defectId, inspectionId, services));
        },
        [view](std::exception_ptr error) {
            try {
                // An exception_ptr can only be examined by throwing it again, which is why the
                // error passes through a try block here.
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                SnackBar::showError(view, errorText(e));
            } catch (...) {
                SnackBar::showError(view, QStringLiteral("Het gebrek kon niet worden aangemaakt."));
            }
        });
}
