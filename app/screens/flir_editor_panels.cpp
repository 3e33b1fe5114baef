// The editor's title bar, image panel and control panel.
#include "screens/flir_editor_dialog.h"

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

namespace {

// The monospaced variant lists several families because not all systems have the first. The style
// hint lets Qt pick another fixed-width font when none of them is installed, so figures keep their
// width as they change.
QFont pointFont(double points, bool bold = false, bool mono = false)
{
    QFont font;
    if (mono) {
        font.setFamilies({QStringLiteral("Noto Sans Mono"), QStringLiteral("DejaVu Sans Mono"),
                          QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
    }
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Without a parent the caller, or the layout the label is added to, has to take ownership.
QLabel *label(const QString &text, double points, QWidget *parent = nullptr, bool bold = false,
              bool mono = false)
{
    auto *l = new QLabel(text, parent);
    l->setFont(pointFont(points, bold, mono));
    return l;
}

// A chip that is on or off: a small rounded checkable button.
QPushButton *choiceChip(const QString &text, bool selected, const QIcon &icon = QIcon())
{
    // The chip has no parent yet; adding it to a layout gives it one. Checkable chips can be
    // switched off by a click on their own, so the callers put them in an exclusive group to keep
    // one selected.
    auto *chip = new QPushButton(icon, text);
    chip->setCheckable(true);
    chip->setChecked(selected);
    chip->setFont(pointFont(11));
    chip->setIconSize(QSize(16, 16));
    chip->setFocusPolicy(Qt::StrongFocus);
    chip->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #B0B8C8; border-radius: 8px; padding: 3px 4px; background: white; }"
        "QPushButton:checked { background: #D6E4FF; border-color: #1976D2; }"));
    return chip;
}

// A slider over real values, in hundredths.
class RealSlider : public QSlider
{
public:
    // QSlider knows only whole numbers, so a position is the real value divided by the step: -40
    // to 150 with step 0.1 becomes -400 to 1500. Rounding is needed because the division can end
    // just below the whole number, and a plain cast would then lose a step.
    RealSlider(double from, double to, double step) : QSlider(Qt::Horizontal), m_step(step)
    {
        setRange(int(std::lround(from / step)), int(std::lround(to / step)));
        setFocusPolicy(Qt::StrongFocus);
    }
    double real() const { return value() * m_step; }
    // Places the handle at the value kept inside the range; leaves a handle the user holds alone.
    void setReal(double v)
    {
        // The refresh that follows a drag also comes back here, and moving the handle then would
        // pull it away from the pointer.
        if (isSliderDown())
            return;
        // Placing the handle must not count as user input. Without the block a value of 36.64
        // would be placed at position 366, reported as 36.6 and written back over the exact value.
        const QSignalBlocker block(this);
        const double clamped = std::clamp(v, minimum() * m_step, maximum() * m_step);
        setValue(int(std::lround(clamped / m_step)));
    }

private:
    double m_step;
};

QString degrees(double value, int decimals)
{
    return QString::number(value, 'f', decimals) + QStringLiteral(" °C");
}

// The marker of one spot on the image.
class SpotMarker : public QWidget
{
public:
    SpotMarker(FlirEditorDialog *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
    {
        setCursor(Qt::OpenHandCursor);
        // The plate is a child of the canvas and not of the marker, since a marker of 8 or 13
        // pixels would clip it. It also lets clicks through to what lies under it.
        m_label = new QLabel(parent);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_label->setFont(pointFont(9, false, true));
        m_label->setStyleSheet(QStringLiteral("QLabel { color: #FFEB3B; background: rgba(20,20,20,220); "
                                              "border-radius: 3px; padding: 0 2px; }"));
    }
    // The plate has another parent than the marker, so it would stay on the image if it were not
    // deleted here.
    ~SpotMarker() override { delete m_label; }

    void set(const FlirSpot &spot, bool area, bool dragged, QPointF centre)
    {
        m_id = spot.id();
        m_area = area;
        m_dragged = dragged;
        m_centre = centre;
        // The box is placed so that its middle falls on the spot. A point at (100, 50) gets 13
        // pixels from (94, 44), whose middle pixel is 6 further on. An area with centre (104, 54)
        // gets 8 pixels from (100, 50), the size of the area itself.
        const int box = area ? 8 : 13;
        const double offset = area ? 4 : 6;
        setGeometry(int(std::floor(centre.x() - offset)), int(std::floor(centre.y() - offset)), box, box);
        // Both values go into one arg call, so a percent sign with a digit inside the spot's label
        // is not taken for a placeholder.
        setToolTip(
            QStringLiteral("%1: %2 °C").arg(spot.label(), QString::number(spot.temperature(), 'f', 2)));
        m_label->setText(
            QStringLiteral("%1: %2°C").arg(spot.id()).arg(QString::number(spot.temperature(), 'f', 1)));
        // The width must follow the new text before it is used to centre the plate under the
        // marker.
        m_label->adjustSize();
        m_label->move(x() + width() / 2 - m_label->width() / 2, y() + 9);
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
        // The dragged colour goes first, so a moving marker is orange whether or not it has an
        // area.
        const QColor colour = m_dragged ? QColor(255, 152, 0) : (m_area ? Qt::white : Qt::black);
        p.setPen(QPen(colour, 1));
        p.setBrush(Qt::NoBrush);
        // Half-pixel coordinates put the one-pixel line on whole pixels. The area outline fills
        // the 8 pixel box; the point outline covers pixels 5 to 7, around middle pixel 6.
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
        // Positions are kept in the coordinates of the canvas. The marker itself moves during a
        // drag, so positions relative to it would shift along and give wrong distances.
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
            // Returns without updating m_last, so the first step handed to dragBy covers the whole
            // way from the press and the marker does not lag behind the pointer.
            if ((now - m_pressAt).manhattanLength() < QApplication::startDragDistance())
                return;
            m_started = true;
            // The editor must know the spot and its starting centre before the first dragBy, which
            // passes only a shift.
            m_editor->startDrag(m_id, m_centre);
        }
        const QPointF delta = now - m_last;
        m_last = now;
        m_editor->dragBy(delta);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // endDrag is called only when startDrag was, so a plain click on a marker causes no move.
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
    // Watches without consuming: false is returned on all paths, so the press still reaches the
    // view and the markers.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_editor->_result())
            return false;
        // Converts from the view to the content, which undoes zoom and panning. The canvas has the
        // size of the result, so the outcome is a position in image pixels.
        const QPointF at = m_view->toContent(mouse->position());
        // Copied before the tap is handed over, so the size passed on is the one the position was
        // checked against.
        const double w = double(m_editor->_result()->width), h = double(m_editor->_result()->height);
        if (at.x() >= 0 && at.y() >= 0 && at.x() <= w && at.y() <= h)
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
    // A size of one pixel holds the place until setPicture brings the real one.
    resize(1, 1);
}

// The size is that of the measured image and may differ from the pixmap's own. paintEvent
// stretches the pixmap over the canvas, so a 640×480 picture with size 320×240 is drawn at half
// scale and spot coordinates still fit.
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
    // rebuildMarkers puts only SpotMarker objects in m_markers, which is what makes this cast
    // valid. Another kind of widget in that list would break marker and markerIds.
    for (QWidget *w : m_markers)
        if (static_cast<SpotMarker *>(w)->id() == id)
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

// Matches the markers to the valid spots of the current result. With markers 1, 2, 3 and spots 1,
// 3, 4, marker 2 goes, 1 and 3 are reused and 4 is made. Without a result all markers go.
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
    // A removed marker is deleted later and not at once, because this can be reached while that
    // marker is still handling a mouse event.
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
        // Areas are looked up by the position of the spot and not by its id, so the area is found
        // only while its key equals the spot's current x and y.
        const auto areaIt = m_editor->_maxAreas().constFind({spot.x(), spot.y()});
        const bool hasArea = areaIt != m_editor->_maxAreas().constEnd();
        const auto drag = m_editor->dragging();
        const bool dragged = drag && drag->first == spot.id();
        QPointF centre = hasArea ? areaIt->center() : QPointF(double(spot.x()), double(spot.y()));
        // During a drag the position held by the editor wins over the one in the result, so a
        // refresh in between does not throw the marker back.
        if (dragged)
            centre = drag->second;
        marker->set(spot, hasArea, dragged, centre);
        marker->show();
        // Raising in list order puts later spots above earlier ones, and each plate directly above
        // its own marker.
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
    // The order of building matters. The title bar sets m_save and the image panel sets
    // m_zoomLabel, the two members _refresh waits for. The control panel opens sections while it
    // is built and each of those calls _refresh, so it must come last.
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
    // The rules name the bar, so the colours reach only the bar and the labels in it.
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
    // In a QDialog, Enter presses an auto-default button. Switched off here, so that Enter in a
    // coordinate field does not also save and close.
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { _closeEditor(); });
    row->addWidget(m_save);
    return bar;
}

QWidget *FlirEditorDialog::_buildImagePanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("flirImagePanel"));
    panel->setStyleSheet(QStringLiteral("#flirImagePanel { background: #202124; }"));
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
    // Must be the first page, because _refresh selects the waiting page by index 0. The other two
    // pages are selected by widget.
    m_imageStack->addWidget(waiting);
    m_imageMessage = label(QStringLiteral("Render niet gevonden"), 13, m_imageStack);
    m_imageMessage->setAlignment(Qt::AlignCenter);
    m_imageMessage->setStyleSheet(QStringLiteral("color: white;"));
    m_imageStack->addWidget(m_imageMessage);
    m_canvas = new FlirImageCanvas(this);
    m_view = new ZoomPanView(m_canvas, m_imageStack);
    // The same limits as the clamp in _setZoom and the ends of the zoom slider; the three must be
    // changed together.
    m_view->setScaleRange(0.25, 4);
    m_view->setBoundaryMargin(20);
    m_view->setBackgroundBrush(QColor(0x20, 0x21, 0x24));
    // Mouse events of a scrolling view arrive at its viewport, so the filter sits there. The view
    // is its parent and deletes it.
    m_view->viewport()->installEventFilter(new PressFilter(this, m_view, m_view));
    // Carries a zoom made in the view itself back to m_zoom, so the slider and the percentage
    // follow.
    connect(m_view, &ZoomPanView::transformationChanged, this, [this] {
        m_zoom = m_view->scale();
        _refresh();
    });
    m_imageStack->addWidget(m_view);
    column->addWidget(m_imageStack, 1);

    auto *bottom = new QFrame(panel);
    bottom->setFixedHeight(36);
    bottom->setStyleSheet(QStringLiteral(
        "QFrame { background: black; } QLabel { color: white; } QToolButton { color: white; }"));
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(8, 0, 8, 0);
    auto *out = new QToolButton(bottom);
    out->setText(QStringLiteral("−"));
    out->setObjectName(QStringLiteral("zoomOut"));
    out->setToolTip(QStringLiteral("Uitzoomen"));
    // Counts from the real zoom and not from the slider position, so 110% goes to 85%.
    connect(out, &QToolButton::clicked, this, [this] { _setZoom(m_zoom - 0.25); });
    bottomRow->addWidget(out);
    m_zoomSlider = new QSlider(Qt::Horizontal, bottom);
    // Position n stands for a zoom of 0.25 + 0.25 × n: 0 is 25%, 3 is 100% and 15 is 400%. The
    // start value is set before connecting, so it does not call _setZoom while the panel is still
    // being built.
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
    // Values beyond the limits end at the limit, so zooming in at 400% stays at 400% and the
    // buttons need no check of their own.
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    // The new transform holds only a scale and replaces the one before, so zoom steps do not
    // multiply.
    if (m_view)
        m_view->setTransformation(QTransform::fromScale(m_zoom, m_zoom));
    _refresh();
}

// ---- control panel ----

QWidget *FlirEditorDialog::_buildControlPanel()
{
    // Lists the sections from top to bottom. The title is also the key by which section,
    // sectionOpen and setSectionOpen find one, so it must be unique. Content is passed as a
    // function because it is built again whenever its section opens.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *panel = new QWidget(scroll);
    panel->setObjectName(QStringLiteral("flirControlPanel"));
    panel->setStyleSheet(QStringLiteral("#flirControlPanel { background: #F5F7FB; }"));
    m_sectionsLayout = new QVBoxLayout(panel);
    m_sectionsLayout->setContentsMargins(4, 8, 4, 8);
    m_sectionsLayout->setSpacing(8);
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Kleurpalet"), true, [this] { return _buildPaletteSelector(); }));
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Kleurverdeling"), false, [this] { return _buildColorDistSelector(); }));
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Temperatuurschaal"), true, [this] { return _buildScaleControls(); }));
    m_sectionsLayout->addWidget(_buildSection(QStringLiteral("Thermische parameters"), false,
                                              [this] { return _buildParamsControls(); }));
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Meetgereedschap"), false, [this] { return _buildMeasurementTools(); }));
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Isothermen"), false, [this] { return _buildIsothermControls(); }));
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Meetpunten"), false, [this] { return _buildSpotList(); }));
    m_sectionsLayout->addStretch(1);
    scroll->setWidget(panel);
    m_controls = scroll;
    return scroll;
}

QWidget *FlirEditorDialog::_buildSection(const QString &title, bool open, std::function<QWidget *()> content)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("section_") + title);
    card->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: white; border-radius: 8px; }").arg(card->objectName()));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(6, 4, 6, 6);
    auto *header = new QToolButton(card);
    header->setText(title);
    header->setFont(pointFont(13, true));
    header->setCheckable(true);
    // Set before the signal is connected, so it does not open the section by itself.
    header->setChecked(open);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    header->setAutoRaise(true);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(header);
    auto *body = new QWidget(card);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);
    // Recorded as closed even when it should start open, because setSectionOpen skips a section
    // that already has the wanted state and would then leave it empty. It must be in the list
    // before that call can find it.
    m_sections.append(Section{card, header, body, std::move(content), false});
    connect(header, &QToolButton::toggled, this, [this, title](bool on) { setSectionOpen(title, on); });
    if (open)
        setSectionOpen(title, true);
    return card;
}

QWidget *FlirEditorDialog::section(const QString &title) const
{
    for (const Section &s : m_sections)
        if (s.header->text() == title)
            return s.card;
    return nullptr;
}

bool FlirEditorDialog::sectionOpen(const QString &title) const
{
    for (const Section &s : m_sections)
        if (s.header->text() == title)
            return s.open;
    return false;
}

void FlirEditorDialog::setSectionOpen(const QString &title, bool open)
{
    for (Section &s : m_sections) {
        // A section that already has the wanted state is left alone, so its content and what was
        // typed in it survive a repeated call.
        if (s.header->text() != title || s.open == open)
            continue;
        s.open = open;
        {
            // The call may come from code instead of a click. The arrow button then has to follow
            // without reporting the change back to this method.
            const QSignalBlocker block(s.header);
            s.header->setChecked(open);
        }
        s.header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        // A closed section drops its content; opening starts it afresh.
        const QList<QWidget *> old = s.body->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Deleted at once, so the connections of the old content to stateChanged are gone before
        // _refresh emits it below. The list is a copy and can be walked while children disappear.
        for (QWidget *w : old)
            delete w;
        // Goes back to the starting values on opening and on closing. It must happen before the
        // content is built, since the new fields take their text from these members.
        if (title == QStringLiteral("Isothermen")) {
            m_isoType = FlirIsothermType::above;
            m_isoFirst = QStringLiteral("40");
            m_isoSecond = QStringLiteral("45");
        }
        if (open) {
            // The builder returns a widget without a parent. From here the body owns it and the
            // code above can find it when the section closes.
            QWidget *content = s.content();
            content->setParent(s.body);
            s.body->layout()->addWidget(content);
        }
        _refresh();
    }
}

QWidget *FlirEditorDialog::_buildPaletteSelector()
{
    auto *box = new QWidget;
    auto *flow = new QGridLayout(box);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(4);
    auto *group = new QButtonGroup(box);
    // Lets the group move the mark on a click. The starting mark comes from m_palette each time
    // the section is opened.
    group->setExclusive(true);
    int i = 0;
    for (FlirPalette palette : flirPalettes()) {
        QPushButton *chip = choiceChip(paletteLabel(palette), palette == m_palette);
        chip->setObjectName(QStringLiteral("palette_") + flirPaletteName(palette));
        group->addButton(chip);
        // Two chips in a row: number 4, counted from 0, lands in row 2, column 0.
        flow->addWidget(chip, i / 2, i % 2);
        ++i;
        // Uses clicked and not toggled, because toggled would also fire for the chip that loses
        // its mark.
        connect(chip, &QPushButton::clicked, this, [this, palette] { _onPaletteChanged(palette); });
    }
    return box;
}

QWidget *FlirEditorDialog::_buildColorDistSelector()
{
    auto *box = new QWidget;
    auto *flow = new QGridLayout(box);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(4);
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    int i = 0;
    // Works like the palette chips: two in a row, one marked, with the mark taken from m_colorDist
    // at opening.
    for (FlirColorDist dist : flirColorDists()) {
        QPushButton *chip = choiceChip(colorDistLabel(dist), dist == m_colorDist);
        chip->setObjectName(QStringLiteral("dist_") + flirColorDistName(dist));
        group->addButton(chip);
        flow->addWidget(chip, i / 2, i % 2);
        ++i;
        connect(chip, &QPushButton::clicked, this, [this, dist] { _onColorDistChanged(dist); });
    }
    return box;
}

// Shows one scale in two ways, as minimum and maximum and as span and level. Both are derived from
// m_scaleMin and m_scaleMax, so they cannot drift apart: 20 and 40 give a span of 20 and a level
// of 30.
QWidget *FlirEditorDialog::_buildScaleControls()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *manual = new QCheckBox(QStringLiteral("Handmatige schaal"), box);
    manual->setObjectName(QStringLiteral("manualScale"));
    manual->setChecked(m_manualScale);
    connect(manual, &QCheckBox::toggled, this, [this](bool on) { setManualScale(on); });
    column->addWidget(manual);

    struct Row
    {
        QWidget *row;
        RealSlider *slider;
        QLabel *value;
    };
    // The name is both the text in front of the slider and part of the object names, so a changed
    // text also changes the names by which the widgets are found.
    auto makeRow = [&](const QString &name, double from, double to) {
        auto *row = new QWidget(box);
        row->setObjectName(QStringLiteral("scaleRow_") + name);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(label(name, 11, row));
        auto *slider = new RealSlider(from, to, 0.1);
        slider->setMinimumWidth(40);
        slider->setObjectName(QStringLiteral("slider_") + name);
        slider->setParent(row);
        h->addWidget(slider, 1);
        QLabel *value = label(QString(), 11, row, false, true);
        value->setObjectName(QStringLiteral("value_") + name);
        value->setMinimumWidth(50);
        h->addWidget(value);
        column->addWidget(row);
        return Row{row, slider, value};
    };
    const Row minRow = makeRow(QStringLiteral("Min:"), -40, 150);
    const Row maxRow = makeRow(QStringLiteral("Max:"), -40, 150);
    const Row spanRow = makeRow(QStringLiteral("Span:"), 0.5, 190);
    const Row levelRow = makeRow(QStringLiteral("Level:"), -40, 150);

    // Passes the moved end together with the other end as it stands now, read at the moment of the
    // change.
    connect(minRow.slider, &QSlider::valueChanged, this,
            [this, s = minRow.slider] { setScale(s->real(), m_scaleMax); });
    connect(maxRow.slider, &QSlider::valueChanged, this,
            [this, s = maxRow.slider] { setScale(m_scaleMin, s->real()); });
    // Keeps the middle and passes a new width: at 20 to 40, moving the span to 30 passes span 30
    // and level 30. The level slider does the reverse and keeps the width. Moving either one turns
    // the manual scale on.
    connect(spanRow.slider, &QSlider::valueChanged, this, [this, s = spanRow.slider] {
        m_manualScale = true;
        _setSpanLevel(s->real(), (m_scaleMin + m_scaleMax) / 2);
    });
    connect(levelRow.slider, &QSlider::valueChanged, this, [this, s = levelRow.slider] {
        m_manualScale = true;
        _setSpanLevel(m_scaleMax - m_scaleMin, s->real());
    });
    // The numbers follow valueChanged during a drag, while _onScaleChanged waits for the release
    // and so runs once for a drag and not at each step.
    for (QSlider *s : {static_cast<QSlider *>(minRow.slider), static_cast<QSlider *>(maxRow.slider),
                       static_cast<QSlider *>(spanRow.slider), static_cast<QSlider *>(levelRow.slider)})
        connect(s, &QSlider::sliderReleased, this, [this] { _onScaleChanged(); });

    // Writes the members back into the controls after any change. Signals of the check box are
    // blocked here and those of the sliders inside setReal, since otherwise an update would count
    // as new input and start the next one.
    auto update = [this, manual, minRow, maxRow, spanRow, levelRow] {
        {
            const QSignalBlocker block(manual);
            manual->setChecked(m_manualScale);
        }
        // Minimum and maximum are shown only with a manual scale; span and level stay visible in
        // both cases.
        minRow.row->setVisible(m_manualScale);
        maxRow.row->setVisible(m_manualScale);
        minRow.slider->setReal(m_scaleMin);
        maxRow.slider->setReal(m_scaleMax);
        minRow.value->setText(degrees(m_scaleMin, 0));
        maxRow.value->setText(degrees(m_scaleMax, 0));
        spanRow.slider->setReal(m_scaleMax - m_scaleMin);
        spanRow.value->setText(degrees(m_scaleMax - m_scaleMin, 1));
        levelRow.slider->setReal((m_scaleMin + m_scaleMax) / 2);
        levelRow.value->setText(degrees((m_scaleMin + m_scaleMax) / 2, 1));
    };
    // The box is the context of the connection. When the section closes and the box is deleted the
    // connection ends, so the update cannot touch deleted rows.
    connect(this, &FlirEditorDialog::stateChanged, box, update);
    update();
    return box;
}

QWidget *FlirEditorDialog::_buildParamsControls()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    struct Param
    {
        QString name;
        double from, to;
        int decimals;
        // Points to the member of the editor that the row edits, so one loop can build all rows. A
        // new parameter needs only a line in the list below.
        double FlirEditorDialog::*field;
    };
    const QList<Param> params = {
        {QStringLiteral("Emissiviteit"), 0.01, 1, 2, &FlirEditorDialog::m_emissivity},
        {QStringLiteral("Afstand (m)"), 0.1, 100, 1, &FlirEditorDialog::m_distance},
        {QStringLiteral("Geref. temp. (°C)"), -40, 150, 0, &FlirEditorDialog::m_reflectedTemp},
        {QStringLiteral("Luchtvocht. (%)"), 0, 100, 0, &FlirEditorDialog::m_humidity},
    };
    for (const Param &param : params) {
        auto *row = new QWidget(box);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        QLabel *name = label(param.name, 11, row);
        name->setFixedWidth(120);
        h->addWidget(name);
        // All four rows move in hundredths; the number of decimals affects only the text. Humidity
        // can hold 45.37 while 45 is shown.
        auto *slider = new RealSlider(param.from, param.to, 0.01);
        slider->setMinimumWidth(60);
        slider->setObjectName(QStringLiteral("param_") + param.name);
        slider->setParent(row);
        h->addWidget(slider, 1);
        QLabel *value = label(QString(), 11, row, false, true);
        value->setObjectName(QStringLiteral("paramValue_") + param.name);
        value->setFixedWidth(45);
        h->addWidget(value);
        column->addWidget(row);
        const auto field = param.field;
        // Moving a slider changes only the member and the text beside it. The handling of the new
        // parameters waits for the button below, which calls _onParamsApply.
        connect(slider, &QSlider::valueChanged, this, [this, slider, field] {
            this->*field = slider->real();
            _refresh();
        });
        auto update = [this, slider, value, field, decimals = param.decimals] {
            slider->setReal(this->*field);
            value->setText(QString::number(this->*field, 'f', decimals));
        };
        // The row is the context, so this ends together with the row when the section closes.
        connect(this, &FlirEditorDialog::stateChanged, row, update);
        update();
    }
    auto *apply = new QPushButton(screenIcon(QStringLiteral("refresh")), QStringLiteral("Toepassen"), box);
    apply->setObjectName(QStringLiteral("applyParams"));
    apply->setMinimumHeight(36);
    apply->setFont(pointFont(12));
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, [this] { _onParamsApply(); });
    column->addWidget(apply);
    return box;
}

QWidget *FlirEditorDialog::_buildMeasurementTools()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel *hint = label(QStringLiteral("Klik op de afbeelding na het selecteren van een tool."), 11, box);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: grey;"));
    column->addWidget(hint);
    auto *row = new QHBoxLayout;
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    const QList<std::tuple<_MeasurementTool, QString, QIcon>> tools = {
        {_MeasurementTool::none, QStringLiteral("Temperatuur"), screenIcon(QStringLiteral("visibility"))},
        {_MeasurementTool::spot, QStringLiteral("Spot"), widgetIcon(QStringLiteral("location_pin"))},
        {_MeasurementTool::maxArea, QStringLiteral("Max 8×8"), screenIcon(QStringLiteral("crop_square"))},
    };
    for (const auto &[tool, text, icon] : tools) {
        QPushButton *chip = choiceChip(text, tool == m_tool, icon);
        chip->setObjectName(QStringLiteral("tool_") + text);
        group->addButton(chip);
        row->addWidget(chip);
        // A structured binding cannot be captured directly in C++17, so the tool is copied into a
        // capture of its own.
        connect(chip, &QPushButton::clicked, this, [this, tool = tool] { setTool(tool); });
        // Follows a tool that is changed from elsewhere. An exclusive group refuses to clear its
        // only marked chip, but marking the new chip clears the old one, so the result is right
        // whichever chip is handled first.
        connect(this, &FlirEditorDialog::stateChanged, chip, [this, chip, tool = tool] {
            const QSignalBlocker block(chip);
            chip->setChecked(m_tool == tool);
        });
    }
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

// The type and both texts live in the editor and the fields only write to them, so switching from
// interval to another type and back keeps the second value.
QWidget *FlirEditorDialog::_buildIsothermControls()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *segments = new QHBoxLayout;
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    const QList<std::pair<FlirIsothermType, QString>> types = {
        {FlirIsothermType::above, QStringLiteral("Boven")},
        {FlirIsothermType::below, QStringLiteral("Onder")},
        {FlirIsothermType::interval, QStringLiteral("Interval")}};
    auto *firstLabel = label(QString(), 11, box);
    auto *first = new QLineEdit(m_isoFirst, box);
    first->setObjectName(QStringLiteral("isoFirst"));
    auto *secondLabel = label(QStringLiteral("Max °C"), 11, box);
    auto *second = new QLineEdit(m_isoSecond, box);
    second->setObjectName(QStringLiteral("isoSecond"));
    // Only the interval has two limits, so the second field is hidden for the other types and the
    // first gets another name.
    auto update = [this, firstLabel, secondLabel, second] {
        const bool interval = m_isoType == FlirIsothermType::interval;
        firstLabel->setText(interval ? QStringLiteral("Min °C") : QStringLiteral("Temp °C"));
        secondLabel->setVisible(interval);
        second->setVisible(interval);
    };
    for (const auto &[type, text] : types) {
        QPushButton *segment = choiceChip(text, type == m_isoType);
        segment->setObjectName(QStringLiteral("iso_") + text);
        group->addButton(segment);
        segments->addWidget(segment);
        connect(segment, &QPushButton::clicked, box, [this, type = type, update] {
            m_isoType = type;
            update();
        });
    }
    column->addLayout(segments);
    auto *fields = new QHBoxLayout;
    fields->addWidget(firstLabel);
    fields->addWidget(first);
    fields->addWidget(secondLabel);
    fields->addWidget(second);
    column->addLayout(fields);
    connect(first, &QLineEdit::textChanged, box, [this](const QString &t) { m_isoFirst = t; });
    connect(second, &QLineEdit::textChanged, box, [this](const QString &t) { m_isoSecond = t; });
    auto *add = new QPushButton(screenIcon(QStringLiteral("add")), QStringLiteral("Isotherm toevoegen"), box);
    add->setObjectName(QStringLiteral("addIsotherm"));
    add->setMinimumHeight(36);
    add->setFont(pointFont(12));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] {
        bool ok = false;
        // Reads a decimal point whatever the system language, so "40.5" gives 40.5. A first value
        // that is not a number adds nothing.
        const double t1 = QLocale::c().toDouble(m_isoFirst.trimmed(), &ok);
        if (!ok)
            return;
        // Stays empty for the types with one limit, whatever the hidden field holds, and also when
        // the second value of an interval cannot be read.
        std::optional<double> t2;
        if (m_isoType == FlirIsothermType::interval) {
            bool ok2 = false;
            const double v = QLocale::c().toDouble(m_isoSecond.trimmed(), &ok2);
            if (ok2)
                t2 = v;
        }
        _onAddIsotherm(m_isoType, t1, t2);
    });
    column->addWidget(add);
    update();
    return box;
}

QWidget *FlirEditorDialog::_buildSpotList()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    // The start value differs from the empty text of a result without spots, so the first call
    // builds the list in that case too. It is shared because the lambda is copied into the
    // connection, and both copies must know what was last built.
    auto signature = std::make_shared<QString>(QStringLiteral("-"));
    auto rebuild = [this, box, column, signature] {
        QString now;
        if (m_result)
            for (const FlirSpot &s : m_result->spots)
                now += QStringLiteral("spot_%1_%2_%3|%4|%5;")
                           .arg(s.id())
                           .arg(s.x())
                           .arg(s.y())
                           .arg(s.temperature())
                           .arg(s.state());
        // stateChanged also comes with zooming and slider moves. Rebuilding then would delete the
        // coordinate fields and lose what the user is typing, so the cards are made again only
        // when an id, position, temperature or state has changed.
        if (now == *signature)
            return;
        *signature = now;
        // takeAt only detaches an item, so the widget and the layout item are both deleted here.
        while (QLayoutItem *item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (!m_result || m_result->spots.isEmpty()) {
            QLabel *none = label(QStringLiteral("Geen meetpunten beschikbaar."), 12, box);
            none->setStyleSheet(QStringLiteral("color: grey;"));
            column->addWidget(none);
            return;
        }
        // The last valid pixel: a width of 320 gives 319. An empty image gives 0 and not -1,
        // because std::clamp needs an upper limit that is not below the lower one.
        const qint64 maxX = m_result->width < 1 ? 0 : m_result->width - 1;
        const qint64 maxY = m_result->height < 1 ? 0 : m_result->height - 1;
        for (const FlirSpot &spot : m_result->spots) {
            auto *card = new QFrame(box);
            card->setObjectName(QStringLiteral("spot_%1_%2_%3").arg(spot.id()).arg(spot.x()).arg(spot.y()));
            card->setStyleSheet(
                QStringLiteral("QFrame#%1 { background: white; border: 1px solid rgba(25,118,210,60); "
                               "border-radius: 10px; }")
                    .arg(card->objectName()));
            auto *cardColumn = new QVBoxLayout(card);
            auto *top = new QHBoxLayout;
            QLabel *badge = label(QString::number(spot.id()), 10, card, true);
            badge->setFixedSize(24, 24);
            badge->setAlignment(Qt::AlignCenter);
            badge->setStyleSheet(
                QStringLiteral("color: #1976D2; background: rgba(25,118,210,30); border-radius: 12px;"));
            top->addWidget(badge);
            // A spot without a label is shown by its number, so spot 3 becomes "Sp3".
            top->addWidget(
                label(spot.label().isEmpty() ? QStringLiteral("Sp%1").arg(spot.id()) : spot.label(), 12,
                      card),
                1);
            top->addWidget(label(degrees(spot.temperature(), 2), 12, card, true, true));
            auto *remove = new QToolButton(card);
            remove->setObjectName(QStringLiteral("removeSpot"));
            remove->setIcon(screenIcon(QStringLiteral("delete"), QColor(0xE5, 0x39, 0x35)));
            remove->setToolTip(QStringLiteral("Spot verwijderen"));
            // Copied, because the spot belongs to a result that may have been replaced by the time
            // the button is clicked.
            const qint64 id = spot.id();
            connect(remove, &QToolButton::clicked, this, [this, id] { _onRemoveSpot(id); });
            top->addWidget(remove);
            cardColumn->addLayout(top);
            QList<QWidget *> busyControls{remove};
            // A spot that is not valid is still listed and can be removed, but it gets no
            // coordinate fields, just as rebuildMarkers gives it no marker.
            if (spot.isValid()) {
                QLabel *where =
                    label(QStringLiteral("Huidige positie: x=%1, y=%2").arg(spot.x()).arg(spot.y()), 11, card,
                          false, true);
                where->setStyleSheet(QStringLiteral("color: grey;"));
                cardColumn->addWidget(where);
                auto *fields = new QHBoxLayout;
                auto *xField = new QLineEdit(QString::number(spot.x()), card);
                xField->setObjectName(QStringLiteral("spotX"));
                xField->setPlaceholderText(QStringLiteral("x"));
                auto *yField = new QLineEdit(QString::number(spot.y()), card);
                yField->setObjectName(QStringLiteral("spotY"));
                yField->setPlaceholderText(QStringLiteral("y"));
                auto *apply = new QPushButton(QStringLiteral("Pas toe"), card);
                apply->setObjectName(QStringLiteral("applySpot"));
                apply->setAutoDefault(false);
                fields->addWidget(xField);
                fields->addWidget(yField);
                fields->addWidget(apply);
                cardColumn->addLayout(fields);
                auto applyCoordinates = [this, id, xField, yField, maxX, maxY] {
                    bool okX = false, okY = false;
                    // Only whole numbers are accepted: " 12 " is read as 12, while "12.5" or an
                    // empty field shows the message and moves nothing.
                    const qint64 x = xField->text().trimmed().toLongLong(&okX);
                    const qint64 y = yField->text().trimmed().toLongLong(&okY);
                    if (!okX || !okY) {
                        SnackBar::show(this, QStringLiteral("Voer geldige gehele x- en y-waarden in."),
                                       std::chrono::seconds(4));
                        return;
                    }
                    // Keeps the spot on the image: with a width of 320, 400 becomes 319 and -5
                    // becomes 0.
                    const qint64 cx = std::clamp<qint64>(x, 0, maxX);
                    const qint64 cy = std::clamp<qint64>(y, 0, maxY);
                    // The fields show the corrected values before the move is asked for. The move
                    // can lead to a rebuild that deletes these fields, so nothing may use them
                    // after it.
                    xField->setText(QString::number(cx));
                    yField->setText(QString::number(cy));
                    _onMoveSpot(id, cx, cy);
                };
                // The button and Enter in either field do the same. The card is the context, so
                // the handlers go with it.
                connect(apply, &QPushButton::clicked, card, applyCoordinates);
                connect(xField, &QLineEdit::returnPressed, card, applyCoordinates);
                connect(yField, &QLineEdit::returnPressed, card, applyCoordinates);
                busyControls << xField << yField << apply;
            }
            // Each control is set once for the present state and then follows stateChanged. A new
            // card needs the first step, since it may be made while the editor is busy. The
            // control is its own context, which ends the link when the card is deleted.
            for (QWidget *control : busyControls) {
                control->setEnabled(!_busy());
                connect(this, &FlirEditorDialog::stateChanged, control,
                        [this, control] { control->setEnabled(!_busy()); });
            }
            column->addWidget(card);
        }
    };
    connect(this, &FlirEditorDialog::stateChanged, box, rebuild);
    rebuild();
    return box;
}

// ---- refresh ----

void FlirEditorDialog::_refresh()
{
    // Calls can come while the dialog is still being built. Once these two exist, the other
    // widgets used below exist as well.
    if (!m_save || !m_zoomLabel)
        return;
    const bool busy = _busy();
    m_close->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_spinner->setVisible(busy);
    m_statusLabel->setText(m_status.value_or(QString()));
    m_statusLabel->setVisible(m_status.has_value());

    // A reading can exist without a temperature; it is then treated as no reading and the hint is
    // shown.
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
        // At least one pixel each way, so a missing result or a width of 0 still gives a canvas
        // with a valid size.
        const QSize size = m_result ? QSize(int(std::max<qint64>(1, m_result->width)),
                                            int(std::max<qint64>(1, m_result->height)))
                                    : QSize(1, 1);
        // The picture is read from disk only when its path differs from the one shown, because
        // this method runs at each zoom step. A new render must therefore come under a new path to
        // be seen.
        if (m_canvas->property("shownPath").toString() != *m_renderPath) {
            m_canvas->setPicture(QPixmap(*m_renderPath), size);
            m_canvas->setProperty("shownPath", *m_renderPath);
        } else if (m_canvas->size() != size) {
            // With the same picture only the size is brought in line, which happens when the
            // result arrives or changes after the picture.
            m_canvas->resize(size);
        }
        // Done on each refresh, since spots, areas and a drag can change while the picture stays
        // the same.
        m_canvas->rebuildMarkers();
        m_imageStack->setCurrentWidget(m_view);
    }

    {
        // The slider can only stand on quarters. At a zoom of 1.1 it goes to (1.1 - 0.25) / 0.25 =
        // 3.4, rounded to 3, and without the block it would answer by setting the zoom to 1.0.
        const QSignalBlocker block(m_zoomSlider);
        m_zoomSlider->setValue(int(std::lround((std::clamp(m_zoom, 0.25, 4.0) - 0.25) / 0.25)));
    }
    m_zoomLabel->setText(QString::number(std::lround(m_zoom * 100)) + QStringLiteral("%"));
    // Comes last, so the open sections update from a finished state. What listens here must not
    // call _refresh again directly, or the two would keep calling each other.
    emit stateChanged();
}
