/*
 * Groups findings under headers and lets the user narrow them until one is tapped. The constructor
 * turns the findings into model rows once; after that, choices in the two columns and the search
 * text only change what the proxy lets through. Each selection change refills the columns and then
 * refilters, while a search change only refilters. A result row carries its finding's place in
 * m_constateringen, which is how a tap leads back to the full finding. That list must therefore
 * keep its order for the life of the dialog.
 */
#include "screens/library/constateringen_picker.h"

#include "screens/library/rapport_constatering_edit_dialog.h"
#include "widgets/app_theme.h"
#include "widgets/card_delegate.h"
#include "widgets/card_list_view.h"
#include "widgets/input_formatter_binding.h"
#include "widgets/record_filter_proxy.h"
#include "widgets/search_escape.h"
#include "widgets/sentence_capitalization_formatter.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

// Also serves as a real label for grouping and filtering, so findings without a group can be
// selected like any other group.
const QString kGeenGroep = QStringLiteral("—");
// Sorting comes first because std::unique only removes neighbours: b, a, b becomes a, b, b and
// then a, b.
QStringList sortedDistinct(QStringList texts)
{
    std::sort(texts.begin(), texts.end()); // plain code-unit order
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

} // namespace

QString mapKwalificatie(const QString &kwalificatie)
{
    if (kwalificatie == QLatin1String("Er"))
        return QStringLiteral("Rd");
    if (kwalificatie == QLatin1String("Or") || kwalificatie == QLatin1String("Ge") ||
        kwalificatie == QLatin1String("Bl"))
        return kwalificatie;
    if (kwalificatie == QLatin1String("NO"))
        return QStringLiteral("Pa");
    // An empty code ends up here too.
    return QStringLiteral("Ge");
}

QColor kwalificatieKleur(const QString &kwalificatie)
{
    if (kwalificatie == QLatin1String("Er"))
        return QColor(0xF4, 0x43, 0x36);
    if (kwalificatie == QLatin1String("Or"))
        return QColor(0xFF, 0x98, 0x00);
    if (kwalificatie == QLatin1String("Ge"))
        return QColor(0xFF, 0xC1, 0x07);
    if (kwalificatie == QLatin1String("Bl"))
        return QColor(0x21, 0x96, 0xF3);
    // "NO" has no colour of its own and gets this grey, like unknown codes.
    return QColor(0x9E, 0x9E, 0x9E);
}

QString groepLabel(const RapportConstatering &constatering)
{
    return constatering.groep().isEmpty() ? kGeenGroep : constatering.groep();
}

// Collects the places per label first and writes the rows afterwards. Findings in groups B, A, B
// give header A, finding 1, header B, finding 0, finding 2.
std::vector<RecordListModel::Row> constateringRows(const std::vector<RapportConstatering> &constateringen)
{
    std::map<QString, std::vector<int>> grouped; // std::map orders by plain code units
    for (int i = 0; i < int(constateringen.size()); ++i)
        grouped[groepLabel(constateringen[size_t(i)])].push_back(i);
    std::vector<RecordListModel::Row> rows;
    // The exact final size: one row per finding and one per header.
    rows.reserve(constateringen.size() + grouped.size());
    for (const auto &[label, indexes] : grouped) {
        RecordListModel::Row header;
        // The prefixes "h:", "r:" and "i:" keep a header's key from meeting that of a finding,
        // even when a group is named like an id.
        header.key = QStringLiteral("h:") + label;
        header.values = {{CardRole::Header, true}, {CardRole::Group, label}, {Qt::DisplayRole, label}};
        rows.push_back(std::move(header));
        for (int index : indexes) {
            const RapportConstatering &c = constateringen[size_t(index)];
            RecordListModel::Row row;
            // A finding without an id is keyed by its place, which is unique within this list but
            // changes when the list does.
            row.key = c.id() ? QStringLiteral("r:%1").arg(*c.id()) : QStringLiteral("i:%1").arg(index);
            // The search text is lower-cased once here. The separator between its fields stops a
            // match from running over a border: group "Dak" and description "Lek" do not together
            // contain "daklek".
            row.values = {{Qt::DisplayRole, c.beschrijving()},
                          {Qt::AccessibleTextRole, c.beschrijving()},
                          {CardRole::Group, label},
                          {CardRole::Subtitle, c.tekst().simplified()},
                          {CardRole::BadgeColor, kwalificatieKleur(c.kwalificatie())},
                          {CardRole::BadgeText, RapportConstateringEditDialog::kwalificatieLabel(c.kwalificatie())},
                          {CardRole::Search,
                           QStringList{c.groep(), c.beschrijving(), c.tekst()}.join(QChar(0x1f)).toLower()},
                          {CardRole::RecordId, c.id() ? QVariant(*c.id()) : QVariant()},
                          {CardRole::Source, index}};
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

ConstateringenPicker::ConstateringenPicker(std::vector<RapportConstatering> constateringen, QWidget *parent)
    : QDialog(parent), m_constateringen(std::move(constateringen))
{
    setObjectName(QStringLiteral("constateringenPicker"));
    setWindowTitle(QStringLiteral("Rapport constateringen"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Rapport constateringen"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    titleRow->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("pickerClose"));
    close->setIcon(QIcon(QStringLiteral(":/icons/close.svg")));
    close->setToolTip(QStringLiteral("Sluiten"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("pickerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Zoeken..."));
    m_search->addAction(QIcon(QStringLiteral(":/icons/search.svg")), QLineEdit::LeadingPosition);
    auto *binding = InputFormatterBinding::attach(m_search, sentenceCapitalizationFormatters());
    // The text is kept in m_search_text before refiltering, because _refilter reads the member and
    // not the field.
    connect(binding, &InputFormatterBinding::edited, this, [this](const QString &text) {
        m_search_text = text;
        _refilter();
    });
    // Catches text changes that did not come through the binding's edited signal. The comparison
    // avoids a second refilter when that handler has already stored the same text.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != m_search_text) {
            m_search_text = text;
            _refilter();
        }
    });
    layout->addWidget(m_search);
    leaveSearchOnEscape(m_search, nullptr);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(8);
    auto *columnsHolder = new QWidget(this);
    // The columns keep this height, so extra room in the dialog goes to the result list, which has
    // the stretch.
    columnsHolder->setFixedHeight(180);
    columnsHolder->setLayout(columns);
    columns->setContentsMargins(0, 0, 0, 0);
    QFrame *box = nullptr;
    m_groepColumn = _selectionColumn(QStringLiteral("Groep"), columnsHolder, &box);
    m_groepList = m_groepColumn.list;
    m_groepList->setObjectName(QStringLiteral("groepList"));
    // _selectionColumn hands back the frame, but the frame's parent also holds the heading, so the
    // parent is what goes into the row.
    columns->addWidget(box->parentWidget(), 1);
    m_beschrijvingColumn = _selectionColumn(QStringLiteral("Omschrijvingen"), columnsHolder, &box);
    m_beschrijvingList = m_beschrijvingColumn.list;
    m_beschrijvingList->setObjectName(QStringLiteral("beschrijvingList"));
    columns->addWidget(box->parentWidget(), 1);
    layout->addWidget(columnsHolder);
    // text() returns a copy. That matters because _selectGroep refills the list, which deletes the
    // clicked item while the label is still in use. The description list below works the same way.
    connect(m_groepList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { _selectGroep(item->text()); });
    connect(m_beschrijvingList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { _selectBeschrijving(item->text()); });

    m_resultStack = new QStackedWidget(this);
    m_model = new RecordListModel(this);
    m_model->setRows(constateringRows(m_constateringen));
    m_proxy = new RecordFilterProxy(this);
    m_proxy->setSourceModel(m_model);
    CardDelegate::Look look;
    look.cardMargins = QMargins(12, 6, 12, 6);
    look.badgeDiameter = 12;
    look.badgeCentred = false;
    look.spacing = 10;
    look.headerMargins = QMargins(4, 2, 8, 2);
    look.headerCount = false;
    look.headerPixelSize = 12;
    auto *delegate = new CardDelegate(look);
    m_results = new CardListView(delegate, m_resultStack);
    m_results->setObjectName(QStringLiteral("resultList"));
    m_results->setModel(m_proxy);
    // A click on a card and the view's own open request both end in _tapResult, so choosing works
    // the same either way.
    connect(delegate, &CardDelegate::clicked, this, &ConstateringenPicker::_tapResult);
    connect(m_results, &CardListView::openRequested, this, &ConstateringenPicker::_tapResult);
    m_resultStack->addWidget(m_results);
    m_noResults = new QLabel(m_resultStack);
    m_noResults->setObjectName(QStringLiteral("noResults"));
    m_noResults->setAlignment(Qt::AlignCenter);
    m_noResults->setWordWrap(true);
    m_noResults->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
    m_resultStack->addWidget(m_noResults);
    layout->addWidget(m_resultStack, 1);

    // Needs the columns, the proxy and the result stack, so it comes after all of them; it sets
    // the first texts and the first visible page.
    _fillColumns();
    _refilter();
}

QListView *ConstateringenPicker::resultList() const
{
    return m_results;
}

std::optional<RapportConstatering> ConstateringenPicker::pick(QWidget *context,
                                                              const std::vector<RapportConstatering> &list)
{
    // exec runs a nested event loop in which the context may be destroyed. The pointer then turns
    // null and the answer is dropped.
    QPointer<QWidget> owner = context;
    ConstateringenPicker picker(list, context ? context->window() : nullptr);
    if (picker.exec() != QDialog::Accepted || !owner)
        return std::nullopt;
    // Returned by value, as the picker is destroyed when this function ends.
    return picker.chosen();
}

void ConstateringenPicker::showEvent(QShowEvent *event)
{
    // 24 points from the window's left and right edges, 40 from its top and bottom.
    if (QWidget *owner = parentWidget()) {
        // A window of 1000 by 800 at (100, 50) gives a dialog of 952 by 720 at (124, 90).
        const QRect area = owner->window()->geometry();
        setGeometry(area.adjusted(24, 40, -24, -40));
    } else {
        // Without a parent there is no window to measure against, so a fixed size is used.
        resize(800, 640);
    }
    QDialog::showEvent(event);
    m_search->setFocus(Qt::OtherFocusReason);
}

// Builds a heading above a framed stack of two pages, the list and the label for when it is empty.
// The frame goes out through box; the widgets in the returned Column belong to their Qt parents,
// so the struct can be copied freely.
ConstateringenPicker::Column ConstateringenPicker::_selectionColumn(const QString &title, QWidget *parent,
                                                                    QFrame **box)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *heading = new QLabel(title, holder);
    heading->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: bold;"));
    column->addWidget(heading);
    *box = new QFrame(holder);
    (*box)->setObjectName(QStringLiteral("selectionBox"));
    (*box)->setStyleSheet(QStringLiteral("QFrame#selectionBox { border: 1px solid %1; border-radius: 4px; }")
                              .arg(AppTheme::colors().outline.lighter(150).name()));
    auto *boxLayout = new QVBoxLayout(*box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    Column out;
    out.stack = new QStackedWidget(*box);
    out.list = new QListWidget(out.stack);
    out.list->setFrameShape(QFrame::NoFrame);
    out.list->setStyleSheet(
        QStringLiteral("QListWidget { font-size: 13px; background: transparent; }"
                       "QListWidget::item { padding: 4px 8px; }"
                       "QListWidget::item:selected { background: %1; color: %2; font-weight: 600; }")
            .arg(AppTheme::colors().primaryContainer.name(), AppTheme::colors().onPrimaryContainer.name()));
    out.empty = new QLabel(out.stack);
    out.empty->setAlignment(Qt::AlignCenter);
    out.empty->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 12px;"));
    out.stack->addWidget(out.list);
    out.stack->addWidget(out.empty);
    boxLayout->addWidget(out.stack);
    column->addWidget(*box, 1);
    return out;
}

void ConstateringenPicker::_fillColumn(Column &column, const QStringList &texts,
                                       const std::optional<QString> &selected, const QString &emptyText)
{
    // Emptying and reselecting would otherwise send selection signals in the middle of the refill.
    const QSignalBlocker block(column.list);
    column.list->clear();
    for (const QString &text : texts) {
        // The constructor adds the item to the list at once; setSelected has no effect on an item
        // outside a list.
        auto *item = new QListWidgetItem(text, column.list);
        if (selected && *selected == text) {
            item->setSelected(true);
            QFont font = item->font();
            font.setWeight(QFont::DemiBold);
            item->setFont(font);
        }
    }
    // Cleared when there are entries, so that the EmptyText getters answer with an empty string.
    column.empty->setText(texts.isEmpty() ? emptyText : QString());
    // The cast gives both branches of the conditional one type; QLabel and QListWidget pointers do
    // not convert to each other.
    column.stack->setCurrentWidget(texts.isEmpty() ? static_cast<QWidget *>(column.empty) : column.list);
}

void ConstateringenPicker::_fillColumns()
{
    // Taken from all findings, whatever the search text or description, so the user can always
    // switch to another group.
    QStringList groepen;
    for (const RapportConstatering &c : m_constateringen)
        groepen.append(groepLabel(c));
    _fillColumn(m_groepColumn, sortedDistinct(groepen), m_groep, QStringLiteral("Geen resultaten"));

    QStringList beschrijvingen;
    // Without a group the description list stays empty and its label asks for a group first.
    // Findings with an empty description add no entry here but do stay in the results.
    if (m_groep) {
        for (const RapportConstatering &c : m_constateringen)
            if (groepLabel(c) == *m_groep && !c.beschrijving().isEmpty())
                beschrijvingen.append(c.beschrijving());
    }
    _fillColumn(m_beschrijvingColumn, sortedDistinct(beschrijvingen), m_beschrijving,
                m_groep ? QStringLiteral("Geen omschrijvingen") : QStringLiteral("Kies eerst een groep"));
}

void ConstateringenPicker::_refilter()
{
    // The filter outlives this call inside the proxy, so it captures copies. A later change to the
    // members has no effect until _refilter runs again.
    const std::optional<QString> groep = m_groep;
    const std::optional<QString> beschrijving = m_beschrijving;
    if (groep || beschrijving) {
        // An unset choice lets every row pass its half of the test; when both are set, a row must
        // match both.
        m_proxy->setRowFilter([groep, beschrijving](const QModelIndex &index) {
            return (!groep || index.data(CardRole::Group).toString() == *groep) &&
                   (!beschrijving || index.data(Qt::DisplayRole).toString() == *beschrijving);
        });
    } else {
        m_proxy->setRowFilter({});
    }
    m_proxy->setSearchText(m_search_text);
    // The count is only meaningful after both the row filter and the search text are set.
    if (m_proxy->rowCount() == 0) {
        m_noResults->setText(QStringLiteral("Geen resultaten voor \"%1\".").arg(m_search_text));
        m_resultStack->setCurrentWidget(m_noResults);
    } else {
        m_noResults->clear();
        m_resultStack->setCurrentWidget(m_results);
    }
}

void ConstateringenPicker::_selectGroep(const QString &label)
{
    // Choosing the selected group again clears it: "Dak" and then "Dak" ends with no group.
    if (m_groep && *m_groep == label)
        m_groep.reset();
    else
        m_groep = label;
    // Descriptions are offered per group, so one kept from the former group could leave no results
    // at all.
    m_beschrijving.reset();
    _fillColumns();
    _refilter();
}

void ConstateringenPicker::_selectBeschrijving(const QString &beschrijving)
{
    // Works as a toggle too, but leaves the group as it is.
    if (m_beschrijving && *m_beschrijving == beschrijving)
        m_beschrijving.reset();
    else
        m_beschrijving = beschrijving;
    _fillColumns();
    _refilter();
}

// Applies the same three choices straight to the findings, without headers and in the order given.
// A finding must pass all that are set.
std::vector<RapportConstatering> ConstateringenPicker::_filtered() const
{
    std::vector<RapportConstatering> out;
    const QString needle = m_search_text.toLower();
    for (const RapportConstatering &c : m_constateringen) {
        if (m_groep && groepLabel(c) != *m_groep)
            continue;
        if (m_beschrijving && c.beschrijving() != *m_beschrijving)
            continue;
        // The fields are tested one by one, so a match cannot run from one into the next, as with
        // the separator in the rows' search text.
        if (!m_search_text.isEmpty() && !c.groep().toLower().contains(needle) &&
            !c.beschrijving().toLower().contains(needle) && !c.tekst().toLower().contains(needle))
            continue;
        out.push_back(c);
    }
    return out;
}

void ConstateringenPicker::_tapResult(const QModelIndex &index)
{
    // A tap on a header is ignored and leaves the dialog open.
    if (!index.isValid() || index.data(CardRole::Header).toBool())
        return;
    // The row number in the view cannot be used, as headers and filtering shift it: with one
    // header on top, view row 1 may be finding 0 or any other.
    const int source = index.data(CardRole::Source).toInt();
    if (source < 0 || source >= int(m_constateringen.size()))
        return;
    // Stored before accept, which ends exec, after which pick reads it.
    m_chosen = m_constateringen[size_t(source)];
    accept();
}

QString ConstateringenPicker::groepEmptyText() const
{
    return m_groepColumn.empty->text();
}

QString ConstateringenPicker::beschrijvingEmptyText() const
{
    return m_beschrijvingColumn.empty->text();
}

QString ConstateringenPicker::noResultsText() const
{
    return m_noResults->text();
}

QStringList ConstateringenPicker::groepEntries() const
{
    QStringList out;
    // Reads the widget's items, so the answer has the order and content on screen.
    for (int i = 0; i < m_groepList->count(); ++i)
        out.append(m_groepList->item(i)->text());
    return out;
}

QStringList ConstateringenPicker::beschrijvingEntries() const
{
    QStringList out;
    for (int i = 0; i < m_beschrijvingList->count(); ++i)
        out.append(m_beschrijvingList->item(i)->text());
    return out;
}

QStringList ConstateringenPicker::resultRows() const
{
    QStringList out;
    // Goes through the proxy, so rows that are filtered out do not appear.
    for (int i = 0; i < m_proxy->rowCount(); ++i) {
        const QModelIndex index = m_proxy->index(i, 0);
        out.append(index.data(CardRole::Header).toBool()
                       ? QStringLiteral("# ") + index.data(CardRole::Group).toString()
                       : index.data(Qt::DisplayRole).toString());
    }
    return out;
}
