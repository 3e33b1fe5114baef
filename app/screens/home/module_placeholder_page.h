#pragma once

#include <QWidget>

class AppBar;
class QLabel;

// Stands in for a module screen that is not part of the application yet: the module's title
// and a plain statement that it is not available.
class ModulePlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    explicit ModulePlaceholderPage(const QString &title, QWidget *parent = nullptr);

    QString message() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void _retranslate();

    AppBar *m_appBar;
    QLabel *m_message;
};
