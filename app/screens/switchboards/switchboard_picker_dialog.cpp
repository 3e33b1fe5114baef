/*
 * Lets the user pick one switchboard from a searchable two-column list and hands back the chosen
 * pair. Each change of the search text goes through _rebuild(), which filters m_choices into
 * m_shown and fills the list or shows a message in its place. Rows carry their index in m_shown,
 * so list and vector must be replaced together. _choose() turns a row back into its pair and
 * accepts the dialog, after which pick() returns the result.
 */
#include "screens/switchboards/switchboard_picker_dialog.h"

#include "widgets/app_theme.h"
#include "widgets/input_formatter_binding.h"
#include "widgets/screen_icons.h"
#include "widgets/search_escape.h"
#include "widgets/search_list_keys.h"
#include "widgets/sentence_capitalization_formatter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One row: the component (or "—") and the name, each in half of the width.
QWidget *rowWidget(const SwitchboardChoice &choice)
{
    // Built without a parent; setItemWidget() in _rebuild() hands the row to the list.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    auto *component = new QLabel(choice.component.isEmpty() ? QStringLiteral("—") : choice.component);
    // Stored text is shown literally, so a name that contains markup is not rendered as rich text.
    component->setTextFormat(Qt::PlainText);
    auto *name = new QLabel(choice.name);
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight: 500;"));
    layout->addWidget(component, 1);
    layout->addWidget(name, 1);
    return row;
}

} // namespace

SwitchboardPickerDialog::SwitchboardPickerDialog(std::vector<SwitchboardChoice> choices, QWidget *parent)
    : QDialog(parent), m_choices(std::move(choices))
{
    setObjectName(QStringLiteral("switchboardPickerDialog"));
    setWindowTitle(QStringLiteral("Kies Naam/code"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto *heading = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Kies Naam/code"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    heading->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(screenIcon(QStringLiteral("close")));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    heading->addWidget(close);
    column->addLayout(heading);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Zoeken..."));
    m_search->addAction(screenIcon(QStringLiteral("search"), AppTheme::color(u"textSecondary")),
                        QLineEdit::LeadingPosition);
    // Capitals put in by the formatter don't affect the matches, because _filtered() lowers the
    // query as well as the texts.
    InputFormatterBinding::attach(m_search, {std::make_shared<SentenceCapitalizationFormatter>()});
    connect(m_search, &QLineEdit::textChanged, this, [this] { _rebuild(); });
    column->addWidget(m_search);
    leaveSearchOnEscape(m_search, nullptr);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("columnHeader"));
    header->setStyleSheet(AppTheme::css(u"QFrame#columnHeader { background: @blue50; }"));
    auto *headerRow = new QHBoxLayout(header);
    // The same 12 pixel side margins and equal stretch as in rowWidget() keep the headings above
    // their columns.
    headerRow->setContentsMargins(12, 8, 12, 8);
    for (const char *text : {"Installatie onderdeel", "Naam/code"}) {
        auto *label = new QLabel(QString::fromUtf8(text), header);
        label->setStyleSheet(QStringLiteral("font-weight: bold; background: transparent;"));
        headerRow->addWidget(label, 1);
    }
    column->addWidget(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(AppTheme::css(u"color: @divider;"));
    column->addWidget(divider);

    m_stack = new QStackedWidget(this);
    m_list = new QListWidget(m_stack);
    m_list->setObjectName(QStringLiteral("switchboardList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(AppTheme::css(u"QListWidget::item { border-bottom: 1px solid @divider; }"));
    // A click and a keyboard activation end in the same handler, as does a choice steered from the
    // search field.
    connect(m_list, &QListWidget::itemClicked, this, &SwitchboardPickerDialog::_choose);
    connect(m_list, &QListWidget::itemActivated, this, &SwitchboardPickerDialog::_choose);
    steerListFromSearch(m_search, m_list, [this](QListWidgetItem *item) { _choose(item); });
    m_stack->addWidget(m_list);
    m_empty = new QLabel(m_stack);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setStyleSheet(AppTheme::css(u"color: @grey500;"));
    m_stack->addWidget(m_empty);
    column->addWidget(m_stack, 1);
    // The first fill comes last because it needs the search field, the list, the empty label and
    // the stack.
    _rebuild();
}

std::optional<SwitchboardChoice> SwitchboardPickerDialog::pick(QWidget *context,
                                                               const std::vector<SwitchboardChoice> &choices)
{
    // exec() runs a nested event loop in which the context can be destroyed; the result is then
    // dropped, even when a row was chosen.
    QPointer<QWidget> owner = context;
    SwitchboardPickerDialog dialog(choices, context ? context->window() : nullptr);
    if (dialog.exec() != QDialog::Accepted || !owner)
        return std::nullopt;
    return dialog.chosen();
}

// Keeps the choices whose component or name contains the query, ignoring case and leaving their
// order as it was. With the query "kast", a switchboard named "Hoofdkast" stays. An empty query
// returns everything, but a single space is a real query, as the text is not trimmed.
std::vector<SwitchboardChoice> SwitchboardPickerDialog::_filtered() const
{
    const QString query = m_search->text().toLower();
    if (query.isEmpty())
        return m_choices;
    std::vector<SwitchboardChoice> out;
    for (const SwitchboardChoice &choice : m_choices)
        if (choice.component.toLower().contains(query) || choice.name.toLower().contains(query))
            out.push_back(choice);
    return out;
}

bool SwitchboardPickerDialog::isShowingEmptyText() const
{
    return m_stack->currentWidget() == m_empty;
}

void SwitchboardPickerDialog::showEvent(QShowEvent *event)
{
    // 24 pixels in from the window's left and right edges, 60 from its top and bottom.
    if (QWidget *owner = parentWidget()) {
        const QRect area = owner->window()->geometry();
        // Both rectangles are in screen coordinates. Over a window of 1000 by 800 the dialog
        // becomes 952 by 680.
        setGeometry(area.adjusted(24, 60, -24, -60));
    }
    QDialog::showEvent(event);
    m_search->setFocus();
}

void SwitchboardPickerDialog::_rebuild()
{
    // Replaced before the rows are made, since each row stores a position in this vector and
    // _choose() looks it up there.
    m_shown = _filtered();
    m_list->clear();
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        auto *item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, qint64(i));
        item->setData(Qt::AccessibleTextRole, m_shown[i].component + QLatin1Char(' ') + m_shown[i].name);
        QWidget *row = rowWidget(m_shown[i]);
        // The item itself has no display text, so its height has to come from the row widget.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    if (m_shown.empty()) {
        const QString query = m_search->text();
        // An empty query that yields no rows means the dialog was given no choices at all;
        // otherwise the search found nothing.
        m_empty->setText(query.isEmpty() ? QStringLiteral("Geen verdelers beschikbaar.")
                                         : QStringLiteral("Geen resultaten voor \"%1\".").arg(query));
        m_stack->setCurrentWidget(m_empty);
    } else {
        // clear() left no current row, so the first match is made current after each rebuild.
        m_list->setCurrentRow(0);
        m_stack->setCurrentWidget(m_list);
    }
}

void SwitchboardPickerDialog::_choose(QListWidgetItem *item)
{
    if (!item)
        return;
    const qint64 index = item->data(Qt::UserRole).toLongLong();
    // An index outside the current m_shown is ignored and the dialog stays open.
    if (index < 0 || std::size_t(index) >= m_shown.size())
        return;
    // Set before accept(), because pick() reads it as soon as exec() returns.
    m_chosen = m_shown[std::size_t(index)];
    accept();
}
