/*
 * Drives the live camera link and its status bar. A start scans in the background, falls back to
 * the remembered address or a dialog, then opens a watch whose events move the status and deliver
 * pictures. Pictures go through a queue and are handed to the host one at a time, each result
 * updating the count, the message and possibly the selection. Status changes run through
 * _setStatus, which redraws the bar. A generation number, raised by start and stop, lets late scan
 * and dialog results be dropped.
 */
#include "screens/thermography/thermografie_live_link.h"

#include "services/thermal/irbridge_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/dialog_room.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Holds the one address dialog that all links share. It is returned by reference so that
// setAddressDialog can replace it in place; the built-in dialog is filled in on first use.
ThermografieLiveLink::AddressDialog &addressDialog()
{
    static ThermografieLiveLink::AddressDialog dialog = &ThermografieLiveLink::askCameraIp;
    return dialog;
}

// Connecting and reconnecting share orange. Off ends there too, but _refresh returns before asking
// for a colour in that status.
QColor statusColor(ThermografieLiveLink::Status status)
{
    switch (status) {
    case ThermografieLiveLink::Status::searching:
        return AppTheme::color(u"blueGrey500");
    case ThermografieLiveLink::Status::listening:
        return AppTheme::color(u"green500");
    case ThermografieLiveLink::Status::connecting:
    case ThermografieLiveLink::Status::reconnecting:
    case ThermografieLiveLink::Status::off:
        break;
    }
    return AppTheme::color(u"orange500");
}

QString statusIcon(ThermografieLiveLink::Status status)
{
    switch (status) {
    case ThermografieLiveLink::Status::searching:
        return QStringLiteral("search");
    case ThermografieLiveLink::Status::reconnecting:
        return QStringLiteral("wifi_off");
    default:
        return QStringLiteral("wifi");
    }
}

} // namespace

// Builds the bar and leaves it hidden. The page is the parent, and also the owner for the address
// dialog and the snack messages, so it has to outlive the link.
ThermografieLiveLink::ThermografieLiveLink(Host host, QWidget *page)
    : QWidget(page), m_host(std::move(host)), m_page(page)
{
    // The style sheet set in _refresh selects the bar by this name; with another name the tint
    // would not apply.
    setObjectName(QStringLiteral("thermografieLiveBar"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    // Icon and spinner share one fixed 18 × 18 place, so swapping them does not shift the text.
    m_indicator = new QStackedWidget(this);
    m_indicator->setFixedSize(18, 18);
    m_icon = new QLabel(m_indicator);
    m_spinner = new BusySpinner(m_indicator, 18);
    m_indicator->addWidget(m_icon);
    m_indicator->addWidget(m_spinner);
    row->addWidget(m_indicator);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("liveStatusText"));
    QFont font = m_text->font();
    font.setPointSizeF(13);
    m_text->setFont(font);
    m_text->setMinimumWidth(80);
    // The text's own width is ignored, so a long camera label cannot push the buttons out or widen
    // the page; it gets the space left over, with 80 as the minimum. The tool tip holds the full
    // text for when it is cut.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_text, 1);
    m_snapshot = new QPushButton(screenIcon(QStringLiteral("camera")), QStringLiteral("Opname maken"), this);
    m_snapshot->setIconSize(QSize(18, 18));
    m_snapshot->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                                  .arg(AppTheme::colors().primaryContainer.name(),
                                       AppTheme::colors().onPrimaryContainer.name()));
    // The spinner is a child of the button and in no layout, so _refresh places it by hand.
    m_snapshotSpinner = new BusySpinner(m_snapshot, 16);
    m_snapshotSpinner->hide();
    connect(m_snapshot, &QPushButton::clicked, this, [this] { snapshot(); });
    row->addWidget(m_snapshot);
    m_stop = new QPushButton(QStringLiteral("Stoppen"), this);
    m_stop->setProperty("variant", QStringLiteral("text"));
    connect(m_stop, &QPushButton::clicked, this, [this] { stop(); });
    row->addWidget(m_stop);
    // The status is still off here, so this only hides the bar, which keeps it from appearing
    // together with the page.
    _refresh();
}

ThermografieLiveLink::~ThermografieLiveLink()
{
    // The screen goes: no more events; the tool is asked to quit and killed when it does not.
    QObject::disconnect(m_subscription);
    if (m_watch)
        m_watch->stop();
}

void ThermografieLiveLink::setAddressDialog(AddressDialog dialog)
{
    // An empty function puts the built-in dialog back, as calling an empty std::function would
    // throw.
    addressDialog() = dialog ? std::move(dialog) : AddressDialog(&ThermografieLiveLink::askCameraIp);
}

// Runs modally and returns only after the dialog closes. Cancelling and accepting an empty or
// blank field give the same result: nothing.
std::optional<QString> ThermografieLiveLink::askCameraIp(QWidget *context)
{
    QDialog dialog(context);
    dialog.setWindowTitle(QStringLiteral("Geen camera gevonden"));
    auto *column = new QVBoxLayout(&dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("Geen camera gevonden"), &dialog);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(18);
    title->setFont(titleFont);
    column->addWidget(title);
    auto *text = new QLabel(QStringLiteral("Controleer of wifi op de camera aan staat en verbonden is met hetzelfde "
                                           "netwerk, of vul het IP-adres van de camera in."),
                            &dialog);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *field = new QLineEdit(&dialog);
    field->setPlaceholderText(QStringLiteral("IP-adres camera"));
    field->setAccessibleName(QStringLiteral("IP-adres camera"));
    column->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Annuleren"), &dialog);
    cancel->setProperty("variant", QStringLiteral("text"));
    // Neither button may become the default: otherwise Enter in the field could also press
    // Annuleren, on top of the accept that returnPressed triggers.
    cancel->setAutoDefault(false);
    auto *connectButton = new QPushButton(QStringLiteral("Verbinden"), &dialog);
    connectButton->setProperty("variant", QStringLiteral("text"));
    connectButton->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(connectButton);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(connectButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(field, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    // At most 440 wide, less when the room around the owner is smaller: with 360 available the
    // dialog becomes 360.
    dialog.resize(std::min(440, dialogRoom(context).width()), dialog.sizeHint().height());
    centreDialogOverOwner(&dialog, context);
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString ip = field->text().trimmed();
    if (ip.isEmpty())
        return std::nullopt;
    return ip;
}

QString ThermografieLiveLink::statusTextFor(Status status, const std::optional<QString> &cameraLabel)
{
    // Without a label the text falls back to the word "camera", as in "Verbinden met camera…".
    const QString camera = cameraLabel.value_or(QStringLiteral("camera"));
    switch (status) {
    case Status::off:
        return QString();
    case Status::searching:
        return QStringLiteral("Camera zoeken…");
    case Status::connecting:
        return QStringLiteral("Verbinden met ") + camera + QStringLiteral("…");
    case Status::listening:
        return QStringLiteral("Live gekoppeld met ") + camera + QStringLiteral(" · wacht op opnames");
    case Status::reconnecting:
        return QStringLiteral("Verbinding verbroken, opnieuw verbinden…");
    }
    return QString();
}

// Works only from off, so a second call during a search or a running link changes nothing. The
// count and label of the previous link are cleared here and not in stop.
void ThermografieLiveLink::start()
{
    if (m_status != Status::off)
        return;
    m_added = 0;
    m_snapshotPending = false;
    m_cameraLabel.reset();
    _setStatus(Status::searching);
    // Both callbacks keep this number. A stop, or a stop followed by a new start, raises the
    // member, so the outcome of the earlier scan no longer matches and is ignored.
    const int generation = ++m_generation;
    // The scan; a camera failure of it is passed over, as a scan that found nothing.
    runInBackground(
        this,
        []() -> std::optional<Found> {
            // Runs on a worker, so it touches no members and hands its result back by value. When
            // several cameras answer, the first of the list is taken.
            try {
                const QList<FlirNetworkCamera> cameras = FlirCameras::scanCameras();
                if (!cameras.isEmpty())
                    return Found{cameras.first().ip, cameras.first().name};
            } catch (const FlirCameraException &) {
            }
            return std::nullopt;
        },
        [this, generation](const std::optional<Found> &found) {
            if (generation != m_generation)
                return;
            _afterScan(found);
        },
        [this, generation](const std::exception_ptr &error) {
            // Not a camera error (the tool cannot be started): shown, and the link is off.
            if (generation != m_generation)
                return;
            _showSnack(QStringLiteral("Live koppelen mislukt: ") + errorText(error), true);
            _setStatus(Status::off);
        });
}

// Picks the address in order: the scanned camera, the remembered address, then the one typed in.
// Only a scanned camera has a name.
void ThermografieLiveLink::_afterScan(std::optional<Found> found)
{
    if (!found) {
        if (const std::optional<QString> remembered = lastFlirCameraIp()) {
            found = Found{*remembered, std::nullopt};
        } else {
            // The dialog runs its own event loop, in which the link can be stopped or destroyed.
            // The pointer is therefore tested before the generation is read, and either change
            // discards the typed address.
            const int generation = m_generation;
            QPointer<ThermografieLiveLink> self(this);
            const std::optional<QString> typed = addressDialog()(m_page);
            if (!self || generation != m_generation)
                return;
            if (typed && !typed->trimmed().isEmpty())
                found = Found{typed->trimmed(), std::nullopt};
        }
    }
    // No address from any source, for instance after a cancelled dialog: the link goes off without
    // a message.
    if (!found) {
        _setStatus(Status::off);
        return;
    }
    _startWatch(*found);
}

// Gets the camera folder ready and opens the watch. Any failure shows its message and returns the
// status to off, so that start can be used again.
void ThermografieLiveLink::_startWatch(const Found &found)
{
    FlirCameraWatch *watch = nullptr;
    try {
        rememberFlirCameraIp(found.ip);
        const QString folder = flirCameraFolder();
        // mkpath also succeeds when the folder already exists, so only a folder that cannot be
        // made ends up here.
        if (!QDir().mkpath(folder))
            throw AppException(QStringLiteral("De map %1 kan niet worden gemaakt.").arg(folder));
        watch = FlirCameras::watchCamera(found.ip, folder);
    } catch (const AppException &error) {
        _showSnack(QStringLiteral("Live koppelen mislukt: ") + error.message(), true);
        _setStatus(Status::off);
        return;
    } catch (const std::exception &error) {
        _showSnack(QStringLiteral("Live koppelen mislukt: ") + QString::fromUtf8(error.what()), true);
        _setStatus(Status::off);
        return;
    }
    if (m_status == Status::off) {
        // "Stoppen" came during the search.
        watch->stop();
        return;
    }
    m_watch = watch;
    // A camera with a name is labelled with the name followed by its address in brackets, one
    // without a name with the address alone.
    m_cameraLabel = found.name ? *found.name + QStringLiteral(" (") + found.ip + QStringLiteral(")") : found.ip;
    // The connection is kept so that stop and the destructor can cut off the events before they
    // stop the watch.
    m_subscription = connect(watch, &FlirCameraWatch::watchEvent, this, &ThermografieLiveLink::_onWatchEvent);
    _setStatus(Status::connecting);
}

void ThermografieLiveLink::_onWatchEvent(const FlirWatchEvent &event)
{
    // Events change the status only after _startWatch has set connecting. After a lost connection,
    // ready brings the link from reconnecting back to listening.
    switch (event.type) {
    case FlirWatchEventType::connecting:
        // No status change: the first attempt already shows connecting, and a later one keeps the
        // reconnecting text.
        break;
    case FlirWatchEventType::ready:
        _setStatus(Status::listening);
        break;
    case FlirWatchEventType::image:
        if (event.path && !event.path->isEmpty())
            _importLive(*event.path, event.name);
        break;
    case FlirWatchEventType::failed:
        _showSnack(QStringLiteral("Een nieuw beeld kon niet van de camera worden gehaald."), true);
        break;
    case FlirWatchEventType::snapshot:
        // Cleared for a successful and a failed snapshot alike, so the button becomes usable again
        // while listening.
        m_snapshotPending = false;
        _refresh();
        if (!event.ok)
            _showSnack(QStringLiteral("Opname mislukt: ") + event.message.value_or(QString()), true);
        break;
    case FlirWatchEventType::disconnected:
        // A snapshot in progress is given up when the connection drops; otherwise the button would
        // stay blocked after reconnecting if no answer came.
        m_snapshotPending = false;
        _setStatus(Status::reconnecting);
        break;
    case FlirWatchEventType::stopped:
        // Handles an end that did not come from stop, which clears m_watch first. Calling stop
        // then brings the members and the bar back to off.
        if (m_watch) {
            _showSnack(QStringLiteral("De live koppeling met de camera is gestopt."));
            stop();
        }
        break;
    }
}

void ThermografieLiveLink::_importLive(const QString &path, const std::optional<QString> &name)
{
    m_queue.enqueue({path, name});
    _importNext();
}

void ThermografieLiveLink::_importNext()
{
    // A picture that arrives during an import stays queued; the callback of the running import
    // fetches it.
    if (m_importing || m_queue.isEmpty() || !m_host.importAsNew)
        return;
    // Set before the host is called, since done may come back before that call returns.
    m_importing = true;
    const auto [path, name] = m_queue.dequeue();
    // An import can finish after the page has gone, so the callback checks this pointer before it
    // touches the link.
    QPointer<ThermografieLiveLink> self(this);
    // One import at a time, in the order of the events; a failed one is shown and the next
    // picture still comes in.
    m_host.importAsNew(path, [self, name](std::optional<qint64> id, std::optional<QString> message) {
        if (!self)
            return;
        // Has to be cleared before the call to _importNext at the end, which would otherwise
        // return at its first test and leave the queue standing.
        self->m_importing = false;
        ++self->m_added;
        self->_refresh();
        // While a dialog is open over the screen (the image editor, the camera dialog) the pane
        // stays as it is: selecting would take away the thermogram that dialog works on.
        if (self->m_host.selectInSplitView && !QApplication::activeModalWidget())
            self->m_host.selectInSplitView(id);
        // The import's own message goes first; without one the picture's name is used, or "Beeld"
        // when it has none.
        self->_showSnack(message ? *message
                                 : name.value_or(QStringLiteral("Beeld")) + QStringLiteral(" toegevoegd als thermogram."));
        self->_importNext();
    });
}

void ThermografieLiveLink::snapshot()
{
    // The same conditions that enable the button in _refresh, repeated because snapshot is public
    // and can be called without it.
    if (!m_watch || m_status != Status::listening || m_snapshotPending)
        return;
    // Marked before the request goes out, so an answer arriving during the call is not
    // overwritten.
    m_snapshotPending = true;
    _refresh();
    m_watch->snapshot();
}

// Ends a search as well as a running watch. The raised generation discards a scan or dialog still
// under way.
void ThermografieLiveLink::stop()
{
    ++m_generation;
    // The watch is detached and disconnected before it is told to stop, so its stopped event does
    // not come back here as an unexpected end.
    QPointer<FlirCameraWatch> watch = m_watch;
    m_watch = nullptr;
    QObject::disconnect(m_subscription);
    m_snapshotPending = false;
    _setStatus(Status::off);
    // Imports already queued still run.
    if (watch)
        watch->stop();
}

void ThermografieLiveLink::_showSnack(const QString &text, bool error)
{
    SnackBar::hideCurrent(m_page);
    if (error)
        SnackBar::showError(m_page, text);
    else
        SnackBar::show(m_page, text);
}

void ThermografieLiveLink::_setStatus(Status status)
{
    // Compared before the assignment. The signal goes out only on a real change, and after the
    // redraw, so receivers find the bar up to date.
    const bool changed = status != m_status;
    m_status = status;
    _refresh();
    if (changed)
        emit statusChanged(status);
}

// Redraws the whole bar from the members. Whoever changes the status, the count or the pending
// snapshot has to call it, directly or through _setStatus.
void ThermografieLiveLink::_refresh()
{
    setVisible(m_status != Status::off);
    if (m_status == Status::off)
        return;
    const QColor colour = statusColor(m_status);
    QColor tint = colour;
    // The bar gets the status colour at 12% opacity, the icon the full colour.
    tint.setAlphaF(0.12);
    setStyleSheet(QStringLiteral("#thermografieLiveBar { background: rgba(%1, %2, %3, %4); }")
                      .arg(tint.red())
                      .arg(tint.green())
                      .arg(tint.blue())
                      .arg(tint.alphaF()));
    // Only listening shows a still icon; searching, connecting and reconnecting show the spinner,
    // as the link is then waiting for something.
    if (m_status == Status::listening) {
        m_icon->setPixmap(screenIcon(statusIcon(m_status), colour).pixmap(18, 18));
        m_indicator->setCurrentWidget(m_icon);
    } else {
        m_indicator->setCurrentWidget(m_spinner);
    }
    QString text = statusTextFor(m_status, m_cameraLabel);
    // With label "Camera A" and two pictures while listening, the text reads "Live gekoppeld met
    // Camera A · wacht op opnames · 2 toegevoegd". At zero the last part is left out.
    if (m_added > 0)
        text += QStringLiteral(" · ") + QString::number(m_added) + QStringLiteral(" toegevoegd");
    m_text->setText(text);
    m_text->setToolTip(text);
    m_snapshot->setEnabled(m_status == Status::listening && !m_snapshotPending);
    // The icon makes way for the spinner, which is drawn over the same button.
    m_snapshot->setIcon(m_snapshotPending ? QIcon() : screenIcon(QStringLiteral("camera")));
    m_snapshotSpinner->setVisible(m_snapshotPending);
    // Centred vertically by hand: a spinner 16 high in a button of 32 goes to y = (32 - 16) / 2 =
    // 8. It is worked out at each refresh because the button's height can change with the layout.
    m_snapshotSpinner->move(10, (m_snapshot->height() - m_snapshotSpinner->height()) / 2);
}
