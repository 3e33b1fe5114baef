/*
 * Edits one pin on a drawing, new or existing, and can create a defect to link to it. The members
 * hold the state of the form: the constructor fills them from the pin or from defaults, text
 * fields write into them at each change, and a choice of colour, type or measurement kind stores
 * its value and calls _rebuild(), which lays out the form again from those members. _buildPin()
 * finally turns them into a pin, leaving out what does not belong to the chosen type. The pin
 * itself is not stored here; the one record this code writes is a new, blank defect.
 */
#include "screens/shared/pin_config_dialog.h"

#include "screens/shared/page_targets.h"
#include "services/database/defects_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "utils/natural_order.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcPinDialog, "rovelin.pins")

namespace {

const QColor kBlauw = AppTheme::color(u"accent");

QIcon dot(const QColor &color, int size)
{
    // Twice the pixels with a device pixel ratio of 2 keeps the circle sharp on high-density
    // screens: size 10 gives a 20 x 20 pixmap, still drawn in coordinates from 0 to 10.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, size, size));
    // Painting must have ended before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The look is fixed by `chosen` when the chip is made and does not follow later clicks. A click
// therefore has to lead to _rebuild(), which makes new chips with the right one coloured.
QPushButton *choiceChip(const QString &text, bool chosen, QWidget *parent, const QIcon &icon = QIcon())
{
    auto *chip = new QPushButton(icon, text, parent);
    chip->setCheckable(true);
    chip->setChecked(chosen);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(
        chosen ? QStringLiteral("QPushButton { background: %1; color: white; border-radius: 14px;"
                                " padding: 4px 12px; border: 1px solid %1; }")
                     .arg(kBlauw.name())
               : AppTheme::css(u"QPushButton { background: transparent; color: @grey800;"
                               " border-radius: 14px; padding: 4px 12px; border: 1px solid @grey400; }"));
    return chip;
}

} // namespace

// The order of this list is the order of the colour buttons. The codes are what the pin stores,
// the names what the user reads.
const std::vector<std::pair<QString, QString>> &PinConfigDialog::kleuren()
{
    static const std::vector<std::pair<QString, QString>> list = {
        {QStringLiteral("Rd"), QStringLiteral("Rood")},  {QStringLiteral("Or"), QStringLiteral("Oranje")},
        {QStringLiteral("Ge"), QStringLiteral("Geel")},  {QStringLiteral("Bl"), QStringLiteral("Blauw")},
        {QStringLiteral("Pa"), QStringLiteral("Paars")}, {QStringLiteral("Gr"), QStringLiteral("Grijs")},
    };
    return list;
}

QColor PinConfigDialog::_defectColor(const QString &classification)
{
    // A separate table from kleuren(): it knows "I" and has no "Gr". A classification that is not
    // in it gets the grey of the fallback below.
    static const QHash<QString, QRgb> colors = {
        {QStringLiteral("Rd"), 0xFFE53935}, {QStringLiteral("Or"), 0xFFFF9800},
        {QStringLiteral("Ge"), 0xFFFDD835}, {QStringLiteral("Bl"), 0xFF1E88E5},
        {QStringLiteral("Pa"), 0xFF8E24AA}, {QStringLiteral("I"), 0xFF546E7A},
    };
    return QColor::fromRgba(colors.value(classification, 0xFF9E9E9E));
}

QString PinConfigDialog::defectText(const Defect &defect)
{
    // A defect without a description is named by its location. A text of 55 characters stays
    // whole; one of 56 is cut to 55 and gets the ellipsis.
    const QString text = defect.description().isEmpty() ? defect.location() : defect.description();
    return text.size() > 55 ? text.left(55) + QStringLiteral("…") : text;
}

// The position, colour and number passed in count for a new pin only; an existing pin keeps its
// own. `pin` has been moved from once the body runs, so the body reads m_pin.
PinConfigDialog::PinConfigDialog(qint64 inspectionId, qint64 tekeningId, std::optional<TekeningPin> pin,
                                 double x, double y, const QString &kleur, qint64 volgnummer,
                                 ScreenServices services, QWidget *parent)
    : QDialog(parent), m_inspectionId(inspectionId), m_tekeningId(tekeningId), m_pin(std::move(pin)), m_x(x),
      m_y(y), m_volgnummer(volgnummer), m_services(services), m_db(services.stores)
{
    setObjectName(QStringLiteral("pinConfigDialog"));
    setWindowTitle(m_pin ? QStringLiteral("Pin bewerken") : QStringLiteral("Nieuwe pin"));
    m_kleur = m_pin ? m_pin->kleur() : kleur;
    m_type = m_pin ? m_pin->type() : QStringLiteral("notitie");
    m_defectId = m_pin ? m_pin->defectId() : std::nullopt;
    // An existing pin that is not a measurement can have no kind, so an empty one also falls back
    // to "Zi". The measurement fields then start with a valid choice when the user switches type.
    m_metingType = m_pin && !m_pin->metingType().isEmpty() ? m_pin->metingType() : QStringLiteral("Zi");
    const QString waarde = m_pin ? m_pin->metingWaarde() : QString();
    if (m_metingType == QLatin1String("Zi+Zs")) {
        // The two values are stored as one text with a bar between them: "0.35|0.52" gives 0.35
        // and 0.52. If the bar is missing, value(1) is an empty string and the second field starts
        // empty.
        const QStringList parts = waarde.split(QLatin1Char('|'));
        m_waarde1 = parts.value(0);
        m_waarde2 = parts.value(1);
    } else {
        m_waarde1 = waarde;
    }
    // An empty stored unit is replaced by Ω when the pin is opened again.
    m_eenheid = m_pin && !m_pin->metingEenheid().isEmpty() ? m_pin->metingEenheid() : QStringLiteral("Ω");
    m_label = m_pin ? m_pin->label() : QString();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    auto *title = new QLabel(windowTitle(), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    title->setFont(titleFont);
    layout->addWidget(title);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The fields take the dialog's width; they never run past its right edge.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget;
    // _rebuild() takes this layout from m_body and casts it to QVBoxLayout, so it must exist
    // before the first rebuild and stay of that type.
    new QVBoxLayout(m_body);
    // The scroll area takes ownership of m_body, which is why it was created without a parent.
    scroll->setWidget(m_body);
    layout->addWidget(scroll, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Annuleren"), this);
    cancel->setProperty("variant", QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_confirm = new QPushButton(m_pin ? QStringLiteral("Opslaan") : QStringLiteral("Plaatsen"), this);
    // Enter confirms the dialog when no other button takes the key.
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    setMinimumWidth(440);
    resize(480, 560);

    // Comes last because it ends in _rebuild(), which needs m_body and all the values set above.
    // This call also fills the form for the first time.
    _loadDefects();
}

CustomTextField *PinConfigDialog::field(const QString &objectName) const
{
    // The result is good until the next _rebuild(), which replaces the fields; do not keep the
    // pointer across a change of colour, type or measurement kind.
    return m_body->findChild<CustomTextField *>(objectName);
}

void PinConfigDialog::setKleur(const QString &code)
{
    // What the user has typed survives the rebuild, because the fields have already written it to
    // the members from which the new ones are filled.
    m_kleur = code;
    _rebuild();
}

void PinConfigDialog::setType(const QString &type)
{
    // Values that belong to the previous type are kept, so switching back brings them back.
    // _buildPin() leaves them out if another type is finally chosen.
    m_type = type;
    _rebuild();
}

void PinConfigDialog::setMetingType(const QString &metingType)
{
    // The first value is shared by all kinds: a number typed under "Zi" stays in place when the
    // user switches to "Zs". The second is kept too, but is shown and stored only for "Zi+Zs".
    m_metingType = metingType;
    _rebuild();
}

void PinConfigDialog::_loadDefects()
{
    try {
        // Also called after a new defect was made, so that the list contains it.
        m_defects = m_db.defects().getDefects(m_inspectionId);
        m_defectsLoading = false;
    } catch (const std::exception &e) {
        // The defect section keeps its progress indicator.
        showFailure(this, lcPinDialog, "Constateringen niet gelezen:", e, loadFailedPhrase());
    }
    // Runs after a failure as well, otherwise the dialog would open without any fields.
    _rebuild();
}

void PinConfigDialog::_rebuild()
{
    QLayout *old = m_body->layout();
    // takeAt() hands over the layout item, which has to be deleted here; the widget inside it is a
    // separate object.
    while (QLayoutItem *item = old->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            // Deletion waits for the event loop, since a rebuild usually starts in the click
            // handler of a button that is itself being replaced. Deleting that button at once
            // would destroy it while its signal is still running. Hiding it first keeps it off the
            // screen until then.
            w->deleteLater();
        }
        delete item;
    }
    auto *layout = static_cast<QVBoxLayout *>(old);
    // These two exist only in the defect form. They are cleared here so that no pointer to a
    // replaced widget remains when another type is built.
    m_defectCombo = nullptr;
    m_newDefectButton = nullptr;
    _buildKleurSection(layout);
    _buildTypeSection(layout);
    _buildTypeFields(layout);
    layout->addStretch(1);
}

void PinConfigDialog::_buildKleurSection(QVBoxLayout *layout)
{
    // Heading and buttons share one section widget, so _rebuild() takes them away together by
    // removing that widget.
    auto *section = new QWidget(m_body);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 8);
    column->addWidget(heading(QStringLiteral("Kleur"), section));
    auto *row = new QHBoxLayout;
    for (const auto &[code, name] : kleuren()) {
        const bool chosen = code == m_kleur;
        auto *button = new QPushButton(section);
        button->setObjectName(QStringLiteral("kleur_") + code);
        button->setToolTip(name);
        button->setCursor(Qt::PointingHandCursor);
        // The corner radius below is half the size, 18 for the chosen button and 15 for the
        // others, which makes both round.
        const int size = chosen ? 36 : 30;
        button->setFixedSize(size, size);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border-radius: %2px; border: %3; }")
                .arg(QColor::fromRgba(TekeningPin::getColor(code)).name())
                .arg(size / 2)
                .arg(chosen ? AppTheme::css(u"3px solid @textPrimary")
                            : QStringLiteral("1.5px solid white")));
        // The click goes through setKleur(), so the larger size, the border and the bold name move
        // to the new choice with the rebuild.
        connect(button, &QPushButton::clicked, this, [this, code = code] { setKleur(code); });
        auto *cell = new QVBoxLayout;
        cell->addWidget(button, 0, Qt::AlignHCenter);
        auto *label = new QLabel(name, section);
        QFont font = label->font();
        font.setBold(chosen);
        font.setPixelSize(11);
        label->setFont(font);
        cell->addWidget(label, 0, Qt::AlignHCenter);
        row->addLayout(cell);
    }
    row->addStretch(1);
    column->addLayout(row);
    layout->addWidget(section);
}

void PinConfigDialog::_buildTypeSection(QVBoxLayout *layout)
{
    auto *section = new QWidget(m_body);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 8);
    column->addWidget(heading(QStringLiteral("Type"), section));
    auto *row = new QHBoxLayout;
    // Stored value, text on the chip and icon name. The stored values are compared literally in
    // _buildTypeFields() and _buildPin(), so a change here must be made there too.
    const std::vector<std::tuple<QString, QString, QString>> types = {
        {QStringLiteral("notitie"), QStringLiteral("Notitie"), QStringLiteral("description")},
        {QStringLiteral("constatering"), QStringLiteral("Constatering"), QStringLiteral("warning")},
        {QStringLiteral("meting"), QStringLiteral("Meetwaarde"), QStringLiteral("electrical")},
    };
    for (const auto &[value, text, icon] : types) {
        const bool chosen = value == m_type;
        auto *chip = choiceChip(text, chosen, section,
                                screenIcon(icon, chosen ? QColor(Qt::white) : AppTheme::color(u"grey800")));
        chip->setObjectName(QStringLiteral("type_") + value);
        // The value is copied into the lambda, because `types` is a local that is gone by the time
        // the chip is clicked.
        connect(chip, &QPushButton::clicked, this, [this, value = value] { setType(value); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    column->addLayout(row);
    layout->addWidget(section);
}

void PinConfigDialog::_buildTypeFields(QVBoxLayout *layout)
{
    // A type that is neither of the first two gets the note form, an unknown one included; its
    // value in m_type is left as it is.
    if (m_type == QLatin1String("meting"))
        _buildMetingFields(layout);
    else if (m_type == QLatin1String("constatering"))
        _buildConstateringFields(layout);
    else
        _buildNotitieFields(layout);
}

// `value` gives the field its starting text and receives each change, so it must point to a member
// of the dialog that outlives the field, not to a local of the caller.
CustomTextField *PinConfigDialog::_textField(const QString &objectName, const QString &label, QString *value,
                                             int lines, bool decimal, const QString &suffix)
{
    CustomTextField::Config config;
    config.label = label;
    config.text = *value;
    config.maxLines = lines;
    if (lines > 1)
        config.keyboardType = CustomTextField::KeyboardType::Multiline;
    if (decimal) {
        // A number keyboard where there is one; any text is accepted.
        config.textCapitalization = CustomTextField::TextCapitalization::None;
    }
    if (!suffix.isEmpty()) {
        auto *unit = new QLabel(suffix);
        config.suffixIcon = unit;
    }
    // Writing through at each change, and not when the dialog closes, is what lets _rebuild()
    // discard a field without losing its text.
    config.onChanged = [value](const QString &text) { *value = text; };
    auto *field = new CustomTextField(config, m_body);
    field->setObjectName(objectName);
    return field;
}

void PinConfigDialog::_buildNotitieFields(QVBoxLayout *layout)
{
    // m_label is shared by the three forms under different captions, so a note typed here returns
    // as the explanation of a measurement or defect.
    layout->addWidget(
        _textField(QStringLiteral("label"), QStringLiteral("Omschrijving (optioneel)"), &m_label, 2));
}

void PinConfigDialog::_buildMetingFields(QVBoxLayout *layout)
{
    auto *section = new QWidget(m_body);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Meettype"), section));
    auto *row = new QHBoxLayout;
    // The first text is stored and compared, the second shown: the pair is kept as "Zi+Zs" but
    // reads "Zi en Zs".
    const std::vector<std::pair<QString, QString>> kinds = {
        {QStringLiteral("Zi"), QStringLiteral("Zi")},
        {QStringLiteral("Zs"), QStringLiteral("Zs")},
        {QStringLiteral("Zi+Zs"), QStringLiteral("Zi en Zs")},
        {QStringLiteral("Overig"), QStringLiteral("Overig")},
    };
    for (const auto &[value, text] : kinds) {
        auto *chip = choiceChip(text, value == m_metingType, section);
        chip->setObjectName(QStringLiteral("meting_") + value);
        connect(chip, &QPushButton::clicked, this, [this, value = value] { setMetingType(value); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    column->addLayout(row);
    layout->addWidget(section);

    auto *values = new QHBoxLayout;
    // The branches use the same tests as _buildPin(), so the fields on show match what is stored:
    // two values in ohms, one value with a free unit, or one value in ohms.
    if (m_metingType == QLatin1String("Zi+Zs")) {
        values->addWidget(_textField(QStringLiteral("waarde1"), QStringLiteral("Zi waarde"), &m_waarde1, 1,
                                     true, QStringLiteral("Ω")));
        values->addWidget(_textField(QStringLiteral("waarde2"), QStringLiteral("Zs waarde"), &m_waarde2, 1,
                                     true, QStringLiteral("Ω")));
    } else if (m_metingType == QLatin1String("Overig")) {
        // Value and unit share the width 3 to 2.
        values->addWidget(
            _textField(QStringLiteral("waarde1"), QStringLiteral("Waarde"), &m_waarde1, 1, true), 3);
        values->addWidget(_textField(QStringLiteral("eenheid"), QStringLiteral("Eenheid"), &m_eenheid), 2);
    } else {
        // The caption is made from the kind itself, giving "Zi waarde" or "Zs waarde".
        values->addWidget(_textField(QStringLiteral("waarde1"), m_metingType + QStringLiteral(" waarde"),
                                     &m_waarde1, 1, true, QStringLiteral("Ω")));
    }
    layout->addLayout(values);
    layout->addWidget(
        _textField(QStringLiteral("label"), QStringLiteral("Toelichting (optioneel)"), &m_label));
}

void PinConfigDialog::_buildConstateringFields(QVBoxLayout *layout)
{
    // Until the list has been read, the link cannot be checked against it, so m_defectId is left
    // alone and no choice is offered.
    if (m_defectsLoading) {
        layout->addWidget(new QLabel(QStringLiteral("Laden…"), m_body));
        return;
    }
    // A linked defect that is no longer in the list is let go. Otherwise the box would show no
    // link while _buildPin() still stored the old id.
    if (m_defectId && std::none_of(m_defects.begin(), m_defects.end(),
                                   [&](const Defect &d) { return d.id() == m_defectId; }))
        m_defectId.reset();
    if (m_defects.empty()) {
        auto *notice = new QLabel(
            QStringLiteral("Geen constateringen gevonden. Maak hieronder een nieuwe aan."), m_body);
        notice->setObjectName(QStringLiteral("geenConstateringen"));
        notice->setWordWrap(true);
        notice->setStyleSheet(AppTheme::css(u"background: @amber50; border-radius: 6px; padding: 10px;"));
        layout->addWidget(notice);
    } else {
        layout->addWidget(new QLabel(QStringLiteral("Selecteer constatering"), m_body));
        m_defectCombo = new QComboBox(m_body);
        m_defectCombo->setObjectName(QStringLiteral("constateringCombo"));
        m_defectCombo->setFocusPolicy(Qt::StrongFocus);
        // As wide as the dialog, not as its longest entry: the entries elide, the open list shows
        // them whole.
        m_defectCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_defectCombo->setMinimumContentsLength(12);
        m_defectCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // This entry carries no data, which the handler below reads as no link. As the first one
        // added it is also the current entry until a linked defect is found.
        m_defectCombo->addItem(QStringLiteral("— Geen koppeling —"));
        // Sorted by the same text that is shown, but before it is cut to 55 characters, so long
        // descriptions that begin alike still fall in order.
        const std::vector<Defect> sorted = alfabetisch(m_defects, [](const Defect &d) {
            return d.description().isEmpty() ? d.location() : d.description();
        });
        for (const Defect &defect : sorted) {
            m_defectCombo->addItem(dot(_defectColor(defect.classification()), 10), defectText(defect),
                                   defect.id() ? QVariant(*defect.id()) : QVariant());
            // The entry was just added, so its index is the count minus one. Testing the id first
            // keeps a defect without one from matching an empty link.
            if (defect.id() && defect.id() == m_defectId)
                m_defectCombo->setCurrentIndex(m_defectCombo->count() - 1);
        }
        // `activated` comes only from a choice by the user, unlike currentIndexChanged, so filling
        // the box and setting its index does not touch m_defectId.
        connect(m_defectCombo, &QComboBox::activated, this, [this](int index) {
            const QVariant id = m_defectCombo->itemData(index);
            m_defectId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        });
        layout->addWidget(m_defectCombo);
    }
    m_newDefectButton = new QPushButton(screenIcon(QStringLiteral("add")),
                                        QStringLiteral("Nieuwe constatering aanmaken"), m_body);
    m_newDefectButton->setObjectName(QStringLiteral("nieuweConstatering"));
    // A rebuild during the creation of a defect makes a new button, which must start disabled too.
    m_newDefectButton->setEnabled(!m_creating);
    connect(m_newDefectButton, &QPushButton::clicked, this, [this] { _createNewDefect(); });
    layout->addWidget(m_newDefectButton, 0, Qt::AlignLeft);
    layout->addWidget(
        _textField(QStringLiteral("label"), QStringLiteral("Extra toelichting (optioneel)"), &m_label, 2));
}

// Inserts a blank defect, opens its page on top and links it to the pin when that page closes.
// m_creating blocks a second start until `done` has run, so repeated clicks do not add more
// records.
void PinConfigDialog::_createNewDefect()
{
    if (m_creating)
        return;
    m_creating = true;
    if (m_newDefectButton)
        m_newDefectButton->setEnabled(false);
    qint64 id = 0;
    try {
        // The record has to exist before the page opens, because the page is given its id.
        id = m_db.defects().insertDefect(Defect(m_inspectionId));
    } catch (const std::exception &e) {
        // The button stays disabled until the dialog closes.
        showFailure(this, lcPinDialog, "Constatering niet aangemaakt:", e,
                    QStringLiteral("Aanmaken mislukt: "));
        return;
    }
    Navigator *navigator = Navigator::of(parentWidget());
    QPointer<PinConfigDialog> self(this);
    // The result of the page is ignored: the new defect is linked however the page was closed. If
    // the dialog has gone in the meantime, nothing is done.
    auto done = [self, id](const QVariant &) {
        if (!self)
            return;
        // The id and the flag are set before _loadDefects(), because the rebuild at its end
        // selects the defect in the box and decides from m_creating whether the button is enabled.
        self->m_defectId = id;
        self->m_creating = false;
        self->_loadDefects();
        self->show();
        self->raise();
    };
    if (!navigator) {
        // Without a navigator no page can be opened, so the blank defect is linked right away and
        // the dialog stays in view.
        done(QVariant());
        return;
    }
    // The defect page covers the dialog: hidden, its state kept, until that page closes.
    hide();
    navigator->push(PageTargets::of(m_services).defectDetailPage(id, m_inspectionId, m_services), this, done);
}

// Reads the members only, not the widgets, so it gives the same pin whether or not the form is on
// screen.
TekeningPin PinConfigDialog::_buildPin() const
{
    TekeningPin::Fields f;
    // An existing pin keeps its id, and further down its number and position; a new one has no id
    // yet and takes the values given to the constructor.
    f.id = m_pin ? m_pin->id() : std::nullopt;
    f.kleur = m_kleur;
    f.type = m_type;
    const bool meting = m_type == QLatin1String("meting");
    // A link chosen earlier is dropped when the pin ends up as a note or a measurement, and the
    // kind and value of a measurement are dropped likewise for the other types.
    f.defectId = m_type == QLatin1String("constatering") ? m_defectId : std::nullopt;
    f.metingType = meting ? m_metingType : QString();
    // The counterpart of the split in the constructor: " 0.35 " and "0.52" become "0.35|0.52". The
    // bar is written even when a value is empty, so that the other one keeps its place.
    if (meting && m_metingType == QLatin1String("Zi+Zs"))
        f.metingWaarde = m_waarde1.trimmed() + QLatin1Char('|') + m_waarde2.trimmed();
    else if (meting)
        f.metingWaarde = m_waarde1.trimmed();
    // Only "Overig" has a unit field. A unit typed there and then left for another kind is not
    // stored; Ω is written instead, also for notes and defects.
    f.metingEenheid =
        meting && m_metingType == QLatin1String("Overig") ? m_eenheid.trimmed() : QStringLiteral("Ω");
    f.label = m_label.trimmed();
    f.volgnummer = m_pin ? m_pin->volgnummer() : m_volgnummer;
    return TekeningPin(m_tekeningId, m_pin ? m_pin->x() : m_x, m_pin ? m_pin->y() : m_y, f);
}
