/*
 * Shows a drawing, either an image or the first page of a PDF, with numbered pins that can be
 * placed, selected, edited and deleted. The constructor builds the widgets and has the file
 * decoded on a worker; after that the pins are read and the content replaces the spinner, or an
 * error text does. Pins are stored as fractions of the drawing, so painting and tapping both
 * convert through drawingRect. Changes to pins go to the database and come back through
 * _reloadPins, and _sync derives the buttons, mode bar, pin list and canvas from the member state.
 */
#include "screens/drawings/tekening_detail_page.h"

#include "screens/shared/pin_config_dialog.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/screen_icons.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcTekening, "rovelin.tekening")

namespace {

const QColor kBlauw = AppTheme::color(u"accent");
// Tap reach around a pin's centre, in canvas units. It is over twice the drawn radius of 7 or 8,
// so a pin need not be hit exactly.
constexpr double kTikStraal = 18;
// Qt refuses to decode images over this many bytes; larger drawings are decoded scaled down.
constexpr qint64 kDecodeLimitBytes = 128ll * 1024 * 1024;

QColor pinColor(const QString &code)
{
    return QColor::fromRgba(TekeningPin::getColor(code));
}

// Renders at two pixels per point, so an A4 page of 595 x 842 points becomes 1190 x 1684 pixels.
// Throws AppException when the document does not load, has no page, or yields no usable size or
// image.
QImage renderPdfFirstPage(const QString &path)
{
    QPdfDocument document;
    const QPdfDocument::Error error = document.load(path);
    if (error != QPdfDocument::Error::None || document.pageCount() < 1)
        throw AppException(QStringLiteral("PDF rendering mislukt"));
    const QSizeF points = document.pagePointSize(0);
    const QSize size(qRound(points.width() * 2), qRound(points.height() * 2));
    // Checked before rendering, so that an enormous page never gets its pixels allocated. The cap
    // is 512 MiB at four bytes a pixel, four times the limit for images. The width is widened to
    // 64 bits first because the product can exceed an int.
    if (size.isEmpty() || qint64(size.width()) * size.height() * 4 > kDecodeLimitBytes * 4)
        throw AppException(QStringLiteral("PDF rendering mislukt"));
    const QImage page = document.render(0, size);
    if (page.isNull())
        throw AppException(QStringLiteral("PDF rendering mislukt"));
    // The rasteriser leaves the background transparent: the paper is white.
    QImage white(page.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter painter(&white);
    painter.drawImage(0, 0, page);
    painter.end();
    return white;
}

} // namespace

// Decodes the drawing into an image plus the size that sets its proportions on screen. _loadData
// runs it on a worker thread, so it must not touch widgets; its failures leave as AppException and
// reach the page through the error callback. Only a type of exactly "pdf" takes the PDF route, and
// other types are read as images.
TekeningBeeld laadTekeningBeeld(const Tekening &tekening)
{
    if (tekening.bestandType() == QLatin1String("pdf")) {
        if (!QFile::exists(tekening.bestandPad()))
            throw AppException(QStringLiteral("bestand niet gevonden: ") + tekening.bestandPad());
        QImage image = renderPdfFirstPage(tekening.bestandPad());
        return {image, image.size()};
    }
    QImageReader reader(tekening.bestandPad());
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // The size is asked for before decoding. A file that cannot give one is refused here, because
    // the limit below could not be checked for it.
    if (!stored.isValid())
        throw AppException(imageReaderErrorText(reader));
    // reader.size() ignores the orientation stored in the file, while read() applies it. The
    // quarter-turn transformations all carry the Rotate90 bit, so a photo stored as 4000 x 3000
    // and turned gets an upright size of 3000 x 4000.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;
    // A drawing too large to decode whole is decoded smaller; pins are fractions, none moves.
    const double bytes = double(stored.width()) * stored.height() * 4;
    if (bytes > kDecodeLimitBytes) {
        // The byte count grows with the square of the side, hence the root; the 0.95 leaves some
        // room under the limit. At 20000 x 10000 the need is 800,000,000 bytes, the factor is
        // 0.389 and the image is read at 7782 x 3891, about 121 million bytes. The scaled size is
        // in stored orientation, since the turn is applied after scaling.
        const double factor = std::sqrt(kDecodeLimitBytes / bytes) * 0.95;
        reader.setScaledSize(
            QSize(std::max(1, int(stored.width() * factor)), std::max(1, int(stored.height() * factor))));
    }
    QImage image = reader.read();
    if (image.isNull())
        throw AppException(imageReaderErrorText(reader));
    // The full upright size is returned even when the pixels were scaled down, so rounding in the
    // scaled size does not alter the proportions on screen.
    return {image, upright};
}

// The drawing centred at display size, with the pins over it.
class TekeningCanvas : public QWidget
{
public:
    explicit TekeningCanvas(TekeningDetailPage *page) : m_page(page) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF drawing = m_page->drawingRect();
        if (!m_page->m_image.isNull())
            painter.drawImage(drawing, m_page->m_image);
        // Looked up once for the whole pass. With no selection it is empty, and the comparison in
        // the loop is then false for each pin.
        const std::optional<int> selected = m_page->selectedIndex();
        QFont font = painter.font();
        font.setBold(true);
        for (int i = 0; i < int(m_page->m_pins.size()); ++i) {
            const TekeningPin &pin = m_page->m_pins[size_t(i)];
            const bool isSelected = selected == i;
            // On a drawing 800 wide, x = 0.25 lies 200 from its left edge. A pin therefore stays
            // on the same spot of the drawing whatever size it is shown at.
            const QPointF centre(drawing.left() + pin.x() * drawing.width(),
                                 drawing.top() + pin.y() * drawing.height());
            const double d = isSelected ? 16 : 14;
            const QColor color = pinColor(pin.kleur());
            painter.setPen(Qt::NoPen);
            // A selected pin gets a glow in its own colour with radius 8 + 3 = 11; another pin
            // gets a dark shadow one unit lower with radius 7 + 1 = 8. Either is drawn first, so
            // that the pin itself covers the middle.
            if (isSelected) {
                QColor glow = color;
                glow.setAlphaF(0.55);
                painter.setBrush(glow);
                painter.drawEllipse(centre, d / 2 + 3, d / 2 + 3);
            } else {
                painter.setBrush(QColor(0, 0, 0, 97));
                painter.drawEllipse(centre + QPointF(0, 1), d / 2 + 1, d / 2 + 1);
            }
            painter.setBrush(color);
            painter.setPen(QPen(Qt::white, isSelected ? 1.5 : 1));
            painter.drawEllipse(centre, d / 2, d / 2);
            font.setPixelSize(isSelected ? 9 : 8);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QRectF(centre.x() - d / 2, centre.y() - d / 2, d, d), Qt::AlignCenter,
                             QString::number(pin.volgnummer()));
        }
    }

private:
    TekeningDetailPage *m_page;
};

// ---- Pure parts -----------------------------------------------------------------------------------

QSizeF TekeningDetailPage::_calcDisplaySize(const QSize &image, double width, double height)
{
    // Without an image or an area there is no scale to work out, so the area itself is returned,
    // with 400 for a side that is not positive. This also keeps the divisions below from dividing
    // by zero.
    if (image.isEmpty() || width <= 0 || height <= 0)
        return QSizeF(width > 0 ? width : 400, height > 0 ? height : 400);
    // The smaller ratio makes the whole image fit with its proportions kept: 2000 x 1000 in an
    // area of 800 x 600 gives min(0.4, 0.6) = 0.4 and so 800 x 400.
    const double s = std::min(width / image.width(), height / image.height());
    return QSizeF(image.width() * s, image.height() * s);
}

// Walks the pins backwards because the canvas paints them forwards: where two overlap, the later
// one lies on top and takes the tap. p, w and h are relative to the drawing, not to the canvas.
std::optional<int> TekeningDetailPage::hitPin(const std::vector<TekeningPin> &pins, const QPointF &p,
                                              double w, double h)
{
    for (int i = int(pins.size()) - 1; i >= 0; --i) {
        const QPointF centre(pins[size_t(i)].x() * w, pins[size_t(i)].y() * h);
        if (std::hypot(p.x() - centre.x(), p.y() - centre.y()) <= kTikStraal)
            return i;
    }
    return std::nullopt;
}

QString TekeningDetailPage::_pinDescription(const TekeningPin &pin)
{
    if (pin.type() == QLatin1String("meting")) {
        if (pin.metingType() == QLatin1String("Zi+Zs")) {
            // The two values share one field, split by a bar: "0.35|0.52" reads as "Zi: 0.35 Ω /
            // Zs: 0.52 Ω". value() gives an empty string for a missing part, so a value without a
            // bar still yields a text.
            const QStringList parts = pin.metingWaarde().split(QLatin1Char('|'));
            return QStringLiteral("Zi: ") + parts.value(0) + QStringLiteral(" Ω / Zs: ") + parts.value(1) +
                   QStringLiteral(" Ω");
        }
        // A measurement that has no measurement type falls through to its label.
        if (!pin.metingType().isEmpty())
            return pin.metingType() + QStringLiteral(": ") + pin.metingWaarde() + QLatin1Char(' ') +
                   pin.metingEenheid();
        return pin.label().isEmpty() ? QStringLiteral("(geen waarde)") : pin.label();
    }
    if (pin.type() == QLatin1String("constatering"))
        return pin.label().isEmpty() ? QStringLiteral("(constatering gekoppeld)") : pin.label();
    return pin.label().isEmpty() ? QStringLiteral("(geen label)") : pin.label();
}

// ---- The page ---------------------------------------------------------------------------------------

TekeningDetailPage::TekeningDetailPage(const Tekening &tekening, ScreenServices services, QWidget *parent)
    : QWidget(parent), m_tekening(tekening), m_services(services), m_db(services.stores)
{
    // The widgets come first, since both outcomes of the load write to them.
    _buildUi();
    _loadData();
}

TekeningDetailPage::~TekeningDetailPage()
{
    if (m_dialog)
        m_dialog->deleteLater();
}

PinConfigDialog *TekeningDetailPage::openDialog() const
{
    return m_dialog;
}

// The selection is kept by id, because an index can shift when pins are added or removed. The
// early return matters: without it, a pin that has no id would compare equal to the empty
// selection. A selected id that is no longer in the list gives no index.
std::optional<int> TekeningDetailPage::selectedIndex() const
{
    if (!m_selectedId)
        return std::nullopt;
    for (int i = 0; i < int(m_pins.size()); ++i)
        if (m_pins[size_t(i)].id() == m_selectedId)
            return i;
    return std::nullopt;
}

// Finds a dot by the object name that _buildUi gave it. The list of codes there and the one in
// _sync must stay the same, as _sync sizes and styles each dot it looks up here.
QWidget *TekeningDetailPage::colourButton(const QString &code) const
{
    return m_kleurPicker ? m_kleurPicker->findChild<QWidget *>(QStringLiteral("kleur_") + code) : nullptr;
}

// Centres the drawing in the canvas: a size of 800 x 400 in a canvas of 800 x 600 starts at (0,
// 100). Painting and tap handling both use this rectangle, which keeps a pin's picture and its tap
// target together.
QRectF TekeningDetailPage::drawingRect() const
{
    if (!m_canvas)
        return {};
    const QSizeF size = _calcDisplaySize(m_imageSize, m_canvas->width(), m_canvas->height());
    return QRectF(QPointF((m_canvas->width() - size.width()) / 2, (m_canvas->height() - size.height()) / 2),
                  size);
}

// Adds the pages of m_stack in a fixed order: spinner at 0, error at 1, content at 2. _loadData
// shows the error by its index, so a page inserted before it would be shown instead. The closing
// _sync touches widgets from all over the page and must stay last.
void TekeningDetailPage::_buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(m_tekening.naam().isEmpty() ? QStringLiteral("Tekening") : m_tekening.naam());
    m_deleteButton =
        m_appBar->addIconAction(screenIcon(QStringLiteral("delete")), QStringLiteral("Pin verwijderen"));
    m_deleteButton->setObjectName(QStringLiteral("pinVerwijderen"));
    connect(m_deleteButton, &QToolButton::clicked, this, [this] {
        if (const std::optional<int> index = selectedIndex())
            _deletePin(*index);
    });
    // Delete removes the selected pin, as its button does (after the same question).
    auto *deleteKey = new QShortcut(QKeySequence::Delete, this);
    // The key works wherever the focus is in the window, so the handler checks for itself that the
    // page is showing. The button is visible only while a pin is selected on a loaded drawing, so
    // otherwise the key does nothing.
    deleteKey->setContext(Qt::WindowShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (isVisible() && m_deleteButton->isVisible() && m_deleteButton->isEnabled())
            m_deleteButton->click();
    });
    m_modeButton =
        m_appBar->addIconAction(menuIcon(QStringLiteral("add_location"), AppTheme::colors().onSurface),
                                QStringLiteral("Pin toevoegen"));
    m_modeButton->setObjectName(QStringLiteral("modusKnop"));
    connect(m_modeButton, &QToolButton::clicked, this, [this] { setPlacingMode(!m_placing); });
    layout->addWidget(m_appBar);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    auto *loading = new QWidget(m_stack);
    (new QVBoxLayout(loading))->addWidget(new BusySpinner(loading), 0, Qt::AlignCenter);
    m_stack->addWidget(loading);

    auto *errorView = new QWidget(m_stack);
    auto *errorColumn = new QVBoxLayout(errorView);
    errorColumn->addStretch(1);
    auto *errorIcon = new QLabel(errorView);
    errorIcon->setPixmap(screenIcon(QStringLiteral("error"), AppTheme::color(u"red600")).pixmap(48, 48));
    errorColumn->addWidget(errorIcon, 0, Qt::AlignHCenter);
    m_errorLabel = new QLabel(errorView);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorLabel);
    errorColumn->addStretch(1);
    m_stack->addWidget(errorView);

    m_content = new QWidget(m_stack);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_modeBar = new QFrame(m_content);
    m_modeBar->setObjectName(QStringLiteral("modusBalk"));
    auto *modeRow = new QHBoxLayout(m_modeBar);
    modeRow->setContentsMargins(16, 6, 16, 6);
    m_modeIcon = new QLabel(m_modeBar);
    modeRow->addWidget(m_modeIcon);
    m_modeText = new QLabel(m_modeBar);
    modeRow->addWidget(m_modeText, 1);
    m_kleurPicker = new QWidget(m_modeBar);
    auto *dots = new QHBoxLayout(m_kleurPicker);
    dots->setContentsMargins(0, 0, 0, 0);
    for (const QString code : {"Rd", "Or", "Ge", "Bl", "Pa", "Gr"}) {
        auto *dot = new QPushButton(m_kleurPicker);
        dot->setObjectName(QStringLiteral("kleur_") + code);
        dot->setCursor(Qt::PointingHandCursor);
        // Sets the colour offered for the next new pin; existing pins keep theirs.
        connect(dot, &QPushButton::clicked, this, [this, code] {
            m_kleur = code;
            _sync();
        });
        dots->addWidget(dot);
    }
    modeRow->addWidget(m_kleurPicker);
    column->addWidget(m_modeBar);

    m_canvas = new TekeningCanvas(this);
    m_view = new ZoomPanView(m_canvas, m_content);
    m_view->setScaleRange(0.3, 10);
    m_view->setBoundaryMargin(80);
    m_view->setBackgroundBrush(AppTheme::color(u"grey200"));
    m_view->viewport()->installEventFilter(this);
    // Position and drawing size are taken together at the moment of the tap, so they still match
    // if the layout changes before the handler runs. The queued call lets the mouse event finish
    // first, as the handler may open a dialog or rebuild the pin rows.
    connect(m_view, &ZoomPanView::tapped, this, [this](const QPointF &contentPos) {
        const QRectF drawing = drawingRect();
        const QPointF p = contentPos - drawing.topLeft();
        QPointer<TekeningDetailPage> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, p, size = drawing.size()] {
                if (self)
                    self->_handleTap(p, size);
            },
            Qt::QueuedConnection);
    });
    column->addWidget(m_view, 1);

    m_pinList = new QFrame(m_content);
    m_pinList->setObjectName(QStringLiteral("pinLijst"));
    m_pinList->setStyleSheet(AppTheme::css(u"#pinLijst { border-top: 1px solid @divider; }"));
    auto *listColumn = new QVBoxLayout(m_pinList);
    listColumn->setContentsMargins(16, 8, 16, 8);
    m_pinHeading = new QLabel(m_pinList);
    m_pinHeading->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(kBlauw.name()));
    listColumn->addWidget(m_pinHeading);
    auto *scroll = new QScrollArea(m_pinList);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *rows = new QWidget;
    m_pinRows = new QVBoxLayout(rows);
    m_pinRows->setContentsMargins(0, 0, 0, 0);
    m_pinRows->setSpacing(2);
    scroll->setWidget(rows);
    listColumn->addWidget(scroll);
    column->addWidget(m_pinList);
    m_stack->addWidget(m_content);
    m_stack->setCurrentIndex(0);
    _sync();
}

bool TekeningDetailPage::eventFilter(QObject *watched, QEvent *event)
{
    // The drawing fills the view's area: it follows when the pin list grows or shrinks.
    if (m_view && watched == m_view->viewport() && event->type() == QEvent::Resize)
        m_canvas->setFixedSize(m_view->viewport()->size());
    // The resize is only observed here; passing the event on lets the view handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void TekeningDetailPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_canvas && m_view)
        m_canvas->setFixedSize(m_view->viewport()->size());
}

void TekeningDetailPage::_loadData()
{
    // Only the decoding runs on the worker; the pins are read here, once it is done, so the
    // worker never outlives anything but its own copy of the drawing.
    const Tekening tekening = m_tekening;
    // Shared by a failed decode and a failed read of the pins. m_error and m_loading are set
    // before _sync, which hides or disables the pin controls by them. loaded is emitted here as
    // well as on success, so it means that loading has ended, not that it worked.
    auto fail = [this](const QString &reden) {
        m_error = QStringLiteral("Kan bestand niet laden: ") + reden;
        m_loading = false;
        m_errorLabel->setText(m_error);
        m_stack->setCurrentIndex(1);
        _sync();
        emit loaded();
    };
    runInBackground(
        this, [tekening] { return laadTekeningBeeld(tekening); },
        [this, fail](TekeningBeeld beeld) {
            // The pins are read before the image is stored, so a failure shows the error page
            // without leaving a half-loaded drawing behind. The drawing must already have an id,
            // as its pins are looked up by it.
            try {
                m_pins = m_db.drawings().getTekeningPins(*m_tekening.id());
            } catch (const std::exception &e) {
                fail(::errorText(e));
                return;
            }
            m_image = std::move(beeld.image);
            m_imageSize = beeld.size;
            // _sync counts the page as ready only once this flag is down, so it must be cleared
            // before that call.
            m_loading = false;
            m_stack->setCurrentWidget(m_content);
            m_canvas->setFixedSize(m_view->viewport()->size());
            _sync();
            // The keys of the page (Escape, the zoom keys, Delete) work at once, also when the
            // page opened by itself after a file was added.
            if (isVisible() && !isAncestorOf(QApplication::focusWidget()))
                m_view->setFocus();
            emit loaded();
        },
        [fail](std::exception_ptr error) {
            // Rethrown only to get at the text of the exception that the worker caught.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                fail(::errorText(e));
            }
        });
}

// Reads the list again after a write, so the page shows what the database holds and not what the
// dialog built. If the read throws, the assignment never happens and the old list stays. The
// selection survives because it is an id. pinsChanged follows a reload, not the first load.
void TekeningDetailPage::_reloadPins()
{
    guardedLoad(this, lcTekening,
                "Pins niet gelezen:", [&] { m_pins = m_db.drawings().getTekeningPins(*m_tekening.id()); });
    _sync();
    emit pinsChanged();
}

// Entering placing mode drops the selection, and with it the delete button. Leaving the mode does
// not bring the selection back.
void TekeningDetailPage::setPlacingMode(bool placing)
{
    m_placing = placing;
    if (placing)
        m_selectedId.reset();
    _sync();
}

void TekeningDetailPage::_select(std::optional<qint64> pinId)
{
    m_selectedId = pinId;
    _sync();
}

// p is relative to the drawing's top left corner and may lie outside the drawing, since the canvas
// also covers the margins. A pin under the tap goes first in both modes: while placing, it is
// opened for editing instead of getting a new pin on top; otherwise the tap selects it, or
// deselects it if it was selected.
void TekeningDetailPage::_handleTap(const QPointF &p, const QSizeF &displaySize)
{
    const double w = displaySize.width();
    const double h = displaySize.height();
    if (const std::optional<int> hit = hitPin(m_pins, p, w, h)) {
        if (m_placing)
            _showPinDialog(*hit);
        else {
            const std::optional<qint64> id = m_pins[size_t(*hit)].id();
            _select(m_selectedId == id ? std::nullopt : id);
        }
        return;
    }
    if (m_placing) {
        // A tap in the margin lands on the nearest edge: on a drawing of 800 x 400, p = (200, -30)
        // gives x = 0.25 and y = 0. A drawing without size gives the middle.
        const double x = w > 0 ? std::clamp(p.x() / w, 0.0, 1.0) : 0.5;
        const double y = h > 0 ? std::clamp(p.y() / h, 0.0, 1.0) : 0.5;
        _showPinDialog(std::nullopt, x, y);
    } else {
        _select(std::nullopt);
    }
}

// Opens the dialog for an existing pin or, without a usable index, for a new one. It does not wait
// for the answer: open() returns at once and saving happens in the finished handler. Nothing opens
// while another dialog is up, or for a drawing without an id, which the dialog needs.
void TekeningDetailPage::_showPinDialog(std::optional<int> existingIndex, std::optional<double> newX,
                                        std::optional<double> newY)
{
    if (m_dialog || !m_tekening.id())
        return;
    std::optional<TekeningPin> pin;
    if (existingIndex && *existingIndex >= 0 && *existingIndex < int(m_pins.size()))
        pin = m_pins[size_t(*existingIndex)];
    // One past the highest number in use, so gaps are not filled: pins 1, 2 and 5 lead to 6, and
    // an empty list leads to 1.
    qint64 next = 1;
    for (const TekeningPin &p : m_pins)
        next = std::max(next, p.volgnummer() + 1);
    // A tapped position goes first, then the pin's own, then the middle of the drawing.
    const double x = newX ? *newX : pin ? pin->x() : 0.5;
    const double y = newY ? *newY : pin ? pin->y() : 0.5;
    m_dialog =
        new PinConfigDialog(m_tekening.inspectionId(), *m_tekening.id(), pin, x, y,
                            pin ? pin->kleur() : m_kleur, pin ? pin->volgnummer() : next, m_services, this);
    // The dialog is deleted after it closes, so the handler holds it through a QPointer, which
    // turns null instead of dangling.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<PinConfigDialog> dialog = m_dialog;
    connect(m_dialog, &QDialog::finished, this, [this, dialog](int result) {
        m_dialog.clear(); // the next tap may open a dialog before this one is deleted
        if (!dialog || result != QDialog::Accepted)
            return;
        // Built while the dialog still exists. An id marks a pin that is already stored and gets
        // updated; a pin without one is inserted.
        const TekeningPin built = dialog->_buildPin();
        guarded(this, lcTekening, "Pin niet opgeslagen:", [&] {
            if (built.id())
                m_db.drawings().updateTekeningPin(built);
            else
                m_db.drawings().insertTekeningPin(built);
            // Remembered as the colour for the next new pin, and reached only when the write did
            // not throw.
            m_kleur = built.kleur();
        });
        _reloadPins();
    });
    m_dialog->open();
}

void TekeningDetailPage::_deletePin(int index)
{
    if (index < 0 || index >= int(m_pins.size()))
        return;
    // A copy, so the question and the deletion concern the same pin even if m_pins is replaced
    // while the question is open.
    const TekeningPin pin = m_pins[size_t(index)];
    if (!pin.id())
        return;
    const bool yes = ConfirmDialog::ask(this, QStringLiteral("Pin verwijderen"),
                                        QStringLiteral("Pin %1 verwijderen?").arg(pin.volgnummer()),
                                        QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    if (!yes)
        return;
    guarded(this, lcTekening, "Pin niet verwijderd:", [&] { m_db.drawings().deleteTekeningPin(*pin.id()); });
    // Only the deleted pin's own selection is dropped. Another selected pin stays selected by its
    // id, even though its place in the list may move up.
    if (m_selectedId == pin.id())
        m_selectedId.reset();
    _reloadPins();
}

// Brings the widgets in line with m_loading, m_error, m_placing, m_selectedId, m_kleur and m_pins.
// Call it after changing one of these; it only reads them, so an extra call costs no more than a
// rebuild of the list.
void TekeningDetailPage::_sync()
{
    const bool ready = !m_loading && m_error.isEmpty();
    m_deleteButton->setVisible(ready && selectedIndex().has_value());
    m_modeButton->setEnabled(ready);
    const QColor onSurface = AppTheme::colors().onSurface;
    m_modeButton->setIcon(m_placing ? menuIcon(QStringLiteral("pan_tool"), onSurface)
                                    : menuIcon(QStringLiteral("add_location"), onSurface));
    m_modeButton->setToolTip(m_placing ? QStringLiteral("Navigatiemodus") : QStringLiteral("Pin toevoegen"));

    if (m_placing) {
        // The selector names the bar, so the background does not spread to the labels and dots
        // inside it.
        m_modeBar->setStyleSheet(QStringLiteral("#modusBalk { background: rgba(25, 118, 210, 20); }"));
        m_modeIcon->setPixmap(menuIcon(QStringLiteral("add_location"), kBlauw).pixmap(20, 20));
        m_modeText->setText(QStringLiteral("Tik op de tekening om een pin te plaatsen"));
        m_modeText->setStyleSheet(QStringLiteral("color: %1;").arg(kBlauw.name()));
    } else {
        m_modeBar->setStyleSheet(AppTheme::css(u"#modusBalk { background: @grey100; }"));
        m_modeIcon->setPixmap(
            menuIcon(QStringLiteral("touch_app"), AppTheme::color(u"textSecondary")).pixmap(20, 20));
        m_modeText->setText(QStringLiteral("Navigatiemodus — tik op een pin om te selecteren"));
        m_modeText->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
    }
    m_kleurPicker->setVisible(m_placing);
    for (const QString code : {"Rd", "Or", "Ge", "Bl", "Pa", "Gr"}) {
        auto *dot = static_cast<QPushButton *>(colourButton(code));
        const bool current = code == m_kleur;
        // The chosen colour gets the larger dot. The corner radius is half the side, 12 for 24 and
        // 10 for 20, which makes the square button round.
        const int size = current ? 24 : 20;
        dot->setFixedSize(size, size);
        dot->setToolTip(code);
        dot->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: %2px; border: %3; }")
                               .arg(pinColor(code).name())
                               .arg(size / 2)
                               .arg(current ? AppTheme::css(u"2.5px solid @textPrimary")
                                            : QStringLiteral("1.5px solid white")));
    }
    _buildPinList();
    m_canvas->update();
}

// Throws away the old rows and builds new ones from m_pins, so no row has to be updated in place.
// The list is hidden while there are no pins, during loading and after an error.
void TekeningDetailPage::_buildPinList()
{
    m_pinList->setVisible(!m_pins.empty() && !m_loading && m_error.isEmpty());
    m_pinHeading->setText(QStringLiteral("Pins (%1)").arg(m_pins.size()));
    // As tall as its rows, up to 220.
    m_pinList->setFixedHeight(std::min(220, 44 + 48 * int(m_pins.size())));
    while (QLayoutItem *item = m_pinRows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // This can run from a click on a button inside the very row being removed, so the row
            // is hidden now and deleted only once control is back in the event loop. Deleting the
            // layout item below does not delete its widget.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const std::optional<int> selected = selectedIndex();
    for (int i = 0; i < int(m_pins.size()); ++i) {
        const TekeningPin &pin = m_pins[size_t(i)];
        const QColor color = pinColor(pin.kleur());
        auto *row = new QPushButton(m_pinRows->parentWidget());
        row->setObjectName(QStringLiteral("pinRij"));
        row->setProperty("pinId", pin.id() ? QVariant(*pin.id()) : QVariant());
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        QColor tint = color;
        tint.setAlphaF(0.08);
        row->setStyleSheet(
            selected == i ? QStringLiteral("QPushButton#pinRij { background: rgba(%1, %2, %3, 20);"
                                           " border-radius: 6px; text-align: left; }")
                                .arg(color.red())
                                .arg(color.green())
                                .arg(color.blue())
                          : QStringLiteral("QPushButton#pinRij { background: transparent; border: none; }"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(4, 4, 4, 4);
        auto *circle = new QLabel(QString::number(pin.volgnummer()), row);
        circle->setAlignment(Qt::AlignCenter);
        circle->setFixedSize(26, 26);
        circle->setStyleSheet(
            QStringLiteral("background: %1; color: white; font-weight: bold; border-radius: 13px;")
                .arg(color.name()));
        // Clicks on the number go straight to the row button beneath, and the two text labels do
        // the same. The edit and delete buttons take their own clicks.
        circle->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(circle);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        // A type other than these two counts as a note, the same split that _pinDescription makes.
        const QString typeName = pin.type() == QLatin1String("constatering") ? QStringLiteral("Constatering")
                                 : pin.type() == QLatin1String("meting")     ? QStringLiteral("Meetwaarde")
                                                                             : QStringLiteral("Notitie");
        auto *type = new QLabel(typeName, row);
        type->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 11px;"));
        type->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *description = new QLabel(_pinDescription(pin), row);
        description->setObjectName(QStringLiteral("pinOmschrijving"));
        description->setWordWrap(true);
        // Room for two lines in the label's font; longer text is cut off, which keeps one pin from
        // filling the list.
        description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2 + 2);
        description->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(type);
        texts->addWidget(description);
        line->addLayout(texts, 1);
        auto *edit = new QToolButton(row);
        edit->setObjectName(QStringLiteral("pinBewerken"));
        edit->setIcon(screenIcon(QStringLiteral("edit")));
        edit->setToolTip(QStringLiteral("Bewerken"));
        edit->setAutoRaise(true);
        // The captured index fits m_pins for as long as the row exists, because _loadData and
        // _reloadPins follow a change of m_pins with _sync, which replaces the rows. New code that
        // changes m_pins must do the same.
        connect(edit, &QToolButton::clicked, this, [this, i] { _showPinDialog(i); });
        line->addWidget(edit);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("pinVerwijderenRij"));
        remove->setIcon(screenIcon(QStringLiteral("delete"), AppTheme::color(u"red600")));
        remove->setToolTip(QStringLiteral("Verwijderen"));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, i] { _deletePin(i); });
        line->addWidget(remove);
        // The row works by id, and clicking the selected row again clears the selection, just as a
        // second tap on its pin does.
        const std::optional<qint64> id = pin.id();
        connect(row, &QPushButton::clicked, this,
                [this, id] { _select(m_selectedId == id ? std::nullopt : id); });
        row->setMinimumHeight(44);
        m_pinRows->addWidget(row);
    }
    // Takes up the spare height so that a few rows stay at the top. It is a layout item without a
    // widget, and the next rebuild removes it along with the rows.
    m_pinRows->addStretch(1);
}
