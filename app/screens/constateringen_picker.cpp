/*
 * Lets the user pick one finding from a list in a modal dialog, narrowed by search text, group and
 * description. Each of these filters is kept in a member, and a change to one ends in _rebuild,
 * which refills both columns and the result list. The filtered findings are kept in m_shown, and
 * the result rows carry an index into it, so rows and m_shown must be renewed together. A tap on a
 * finding copies it to m_chosen and accepts the dialog, after which pick hands it to the caller.
 * Free functions supply the group label, the colour and the translation of qualification codes.
 */
#include "screens/constateringen_picker.h"

#include "widgets/app_theme.h"
#include "widgets/input_formatter_binding.h"
#include "widgets/sentence_capitalization_formatter.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

// Stands in for an empty group, so that findings without one can be listed and selected like any
// other group.
const QString kGeenGroep = QStringLiteral("—");
constexpr int kFindingRole = Qt::UserRole + 1; // index into the shown findings, -1 for a header

// Draws at double density: a diameter of 12 gives a pixmap of 24 by 24 device pixels, while the
// painter still works in 12 by 12 units. The circle stays sharp on dense screens.
QIcon dotIcon(const QColor &colour, int diameter)
{
    QPixmap pixmap(diameter * 2, diameter * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap has undefined contents, so without this fill the corners around the circle
    // could show anything.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, diameter, diameter));
    return QIcon(pixmap);
}

// Sorting has to come first, because std::unique drops only neighbouring duplicates: Gevel, Dak,
// Gevel becomes Dak, Gevel, Gevel and then Dak, Gevel.
QStringList sortedDistinct(QStringList texts)
{
    std::sort(texts.begin(), texts.end()); // plain code-unit order
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

// One finding row of the result list: a dot, the description and the text below it.
QWidget *findingRow(const RapportConstatering &c)
{
    auto *row = new QWidget;
    // Clicks pass through the row to the list beneath it, whose itemClicked signal leads to
    // _tapResult.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(10);
    auto *dot = new QLabel(row);
    dot->setPixmap(dotIcon(kwalificatieKleur(c.kwalificatie()), 12).pixmap(12, 12));
    layout->addWidget(dot, 0, Qt::AlignTop | Qt::AlignHCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(c.beschrijving(), row);
    title->setStyleSheet(QStringLiteral("font-weight: 500;"));
    texts->addWidget(title);
    if (!c.tekst().isEmpty()) {
        auto *tekst = new QLabel(row);
        tekst->setObjectName(QStringLiteral("findingText"));
        tekst->setStyleSheet(QStringLiteral("color: #757575; font-size: 12px;"));
        tekst->setWordWrap(true);
        // The elision counts on two lines of 560 pixels, 1120 in all. simplified() first turns
        // line breaks and runs of spaces into single spaces, so that the text is measured as one
        // line.
        const QFontMetrics metrics(tekst->font());
        // At most two lines, the second ending in an ellipsis.
        tekst->setText(metrics.elidedText(c.tekst().simplified(), Qt::ElideRight, 2 * 560));
        // Wrapping depends on the real width of the row, which the elision doesn't know. This cap
        // limits the height whatever the wrapping does: a line spacing of 15 allows 32 pixels.
        tekst->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
        texts->addWidget(tekst);
    }
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

// Turns "Er" into "Rd" and "NO" into "Pa", keeps "Or", "Ge" and "Bl", and gives "Ge" for anything
// else, including an empty or differently capitalised code. Apply it once only: "Er" becomes "Rd",
// but a second pass would turn "Rd" into "Ge".
QString mapKwalificatie(const QString &kwalificatie)
{
    if (kwalificatie == QLatin1String("Er"))
        return QStringLiteral("Rd");
    if (kwalificatie == QLatin1String("Or") || kwalificatie == QLatin1String("Ge") ||
        kwalificatie == QLatin1String("Bl"))
        return kwalificatie;
    if (kwalificatie == QLatin1String("NO"))
        return QStringLiteral("Pa");
    return QStringLiteral("Ge");
}

// Expects the code as it stands in the finding, before mapKwalificatie: "Er" is red, but its
// mapped form "Rd" falls through to grey. "NO" and unknown codes are grey as well.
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
    return QColor(0x9E, 0x9E, 0x9E);
}

// The group column, the result headers and the filter all compare this label and not the raw
// group; otherwise a selected "—" would match no finding with an empty group.
QString groepLabel(const RapportConstatering &constatering)
{
    return constatering.groep().isEmpty() ? kGeenGroep : constatering.groep();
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
    connect(binding, &InputFormatterBinding::edited, this, [this](const QString &text) {
        m_search_text = text;
        _rebuild();
    });
    // textChanged also reports text set by code. The comparison skips the rebuild when
    // m_search_text already holds the same text.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != m_search_text) {
            m_search_text = text;
            _rebuild();
        }
    });
    layout->addWidget(m_search);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(8);
    auto *columnsHolder = new QWidget(this);
    columnsHolder->setFixedHeight(180);
    columnsHolder->setLayout(columns);
    columns->setContentsMargins(0, 0, 0, 0);
    QFrame *box = nullptr;
    // _selectionColumn returns the list, stack and label, and passes the frame back through box.
    // The frame's parent is the holder that also contains the heading, so that holder is what goes
    // into the row. It is added before box is reused for the second column.
    m_groepColumn = _selectionColumn(QStringLiteral("Groep"), columnsHolder, &box);
    m_groepList = m_groepColumn.list;
    m_groepList->setObjectName(QStringLiteral("groepList"));
    columns->addWidget(box->parentWidget(), 1);
    m_beschrijvingColumn = _selectionColumn(QStringLiteral("Omschrijvingen"), columnsHolder, &box);
    m_beschrijvingList = m_beschrijvingColumn.list;
    m_beschrijvingList->setObjectName(QStringLiteral("beschrijvingList"));
    columns->addWidget(box->parentWidget(), 1);
    layout->addWidget(columnsHolder);
    // item->text() returns a string of its own, which matters because _rebuild deletes the clicked
    // item while the call is still running.
    connect(m_groepList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { _selectGroep(item->text()); });
    connect(m_beschrijvingList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { _selectBeschrijving(item->text()); });

    // Holds the result list and the message for no results on top of each other; _rebuild decides
    // which one shows.
    m_resultStack = new QStackedWidget(this);
    m_results = new QListWidget(m_resultStack);
    m_results->setObjectName(QStringLiteral("resultList"));
    m_results->setFrameShape(QFrame::NoFrame);
    m_results->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_results, &QListWidget::itemClicked, this, &ConstateringenPicker::_tapResult);
    m_resultStack->addWidget(m_results);
    m_noResults = new QLabel(m_resultStack);
    m_noResults->setObjectName(QStringLiteral("noResults"));
    m_noResults->setAlignment(Qt::AlignCenter);
    m_noResults->setWordWrap(true);
    m_noResults->setStyleSheet(QStringLiteral("color: #757575;"));
    m_resultStack->addWidget(m_noResults);
    layout->addWidget(m_resultStack, 1);

    // The first fill has no filters set, so all findings are shown and the second column asks for
    // a group.
    _rebuild();
}

// Waits in exec until the dialog closes and returns the chosen finding, or nullopt when the user
// cancels. It also returns nullopt if context was destroyed in the meantime, which the QPointer
// reveals.
std::optional<RapportConstatering> ConstateringenPicker::pick(QWidget *context,
                                                              const std::vector<RapportConstatering> &list)
{
    QPointer<QWidget> owner = context;
    ConstateringenPicker picker(list, context ? context->window() : nullptr);
    if (picker.exec() != QDialog::Accepted || !owner)
        return std::nullopt;
    return picker.chosen();
}

void ConstateringenPicker::showEvent(QShowEvent *event)
{
    // 24 points from the window's left and right edges, 40 from its top and bottom.
    if (QWidget *owner = parentWidget()) {
        // Both geometries are in screen coordinates, as the dialog is a window itself, so no
        // mapping is needed. An owner of 1200 by 800 gives a dialog of 1152 by 720.
        const QRect area = owner->window()->geometry();
        setGeometry(area.adjusted(24, 40, -24, -40));
    } else {
        resize(800, 640);
    }
    QDialog::showEvent(event);
    // Puts the cursor in the search field, so that the user can type at once.
    m_search->setFocus(Qt::OtherFocusReason);
}

// Builds a heading over a framed stack of a list and a label for when the list is empty. The
// returned pointers own nothing: the widgets belong to their Qt parents and live as long as the
// dialog.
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
    // One pixel on each side keeps the list from covering the border of the frame.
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
    out.empty->setStyleSheet(QStringLiteral("color: #757575; font-size: 12px;"));
    out.stack->addWidget(out.list);
    out.stack->addWidget(out.empty);
    boxLayout->addWidget(out.stack);
    column->addWidget(*box, 1);
    return out;
}

// Replaces the rows and restores the mark on the selected text, which clear() removes along with
// the items. With no texts the stack turns to the label with emptyText.
void ConstateringenPicker::_fillColumn(Column &column, const QStringList &texts,
                                       const std::optional<QString> &selected, const QString &emptyText)
{
    // Clearing and refilling would otherwise send out selection signals as if the user had changed
    // something.
    const QSignalBlocker block(column.list);
    column.list->clear();
    for (const QString &text : texts) {
        auto *item = new QListWidgetItem(text, column.list);
        if (selected && *selected == text) {
            item->setSelected(true);
            QFont font = item->font();
            font.setWeight(QFont::DemiBold);
            item->setFont(font);
        }
    }
    // The label is emptied while there are rows, so groepEmptyText and beschrijvingEmptyText
    // return text only when it is on view.
    column.empty->setText(texts.isEmpty() ? emptyText : QString());
    column.stack->setCurrentWidget(texts.isEmpty() ? static_cast<QWidget *>(column.empty) : column.list);
}

// Refills the columns from the full list and the results from the filtered one. Search text thus
// narrows only the results; the groups stay complete and the descriptions depend on the selected
// group alone.
void ConstateringenPicker::_rebuild()
{
    QStringList groepen;
    for (const RapportConstatering &c : m_constateringen)
        groepen.append(groepLabel(c));
    _fillColumn(m_groepColumn, sortedDistinct(groepen), m_groep, QStringLiteral("Geen resultaten"));

    QStringList beschrijvingen;
    if (m_groep) {
        for (const RapportConstatering &c : m_constateringen)
            if (groepLabel(c) == *m_groep && !c.beschrijving().isEmpty())
                beschrijvingen.append(c.beschrijving());
    }
    _fillColumn(m_beschrijvingColumn, sortedDistinct(beschrijvingen), m_beschrijving,
                m_groep ? QStringLiteral("Geen omschrijvingen") : QStringLiteral("Kies eerst een groep"));

    // From here on the indexes refer to the new m_shown; the rows that carry the old ones are
    // cleared below before control returns to the user.
    m_shown = _filtered();
    // Collects the indexes by label, in the same order as the group column. Findings 0 Gevel, 1
    // Dak and 2 Gevel give Dak with 1 and Gevel with 0 and 2, so within a group the original order
    // is kept.
    std::map<QString, std::vector<int>> grouped; // std::map orders by plain code units
    for (int i = 0; i < int(m_shown.size()); ++i)
        grouped[groepLabel(m_shown[size_t(i)])].push_back(i);
    m_results->clear();
    const QColor headerBackground = AppTheme::colors().surfaceContainer.darker(104);
    for (const auto &[label, indexes] : grouped) {
        auto *header = new QListWidgetItem(label, m_results);
        QFont font = header->font();
        font.setBold(true);
        font.setPixelSize(12);
        header->setFont(font);
        header->setBackground(headerBackground);
        // Enabled but not selectable, so a header never gets the selection mark. A click on it is
        // still reported, and the -1 below makes _tapResult ignore it.
        header->setFlags(Qt::ItemIsEnabled);
        header->setData(kFindingRole, -1);
        for (int index : indexes) {
            auto *item = new QListWidgetItem(m_results);
            item->setData(kFindingRole, index);
            // The item has no text of its own, as the row widget draws everything, so screen
            // readers get the description here.
            item->setData(Qt::AccessibleTextRole, m_shown[size_t(index)].beschrijving());
            QWidget *row = findingRow(m_shown[size_t(index)]);
            // Without this hint the list would size the row for an empty item and cut off the
            // widget. setItemWidget then hands the widget to the list, which deletes it with the
            // item.
            item->setSizeHint(row->sizeHint());
            m_results->setItemWidget(item, row);
        }
    }
    if (m_shown.empty()) {
        m_noResults->setText(QStringLiteral("Geen resultaten voor \"%1\".").arg(m_search_text));
        m_resultStack->setCurrentWidget(m_noResults);
    } else {
        m_noResults->clear();
        m_resultStack->setCurrentWidget(m_results);
    }
}

// A click on the selected group clears it again. The description is dropped in both cases: it was
// chosen within the earlier group and could leave the results empty under another.
void ConstateringenPicker::_selectGroep(const QString &label)
{
    if (m_groep && *m_groep == label)
        m_groep.reset();
    else
        m_groep = label;
    m_beschrijving.reset();
    _rebuild();
}

// Works as a toggle like _selectGroep but leaves the group alone. The column has rows only while a
// group is selected, so a description is chosen within a group.
void ConstateringenPicker::_selectBeschrijving(const QString &beschrijving)
{
    if (m_beschrijving && *m_beschrijving == beschrijving)
        m_beschrijving.reset();
    else
        m_beschrijving = beschrijving;
    _rebuild();
}

// A finding must pass every filter that is set, while the search text needs to occur in just one
// of group, description or text, ignoring case: "lek" finds "Lekkage". The search reads the raw
// group, so "—" doesn't find findings for having none. The order of the input is kept.
std::vector<RapportConstatering> ConstateringenPicker::_filtered() const
{
    std::vector<RapportConstatering> out;
    const QString needle = m_search_text.toLower();
    for (const RapportConstatering &c : m_constateringen) {
        if (m_groep && groepLabel(c) != *m_groep)
            continue;
        if (m_beschrijving && c.beschrijving() != *m_beschrijving)
            continue;
        if (!m_search_text.isEmpty() && !c.groep().toLower().contains(needle) &&
            !c.beschrijving().toLower().contains(needle) && !c.tekst().toLower().contains(needle))
            continue;
        out.push_back(c);
    }
    return out;
}

void ConstateringenPicker::_tapResult(QListWidgetItem *item)
{
    // A missing item and a header both give -1 and are turned away by the range check.
    const int index = item ? item->data(kFindingRole).toInt() : -1;
    if (index < 0 || index >= int(m_shown.size()))
        return;
    // The finding is copied before accept() ends exec, so pick can read it after the dialog has
    // closed.
    m_chosen = m_shown[size_t(index)];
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

// Reads the entries back from the list itself, so they come in the order shown and include "—" for
// findings without a group.
QStringList ConstateringenPicker::groepEntries() const
{
    QStringList out;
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

// Lists headers and findings from top to bottom, with "# " before a header: group Dak with one
// finding Scheur gives "# Dak", "Scheur". It looks descriptions up by index and so relies on
// m_shown belonging to the rows now in the list.
QStringList ConstateringenPicker::resultRows() const
{
    QStringList out;
    for (int i = 0; i < m_results->count(); ++i) {
        const QListWidgetItem *item = m_results->item(i);
        const int index = item->data(kFindingRole).toInt();
        out.append(index < 0 ? QStringLiteral("# ") + item->text() : m_shown[size_t(index)].beschrijving());
    }
    return out;
}
