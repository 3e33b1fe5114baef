/*
 * Shows a block's centre-and-size fractions as percent text in four line edits and turns edits
 * back into fractions. The row holds the owner's last values in m_x, m_y, m_w and m_h; setValues
 * replaces them and rewrites the affected fields, with _formatted supplying each number. Typing
 * goes the other way, through _apply to the handler, and leaves those members untouched until the
 * owner calls setValues. A field with the keyboard focus is not overwritten: its flag in m_pending
 * is set, and the text is refreshed when editing ends or focus leaves.
 */
#include "widgets/position_size_row.h"

#include "utils/block_geometry.h"
#include "widgets/app_theme.h"
#include "widgets/outlined_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kLabelWidth = 110;
constexpr int kFieldGap = 6;

bool changed(double before, double after)
{
    return !(before == after); // NaN never equals
}

} // namespace

PositionSizeRow::PositionSizeRow(const QString &label, double x, double y, double w, double h, bool locked,
                                 ChangedHandler onChanged, QWidget *parent)
    : QWidget(parent), m_x(x), m_y(y), m_w(w), m_h(h), m_locked(locked), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("positionSizeRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kFieldGap);

    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("positionSizeLabel"));
    m_label->setFixedWidth(kLabelWidth);
    m_label->setWordWrap(true);
    row->addWidget(m_label);

    const QStringList captions{QStringLiteral("X %"), QStringLiteral("Y %"), QStringLiteral("B %"),
                               QStringLiteral("H %")};
    const QStringList names{QStringLiteral("xField"), QStringLiteral("yField"), QStringLiteral("bField"),
                            QStringLiteral("hField")};
    for (int i = 0; i < 4; ++i) {
        auto *frame = new OutlinedFrame(captions.at(i), this);
        frame->setDense(true);
        auto *edit = new QLineEdit(frame);
        edit->setObjectName(names.at(i));
        edit->setFrame(false);
        edit->setAccessibleName(captions.at(i));
        QFont f = edit->font();
        f.setPixelSize(12);
        edit->setFont(f);
        edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"
                                           "QLineEdit:disabled { color: rgba(0, 0, 0, 97); }"));
        // Digits and a decimal separator; nothing filters what is typed.
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        frame->contentLayout()->addWidget(edit);
        row->addWidget(frame, 1);
        m_frames[size_t(i)] = frame;
        m_fields[size_t(i)] = edit;
        // textEdited fires for typing but not for setText, so rewriting the fields from setValues
        // does not come back here as an edit.
        connect(edit, &QLineEdit::textEdited, this, [this] { _apply(); });
        connect(edit, &QLineEdit::editingFinished, this, [this, i] { _flushPending(size_t(i)); });
        edit->installEventFilter(this);
    }
    _writeHorizontal();
    _writeVertical();
    setLocked(locked);
}

PositionSizeRow::~PositionSizeRow()
{
    // The fields are deleted after this row has stopped being one; the focus change their
    // deletion causes must not reach it any more.
    for (QLineEdit *field : m_fields) {
        field->removeEventFilter(this);
        disconnect(field, nullptr, this, nullptr);
    }
}

QString PositionSizeRow::label() const
{
    return m_label->text();
}

void PositionSizeRow::_styleLabel()
{
    m_label->setStyleSheet(AppTheme::css(QStringLiteral("QLabel { font-size: 12px; color: %1; }")
                                             .arg(m_locked ? "@grey400" : "@textSecondary")));
}

void PositionSizeRow::setLocked(bool locked)
{
    m_locked = locked;
    for (size_t i = 0; i < 4; ++i) {
        m_fields[i]->setEnabled(!locked);
        m_frames[i]->setEnabled(!locked);
    }
    _styleLabel();
}

// X and Y show the left and top edge, while the members hold the centre, so half the size is taken
// off: centre 0.5 with width 0.2 gives 0.4. That is why a change of width alone must also rewrite
// the X field.
double PositionSizeRow::_formatted(size_t field) const
{
    switch (field) {
    case 0:
        return m_x - m_w / 2;
    case 1:
        return m_y - m_h / 2;
    case 2:
        return m_w;
    default:
        return m_h;
    }
}

void PositionSizeRow::_write(size_t field, double fraction)
{
    QLineEdit *edit = m_fields[field];
    if (edit->hasFocus()) {
        m_pending[field] = true;
        return;
    }
    m_pending[field] = false;
    edit->setText(blockgeometry::percentText(fraction));
}

// Formats the current members rather than the fraction that was held back, so after several
// setValues calls the newest one is shown. Focus loss can reach this twice, through the event
// filter and editingFinished; the cleared flag makes the second call do nothing.
void PositionSizeRow::_flushPending(size_t field)
{
    if (!m_pending[field])
        return;
    m_pending[field] = false;
    m_fields[field]->setText(blockgeometry::percentText(_formatted(field)));
}

bool PositionSizeRow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (size_t i = 0; i < 4; ++i) {
            if (watched == m_fields[i])
                _flushPending(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PositionSizeRow::_writeHorizontal()
{
    _write(0, _formatted(0));
    _write(2, _formatted(2));
}

void PositionSizeRow::_writeVertical()
{
    _write(1, _formatted(1));
    _write(3, _formatted(3));
}

void PositionSizeRow::setValues(double x, double y, double w, double h)
{
    // Both comparisons need the old members, so they come before the assignments; the writes come
    // after, because _formatted reads the new ones.
    const bool horizontal = changed(m_x, x) || changed(m_w, w);
    const bool vertical = changed(m_y, y) || changed(m_h, h);
    m_x = x;
    m_y = y;
    m_w = w;
    m_h = h;
    if (horizontal)
        _writeHorizontal();
    if (vertical)
        _writeVertical();
}

void PositionSizeRow::_apply()
{
    std::array<double, 4> v{};
    for (size_t i = 0; i < 4; ++i) {
        QString text = m_fields[i]->text();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        const std::optional<double> number = blockgeometry::parseDecimal(text);
        // One empty or half-typed field stops the whole report, so the handler gets four numbers
        // or is not called.
        if (!number)
            return;
        v[i] = *number;
    }
    // Size is clamped before position because the centre is computed from the clamped size. X 10
    // with B 20 gives w 0.2 and x 0.1 + 0.1 = 0.2; B 0 becomes w 0.02, and x is then 0.11.
    const double w = blockgeometry::clampSafe(v[2] / 100, 0.02, 1.0);
    const double h = blockgeometry::clampSafe(v[3] / 100, 0.02, 1.0);
    const double x = blockgeometry::clampSafe(v[0] / 100 + w / 2, 0.0, 1.0);
    const double y = blockgeometry::clampSafe(v[1] / 100 + h / 2, 0.0, 1.0);
    if (m_onChanged)
        m_onChanged(x, y, w, h);
}
