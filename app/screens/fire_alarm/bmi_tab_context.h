#pragma once

#include "data/bmi_teksten.h"
#include "models/brandmeld_installatie.h"
#include "screens/fire_alarm/bmi_tekst_opties.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class QWidget;

// What a tab of the fire-alarm inspection screen uses of the screen: the record held in memory
// and its texts, the one way to change the record, and the field controls that every tab shares.
// A control made here keeps its text in the screen's registry, so an edit never moves the cursor.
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
    // Forgets the texts of the registry keys that start with the prefix (rows made again).
    virtual void _resetControllers(const QString &prefix) = 0;
    // Sets the text of a registry key and of its live text field, if there is one.
    virtual void _zetController(const QString &key, const QString &text) = 0;
    // Runs the refresher now and after every change while `owner` lives.
    virtual void _opVerandering(QObject *owner, Refresher refresher) = 0;
    // Runs the refresher after every change while `owner` lives, not now.
    virtual void _naVerandering(QObject *owner, Refresher refresher) = 0;

    virtual QWidget *_tekstVeld(const QString &key, const QString &label, const QString &value,
                                std::function<void(const QString &)> change, TekstOpties opties = {}) = 0;
    virtual QWidget *_datumVeld(const QString &key, const QString &label, const QString &value,
                                std::function<void(const QString &)> change) = 0;
    // `value` is read again after every change, so that the control follows the record.
    virtual QWidget *_keuze(const QString &label, const QStringList &options, std::function<QString()> value,
                            std::function<void(const QString &)> change) = 0;
    virtual QWidget *_veld(const BmiVeld &veld) = 0;
    virtual QWidget *_naamVeld(const QString &key, const QString &label) = 0;
    virtual QWidget *_ondertekening(const QString &nameKey, const QString &dateKey,
                                    const QString &nameLabel) = 0;
    virtual QWidget *_kop(const QString &title, const QString &subtitle = QString(),
                          QWidget *trailing = nullptr) = 0;
    virtual QWidget *_info(const QString &text) = 0;

protected:
    ~BmiTabContext() = default;
};
