/*
 * Filters a list of names while the user types and hands back the one taken. The binding on the
 * search field stores the text and has the list rebuilt, which filters the names, orders them and
 * shows either the results or a text saying why there are none. A click, the Enter key and the
 * steering from the search field all end in choose, which stores the text and accepts. The caller
 * of pick gets the result through the finished signal, as opening does not wait for an answer.
 */
#include "widgets/location_picker_dialog.h"

#include "utils/natural_order.h"
#include "widgets/app_theme.h"
#include "widgets/input_formatter_binding.h"
#include "widgets/search_list_keys.h"
#include "widgets/sentence_capitalization_formatter.h"
#include "widgets/widget_icons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString titleText()
{
    return QStringLiteral("Kies locatie");
}
QString searchHint()
{
    return QStringLiteral("Zoeken...");
}
QString noOptionsText()
{
    return QStringLiteral("Geen opties beschikbaar.");
}
QString noResultsText(const QString &search)
{
    return QStringLiteral("Geen resultaten voor \"%1\".").arg(search);
}

// The room left free on each side between the host window and the dialog: a window of 1000 by 800
// gives a dialog of 904 by 640.
constexpr int kHorizontalInset = 48;
constexpr int kVerticalInset = 80;

} // namespace

LocationPickerDialog::LocationPickerDialog(QStringList choices, QWidget *parent)
    : QDialog(parent), m_choices(std::move(choices))
{
    // A popup closes, yielding nothing, when the user taps outside it; Escape closes it too.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setModal(true);
    setWindowTitle(titleText());

    auto *layout = new QVBoxLayout(this);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(titleText(), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(18);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    titleRow->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(widgetIcon(QStringLiteral("close")));
    close->setAutoRaise(true);
    // Without this a click on the button could take the focus away from the search field.
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(searchHint());
    m_search->addAction(widgetIcon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    auto *binding = InputFormatterBinding::attach(m_search, sentenceCapitalizationFormatters());
    connect(binding, &InputFormatterBinding::edited, this, [this](const QString &text) {
        _searchText = text;
        rebuildList();
    });
    layout->addWidget(m_search);

    m_stack = new QStackedWidget(this);
    m_list = new QListWidget(m_stack);
    m_list->setFrameShape(QFrame::NoFrame);
    connect(m_list, &QListWidget::itemClicked, this, &LocationPickerDialog::choose);
    // Enter or Return on the highlighted result takes it, as a click does.
    connect(m_list, &QListWidget::itemActivated, this, &LocationPickerDialog::choose);
    // The arrows move the highlight through the results while the typing goes on; Enter takes it.
    steerListFromSearch(m_search, m_list, [this](QListWidgetItem *item) { choose(item); });
    m_empty = new QLabel(m_stack);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    QPalette grey = m_empty->palette();
    grey.setColor(QPalette::WindowText, AppTheme::color(u"textSecondary"));
    m_empty->setPalette(grey);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_empty);
    layout->addWidget(m_stack, 1);

    // This comes last because it fills m_list and m_empty and switches m_stack, which must all
    // exist by then.
    rebuildList();
}

LocationPickerDialog *LocationPickerDialog::pick(QWidget *parent, const QStringList &choices,
                                                 std::function<void(const std::optional<QString> &)> done)
{
    auto *dialog = new LocationPickerDialog(choices, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished comes after accept and reject alike, so done also runs when nothing was picked and
    // then gets an empty optional. The dialog is deleted through the event loop, so chosen can
    // still be read here; the returned pointer must not be used after that.
    connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int) {
        if (done)
            done(dialog->chosen());
    });
    dialog->open();
    return dialog;
}

// Matches the search text anywhere in a name, whatever the case: "kel" keeps "Kelder" and "Winkel"
// but not "Zolder", and " kel" with a leading space keeps none of them. An empty search text is
// contained in every name and so keeps them all.
QStringList LocationPickerDialog::_filtered() const
{
    // No trimming: spaces in the search text count.
    const QString needle = _searchText.toLower();
    QStringList kept;
    for (const QString &choice : m_choices) {
        if (choice.toLower().contains(needle))
            kept.append(choice);
    }
    return alfabetisch(kept);
}

bool LocationPickerDialog::isShowingEmptyText() const
{
    return m_stack->currentWidget() == m_empty;
}

void LocationPickerDialog::rebuildList()
{
    const QStringList shown = _filtered();
    // Clearing deletes the items, so an item pointer does not outlive a change of the search text.
    m_list->clear();
    for (const QString &choice : shown)
        new QListWidgetItem(widgetIcon(QStringLiteral("location_pin")), choice, m_list);
    // The first result is highlighted: Enter in the search field takes it.
    if (!shown.isEmpty())
        m_list->setCurrentRow(0);
    if (shown.isEmpty()) {
        // An empty search text keeps every choice, so having no results with it means that the
        // dialog was given no choices at all.
        m_empty->setText(_searchText.isEmpty() ? noOptionsText() : noResultsText(_searchText));
        m_stack->setCurrentWidget(m_empty);
    } else {
        m_stack->setCurrentWidget(m_list);
    }
}

void LocationPickerDialog::choose(QListWidgetItem *item)
{
    if (!item)
        return;
    // The text must be stored before accept, because the handler of finished reads it. A null item
    // leaves the dialog open with nothing chosen.
    m_chosen = item->text();
    accept();
}

void LocationPickerDialog::showEvent(QShowEvent *event)
{
    placeInWindow();
    QDialog::showEvent(event);
    m_search->setFocus(Qt::OtherFocusReason);
}

// Lays the dialog over the parent's window, less the insets. Both are top-level windows, so the
// geometry of one can be used for the other in screen coordinates. Without a parent, or in a
// window at most 96 wide or 160 high, the dialog keeps the geometry it had.
void LocationPickerDialog::placeInWindow()
{
    const QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    if (!host)
        return;
    const QRect area =
        host->geometry().adjusted(kHorizontalInset, kVerticalInset, -kHorizontalInset, -kVerticalInset);
    if (area.width() > 0 && area.height() > 0)
        setGeometry(area);
}
