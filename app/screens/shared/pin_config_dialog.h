#pragma once

#include "models/defect.h"
#include "models/tekening.h"
#include "screens/screen_services.h"

#include <QDialog>
#include <optional>
#include <vector>

class Stores;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class CustomTextField;

// Configures one pin of a drawing when it is placed or edited: colour, type (note, defect,
// measured value) and the fields of the type. Answers the finished pin through `result()` once
// accepted; stores nothing itself but a defect it creates on the spot.
class PinConfigDialog : public QDialog
{
    Q_OBJECT

public:
    PinConfigDialog(qint64 inspectionId, qint64 tekeningId, std::optional<TekeningPin> pin, double x,
                    double y, const QString &kleur, qint64 volgnummer, ScreenServices services,
                    QWidget *parent);

    // The colour codes in the order shown, with their names.
    static const std::vector<std::pair<QString, QString>> &kleuren();
    // Colour of a defect's classification in the defect list.
    static QColor _defectColor(const QString &classification);
    // The text of a defect in the list: description, else location; cut to 55 characters + "…".
    static QString defectText(const Defect &defect);

    // The pin the confirming button builds from the current state.
    TekeningPin _buildPin() const;

    QString kleur() const { return m_kleur; }
    QString type() const { return m_type; }
    QString metingType() const { return m_metingType; }
    std::optional<qint64> linkedDefect() const { return m_defectId; }
    bool defectsLoading() const { return m_defectsLoading; }
    // Test and keyboard access to the choices.
    void setKleur(const QString &code);
    void setType(const QString &type);
    void setMetingType(const QString &metingType);
    QComboBox *defectCombo() const { return m_defectCombo; }
    QPushButton *newDefectButton() const { return m_newDefectButton; }
    CustomTextField *field(const QString &objectName) const;
    QPushButton *confirmButton() const { return m_confirm; }

    void _loadDefects();
    void _createNewDefect();

private:
    void _rebuild();
    void _buildKleurSection(QVBoxLayout *layout);
    void _buildTypeSection(QVBoxLayout *layout);
    void _buildTypeFields(QVBoxLayout *layout);
    void _buildNotitieFields(QVBoxLayout *layout);
    void _buildMetingFields(QVBoxLayout *layout);
    void _buildConstateringFields(QVBoxLayout *layout);
    CustomTextField *_textField(const QString &objectName, const QString &label, QString *value,
                                int lines = 1, bool decimal = false, const QString &suffix = {});

    qint64 m_inspectionId;
    qint64 m_tekeningId;
    std::optional<TekeningPin> m_pin;
    double m_x;
    double m_y;
    qint64 m_volgnummer;
    ScreenServices m_services;
    Stores &m_db;

    QString m_kleur;
    QString m_type;
    std::optional<qint64> m_defectId;
    QString m_metingType;
    std::vector<Defect> m_defects;
    bool m_defectsLoading = true;
    bool m_creating = false;
    QString m_waarde1;
    QString m_waarde2;
    QString m_eenheid;
    QString m_label;

    QWidget *m_body = nullptr;
    QComboBox *m_defectCombo = nullptr;
    QPushButton *m_newDefectButton = nullptr;
    QPushButton *m_confirm = nullptr;
};
