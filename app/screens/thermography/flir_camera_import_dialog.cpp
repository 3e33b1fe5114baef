/*
 * Lets the user fetch pictures from a FLIR camera over the network and returns the local paths of
 * the chosen ones. pick() runs the dialog; its first show event tries the remembered address, or
 * else searches the network, and _open() then lists the files of one camera. From there _pump()
 * downloads the shown files in small batches, and each arrival starts a thumbnail decode for its
 * tile. m_phase selects the visible page, while m_files, m_downloaded, m_failed and m_selected
 * hold the facts about the pictures, linked by each file's ref. Code that changes this state calls
 * _refresh() afterwards, because the widgets are brought up to date there. Background answers
 * check _shown() before they touch the dialog.
 */
#include "screens/thermography/flir_camera_import_dialog.h"

#include "services/thermal/irbridge_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/dialog_room.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kBatchSize = 6;
// Number of tiles shown at first, and added by each click on the button for more. Only shown files
// are downloaded, so this also limits the traffic to the camera.
constexpr int kShownStep = 24;
constexpr int kTileMaxWidth = 200;
constexpr int kTileSpacing = 8;
// Width divided by height, so a tile 200 wide becomes int(200 / 0.9) = 222 high.
constexpr double kTileAspect = 0.9;
// Strip kept free under the picture: a gap of 2, the name line of 19 and the time line of 17 use
// 38 of these 40 pixels.
constexpr int kTileTextHeight = 40;
constexpr int kThumbnailWidth = 400;

QLabel *greyLabel(const QString &text, int pointSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppTheme::color(u"textSecondary"));
    label->setPalette(palette);
    return label;
}

// The thumbnail of a downloaded picture, decoded at about 400 pixels wide, upright.
QImage decodeThumbnail(const QString &path)
{
    // Returns a null image when the file cannot be read; FlirCameraTile::setImage() ignores such
    // an image.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // This is the stored size, before the rotation of setAutoTransform(). A picture stored as 640
    // x 480 is decoded at 400 x 300 and comes out as 300 x 400 if it has to be turned a quarter.
    const QSize size = reader.size();
    // Scaling inside the reader avoids keeping the full picture in memory for a small tile.
    // Narrower pictures are not enlarged, and the lower bound of 1 keeps an extremely flat picture
    // from rounding to a height of zero.
    if (size.isValid() && size.width() > kThumbnailWidth)
        reader.setScaledSize(QSize(kThumbnailWidth, std::max(1, int(std::lround(double(size.height()) *
                                                                                  kThumbnailWidth / size.width())))));
    return reader.read();
}

} // namespace

// ---- tile ----

FlirCameraTile::FlirCameraTile(const FlirCameraFile &file, QWidget *parent)
    : QWidget(parent), m_file(file), m_spinner(new BusySpinner(this, 20))
{
    setObjectName(QStringLiteral("flirCameraTile"));
    setToolTip(file.name);
    setCursor(Qt::ArrowCursor);
}

// Gives an empty string for a file without a time, which leaves the second text line of the tile
// blank.
QString FlirCameraTile::timeText(const std::optional<QDateTime> &time)
{
    return time ? time->toString(QStringLiteral("dd-MM-yyyy HH:mm")) : QString();
}

// Takes over the state that _refresh() derives from the dialog's collections; the tile decides
// nothing itself. The spinner turns only while a file is neither downloaded nor failed, and the
// hand cursor appears once the file is there, matching _toggle(), which ignores files that are not
// downloaded.
void FlirCameraTile::setState(bool downloaded, bool failed, bool selected)
{
    m_downloaded = downloaded;
    m_failed = failed;
    m_selected = selected;
    m_spinner->setVisible(!downloaded && !failed);
    setCursor(downloaded ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void FlirCameraTile::setImage(const QImage &image)
{
    // A new picture replaces the old one without an empty frame in between.
    if (!image.isNull())
        m_image = image;
    update();
}

// Draws the picture area first, then the two text lines, and the border last so that it lies on
// top of the picture's edge. A downloaded file without a decodable picture shows just the dark
// area, as the broken image icon depends on m_failed.
void FlirCameraTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 3 pixel selection pen, which is centred on this outline; without it
    // the outer half of the border would fall outside the widget.
    const QRectF whole = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QRectF area(whole.left(), whole.top(), whole.width(), std::max(1.0, whole.height() - kTileTextHeight));

    QPainterPath clip;
    clip.addRoundedRect(whole, 8, 8);
    // The rounded clip applies to the picture only. It is undone before the border is drawn, since
    // it would cut off the outer half of that stroke.
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(area, AppTheme::color(u"darkSurface"));
    if (!m_image.isNull()) {
        // Cover the area, centred.
        const QSizeF source = m_image.size();
        // The larger ratio fills the area in both directions and crops the rest. For a 400 x 300
        // picture in an area of 191 x 172 the ratios are 0.48 and 0.57; with 0.57 about 333 x 300
        // of the source is used, leaving out some 33 pixels left and right.
        const double scale = std::max(area.width() / source.width(), area.height() / source.height());
        const QSizeF shown(area.width() / scale, area.height() / scale);
        const QRectF part((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2,
                          shown.width(), shown.height());
        painter.drawImage(area, m_image, part);
    } else if (m_failed) {
        const int side = 32;
        screenIcon(QStringLiteral("broken_image"), AppTheme::color(u"grey500"))
            .paint(&painter,
                   QRect(int(area.center().x()) - side / 2, int(area.center().y()) - side / 2, side, side));
    }
    painter.restore();
    // The spinner is a child widget and not part of the painting, so it has to be moved. Doing
    // that here keeps it centred on the picture area after the grid has given the tile another
    // size.
    m_spinner->move(int(area.center().x()) - m_spinner->width() / 2,
                    int(area.center().y()) - m_spinner->height() / 2);

    QFont nameFont = font();
    nameFont.setPointSizeF(12);
    nameFont.setWeight(QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRectF nameBox(whole.left() + 8, area.bottom() + 2, whole.width() - 16, 19);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(m_file.name, Qt::ElideRight, int(nameBox.width())));
    QFont timeFont = font();
    timeFont.setPointSizeF(11);
    painter.setFont(timeFont);
    painter.setPen(AppTheme::color(u"textSecondary"));
    painter.drawText(QRectF(nameBox.left(), nameBox.bottom(), nameBox.width(), 17), Qt::AlignLeft | Qt::AlignVCenter,
                     timeText(m_file.time));

    const QColor primary = AppTheme::colors().primary;
    painter.setBrush(Qt::NoBrush);
    if (m_selected) {
        painter.setPen(QPen(primary, 3));
        painter.drawRoundedRect(whole, 8, 8);
        // Centre of the tick badge: its radius of 12 plus a margin of 6 from the top right corner.
        const QPointF centre(whole.right() - 6 - 12, whole.top() + 6 + 12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(primary);
        painter.drawEllipse(centre, 12, 12);
        painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(centre + QPointF(-5.5, 0.5));
        tick.lineTo(centre + QPointF(-1.5, 4.5));
        tick.lineTo(centre + QPointF(5.5, -3.5));
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(AppTheme::color(u"divider"), 1));
        painter.drawRoundedRect(whole, 8, 8);
    }
}

void FlirCameraTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit tapped();
}

// Qt delivers the second press of a double click here instead of to mousePressEvent(). As the base
// class is not called, one double click gives one tapped() followed by one doubleTapped().
void FlirCameraTile::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleTapped();
}

// ---- grid ----

void FlirCameraTileGrid::setTiles(const QList<FlirCameraTile *> &tiles)
{
    // The list is replaced without deleting tiles that dropped out of it; that is up to the
    // caller, see _rebuildGrid().
    m_tiles = tiles;
    for (FlirCameraTile *tile : tiles) {
        tile->setParent(this);
        // A child created under a parent that is already visible stays hidden until it is shown
        // explicitly.
        tile->show();
    }
    updateGeometry();
    _place();
}

namespace {

struct GridMetrics
{
    int columns = 1;
    int tileWidth = kTileMaxWidth;
    int tileHeight = int(kTileMaxWidth / kTileAspect);
};

// Works out the column count and tile size for a given width. Both _place() and heightForWidth()
// use it, so the reserved height always matches the positions of the tiles.
GridMetrics gridMetrics(int width)
{
    GridMetrics metrics;
    // The lower bound keeps the tile size positive while the grid has no real width yet.
    width = std::max(width, 60);
    // Rounding up makes the tiles shrink below the maximum width instead of leaving a gap. Each
    // column counts with one spacing, hence the extra spacing added to the width. At 600 wide: 608
    // / 208 = 2.92, so 3 columns, tiles of (600 - 16) / 3 = 194 wide and int(194 / 0.9) = 215
    // high.
    metrics.columns = std::max(1, int(std::ceil(double(width + kTileSpacing) / (kTileMaxWidth + kTileSpacing))));
    metrics.tileWidth = (width - kTileSpacing * (metrics.columns - 1)) / metrics.columns;
    metrics.tileHeight = int(metrics.tileWidth / kTileAspect);
    return metrics;
}

} // namespace

int FlirCameraTileGrid::heightForWidth(int width) const
{
    const GridMetrics metrics = gridMetrics(width);
    // Rounds up to whole rows: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows. At a width of 600
    // that is 3 * 215 + 2 * 8 = 661 high. Without tiles there are no rows, and the check below
    // avoids a negative spacing.
    const int rows = (int(m_tiles.size()) + metrics.columns - 1) / metrics.columns;
    return rows == 0 ? 0 : rows * metrics.tileHeight + (rows - 1) * kTileSpacing;
}

QSize FlirCameraTileGrid::sizeHint() const
{
    return QSize(3 * kTileMaxWidth, heightForWidth(3 * kTileMaxWidth));
}

void FlirCameraTileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}

// Positions the tiles by hand, row by row, and must run after each change of the width or of the
// tile list.
void FlirCameraTileGrid::_place()
{
    const GridMetrics metrics = gridMetrics(width());
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / metrics.columns, column = i % metrics.columns;
        m_tiles[i]->setGeometry(column * (metrics.tileWidth + kTileSpacing), row * (metrics.tileHeight + kTileSpacing),
                                metrics.tileWidth, metrics.tileHeight);
    }
    // The grid claims its full height as a minimum, so the surrounding scroll area scrolls instead
    // of squeezing the rows. It is set only when it differs, because this runs from resizeEvent()
    // and a new minimum can cause another round of layout.
    const int height = heightForWidth(width());
    if (minimumHeight() != height)
        setMinimumHeight(height);
}

// ---- dialog ----

FlirCameraImportDialog::FlirCameraImportDialog(QWidget *context, bool multiSelect)
    : QDialog(context), m_multiSelect(multiSelect)
{
    setObjectName(QStringLiteral("flirCameraImportDialog"));
    setWindowTitle(QStringLiteral("Beelden van FLIR-camera"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header.
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 14, 12, 12);
    headerRow->setSpacing(12);
    auto *wifi = new QLabel(header);
    wifi->setPixmap(screenIcon(QStringLiteral("wifi"), AppTheme::colors().primary).pixmap(28, 28));
    headerRow->addWidget(wifi);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("Beelden van FLIR-camera"), header);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(18);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    titles->addWidget(title);
    m_subtitle = greyLabel(QStringLiteral("Via wifi"), 12, header);
    m_subtitle->setObjectName(QStringLiteral("flirCameraSubtitle"));
    titles->addWidget(m_subtitle);
    headerRow->addLayout(titles, 1);
    m_otherCamera = new QPushButton(QIcon(QStringLiteral(":/icons/search.svg")), QStringLiteral("Andere camera"), header);
    m_otherCamera->setProperty("variant", QStringLiteral("text"));
    connect(m_otherCamera, &QPushButton::clicked, this, [this] { _scan(); });
    headerRow->addWidget(m_otherCamera);
    auto *close = new QPushButton(QIcon(QStringLiteral(":/icons/close.svg")), QString(), header);
    close->setProperty("variant", QStringLiteral("text"));
    close->setToolTip(QStringLiteral("Sluiten"));
    close->setAccessibleName(QStringLiteral("Sluiten"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close);
    layout->addWidget(header);

    auto divider = [this] {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setStyleSheet(AppTheme::css(u"color: @divider;"));
        return line;
    };
    layout->addWidget(divider());

    // Body.
    m_body = new QStackedWidget(this);
    m_busyPage = new QWidget(m_body);
    auto *busyColumn = new QVBoxLayout(m_busyPage);
    busyColumn->addStretch();
    auto *spinner = new BusySpinner(m_busyPage, 36);
    busyColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    m_busyText = new QLabel(m_busyPage);
    m_busyText->setObjectName(QStringLiteral("flirCameraBusyText"));
    m_busyText->setAlignment(Qt::AlignCenter);
    busyColumn->addSpacing(12);
    busyColumn->addWidget(m_busyText);
    busyColumn->addStretch();
    m_body->addWidget(m_busyPage);

    auto *connectScroll = new QScrollArea(m_body);
    connectScroll->setWidgetResizable(true);
    connectScroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_connectPage = new QWidget;
    auto *connectColumn = new QVBoxLayout(m_connectPage);
    connectColumn->setContentsMargins(20, 16, 20, 16);
    connectColumn->setSpacing(12);
    m_errorLabel = new QLabel(m_connectPage);
    m_errorLabel->setObjectName(QStringLiteral("flirCameraError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(AppTheme::css(u"color: @error;"));
    connectColumn->addWidget(m_errorLabel);
    m_noCameraLabel =
        new QLabel(QStringLiteral("Geen camera gevonden. Controleer of wifi op de camera aan staat en verbonden is met "
                                  "hetzelfde netwerk als deze computer."),
                   m_connectPage);
    m_noCameraLabel->setObjectName(QStringLiteral("flirCameraNoCamera"));
    m_noCameraLabel->setWordWrap(true);
    connectColumn->addWidget(m_noCameraLabel);
    m_cameraList = new QVBoxLayout;
    m_cameraList->setSpacing(4);
    connectColumn->addLayout(m_cameraList);
    auto *addressRow = new QHBoxLayout;
    addressRow->setSpacing(8);
    m_address = new QLineEdit(m_connectPage);
    m_address->setPlaceholderText(QStringLiteral("IP-adres camera"));
    m_address->setAccessibleName(QStringLiteral("IP-adres camera"));
    m_address->setFixedWidth(200);
    connect(m_address, &QLineEdit::returnPressed, this, [this] { _connectTyped(); });
    addressRow->addWidget(m_address);
    m_connect = new QPushButton(QStringLiteral("Verbinden"), m_connectPage);
    const QString outlined =
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; }")
            .arg(AppTheme::colors().primary.name(), AppTheme::colors().outline.name());
    m_connect->setProperty("variant", QStringLiteral("outlined"));
    m_connect->setStyleSheet(outlined);
    m_connect->setAutoDefault(false);
    connect(m_connect, &QPushButton::clicked, this, [this] { _connectTyped(); });
    addressRow->addWidget(m_connect);
    m_rescan = new QPushButton(screenIcon(QStringLiteral("refresh")), QStringLiteral("Opnieuw zoeken"), m_connectPage);
    m_rescan->setProperty("variant", QStringLiteral("text"));
    m_rescan->setAutoDefault(false);
    connect(m_rescan, &QPushButton::clicked, this, [this] { _scan(); });
    addressRow->addWidget(m_rescan);
    addressRow->addStretch();
    connectColumn->addLayout(addressRow);
    connectColumn->addStretch();
    connectScroll->setWidget(m_connectPage);
    // This becomes index 1 of the stack, after the busy page. _refresh() selects it by that
    // number, since the page in the stack is the scroll area and not m_connectPage. Inserting a
    // page before it would show the wrong one.
    m_body->addWidget(connectScroll);

    m_gridPage = new QWidget(m_body);
    auto *gridColumn = new QVBoxLayout(m_gridPage);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    m_emptyLabel = new QLabel(QStringLiteral("Er staan geen beelden op de camera."), m_gridPage);
    m_emptyLabel->setObjectName(QStringLiteral("flirCameraEmpty"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    gridColumn->addWidget(m_emptyLabel);
    m_gridScroll = new QScrollArea(m_gridPage);
    m_gridScroll->setWidgetResizable(true);
    m_gridScroll->setFrameShape(QFrame::NoFrame);
    auto *gridHolder = new QWidget;
    auto *gridHolderColumn = new QVBoxLayout(gridHolder);
    gridHolderColumn->setContentsMargins(16, 16, 16, 16);
    gridHolderColumn->setSpacing(12);
    m_grid = new FlirCameraTileGrid(gridHolder);
    gridHolderColumn->addWidget(m_grid);
    m_more = new QPushButton(gridHolder);
    m_more->setProperty("variant", QStringLiteral("outlined"));
    m_more->setStyleSheet(outlined);
    m_more->setAutoDefault(false);
    // The order matters: the raised limit lets _rebuildGrid() add tiles, _refresh() gives these
    // their state, and _pump() starts downloading them. If a batch is still running _pump()
    // returns at once, and the end of that batch picks up the new files.
    connect(m_more, &QPushButton::clicked, this, [this] {
        m_shown += kShownStep;
        _rebuildGrid();
        _refresh();
        _pump();
    });
    gridHolderColumn->addWidget(m_more, 0, Qt::AlignHCenter);
    // Takes up the spare height, so that a few tiles stay at the top.
    gridHolderColumn->addStretch();
    m_gridScroll->setWidget(gridHolder);
    gridColumn->addWidget(m_gridScroll);
    m_body->addWidget(m_gridPage);
    layout->addWidget(m_body, 1);

    layout->addWidget(divider());

    // Footer.
    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 10, 16, 12);
    footerRow->setSpacing(8);
    m_footerText = greyLabel(QString(), 12, footer);
    m_footerText->setObjectName(QStringLiteral("flirCameraFooter"));
    footerRow->addWidget(m_footerText, 1);
    m_cancel = new QPushButton(QStringLiteral("Annuleren"), footer);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    footerRow->addWidget(m_cancel);
    m_import = new QPushButton(screenIcon(QStringLiteral("download"), Qt::white), QStringLiteral("Importeren"), footer);
    m_import->setAutoDefault(false);
    m_import->setStyleSheet(AppTheme::css(u"QPushButton { background: %1; color: %2; }"
                                          "QPushButton:disabled { background: @divider; color: @grey500; }")
                                .arg(AppTheme::colors().primary.name(), AppTheme::colors().onPrimary.name()));
    connect(m_import, &QPushButton::clicked, this, [this] { _import(); });
    footerRow->addWidget(m_import);
    layout->addWidget(footer);

    // 90 % of the window wide (at most 960), 280 to 85 % of it high.
    const QSize room = dialogRoom(context);
    resize(std::min(960, int(room.width() * 0.9)), std::max(280, int(room.height() * 0.85)));
    // Taking the smaller value here and the larger one below keeps the minimum from exceeding the
    // maximum. With 700 of room the range is 280 to 595; with only 200 it is 170 to 280.
    setMinimumHeight(std::min(280, int(room.height() * 0.85)));
    setMaximumHeight(std::max(280, int(room.height() * 0.85)));
    centreDialogOverOwner(this, context);
    // Has to come after all widgets have been made, because it writes to nearly all of them.
    _refresh();
}

FlirCameraImportDialog::~FlirCameraImportDialog()
{
    // Also needed here, because a dialog that is deleted along with its context does not pass
    // through done().
    m_closed = true;
    _cancelBatch();
}

// Blocks until the dialog closes. m_paths is filled by _import() alone, so cancelling yields no
// value rather than an empty list.
std::optional<QStringList> FlirCameraImportDialog::pick(QWidget *context, bool multiSelect)
{
    // On the heap: the context may go while the dialog is open (a live import rebuilding the
    // pane), and takes its children with it; exec() then returns and nothing is chosen.
    QPointer<FlirCameraImportDialog> dialog = new FlirCameraImportDialog(context, multiSelect);
    dialog->exec();
    std::optional<QStringList> chosen;
    // The paths are copied out before the dialog that holds them is deleted.
    if (dialog) {
        if (dialog->paths())
            chosen = *dialog->paths();
        delete dialog.data();
    }
    return chosen;
}

QList<FlirCameraTile *> FlirCameraImportDialog::tiles() const
{
    return m_grid->tiles();
}

// Gives the label that belongs to the current page, whether or not that label is visible at the
// moment.
QLabel *FlirCameraImportDialog::bodyText() const
{
    if (m_body->currentWidget() == m_busyPage)
        return m_busyText;
    if (m_body->currentWidget() == m_gridPage)
        return m_emptyLabel;
    return m_errorLabel;
}

void FlirCameraImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come more than once, for instance when the window is restored, but the
    // search for a camera must start only the first time.
    if (!m_started) {
        m_started = true;
        _start();
    }
}

// Both accept() and reject() end up here, so the clean-up covers importing, cancelling and closing
// the window.
void FlirCameraImportDialog::done(int result)
{
    // Closing cancels the running batch; work that is still running finds the dialog closed.
    m_closed = true;
    _cancelBatch();
    QDialog::done(result);
}

void FlirCameraImportDialog::_start()
{
    const std::optional<QString> remembered = lastFlirCameraIp();
    if (!remembered) {
        _scan();
        return;
    }
    m_address->setText(*remembered);
    // The third argument keeps _open() from showing an error when the remembered camera does not
    // answer. The search started here then takes the dialog out of its loading phase.
    _open(*remembered, QString(), true, [this](bool connected) {
        if (!connected)
            _scan();
    });
}

// Searches the network and goes on to a camera or to the connect page. A batch that is still
// running is left alone: _pump() starts no new one outside the browsing phase, and _open() cancels
// it when a camera is chosen.
void FlirCameraImportDialog::_scan()
{
    if (!_shown())
        return;
    m_phase = Phase::searching;
    m_error.clear();
    _refresh();
    runInBackground(
        this, [] { return FlirCameras::scanCameras(); },
        [this](const QList<FlirNetworkCamera> &cameras) {
            if (!_shown())
                return;
            // With exactly one camera there is nothing to choose, so it is opened directly.
            // Several cameras become a list, and none gives the same page with the hint about wifi
            // and the address field.
            if (cameras.size() == 1) {
                _open(cameras.first().ip, cameras.first().name, false);
                return;
            }
            m_cameras = cameras;
            m_phase = Phase::choosing;
            _rebuildCameraList();
            _refresh();
        },
        [this](const std::exception_ptr &error) {
            // A failure that is no camera error (a tool that cannot be started) is shown the same
            // way, rather than leaving the dialog searching for ever.
            _fail(QStringLiteral("Zoeken mislukt: ") + ::errorText(error));
        });
}

// Drops everything known about the previous camera and fetches the file list of this one. If
// answered is given, it is called with true after a listing and with false after a failure. A
// caller that passes fallBackToScan must handle that false itself, because no error is shown and
// the phase stays at loading.
void FlirCameraImportDialog::_open(const QString &ip, const QString &name, bool fallBackToScan,
                                   std::function<void(bool)> answered)
{
    if (!_shown())
        return;
    // The old batch has to go before the collections are cleared, as its refs belong to the
    // previous listing.
    _cancelBatch();
    m_phase = Phase::loading;
    m_error.clear();
    m_ip = ip;
    m_name = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    m_files.clear();
    m_shown = kShownStep;
    m_downloaded.clear();
    m_failed.clear();
    m_selected.clear();
    // m_files is empty at this point, so this removes all tiles of the previous camera.
    _rebuildGrid();
    _refresh();
    // The listing, the folder and remembering the address happen in the work itself, so the
    // address is remembered even when the dialog has been closed meanwhile.
    runInBackground(
        this,
        [ip] {
            QList<FlirCameraFile> files = FlirCameras::listCameraFiles(ip);
            const QString folder = flirCameraFolder();
            if (!QDir().mkpath(folder))
                throw AppException(QStringLiteral("De map %1 kan niet worden gemaakt.").arg(folder));
            // Comes last, so an address is remembered only after its listing has succeeded and the
            // folder exists.
            rememberFlirCameraIp(ip);
            return std::make_pair(files, folder);
        },
        [this, ip, answered](const std::pair<QList<FlirCameraFile>, QString> &listing) {
            // The camera did answer, so a caller hears true even if the dialog has closed, and
            // does not begin a search.
            if (!_shown()) {
                if (answered)
                    answered(true);
                return;
            }
            m_address->setText(ip);
            m_folder = listing.second;
            m_files = listing.first;
            m_phase = Phase::browsing;
            _rebuildGrid();
            _refresh();
            _pump();
            if (answered)
                answered(true);
        },
        [this, ip, fallBackToScan, answered](const std::exception_ptr &error) {
            if (!fallBackToScan)
                _fail(QStringLiteral("Geen verbinding met de camera op ") + ip + QStringLiteral(": ") +
                      ::errorText(error));
            if (answered)
                answered(false);
        });
}

// Puts the message on the connect page together with the address field. The list is rebuilt from
// m_cameras, so cameras that were offered before can still be chosen.
void FlirCameraImportDialog::_fail(const QString &message)
{
    if (!_shown())
        return;
    m_phase = Phase::failed;
    m_error = message;
    _rebuildCameraList();
    _refresh();
}

// Starts the next batch if none is running, and is called again at the end of each batch. It takes
// the first files within the shown part that are neither downloaded nor failed. With 30 files and
// 24 shown this makes four batches of 6; the last 6 files wait until more tiles are asked for.
void FlirCameraImportDialog::_pump()
{
    if (m_batch || m_phase != Phase::browsing || !m_ip || !m_folder)
        return;
    QList<FlirCameraFile> batch;
    for (int i = 0; i < std::min<qsizetype>(m_shown, m_files.size()) && batch.size() < kBatchSize; ++i) {
        const FlirCameraFile &file = m_files[i];
        if (!m_downloaded.contains(file.ref) && !m_failed.contains(file.ref))
            batch << file;
    }
    if (batch.isEmpty())
        return;
    // Remembers what was asked for, so that the end of the batch can tell which files never
    // arrived.
    m_batchRefs.clear();
    for (const FlirCameraFile &file : batch)
        m_batchRefs << file.ref;
    m_batch = FlirCameras::downloadCameraFiles(*m_ip, *m_folder, batch, this);
    connect(m_batch, &FlirCameraDownloadJob::downloaded, this, [this](const FlirCameraDownload &download) {
        if (!_shown())
            return;
        if (download.path && !download.path->isEmpty()) {
            m_downloaded.insert(download.file.ref, *download.path);
            const QString path = *download.path;
            for (FlirCameraTile *tile : m_grid->tiles()) {
                if (tile->file().ref != download.file.ref)
                    continue;
                // Decoding runs in the background, and the tile may be deleted by _rebuildGrid()
                // before it is done; the guard is then null and the image is dropped. A failed
                // decode is ignored on purpose: the file itself is present and can still be
                // imported.
                QPointer<FlirCameraTile> guard(tile);
                runInBackground(
                    tile, [path] { return decodeThumbnail(path); },
                    [guard](const QImage &image) {
                        if (guard)
                            guard->setImage(image);
                    },
                    [](const std::exception_ptr &) {});
            }
        } else {
            // An empty or absent path counts as a failure. Failed files are not tried again until
            // _open() clears the set.
            m_failed.insert(download.file.ref);
        }
        _refresh();
    });
    // Shared ending for a finished and a failed batch. m_batch is cleared first, since _pump()
    // refuses to start while it is set. The job is released with deleteLater() because this code
    // runs inside one of its own signals.
    auto ended = [this](const std::optional<QString> &error) {
        FlirCameraDownloadJob *job = m_batch;
        m_batch = nullptr;
        if (job)
            job->deleteLater();
        if (!_shown())
            return;
        // Every requested file must end up as downloaded or failed, or _pump() would select it
        // again and again. If 4 of 6 arrive before the connection drops, the other 2 are marked
        // failed and the next batch moves on to later files.
        for (const QString &ref : std::as_const(m_batchRefs))
            if (!m_downloaded.contains(ref))
                m_failed.insert(ref);
        m_batchRefs.clear();
        _refresh();
        if (error)
            SnackBar::showError(this, QStringLiteral("Downloaden mislukt: ") + *error);
        _pump();
    };
    connect(m_batch, &FlirCameraDownloadJob::finished, this, [ended] { ended(std::nullopt); });
    connect(m_batch, &FlirCameraDownloadJob::failed, this, [ended](const QString &message) { ended(message); });
    // Started only after the signals are connected, so no result can be missed. The refresh that
    // follows adds the loading text to the footer.
    m_batch->start();
    _refresh();
}

// Stops the running batch, if there is one. The members are cleared first, so the dialog already
// counts as having no batch while the job is being cancelled. Its unfinished files are not marked
// as failed.
void FlirCameraImportDialog::_cancelBatch()
{
    if (!m_batch)
        return;
    FlirCameraDownloadJob *job = m_batch;
    m_batch = nullptr;
    m_batchRefs.clear();
    job->cancel();
    job->deleteLater();
}

// Selects or deselects one picture. A tap on the selected picture clears it in both modes; without
// multiple selection, a tap on another picture replaces the choice.
void FlirCameraImportDialog::_toggle(const QString &ref)
{
    if (!m_downloaded.contains(ref))
        return;
    if (m_selected.contains(ref)) {
        m_selected.removeAll(ref);
    } else {
        if (!m_multiSelect)
            m_selected.clear();
        m_selected << ref;
    }
    _refresh();
}

void FlirCameraImportDialog::_import()
{
    if (m_selected.isEmpty())
        return;
    QStringList paths;
    // Walks through the files and not the selection, so the paths follow the order of the camera's
    // listing: tapping the fifth and then the second picture still returns the second one first.
    for (const FlirCameraFile &file : std::as_const(m_files))
        if (m_selected.contains(file.ref) && m_downloaded.contains(file.ref))
            paths << m_downloaded.value(file.ref);
    m_paths = paths;
    accept();
}

void FlirCameraImportDialog::_connectTyped()
{
    const QString ip = m_address->text().trimmed();
    if (ip.isEmpty())
        return;
    _open(ip, QString(), false);
}

void FlirCameraImportDialog::_rebuildCameraList()
{
    // The entries are deleted immediately, so this must not be called from the click handler of
    // one of them.
    qDeleteAll(m_cameraEntries);
    m_cameraEntries.clear();
    for (const FlirNetworkCamera &camera : std::as_const(m_cameras)) {
        auto *entry = new QPushButton(screenIcon(QStringLiteral("camera")),
                                      camera.name + QStringLiteral("\n") + camera.ip, m_connectPage);
        entry->setObjectName(QStringLiteral("flirCameraEntry"));
        entry->setProperty("variant", QStringLiteral("text"));
        entry->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 12px;"));
        entry->setAutoDefault(false);
        // The click handler needs its own copies, because m_cameras can be replaced by a later
        // search.
        const QString ip = camera.ip, name = camera.name;
        connect(entry, &QPushButton::clicked, this, [this, ip, name] { _open(ip, name, false); });
        m_cameraList->addWidget(entry);
        m_cameraEntries << entry;
    }
}

// Matches the tiles to the first m_shown files by ref, reusing existing ones and creating the
// rest. New tiles have no state of their own yet, so a _refresh() has to follow.
void FlirCameraImportDialog::_rebuildGrid()
{
    QList<FlirCameraTile *> old = m_grid->tiles();
    QList<FlirCameraTile *> tiles;
    const qsizetype count = std::min<qsizetype>(m_shown, m_files.size());
    for (qsizetype i = 0; i < count; ++i) {
        // Tiles that stay keep their thumbnails.
        FlirCameraTile *kept = nullptr;
        for (FlirCameraTile *tile : old)
            if (tile->file().ref == m_files[i].ref) {
                kept = tile;
                break;
            }
        if (kept) {
            // Whatever remains in this list after the loop is no longer wanted and gets deleted.
            // Removing a reused tile also prevents it from being placed twice.
            old.removeOne(kept);
            tiles << kept;
            continue;
        }
        auto *tile = new FlirCameraTile(m_files[i], m_grid);
        const QString ref = m_files[i].ref;
        connect(tile, &FlirCameraTile::tapped, this, [this, ref] { _toggle(ref); });
        // The first press of the double click has already toggled the tile. If it was selected
        // before, that press has just deselected it, and it is selected again here before the
        // import. With multiple selection a double click has no further effect.
        connect(tile, &FlirCameraTile::doubleTapped, this, [this, ref] {
            if (m_multiSelect)
                return;
            // The press before the double tap may have chosen it already.
            if (!m_selected.contains(ref))
                _toggle(ref);
            if (!m_selected.isEmpty())
                _import();
        });
        tiles << tile;
    }
    // Until setTiles() has run, the grid still lists the deleted tiles, so nothing that walks
    // through them may come in between.
    qDeleteAll(old);
    m_grid->setTiles(tiles);
}

// Derives all visible texts, pages and button states from the members and changes none of that
// state, so it can be called at any time and as often as needed.
void FlirCameraImportDialog::_refresh()
{
    // Header.
    if ((m_phase == Phase::loading || m_phase == Phase::browsing) && m_ip)
        m_subtitle->setText(m_name.value_or(QStringLiteral("Camera")) + QStringLiteral(" · ") + *m_ip);
    else
        m_subtitle->setText(QStringLiteral("Via wifi"));
    // Only offered while browsing. During searching and loading the connect page is out of sight
    // too, so the user cannot start a second search or connection on top of the running one.
    m_otherCamera->setVisible(m_phase == Phase::browsing);

    // Body.
    switch (m_phase) {
    case Phase::searching:
        m_busyText->setText(QStringLiteral("Camera zoeken op het netwerk…"));
        m_body->setCurrentWidget(m_busyPage);
        break;
    case Phase::loading:
        m_busyText->setText(QStringLiteral("Verbinden en beeldenlijst ophalen…"));
        m_body->setCurrentWidget(m_busyPage);
        break;
    case Phase::browsing:
        m_body->setCurrentWidget(m_gridPage);
        break;
    case Phase::choosing:
    case Phase::failed:
        m_body->setCurrentIndex(1);
        break;
    }
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_noCameraLabel->setVisible(m_phase == Phase::choosing && m_cameras.isEmpty());
    m_emptyLabel->setVisible(m_files.isEmpty());
    m_gridScroll->setVisible(!m_files.isEmpty());
    // Files beyond the shown part: 30 files with 24 shown leave 6, which the button mentions. The
    // std::min keeps this from going negative when m_shown exceeds the number of files.
    const qsizetype hidden = m_files.size() - std::min<qsizetype>(m_shown, m_files.size());
    m_more->setVisible(hidden > 0);
    m_more->setText(QStringLiteral("Meer tonen (%1)").arg(hidden));
    for (FlirCameraTile *tile : m_grid->tiles()) {
        const QString &ref = tile->file().ref;
        // A file that has been downloaded counts as such even if it is also in the failed set.
        tile->setState(m_downloaded.contains(ref), m_failed.contains(ref) && !m_downloaded.contains(ref),
                       m_selected.contains(ref));
    }

    // Footer.
    if (m_phase == Phase::browsing)
        m_footerText->setText(QString::number(m_files.size()) + QStringLiteral(" beelden op de camera") +
                              (m_batch ? QStringLiteral(" · miniaturen laden…") : QString()));
    else
        m_footerText->setText(QString());
    m_import->setText(m_multiSelect && !m_selected.isEmpty()
                          ? QStringLiteral("Importeren (%1)").arg(m_selected.size())
                          : QStringLiteral("Importeren"));
    m_import->setEnabled(!m_selected.isEmpty());
}
