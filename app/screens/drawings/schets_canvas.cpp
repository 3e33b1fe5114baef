/*
 * Paints the sketch and turns mouse input on its blocks into calls on the page. The canvas draws
 * the routes it gets from the page, while a block widget sets its texts and colours once, in its
 * constructor, so it shows the state of the moment it was made. Press, move and release share a
 * small drag state: movement past the start distance goes to the page as deltas, and the release
 * reports either the end of a drag or a tap. The page holds the block data; a widget refers to its
 * block by id.
 */
#include "screens/drawings/schets_canvas.h"

#include "domain/schets_geometrie.h"
#include "screens/drawings/digitale_schets_page.h"
#include "screens/drawings/schets_stijl.h"
#include "utils/schets_painter.h"
#include "widgets/app_theme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace SchetsStijl;

namespace {

// A text of at most maxLines lines, the last one cut with an ellipsis.
class ElidedLabel : public QWidget
{
public:
    ElidedLabel(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent)
        : QWidget(parent), m_text(text), m_color(color), m_maxLines(maxLines)
    {
        setFont(font);
        // Lets clicks on the text reach the block underneath, which handles taps and drags.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The width comes from the layout alone, so a long text is cut instead of asking for more
        // room.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The real width is not known yet, so the first height is reckoned for a width of 176;
        // resizeEvent corrects it.
        setFixedHeight(int(std::ceil(QFontMetricsF(font).lineSpacing() * lineCount(176))));
    }
    QString text() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Changing the height here causes another resize, but the same width gives the same line
        // count, so it settles at once.
        setFixedHeight(int(std::ceil(QFontMetricsF(font()).lineSpacing() * lineCount(width()))));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(m_color);
        const QFontMetricsF metrics(font());
        const QStringList lines = layoutLines(width());
        // drawText places the baseline, so the first line starts one ascent below the top.
        double y = metrics.ascent();
        for (const QString &line : lines) {
            painter.drawText(QPointF(0, y), line);
            y += metrics.lineSpacing();
        }
    }

private:
    int lineCount(int width) const { return std::max<int>(1, int(layoutLines(width).size())); }
    QStringList layoutLines(int width) const
    {
        const QFontMetricsF metrics(font());
        // Without any width there is nothing to wrap to, so the text counts as one line.
        if (width <= 0)
            return {m_text};
        if (m_maxLines <= 1)
            return {metrics.elidedText(m_text, Qt::ElideRight, width)};
        QTextLayout layout(m_text, font());
        layout.beginLayout();
        QStringList lines;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width must be set before textLength is read, because it decides how many
            // characters fit on this line.
            line.setLineWidth(width);
            // The last permitted line takes all the remaining text and elides it. With m_maxLines
            // 2, the second line starts where the first one broke off and runs to the end of the
            // text.
            if (int(lines.size()) == m_maxLines - 1) {
                lines.append(metrics.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width));
                break;
            }
            lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return lines.isEmpty() ? QStringList{QString()} : lines;
    }

    QString m_text;
    QColor m_color;
    int m_maxLines;
};

// The four data rows of a switchboard block: the label in a column 74 wide, the value beside it.
class GegevensRijen : public QWidget
{
public:
    GegevensRijen(QList<SchetsGegevensRij> rijen, QWidget *parent)
        : QWidget(parent), m_rijen(std::move(rijen))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(int(std::ceil(QFontMetricsF(pixelFont(11)).lineSpacing() * m_rijen.size())));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFont labelFont = pixelFont(11);
        const QFont valueFont = pixelFont(11, QFont::Medium);
        const QFontMetricsF labelMetrics(labelFont);
        const QFontMetricsF valueMetrics(valueFont);
        double y = labelMetrics.ascent();
        for (const SchetsGegevensRij &rij : m_rijen) {
            painter.setFont(labelFont);
            painter.setPen(kGrijs);
            // Eliding at 72 leaves 2 pixels free before the value column at 74.
            painter.drawText(QPointF(0, y), labelMetrics.elidedText(rij.first, Qt::ElideRight, 72));
            painter.setFont(valueFont);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(74, y),
                             valueMetrics.elidedText(rij.second, Qt::ElideRight, width() - 74));
            y += labelMetrics.lineSpacing();
        }
    }

private:
    QList<SchetsGegevensRij> m_rijen;
};

} // namespace

SchetsCanvas::SchetsCanvas(DigitaleSchetsPage *page) : m_page(page)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void SchetsCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The routes are fetched anew at each paint, so no copy is kept here that could lag behind the
    // blocks.
    SchetsPainter(m_page->_routes()).paint(painter, QSizeF(size()), QRectF(event->rect()));
}

SchetsBlokWidget::SchetsBlokWidget(DigitaleSchetsPage *page, const SchetsBlok &blok, QWidget *parent)
    : QWidget(parent), m_page(page), m_id(blok.id())
{
    setObjectName(QStringLiteral("schetsBlok"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(int(schetsBlokBreedte), int(schetsBlokHoogte(blok)));
    // Points into the page's own collection, so it is used only while the widget is being built.
    const Switchboard *verdeler = nullptr;
    if (blok.isVerdeler() && blok.switchboardId()) {
        const auto it = page->m_verdelers.constFind(*blok.switchboardId());
        if (it != page->m_verdelers.constEnd())
            verdeler = &it.value();
    }
    // A switchboard block without an id, or whose id is not found, gets kVerwijderdKleur; a
    // component never does.
    m_kleur = !blok.isVerdeler() ? kOnderdeelKleur : verdeler ? kVerdelerKleur : kVerwijderdKleur;
    m_achtergrond = blok.isVerdeler() ? kVerdelerAchtergrond : QColor(Qt::white);
    m_bron = page->m_connectSource && *page->m_connectSource == blok.id();

    const QString titel = schetsBlokTitel(blok, page->m_verdelers);
    const QString ondertitel = schetsBlokOndertitel(blok, page->m_verdelers);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    // A switchboard block whose switchboard is not found has no data rows to show and takes the
    // compact layout below.
    if (verdeler) {
        auto *kop = new QHBoxLayout;
        kop->setSpacing(6);
        kop->addWidget(iconLabel(QStringLiteral("lan"), m_kleur, 18, this));
        kop->addWidget(new ElidedLabel(titel, pixelFont(13, QFont::DemiBold), Qt::black, 1, this), 1);
        if (!blok.opmerking().isEmpty())
            kop->addWidget(iconLabel(QStringLiteral("comment"), kGrijs, 14, this));
        column->addLayout(kop);
        // This row is added even without a subtitle, so the line and the data rows keep their
        // place.
        column->addWidget(new ElidedLabel(ondertitel.isEmpty() ? QStringLiteral(" ") : ondertitel,
                                          pixelFont(11), kGrijs, 1, this));
        auto *lijn = new QFrame(this);
        lijn->setFrameShape(QFrame::HLine);
        lijn->setStyleSheet(AppTheme::css(u"color: @divider;"));
        lijn->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(lijn);
        column->addWidget(new GegevensRijen(schetsVerdelerGegevens(*verdeler), this));
        column->addStretch(1);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(iconLabel(blokIcoon(blok), m_kleur, 24, this), 0, Qt::AlignVCenter);
        auto *teksten = new QVBoxLayout;
        teksten->setSpacing(1);
        teksten->addStretch(1);
        // Without a subtitle the title may use its line as well.
        teksten->addWidget(new ElidedLabel(titel, pixelFont(13, QFont::DemiBold), Qt::black,
                                           ondertitel.isEmpty() ? 2 : 1, this));
        if (!ondertitel.isEmpty())
            teksten->addWidget(new ElidedLabel(ondertitel, pixelFont(11), kGrijs, 1, this));
        teksten->addStretch(1);
        row->addLayout(teksten, 1);
        if (!blok.opmerking().isEmpty())
            row->addWidget(iconLabel(QStringLiteral("comment"), kGrijs, 14, this), 0, Qt::AlignVCenter);
        column->addLayout(row);
    }
    // The cap keeps large coordinates within int before the conversion: 1e9 fits, while 3e9 would
    // not. A value such as 120.6 is rounded to 121.
    move(int(std::lround(std::min(blok.x(), 1e9))), int(std::lround(std::min(blok.y(), 1e9))));
}

void SchetsBlokWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1.5 holds the outer half of the 3 wide source border, and the shadow shifted
    // down by 1.5 just reaches the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // A light shadow below the box.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 28));
    painter.drawRoundedRect(box.translated(0, 1.5), 8, 8);
    painter.setBrush(m_achtergrond);
    painter.setPen(m_bron ? QPen(kBronKleur, 3) : QPen(m_kleur, 1.5));
    painter.drawRoundedRect(box, 8, 8);
}

void SchetsBlokWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons are passed on to the parent widget.
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    // Positions are kept in the parent's coordinates, since local ones would shift when the block
    // itself moves. A block at x 100 pressed at local 10 gives 110.
    m_pressCanvas = pos() + event->position();
    m_lastCanvas = m_pressCanvas;
    event->accept();
}

void SchetsBlokWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF canvasPos = pos() + event->position();
    // Small movements still count as a tap. Once a drag has begun the distance is no longer
    // tested, so moving back to the start does not turn it into a tap again.
    if (!m_dragging && (canvasPos - m_pressCanvas).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    // The first delta is measured from the press point, so the block also catches up on the
    // distance covered before the drag began. A press at 110 and a first drag move at 125 give 15.
    const QPointF delta = canvasPos - m_lastCanvas;
    m_lastCanvas = canvasPos;
    m_page->_sleepBlok(m_id, delta);
    event->accept();
}

void SchetsBlokWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    const bool wasDrag = m_dragging;
    m_dragging = false;
    // The callback works with copies and not with this widget, which may be gone by the time it
    // runs. The page is the timer's context, so the callback is dropped if the page is destroyed
    // first.
    QPointer<DigitaleSchetsPage> page(m_page);
    const QString id = m_id;
    // Dialogs and rebuilds run after this event, never inside it.
    QTimer::singleShot(0, page, [page, id, wasDrag] {
        if (!page)
            return;
        if (wasDrag)
            page->_sleepKlaar();
        else
            page->_onBlokTap(id);
    });
    event->accept();
}
