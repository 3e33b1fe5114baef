// The editor's image panel and its refresh from the editor's state.
#include "screens/thermography/flir_editor_image_panel.h"

#include "screens/thermography/flir_editor_labels.h"
#include "screens/thermography/flir_editor_state.h"
#include "screens/thermography/flir_editor_support.h"
#include "screens/thermography/flir_image_canvas.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/screen_icons.h"
#include "widgets/zoom_pan_view.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace flireditor;

// Builds the reading bar, the image stack and the zoom bar from top to bottom. The state is only
// read; the widgets get their real contents in refresh(), which the owner connects to the state's
// changed signal.
FlirEditorImagePanel::FlirEditorImagePanel(const FlirEditorState *state, QWidget *parent)
    : QFrame(parent), m_state(state)
{
    QFrame *panel = this;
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

    // The stack has three pages: the spinner, the message and the zoomable view. refresh() picks
    // the spinner by index 0, so that page has to be added first.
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
    m_canvas = new FlirImageCanvas(m_state);
    m_view = new ZoomPanView(m_canvas, m_imageStack);
    m_view->setScaleRange(0.25, 4);
    m_view->setBoundaryMargin(20);
    m_view->setBackgroundBrush(AppTheme::color(u"darkPanel"));
    // The filter sits on the viewport, since a scroll area receives its mouse events there and not
    // on the view itself.
    m_view->viewport()->installEventFilter(this);
    // Zooming inside the view also ends up in m_zoom, so the buttons step on from the zoom that is
    // really shown. This may fire before the zoom bar exists, which refresh() allows for.
    connect(m_view, &ZoomPanView::transformationChanged, this, [this] {
        m_zoom = m_view->scale();
        refresh();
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
    // Sixteen steps of 0.25 cover the view's range: step 0 is 0.25, step 3 is 0.25 + 0.75 = 1.0
    // and step 15 is 0.25 + 3.75 = 4.0. Change the range, the view's scale range and the clamps
    // together.
    m_zoomSlider->setRange(0, 15);
    m_zoomSlider->setFixedWidth(160);
    // Set before the signal is connected, so that the starting position does not call _setZoom().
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
}

// Watches for left presses on the viewport and reports them in content coordinates. It returns
// false even after reporting one, so the view and the markers still receive the same press.
bool FlirEditorImagePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_view || watched != m_view->viewport() || event->type() != QEvent::MouseButtonPress)
        return QFrame::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !m_state->_result())
        return false;
    // The canvas is given the size of the result, so content coordinates are image pixels whatever
    // the zoom or pan. A press beside the picture falls outside 0 to w or 0 to h and is ignored;
    // one exactly on the far edge passes, and the state clamps it to the last pixel.
    const QPointF at = m_view->toContent(mouse->position());
    const double w = double(m_state->_result()->width), h = double(m_state->_result()->height);
    if (at.x() < 0 || at.y() < 0 || at.x() > w || at.y() > h)
        return false;
    // A press on a marker belongs to the marker: it may start a drag, and it places no
    // spot of its own. Reading the temperature there adds nothing and still happens.
    if (m_state->_tool() != MeasurementTool::none && m_canvas && m_canvas->markerAt(at))
        return false;
    emit imageTapped(at, QSizeF(w, h));
    return false;
}

// The one way in for the buttons and the slider. Values past the ends are clamped, so zooming out
// at 0.25 stays at 0.25.
void FlirEditorImagePanel::_setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    // This replaces the whole transformation with a pure scale, so no earlier scaling is
    // multiplied in.
    if (m_view)
        m_view->setTransformation(QTransform::fromScale(m_zoom, m_zoom));
    refresh();
}

// ---- refresh ----

void FlirEditorImagePanel::refresh()
{
    // The zoom label is the last widget created that is used below, so while it is null the panel
    // is still being built and there is nothing to fill.
    if (!m_zoomLabel)
        return;
    const auto &reading = m_state->reading();
    // A reading can exist without a temperature, when the pixel could not be read. It is then
    // treated like no reading and the prompt is shown.
    if (reading && reading->temperature) {
        m_readingLabel->setText(QStringLiteral("%1 °C  (%2, %3)")
                                    .arg(QString::number(*reading->temperature, 'f', 2))
                                    .arg(reading->x)
                                    .arg(reading->y));
        m_readingLabel->setFont(pointFont(13, false, true));
        m_readingLabel->setStyleSheet(QStringLiteral("color: white;"));
    } else {
        m_readingLabel->setText(QStringLiteral("Klik op de afbeelding voor temperatuur"));
        m_readingLabel->setFont(pointFont(12));
        m_readingLabel->setStyleSheet(QStringLiteral("color: rgba(255,255,255,150);"));
    }
    m_colouringLabel->setText(QStringLiteral("Palet: ") + flirPaletteLabel(m_state->_palette()) +
                              QStringLiteral("  |  ") + flirColorDistLabel(m_state->_colorDist()));

    // The image area: waiting, a vanished file, or the picture with its markers.
    const std::optional<QString> &renderPath = m_state->_renderPath();
    const std::optional<IrbridgeResult> &result = m_state->_result();
    if (!renderPath) {
        m_imageStack->setCurrentIndex(0);
    } else if (!QFileInfo::exists(*renderPath)) {
        m_imageStack->setCurrentWidget(m_imageMessage);
    } else {
        // Without a result, or with a zero dimension, the canvas still gets at least 1 by 1 pixel.
        const QSize size =
            result ? QSize(int(std::max<qint64>(1, result->width)), int(std::max<qint64>(1, result->height)))
                   : QSize(1, 1);
        // The path last loaded is kept as a property on the canvas, so a refresh that changes only
        // labels does not read the file again. It follows that a new rendering must come under a
        // new path: one written over the shown path would not be picked up here.
        if (m_canvas->property("shownPath").toString() != *renderPath) {
            m_canvas->setPicture(QPixmap(*renderPath), size);
            m_canvas->setProperty("shownPath", *renderPath);
        } else if (m_canvas->size() != size) {
            // The picture is the same but the result's dimensions are different, so only the
            // canvas is resized and the pixmap stays.
            m_canvas->resize(size);
        }
        m_canvas->rebuildMarkers();
        m_imageStack->setCurrentWidget(m_view);
    }

    {
        // Without the blocker the rounded slider position would come back through valueChanged. A
        // zoom of 1.2 gives (1.2 - 0.25) / 0.25 = 3.8, rounded to step 4, and the view would jump
        // to 1.25.
        const QSignalBlocker block(m_zoomSlider);
        m_zoomSlider->setValue(int(std::lround((std::clamp(m_zoom, 0.25, 4.0) - 0.25) / 0.25)));
    }
    m_zoomLabel->setText(QString::number(std::lround(m_zoom * 100)) + QStringLiteral("%"));
}
