#pragma once

// Small pieces shared by the fire-alarm inspection screen and its tabs.

#include "widgets/app_theme.h"
#include "widgets/screen_icons.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace bmiui {

// A font of the widget's family at a size given in the design's pixels.
inline QFont lettertype(const QWidget *widget, double px, QFont::Weight gewicht = QFont::Normal)
{
    QFont font = widget ? widget->font() : QFont();
    font.setPointSizeF(px * 0.75);
    font.setWeight(gewicht);
    return font;
}

inline QLabel *tekst(const QString &text, double px, QFont::Weight gewicht = QFont::Normal,
                     const QColor &kleur = QColor(), QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(lettertype(label, px, gewicht));
    if (kleur.isValid())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(kleur.name()));
    return label;
}

inline QLabel *grijs(const QString &text, double px)
{
    return tekst(text, px, QFont::Normal, AppTheme::color(u"textSecondary"));
}

// A card: a white, rounded box with a light border; its layout is a column.
inline QFrame *kaart(QVBoxLayout **column = nullptr)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("bmiKaart"));
    card->setStyleSheet(AppTheme::css(u"QFrame#bmiKaart { background: white; border: 1px solid @divider; "
                                      "border-radius: 8px; }"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    if (column)
        *column = layout;
    return card;
}

inline QFrame *scheiding()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(AppTheme::css(u"color: @divider;"));
    return line;
}

// A widget whose layout is a column without margins.
inline QWidget *kolom(QVBoxLayout **layout, int spacing = 12)
{
    auto *widget = new QWidget;
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    *layout = column;
    return widget;
}

// The layout of a tab: a column without margins.
inline QVBoxLayout *tabKolom(QWidget *tab)
{
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

// A flat text button with an icon in the accent colour.
inline QToolButton *knop(const QString &text, const QString &icon)
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setIcon(screenIcon(icon, AppTheme::color(u"accent")));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setStyleSheet(AppTheme::css(u"color: @accent;"));
    return button;
}

// A flat text button with an icon, both in the given colour.
inline QToolButton *kleurKnop(const QString &text, const QString &icon, const QColor &kleur)
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setIcon(screenIcon(icon, kleur));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("color: %1;").arg(kleur.name()));
    return button;
}

// A column whose content is made again on request, for the rows of a list.
class Herbouwbaar : public QWidget
{
public:
    explicit Herbouwbaar(std::function<void(QVBoxLayout *)> bouw) : m_bouw(std::move(bouw))
    {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(8);
        herbouw();
    }
    // The old rows go later, so that a row may ask for this from its own button.
    void herbouw()
    {
        while (QLayoutItem *item = m_layout->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        m_bouw(m_layout);
    }

private:
    std::function<void(QVBoxLayout *)> m_bouw;
    QVBoxLayout *m_layout;
};

} // namespace bmiui
