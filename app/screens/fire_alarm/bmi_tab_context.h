#pragma once

#include "data/bmi_teksten.h"
#include "models/brandmeld_installatie.h"
#include "screens/fire_alarm/bmi_tekst_opties.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class BmiVeldControls;
class QObject;

// What a tab of the fire-alarm inspection screen uses of the screen: the record held in memory
// and its texts, the one way to change the record, and the field controls that every tab shares
// (`veldControls`). A control made there keeps its text in the screen's registry, so an edit never
// moves the cursor.
class BmiTabContext
{
public:
    using TekstOpties = BmiTekstOpties;
    using Refresher = std::function<void()>;

    virtual const std::optional<BrandmeldInstallatie> &record() const = 0;
    virtual const BmiTeksten &teksten() const = 0;
    // Holds the changed copy, brings every built tab up to date and stores it after a pause.
    virtual void _update(const BrandmeldInstallatie &record) = 0;
    virtual void _setTitel(const QString &text) = 0;
    // Runs the refresher now and after every change while `owner` lives.
    virtual void _opVerandering(QObject *owner, Refresher refresher) = 0;
    // Runs the refresher after every change while `owner` lives, not now.
    virtual void _naVerandering(QObject *owner, Refresher refresher) = 0;

    // The field controls every tab shares and the registry of their texts.
    virtual BmiVeldControls &veldControls() = 0;

protected:
    ~BmiTabContext() = default;
};
