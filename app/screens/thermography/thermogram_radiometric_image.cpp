/*
 * Draws the picture panel of a thermogram and the table in which a current is typed per measuring
 * spot. RadiometricImage keeps a copy of the record, the busy flag and the caller's callbacks; its
 * setters end in _refresh, which derives what to show and pushes it into the picture box, the
 * information line and the buttons. Input runs the other way: taps, keys, drops and clicks end in
 * a callback, and the record itself is not edited here, so a change becomes visible once the
 * caller hands in a new record. SpotCurrentsTable stands apart, with its own list of currents that
 * it reports after each edit.
 */
#include "screens/thermography/thermogram_radiometric_image.h"

#include "utils/label_placement.h"

#include "screens/thermography/flir_editor_labels.h"
#include "services/thermal/irbridge_service.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/menu_icons.h"
#include "widgets/platform/file_drop_target.h"
#include "widgets/screen_icons.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Looked up once, when the statics of this file are initialised; the widgets below reuse these
// values instead of asking the theme again.
const QColor kGrey = AppTheme::color(u"grey500");
const QColor kBlue = AppTheme::color(u"blue600");
const QColor kRed = AppTheme::color(u"red500");
const QString kSeparator = QStringLiteral("  ·  ");

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

// Keeps the order of the record, so the readings in the text follow the same order as the markers.
QList<FlirSpot> validSpotsOf(const Thermogram &thermogram)
{
    QList<FlirSpot> out;
    for (const FlirSpot &spot : thermogram.spots())
        if (spot.isValid())
            out.append(spot);
    return out;
}

// The size is in pixels, not points, so text measured for a label box does not grow with the font
// DPI.
QFont monospace(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

// False for an absent path, an empty one and a directory; the first two are ruled out before the
// disk is asked.
bool fileExists(const std::optional<QString> &path)
{
    return path && !path->isEmpty() && QFileInfo(*path).isFile();
}

} // namespace

// ---- SpotPainter ----

SpotPainter::SpotPainter(QList<FlirSpot> validSpots, qint64 imageWidth, qint64 imageHeight)
    : m_spots(std::move(validSpots)), m_width(imageWidth), m_height(imageHeight)
{
}

QList<QPointF> SpotPainter::markerCentres(const QList<FlirSpot> &spots, qint64 imageWidth, qint64 imageHeight,
                                          const QSizeF &box)
{
    QList<QPointF> out;
    // Guards the divisions below against an image without a size.
    if (imageWidth <= 0 || imageHeight <= 0)
        return out;
    const double s = std::min(box.width() / double(imageWidth), box.height() / double(imageHeight));
    const double dx = (box.width() - double(imageWidth) * s) / 2;
    const double dy = (box.height() - double(imageHeight) * s) / 2;
    for (const FlirSpot &spot : spots)
        out.append(QPointF(double(spot.x()) * s + dx, double(spot.y()) * s + dy));
    return out;
}

// Must use the same fit as markerCentres, or labels would be kept inside a different area than the
// one the dots are placed in. The 240 by 320 image in a 400 by 300 box gives a rectangle at (87.5,
// 0) of 225 by 300.
QRectF SpotPainter::pictureRect(qint64 imageWidth, qint64 imageHeight, const QSizeF &box)
{
    // Without an image size the whole box counts as the picture.
    if (imageWidth <= 0 || imageHeight <= 0)
        return QRectF(QPointF(0, 0), box);
    const double s = std::min(box.width() / double(imageWidth), box.height() / double(imageHeight));
    const QSizeF fitted(double(imageWidth) * s, double(imageHeight) * s);
    return QRectF(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2), fitted);
}

QRectF SpotPainter::labelRect(const QPointF &centre, const QSizeF &size, const QRectF &picture)
{
    // Hung 7 units below the centre, or as far above it near the bottom edge; always whole on
    // the picture, so no digit of a spot at an edge is cut off.
    const QRectF below(centre.x() - size.width() / 2, centre.y() + 7, size.width(), size.height());
    // The height is subtracted too, so that the lower edge ends 7 units above the centre. For a
    // centre at y = 290 and a height of 14, below spans 297 to 311 and above spans 269 to 283.
    const QRectF above(below.left(), centre.y() - 7 - size.height(), size.width(), size.height());
    return labelInsidePicture(below, above, picture);
}

QString SpotPainter::labelText(const FlirSpot &spot)
{
    return oneDecimal(spot.temperature()) + QStringLiteral("°");
}

// Works in the coordinates of the box, with the painter's origin at its top left corner. The
// painter's state is saved and restored, so the caller's pen, brush and font survive.
void SpotPainter::paint(QPainter &painter, const QSizeF &box) const
{
    const QList<QPointF> centres = markerCentres(m_spots, m_width, m_height, box);
    const QRectF picture = pictureRect(m_width, m_height, box);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = monospace(10);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // Runs over the centres and not over m_spots: for an image without a size there are spots but
    // no centres, and nothing may be drawn.
    for (int i = 0; i < centres.size(); ++i) {
        const QPointF c = centres[i];
        QColor fill(Qt::yellow);
        fill.setAlphaF(0.85f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(c, 5, 5);
        // The ring is only stroked. With the brush still set, the second ellipse would lay another
        // translucent yellow over the first and make the dot more opaque.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawEllipse(c, 5, 5);

        const QString text = labelText(m_spots[i]);
        const double tw = metrics.horizontalAdvance(text);
        const double th = metrics.height();
        // 6 wider and 2 higher than the text: 3 units of room left and right, 1 above and below.
        // The offsets in drawText below must match these.
        const QRectF back = labelRect(c, QSizeF(tw + 6, th + 2), picture);
        QColor dark(Qt::black);
        dark.setAlphaF(0.87f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dark);
        painter.drawRoundedRect(back, 3, 3);
        painter.setPen(Qt::yellow);
        painter.drawText(QRectF(back.left() + 3, back.top() + 1, tw, th), Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter.restore();
}

// Spots are compared position by position, so the same spots in another order count as a change.
// The sizes of the lists are compared first, which keeps the index into the old list in range.
bool SpotPainter::shouldRepaint(const SpotPainter &old) const
{
    if (old.m_width != m_width || old.m_height != m_height || old.m_spots.size() != m_spots.size())
        return true;
    for (int i = 0; i < m_spots.size(); ++i) {
        const FlirSpot &a = m_spots[i];
        const FlirSpot &b = old.m_spots[i];
        if (a.id() != b.id() || a.x() != b.x() || a.y() != b.y() || a.temperature() != b.temperature() ||
            a.label() != b.label())
            return true;
    }
    return false;
}

// ---- ImageInfoLine ----

ImageInfoLine::ImageInfoLine(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imageInfoLine"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_first = new QLabel(this);
    m_first->setObjectName(QStringLiteral("infoFirstLine"));
    // Camera models and spot labels come from the record; as plain text, any markup characters in
    // them are shown literally instead of being read as rich text.
    m_first->setTextFormat(Qt::PlainText);
    m_first->setWordWrap(true);
    m_first->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 11px;"));
    m_second = new QLabel(this);
    m_second->setObjectName(QStringLiteral("infoSecondLine"));
    m_second->setTextFormat(Qt::PlainText);
    m_second->setWordWrap(true);
    m_second->setFont(monospace(11));
    layout->addWidget(m_first);
    layout->addWidget(m_second);
}

// The second label is hidden when there are no readings, so that the layout reserves no empty line
// for it.
void ImageInfoLine::setRecord(const Thermogram &thermogram)
{
    m_first->setText(firstLine(thermogram));
    const QString second = secondLine(thermogram);
    m_second->setText(second);
    m_second->setVisible(!second.isEmpty());
}

// Goes through the palette value rather than showing the stored name, so the wording is the one
// flirPaletteLabel gives.
QString ImageInfoLine::paletteLabel(const QString &paletteName)
{
    return flirPaletteLabel(flirPaletteFromName(paletteName));
}

QString ImageInfoLine::firstLine(const Thermogram &t)
{
    QStringList parts;
    if (!t.cameraModel().isEmpty())
        parts << t.cameraModel();
    if (t.emissivity())
        parts << QStringLiteral("ε ") + QString::number(*t.emissivity(), 'f', 2);
    if (t.reflectedTemp())
        parts << QStringLiteral("T refl. ") + oneDecimal(*t.reflectedTemp()) + QStringLiteral(" °C");
    if (t.objectDistance())
        parts << QStringLiteral("afstand ") + oneDecimal(*t.objectDistance()) + QStringLiteral(" m");
    parts << paletteLabel(t.palette());
    return parts.join(kSeparator);
}

// One part per valid spot, with the current appended if there is one. Spot 2 without a label, at
// 45.3 degrees and with a current of 12, reads "Sp2: 45.3 °C @ 12.0 A".
QString ImageInfoLine::secondLine(const Thermogram &t)
{
    const SpotCurrents currents = t.spotCurrents();
    QStringList parts;
    for (const FlirSpot &spot : validSpotsOf(t)) {
        QString part =
            (spot.label().isEmpty() ? QStringLiteral("Sp") + QString::number(spot.id()) : spot.label()) +
            QStringLiteral(": ") + oneDecimal(spot.temperature()) + QStringLiteral(" °C");
        // Currents are tied to spots by id and not by position, since the list may lack some spots
        // and hold entries for others.
        const auto current = std::find_if(currents.begin(), currents.end(),
                                          [&spot](const auto &entry) { return entry.first == spot.id(); });
        if (current != currents.end())
            part += QStringLiteral(" @ ") + oneDecimal(current->second) + QStringLiteral(" A");
        parts << part;
    }
    return parts.join(QStringLiteral("   "));
}

// ---- SpotCurrentsTable ----

SpotCurrentsTable::SpotCurrentsTable(QList<FlirSpot> validSpots, SpotCurrents currents,
                                     ChangeHandler onChanged, QWidget *parent)
    : QWidget(parent), m_spots(std::move(validSpots)), _currents(std::move(currents)),
      m_onChanged(std::move(onChanged))
{
    // The rows are built once, from the spots handed in; there is no setter for another set, so
    // changed spots need a new table.
    setObjectName(QStringLiteral("spotCurrentsTable"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *caption = new QLabel(QStringLiteral("Stroom per meetpunt"), this);
    caption->setObjectName(QStringLiteral("currentsCaption"));
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(caption);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("currentsBox"));
    frame->setStyleSheet(AppTheme::css(u"#currentsBox { border: 1px solid @grey400; border-radius: 8px; }"));
    auto *rows = new QVBoxLayout(frame);
    rows->setContentsMargins(12, 4, 12, 4);
    rows->setSpacing(0);
    for (int i = 0; i < m_spots.size(); ++i) {
        const FlirSpot &spot = m_spots[i];
        // The divider goes before each row but the first, so none is left at the top or bottom of
        // the frame.
        if (i > 0) {
            auto *divider = new QFrame(frame);
            divider->setFixedHeight(1);
            divider->setStyleSheet(AppTheme::css(u"background: @divider; border: none;"));
            rows->addWidget(divider);
        }
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 4, 0, 4);
        auto *name = new QLabel(QStringLiteral("Meetpunt ") +
                                    (spot.label().isEmpty() ? QString::number(spot.id()) : spot.label()),
                                frame);
        name->setTextFormat(Qt::PlainText);
        m_rowLabels << name;
        row->addWidget(name, 1);
        auto *temperature = new QLabel(oneDecimal(spot.temperature()) + QStringLiteral(" °C"), frame);
        temperature->setFont(monospace(12));
        row->addWidget(temperature);
        // Finds the current that the field starts with. A spot without an entry starts empty,
        // which differs from a stored 0, shown as "0".
        const auto stored = std::find_if(_currents.begin(), _currents.end(),
                                         [&spot](const auto &entry) { return entry.first == spot.id(); });
        CustomTextField::Config config;
        config.label = QStringLiteral("Stroom");
        config.keyboardType = CustomTextField::KeyboardType::DecimalNumber;
        config.textCapitalization = CustomTextField::TextCapitalization::None;
        auto *unit = new QLabel(QStringLiteral("A"));
        unit->setStyleSheet(AppTheme::css(u"color: @textSecondary; padding-right: 4px;"));
        config.suffixIcon = unit;
        config.text = stored != _currents.end() ? currentText(stored->second) : QString();
        // The id is copied into the handler, because the handler runs long after the loop's
        // reference to the spot has ended.
        const qint64 id = spot.id();
        config.onChanged = [this, id](const QString &text) { _onChanged(id, text); };
        auto *field = new CustomTextField(std::move(config), frame);
        field->setObjectName(QStringLiteral("currentField_%1").arg(id));
        field->setFixedWidth(140);
        // For lookup by field(). If two spots shared an id, the map would keep the last field made
        // for it.
        m_fields[id] = field;
        row->addWidget(field);
        rows->addLayout(row);
    }
    layout->addWidget(frame);
}

// 12.0 gives "12" and 12.5 gives "12.5". The limit of 1e15 keeps the cast to qint64 in range and
// within the whole numbers a double holds exactly; from there on the shortest form that reads back
// as the same value is used, so 1e15 itself gives "1e+15".
QString SpotCurrentsTable::currentText(double current)
{
    if (std::isfinite(current) && current == std::trunc(current) && std::abs(current) < 1e15)
        return QString::number(qint64(current));
    return QString::number(current, 'g', QLocale::FloatingPointShortest);
}

// Uses find and not the index operator, which would insert a null field for an unknown id.
CustomTextField *SpotCurrentsTable::field(qint64 spotId) const
{
    const auto it = m_fields.find(spotId);
    return it == m_fields.end() ? nullptr : it->second;
}

void SpotCurrentsTable::_onChanged(qint64 spotId, const QString &text)
{
    QString cleaned = text.trimmed();
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    const auto entry = std::find_if(_currents.begin(), _currents.end(),
                                    [spotId](const auto &e) { return e.first == spotId; });
    if (!ok || !std::isfinite(value)) {
        if (entry != _currents.end())
            _currents.erase(entry);
    } else if (entry != _currents.end()) {
        entry->second = value;
    } else {
        // New entries go to the end, so the list follows the order of typing and not that of the
        // spots; look entries up by id.
        _currents.emplace_back(spotId, value);
    }
    // The handler is called after every change of text, even one that leaves the list as it was.
    // It gets a copy, so what it reads does not shift if it sets off another edit here. Calling an
    // unset std::function would throw.
    if (m_onChanged)
        m_onChanged(SpotCurrents(_currents));
}

// ---- RadiometricImageBox ----

RadiometricImageBox::RadiometricImageBox(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("radiometricBox"));
    setCursor(Qt::PointingHandCursor);
    // Lets the box take focus by Tab and by click; without focus keyPressEvent would receive no
    // keys.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(160);
    // A starting height that agrees with sizeHint; resizeEvent replaces it once the width is
    // known.
    setFixedHeight(300);
}

void RadiometricImageBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Always 4:3: the height follows the width the layout gives.
    const int wanted = std::max(90, width() * 3 / 4);
    // Setting the height causes another resize event. The wanted height depends on the width
    // alone, so the second pass finds it already met and the recursion ends: a width of 640 gives
    // 480 and then stops.
    if (height() != wanted)
        setFixedHeight(wanted);
}

// The path decides whether the file is decoded: a refresh that only changes the spots or the busy
// flag reads nothing from disk. A repaint is asked for only when something visible differs.
void RadiometricImageBox::setContent(const std::optional<QString> &shownFile,
                                     std::optional<SpotPainter> spots, bool busy)
{
    // Has to compare before the members are overwritten at the end of the method.
    bool repaint = busy != m_busy || spots.has_value() != m_spots.has_value();
    if (spots && m_spots && spots->shouldRepaint(*m_spots))
        repaint = true;
    if (shownFile != m_file) {
        m_file = shownFile;
        // Cleared first, so that no earlier picture remains when the new path is absent.
        m_image = QImage();
        if (m_file) {
            QImageReader reader(*m_file);
            // Applies the orientation stored in the file, so the picture is decoded upright and
            // its width and height are those after turning.
            reader.setAutoTransform(true);
            // A file that cannot be decoded leaves a null image; m_file stays set, and the box is
            // then painted black without a picture.
            m_image = reader.read();
        }
        repaint = true;
    }
    m_spots = std::move(spots);
    m_busy = busy;
    if (repaint)
        update();
}

// Ends early when nothing changes, since a drop can report the end of hovering twice: through the
// signal and through the drop handler.
void RadiometricImageBox::setDragHover(bool hover)
{
    if (hover == m_dragHover)
        return;
    m_dragHover = hover;
    update();
}

QString RadiometricImageBox::placeholderText() const
{
    // Depends on the path and not on the decoded image, so an unreadable file does not bring the
    // placeholder back.
    if (m_file)
        return QString();
    return m_dragHover ? QStringLiteral("Sleep hier om toe te voegen")
                       : QStringLiteral("FLIR-, FOTRIC- of Fluke-beeld toevoegen");
}

// Fits by the pixel size of the decoded image, while SpotPainter fits by the size in the record.
// Only the proportions matter: a 640 by 480 file and a record of 320 by 240 both fill a 400 by 300
// box, and the dots fall on the right places.
QRectF RadiometricImageBox::imageRect() const
{
    if (!m_file || m_image.isNull())
        return {};
    const QSizeF box = size();
    const double s = std::min(box.width() / m_image.width(), box.height() / m_image.height());
    const QSizeF fitted(m_image.width() * s, m_image.height() * s);
    return QRectF(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2), fitted);
}

QSize RadiometricImageBox::sizeHint() const
{
    return {400, 300};
}

// Paints in layers: the picture with its markers or the placeholder first, then the busy shade
// over either of them.
void RadiometricImageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moved in by half a pixel so that a border 1 wide lies on whole pixels and is not cut at the
    // edge of the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(bounds, 8, 8);
    if (m_file) {
        painter.fillPath(clip, Qt::black);
        painter.save();
        // Keeps the square corners of the picture inside the rounded outline. The restore below
        // lifts the clip again.
        painter.setClipPath(clip);
        if (!m_image.isNull())
            painter.drawImage(imageRect(), m_image);
        if (m_spots)
            m_spots->paint(painter, size());
        painter.restore();
    } else {
        const bool hover = m_dragHover;
        painter.fillPath(clip, hover ? AppTheme::color(u"blue50") : AppTheme::color(u"grey100"));
        painter.setPen(QPen(hover ? kBlue : AppTheme::color(u"grey400"), hover ? 2 : 1));
        painter.drawPath(clip);
        const QColor colour = hover ? kBlue : kGrey;
        const QIcon icon = hover ? screenIcon(QStringLiteral("download"), colour)
                                 : menuIcon(QStringLiteral("thermostat"), colour);
        const QPoint centre = rect().center();
        icon.paint(&painter, QRect(centre.x() - 20, centre.y() - 34, 40, 40));
        QFont font = painter.font();
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRect(8, centre.y() + 12, width() - 16, 40),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, placeholderText());
    }
    // Comes last so that it dims whatever was painted before.
    if (m_busy) {
        QColor shade(Qt::black);
        shade.setAlphaF(0.45f);
        painter.fillPath(clip, shade);
        painter.setPen(QPen(Qt::white, 3));
        const QPoint c = rect().center();
        // Angles are in sixteenths of a degree and negative spans run clockwise: from twelve
        // o'clock over 270 degrees to nine o'clock. The arc stands still; no timer turns it.
        painter.drawArc(QRect(c.x() - 16, c.y() - 16, 32, 32), 90 * 16, -270 * 16);
    }
}

void RadiometricImageBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left button released inside the box counts, so a press can be cancelled by moving off
    // before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QFrame::mouseReleaseEvent(event);
}

// Return, Enter and Space do the same as a click. They are not passed to the base class, so the
// event stays accepted and does not travel on to the parent.
void RadiometricImageBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---- RadiometricImage ----

RadiometricImage::RadiometricImage(const Thermogram &thermogram, bool busy, Actions actions, QWidget *parent)
    : QWidget(parent), m_record(thermogram), m_busy(busy), m_actions(std::move(actions))
{
    // Creates the widgets for both states, with and without a picture, just once; afterwards
    // _refresh only shows, hides and enables them.
    setObjectName(QStringLiteral("radiometricImage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_caption = new QLabel(QStringLiteral("Beeld 1 — radiometrisch"), this);
    m_caption->setObjectName(QStringLiteral("radiometricCaption"));
    m_caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(m_caption);
    m_box = new RadiometricImageBox(this);
    layout->addWidget(m_box);
    m_drop = new FileDropTarget(m_box);
    connect(m_drop, &FileDropTarget::dragActiveChanged, m_box, &RadiometricImageBox::setDragHover);
    connect(m_drop, &FileDropTarget::filesDropped, this, [this](const QStringList &paths) {
        // Ends the highlight before the import starts, so it does not linger while the callback
        // runs.
        m_box->setDragHover(false);
        _onDrop(paths);
    });
    connect(m_box, &RadiometricImageBox::tapped, this, [this] { _onTap(); });

    // Groups the information line, the buttons and the note, so that one setVisible call switches
    // them together.
    m_withFile = new QWidget(this);
    auto *withFile = new QVBoxLayout(m_withFile);
    withFile->setContentsMargins(0, 0, 0, 0);
    withFile->setSpacing(6);
    m_info = new ImageInfoLine(m_withFile);
    withFile->addWidget(m_info);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    m_editor =
        new QPushButton(screenIcon(QStringLiteral("tune")), QStringLiteral("Thermische editor"), m_withFile);
    m_editor->setObjectName(QStringLiteral("thermalEditorButton"));
    m_editor->setProperty("outlined", true);
    // Reads m_actions at the moment of the click instead of capturing the callback, so a replaced
    // action works without a new connection. The other buttons do the same.
    connect(m_editor, &QPushButton::clicked, this, [this] {
        if (m_actions.edit)
            m_actions.edit();
    });
    buttons->addWidget(m_editor);
    m_pick = new QToolButton(m_withFile);
    m_pick->setObjectName(QStringLiteral("pickOtherButton"));
    m_pick->setIcon(screenIcon(QStringLiteral("folder_open")));
    m_pick->setAutoRaise(true);
    m_pick->setToolTip(QStringLiteral("Ander beeld kiezen"));
    connect(m_pick, &QToolButton::clicked, this, [this] {
        if (m_actions.pick)
            m_actions.pick();
    });
    buttons->addWidget(m_pick);
    m_camera = new QToolButton(m_withFile);
    m_camera->setObjectName(QStringLiteral("otherFromCameraButton"));
    m_camera->setIcon(screenIcon(QStringLiteral("download")));
    m_camera->setAutoRaise(true);
    m_camera->setToolTip(QStringLiteral("Ander beeld van camera (wifi)"));
    connect(m_camera, &QToolButton::clicked, this, [this] {
        if (m_actions.camera)
            m_actions.camera();
    });
    buttons->addWidget(m_camera);
    buttons->addStretch(1);
    m_remove = new QToolButton(m_withFile);
    m_remove->setObjectName(QStringLiteral("removeRadiometricButton"));
    m_remove->setIcon(screenIcon(QStringLiteral("delete"), kRed));
    m_remove->setAutoRaise(true);
    m_remove->setToolTip(QStringLiteral("Verwijderen"));
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (m_actions.remove)
            m_actions.remove();
    });
    buttons->addWidget(m_remove);
    withFile->addLayout(buttons);
    m_note = new QLabel(
        QStringLiteral("Bewerken van radiometrische beelden kan alleen op macOS met de FLIR-tool."),
        m_withFile);
    m_note->setObjectName(QStringLiteral("processNote"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(AppTheme::css(u"color: @grey500; font-size: 11px;"));
    withFile->addWidget(m_note);
    layout->addWidget(m_withFile);

    // Lies outside m_withFile because it serves the state without a picture; it runs the same
    // callback as m_camera.
    m_fromCamera =
        new QPushButton(screenIcon(QStringLiteral("download")), QStringLiteral("Van camera (wifi)"), this);
    m_fromCamera->setObjectName(QStringLiteral("fromCameraButton"));
    m_fromCamera->setFlat(true);
    connect(m_fromCamera, &QPushButton::clicked, this, [this] {
        if (m_actions.camera)
            m_actions.camera();
    });
    layout->addWidget(m_fromCamera, 0, Qt::AlignLeft);
    layout->addStretch(1);
    // Has to come last: _refresh uses the widgets created above without checking them for null.
    _refresh();
}

void RadiometricImage::setRecord(const Thermogram &thermogram)
{
    m_record = thermogram;
    _refresh();
}

void RadiometricImage::setBusy(bool busy)
{
    m_busy = busy;
    _refresh();
}

// An empty function is allowed and hides both camera buttons; a filled one brings back the one
// that fits the current state.
void RadiometricImage::setCameraAction(std::function<void()> camera)
{
    m_actions.camera = std::move(camera);
    _refresh();
}

// Asks the disk at each call, so a rendering that is recorded but has been deleted gives way to
// the picture, and nothing is returned when both are gone.
std::optional<QString> RadiometricImage::shownFile(const Thermogram &thermogram)
{
    if (fileExists(thermogram.renderPath()))
        return thermogram.renderPath();
    const std::optional<QString> picture = thermogram.radiometricImagePath();
    if (fileExists(picture))
        return picture;
    return std::nullopt;
}

// Judges by the ending alone, in any case: "A.JPG" is taken, "a.png" is not. The file is not
// opened.
bool RadiometricImage::acceptsDroppedFile(const QString &path)
{
    const QString lower = path.toLower();
    return lower.endsWith(QStringLiteral(".jpg")) || lower.endsWith(QStringLiteral(".jpeg")) ||
           lower.endsWith(QStringLiteral(".is2"));
}

// The one place where the visible state is derived from the record, the busy flag and the
// callbacks. Call it after changing any of them; it may run any number of times.
void RadiometricImage::_refresh()
{
    m_shown = shownFile(m_record);
    // Spot positions are pixels of the thermal image, so markers are drawn only when the file
    // shown is the rendering and the record knows the image size. Over the fallback picture they
    // are left out.
    m_spotsShown = m_shown && *m_shown == m_record.renderPath().value_or(QString()) &&
                   m_record.imageWidth() > 0 && m_record.imageHeight() > 0;
    m_processable = IrbridgeService::canProcess(m_record.radiometricPath());
    std::optional<SpotPainter> spots;
    if (m_spotsShown) {
        QList<FlirSpot> valid;
        for (const FlirSpot &spot : m_record.spots())
            if (spot.isValid())
                valid.append(spot);
        spots.emplace(valid, m_record.imageWidth(), m_record.imageHeight());
    }
    m_box->setContent(m_shown, std::move(spots), m_busy);
    const bool hasCamera = bool(m_actions.camera);
    m_withFile->setVisible(m_shown.has_value());
    m_info->setRecord(m_record);
    // The editor needs a file that can be processed as well as an idle panel; replacing or
    // removing the image needs only the latter.
    m_editor->setEnabled(!m_busy && m_processable);
    m_pick->setEnabled(!m_busy);
    m_camera->setVisible(hasCamera);
    m_camera->setEnabled(!m_busy);
    m_remove->setEnabled(!m_busy);
    // The note sits inside m_withFile, so it is seen only when there is also a picture.
    m_note->setVisible(!m_processable);
    // Shown only without a picture, whereas m_camera is inside m_withFile and seen only with one,
    // so the two never appear together.
    m_fromCamera->setVisible(!m_shown && hasCamera);
    m_fromCamera->setEnabled(!m_busy);
}

// Takes the first accepted path and ignores the rest: from "notes.txt", "a.jpg" and "b.is2" only
// "a.jpg" is imported. A drop without an accepted file does nothing.
void RadiometricImage::_onDrop(const QStringList &paths)
{
    const auto taken = std::find_if(paths.begin(), paths.end(), &RadiometricImage::acceptsDroppedFile);
    if (taken == paths.end() || !m_actions.import)
        return;
    m_actions.import(*taken);
}

// While busy a tap is ignored. Otherwise it opens the editor if the shown image can be processed
// and an edit callback is set; in all other cases, an empty box included, it falls back to picking
// a file.
void RadiometricImage::_onTap()
{
    if (m_busy)
        return;
    if (m_shown && m_processable && m_record.radiometricPath() && m_actions.edit)
        m_actions.edit();
    else if (m_actions.pick)
        m_actions.pick();
}
