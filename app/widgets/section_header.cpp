/*
 * Lays out a bold, accent-coloured title in a row, with an optional widget kept at its right.
 */
#include "widgets/section_header.h"
#include "widgets/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>

SectionHeader::SectionHeader(const QString &title, QWidget *trailing, QWidget *parent)
    : QWidget(parent), m_trailing(trailing)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 16, 0, 8);
    m_title = new QLabel(title, this);
    QFont f = m_title->font();
    // Set in pixels, so the size does not follow the screen's logical DPI as a point size would.
    f.setPixelSize(16);
    f.setWeight(QFont::Bold);
    m_title->setFont(f);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, AppTheme::color(u"accent"));
    m_title->setPalette(palette);
    row->addWidget(m_title);
    if (m_trailing) {
        m_trailing->setParent(this);
        // The stretch takes the spare width between the two.
        row->addStretch(1);
        row->addWidget(m_trailing);
    }
}
