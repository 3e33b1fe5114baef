/*
 * A text input that offers matching suggestions in a list floating over the window. Typing, focus
 * changes, setText() and setSuggestions() all lead to updatePanel(), which alone decides whether
 * the list shows, fills it and places it. Clicking a row goes through choose(), which writes the
 * text, closes the list and reports to the callbacks. The flag m_closedByChoice keeps the list
 * shut after a choice until the next edit or focus gain.
 */
#include "widgets/autocomplete_text_field.h"

#include "utils/natural_order.h"
#include "widgets/input_formatter_binding.h"
#include "widgets/outlined_frame.h"
#include "widgets/sentence_capitalization_formatter.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
constexpr int kMaxPanelHeight = 240;
}

AutocompleteTextField::AutocompleteTextField(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new OutlinedFrame(m_config.label, this);
    outer->addWidget(frame);

    m_lineEdit = new QLineEdit(frame);
    m_lineEdit->setFrame(false);
    QFont f = m_lineEdit->font();
    f.setPixelSize(14);
    m_lineEdit->setFont(f);
    m_lineEdit->setText(m_config.text);
    frame->contentLayout()->addWidget(m_lineEdit, 1);

    m_binding = InputFormatterBinding::attach(m_lineEdit, sentenceCapitalizationFormatters());
    m_lineEdit->installEventFilter(this);
    // The initial text was set before this connection, so it does not reach onChanged. The flag is
    // cleared first because updatePanel() reads it.
    connect(m_binding, &InputFormatterBinding::edited, this, [this](const QString &text) {
        m_closedByChoice = false;
        updatePanel();
        if (m_config.onChanged)
            m_config.onChanged(text);
    });
    connect(m_lineEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_config.onFinished)
            m_config.onFinished();
    });
}

AutocompleteTextField::~AutocompleteTextField()
{
    // The panel lives in the window, not in this field.
    delete m_panel.data();
}

QString AutocompleteTextField::text() const
{
    return m_lineEdit->text();
}

void AutocompleteTextField::setText(const QString &text)
{
    m_binding->setText(text);
    updatePanel();
}

void AutocompleteTextField::setSuggestions(const QStringList &suggestions)
{
    m_config.suggestions = suggestions;
    // Suggestions that arrive while the user is already in the field open or refresh the list at
    // once.
    updatePanel();
}

QStringList AutocompleteTextField::matches() const
{
    // Matching ignores case and finds the text anywhere: "ro" finds both "Rood" and "Groen". An
    // empty input is contained in every string, so focusing an empty field offers all suggestions.
    const QString needle = m_lineEdit->text().toLower();
    QStringList found;
    for (const QString &suggestion : m_config.suggestions) {
        if (suggestion.toLower().contains(needle))
            found.append(suggestion);
    }
    return alfabetisch(found);
}

bool AutocompleteTextField::isSuggestionListShown() const
{
    return m_panel && m_panel->isVisible();
}

bool AutocompleteTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_closedByChoice = false;
            updatePanel();
            break;
        // The list is a child of the window and does not disappear with the input, so losing focus
        // or being hidden must close it here.
        case QEvent::FocusOut:
        case QEvent::Hide:
            updatePanel();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AutocompleteTextField::updatePanel()
{
    const QStringList found = matches();
    const bool show =
        !m_closedByChoice && m_lineEdit->hasFocus() && m_lineEdit->isVisible() && !found.isEmpty();
    if (!show) {
        if (m_panel)
            m_panel->hide();
        return;
    }
    QWidget *host = window();
    // If the field has moved to another window, the old list belongs to the wrong parent and is
    // built anew.
    if (!m_panel || m_panel->parentWidget() != host) {
        delete m_panel.data();
        // A child of the window, so that it lies over the fields below this one. It takes no
        // focus: tapping a row leaves the focus in the input.
        m_panel = new QListWidget(host);
        m_panel->setFocusPolicy(Qt::NoFocus);
        m_panel->setUniformItemSizes(true);
        m_panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont f = m_panel->font();
        f.setPixelSize(14);
        m_panel->setFont(f);
        auto *shadow = new QGraphicsDropShadowEffect(m_panel);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 90));
        m_panel->setGraphicsEffect(shadow);
        connect(m_panel, &QListWidget::itemClicked, this, &AutocompleteTextField::choose);
    }
    m_panel->clear();
    m_panel->addItems(found);
    // sizeHintForRow() can give no usable height, hence the fallback. With 20 px rows and a 1 px
    // frame, 5 matches give 102 px; 20 matches would need 402 px and are capped at 240, with the
    // rest reached by scrolling.
    const int rowHeight = m_panel->sizeHintForRow(0) > 0 ? m_panel->sizeHintForRow(0) : 24;
    const int height = std::min(kMaxPanelHeight, rowHeight * int(found.size()) + 2 * m_panel->frameWidth());
    // The list is positioned in window coordinates and starts 6 px above the field's bottom edge.
    const QPoint below = mapTo(host, QPoint(0, this->height() - 6));
    m_panel->setGeometry(below.x(), below.y(), width(), height);
    m_panel->show();
    m_panel->raise();
}

void AutocompleteTextField::choose(QListWidgetItem *item)
{
    if (!item)
        return;
    // The text is copied out first, since the item belongs to the list and is deleted when
    // updatePanel() refills it.
    const QString chosen = item->text();
    // setText passes no formatter and puts the cursor at the end.
    m_binding->setText(chosen);
    // Set before updatePanel(): the input still has the focus and the chosen text matches itself,
    // so the list would otherwise open again.
    m_closedByChoice = true;
    updatePanel();
    if (m_config.onChanged)
        m_config.onChanged(chosen);
    // The click leaves the focus in the input, so editingFinished cannot be relied on to report
    // the choice. onFinished may run again when the input later finishes editing, so it should
    // tolerate repeats.
    if (m_config.onFinished)
        m_config.onFinished();
}
