#include "screens/main_window.h"

#include "screens/vidurir_app.h"

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(VidurirApp::applicationTitle());
    setMinimumSize(800, 600);
    resize(1280, 820);
}
