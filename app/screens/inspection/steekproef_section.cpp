/*
 * Shows the sampled batches as a grid and provides the dialog that adds one. The section rebuilds
 * its whole grid on each setItems() and passes adding and deleting out through two callbacks, so
 * it changes no data itself. In the dialog the batch size goes through parseWholeNumber() and the
 * lookup into m_plan, and m_plan decides whether the plan table, the note and an enabled add
 * button appear. Storing is left to the adder callback, whose answer decides whether the dialog
 * closes.
 */
#include "screens/inspection/steekproef_section.h"

#include "screens/inspection/inspection_details_controls.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/screen_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Computed once at static initialisation and shared by the header cells of the section and the
// dialog.
const QString kHeaderStyle = AppTheme::css(u"background: @grey200;");

QLabel *headerCell(const QString &text, QWidget *parent)
{
    auto *cell = new TCell(text, true, parent);
    cell->setStyleSheet(kHeaderStyle);
    return cell;
}

} // namespace

SteekproefSection::SteekproefSection(std::function<void()> onAdd,
                                     std::function<void(const SteekproefItem &)> onDelete, QWidget *parent)
    : QWidget(parent), m_onAdd(std::move(onAdd)), m_onDelete(std::move(onDelete))
{
    setObjectName(QStringLiteral("steekproefSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Steekproeven"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    m_add = new QPushButton(screenIcon(QStringLiteral("add"), AppTheme::colors().primary),
                            QStringLiteral("Toevoegen"), this);
    m_add->setObjectName(QStringLiteral("steekproefAdd"));
    m_add->setProperty("variant", QStringLiteral("text"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a section made without a callback ignores the
        // click.
        if (m_onAdd)
            m_onAdd();
    });
    titleRow->addWidget(m_add);
    column->addLayout(titleRow);

    m_empty = new QLabel(QStringLiteral("Geen steekproeven."), this);
    m_empty->setObjectName(QStringLiteral("steekproefEmpty"));
    m_empty->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
    column->addWidget(m_empty);

    m_table = new QWidget(this);
    m_table->setObjectName(QStringLiteral("steekproefTable"));
    m_grid = new QGridLayout(m_table);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);
    // Five text columns and the bin. The stretches add up to 8, so the description gets about
    // three eighths of the width, while the bin column with 0 stays as narrow as its button.
    const int stretches[] = {3, 2, 1, 1, 1, 0};
    for (int c = 0; c < 6; ++c)
        m_grid->setColumnStretch(c, stretches[c]);
    column->addWidget(m_table);
    // Starts in the empty state: the label shows and the table is hidden. It needs m_empty,
    // m_table and m_grid, so it comes last.
    setItems({});
}

void SteekproefSection::setItems(const std::vector<SteekproefItem> &items)
{
    // takeAt() hands over the layout item but not the widget, which still belongs to m_table, so
    // both are disposed of separately. The widget must go through deleteLater(): a click on a bin
    // can lead through m_onDelete back to here, and deleting that button at once would destroy it
    // while its signal is still running.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_texts.clear();
    // The old buttons are on their way out, so their pointers must not stay reachable through
    // deleteButton().
    m_bins.clear();
    m_empty->setVisible(items.empty());
    m_table->setVisible(!items.empty());
    // Without items tableTexts() gives an empty list, not even the header row.
    if (items.empty())
        return;

    const QStringList header = {QStringLiteral("Omschrijving"), QStringLiteral("Omvang partij"),
                                QStringLiteral("Steekproef"), QStringLiteral("G"), QStringLiteral("F")};
    for (int c = 0; c < header.size(); ++c)
        m_grid->addWidget(headerCell(header.at(c), m_table), 0, c);
    // An empty cell above the bins carries the header background over the full width; it is left
    // out of m_texts.
    m_grid->addWidget(headerCell(QString(), m_table), 0, 5);
    m_texts.append(header);

    // Row 0 holds the header, so the first item lands in row 1.
    int row = 1;
    for (const SteekproefItem &item : items) {
        const QStringList texts = {item.beschrijving(), QString::number(item.omvangPartij()),
                                   QString::number(item.steekproef()), QString::number(item.g()),
                                   QString::number(item.f())};
        for (int c = 0; c < texts.size(); ++c)
            m_grid->addWidget(new TCell(texts.at(c), false, m_table), row, c);
        auto *bin = new QToolButton(m_table);
        bin->setObjectName(QStringLiteral("steekproefDelete_%1").arg(item.id().value_or(0)));
        bin->setIcon(screenIcon(QStringLiteral("delete"), AppTheme::colors().error));
        bin->setIconSize(QSize(18, 18));
        bin->setAutoRaise(true);
        bin->setCursor(Qt::PointingHandCursor);
        bin->setToolTip(QStringLiteral("Verwijderen"));
        // Captured by value, because the handler outlives this call and the caller's vector may
        // have changed or moved its elements by the time of the click.
        connect(bin, &QToolButton::clicked, this, [this, item] {
            if (m_onDelete)
                m_onDelete(item);
        });
        m_grid->addWidget(bin, row, 5);
        // An item without an id is filed under 0. Inserting an existing key replaces its value, so
        // of several such rows the last one is found.
        m_bins.insert(item.id().value_or(0), bin);
        m_texts.append(texts);
        ++row;
    }
}

QList<QStringList> SteekproefSection::tableTexts() const
{
    return m_texts;
}

QToolButton *SteekproefSection::deleteButton(qint64 id) const
{
    // QHash::value() returns a null pointer for an unknown id and does not add an entry.
    return m_bins.value(id);
}

// ---- SteekproefDialog ----

SteekproefDialog::SteekproefDialog(std::function<std::optional<SteekproefPlan>(qint64)> lookup, Adder onAdd,
                                   QWidget *parent)
    : QDialog(parent), m_lookup(std::move(lookup)), m_onAdd(std::move(onAdd))
{
    setObjectName(QStringLiteral("steekproefDialog"));
    setWindowTitle(QStringLiteral("Steekproef toevoegen"));
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Steekproef toevoegen"), this);
    QFont tf = title->font();
    tf.setPixelSize(20);
    title->setFont(tf);
    column->addWidget(title);

    CustomTextField::Config beschrijving;
    beschrijving.label = QStringLiteral("Omschrijving");
    m_beschrijving = new CustomTextField(beschrijving, this);
    m_beschrijving->setObjectName(QStringLiteral("beschrijving"));
    column->addWidget(m_beschrijving);

    CustomTextField::Config omvang;
    omvang.label = QStringLiteral("Omvang partij");
    omvang.keyboardType = CustomTextField::KeyboardType::Number;
    omvang.onChanged = [this](const QString &text) { _onOmvangChanged(text); };
    m_omvang = new CustomTextField(omvang, this);
    m_omvang->setObjectName(QStringLiteral("omvangPartij"));
    column->addWidget(m_omvang);

    m_planTable = new QWidget(this);
    m_planTable->setObjectName(QStringLiteral("planTable"));
    auto *grid = new QGridLayout(m_planTable);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setSpacing(0);
    const QStringList header = {QStringLiteral("Steekproef"), QStringLiteral("G"), QStringLiteral("F")};
    // Captions go in row 0 and values in row 1. m_planCells keeps the order n, g, f, which
    // _onOmvangChanged() relies on when it fills the cells by index.
    for (int c = 0; c < 3; ++c) {
        grid->addWidget(headerCell(header.at(c), m_planTable), 0, c);
        auto *cell = new TCell(QString(), false, m_planTable);
        grid->addWidget(cell, 1, c);
        m_planCells.append(cell);
    }
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    column->addWidget(m_planTable);

    // The range is only text here. The lookup decides which sizes have a plan, so a change to its
    // range has to be made in this note too.
    m_note = new QLabel(QStringLiteral("Omvang buiten tabelrange (2–35 000)."), this);
    m_note->setObjectName(QStringLiteral("rangeNote"));
    m_note->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::colors().error.name()));
    column->addWidget(m_note);
    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuleren"), this);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_add = new QPushButton(QStringLiteral("Toevoegen"), this);
    m_add->setProperty("variant", QStringLiteral("text"));
    m_add->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &SteekproefDialog::_toevoegen);

    // Sets the opening state: no plan, table and note hidden, adding disabled. It uses the widgets
    // made above, so it cannot move up, and it comes before the size hint so that the hidden parts
    // do not count in the height.
    _onOmvangChanged(QString());
    resize(420, sizeHint().height());
}

std::optional<qint64> SteekproefDialog::parseWholeNumber(const QString &text)
{
    // At most 18 digits, which stays below the largest qint64 of 19 digits, so the conversion
    // cannot overflow. For example " 120 " gives 120 and "-5" gives -5, while an empty text, "1.5"
    // and "35 000" with its inner space give none.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toLongLong();
}

QStringList SteekproefDialog::planTexts() const
{
    QStringList texts;
    // Asks whether the table is hidden within the dialog, which also works before the dialog
    // itself is on screen. The test is needed because the cells keep the texts of the last plan
    // after the plan has gone.
    if (m_planTable->isVisibleTo(this)) {
        for (const QLabel *cell : m_planCells)
            texts << cell->text();
    }
    return texts;
}

void SteekproefDialog::_onOmvangChanged(const QString &text)
{
    const std::optional<qint64> size = parseWholeNumber(text);
    // A text that is no whole number, a missing lookup and a size without a plan all end the same
    // way, with no plan.
    m_plan = size && m_lookup ? m_lookup(*size) : std::nullopt;
    if (m_plan) {
        m_planCells.at(0)->setText(QString::number(m_plan->n));
        m_planCells.at(1)->setText(QString::number(m_plan->g));
        m_planCells.at(2)->setText(QString::number(m_plan->f));
    }
    m_planTable->setVisible(m_plan.has_value());
    // An empty field is not treated as an error: "abc" brings up the note, clearing the field
    // hides it again.
    m_note->setVisible(!m_plan && !text.isEmpty());
    m_add->setEnabled(m_plan.has_value());
}

void SteekproefDialog::_toevoegen()
{
    // The add button is disabled without a plan, but the method keeps the rule itself, since
    // *m_plan below needs a value.
    if (!m_plan)
        return;
    // The plan came from a text that parsed, so 0 is only a fallback for a field that no longer
    // holds a number.
    const qint64 omvang = parseWholeNumber(m_omvang->text()).value_or(0);
    // A false answer keeps the dialog open with the input intact for another try. The description
    // is trimmed but may be empty.
    if (m_onAdd && m_onAdd(m_beschrijving->text().trimmed(), omvang, *m_plan))
        accept();
}
