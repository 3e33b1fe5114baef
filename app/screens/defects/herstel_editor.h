#pragma once

#include "models/herstel.h"
#include "screens/screen_services.h"

#include <QWidget>

#include <functional>

class CustomTextField;
class PhotoContainer;
class QCheckBox;
class QFrame;
class QLabel;

// The editing part of a defect's repair record: the repaired switch in its status card, the
// executor with the default-executor button, the date (picked, never typed), two photo slots and
// the explanation. Every change writes the whole record at once (updateHerstel) and hands the
// stored record to onSaved; closing writes once more.
class HerstelEditor : public QWidget
{
    Q_OBJECT
public:
    HerstelEditor(Herstel record, int toelichtingLines, std::function<void(const Herstel &)> onSaved,
                  ScreenServices services, QWidget *parent = nullptr);
    ~HerstelEditor() override;

    const Herstel &record() const { return m_record; }
    // Takes a record stored elsewhere (a fetch, a new token) into the inputs without writing it.
    void setRecord(const Herstel &record);
    // Closing no longer writes (the record was replaced in the database meanwhile).
    void discardOnClose() { m_saveOnClose = false; }

    QCheckBox *hersteldSwitch() const { return m_switch; }
    CustomTextField *naamField() const { return m_naam; }
    CustomTextField *datumField() const { return m_datum; }
    CustomTextField *toelichtingField() const { return m_toelichting; }

    // Writes the inputs; throws what the database throws.
    void _save();
    // Writes the inputs as a user action: a failure is shown (guarded). Answers whether it went through.
    bool _store();
    void _setHersteld(bool value);
    void _pickDatum();
    void _stelStandaardUitvoerderIn();

private:
    void _redraw();
    void _setPhoto(int slot, const QString &path);

    Herstel m_record;
    std::function<void(const Herstel &)> m_onSaved;
    ScreenServices m_services;
    bool m_saveOnClose = true;
    QFrame *m_statusCard = nullptr;
    QLabel *m_statusIcon = nullptr;
    QLabel *m_statusTitle = nullptr;
    QCheckBox *m_switch = nullptr;
    CustomTextField *m_naam = nullptr;
    CustomTextField *m_datum = nullptr;
    CustomTextField *m_toelichting = nullptr;
    PhotoContainer *m_photo1 = nullptr;
    PhotoContainer *m_photo2 = nullptr;
};
