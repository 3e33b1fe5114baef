/*
 * Edits one measurement reading, either through a fixed template or as free rows of label, value
 * and unit. The chosen type decides which of two panels is visible: _template() looks it up, and
 * null means free input. Template rows are rebuilt whenever the type changes, while free rows are
 * added and removed singly and survive a switch. Every rebuild must be followed by _updateTabOrder
 * and _fit, since both work from the widgets that exist at that moment. _save gathers the visible
 * panel into m_result, which ask() returns once the modal dialog has ended.
 */
#include "widgets/reading_edit_dialog.h"

#include "widgets/app_theme.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/dialog_room.h"
#include "widgets/screen_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

CustomTextField *
field(const QString &label, const QString &text, QWidget *parent,
      CustomTextField::TextCapitalization caps = CustomTextField::TextCapitalization::Sentences)
{
    CustomTextField::Config config;
    config.label = label;
    config.text = text;
    config.textCapitalization = caps;
    return new CustomTextField(config, parent);
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    return label;
}

QString subTypeLabel(const QString &templateName)
{
    if (templateName == QStringLiteral("RCD"))
        return QStringLiteral("Nominale lekstroom");
    if (templateName == QStringLiteral("Zi/Zs") || templateName == QStringLiteral("Zi/Zs 3 fase"))
        return QStringLiteral("Zekering");
    return QStringLiteral("Spanning");
}

} // namespace

ReadingEditDialog::ReadingEditDialog(const std::optional<MeasurementReading> &reading, QWidget *parent)
    : QDialog(parent)
{
    const QString title = reading ? QStringLiteral("Meting bewerken") : QStringLiteral("Meting toevoegen");
    setWindowTitle(title);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 12);
    auto *titleLabel = new QLabel(title, this);
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(20);
    titleLabel->setFont(titleFont);
    outer->addWidget(titleLabel);

    auto *scroll = m_scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setFixedWidth(420);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);

    auto *first = new QHBoxLayout;
    first->setSpacing(12);
    m_punt = field(QStringLiteral("Puntnummer"), reading ? reading->puntNummer() : QString(), content);
    QStringList types;
    for (const MeasurementTypeTemplate &t : MeasurementTemplates::templates())
        types << t.name;
    types << freeInput;
    CustomDropdown::Config typeConfig;
    typeConfig.label = QStringLiteral("Meting type");
    typeConfig.items = types;
    typeConfig.value = m_chosenType;
    typeConfig.sortItems = true;
    // The callback is handed over before the panels exist; _onCategoryChanged uses both of them,
    // so it can only do its work once the constructor has built them.
    typeConfig.onChanged = [this](const QString &choice) { _onCategoryChanged(choice); };
    m_type = new CustomDropdown(typeConfig, content);
    first->addWidget(m_punt, 1);
    first->addWidget(m_type, 2);
    layout->addLayout(first);

    m_templatePanel = new QWidget(content);
    m_templateLayout = new QVBoxLayout(m_templatePanel);
    m_templateLayout->setContentsMargins(0, 0, 0, 0);
    m_templateLayout->setSpacing(8);
    layout->addWidget(m_templatePanel);

    m_freePanel = new QWidget(content);
    auto *freeLayout = new QVBoxLayout(m_freePanel);
    freeLayout->setContentsMargins(0, 0, 0, 0);
    freeLayout->setSpacing(8);
    m_freeType = field(QStringLiteral("Meting type (vrije tekst)"),
                       reading ? reading->metingType() : QString(), m_freePanel);
    freeLayout->addWidget(m_freeType);
    freeLayout->addWidget(heading(QStringLiteral("Waarden"), m_freePanel));
    m_freeRowsLayout = new QVBoxLayout;
    m_freeRowsLayout->setSpacing(8);
    freeLayout->addLayout(m_freeRowsLayout);
    m_addRow =
        new QPushButton(screenIcon(QStringLiteral("add")), QStringLiteral("Waarde toevoegen"), m_freePanel);
    m_addRow->setProperty("variant", QStringLiteral("text"));
    connect(m_addRow, &QPushButton::clicked, this, [this] { _addRow(); });
    freeLayout->addWidget(m_addRow, 0, Qt::AlignLeft);
    m_noValues = new QLabel(m_freePanel);
    m_noValues->setObjectName(QStringLiteral("noValuesNotice"));
    m_noValues->setWordWrap(true);
    m_noValues->setStyleSheet(AppTheme::css(u"color: @error;"));
    m_noValues->hide();
    freeLayout->addWidget(m_noValues);
    layout->addWidget(m_freePanel);
    layout->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuleren"), this);
    m_save = new QPushButton(QStringLiteral("Opslaan"), this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_save->setProperty("variant", QStringLiteral("text"));
    m_save->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { _save(); });
    outer->addLayout(buttons);

    // Rows are filled after everything else is built, because _addRow ends in _updateTabOrder and
    // _fit, which use the buttons and the scroll area's content.
    const auto match = reading ? MeasurementTemplates::parse(reading->metingType()) : std::nullopt;
    if (match) {
        m_chosenType = match->type.name;
        // The variant must be set before _initTemplateControllers, which uses it as the starting
        // value of the variant dropdown.
        m_chosenSubType = match->variant;
        m_type->setValue(m_chosenType);
        _initTemplateControllers(match->type, reading->waarden());
    } else if (!reading || reading->waarden().isEmpty()) {
        _addRow();
    } else {
        for (const MeasurementValue &value : reading->waarden())
            _addRow(value);
    }
    m_freePanel->setVisible(!_template());
    m_templatePanel->setVisible(_template() != nullptr);
    _updateTabOrder();

    // Horizontal scrolling is off, so the area must be at least as wide as the fixed 420 pixel
    // content; the extra 16 leave space beside it for a vertical scroll bar.
    scroll->setMinimumWidth(420 + 16);
    _fit();
    // Runs once the event loop turns, which is when exec() has begun. The field is also the
    // timer's context object, so nothing is called if it has been deleted by then.
    QTimer::singleShot(0, m_punt, [f = m_punt] { f->editor()->setFocus(); });
}

const MeasurementTypeTemplate *ReadingEditDialog::_template() const
{
    for (const MeasurementTypeTemplate &t : MeasurementTemplates::templates())
        if (t.name == m_chosenType)
            return &t;
    return nullptr;
}

// A new template starts with its first variant and with empty values: what was typed for the
// previous template is dropped with its rows.
void ReadingEditDialog::_onCategoryChanged(const QString &choice)
{
    if (choice.isEmpty())
        return;
    m_chosenType = choice;
    if (const MeasurementTypeTemplate *t = _template()) {
        m_chosenSubType = t->variants.isEmpty() ? std::nullopt : std::optional<QString>(t->variants.first());
        _initTemplateControllers(*t, {});
    } else {
        m_chosenSubType.reset();
        _disposeTemplateControllers();
    }
    m_freePanel->setVisible(!_template());
    m_templatePanel->setVisible(_template() != nullptr);
    _updateTabOrder();
    _fit();
}

// Links each widget to the next, so a chain of A, B, C becomes A to B and B to C. Newly created
// widgets would otherwise come last in the tab order, after the buttons. Both panels are in the
// chain; Tab passes over the hidden one.
void ReadingEditDialog::_updateTabOrder()
{
    QList<QWidget *> chain = {m_punt->editor(), m_type->comboBox()};
    if (m_subType)
        chain << m_subType->comboBox();
    for (const TemplateRow &r : m_templateRows) {
        chain << r.value->editor();
        if (r.unitChoice)
            chain << r.unitChoice->comboBox();
    }
    chain << m_freeType->editor();
    for (const FreeRow &r : m_freeRows)
        chain << r.label->editor() << r.value->editor() << r.unit->editor() << r.remove;
    chain << m_addRow << m_cancel << m_save;
    for (int i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void ReadingEditDialog::_fit()
{
    // The content's own height, up to what the owner's window leaves for it; beyond that it scrolls.
    QWidget *content = m_scroll->widget();
    if (!content)
        return;
    // Without this the size hint could still be that of the layout before rows were added or
    // panels switched.
    content->layout()->activate();
    const int room = dialogRoom(parentWidget()).height() - 160;
    // With a room height of 900 the limit is 740: content of 500 gets 500, content of 1000 gets
    // 740 and scrolls. A room of 200 would leave 40, so the lower bound of 120 applies.
    m_scroll->setMinimumHeight(std::max(120, std::min(content->sizeHint().height(), room)));
    adjustSize();
}

// Deletes the variant dropdown, the heading and the rows at once, so it must not be reached from a
// signal of a widget inside this panel; the type dropdown that triggers it lives outside. The
// lists and m_subType are cleared as well, because _updateTabOrder would otherwise follow pointers
// to deleted widgets.
void ReadingEditDialog::_disposeTemplateControllers()
{
    while (QLayoutItem *item = m_templateLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        delete item;
    }
    m_templateRows.clear();
    m_chosenUnits.clear();
    m_subType = nullptr;
}

void ReadingEditDialog::_initTemplateControllers(const MeasurementTypeTemplate &tmpl,
                                                 const QList<MeasurementValue> &values)
{
    _disposeTemplateControllers();

    CustomDropdown::Config subConfig;
    subConfig.label = subTypeLabel(tmpl.name);
    subConfig.items = tmpl.variants;
    subConfig.value = m_chosenSubType;
    subConfig.sortItems = true;
    // Changing the variant only records it; the rows stay, and with them the values already typed.
    subConfig.onChanged = [this](const QString &choice) { m_chosenSubType = choice; };
    m_subType = new CustomDropdown(subConfig, m_templatePanel);
    m_templateLayout->addWidget(m_subType);
    m_templateLayout->addWidget(heading(QStringLiteral("Waarden"), m_templatePanel));

    for (const MeasurementFieldTemplate &f : tmpl.fields) {
        // Stored values are matched by label, not by position, and the first match counts. A field
        // without a match starts empty.
        const MeasurementValue *match = nullptr;
        for (const MeasurementValue &v : values) {
            if (v.l() == f.label) {
                match = &v;
                break;
            }
        }
        // A stored unit is kept only if the template offers it. With units V and mV, a stored mV
        // stays, while a stored A falls back to V; a field without units gets an empty text.
        const QString unit = match && f.units.contains(match->u()) ? match->u() : f.units.value(0);
        // Filled for single-unit fields too, so _save can read each unit from this one map,
        // whether or not the row has a dropdown.
        m_chosenUnits.insert(f.label, unit);

        auto *row = new QWidget(m_templatePanel);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        auto *label = new QLabel(f.label, row);
        QFont font = label->font();
        font.setPixelSize(13);
        label->setFont(font);
        CustomTextField::Config valueConfig;
        valueConfig.label = QStringLiteral("Waarde");
        valueConfig.text = match ? match->v() : QString();
        valueConfig.keyboardType = CustomTextField::KeyboardType::SignedDecimalNumber;
        valueConfig.textCapitalization = CustomTextField::TextCapitalization::None;
        auto *value = new CustomTextField(valueConfig, row);
        // One of the two unit pointers is set below and the other stays null, which is why
        // _updateTabOrder tests unitChoice.
        TemplateRow entry{f.label, value, nullptr, nullptr};
        QWidget *unitWidget = nullptr;
        if (f.units.size() > 1) {
            CustomDropdown::Config unitConfig;
            unitConfig.items = f.units;
            unitConfig.value = unit;
            unitConfig.sortItems = true;
            // The label is copied into the callback because f exists only during this loop, while
            // the callback runs later.
            unitConfig.onChanged = [this, key = f.label](const QString &choice) {
                m_chosenUnits[key] = choice;
            };
            entry.unitChoice = new CustomDropdown(unitConfig, row);
            unitWidget = entry.unitChoice;
        } else {
            entry.unitText = new QLabel(unit, row);
            entry.unitText->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
            unitWidget = entry.unitText;
        }
        rowLayout->addWidget(label, 2);
        rowLayout->addWidget(value, 3);
        rowLayout->addWidget(unitWidget, 2);
        m_templateLayout->addWidget(row);
        m_templateRows.append(entry);
    }
}

void ReadingEditDialog::_addRow(const MeasurementValue &value)
{
    auto *row = new QWidget(m_freePanel);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    FreeRow entry;
    entry.row = row;
    entry.label = field(QStringLiteral("Label"), value.l(), row);
    entry.value = field(QStringLiteral("Waarde"), value.v(), row);
    entry.unit = field(QStringLiteral("Eenheid"), value.u(), row, CustomTextField::TextCapitalization::None);
    entry.remove = new QToolButton(row);
    entry.remove->setIcon(screenIcon(QStringLiteral("delete"), AppTheme::color(u"error")));
    entry.remove->setToolTip(QStringLiteral("Verwijderen"));
    entry.remove->setAutoRaise(true);
    // The row is identified by its widget, since its index shifts when an earlier row is removed.
    connect(entry.remove, &QToolButton::clicked, this, [this, row] { _removeRow(row); });
    rowLayout->addWidget(entry.label, 3);
    rowLayout->addWidget(entry.value, 3);
    rowLayout->addWidget(entry.unit, 2);
    rowLayout->addWidget(entry.remove);
    m_freeRowsLayout->addWidget(row);
    m_freeRows.append(entry);
    _updateRemoveButtons();
    _updateTabOrder();
    _fit();
}

void ReadingEditDialog::_removeRow(QWidget *row)
{
    // The last row stays, in line with its disabled button.
    if (m_freeRows.size() < 2)
        return;
    for (int i = 0; i < m_freeRows.size(); ++i) {
        if (m_freeRows[i].row == row) {
            m_freeRows.removeAt(i);
            // The click comes from a button inside this row, so deleting the row at once would
            // destroy the sender in the middle of its own signal. Hiding it makes it disappear
            // right away, and it is already out of m_freeRows.
            row->deleteLater();
            row->hide();
            break;
        }
    }
    _updateRemoveButtons();
}

void ReadingEditDialog::_updateRemoveButtons()
{
    // All rows are updated, not just the new one: adding a second row must also enable the button
    // of the first, and going back to one must disable it.
    for (const FreeRow &r : m_freeRows)
        r.remove->setEnabled(m_freeRows.size() >= 2);
}

void ReadingEditDialog::_save()
{
    ReadingEditResult result;
    result.puntNummer = m_punt->text().trimmed();
    const MeasurementTypeTemplate *t = _template();
    if (t && m_chosenSubType) {
        for (const MeasurementFieldTemplate &f : t->fields) {
            QString value;
            for (const TemplateRow &r : m_templateRows)
                if (r.label == f.label)
                    value = r.value->text().trimmed();
            const QString unit = m_chosenUnits.value(f.label, f.units.value(0));
            // Each template field is stored, even when its text is empty, so the saved values keep
            // the template's fields and order.
            result.waarden.append(MeasurementValue(f.label, value, unit.isEmpty() ? f.units.value(0) : unit));
        }
        // Name and variant are joined by one space, so a template RCD with variant 30 mA is stored
        // as "RCD 30 mA". The constructor passes this text to MeasurementTemplates::parse to find
        // the template again, so a change of format must be made on both sides.
        result.metingType = t->name + QLatin1Char(' ') + *m_chosenSubType;
    } else {
        for (const FreeRow &r : m_freeRows) {
            const QString label = r.label->text().trimmed();
            // A row without a label is left out even when it has a value or unit, which can leave
            // the reading without values although something was typed.
            if (label.isEmpty())
                continue;
            result.waarden.append(
                MeasurementValue(label, r.value->text().trimmed(), r.unit->text().trimmed()));
        }
        result.metingType = m_freeType->text().trimmed();
        if (result.waarden.isEmpty() && !m_noValuesTold) {
            // Enter in any field presses "Opslaan": a reading without values is kept only when
            // asked for twice.
            m_noValuesTold = true;
            m_noValues->setText(QStringLiteral(
                "Deze meting heeft nog geen waarden: een waarde telt pas mee als ze een label heeft. "
                "Druk nogmaals op Opslaan om de meting zonder waarden op te slaan."));
            m_noValues->show();
            _fit();
            // There may be no free row at all: a reading opened with a template gets none until
            // the user adds one.
            if (!m_freeRows.isEmpty())
                m_freeRows.first().label->editor()->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Stored before accept() ends the exec() in ask(), which reads the answer right after.
    // Cancelling goes through reject and does not pass here.
    m_result = result;
    accept();
}

std::optional<ReadingEditResult> ReadingEditDialog::ask(QWidget *context,
                                                        const std::optional<MeasurementReading> &reading)
{
    // exec() runs its own event loop, in which the context can be deleted and this dialog, its
    // child, with it. The QPointer is then null, and the caller gets the same empty answer as for
    // no result.
    QPointer<ReadingEditDialog> dialog = new ReadingEditDialog(reading, context);
    dialog->exec();
    if (!dialog)
        return std::nullopt;
    // Copied out before the dialog is handed to deleteLater, so the returned value does not depend
    // on it.
    const auto answer = dialog->answer();
    dialog->deleteLater();
    return answer;
}
