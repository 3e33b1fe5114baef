#pragma once

#include <QMainWindow>

// The one window of the application; its content is the root component.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
};
