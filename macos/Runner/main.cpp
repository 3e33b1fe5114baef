// Host program: creates the application and its main window.
#include "services/app_exception.h"
#include "services/database_service.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rovelin"));
    QApplication::setQuitOnLastWindowClosed(true);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Rovelin"));
    auto *label = new QLabel(&window);
    label->setAlignment(Qt::AlignCenter);
    try {
        const qint64 count =
            DatabaseService::instance().database().scalarInt(QStringLiteral("SELECT COUNT(*) FROM inspections"));
        label->setText(QStringLiteral("Inspecties: %1").arg(count));
    } catch (const std::exception &e) {
        label->setText(QStringLiteral("Database openen mislukt: ") + errorText(e));
    }
    window.setCentralWidget(label);
    window.resize(1100, 760);
    window.show();
    return app.exec();
}
