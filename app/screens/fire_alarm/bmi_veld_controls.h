#pragma once

#include "screens/fire_alarm/bmi_tab_context.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The field controls that every tab of the fire-alarm inspection screen shares, and the registry
// of their texts. Inputs are made once per registry key and keep their text there, so that the
// screen redrawn after a change leaves the text and the cursor of the field being edited as they
// are. Every control changes the record through the screen's change pipeline.
class BmiVeldControls
{
public:
    using TekstOpties = BmiTekstOpties;

    // `page` is the screen: it parents the dialogs and outlives the controls' connections;
    // `inspectorNames` are the suggestions of the name fields, as the screen holds them.
    BmiVeldControls(BmiTabContext &context, const QStringList &inspectorNames, QWidget *page);

    QWidget *_tekstVeld(const QString &key, const QString &label, const QString &value,
                        std::function<void(const QString &)> change, TekstOpties opties = {});
    QWidget *_datumVeld(const QString &key, const QString &label, const QString &value,
                        std::function<void(const QString &)> change);
    // `value` is read again after every change, so that the control follows the record.
    QWidget *_keuze(const QString &label, const QStringList &options, std::function<QString()> value,
                    std::function<void(const QString &)> change);
    QWidget *_veld(const BmiVeld &veld);
    QWidget *_naamVeld(const QString &key, const QString &label);
    QWidget *_ondertekening(const QString &nameKey, const QString &dateKey, const QString &nameLabel);
    QWidget *_kop(const QString &title, const QString &subtitle = QString(), QWidget *trailing = nullptr);
    QWidget *_info(const QString &text);

    // The text a field of the key starts with: the registry's, or the initial text, registered.
    QString _ctrl(const QString &key, const QString &initial);
    // Forgets the texts of the registry keys that start with the prefix (rows made again).
    void _resetControllers(const QString &prefix);
    // Sets the text of a registry key and of its live text field, if there is one.
    void _zetController(const QString &key, const QString &text);
    // The live input of a registry key, or null.
    QWidget *_controllerWidget(const QString &key) const;
    // Forgets every key of the registry.
    void clear();
    // Changes a field of the record (its `velden` entry of the key).
    void _setVeld(const QString &key, const QString &text);

private:
    struct Controller
    {
        QString text;
        QPointer<QWidget> widget;
    };

    BmiTabContext &m_context;
    const QStringList &m_inspectorNames;
    QWidget *m_page;
    QMap<QString, Controller> m_controllers;
};
