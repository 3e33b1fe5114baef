/*
 * Builds the root widget around a page stack and switches the language of the running program. The
 * constructor applies the theme, then the language, and only then creates the first page, so that
 * page is built with Dutch texts. A later switch enters through setLocale, which finds the root
 * with of, lets _applyLanguage change the global state and then notifies listeners and widgets.
 */
#include "screens/vidurir_app.h"

#include "l10n/app_localizations.h"
#include "screens/home/home_page.h"
#include "widgets/app_theme.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcRoot, "rovelin.root")

VidurirApp::VidurirApp(ScreenServices services, QWidget *parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("vidurirApp"));
    setWindowTitle(applicationTitle());
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        AppTheme::apply(*app);

    m_navigator = new Navigator(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);

    _applyLanguage(QStringLiteral("nl"));
    m_navigator->push(new HomePage(m_services));
}

VidurirApp::~VidurirApp()
{
    // The toolkit's texts belong to this root: they leave with it.
    if (m_toolkitTranslator) {
        // The translator has no parent object, so this class has to delete it.
        QCoreApplication::removeTranslator(m_toolkitTranslator);
        delete m_toolkitTranslator;
    }
}

QString VidurirApp::applicationTitle()
{
    return QStringLiteral("Rovelin");
}

QStringList VidurirApp::supportedLanguages()
{
    return AppLocalizations::supportedLanguages();
}

VidurirApp *VidurirApp::of(const QWidget *context)
{
    // Begins at the context itself and goes on past window borders, so a page inside a dialog
    // reaches the root through the dialog's owner.
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        if (auto *root = qobject_cast<const VidurirApp *>(w))
            return const_cast<VidurirApp *>(root);
        // A dialog's owner window holds the root as a child.
        if (w->isWindow()) {
            if (auto *root = w->findChild<VidurirApp *>())
                return root;
        }
    }
    return nullptr;
}

void VidurirApp::setLocale(const QWidget *context, const QString &languageCode)
{
    VidurirApp *root = of(context);
    if (!root)
        return;
    root->_applyLanguage(languageCode);
    emit root->languageChanged(root->m_languageCode);
    // Sent here too because Qt sends its own event only when a translator changes, which does not
    // happen if the Dutch toolkit texts are not installed.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(root->window(), &change);
}

void VidurirApp::_applyLanguage(const QString &languageCode)
{
    // Code and catalogue are set before any translator is touched: the event that Qt then sends
    // makes pages rebuild, and they must already find the new language.
    m_languageCode = languageCode;
    AppLocalizations::setCurrentLanguage(languageCode);
    const bool nl = languageCode == QLatin1String("nl");
    // Every code other than "nl" gets the English locale and no toolkit translator.
    QLocale::setDefault(nl ? QLocale(QLocale::Dutch, QLocale::Netherlands) : QLocale(QLocale::English));

    // The toolkit's texts of its standard controls, where they are installed. Removing or
    // installing a translator makes Qt send its own LanguageChange as well.
    if (m_toolkitTranslator) {
        QCoreApplication::removeTranslator(m_toolkitTranslator);
        delete m_toolkitTranslator;
        m_toolkitTranslator = nullptr;
    }
    if (nl) {
        auto translator = std::make_unique<QTranslator>();
        // On failure the unique_ptr frees the translator and the member stays null.
        if (translator->load(QLocale(QLocale::Dutch), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            m_toolkitTranslator = translator.release();
            QCoreApplication::installTranslator(m_toolkitTranslator);
        } else {
            qCDebug(lcRoot) << "no Dutch texts of the toolkit installed";
        }
    }
}
