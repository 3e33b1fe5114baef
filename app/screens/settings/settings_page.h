#pragma once

#include "screens/screen_services.h"

#include <QWidget>
#include <vector>

class AppBar;
class QPushButton;

// The menu of the company-wide settings and libraries: eight entries, each an icon and a
// title, that open the page editing one part of the company's data. Holds no data itself.
class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsPage(ScreenServices services, QWidget *parent = nullptr);

    // The entries' titles in the current language, in order; entries 4 to 7 are fixed Dutch.
    static QStringList entryTitles();
    // The entry buttons, in order.
    const std::vector<QPushButton *> &entries() const { return m_entries; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void _retranslate();
    void _open(int entry);

    ScreenServices m_services;
    AppBar *m_appBar;
    std::vector<QPushButton *> m_entries;
};
