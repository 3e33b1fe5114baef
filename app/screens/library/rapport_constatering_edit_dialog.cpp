/*
 * Edits one finding in a form and gives the outcome back as a new value; nothing is stored here.
 * The constructor copies the id and qualification code into members and puts the other values in
 * text fields. The combo writes to the code member, and the group look-up writes to the group
 * field. result() then gathers all of these, so it must be called while the dialog still exists,
 * normally after it was accepted.
 */
#include "screens/library/rapport_constatering_edit_dialog.h"

#include "screens/library/constateringen_picker.h"
#include "utils/natural_order.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/dialog_room.h"
#include "widgets/screen_icons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A pixmap of 28 by 28 at ratio 2 measures 14 by 14 in painter coordinates, so the ellipse fills
// it. The ratio is set before the painter starts, since the painter takes its scale from it.
QIcon dot(const QColor &colour)
{
    QPixmap pixmap(28, 28);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, 14, 14));
    return QIcon(pixmap);
}

} // namespace

QStringList RapportConstateringEditDialog::kwalificatieCodes()
{
    // The order on screen comes from the sort, not from the order written here.
    return alfabetisch(QStringList{QStringLiteral("Er"), QStringLiteral("Or"), QStringLiteral("Ge"),
                                   QStringLiteral("Bl"), QStringLiteral("NO")});
}

QString RapportConstateringEditDialog::kwalificatieLabel(const QString &code)
{
    if (code == QLatin1String("Er"))
        return QStringLiteral("Ernstig");
    if (code == QLatin1String("Or"))
        return QStringLiteral("Serieus");
    if (code == QLatin1String("Ge"))
        return QStringLiteral("Gering");
    if (code == QLatin1String("Bl"))
        return QStringLiteral("Opmerking");
    if (code == QLatin1String("NO"))
        return QStringLiteral("Nader onderzoek");
    // An unknown code serves as its own label, so it stays readable in lists.
    return code;
}

// Without a finding the id stays unset and the code starts as "Ge". With one, its id is kept, so
// that result() describes the same record.
RapportConstateringEditDialog::RapportConstateringEditDialog(
    QWidget *parent, const std::optional<RapportConstatering> &constatering, const QString &initialGroep,
    const QStringList &bestaandeGroepen, bool libraryEmpty)
    : QDialog(parent), m_id(constatering ? constatering->id() : std::nullopt),
      m_kwalificatie(constatering ? constatering->kwalificatie() : QStringLiteral("Ge")),
      m_groepen(bestaandeGroepen)
{
    const QString title =
        constatering ? QStringLiteral("Constatering bewerken") : QStringLiteral("Nieuwe constatering");
    setObjectName(QStringLiteral("constateringEditDialog"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    auto *heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setPixelSize(20);
    heading->setFont(font);
    layout->addWidget(heading);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    body->setFixedWidth(480);
    auto *fields = new QVBoxLayout(body);
    fields->setContentsMargins(0, 8, 0, 8);
    fields->setSpacing(12);

    // Each call adds its field at the bottom of the form, so the order of the calls is the order
    // on screen.
    const auto field = [&](const QString &label, const QString &text, int maxLines,
                           QWidget *suffix = nullptr) {
        CustomTextField::Config config;
        config.label = label;
        config.text = text;
        config.maxLines = maxLines;
        if (maxLines > 1)
            config.keyboardType = CustomTextField::KeyboardType::Multiline;
        config.suffixIcon = suffix;
        auto *out = new CustomTextField(config, body);
        fields->addWidget(out);
        return out;
    };
    // Must come before the group field, which takes the button as its suffix. With an empty
    // library there are no groups to choose from and no button is made.
    if (!libraryEmpty) {
        m_kiesGroep = new QToolButton;
        m_kiesGroep->setObjectName(QStringLiteral("kiesGroep"));
        m_kiesGroep->setIcon(screenIcon(QStringLiteral("ticked_list")));
        m_kiesGroep->setToolTip(QStringLiteral("Kies bestaande groep"));
        m_kiesGroep->setAutoRaise(true);
        connect(m_kiesGroep, &QToolButton::clicked, this, [this] { _kiesGroep(); });
    }
    // initialGroep only counts for a new finding; an existing one keeps its own group, even an
    // empty one.
    m_groep =
        field(QStringLiteral("Groep"), constatering ? constatering->groep() : initialGroep, 1, m_kiesGroep);
    m_groep->setObjectName(QStringLiteral("groepField"));
    m_beschrijving =
        field(QStringLiteral("Beschrijving"), constatering ? constatering->beschrijving() : QString(), 1);
    m_beschrijving->setObjectName(QStringLiteral("beschrijvingField"));
    m_tekst = field(QStringLiteral("Tekst"), constatering ? constatering->tekst() : QString(), 4);
    m_tekst->setObjectName(QStringLiteral("tekstField"));

    auto *kwalificatieLabelText = new QLabel(QStringLiteral("Kwalificatie"), body);
    kwalificatieLabelText->setStyleSheet(AppTheme::css(u"color: @grey700; font-size: 12px;"));
    fields->addWidget(kwalificatieLabelText);
    m_kwalificatieBox = new QComboBox(body);
    m_kwalificatieBox->setObjectName(QStringLiteral("kwalificatieBox"));
    for (const QString &code : kwalificatieCodes())
        m_kwalificatieBox->addItem(dot(kwalificatieKleur(code)),
                                   code + QStringLiteral(" — ") + kwalificatieLabel(code), code);
    // A code outside the five shows as no choice and stays until one is chosen.
    m_kwalificatieBox->setCurrentIndex(m_kwalificatieBox->findData(m_kwalificatie));
    // findData gave -1, so the raw code is shown as placeholder instead.
    if (m_kwalificatieBox->currentIndex() < 0)
        m_kwalificatieBox->setPlaceholderText(m_kwalificatie);
    // Only a user's choice changes m_kwalificatie. Filling the combo moves its index to the first
    // item, and listening to that would overwrite the finding's code.
    connect(m_kwalificatieBox, &QComboBox::activated, this,
            [this](int index) { m_kwalificatie = m_kwalificatieBox->itemData(index).toString(); });
    fields->addWidget(m_kwalificatieBox);

    m_norm = field(QStringLiteral("Norm"), constatering ? constatering->norm() : QString(), 1);
    m_norm->setObjectName(QStringLiteral("normField"));
    m_toelichting =
        field(QStringLiteral("Toelichting"), constatering ? constatering->toelichting() : QString(), 3);
    m_toelichting->setObjectName(QStringLiteral("toelichtingField"));
    scroll->setWidget(body);
    // Slightly wider than the body's fixed 480, so the content is not cut off at the sides.
    scroll->setMinimumWidth(480 + 8);
    layout->addWidget(scroll, 1);

    auto *buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    m_save = buttons->addButton(QStringLiteral("Opslaan"), QDialogButtonBox::AcceptRole);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_save->setProperty("variant", QStringLiteral("text"));
    // Push buttons in a dialog are auto-default unless this is turned off.
    m_save->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    const QSize room = dialogRoom(parent);
    // With a body hint of 500 and room for 1000 by 700 the dialog becomes 560 by 640; a hint of
    // 600 would give 740 and is held to 700.
    resize(qMin(560, room.width()), qMin(body->sizeHint().height() + 140, room.height()));
    // Runs once the event loop is reached, after the constructor has finished. With the field as
    // context object, the call is dropped if the field is gone by then.
    QTimer::singleShot(0, m_groep, [f = m_groep] { f->editor()->setFocus(); });
}

RapportConstatering RapportConstateringEditDialog::result() const
{
    // Text is trimmed at both ends, so " Dak " becomes "Dak". The code comes from the member and
    // not from the combo, which keeps a code that the combo does not list.
    RapportConstatering::Fields f;
    f.id = m_id;
    f.groep = m_groep->text().trimmed();
    f.beschrijving = m_beschrijving->text().trimmed();
    f.tekst = m_tekst->text().trimmed();
    f.kwalificatie = m_kwalificatie;
    f.norm = m_norm->text().trimmed();
    f.toelichting = m_toelichting->text().trimmed();
    return RapportConstatering(std::move(f));
}

void RapportConstateringEditDialog::_kiesGroep()
{
    // Lives on the stack and owns its children, so the handlers below may capture locals by
    // reference: they run only while exec does.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("kiesGroepDialog"));
    dialog.setWindowTitle(QStringLiteral("Kies groep"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *heading = new QLabel(QStringLiteral("Kies groep"), &dialog);
    QFont font = heading->font();
    font.setPixelSize(20);
    heading->setFont(font);
    layout->addWidget(heading);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("groepChoices"));
    for (const QString &groep : m_groepen) {
        // An empty group is shown as a dash, while the real text travels in the item's data.
        // Choosing the dash therefore gives an empty group and not the dash itself.
        auto *item = new QListWidgetItem(groep.isEmpty() ? QStringLiteral("—") : groep, list);
        item->setData(Qt::UserRole, groep);
    }
    layout->addWidget(list);
    QString chosen;
    // Needed next to chosen, because an empty string is a valid choice.
    bool picked = false;
    connect(list, &QListWidget::itemClicked, &dialog, [&](QListWidgetItem *item) {
        chosen = item->data(Qt::UserRole).toString();
        picked = true;
        dialog.accept();
    });
    // Covers the keyboard as well. Where one click also activates an item, both handlers may run,
    // and they store the same choice.
    connect(list, &QListWidget::itemActivated, &dialog, [&](QListWidgetItem *item) {
        chosen = item->data(Qt::UserRole).toString();
        picked = true;
        dialog.accept();
    });
    // Five groups give 80 + 160 = 240; from 13 groups on the sum passes 480 and the list scrolls.
    dialog.resize(320, qMin(480, 80 + 32 * int(m_groepen.size())));
    // Closing the dialog without a choice leaves the group field as it was.
    if (dialog.exec() == QDialog::Accepted && picked)
        m_groep->setText(chosen);
}
