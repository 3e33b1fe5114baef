/*
 * Edits a numbered list of rows and writes each change to the database as it is made. The list
 * m_rows is the source for the screen: _rebuild throws all lines away and draws them again from
 * it, numbers included. Typing in a text field goes through _write without a redraw, while
 * choices, additions, deletions and moves redraw after they succeed. Rows are found by id, and
 * their sequence numbers follow their place in the list, starting at 1. A change reaches m_rows
 * only once its own database write has gone through.
 */
#include "screens/solar/solar_vereffening_table.h"

#include "services/database/solar_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/dialog_room.h"
#include "widgets/guarded.h"
#include "widgets/screen_icons.h"
#include "widgets/sideways_scroll_area.h"
#include "widgets/widget_icons.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSolarVereffening, "rovelin.solar.vereffening")

namespace {

// Column widths in pixels, used by the header labels and by the cells under them. Changing one
// here moves both.
constexpr int kGroep = 104;
constexpr int kOmschrijving = 260;
constexpr int kPick = 32;
constexpr int kLeiding = 104;
constexpr int kRlow = 100;
constexpr int kButton = 36;
constexpr int kGap = 6;

const QColor kGroen = AppTheme::color(u"green600");
const QColor kRood = AppTheme::color(u"error");

// The choices for the two dropdowns, kept as text because the row stores them as text. kMm2 is
// listed from small to large.
const QStringList kTypes = {QStringLiteral("Al"), QStringLiteral("Cu"), QStringLiteral("Cu/Al")};
const QStringList kMm2 = {QStringLiteral("4"),  QStringLiteral("6"),  QStringLiteral("10"),
                          QStringLiteral("16"), QStringLiteral("25"), QStringLiteral("35"),
                          QStringLiteral("50"), QStringLiteral("70"), QStringLiteral("95"),
                          QStringLiteral("120")};

QLabel *headerLabel(const QString &text, int width, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 12px;"));
    return label;
}

// The button is square and its corner radius is half its side, 18 for a side of 36, which makes
// the outline a circle.
QToolButton *circleButton(const QString &icon, const QColor &color, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(screenIcon(icon, color));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(toolTip);
    button->setFixedSize(kButton, kButton);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: %2px; }")
                              .arg(color.name())
                              .arg(kButton / 2));
    return button;
}

// "Kies omschrijving": one option per offered description; nothing when closed otherwise.
std::optional<QString> askOmschrijving(QWidget *owner)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("omschrijvingDialog"));
    dialog.setWindowTitle(QStringLiteral("Kies omschrijving"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *title = new QLabel(QStringLiteral("Kies omschrijving"), &dialog);
    title->setStyleSheet(QStringLiteral("font-size: 18px;"));
    layout->addWidget(title);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("omschrijvingList"));
    list->addItems(SolarVereffeningTable::omschrijvingen());
    list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(list);
    // Stays empty unless an item is taken, so closing the dialog in any other way answers nothing.
    std::optional<QString> chosen;
    const auto take = [&](QListWidgetItem *item) {
        // Connected to both the click and the activation by keyboard. If one action raises both
        // signals, the second sets the same text again.
        if (!item)
            return;
        chosen = item->text();
        dialog.accept();
    };
    QObject::connect(list, &QListWidget::itemClicked, &dialog, take);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, take);
    const QSize room = dialogRoom(owner);
    // At most 420 by 420, and less where there is no room: a room of 360 by 800 gives a dialog of
    // 360 by 420.
    dialog.resize(std::min(420, room.width()), std::min(420, room.height()));
    // Blocks until the dialog closes while events keep being handled, so the owner may be gone
    // when this returns.
    dialog.exec();
    return chosen;
}

} // namespace

const QStringList &SolarVereffeningTable::omschrijvingen()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers.
    static const QStringList texts = {
        QStringLiteral("Van HAR naar gasleiding"),
        QStringLiteral("Van HAR naar waterleiding"),
        QStringLiteral("Van HAR naar constructie"),
        QStringLiteral("Van HAR naar dakconstructie"),
        QStringLiteral("Van HAR naar omvormer"),
        QStringLiteral("Van HAR naar dakrail"),
        QStringLiteral("Tussen omvormers"),
        QStringLiteral("Van HAR naar aardleiding"),
        QStringLiteral("Van HAR naar aardingselektrode"),
    };
    return texts;
}

SolarVereffeningTable::SolarVereffeningTable(qint64 installationId, std::vector<SolarVereffening> rows,
                                             Stores &db, QWidget *parent)
    : QWidget(parent), m_installationId(installationId), m_db(db), m_rows(std::move(rows))
{
    setObjectName(QStringLiteral("solarVereffeningTable"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    // The table scrolls sideways when it is wider than the editor.
    m_scroll = new SidewaysScrollArea(this);
    auto *inner = new QWidget;
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->setSpacing(4);

    // First header line, with the add button at its end.
    auto *first = new QHBoxLayout;
    first->setSpacing(kGap);
    first->addWidget(headerLabel(QStringLiteral("Groep"), kGroep, inner));
    // Spans the text field, the gap and the pick button beside it: 260 + 6 + 32 = 298.
    first->addWidget(headerLabel(QStringLiteral("Omschrijving"), kOmschrijving + kPick + kGap, inner));
    // Spans the two dropdowns for type and cross-section with the gap between them: 2 * 104 + 6 =
    // 214. Their own titles stand in the second header line.
    first->addWidget(headerLabel(QStringLiteral("Leiding"), 2 * kLeiding + kGap, inner));
    first->addWidget(headerLabel(QStringLiteral("Rlow\n[Ω]"), kRlow, inner));
    m_add = circleButton(QStringLiteral("add"), Qt::white, QStringLiteral("Rij toevoegen"), inner);
    m_add->setObjectName(QStringLiteral("addVereffeningButton"));
    // Replaces the outline that circleButton has set with a filled circle, on which the white icon
    // shows.
    m_add->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                             .arg(kGroen.name())
                             .arg(kButton / 2));
    connect(m_add, &QToolButton::clicked, this, [this] { _addVereffening(); });
    first->addWidget(m_add);
    first->addStretch(1);
    innerColumn->addLayout(first);
    // Second header line, under "Leiding".
    auto *second = new QHBoxLayout;
    second->setSpacing(kGap);
    second->addSpacing(kGroep + kGap + kOmschrijving + kPick + kGap);
    second->addWidget(headerLabel(QStringLiteral("Type"), kLeiding, inner));
    second->addWidget(headerLabel(QStringLiteral("L/N/PE\n[mm²]"), kLeiding, inner));
    second->addStretch(1);
    innerColumn->addLayout(second);
    auto *divider = new QFrame(inner);
    divider->setFrameShape(QFrame::HLine);
    innerColumn->addWidget(divider);

    // Placed inside the scroll area under the header, so the column titles and the add button stay
    // visible when there are no rows.
    m_empty = new QLabel(QStringLiteral("Nog geen vereffeningsrijen."), inner);
    m_empty->setObjectName(QStringLiteral("vereffeningEmpty"));
    m_empty->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
    innerColumn->addWidget(m_empty);
    m_linesLayout = new QVBoxLayout;
    m_linesLayout->setSpacing(4);
    innerColumn->addLayout(m_linesLayout);
    m_scroll->setContent(inner);
    column->addWidget(m_scroll);
    _rebuild();
}

const SolarVereffeningTable::Line *SolarVereffeningTable::line(qint64 id) const
{
    // The pointer is good until the next _rebuild, which empties the map. Callers should ask again
    // after a change that redraws.
    const auto it = m_lines.find(id);
    return it == m_lines.end() ? nullptr : &it->second;
}

// Draws the lines again from the list.
void SolarVereffeningTable::_rebuild()
{
    for (auto &[id, old] : m_lines) {
        old.widget->hide();
        old.widget->deleteLater(); // the control that asked may still be on the stack
    }
    // The old entries must go before the new ones are filled in, or a deleted row would keep an
    // entry that points to a widget about to be destroyed.
    m_lines.clear();
    QStringList numbers;
    // Each row can move to any place in the list, so all dropdowns share the numbers 1 up to the
    // row count: three rows give 1, 2 and 3.
    for (size_t i = 1; i <= m_rows.size(); ++i)
        numbers.append(QString::number(i));

    for (const SolarVereffening &row : m_rows) {
        // Each callback finds its row by id, so a row without one could not be edited and is not
        // drawn. It still counts in the numbers above.
        if (!row.id())
            continue;
        const qint64 id = *row.id();
        Line line;
        line.widget = new QWidget;
        line.widget->setObjectName(QStringLiteral("vereffeningRow"));
        auto *layout = new QHBoxLayout(line.widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(kGap);

        // Sorting is off because the numbers are texts, and sorted as text 10 would come before 2.
        // A value that is not a number turns into 0, which _reorderVereffening refuses.
        line.groep = new CustomDropdown(
            {.label = {},
             .value = QString::number(row.volgnummer()),
             .items = numbers,
             .onChanged = [this, id](const QString &k) { _reorderVereffening(id, k.toInt()); },
             .sortItems = false},
            line.widget);
        line.groep->setFixedWidth(kGroep);
        layout->addWidget(line.groep);

        CustomTextField::Config omschrijving;
        omschrijving.text = row.omschrijving();
        // No redraw after the write: it would replace the field in which the user is typing and
        // lose the cursor.
        omschrijving.onChanged = [this, id](const QString &text) { _write(id, {.omschrijving = text}); };
        line.omschrijving = new CustomTextField(std::move(omschrijving), line.widget);
        line.omschrijving->setFixedWidth(kOmschrijving);
        layout->addWidget(line.omschrijving);
        line.pick = new QToolButton(line.widget);
        line.pick->setObjectName(QStringLiteral("pickOmschrijvingButton"));
        line.pick->setIcon(screenIcon(QStringLiteral("arrow_drop_down"), kGroen));
        line.pick->setIconSize(QSize(24, 24));
        line.pick->setFixedWidth(kPick);
        line.pick->setAutoRaise(true);
        line.pick->setToolTip(QStringLiteral("Kies omschrijving"));
        connect(line.pick, &QToolButton::clicked, this, [this, id] { _pickOmschrijving(id); });
        layout->addWidget(line.pick);

        line.type = new CustomDropdown({.label = {},
                                        .value = row.leidingType(),
                                        .items = kTypes,
                                        .onChanged =
                                            [this, id](const QString &v) {
                                                // After a successful write the lines are drawn again
                                                // from the list, which replaces this very dropdown.
                                                // That works because _rebuild postpones the
                                                // destruction of the old widgets until the callback
                                                // has returned.
                                                if (_write(id, {.leidingType = v}))
                                                    _rebuild();
                                            },
                                        .sortItems = true},
                                       line.widget);
        line.type->setFixedWidth(kLeiding);
        layout->addWidget(line.type);
        // Sorting stays off here to keep the sizes in numeric order; as text, 10 and 120 would
        // come before 4.
        line.mm2 = new CustomDropdown({.label = {},
                                       .value = row.leidingMm2(),
                                       .items = kMm2,
                                       .onChanged =
                                           [this, id](const QString &v) {
                                               if (_write(id, {.leidingMm2 = v}))
                                                   _rebuild();
                                           },
                                       .sortItems = false},
                                      line.widget);
        line.mm2->setFixedWidth(kLeiding);
        layout->addWidget(line.mm2);

        CustomTextField::Config rlow;
        rlow.text = row.rlow();
        rlow.keyboardType = CustomTextField::KeyboardType::DecimalNumber;
        // The text passed in is ignored, since _saveVereffening reads it from the field through
        // m_lines.
        rlow.onChanged = [this, id](const QString &) { _saveVereffening(id); };
        line.rlow = new CustomTextField(std::move(rlow), line.widget);
        line.rlow->setFixedWidth(kRlow);
        layout->addWidget(line.rlow);

        line.copy = circleButton(QStringLiteral("copy"), AppTheme::color(u"accent"),
                                 QStringLiteral("Kopiëren"), line.widget);
        line.copy->setObjectName(QStringLiteral("copyVereffeningButton"));
        connect(line.copy, &QToolButton::clicked, this, [this, id] { _duplicateVereffening(id); });
        layout->addWidget(line.copy);
        line.remove =
            circleButton(QStringLiteral("close"), kRood, QStringLiteral("Verwijderen"), line.widget);
        // Takes the place of the icon set by circleButton; the red outline and the size remain.
        line.remove->setIcon(widgetIcon(QStringLiteral("close")));
        line.remove->setObjectName(QStringLiteral("deleteVereffeningButton"));
        connect(line.remove, &QToolButton::clicked, this, [this, id] { _deleteVereffening(id); });
        layout->addWidget(line.remove);
        layout->addStretch(1);
        m_linesLayout->addWidget(line.widget);
        // From here on line() and _saveVereffening can find the widgets of this row.
        m_lines[id] = line;
    }
    // Looks at the list and not at the drawn lines, so the message shows only when there are no
    // rows at all.
    m_empty->setVisible(m_rows.empty());
}

bool SolarVereffeningTable::_write(qint64 id, const SolarVereffeningChanges &changes)
{
    // Answers false without writing when the row is no longer in the list. Callers use the answer
    // to decide whether to redraw.
    const auto it =
        std::find_if(m_rows.begin(), m_rows.end(), [id](const SolarVereffening &r) { return r.id() == id; });
    if (it == m_rows.end())
        return false;
    // Only the values set in the changes differ from the row in the list. The result replaces that
    // row after the write has succeeded, so a failure leaves the list as it was.
    const SolarVereffening updated = it->copyWith(changes);
    if (!guarded(this, lcSolarVereffening,
                 "writing a bonding row failed:", [&] { m_db.solar().updateSolarVereffening(updated); }))
        return false;
    *it = updated;
    return true;
}

void SolarVereffeningTable::_saveVereffening(qint64 id)
{
    // Called for each edit of the Rlow field, and like the description it writes without a redraw
    // so that the field keeps its focus.
    const auto line = m_lines.find(id);
    if (line == m_lines.end())
        return;
    _write(id, {.rlow = line->second.rlow->text()});
}

void SolarVereffeningTable::_addVereffening()
{
    // The new row goes last, so its number is the row count plus one: with four rows it becomes 5.
    SolarVereffening row(m_installationId, qint64(m_rows.size()) + 1);
    if (!guarded(this, lcSolarVereffening, "adding a bonding row failed:", [&] {
            const qint64 id = m_db.solar().insertSolarVereffening(row);
            // Made anew with the id from the database and the same number. The row must have its
            // id before _rebuild, which would otherwise leave it out.
            row = SolarVereffening(m_installationId, row.volgnummer(), id);
        }))
        return;
    m_rows.push_back(row);
    _rebuild();
}

void SolarVereffeningTable::_duplicateVereffening(qint64 id)
{
    const auto it =
        std::find_if(m_rows.begin(), m_rows.end(), [id](const SolarVereffening &r) { return r.id() == id; });
    if (it == m_rows.end())
        return;
    // The number is left unset on purpose: copyWith then keeps the one given to the new row
    // instead of taking the source's. The texts come from the list, so they are the ones last
    // written.
    const SolarVereffeningChanges texts{.volgnummer = std::nullopt,
                                        .omschrijving = it->omschrijving(),
                                        .leidingType = it->leidingType(),
                                        .leidingMm2 = it->leidingMm2(),
                                        .rlow = it->rlow()};
    SolarVereffening copy = SolarVereffening(m_installationId, qint64(m_rows.size()) + 1).copyWith(texts);
    if (!guarded(this, lcSolarVereffening, "copying a bonding row failed:", [&] {
            const qint64 newId = m_db.solar().insertSolarVereffening(copy);
            // The object with the new id starts without texts, so they are applied a second time.
            // Until the insert succeeds nothing is added to the list.
            copy = SolarVereffening(m_installationId, copy.volgnummer(), newId).copyWith(texts);
        }))
        return;
    m_rows.push_back(copy); // placed last, not beside its source
    _rebuild();
}

void SolarVereffeningTable::_deleteVereffening(qint64 id)
{
    // The row leaves the list only after the database has deleted it; on failure the list, the
    // numbers and the screen stay as they are.
    if (!guarded(this, lcSolarVereffening,
                 "deleting a bonding row failed:", [&] { m_db.solar().deleteSolarVereffening(id); }))
        return;
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [id](const SolarVereffening &r) { return r.id() == id; }),
                 m_rows.end());
    // The others are numbered 1, 2, 3 … in list order.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // Closes the gap that the deleted row left: with the second of four gone, the numbers 1, 3
        // and 4 become 1, 2 and 3.
        const SolarVereffening renumbered = m_rows[i].copyWith({.volgnummer = qint64(i) + 1});
        // Each row is guarded on its own, so a failed write does not stop the rows after it. The
        // list takes the new number only for a row that was written.
        guarded(this, lcSolarVereffening, "renumbering a bonding row failed:", [&] {
            m_db.solar().updateSolarVereffening(renumbered);
            m_rows[i] = renumbered;
        });
    }
    _rebuild();
}

void SolarVereffeningTable::_reorderVereffening(qint64 id, int k)
{
    const auto it =
        std::find_if(m_rows.begin(), m_rows.end(), [id](const SolarVereffening &r) { return r.id() == id; });
    // k is the place chosen by the user, counted from 1. Values outside the list are refused here
    // because the insert below would go past its bounds.
    if (it == m_rows.end() || k < 1 || k > int(m_rows.size()))
        return;
    const int p = int(it - m_rows.begin());
    // p counts from 0 and k from 1, so they mean the same place when k equals p + 1, and nothing
    // needs writing.
    if (k == p + 1)
        return;
    // The move is made on a copy, so m_rows keeps the old order until all the writes have gone
    // through.
    std::vector<SolarVereffening> reordered = m_rows;
    const SolarVereffening moved = reordered[size_t(p)];
    reordered.erase(reordered.begin() + p);
    // The index applies to the list after the removal, which puts the row exactly at place k.
    // Moving A to place 3 in A B C D first leaves B C D, and inserting at index 2 gives B C A D.
    reordered.insert(reordered.begin() + (k - 1), moved);
    for (size_t i = 0; i < reordered.size(); ++i) {
        // All rows are numbered and written again, including those whose place did not change.
        reordered[i] = reordered[i].copyWith({.volgnummer = qint64(i) + 1});
        try {
            m_db.solar().updateSolarVereffening(reordered[i]);
        } catch (const std::exception &e) {
            // The rows written so far keep their new numbers; the old order shows.
            showFailure(this, lcSolarVereffening, "moving a bonding row failed:", e);
            // The dropdown already shows the number the user chose; drawing from the unchanged
            // list puts the old one back.
            _rebuild();
            return;
        }
    }
    m_rows = reordered;
    _rebuild();
}

void SolarVereffeningTable::_pickOmschrijving(qint64 id)
{
    // The dialog runs its own event loop, in which this table may be destroyed. The pointer is
    // then null and must be checked before _write touches any member.
    const QPointer<SolarVereffeningTable> self(this);
    const std::optional<QString> chosen = askOmschrijving(this);
    if (!self || !chosen)
        return;
    // The text was chosen outside the field, so the field shows it only after a redraw.
    if (_write(id, {.omschrijving = *chosen}))
        _rebuild();
}
