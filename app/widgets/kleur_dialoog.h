#pragma once

#include <QDialog>

#include <optional>
#include <vector>

class CustomTextField;
class KleurBol;

// Picks a colour for the report: fifteen swatches and a hex field ("#1976D2"). A swatch makes
// its colour the choice and writes its code into the field; a typed code that reads as a colour
// makes that the choice and stays as typed, anything else changes nothing. "Kiezen" answers
// the choice; "Annuleren" or closing otherwise answers nothing.
class KleurDialoog : public QDialog
{
    Q_OBJECT
public:
    // The swatches in their order, all opaque.
    static const std::vector<quint32> &swatches();

    KleurDialoog(const QString &title, quint32 huidig, QWidget *parent = nullptr);

    // Opens the dialog and waits: the chosen colour, or none.
    static std::optional<quint32> kies(QWidget *parent, const QString &title, quint32 huidig);

    quint32 gekozen() const { return m_gekozen; }
    const std::vector<KleurBol *> &swatchWidgets() const { return m_swatches; }
    CustomTextField *hexField() const { return m_hex; }
    KleurBol *sample() const { return m_sample; }
    QPushButton *cancelButton() const { return m_annuleren; }
    QPushButton *chooseButton() const { return m_kiezen; }

private:
    void _kies(quint32 kleur);

    quint32 m_gekozen;
    std::vector<KleurBol *> m_swatches;
    CustomTextField *m_hex = nullptr;
    KleurBol *m_sample = nullptr;
    QPushButton *m_annuleren = nullptr;
    QPushButton *m_kiezen = nullptr;
};
