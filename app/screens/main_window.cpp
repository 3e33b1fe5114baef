/*
 * Opens the main window where it last stood and stores its place again on closing. The constructor
 * sets the minimum size before it restores the geometry; the restore falls back to a centred
 * default when nothing usable is stored. Both directions share one preferences key.
 */
#include "screens/main_window.h"

#include "screens/vidurir_app.h"
#include "services/platform/platform.h"
#include "utils/errors.h"
#include "widgets/guarded.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

Q_LOGGING_CATEGORY(lcMainWindow, "rovelin.window")

namespace {
constexpr int kFrameAllowance = 40;
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(VidurirApp::applicationTitle());
    setMinimumSize(800, 600);
    _restoreWindowGeometry();
}

QString MainWindow::geometryKey()
{
    return QStringLiteral("main_window_geometry");
}

QSize MainWindow::defaultSize()
{
    return QSize(1280, 820);
}

void MainWindow::_restoreWindowGeometry()
{
    try {
        // The geometry is binary, so it is kept as Base64 text. A missing value, one that
        // restoreGeometry rejects and a failed read all continue to the default placement below.
        const std::optional<QString> stored = Platform::preferences().getString(geometryKey());
        // restoreGeometry brings a window that no longer fits back onto the available area.
        if (stored && restoreGeometry(QByteArray::fromBase64(stored->toLatin1())))
            return;
    } catch (const std::exception &e) {
        qCWarning(lcMainWindow) << "window geometry not readable:" << errorText(e);
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(defaultSize());
        return;
    }
    // The window manager's title bar and edges come on top of the window's own size.
    const QRect area = screen->availableGeometry().adjusted(0, 0, 0, -kFrameAllowance);
    // An available area of 1366 × 728 is 688 high after the allowance, so the default 1280 × 820
    // becomes 1280 × 688.
    const QSize size = defaultSize().boundedTo(area.size()).expandedTo(minimumSize().boundedTo(area.size()));
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(area.center());
    resize(size);
    move(frame.topLeft());
}

void MainWindow::saveWindowGeometry()
{
    guarded(this, lcMainWindow, "window geometry not stored:", [&] {
        Platform::preferences().setString(geometryKey(), QString::fromLatin1(saveGeometry().toBase64()));
    });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Stored before the base class handles the close, while the window still has its geometry.
    saveWindowGeometry();
    QMainWindow::closeEvent(event);
}
