/*
 * Builds the input fields, choices, headers and info blocks that the tabs share, and keeps a
 * registry with the text and widget of each text field by key. On an edit the text goes into the
 * registry first and then to the caller's change callback, from which the context is updated and
 * the refreshers run. Checkboxes and choices have no registry entry: a refresher sets them from
 * the current value. Text fields start from the registry, or from the given value if the key is
 * new, and are not rewritten when the record changes.
 */
#include "screens/fire_alarm/bmi_veld_controls.h"

#include "screens/fire_alarm/brandmeld_installatie_detail_parts.h"
#include "widgets/app_theme.h"
#include "widgets/autocomplete_text_field.h"
#include "widgets/chip.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/flow_layout.h"
#include "widgets/screen_icons.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

using namespace bmiui;

namespace {

// The signature card: name and date side by side (3 : 2) from 500 px wide, else one below the other.
class OndertekeningKaart : public QFrame
{
public:
    OndertekeningKaart(QWidget *naam, QWidget *datum) : m_naam(naam), m_datum(datum)
    {
        setObjectName(QStringLiteral("bmiKaart"));
        setStyleSheet(AppTheme::css(u"QFrame#bmiKaart { background: white; border: 1px solid @divider; "
                                    "border-radius: 8px; }"));
        m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
        m_layout->setContentsMargins(12, 12, 12, 12);
        m_layout->addWidget(naam);
        m_layout->addWidget(datum);
        _plaats();
    }
    bool naastElkaar() const { return m_layout->direction() == QBoxLayout::LeftToRight; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        _plaats();
    }

private:
    void _plaats()
    {
        const bool breed = width() >= 500;
        const auto richting = breed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // A new layout is already TopToBottom, so without the flag a card that starts narrow would
        // return here and not get its spacing of 8.
        if (m_layout->direction() == richting && m_geplaatst)
            return;
        m_geplaatst = true;
        m_layout->setDirection(richting);
        m_layout->setSpacing(breed ? 12 : 8);
        // Example at 500 px: after margins of 24 and spacing of 12 some 464 px remain, shared as
        // about 278 and 186 if the fields' minimum widths allow.
        m_layout->setStretchFactor(m_naam, breed ? 3 : 0);
        m_layout->setStretchFactor(m_datum, breed ? 2 : 0);
        // Laid out again now, and the column around it makes room for the new height.
        m_layout->activate();
        updateGeometry();
    }

    QWidget *m_naam;
    QWidget *m_datum;
    QBoxLayout *m_layout;
    bool m_geplaatst = false;
};

// A multi-line field grows with its text from 2 to 6 lines.
void groeiMeeMetTekst(CustomTextField *field)
{
    // Without a plain text edit there is nothing to grow; _tekstVeld calls this for single-line
    // fields too.
    QPlainTextEdit *edit = field->plainTextEdit();
    if (!edit)
        return;
    auto pas = [edit] {
        const QFontMetrics metrics(edit->font());
        const int margin = int(edit->document()->documentMargin());
        // The document layout of a QPlainTextEdit measures its height in lines, not pixels, so the
        // value can be clamped directly: 1 line gives 2, 4 gives 4 and 9 gives 6.
        const int regels = std::clamp(int(edit->document()->size().height()), 2, 6);
        edit->setFixedHeight(metrics.lineSpacing() * regels + 2 * margin + 2);
    };
    QObject::connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                     edit, pas);
    pas();
}

// The date format of every date field.
QString datumFormaat()
{
    return QStringLiteral("dd-MM-yyyy");
}

} // namespace

BmiVeldControls::BmiVeldControls(BmiTabContext &context, const QStringList &inspectorNames, QWidget *page)
    : m_context(context), m_inspectorNames(inspectorNames), m_page(page)
{
}

void BmiVeldControls::clear()
{
    // After this a field made under a known key starts from its given value again, not from the
    // text typed before.
    m_controllers.clear();
}

void BmiVeldControls::_setVeld(const QString &key, const QString &text)
{
    if (m_context.record())
        m_context._update(m_context.record()->metVeld(key, text));
}

// ---- Controller registry

QString BmiVeldControls::_ctrl(const QString &key, const QString &initial)
{
    // A text already held wins over `initial`. When a tab is built again, its fields thus show
    // what was typed last, even if the value passed in differs.
    auto it = m_controllers.find(key);
    if (it == m_controllers.end())
        it = m_controllers.insert(key, Controller{initial, {}});
    return it->text;
}

void BmiVeldControls::_resetControllers(const QString &prefix)
{
    // erase() returns the next entry, so the iterator steps on only when nothing was erased. The
    // match is on the start of the key: veld_ also takes the name and signature date fields.
    for (auto it = m_controllers.begin(); it != m_controllers.end();) {
        if (it.key().startsWith(prefix))
            it = m_controllers.erase(it);
        else
            ++it;
    }
}

void BmiVeldControls::_zetController(const QString &key, const QString &text)
{
    // A key that was not registered is left alone: no entry is made for it. The text is kept even
    // when the field is gone, so the next one built under this key shows it.
    auto it = m_controllers.find(key);
    if (it != m_controllers.end()) {
        it->text = text;
        if (auto *field = qobject_cast<CustomTextField *>(it->widget.data()))
            field->setText(text);
    }
}

QWidget *BmiVeldControls::_controllerWidget(const QString &key) const
{
    const auto it = m_controllers.constFind(key);
    return it == m_controllers.constEnd() ? nullptr : it->widget.data();
}

// ---- Field controls

QWidget *BmiVeldControls::_tekstVeld(const QString &key, const QString &label, const QString &value,
                                     std::function<void(const QString &)> change, TekstOpties opties)
{
    CustomTextField::Config config;
    config.label = label;
    config.text = _ctrl(key, value);
    config.maxLines = opties.multiline ? 2 : 1;
    if (!opties.eenheid.isEmpty()) {
        auto *eenheid = new QLabel(opties.eenheid);
        eenheid->setObjectName(QStringLiteral("eenheid"));
        eenheid->setStyleSheet(AppTheme::css(u"color: @grey700;"));
        config.suffixIcon = eenheid;
    } else if (opties.suffix) {
        config.suffixIcon = opties.suffix;
    }
    // The registry is filled before change() runs, so anything that reads it during the update
    // finds the new text. The entry is searched and not made, so a key removed by
    // _resetControllers stays removed.
    config.onChanged = [this, key, change = std::move(change)](const QString &text) {
        auto it = m_controllers.find(key);
        if (it != m_controllers.end())
            it->text = text;
        change(text);
    };
    auto *field = new CustomTextField(std::move(config));
    field->setObjectName(key);
    field->setFont(lettertype(field, 14));
    groeiMeeMetTekst(field);
    m_controllers[key].widget = field;
    // Without an error option the field itself is returned, which _datumVeld relies on; with one,
    // the caller gets a box with the field and the error label.
    if (!opties.fout)
        return field;

    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(field);
    auto *fout = tekst(QString(), 12, QFont::Normal, AppTheme::color(u"m3Error"));
    fout->setObjectName(key + QStringLiteral("_fout"));
    column->addWidget(fout);
    const QPointer<QLabel> foutLabel(fout);
    // Runs at once as well, so a field that starts wrong shows its error from the start. The label
    // owns the refresher, which ends with it.
    m_context._opVerandering(fout, [foutLabel, bepaal = opties.fout] {
        if (!foutLabel)
            return;
        const QString text = bepaal();
        foutLabel->setText(text);
        foutLabel->setVisible(!text.isEmpty());
    });
    return box;
}

QWidget *BmiVeldControls::_datumVeld(const QString &key, const QString &label, const QString &value,
                                     std::function<void(const QString &)> change)
{
    auto *kies = new QToolButton;
    kies->setObjectName(key + QStringLiteral("_kies"));
    kies->setIcon(screenIcon(QStringLiteral("calendar")));
    kies->setToolTip(QStringLiteral("Datum kiezen"));
    kies->setAutoRaise(true);
    kies->setFixedSize(24, 24);
    TekstOpties opties;
    opties.suffix = kies;
    // The cast holds because no error option is set here, so _tekstVeld returns the bare field.
    // Setting one would make this a cast to the wrong type.
    auto *field = static_cast<CustomTextField *>(_tekstVeld(key, label, value, change, opties));
    const QPointer<CustomTextField> guard(field);
    QObject::connect(kies, &QToolButton::clicked, m_page, [this, guard, key, change] {
        if (!guard)
            return;
        // The field is read strictly; anything else opens on today.
        const QDate stored = QDate::fromString(guard->text(), datumFormaat());
        // 05-03-2024 opens on that day; 31-02-2024 does not exist and opens on today.
        const QDate initial = stored.isValid() ? stored : QDate::currentDate();
        const QPointer<QWidget> self(m_page);
        const std::optional<QDate> picked =
            DatePickerDialog::pick(m_page, initial, QDate(1980, 1, 1), QDate(2100, 1, 1));
        // The page or the field can be destroyed while the dialog is open, so both are tested
        // before use; no date means that none was picked.
        if (!self || !guard || !picked)
            return;
        const QString text = picked->toString(datumFormaat());
        guard->setText(text);
        // The registry and change() are served here directly, so the result does not hang on
        // setText reporting the new text.
        auto it = m_controllers.find(key);
        if (it != m_controllers.end())
            it->text = text;
        change(text);
    });
    return field;
}

QWidget *BmiVeldControls::_keuze(const QString &label, const QStringList &options,
                                 std::function<QString()> value, std::function<void(const QString &)> change)
{
    // Up to five options become chips that are all in view; from six on a dropdown saves room.
    if (options.size() >= 6) {
        CustomDropdown::Config config;
        config.label = label;
        const QString huidig = value();
        // A stored value that is not among the options shows as no choice; the record itself is
        // not touched.
        config.value = options.contains(huidig) ? std::optional<QString>(huidig) : std::nullopt;
        config.items = options;
        config.onChanged = change;
        auto *dropdown = new CustomDropdown(std::move(config));
        const QPointer<CustomDropdown> guard(dropdown);
        m_context._opVerandering(dropdown, [guard, options, value] {
            if (!guard)
                return;
            const QString v = value();
            guard->setValue(options.contains(v) ? std::optional<QString>(v) : std::nullopt);
        });
        return dropdown;
    }
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("keuze"));
    box->setProperty("label", label);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    column->addWidget(tekst(label, 13));
    auto *chips = new QWidget(box);
    auto *flow = new FlowLayout(chips, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    QList<QPointer<FilterChip>> alle;
    for (const QString &option : options) {
        auto *chip = new FilterChip(option, false, chips);
        chip->setObjectName(QStringLiteral("chip_") + option);
        flow->addWidget(chip);
        alle << chip;
        // Clicking the selected chip unchecks it and sends an empty text, which clears the choice.
        // The chip chosen before is unchecked by the refresher below, once value() gives the new
        // choice.
        QObject::connect(chip, &QPushButton::clicked, m_page,
                         [option, change](bool checked) { change(checked ? option : QString()); });
    }
    column->addWidget(chips);
    m_context._opVerandering(box, [alle, options, value] {
        const QString v = value();
        for (int i = 0; i < alle.size(); ++i) {
            // alle[i] belongs to options[i], as both are in the same order. Only chips whose state
            // differs are set.
            if (alle[i] && alle[i]->isChecked() != (options[i] == v))
                alle[i]->setChecked(options[i] == v);
        }
    });
    return box;
}

QWidget *BmiVeldControls::_veld(const BmiVeld &veld)
{
    const QString key = veld.sleutel;
    const QString value = m_context.record() ? m_context.record()->veld(key) : QString();
    auto zet = [this, key](const QString &text) { _setVeld(key, text); };
    switch (veld.type) {
    case BmiVeldType::text:
    case BmiVeldType::multiline: {
        TekstOpties opties;
        opties.multiline = veld.type == BmiVeldType::multiline;
        opties.eenheid = veld.eenheid;
        return _tekstVeld(QStringLiteral("veld_") + key, veld.label, value, zet, opties);
    }
    case BmiVeldType::date:
        return _datumVeld(QStringLiteral("veld_") + key, veld.label, value, zet);
    case BmiVeldType::check: {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->addWidget(tekst(veld.label, 14), 1);
        auto *box = new QCheckBox(row);
        box->setObjectName(QStringLiteral("veld_") + key);
        box->setAccessibleName(veld.label);
        layout->addWidget(box);
        // clicked does not fire on the setChecked below, as toggled would; a refresh therefore
        // does not write to the record.
        QObject::connect(box, &QCheckBox::clicked, m_page, [this, key](bool checked) {
            // Unticked is stored as an empty text, not as false, and the refresher compares with
            // exactly true.
            _setVeld(key, checked ? QStringLiteral("true") : QString());
        });
        const QPointer<QCheckBox> guard(box);
        m_context._opVerandering(box, [this, guard, key] {
            if (guard && m_context.record())
                guard->setChecked(m_context.record()->veld(key) == QLatin1String("true"));
        });
        return row;
    }
    case BmiVeldType::choice:
        break;
    }
    return _keuze(
        veld.label, veld.opties,
        [this, key] { return m_context.record() ? m_context.record()->veld(key) : QString(); }, zet);
}

QWidget *BmiVeldControls::_naamVeld(const QString &key, const QString &label)
{
    const QString ctrlKey = QStringLiteral("veld_") + key;
    AutocompleteTextField::Config config;
    config.label = label;
    config.suggestions = m_inspectorNames;
    config.text = _ctrl(ctrlKey, m_context.record() ? m_context.record()->veld(key) : QString());
    config.onChanged = [this, key, ctrlKey](const QString &text) {
        auto it = m_controllers.find(ctrlKey);
        if (it != m_controllers.end())
            it->text = text;
        _setVeld(key, text);
    };
    auto *field = new AutocompleteTextField(std::move(config));
    field->setObjectName(ctrlKey);
    m_controllers[ctrlKey].widget = field;
    return field;
}

QWidget *BmiVeldControls::_ondertekening(const QString &nameKey, const QString &dateKey,
                                         const QString &nameLabel)
{
    QWidget *naam = _naamVeld(nameKey, nameLabel);
    QWidget *datum = _datumVeld(QStringLiteral("veld_") + dateKey,
                                m_context.teksten().label(QStringLiteral("kolom_datum")),
                                m_context.record() ? m_context.record()->veld(dateKey) : QString(),
                                [this, dateKey](const QString &text) { _setVeld(dateKey, text); });
    auto *card = new OndertekeningKaart(naam, datum);
    card->setProperty("ondertekening", nameKey);
    return card;
}

QWidget *BmiVeldControls::_kop(const QString &title, const QString &subtitle, QWidget *trailing)
{
    auto *kop = new QWidget;
    kop->setObjectName(QStringLiteral("kop"));
    auto *row = new QHBoxLayout(kop);
    row->setContentsMargins(0, 8, 0, 4);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *titel = tekst(title, 16, QFont::Bold, AppTheme::color(u"accent"));
    titel->setObjectName(QStringLiteral("kopTitel"));
    column->addWidget(titel);
    // Made even without a subtitle, so that a caller such as _sectieKop can look it up by name and
    // show it once there is text.
    auto *onder = grijs(subtitle, 13);
    onder->setObjectName(QStringLiteral("kopOndertitel"));
    onder->setVisible(!subtitle.isEmpty());
    column->addWidget(onder);
    row->addLayout(column, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    return kop;
}

QWidget *BmiVeldControls::_info(const QString &text)
{
    auto *box = tekst(text, 12.5);
    // The style below selects on this name; changing one without the other loses the background
    // and padding.
    box->setObjectName(QStringLiteral("info"));
    box->setStyleSheet(
        AppTheme::css(u"QLabel#info { background: @blue50; border-radius: 8px; padding: 12px; }"));
    return box;
}
