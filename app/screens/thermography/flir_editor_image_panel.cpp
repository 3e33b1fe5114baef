// The editor's title bar, image panel and the refresh of both from the editor's state.
#include "screens/thermography/flir_editor_dialog.h"
#include "screens/thermography/flir_editor_support.h"

#include "utils/label_placement.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"
#include "widgets/widget_icons.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace flireditor;

namespace {

class SpotMarker : public QWidget
{
public:
    SpotMarker(FlirEditorDialog *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
    {
        setCursor(Qt::OpenHandCursor);
        m_label = new QLabel(parent);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_label->setFont(pointFont(9, false, true));
        m_label->setStyleSheet(AppTheme::css(u"QLabel { color: @yellow500; background: rgba(20,20,20,220); "
                                             "border-radius: 3px; padding: 0 2px; }"));
    }
    ~SpotMarker() override { delete m_label; }

    void set(const FlirSpot &spot, bool area, bool dragged, QPointF centre)
    {
        m_id = spot.id();
        m_area = area;
        m_dragged = dragged;
        m_centre = centre;
        const int box = area ? 8 : 13;
        const double offset = area ? 4 : 6;
        setGeometry(int(std::floor(centre.x() - offset)), int(std::floor(centre.y() - offset)), box, box);
        setToolTip(
            QStringLiteral("%1: %2 °C").arg(spot.label(), QString::number(spot.temperature(), 'f', 2)));
        m_label->setText(
            QStringLiteral("%1: %2°C").arg(spot.id()).arg(QString::number(spot.temperature(), 'f', 1)));
        m_label->adjustSize();
        // Beneath the box, or above it at the bottom edge, and whole on the picture.
        const QSize size = m_label->size();
        const QRectF below(x() + width() / 2 - size.width() / 2, y() + 9, size.width(), size.height());
        const QRectF above(below.left(), y() + height() - 9 - size.height(), size.width(), size.height());
        const QRectF picture = parentWidget() ? QRectF(parentWidget()->rect()) : below;
        m_label->move(labelInsidePicture(below, above, picture).topLeft().toPoint());
        m_label->show();
        m_label->raise();
        update();
    }
    qint64 id() const { return m_id; }
    bool hasArea() const { return m_area; }
    QPointF centre() const { return m_centre; }
    QLabel *plate() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor colour = m_dragged ? AppTheme::color(u"orange500") : (m_area ? Qt::white : Qt::black);
        p.setPen(QPen(colour, 1));
        p.setBrush(Qt::NoBrush);
        if (m_area)
            p.drawRect(QRectF(0.5, 0.5, 7, 7));
        else
            p.drawRect(QRectF(5.5, 5.5, 2, 2));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = true;
        m_started = false;
        m_pressAt = m_last = pos() + event->position();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressed)
            return;
        const QPointF now = pos() + event->position();
        // A drag starts once the pointer has really moved; a plain click moves nothing.
        if (!m_started) {
            if ((now - m_pressAt).manhattanLength() < QApplication::startDragDistance())
                return;
            m_started = true;
            m_editor->startDrag(m_id, m_centre);
        }
        const QPointF delta = now - m_last;
        m_last = now;
        m_editor->dragBy(delta);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_pressed && m_started)
            m_editor->endDrag();
        m_pressed = m_started = false;
        event->accept();
    }

private:
    FlirEditorDialog *m_editor;
    QLabel *m_label;
    qint64 m_id = 0;
    bool m_area = false;
    bool m_dragged = false;
    QPointF m_centre;
    QPointF m_last;
    QPointF m_pressAt;
    bool m_pressed = false;
    bool m_started = false;
};

// Hands every press on the image to the editor, before the view pans or a marker drags.
class PressFilter : public QObject
{
public:
    PressFilter(FlirEditorDialog *editor, ZoomPanView *view, QObject *parent)
        : QObject(parent), m_editor(editor), m_view(view)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_editor->_result())
            return false;
        const QPointF at = m_view->toContent(mouse->position());
        const double w = double(m_editor->_result()->width), h = double(m_editor->_result()->height);
        if (at.x() < 0 || at.y() < 0 || at.x() > w || at.y() > h)
            return false;
        // A press on a marker belongs to the marker: it may start a drag, and it places no
        // spot of its own. Reading the temperature there adds nothing and still happens.
        if (m_editor->_tool() != MeasurementTool::none && m_editor->canvas() &&
            m_editor->canvas()->markerAt(at))
            return false;
        m_editor->_onImageTap(at, QSizeF(w, h));
        return false;
    }

private:
    FlirEditorDialog *m_editor;
    ZoomPanView *m_view;
};

} // namespace
// ---- canvas ----

FlirImageCanvas::FlirImageCanvas(FlirEditorDialog *editor) : m_editor(editor)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    resize(1, 1);
}

void FlirImageCanvas::setPicture(const QPixmap &picture, QSize size)
{
    m_picture = picture;
    if (size != this->size())
        resize(size);
    update();
}

void FlirImageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_picture.isNull())
        p.drawPixmap(rect(), m_picture);
}

QWidget *FlirImageCanvas::marker(qint64 id) const
{
    for (QWidget *w : m_markers)
        if (static_cast<SpotMarker *>(w)->id() == id)
            return w;
    return nullptr;
}

QWidget *FlirImageCanvas::markerAt(const QPointF &pos) const
{
    for (QWidget *w : m_markers)
        if (w->isVisible() && QRectF(w->geometry()).contains(pos))
            return w;
    return nullptr;
}

QList<qint64> FlirImageCanvas::markerIds() const
{
    QList<qint64> ids;
    for (QWidget *w : m_markers)
        ids << static_cast<SpotMarker *>(w)->id();
    return ids;
}

void FlirImageCanvas::rebuildMarkers()
{
    const auto &result = m_editor->_result();
    QList<FlirSpot> spots;
    if (result)
        for (const FlirSpot &spot : result->spots)
            if (spot.isValid())
                spots << spot;
    // Markers are kept per spot id so that a marker being dragged keeps the mouse.
    QList<QWidget *> kept;
    for (QWidget *w : m_markers) {
        auto *marker = static_cast<SpotMarker *>(w);
        const bool stays = std::any_of(spots.cbegin(), spots.cend(),
                                       [&](const FlirSpot &s) { return s.id() == marker->id(); });
        if (stays)
            kept << w;
        else
            w->deleteLater();
    }
    m_markers = kept;
    for (const FlirSpot &spot : spots) {
        auto *marker = static_cast<SpotMarker *>(this->marker(spot.id()));
        if (!marker) {
            marker = new SpotMarker(m_editor, this);
            m_markers << marker;
        }
        const auto areaIt = m_editor->_maxAreas().constFind({spot.x(), spot.y()});
        const bool hasArea = areaIt != m_editor->_maxAreas().constEnd();
        const auto drag = m_editor->dragging();
        const bool dragged = drag && drag->first == spot.id();
        QPointF centre = hasArea ? areaIt->center() : QPointF(double(spot.x()), double(spot.y()));
        if (dragged)
            centre = drag->second;
        marker->set(spot, hasArea, dragged, centre);
        marker->show();
        marker->raise();
        marker->plate()->raise();
    }
}

// ---- layout ----

void FlirEditorDialog::_build()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(_buildTitleBar());
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(_buildImagePanel(), 1);
    QWidget *controls = _buildControlPanel();
    controls->setFixedWidth(340);
    body->addWidget(controls);
    root->addLayout(body, 1);
    _refresh();
}

QWidget *FlirEditorDialog::_buildTitleBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("flirEditorTitleBar"));
    bar->setStyleSheet(
        QStringLiteral("#flirEditorTitleBar { background: %1; } #flirEditorTitleBar QLabel { color: %2; }")
            .arg(AppTheme::colors().primary.name(), AppTheme::colors().onPrimary.name()));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    m_close = new QToolButton(bar);
    m_close->setIcon(widgetIcon(QStringLiteral("close")));
    m_close->setToolTip(QStringLiteral("Wijzigingen verwerpen"));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, [this] { _discard(); });
    row->addWidget(m_close);
    row->addWidget(label(QStringLiteral("FLIR Editor"), 15, bar, true));
    row->addStretch(1);
    m_statusLabel = label(QString(), 12, bar);
    m_statusLabel->setObjectName(QStringLiteral("flirEditorStatus"));
    QFont light = m_statusLabel->font();
    light.setWeight(QFont::Light);
    m_statusLabel->setFont(light);
    row->addWidget(m_statusLabel);
    m_spinner = new BusySpinner(bar, 18);
    row->addWidget(m_spinner);
    m_save = new QPushButton(screenIcon(QStringLiteral("check"), AppTheme::colors().primary),
                             QStringLiteral("Opslaan"), bar);
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { _closeEditor(); });
    row->addWidget(m_save);
    return bar;
}

QWidget *FlirEditorDialog::_buildImagePanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("flirImagePanel"));
    panel->setStyleSheet(AppTheme::css(u"#flirImagePanel { background: @darkPanel; }"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QFrame(panel);
    top->setFixedHeight(32);
    top->setStyleSheet(QStringLiteral("background: black; color: white;"));
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(8, 0, 8, 0);
    auto *thermometer = new QLabel(top);
    thermometer->setPixmap(screenIcon(QStringLiteral("flame"), Qt::white).pixmap(16, 16));
    topRow->addWidget(thermometer);
    m_readingLabel = label(QString(), 12, top);
    topRow->addWidget(m_readingLabel);
    topRow->addStretch(1);
    m_colouringLabel = label(QString(), 11, top);
    m_colouringLabel->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150);"));
    topRow->addWidget(m_colouringLabel);
    column->addWidget(top);

    m_imageStack = new QStackedWidget(panel);
    auto *waiting = new QWidget(m_imageStack);
    auto *waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addStretch(1);
    waitingLayout->addWidget(new BusySpinner(waiting, 40), 0, Qt::AlignCenter);
    waitingLayout->addStretch(1);
    m_imageStack->addWidget(waiting);
    m_imageMessage = label(QStringLiteral("Render niet gevonden"), 13, m_imageStack);
    m_imageMessage->setAlignment(Qt::AlignCenter);
    m_imageMessage->setStyleSheet(QStringLiteral("color: white;"));
    m_imageStack->addWidget(m_imageMessage);
    m_canvas = new FlirImageCanvas(this);
    m_view = new ZoomPanView(m_canvas, m_imageStack);
    m_view->setScaleRange(0.25, 4);
    m_view->setBoundaryMargin(20);
    m_view->setBackgroundBrush(AppTheme::color(u"darkPanel"));
    m_view->viewport()->installEventFilter(new PressFilter(this, m_view, m_view));
    connect(m_view, &ZoomPanView::transformationChanged, this, [this] {
        m_zoom = m_view->scale();
        _refresh();
    });
    m_imageStack->addWidget(m_view);
    column->addWidget(m_imageStack, 1);

    auto *bottom = new QFrame(panel);
    bottom->setFixedHeight(36);
    bottom->setStyleSheet(
        QStringLiteral("QFrame { background: black; } QLabel { color: white; } QToolButton { color: white; "
                       "background: transparent; border: none; "
                       "font-size: 16px; padding: 2px 6px; } QToolButton:hover { background: #333; }"));
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(8, 0, 8, 0);
    auto *out = new QToolButton(bottom);
    out->setText(QStringLiteral("−"));
    out->setObjectName(QStringLiteral("zoomOut"));
    out->setToolTip(QStringLiteral("Uitzoomen"));
    connect(out, &QToolButton::clicked, this, [this] { _setZoom(m_zoom - 0.25); });
    bottomRow->addWidget(out);
    m_zoomSlider = new QSlider(Qt::Horizontal, bottom);
    m_zoomSlider->setRange(0, 15);
    m_zoomSlider->setFixedWidth(160);
    m_zoomSlider->setValue(3);
    connect(m_zoomSlider, &QSlider::valueChanged, this, [this](int step) { _setZoom(0.25 + 0.25 * step); });
    bottomRow->addWidget(m_zoomSlider);
    auto *in = new QToolButton(bottom);
    in->setIcon(screenIcon(QStringLiteral("add"), Qt::white));
    in->setObjectName(QStringLiteral("zoomIn"));
    in->setToolTip(QStringLiteral("Inzoomen"));
    connect(in, &QToolButton::clicked, this, [this] { _setZoom(m_zoom + 0.25); });
    bottomRow->addWidget(in);
    m_zoomLabel = label(QStringLiteral("100%"), 11, bottom);
    bottomRow->addWidget(m_zoomLabel);
    auto *fit = new QToolButton(bottom);
    fit->setIcon(screenIcon(QStringLiteral("crop_square"), Qt::white));
    fit->setObjectName(QStringLiteral("zoomReset"));
    fit->setToolTip(QStringLiteral("100%"));
    connect(fit, &QToolButton::clicked, this, [this] { _setZoom(1.0); });
    bottomRow->addWidget(fit);
    bottomRow->addStretch(1);
    column->addWidget(bottom);
    return panel;
}

void FlirEditorDialog::_setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    if (m_view)
        m_view->setTransformation(QTransform::fromScale(m_zoom, m_zoom));
    _refresh();
}

// ---- refresh ----

void FlirEditorDialog::_refresh()
{
    if (!m_save || !m_zoomLabel)
        return;
    const bool busy = _busy();
    m_close->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_spinner->setVisible(busy);
    m_statusLabel->setText(m_status.value_or(QString()));
    m_statusLabel->setVisible(m_status.has_value());

    if (m_reading && m_reading->temperature) {
        m_readingLabel->setText(QStringLiteral("%1 °C  (%2, %3)")
                                    .arg(QString::number(*m_reading->temperature, 'f', 2))
                                    .arg(m_reading->x)
                                    .arg(m_reading->y));
        m_readingLabel->setFont(pointFont(13, false, true));
        m_readingLabel->setStyleSheet(QStringLiteral("color: white;"));
    } else {
        m_readingLabel->setText(QStringLiteral("Klik op de afbeelding voor temperatuur"));
        m_readingLabel->setFont(pointFont(12));
        m_readingLabel->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150);"));
    }
    m_colouringLabel->setText(QStringLiteral("Palet: ") + paletteLabel(m_palette) + QStringLiteral("  |  ") +
                              colorDistLabel(m_colorDist));

    // The image area: waiting, a vanished file, or the picture with its markers.
    if (!m_renderPath) {
        m_imageStack->setCurrentIndex(0);
    } else if (!QFileInfo::exists(*m_renderPath)) {
        m_imageStack->setCurrentWidget(m_imageMessage);
    } else {
        const QSize size = m_result ? QSize(int(std::max<qint64>(1, m_result->width)),
                                            int(std::max<qint64>(1, m_result->height)))
                                    : QSize(1, 1);
        if (m_canvas->property("shownPath").toString() != *m_renderPath) {
            m_canvas->setPicture(QPixmap(*m_renderPath), size);
            m_canvas->setProperty("shownPath", *m_renderPath);
        } else if (m_canvas->size() != size) {
            m_canvas->resize(size);
        }
        m_canvas->rebuildMarkers();
        m_imageStack->setCurrentWidget(m_view);
    }

    {
        const QSignalBlocker block(m_zoomSlider);
        m_zoomSlider->setValue(int(std::lround((std::clamp(m_zoom, 0.25, 4.0) - 0.25) / 0.25)));
    }
    m_zoomLabel->setText(QString::number(std::lround(m_zoom * 100)) + QStringLiteral("%"));
    emit stateChanged();
}
