/*
 * Lays out one question beside three round marks and shows which mark matches the owner's value.
 * The constructor builds the label and the buttons, then setValue() compares the value with each
 * button's text and marks the equal one. A click goes the other way: it passes the button's text
 * to onChanged and leaves the marks alone, so a mark moves once the owner calls setValue().
 */
#include "widgets/checklist_item.h"
#include "widgets/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

const QColor kMarked = AppTheme::color(u"accent");
const QColor kUnmarked = AppTheme::color(u"textSecondary");
constexpr int kBox = 24;
constexpr int kMark = 20;
constexpr int kTextGap = 2;

// A radio mark of 20 in a 24 by 24 box, optionally followed by its text. Its checked state is
// the owner's value, never toggled by a click.
class ChoiceButton : public QAbstractButton
{
public:
    ChoiceButton(const QString &choice, bool showText, QWidget *parent)
        : QAbstractButton(parent), m_showText(showText)
    {
        // Set even when it is not drawn, because setValue() and choiceButton() find a button by
        // its text.
        setText(choice);
        setAccessibleName(choice);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        QFont f = font();
        f.setPixelSize(12);
        setFont(f);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setMarked(bool marked)
    {
        m_marked = marked;
        update();
    }
    bool isMarked() const { return m_marked; }

    QSize sizeHint() const override
    {
        // The mark alone takes 24 by 24; a text 40 wide gives 24 + 2 + 40 = 66. The font's height
        // counts only when it exceeds 24.
        if (!m_showText)
            return {kBox, kBox};
        const QFontMetrics metrics(font());
        return {kBox + kTextGap + metrics.horizontalAdvance(text()), std::max(kBox, metrics.height())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, (height() - kBox) / 2.0, kBox, kBox);
        const QPointF centre = box.center();
        // The pen is 2 wide and lies half outside its path, so a radius of 20 / 2 - 1 = 9 puts the
        // ring's outer edge at 10.
        const qreal outer = kMark / 2.0 - 1.0;
        // The focus halo fills the whole box (radius 12) and is drawn first, so that the ring and
        // the dot lie on top of it.
        if (hasFocus()) {
            QColor halo = kMarked;
            halo.setAlphaF(0.18);
            p.setPen(Qt::NoPen);
            p.setBrush(halo);
            p.drawEllipse(centre, kBox / 2.0, kBox / 2.0);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_marked ? kMarked : kUnmarked, 2.0));
        p.drawEllipse(centre, outer, outer);
        if (m_marked) {
            p.setPen(Qt::NoPen);
            p.setBrush(kMarked);
            p.drawEllipse(centre, outer / 2.0, outer / 2.0);
        }
        if (m_showText) {
            p.setPen(palette().color(QPalette::WindowText));
            p.setFont(font());
            p.drawText(QRectF(kBox + kTextGap, 0, width() - kBox - kTextGap, height()),
                       Qt::AlignLeft | Qt::AlignVCenter, text());
        }
    }

private:
    bool m_showText;
    bool m_marked = false;
};

} // namespace

const QStringList &ChecklistItem::choices()
{
    static const QStringList all = {QStringLiteral("Ja"), QStringLiteral("Nee"), QStringLiteral("N.v.t.")};
    return all;
}

ChecklistItem::ChecklistItem(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("checklistItem"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_label = new QLabel(m_config.label, this);
    m_label->setObjectName(QStringLiteral("checklistItemLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    QFont f = m_label->font();
    f.setPixelSize(13);
    m_label->setFont(f);
    // Ignored keeps the text's own width out of the layout, so the stretch factors alone divide
    // the row: 3 + 1 + 1 + 1 = 6 parts, or 300 for the label and 100 for each choice at a width of
    // 600.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_label, 3);

    for (const QString &choice : choices()) {
        auto *part = new QWidget(this);
        part->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *partLayout = new QHBoxLayout(part);
        partLayout->setContentsMargins(0, 0, 0, 0);
        QAbstractButton *button = _buildRadio(choice);
        button->setParent(part);
        partLayout->addWidget(
            button, 0, (m_config.showChoiceLabels ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
        row->addWidget(part, 1);
    }
    // Has to follow the loop, since setValue() reaches the buttons through m_buttons.
    setValue(m_config.value);
}

QAbstractButton *ChecklistItem::_buildRadio(const QString &choice)
{
    auto *button = new ChoiceButton(choice, m_config.showChoiceLabels, this);
    button->setObjectName(QStringLiteral("choice_") + choice);
    // The choice is captured by copy, so the click does not depend on the caller's reference.
    connect(button, &QAbstractButton::clicked, this, [this, choice] {
        if (m_config.onChanged)
            m_config.onChanged(choice);
    });
    m_buttons.append(button);
    return button;
}

void ChecklistItem::setValue(const QString &value)
{
    m_config.value = value;
    // The cast holds because _buildRadio() alone fills m_buttons, with ChoiceButtons. The
    // comparison is exact, so at most one of the three different texts is marked.
    for (QAbstractButton *button : m_buttons)
        static_cast<ChoiceButton *>(button)->setMarked(button->text() == value);
}

QString ChecklistItem::markedChoice() const
{
    return choices().contains(m_config.value) ? m_config.value : QString();
}

QAbstractButton *ChecklistItem::choiceButton(const QString &choice) const
{
    for (QAbstractButton *button : m_buttons) {
        if (button->text() == choice)
            return button;
    }
    return nullptr;
}
