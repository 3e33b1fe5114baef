/*
 * Provides the input controls of an inspection form: a year wheel with its dialog and field, a
 * multiple choice with chips and a check box dialog, a titled text field and a table cell. The
 * year field and the multiple choice run their dialogs modally, read the result after exec and
 * hand it to their owner through a callback. The year field puts the chosen year in its own text,
 * whereas the multiple choice only reports a selection and shows it once the owner calls
 * setSelected. Within the wheel, mouse and keys alike go through setValue, which keeps the year in
 * range.
 */
#include "screens/inspection/inspection_details_controls.h"

#include "l10n/app_localizations.h"
#include "widgets/app_theme.h"
#include "widgets/outlined_frame.h"
#include "widgets/screen_icons.h"
#include "widgets/widget_icons.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

QColor accent()
{
    return AppTheme::colors().primary;
}

// The dialog's size from its content, at most the available screen, scrolling inside beyond.
void fitToScreen(QDialog *dialog, int preferredWidth)
{
    const QScreen *screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    // The fixed rectangle stands in when no screen is known. 48 pixels stay free in each
    // direction, so a 1366 by 768 area allows at most 1318 by 720.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    const QSize hint = dialog->sizeHint();
    dialog->resize(std::min(std::max(preferredWidth, hint.width()), available.width() - 48),
                   std::min(hint.height(), available.height() - 48));
}

QPushButton *textButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setProperty("variant", QStringLiteral("text"));
    return button;
}

} // namespace

// ---- YearWheel ----

YearWheel::YearWheel(int first, int last, int value, QWidget *parent)
    : QWidget(parent), m_first(first), m_last(std::max(first, last)),
      m_value(std::clamp(value, first, m_last))
{
    // The initialisers raise last to at least first, because std::clamp needs ordered bounds:
    // first 2000 with last 1990 gives a wheel with only 2000. They also rely on m_last being
    // declared before m_value.
    setObjectName(QStringLiteral("yearWheel"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(wheelHeight);
    setMinimumWidth(160);
}

void YearWheel::setValue(int value)
{
    // Callers may pass values outside the range, such as ten years past the end; they stop at the
    // nearest bound. A value that changes nothing neither repaints nor emits.
    value = std::clamp(value, m_first, m_last);
    if (value == m_value)
        return;
    m_value = value;
    update();
    emit valueChanged(m_value);
}

void YearWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int middle = height() / 2;
    QColor band = accent();
    band.setAlpha(28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRoundedRect(QRectF(8, middle - rowHeight / 2.0, width() - 16, rowHeight), 8, 8);

    QFont font = this->font();
    font.setPixelSize(22);
    // Counts the rows to draw on each side of the middle, with one to spare for rows cut off at
    // the edge. A height of 200 gives 200 / 44 / 2 + 1 = 3, so offsets -3 to 3 are tried.
    const int visible = height() / rowHeight / 2 + 1;
    for (int offset = -visible; offset <= visible; ++offset) {
        const int year = m_value + offset;
        // Beyond either end of the range the rows stay blank; the wheel does not wrap around.
        if (year < m_first || year > m_last)
            continue;
        const QRect row(0, middle - rowHeight / 2 + offset * rowHeight, width(), rowHeight);
        QFont f = font;
        f.setBold(offset == 0);
        painter.setFont(f);
        painter.setPen(offset == 0 ? accent() : palette().color(QPalette::WindowText));
        painter.drawText(row, Qt::AlignCenter, QString::number(year));
    }
    if (hasFocus()) {
        painter.setPen(QPen(accent(), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the one-pixel focus line inside the widget and sharp.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
}

void YearWheel::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 per notch, but fine wheels and touchpads send less, so the remainder is
    // carried over. Three events of 50 add up to 150: one step, with 30 left. Division truncates
    // toward zero, so the other direction behaves the same.
    m_wheelRest += event->angleDelta().y();
    const int steps = m_wheelRest / 120;
    m_wheelRest -= steps * 120;
    // Turning the wheel up gives a positive delta and goes to earlier years, which are drawn above
    // the middle.
    if (steps != 0)
        setValue(m_value - steps);
    // Accepted even without a full step, so that a surrounding scroll area does not scroll along.
    event->accept();
}

void YearWheel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        setValue(m_value - 1);
        break;
    case Qt::Key_Down:
        setValue(m_value + 1);
        break;
    case Qt::Key_PageUp:
        setValue(m_value - 10);
        break;
    case Qt::Key_PageDown:
        setValue(m_value + 10);
        break;
    case Qt::Key_Home:
        setValue(m_first);
        break;
    case Qt::Key_End:
        setValue(m_last);
        break;
    default:
        // The base class ignores other keys, which lets Enter and Escape travel on to the dialog.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void YearWheel::mousePressEvent(QMouseEvent *event)
{
    // Keeps the start of a possible drag. From here until the release m_pressY is not negative,
    // which is how the other handlers know that a press is in progress.
    m_pressY = int(event->position().y());
    m_pressValue = m_value;
    m_dragged = false;
    event->accept();
}

void YearWheel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressY < 0)
        return;
    const int dy = int(event->position().y()) - m_pressY;
    // Movement of up to 4 pixels still counts as a click. Once passed, the gesture remains a drag,
    // even if the pointer returns to its start.
    if (std::abs(dy) > 4)
        m_dragged = true;
    // Counts from the year at the press, not from the current one, so repeated move events do not
    // add up and dragging back restores the year. Pulling down 100 pixels gives 100 / 44 = 2, two
    // years earlier.
    if (m_dragged)
        setValue(m_pressValue - dy / rowHeight);
}

void YearWheel::mouseReleaseEvent(QMouseEvent *event)
{
    // The release after a drag must not also count as a click, which would move the year once
    // more.
    if (m_pressY >= 0 && !m_dragged) {
        // A click on a row turns that row to the middle.
        const int offset =
            int(std::floor((event->position().y() - (height() / 2.0 - rowHeight / 2.0)) / rowHeight));
        // At height 200 the middle row starts at 78. A click at 130 gives 52 / 44, floored to 1,
        // the next year; a click at 70 gives -8 / 44, floored to -1. Plain truncation would turn
        // the latter into 0 and ignore the click.
        setValue(m_value + offset);
    }
    m_pressY = -1;
}

// ---- BouwjaarPickerDialog ----

BouwjaarPickerDialog::BouwjaarPickerDialog(int first, int last, int start, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("bouwjaarPickerDialog"));
    setWindowTitle(QStringLiteral("Kies bouwjaar"));
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Kies bouwjaar"), this);
    QFont f = title->font();
    f.setPixelSize(20);
    title->setFont(f);
    column->addWidget(title);
    m_wheel = new YearWheel(first, last, start, this);
    column->addWidget(m_wheel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = textButton(AppLocalizations::current().cancel(), this);
    m_ok = textButton(QStringLiteral("OK"), this);
    // With OK as the default button, Enter pressed on the wheel accepts the dialog.
    m_ok->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // Lets the arrow and page keys turn the wheel at once, without a click first.
    m_wheel->setFocus();
    // Comes last because the size hint depends on the widgets already in the layout.
    fitToScreen(this, 280);
}

// ---- BouwjaarField ----

BouwjaarField::BouwjaarField(std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("bouwjaar"));
    m_pick = new QToolButton;
    m_pick->setObjectName(QStringLiteral("pickYear"));
    m_pick->setIcon(screenIcon(QStringLiteral("calendar")));
    m_pick->setToolTip(QStringLiteral("Kies jaar"));
    m_pick->setAutoRaise(true);
    m_pick->setCursor(Qt::PointingHandCursor);
    CustomTextField::Config config;
    config.label = QStringLiteral("Bouwjaar");
    config.keyboardType = CustomTextField::KeyboardType::Number;
    config.suffixIcon = m_pick;
    config.onChanged = [this](const QString &text) {
        if (m_onChanged)
            m_onChanged(text);
    };
    m_field = new CustomTextField(config, this);
    // Limits the length only; startYear copes with text that is not a number.
    m_field->lineEdit()->setMaxLength(4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    connect(m_pick, &QToolButton::clicked, this, &BouwjaarField::_pickYear);
}

QString BouwjaarField::text() const
{
    return m_field->text();
}

void BouwjaarField::setText(const QString &text)
{
    m_field->setText(text);
}

int BouwjaarField::startYear(const QString &text, int currentYear)
{
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    // With 2024 as the current year, "1875" starts at 1900, "3000" at 2024, and an empty or
    // non-numeric text at 2024. The inner max keeps the bounds ordered should the clock stand
    // before 1900.
    return std::clamp(ok ? year : currentYear, 1900, std::max(1900, currentYear));
}

void BouwjaarField::_pickYear()
{
    // Read once, so that the range and the starting year agree even around New Year.
    const int currentYear = QDate::currentDate().year();
    BouwjaarPickerDialog dialog(1900, currentYear, startYear(m_field->text(), currentYear), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = QString::number(dialog.wheel()->value());
    m_field->setText(text);
    // Reports the picked year here; a cancelled dialog has already returned, leaving the text
    // alone and reporting nothing.
    if (m_onChanged)
        m_onChanged(text);
}

// ---- MultiSelectField ----

MultiSelectField::MultiSelectField(const QString &label, std::vector<OptionGroup> groups,
                                   std::function<void(const QStringList &)> onChanged, QWidget *parent)
    : QWidget(parent), m_label(label), m_groups(std::move(groups)), m_onChanged(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *frame = new OutlinedFrame(label, this);
    m_box = frame;
    m_box->setObjectName(QStringLiteral("multiSelectBox"));
    m_box->setFocusPolicy(Qt::StrongFocus);
    m_box->setCursor(Qt::PointingHandCursor);
    // The frame is no button by itself: eventFilter gives it its click and key behaviour, and the
    // strong focus policy above lets it receive keys.
    m_box->installEventFilter(this);
    m_boxText = new QLabel(frame);
    QFont f = m_boxText->font();
    f.setPixelSize(14);
    m_boxText->setFont(f);
    m_boxText->setMinimumHeight(24);
    frame->contentLayout()->addWidget(m_boxText, 1);
    auto *arrow = new QLabel(frame);
    arrow->setPixmap(
        screenIcon(QStringLiteral("arrow_drop_down"), AppTheme::color(u"grey700")).pixmap(24, 24));
    frame->contentLayout()->addWidget(arrow);
    column->addWidget(frame);

    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("chips"));
    m_chipLayout = new FlowLayout(m_chips, 6, 6);
    column->addWidget(m_chips);
    // Needs the box text, the chip area and its layout to exist. With nothing selected yet it
    // shows the prompt and hides the chip area.
    _rebuildChips();
}

void MultiSelectField::setSelected(const QStringList &selected)
{
    m_selected = selected;
    _rebuildChips();
}

QString MultiSelectField::boxText() const
{
    return m_boxText->text();
}

QStringList MultiSelectField::chipTexts() const
{
    return m_chipTexts;
}

QToolButton *MultiSelectField::chipRemoveButton(int index) const
{
    // QList::value returns a null pointer for an index out of range.
    return m_chipButtons.value(index);
}

bool MultiSelectField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            _openDialog();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                _openDialog();
                return true;
            }
        }
        // Focus changes only need a repaint; the event itself continues on its normal way.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            m_box->update();
    }
    return QWidget::eventFilter(watched, event);
}

void MultiSelectField::_openDialog()
{
    // The dialog edits its own copy of the selection, so cancelling leaves m_selected as it was.
    MultiSelectDialog dialog(m_label, m_groups, m_selected, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selected();
    // Only reports the choice. The owner must answer with setSelected, otherwise the box and chips
    // keep showing the old selection.
    if (m_onChanged)
        m_onChanged(chosen);
}

void MultiSelectField::_rebuildChips()
{
    if (m_selected.isEmpty()) {
        m_boxText->setText(QStringLiteral("Kies..."));
        m_boxText->setStyleSheet(AppTheme::css(u"color: @grey500;"));
    } else {
        m_boxText->setText(QString::number(m_selected.size()) + QStringLiteral(" geselecteerd"));
        m_boxText->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 222);"));
    }

    // takeAt passes ownership of the layout item, which is deleted here, but the widget needs its
    // own deletion. That one is deferred, because a rebuild can be started by the click of a
    // remove button inside the very chip being discarded.
    while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // These pointers belong to the discarded chips and must not outlive them.
    m_chipButtons.clear();
    m_chipTexts = m_selected;
    for (const QString &text : m_selected) {
        auto *chip = new QFrame(m_chips);
        chip->setObjectName(QStringLiteral("chip"));
        chip->setStyleSheet(
            QStringLiteral("QFrame#chip { background: %1; border: 1px solid %2; border-radius: 8px; }")
                .arg(AppTheme::colors().surfaceContainer.name(), AppTheme::colors().outline.name()));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(8, 2, 2, 2);
        row->setSpacing(2);
        auto *label = new QLabel(text, chip);
        label->setWordWrap(true);
        QFont f = label->font();
        f.setPixelSize(12);
        label->setFont(f);
        row->addWidget(label, 1);
        auto *remove = new QToolButton(chip);
        remove->setObjectName(QStringLiteral("chipRemove"));
        remove->setIcon(widgetIcon(QStringLiteral("close")));
        remove->setIconSize(QSize(14, 14));
        remove->setAutoRaise(true);
        remove->setToolTip(AppLocalizations::current().delete_());
        remove->setCursor(Qt::PointingHandCursor);
        row->addWidget(remove);
        // The text is captured by value, while the remaining selection is worked out at the moment
        // of the click. removeAll drops duplicates too: removing A from A, B, A reports just B.
        connect(remove, &QToolButton::clicked, this, [this, text] {
            QStringList rest = m_selected;
            rest.removeAll(text);
            if (m_onChanged)
                m_onChanged(rest);
        });
        m_chipLayout->addWidget(chip);
        m_chipButtons.append(remove);
    }
    // Hidden when empty, so that the column reserves no room below the box.
    m_chips->setVisible(!m_selected.isEmpty());
    m_chips->updateGeometry();
}

// ---- MultiSelectDialog ----

MultiSelectDialog::MultiSelectDialog(const QString &label, const std::vector<OptionGroup> &groups,
                                     const QStringList &selected, QWidget *parent)
    : QDialog(parent), _selected(selected)
{
    setObjectName(QStringLiteral("multiSelectDialog"));
    setWindowTitle(label);
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(label, this);
    QFont tf = title->font();
    tf.setPixelSize(20);
    title->setFont(tf);
    title->setWordWrap(true);
    column->addWidget(title);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    auto *options = new QVBoxLayout(list);
    options->setContentsMargins(0, 0, 8, 0);
    options->setSpacing(2);
    for (const OptionGroup &group : groups) {
        if (!group.header.isEmpty()) {
            auto *heading = new QLabel(group.header, list);
            QFont f = heading->font();
            f.setBold(true);
            heading->setFont(f);
            heading->setStyleSheet(QStringLiteral("color: %1; padding-top: 10px;").arg(accent().name()));
            options->addWidget(heading);
        }
        for (const QString &option : group.items) {
            auto *box = new QCheckBox(option, list);
            // Ticked before toggled is connected; otherwise setting the initial state would call
            // _toggle and remove the option from the selection again. Selected texts that match no
            // option get no box but remain in the result.
            box->setChecked(_selected.contains(option));
            box->setMinimumHeight(32);
            connect(box, &QCheckBox::toggled, this, [this, option] { _toggle(option); });
            options->addWidget(box);
            m_boxes.append(box);
        }
    }
    options->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = textButton(AppLocalizations::current().cancel(), this);
    m_ok = textButton(QStringLiteral("OK"), this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    // Measures the list itself, since the size hint of a scroll area is capped and would make long
    // lists needlessly small. A list of 600 by 900 on a 1366 by 768 area gives a width of 664 and
    // a height of 720, with the rest scrolling.
    const QSize content = list->sizeHint();
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    resize(std::min(std::max(560, content.width() + 64), available.width() - 48),
           std::min(content.height() + 140, available.height() - 48));
}

QCheckBox *MultiSelectDialog::checkBox(const QString &option) const
{
    // Returns the first match in display order, or null if no option has this text.
    for (QCheckBox *box : m_boxes) {
        if (box->text() == option)
            return box;
    }
    return nullptr;
}

void MultiSelectDialog::_toggle(const QString &option)
{
    // A newly ticked option goes to the end, so the result follows the order of ticking and not
    // that of the list: A, C plus B becomes A, C, B. Unticking and ticking A again moves it last,
    // and the chips appear in that order.
    if (_selected.contains(option))
        _selected.removeAll(option);
    else
        _selected.append(option);
}

// ---- MethodeSubSection ----

MethodeSubSection::MethodeSubSection(const QString &title, std::function<void(const QString &)> onChanged,
                                     QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    auto *heading = new QLabel(title, this);
    QFont f = heading->font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    heading->setFont(f);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(accent().name()));
    column->addWidget(heading);
    CustomTextField::Config config;
    // The title serves twice, as the heading above and as the label of the field.
    config.label = title;
    config.maxLines = 6;
    config.onChanged = std::move(onChanged);
    m_field = new CustomTextField(config, this);
    column->addWidget(m_field);
}

// ---- TCell ----

TCell::TCell(const QString &text, bool bold, QWidget *parent) : QLabel(text, parent)
{
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    setFont(f);
    // Long text wraps and makes the cell taller instead of forcing its column wider.
    setWordWrap(true);
    setContentsMargins(6, 6, 6, 6);
}
