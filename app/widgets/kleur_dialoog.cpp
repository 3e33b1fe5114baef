/*
 * Builds a modal colour picker in which swatches and a hex field both feed _kies, the one place
 * where the choice changes after construction. That method stores the colour and brings the swatch
 * rings and the small sample into line with it. The static kies() runs the dialog, reads the
 * choice and destroys the dialog before it answers.
 */
#include "widgets/kleur_dialoog.h"

#include "utils/hex_kleur.h"
#include "widgets/custom_text_field.h"
#include "widgets/flow_layout.h"
#include "widgets/kleur_bol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

const std::vector<quint32> &KleurDialoog::swatches()
{
    static const std::vector<quint32> kleuren = {
        0xFF1976D2, 0xFF0D47A1, 0xFF00838F, 0xFF2E7D32, 0xFFEF6C00, 0xFFC62828, 0xFF6A1B9A, 0xFF37474F,
        0xFF000000, 0xFFE3F2FD, 0xFFDCE9F5, 0xFFE8F5E9, 0xFFFFF3E0, 0xFFF5F5F5, 0xFFFFFFFF,
    };
    return kleuren;
}

// The choice starts as the current colour, so accepting without touching anything answers that
// same colour.
KleurDialoog::KleurDialoog(const QString &title, quint32 huidig, QWidget *parent)
    : QDialog(parent), m_gekozen(huidig)
{
    setObjectName(QStringLiteral("kleurDialoog"));
    setWindowTitle(title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    auto *heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("QLabel { font-size: 20px; }"));
    layout->addWidget(heading);

    auto *content = new QWidget(this);
    content->setFixedWidth(320);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(16);
    auto *grid = new QWidget(content);
    auto *flow = new FlowLayout(grid, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    for (quint32 kleur : swatches()) {
        // The whole value is compared, alpha included: 0x801976D2 does not ring the swatch
        // 0xFF1976D2. A colour outside the list starts with no swatch ringed.
        auto *bol = new KleurBol(kleur, 36, kleur == huidig, grid);
        bol->setCursor(Qt::PointingHandCursor);
        bol->setToolTip(hexKleur(kleur));
        connect(bol, &KleurBol::clicked, this, [this, kleur] {
            _kies(kleur);
            m_hex->setText(hexKleur(kleur));
        });
        flow->addWidget(bol);
        m_swatches.push_back(bol);
    }
    column->addWidget(grid);

    // Made before the field because the field's configuration takes it as suffix icon, and because
    // _kies, which the field's callback runs, uses it without a null check.
    m_sample = new KleurBol(huidig, 20);
    m_sample->setObjectName(QStringLiteral("hexVoorbeeld"));
    CustomTextField::Config config;
    config.label = QStringLiteral("Hexcode");
    config.hint = QStringLiteral("#1976D2");
    config.text = hexKleur(huidig);
    config.textCapitalization = CustomTextField::TextCapitalization::None;
    config.suffixIcon = m_sample;
    // A code that is still incomplete while being typed reads as no colour, so the last valid
    // choice stays in force and is what "Kiezen" would answer.
    config.onChanged = [this](const QString &tekst) {
        if (const std::optional<quint32> kleur = leesHexKleur(tekst))
            _kies(*kleur);
    };
    m_hex = new CustomTextField(config, content);
    m_hex->setObjectName(QStringLiteral("hexVeld"));
    column->addWidget(m_hex);
    layout->addWidget(content);

    // "Annuleren" before "Kiezen", at the right end.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_annuleren = new QPushButton(QStringLiteral("Annuleren"), this);
    m_annuleren->setObjectName(QStringLiteral("kleurAnnuleren"));
    m_annuleren->setProperty("variant", QStringLiteral("text"));
    // With automatic default off on both buttons, Enter in the hex field does not press one of
    // them and close the dialog.
    m_annuleren->setAutoDefault(false);
    buttons->addWidget(m_annuleren);
    m_kiezen = new QPushButton(QStringLiteral("Kiezen"), this);
    m_kiezen->setObjectName(QStringLiteral("kleurKiezen"));
    m_kiezen->setProperty("variant", QStringLiteral("text"));
    m_kiezen->setAutoDefault(false);
    buttons->addWidget(m_kiezen);
    connect(m_annuleren, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_kiezen, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons);
}

void KleurDialoog::_kies(quint32 kleur)
{
    m_gekozen = kleur;
    // Every swatch is visited so that the old ring goes as the new one appears; a typed colour
    // that matches none clears them all.
    for (KleurBol *bol : m_swatches)
        bol->setGekozen(bol->kleur() == kleur);
    m_sample->setKleur(kleur);
}

std::optional<quint32> KleurDialoog::kies(QWidget *parent, const QString &title, quint32 huidig)
{
    // On the heap: a parent that goes away while the dialog waits takes the dialog with it.
    QPointer<KleurDialoog> dialog = new KleurDialoog(title, huidig, parent);
    const int answer = dialog->exec();
    // exec() runs its own event loop, in which the parent may be destroyed; the QPointer is then
    // null and there is no choice left to read.
    if (!dialog)
        return std::nullopt;
    // Copied out before the delete, since the value lives in the dialog.
    const quint32 gekozen = dialog->gekozen();
    delete dialog;
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return gekozen;
}
