/*
 * Shows a list of measurements as editable lines and keeps three things in step: the database, the
 * list m_rows and the widgets in m_lines, which are looked up by row id. Each change goes to the
 * database first, and the list and widgets follow only when that write succeeded. Edits run from a
 * field's callback to _saveRow, which reads all fields of the line back into a measurement.
 * Adding, copying and deleting touch just the one line concerned, so the other fields keep their
 * focus and cursor.
 */
#include "screens/solar/solar_string_table.h"

#include "l10n/app_localizations.h"
#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/screen_icons.h"
#include "widgets/sideways_scroll_area.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSolarStrings, "rovelin.solar.strings")

namespace {

// Header labels and text fields share this width, which is what keeps the columns aligned.
constexpr int kCellWidth = 96;
constexpr int kButtonWidth = 36;

// The order must match the texts listed in RowControllers::from and the indexes read in
// RowControllers::apply. A new column means changing all three and kCount.
const char *const kHeaders[RowControllers::kCount] = {
    "Streng", "Aantal pan.", "Instraling\nW/m²", "Cel/\nbuiten °C", "Uoc\n(VDC)", "Isc\n[A]", "Riso\n[MΩ]",
};

QToolButton *roundButton(const QString &icon, const QColor &color, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(screenIcon(icon, color));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setFixedWidth(kButtonWidth);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// ---- RowControllers ----

RowControllers RowControllers::from(const SolarStringMeasurement &m, const std::function<void()> &onChanged,
                                    QWidget *parent)
{
    // The position in this array becomes the index of the field: 0 for strang up to 6 for riso.
    // apply() relies on the same numbering.
    const QString texts[kCount] = {m.strang(), m.panelCount(), m.irradiation(), m.cellTemp(),
                                   m.uoc(),    m.isc(),        m.riso()};
    RowControllers controllers;
    for (int i = 0; i < kCount; ++i) {
        CustomTextField::Config config;
        config.text = texts[i];
        // The new text is dropped because the callback takes no argument; the receiver reads all
        // the fields again through apply().
        config.onChanged = [onChanged](const QString &) { onChanged(); };
        auto *field = new CustomTextField(std::move(config), parent);
        field->setFixedWidth(kCellWidth);
        field->setObjectName(QStringLiteral("stringField%1").arg(i));
        controllers.fields[size_t(i)] = field;
    }
    return controllers;
}

SolarStringMeasurement RowControllers::apply(const SolarStringMeasurement &m) const
{
    // Just the seven texts are set here, so the id and the other values come from the measurement
    // passed in.
    SolarStringMeasurementChanges c;
    c.strang = fields[0]->text();
    c.panelCount = fields[1]->text();
    c.irradiation = fields[2]->text();
    c.cellTemp = fields[3]->text();
    c.uoc = fields[4]->text();
    c.isc = fields[5]->text();
    c.riso = fields[6]->text();
    return m.copyWith(c);
}

// ---- Table ----

SolarStringTable::SolarStringTable(qint64 inverterId, std::vector<SolarStringMeasurement> measurements,
                                   Stores &db, QWidget *parent)
    : QWidget(parent), m_inverterId(inverterId), m_db(db), m_rows(std::move(measurements))
{
    setObjectName(QStringLiteral("solarStringTable"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_empty = new QLabel(QStringLiteral("Nog geen strengmetingen."), this);
    m_empty->setObjectName(QStringLiteral("stringTableEmpty"));
    m_empty->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
    column->addWidget(m_empty);

    // The lines scroll sideways when they are wider than the editor.
    m_scroll = new SidewaysScrollArea(this);
    auto *inner = new QWidget;
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->setSpacing(4);

    m_header = new QWidget(inner);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(6);
    for (const char *text : kHeaders) {
        auto *label = new QLabel(QString::fromUtf8(text), m_header);
        label->setFixedWidth(kCellWidth);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 12px;"));
        headerRow->addWidget(label);
    }
    // Leaves room above the two buttons at the end of each line: 2 * 36 for the buttons plus the
    // gap of 6 between them makes 78.
    headerRow->addSpacing(2 * kButtonWidth + 6);
    headerRow->addStretch(1);
    innerColumn->addWidget(m_header);
    auto *divider = new QFrame(inner);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("stringTableDivider"));
    innerColumn->addWidget(divider);
    m_linesLayout = new QVBoxLayout;
    m_linesLayout->setSpacing(4);
    innerColumn->addLayout(m_linesLayout);
    m_scroll->setContent(inner);
    column->addWidget(m_scroll);

    m_add = new QPushButton(screenIcon(QStringLiteral("add")), QStringLiteral("Streng toevoegen"), this);
    m_add->setObjectName(QStringLiteral("addStringButton"));
    m_add->setProperty("outlined", true);
    connect(m_add, &QPushButton::clicked, this, [this] { _addRow(); });
    column->addWidget(m_add, 0, Qt::AlignLeft);

    // The index in m_rows doubles as the position in the layout, a match that _addRow and
    // _duplicateRow keep up.
    for (size_t i = 0; i < m_rows.size(); ++i)
        _makeLine(m_rows[i], int(i));
    _updateEmpty();
}

SolarStringTable::~SolarStringTable() = default;

const RowControllers *SolarStringTable::rowFields(qint64 id) const
{
    // The pointer handed out refers to an entry of the map. It survives the adding of other rows
    // but not the deletion of this one.
    const auto it = m_lines.find(id);
    return it == m_lines.end() ? nullptr : &it->second.fields;
}

QToolButton *SolarStringTable::copyButton(qint64 id) const
{
    const auto it = m_lines.find(id);
    return it == m_lines.end() ? nullptr : it->second.copy;
}

QToolButton *SolarStringTable::deleteButton(qint64 id) const
{
    const auto it = m_lines.find(id);
    return it == m_lines.end() ? nullptr : it->second.remove;
}

void SolarStringTable::_makeLine(const SolarStringMeasurement &measurement, int position)
{
    // The id is the key in m_lines and the handle for each callback, so a measurement without one
    // gets no line.
    if (!measurement.id())
        return;
    const qint64 id = *measurement.id();
    Line line;
    // Created without a parent; inserting it into the layout below gives it one.
    line.widget = new QWidget;
    line.widget->setObjectName(QStringLiteral("stringRow"));
    auto *row = new QHBoxLayout(line.widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The callbacks capture the id and not a reference or index, because m_rows moves its elements
    // when rows are added or removed.
    line.fields = RowControllers::from(
        measurement, [this, id] { _saveRow(id); }, line.widget);
    for (CustomTextField *field : line.fields.fields)
        row->addWidget(field);
    line.copy = roundButton(QStringLiteral("copy"), AppTheme::color(u"accent"),
                            QStringLiteral("Dupliceer rij"), line.widget);
    line.copy->setObjectName(QStringLiteral("duplicateStringButton"));
    connect(line.copy, &QToolButton::clicked, this, [this, id] { _duplicateRow(id); });
    line.remove = roundButton(QStringLiteral("delete"), AppTheme::color(u"error"),
                              AppLocalizations::current().isNl() ? QStringLiteral("Verwijderen")
                                                                 : QStringLiteral("Delete"),
                              line.widget);
    line.remove->setObjectName(QStringLiteral("deleteStringButton"));
    connect(line.remove, &QToolButton::clicked, this, [this, id] { _deleteRow(id); });
    row->addWidget(line.copy);
    row->addWidget(line.remove);
    row->addStretch(1);
    // Lines at or after this position move down by one, as the elements of m_rows do on an insert.
    m_linesLayout->insertWidget(position, line.widget);
    m_lines[id] = line;
}

void SolarStringTable::_updateEmpty()
{
    // The header sits inside the scroll area, so an empty list hides the column titles too and
    // leaves the message and the add button.
    const bool empty = m_rows.empty();
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
}

bool SolarStringTable::_saveRow(qint64 id)
{
    // The row is searched by id on each call, since its index may have changed since the callback
    // was made. An unknown id answers false and writes nothing.
    const auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                 [id](const SolarStringMeasurement &m) { return m.id() == id; });
    if (it == m_rows.end())
        return false;
    const auto line = m_lines.find(id);
    // Without a line there are no fields to read, and the row is written as it stands in the list.
    const SolarStringMeasurement updated = line == m_lines.end() ? *it : line->second.fields.apply(*it);
    // The list takes over the new texts only after the write, so after a failure it still holds
    // the last values that were written. The fields keep what the user typed.
    if (!guarded(this, lcSolarStrings, "writing a string measurement failed:", [&] {
            m_db.solar().updateSolarStringMeasurement(updated);
        }))
        return false;
    *it = updated;
    return true;
}

bool SolarStringTable::saveAllRows()
{
    // The ids are collected first and each row is then looked up again by _saveRow. Rows without
    // an id are passed over and do not count as a failure.
    std::vector<qint64> ids;
    for (const SolarStringMeasurement &m : m_rows)
        if (m.id())
            ids.push_back(*m.id());
    for (qint64 id : ids)
        if (!_saveRow(id))
            return false;
    return true;
}

void SolarStringTable::_addRow()
{
    // Starts with just the inverter's id; the user fills in the texts afterwards.
    SolarStringMeasurement measurement(m_inverterId);
    if (!guarded(this, lcSolarStrings, "adding a string measurement failed:", [&] {
            const qint64 id = m_db.solar().insertSolarStringMeasurement(measurement);
            // The line needs the new id, so it is set inside the guarded step. When the insert
            // fails, neither the list nor the screen changes.
            measurement = measurement.copyWith({.id = id});
        }))
        return;
    m_rows.push_back(measurement);
    // The new row is already in the list here, so its index is the size minus one: with two rows
    // before it, the size is 3 and the position 2.
    _makeLine(measurement, int(m_rows.size()) - 1);
    _updateEmpty();
}

void SolarStringTable::_duplicateRow(qint64 id)
{
    // Saving first brings the typed texts into m_rows, from which the copy is taken below.
    if (!_saveRow(id))
        return; // no copy of a row whose write failed
    const auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                 [id](const SolarStringMeasurement &m) { return m.id() == id; });
    if (it == m_rows.end())
        return;
    // Built from a fresh measurement so that just the seven texts carry over; the id stays empty
    // until the insert answers one.
    SolarStringMeasurement copy = SolarStringMeasurement(m_inverterId)
                                      .copyWith({
                                          .id = std::nullopt,
                                          .strang = it->strang(),
                                          .panelCount = it->panelCount(),
                                          .irradiation = it->irradiation(),
                                          .cellTemp = it->cellTemp(),
                                          .uoc = it->uoc(),
                                          .isc = it->isc(),
                                          .riso = it->riso(),
                                      });
    if (!guarded(this, lcSolarStrings, "copying a string measurement failed:", [&] {
            const qint64 newId = m_db.solar().insertSolarStringMeasurement(copy);
            copy = copy.copyWith({.id = newId});
        }))
        return;
    // Directly under its source while the editor is open.
    const int position = int(it - m_rows.begin()) + 1;
    // The position is worked out before this insert because the insert invalidates the iterator. A
    // source at index 1 gives position 2, and the row that was there moves to 3.
    m_rows.insert(m_rows.begin() + position, copy);
    _makeLine(copy, position);
    _updateEmpty();
}

QString SolarStringTable::deleteQuestion(const QString &name)
{
    // A row without a name gets a question that does not quote one, instead of showing empty
    // quotation marks.
    return name.isEmpty()
               ? QStringLiteral("Weet je zeker dat je deze strengmeting definitief wilt verwijderen?")
               : QStringLiteral("Weet je zeker dat je strengmeting \"%1\" definitief wilt verwijderen?")
                     .arg(name);
}

void SolarStringTable::_deleteRow(qint64 id)
{
    const auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                 [id](const SolarStringMeasurement &m) { return m.id() == id; });
    if (it == m_rows.end())
        return;
    const auto line = m_lines.find(id);
    // The question names what the user sees in the field, even when that text was not written.
    // Trimming makes a name of spaces count as empty.
    const QString name =
        line != m_lines.end() ? line->second.fields.fields[0]->text().trimmed() : it->strang().trimmed();
    const bool nl = AppLocalizations::current().isNl();
    // The table can be destroyed while the question is open. The pointer then turns null, and the
    // check after the answer returns before any member is used.
    const QPointer<SolarStringTable> self(this);
    const bool yes =
        ConfirmDialog::ask(this, QStringLiteral("Strengmeting verwijderen"), deleteQuestion(name),
                           nl ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"),
                           nl ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"));
    if (!yes || !self)
        return;
    if (!guarded(this, lcSolarStrings, "deleting a string measurement failed:", [&] {
            m_db.solar().deleteSolarStringMeasurement(id);
        }))
        return;
    // Searched again after the question and the delete, as the line may have changed while the
    // dialog was open.
    const auto gone = m_lines.find(id);
    if (gone != m_lines.end()) {
        // Hiding takes the line off the screen at once. The deletion itself waits for the event
        // loop, because the click of the line's own delete button may still be running.
        gone->second.widget->hide();
        gone->second.widget->deleteLater();
        m_lines.erase(gone);
    }
    // Removes by id instead of through the iterator found earlier, which may no longer be valid
    // after the dialog.
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [id](const SolarStringMeasurement &m) { return m.id() == id; }),
                 m_rows.end());
    _updateEmpty();
}
