#pragma once

#include <QMainWindow>

// The one window of the application; its content is the root component. It opens where and
// as large as it was when it last closed (kept in the preferences), and always within the
// screen's available area: the first time at 1280 × 820 or the screen's size when that is
// smaller, centred.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    static QString geometryKey(); // "main_window_geometry"
    static QSize defaultSize();   // 1280 × 820

    // Stores the size and position in the preferences; done on close.
    void saveWindowGeometry();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void _restoreWindowGeometry();
};
