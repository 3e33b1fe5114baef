#pragma once

#include "screens/screen_services.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class Navigator;
class QTranslator;

// The root component: owns the theme and the current language, and holds the page stack
// whose first page is the home screen. Created once per run by the start-up, with the services
// that it hands to the pages.
//
// The language is not stored: every run starts in Dutch. A switch sets the catalogue's
// language, loads the toolkit's own texts for its standard controls, emits languageChanged
// and sends QEvent::LanguageChange down the window, so that every open page rebuilds its
// texts (pages do that in changeEvent).
class VidurirApp : public QWidget
{
    Q_OBJECT

public:
    explicit VidurirApp(ScreenServices services, QWidget *parent = nullptr);
    ~VidurirApp() override;

    static QString applicationTitle();       // "Rovelin"
    static QStringList supportedLanguages(); // "nl", "en"

    QString languageCode() const { return m_languageCode; }
    Navigator *navigator() const { return m_navigator; }
    const ScreenServices &services() const { return m_services; }

    // The root above the context (through parents and dialog owners), or null.
    static VidurirApp *of(const QWidget *context);
    // Switches the language of the root above the context; does nothing without one.
    static void setLocale(const QWidget *context, const QString &languageCode);

signals:
    void languageChanged(const QString &languageCode);

private:
    void _applyLanguage(const QString &languageCode);

    ScreenServices m_services;
    QString m_languageCode;
    Navigator *m_navigator;
    QTranslator *m_toolkitTranslator = nullptr;
};
