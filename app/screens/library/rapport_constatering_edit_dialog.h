#pragma once

#include "models/rapport_constatering.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class CustomTextField;
class QComboBox;
class QPushButton;
class QToolButton;

// The dialog in which one finding of the library is written: group, description, text,
// qualification, standard and explanation. "Opslaan" answers the finding with its texts trimmed;
// nothing is validated. A code outside the five choices is kept unless another one is chosen.
class RapportConstateringEditDialog : public QDialog
{
    Q_OBJECT

public:
    // The qualification choices in the order shown.
    static QStringList kwalificatieCodes();
    // "Ernstig" for "Er" and so on; any other code is its own label.
    static QString kwalificatieLabel(const QString &code);

    // Edits the finding, or a new one whose group starts as initialGroep. bestaandeGroepen are the
    // distinct groups of the library for "Kies bestaande groep"; the button shows only when the
    // library holds a finding (libraryEmpty false).
    RapportConstateringEditDialog(QWidget *parent, const std::optional<RapportConstatering> &constatering,
                                  const QString &initialGroep, const QStringList &bestaandeGroepen,
                                  bool libraryEmpty);

    // The finding as it would be stored: the edited one's id, the five texts trimmed, the chosen code.
    RapportConstatering result() const;

    CustomTextField *groepField() const { return m_groep; }
    CustomTextField *beschrijvingField() const { return m_beschrijving; }
    CustomTextField *tekstField() const { return m_tekst; }
    CustomTextField *normField() const { return m_norm; }
    CustomTextField *toelichtingField() const { return m_toelichting; }
    QComboBox *kwalificatieBox() const { return m_kwalificatieBox; }
    QToolButton *kiesGroepButton() const { return m_kiesGroep; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void _kiesGroep();

    std::optional<qint64> m_id;
    QString m_kwalificatie;
    QStringList m_groepen;
    CustomTextField *m_groep = nullptr;
    CustomTextField *m_beschrijving = nullptr;
    CustomTextField *m_tekst = nullptr;
    CustomTextField *m_norm = nullptr;
    CustomTextField *m_toelichting = nullptr;
    QComboBox *m_kwalificatieBox = nullptr;
    QToolButton *m_kiesGroep = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};
