/*
 * Shows the inspections as a list of cards and starts the actions on them. _loadInspections
 * fetches the rows in the background and puts them in m_inspections and the model; _showState then
 * picks one of four views from m_loading, m_error and m_inspections, in that order. Signals of the
 * delegate and the list view lead to openInspection or to the card menu, whose values _onMenuValue
 * turns into method calls. Returning from an opened inspection, duplicating one and deleting one
 * end in a new load. Texts that depend on the language are set in _retranslate, which runs at the
 * start and after each language change.
 */
#include "screens/home/home_page.h"

#include "l10n/app_localizations.h"
#include "screens/home/handleiding_page.h"
#include "screens/home/inspection_exports.h"
#include "screens/home/inspection_list_model.h"
#include "screens/home/inspection_list_view.h"
#include "screens/home/inspection_tile_delegate.h"
#include "screens/home/package_import.h"
#include "screens/home/welkom_banner_dialog.h"
#include "screens/settings/privacy_screen.h"
#include "screens/settings/settings_page.h"
#include "screens/shared/page_targets.h"
#include "screens/vidurir_app.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/platform/platform.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcHome, "rovelin.home")

namespace {
const QColor kRed = AppTheme::color(u"error");
const QColor kGreyText = AppTheme::color(u"textSecondary");

// Asked for at each use and not kept in a member, so that a text read after a language switch
// comes from the new language.
const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

// A floating action button with an icon and a label.
QPushButton *floatingButton(const QString &icon, QWidget *parent, const QString &objectName)
{
    const ColorScheme &colors = AppTheme::colors();
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setIcon(screenIcon(icon, colors.onPrimaryContainer));
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 16px;"
                                         " padding: 16px 20px; font-size: 15px; font-weight: 500; }"
                                         "QPushButton:hover { background: %3; }")
                              .arg(colors.primaryContainer.name(), colors.onPrimaryContainer.name(),
                                   colors.primaryContainer.darker(106).name()));
    // The shadow is a graphics effect because Qt style sheets have no box shadow. The button owns
    // it from setGraphicsEffect on.
    auto *shadow = new QGraphicsDropShadowEffect(button);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 70));
    button->setGraphicsEffect(shadow);
    return button;
}
} // namespace

// The values of the card menu in the order in which _buildActionMenu lists them. The same strings
// are the keys in _onMenuValue and nothing ties the three places together, so a new action has to
// be added in each of them.
const QStringList &HomePage::menuValues()
{
    static const QStringList values = {
        QStringLiteral("zip"),
        QStringLiteral("zip_folder"),
        QStringLiteral("pdf"),
        QStringLiteral("pdf_constatering"),
        QStringLiteral("pdf_constatering_intern"),
        QStringLiteral("pdf_schakelv"),
        QStringLiteral("pdf_herstel"),
        QStringLiteral("pdf_noodverlichting"),
        QStringLiteral("pdf_noodverlichting_intern"),
        QStringLiteral("pdf_brandmeld"),
        QStringLiteral("copy_sections"),
        QStringLiteral("duplicate"),
        QStringLiteral("delete"),
    };
    return values;
}

HomePage::HomePage(ScreenServices services, QWidget *parent)
    : QWidget(parent), m_services(services), m_database(services.database)
{
    setObjectName(QStringLiteral("homePage"));
    setAutoFillBackground(true);
    _buildAppBar();
    _buildBody();
    _buildFloatingButtons();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);

    // The order matters from here: _retranslate and _showState write to widgets of all three
    // builders, so these must have run. The version is still empty at this point; _loadAppVersion
    // sets the subtitle itself once it has read it.
    _retranslate();
    _showState();
    _loadInspections();
    _loadAppVersion();
}

HomePage::~HomePage() = default;

// ---- Building ----

void HomePage::_buildAppBar()
{
    m_appBar = new AppBar(this);
    m_appBar->setTitleCentered(false);
    // The icon actions start without a text; _retranslate gives them their tooltips.
    m_importButton = m_appBar->addIconAction(screenIcon(QStringLiteral("import")), QString());
    m_importButton->setObjectName(QStringLiteral("importZipButton"));
    connect(m_importButton, &QToolButton::clicked, this, [this] { _importZip(); });

    m_helpButton = m_appBar->addIconAction(screenIcon(QStringLiteral("help")), QString());
    m_helpButton->setObjectName(QStringLiteral("manualButton"));
    // A new page is made for each click, and _openPage takes charge of it.
    connect(m_helpButton, &QToolButton::clicked, this, [this] { _openPage(new HandleidingPage); });

    m_privacyButton = m_appBar->addIconAction(screenIcon(QStringLiteral("privacy")), QString());
    m_privacyButton->setObjectName(QStringLiteral("privacyButton"));
    connect(m_privacyButton, &QToolButton::clicked, this, [this] { _openPage(new PrivacyScreen); });

    m_languageButton = new QPushButton(this);
    m_languageButton->setObjectName(QStringLiteral("languageButton"));
    m_languageButton->setProperty("variant", QStringLiteral("text"));
    connect(m_languageButton, &QPushButton::clicked, this, [this] { _toggleLanguage(); });
    m_appBar->addActionWidget(m_languageButton);

    m_settingsButton = m_appBar->addIconAction(screenIcon(QStringLiteral("settings")), QString());
    m_settingsButton->setObjectName(QStringLiteral("settingsButton"));
    connect(m_settingsButton, &QToolButton::clicked, this,
            [this] { _openPage(new SettingsPage(m_services)); });
}

void HomePage::_buildBody()
{
    // The order in which the views are added has no meaning, since _showState selects them by
    // pointer.
    m_body = new QStackedWidget(this);

    m_loadingView = new QWidget(m_body);
    m_loadingView->setObjectName(QStringLiteral("homeLoading"));
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(m_loadingView), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);

    m_errorView = new QWidget(m_body);
    m_errorView->setObjectName(QStringLiteral("homeErrorView"));
    // Its picture is drawn the first time the view is shown (_showState).
    m_errorIcon = new QLabel(m_errorView);
    m_errorIcon->setObjectName(QStringLiteral("homeErrorIcon"));
    m_errorIcon->setAlignment(Qt::AlignCenter);
    m_errorLabel = new QLabel(m_errorView);
    m_errorLabel->setObjectName(QStringLiteral("homeError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorLabel->setStyleSheet(QStringLiteral("font-size: 15px;"));
    // The buttons are light: their icons in the buttons' text colour.
    const QColor buttonInk = AppTheme::colors().primary;
    m_retryButton = new QPushButton(screenIcon(QStringLiteral("refresh"), buttonInk),
                                    QStringLiteral("Opnieuw proberen"), m_errorView);
    m_retryButton->setObjectName(QStringLiteral("retryButton"));
    connect(m_retryButton, &QPushButton::clicked, this, [this] { _loadInspections(); });
    m_copyErrorButton = new QPushButton(screenIcon(QStringLiteral("copy"), buttonInk),
                                        QStringLiteral("Foutmelding kopiëren"), m_errorView);
    m_copyErrorButton->setObjectName(QStringLiteral("copyErrorButton"));
    // The error is read at the moment of the click, so the button copies the one now shown and not
    // one from the time of building.
    connect(m_copyErrorButton, &QPushButton::clicked, this,
            [this] { _copyError(m_error.value_or(QString())); });
    auto *errorButtons = new QHBoxLayout;
    errorButtons->addStretch(1);
    errorButtons->addWidget(m_retryButton);
    errorButtons->addSpacing(12);
    errorButtons->addWidget(m_copyErrorButton);
    errorButtons->addStretch(1);
    auto *errorLayout = new QVBoxLayout(m_errorView);
    errorLayout->setContentsMargins(24, 24, 24, 24);
    errorLayout->setSpacing(16);
    errorLayout->addStretch(1);
    errorLayout->addWidget(m_errorIcon);
    errorLayout->addWidget(m_errorLabel);
    errorLayout->addLayout(errorButtons);
    errorLayout->addStretch(1);

    m_emptyLabel = new QLabel(m_body);
    m_emptyLabel->setObjectName(QStringLiteral("homeBody"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setStyleSheet(QStringLiteral("font-size: 16px; color: %1;").arg(kGreyText.name()));

    m_model = new InspectionListModel(m_services.stores, this);
    m_delegate = new InspectionTileDelegate(this);
    m_list = new InspectionListView(m_body);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    connect(m_list, &InspectionListView::refreshRequested, this, [this] { _loadInspections(); });
    // Shared by a tap on a card and by the list view's own open request. The row is checked
    // against the model's inspections before it is used, and an inspection without an id is passed
    // on as -1.
    const auto openCard = [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < int(m_model->inspections().size()))
            openInspection(m_model->inspectionAt(index.row()).id().value_or(-1));
    };
    // Only validity is checked here; _showCardMenu checks the row against the number of
    // inspections.
    const auto showMenu = [this](const QModelIndex &index, const QPoint &globalPos) {
        if (index.isValid())
            _showCardMenu(index.row(), globalPos);
    };
    connect(m_delegate, &InspectionTileDelegate::tileTapped, this, openCard);
    connect(m_delegate, &InspectionTileDelegate::menuRequested, this, showMenu);
    connect(m_list, &InspectionListView::openRequested, this, openCard);
    connect(m_list, &InspectionListView::menuRequested, this, showMenu);

    m_body->addWidget(m_loadingView);
    m_body->addWidget(m_errorView);
    m_body->addWidget(m_emptyLabel);
    m_body->addWidget(m_list);
}

void HomePage::_buildFloatingButtons()
{
    // Both buttons are children of the page outside its layout, so that they can lie over the
    // list; _placeFloatingButtons gives them their place. This one has the same text in both
    // languages and gets it here, while the other is named in _retranslate.
    m_brandmeldButton = floatingButton(QStringLiteral("flame"), this, QStringLiteral("brandmeldButton"));
    m_brandmeldButton->setText(QStringLiteral("Brandmeldinstallatie"));
    connect(m_brandmeldButton, &QPushButton::clicked, this,
            [this] { _createInspection(QStringLiteral("brandmeld")); });
    m_newButton = floatingButton(QStringLiteral("add"), this, QStringLiteral("newInspectionButton"));
    // An empty type stands for an ordinary new inspection, against "brandmeld" for the button
    // above.
    connect(m_newButton, &QPushButton::clicked, this, [this] { _createInspection(QString()); });
}

void HomePage::_placeFloatingButtons()
{
    // Without buttons there is nothing to place. m_brandmeldButton is made first, so a set
    // m_newButton means that both exist.
    if (!m_newButton)
        return;
    // No layout sizes these buttons, so they must take the size of their current text here, before
    // the positions are worked out from it.
    for (QPushButton *button : {m_newButton, m_brandmeldButton})
        button->adjustSize();
    const int margin = 16;
    // The buttons are stacked upwards from the bottom right. On a page of 800 by 600 the corner is
    // (784, 584): a new button of 180 by 54 goes to (604, 530), and a second one of 220 by 54
    // above it to (564, 460), as 530 - 16 - 54 = 460.
    QPoint corner(width() - margin, height() - margin);
    m_newButton->move(corner.x() - m_newButton->width(), corner.y() - m_newButton->height());
    m_brandmeldButton->move(corner.x() - m_brandmeldButton->width(),
                            m_newButton->y() - margin - m_brandmeldButton->height());
    // The body fills the same area, so the buttons have to be above it to be seen and clicked.
    m_newButton->raise();
    m_brandmeldButton->raise();
}

void HomePage::_showState()
{
    // The first match wins. A reload keeps the old rows in m_inspections, so loading and error
    // must be tested before the list, or the old cards would stay in view.
    if (m_loading)
        m_body->setCurrentWidget(m_loadingView);
    else if (m_error) {
        if (m_errorIcon->pixmap().isNull())
            m_errorIcon->setPixmap(screenIcon(QStringLiteral("error"), kRed).pixmap(64, 64));
        m_body->setCurrentWidget(m_errorView);
    } else if (m_inspections.empty())
        m_body->setCurrentWidget(m_emptyLabel);
    else
        m_body->setCurrentWidget(m_list);
    m_errorLabel->setText(m_error.value_or(QString()));
    // Back from a card opened with the keyboard: the focus returns to that card.
    if (m_focusRowToRestore >= 0 && m_body->currentWidget() == m_list) {
        // The list may have become shorter while the other page was open. With row 7 remembered
        // and 7 rows left, min(7, 6) gives 6, the last card. The list view is chosen only when
        // there are inspections, and the model is filled before this runs, so the row does not
        // fall below 0.
        const int row = std::min(m_focusRowToRestore, m_model->rowCount() - 1);
        // Cleared at once, so that the focus is given back a single time and later loads leave it
        // alone.
        m_focusRowToRestore = -1;
        m_list->setFocus(Qt::OtherFocusReason);
        m_list->setCurrentIndex(m_model->index(row));
    } else if (m_body->currentWidget() == m_emptyLabel || m_body->currentWidget() == m_errorView) {
        // With no card to return to, the remembered row is dropped, or a later load would pull the
        // focus away. The loading view is left out of the condition on purpose: the reload after a
        // return passes through it first, and the row has to survive that.
        m_focusRowToRestore = -1;
    }
}

void HomePage::_retranslate()
{
    const AppLocalizations &texts = l10n();
    m_appBar->setTitle(texts.inspections());
    m_appBar->setSubtitle(m_versionText);
    m_importButton->setToolTip(QStringLiteral("ZIP importeren"));
    m_helpButton->setToolTip(texts.isNl() ? QStringLiteral("Handleiding") : QStringLiteral("User guide"));
    m_privacyButton->setToolTip(texts.privacyPolicyMenuItem());
    // The button names the language it switches to, not the current one: EN while the page is in
    // Dutch.
    m_languageButton->setText(texts.isNl() ? QStringLiteral("EN") : QStringLiteral("NL"));
    m_emptyLabel->setText(texts.noInspections());
    m_newButton->setText(texts.newInspection());
    m_model->retranslate();
    // Last, because the new label changes the width of its button and so the place where it
    // starts.
    _placeFloatingButtons();
}

// ---- Events ----

void HomePage::changeEvent(QEvent *event)
{
    // The event still goes on to the base class after the texts are set.
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
    QWidget::changeEvent(event);
}

void HomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // width() and height() already hold the new size when the resize event arrives, so the corner
    // comes out right.
    _placeFloatingButtons();
}

void HomePage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Painting happens again and again; the flag lets the step below through once in the life of
    // the page.
    if (m_firstFrameSeen)
        return;
    // Set before the timer starts, so that a second paint that comes before it fires does not
    // queue another offer.
    m_firstFrameSeen = true;
    // After the first frame: offer the welcome banner, unless the page has gone meanwhile.
    QTimer::singleShot(0, this, [this] { WelkomBannerDialog::toonIndienNodig(this); });
}

// ---- Loading ----

void HomePage::_loadInspections()
{
    // The spinner shows before the work starts, and an earlier error is cleared so that a retry
    // does not begin with the old message.
    m_loading = true;
    m_error.reset();
    _showState();
    // The worker gets the stores alone and never touches the page, which may be gone before the
    // query ends. The stores must live as long as the call does.
    Stores *stores = &m_services.stores;
    runInBackground(
        this, [stores] { return stores->inspections().getInspections(); },
        [this](std::vector<Inspection> inspections) {
            // The rows have left the parameter after the move, so the model is filled from the
            // member. Both have to be set before _showState, which tests m_inspections and takes
            // the row count from the model.
            m_inspections = std::move(inspections);
            m_model->setInspections(m_inspections);
            m_error.reset();
            m_loading = false;
            _showState();
        },
        [this](std::exception_ptr error) {
            // The rows of the last good load stay in m_inspections and in the model; the error
            // view merely takes their place on the screen until a retry succeeds.
            m_error = QStringLiteral("Database openen mislukt: ") + errorText(error);
            m_loading = false;
            _showState();
        });
}

void HomePage::_loadAppVersion()
{
    // A version that can't be read is no reason to trouble the user: it goes to the debug log and
    // the subtitle stays empty.
    try {
        const AppInfo &info = Platform::appInfo();
        // Version 1.4.0 with build number 27 gives "v1.4.0+27". The text is kept in a member
        // because _retranslate sets the subtitle again.
        m_versionText = QStringLiteral("v") + info.version() + QLatin1Char('+') + info.buildNumber();
    } catch (const std::exception &e) {
        qCDebug(lcHome) << "version not readable:" << errorText(e);
        m_versionText.clear();
    }
    m_appBar->setSubtitle(m_versionText);
}

// ---- Navigation ----

void HomePage::_openPage(QWidget *page)
{
    // Takes charge of the page it is given, whether or not it can be shown.
    Navigator *navigator = Navigator::of(this);
    if (!navigator) {
        qCWarning(lcHome) << "no navigator to open a page on";
        // The callers pass a page made on the spot without a parent, so nothing else would free
        // it.
        delete page;
        return;
    }
    navigator->push(page);
}

void HomePage::openInspection(qint64 inspectionId)
{
    // The navigator is looked up before the page is made, so there is nothing to delete when it is
    // missing.
    Navigator *navigator = Navigator::of(this);
    if (!navigator) {
        qCWarning(lcHome) << "no navigator to open inspection" << inspectionId;
        return;
    }
    // The row is remembered only if the list has the focus and a current card. _showState uses it
    // after the reload that follows the return.
    if (m_list->hasFocus() && m_list->currentIndex().isValid())
        m_focusRowToRestore = m_list->currentIndex().row();
    // The list is loaded again when the page is left, whatever result it gives, so that changes
    // made there show on the card. This is also how a newly created inspection gets into the list.
    navigator->push(PageTargets::of(m_services).inspectionMenuPage(inspectionId, m_services), this,
                    [this](const QVariant &) { _loadInspections(); });
}

// ---- Actions ----

void HomePage::_createInspection(const QString &type)
{
    // The type is captured by value, because the worker can run after this method has returned. On
    // success the new inspection opens at once; the list is not loaded first.
    Stores *stores = &m_services.stores;
    runInBackground(
        this, [stores, type] { return stores->inspections().createInspection(type); },
        [this](qint64 id) { openInspection(id); },
        [this](std::exception_ptr error) {
            SnackBar::showError(this, QStringLiteral("Aanmaken mislukt: ") + errorText(error));
        });
}

void HomePage::_duplicateInspection(const Inspection &inspection)
{
    // The page can be destroyed while the progress indicator waits for the work. The pointer turns
    // null then, and it is tested before any member is used again.
    QPointer<HomePage> self(this);
    Stores *stores = &m_services.stores;
    const PageTargets *targets = &PageTargets::of(m_services);
    // The id and the suffix are read here, so that the worker needs neither the inspection nor the
    // localizations, which belong to the UI thread.
    const qint64 id = inspection.id().value_or(-1);
    const QString suffix = l10n().copySuffix();
    try {
        ProgressIndicator::run(this, [stores, targets, id, suffix] {
            return targets->duplicateInspection(*stores, id, suffix);
        });
        if (!self)
            return;
        _loadInspections();
    } catch (const std::exception &e) {
        // A failure can also arrive after the page has gone, and then there is nothing to show it
        // on.
        if (!self)
            return;
        SnackBar::showError(this, l10n().duplicateInspectionFailed() + QStringLiteral(": ") + errorText(e));
    }
}

void HomePage::_deleteInspection(const Inspection &inspection)
{
    QPointer<HomePage> self(this);
    const AppLocalizations &texts = l10n();
    // Named as its card shows it.
    QString shown;
    // The title on the card is made by the model, so the row is looked up by id and its text taken
    // from there. An inspection without an id, or one no longer in the list, leaves the name
    // empty.
    for (int row = 0; m_model && row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        if (inspection.id() &&
            index.data(InspectionListModel::InspectionIdRole).toLongLong() == *inspection.id()) {
            shown = index.data(InspectionListModel::TitleRole).toString();
            break;
        }
    }
    const bool yes =
        ConfirmDialog::askDelete(this, texts.deleteInspection(), shown, texts.deleteInspectionConfirm(),
                                 texts.delete_(), texts.cancel());
    // The page may have been closed while the question was open, so it is tested before anything
    // of it is used, even after a yes.
    if (!self || !yes)
        return;
    Stores *stores = &m_services.stores;
    // Only the id goes to the worker. The inspection is a reference that need not live until the
    // deletion runs.
    const qint64 id = inspection.id().value_or(-1);
    runInBackground(
        this, [stores, id] { stores->inspections().deleteInspection(id); }, [this] { _loadInspections(); },
        [this](std::exception_ptr error) {
            // The error arrives as a stored exception. Rethrowing it inside the call lets guarded
            // meet it as a thrown one. The list is not loaded again in this case, as the card is
            // still valid.
            guarded(
                this, lcHome, "deleting an inspection failed:", [&] { std::rethrow_exception(error); },
                QStringLiteral("Verwijderen mislukt: "));
        });
}

void HomePage::_copySections(const Inspection &inspection)
{
    // The possible sources are the inspections of the last load except the one that was picked:
    // with 4, 7 and 9 loaded and 7 picked, these are 4 and 9.
    std::vector<Inspection> candidates;
    for (const Inspection &other : m_inspections) {
        if (other.id() != inspection.id())
            candidates.push_back(other);
    }
    // Tested before the dialog opens, which would have nothing to choose from.
    if (candidates.empty()) {
        SnackBar::show(this, QStringLiteral("Er is geen andere inspectie om onderdelen van over te nemen"));
        return;
    }
    QPointer<HomePage> self(this);
    try {
        const std::optional<QString> summary =
            PageTargets::of(m_services).copySections(this, m_services.stores, inspection, candidates);
        // No summary means that there is nothing to report, so no message appears. The page is
        // tested first because it may have gone during the dialog.
        if (self && summary)
            SnackBar::show(this, *summary);
    } catch (const std::exception &e) {
        if (self)
            SnackBar::showError(this, errorText(e));
    }
}

void HomePage::_toggleLanguage()
{
    // No text is changed here: that happens in changeEvent, when the language change reaches the
    // page.
    VidurirApp::setLocale(this, l10n().isNl() ? QStringLiteral("en") : QStringLiteral("nl"));
}

void HomePage::_copyError(const QString &text)
{
    try {
        Platform::clipboard().setText(text);
        // Reached only if the clipboard took the text without throwing, so the confirmation does
        // not appear after a failure.
        SnackBar::show(this, QStringLiteral("Foutmelding gekopieerd"));
    } catch (const std::exception &e) {
        SnackBar::showError(this, errorText(e));
    }
}

// ---- Report and package actions ----

void HomePage::_exportZip(const Inspection &inspection, bool toFolder)
{
    // The flag tells the two ZIP entries of the menu apart. Because of this extra argument the
    // method does not fit the table in _onMenuValue and is called there by name.
    InspectionExports::exportZip(this, inspection, toFolder);
}

void HomePage::_exportPdf(const Inspection &inspection)
{
    // This method and the PDF exports below share one signature, so that _onMenuValue can hold
    // them as member pointers. The work itself is done in InspectionExports, which gets the page
    // as its first argument.
    InspectionExports::exportPdf(this, inspection);
}

void HomePage::_exportConstateringPdf(const Inspection &inspection)
{
    InspectionExports::exportConstateringPdf(this, inspection);
}

void HomePage::_exportConstateringInternPdf(const Inspection &inspection)
{
    InspectionExports::exportConstateringInternPdf(this, inspection);
}

void HomePage::_exportSwitchboardConstateringPdf(const Inspection &inspection)
{
    InspectionExports::exportSwitchboardConstateringPdf(this, inspection);
}

void HomePage::_exportHerstelPdf(const Inspection &inspection)
{
    InspectionExports::exportHerstelPdf(this, inspection);
}

void HomePage::_exportNoodverlichtingPdf(const Inspection &inspection)
{
    InspectionExports::exportNoodverlichtingPdf(this, inspection);
}

void HomePage::_exportNoodverlichtingInternPdf(const Inspection &inspection)
{
    InspectionExports::exportNoodverlichtingInternPdf(this, inspection);
}

void HomePage::_exportBrandmeldPdf(const Inspection &inspection)
{
    InspectionExports::exportBrandmeldPdf(this, inspection);
}

void HomePage::_importZip()
{
    // Takes no inspection: it is started from the app bar and has no entry in the card menu.
    PackageImport::importZip(this);
}

// ---- The card menu ----

QMenu *HomePage::_buildActionMenu(const Inspection &inspection)
{
    const AppLocalizations &texts = l10n();
    struct Entry
    {
        // The key for _onMenuValue, the same in both languages; the text beside it is what the
        // user reads.
        QString value;
        QString text;
        QString icon;
    };
    // The order here is the order on the screen. The list is made anew for each menu, so its texts
    // are in the language of that moment.
    const std::vector<Entry> entries = {
        {QStringLiteral("zip"), QStringLiteral("Exporteren als ZIP"), QStringLiteral("zip")},
        {QStringLiteral("zip_folder"), QStringLiteral("ZIP opslaan in map…"), QStringLiteral("folder")},
        {QStringLiteral("pdf"), texts.generatePdf(), QStringLiteral("pdf")},
        {QStringLiteral("pdf_constatering"), texts.generateConstateringPdf(), QStringLiteral("pdf")},
        {QStringLiteral("pdf_constatering_intern"), texts.generateConstateringInternPdf(),
         QStringLiteral("pdf")},
        {QStringLiteral("pdf_schakelv"), texts.generateSwitchboardConstateringPdf(), QStringLiteral("pdf")},
        {QStringLiteral("pdf_herstel"), texts.generateHerstelPdf(), QStringLiteral("wrench")},
        {QStringLiteral("pdf_noodverlichting"), texts.generateNoodverlichtingPdf(),
         QStringLiteral("emergency")},
        {QStringLiteral("pdf_noodverlichting_intern"), texts.generateNoodverlichtingInternPdf(),
         QStringLiteral("emergency")},
        {QStringLiteral("pdf_brandmeld"), QStringLiteral("Rapport van Onderhoud BMI (PDF)"),
         QStringLiteral("flame")},
        {QStringLiteral("copy_sections"), QStringLiteral("Onderdelen overnemen"), QStringLiteral("copy")},
        {QStringLiteral("duplicate"), texts.duplicateInspection(), QStringLiteral("copy_all")},
        {QStringLiteral("delete"), texts.delete_(), QStringLiteral("delete")},
    };

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("inspectionActionMenu"));
    // The menu frees itself once it closes, and its actions and the row widget go with it. A
    // caller must not keep the pointer beyond that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const ColorScheme &colors = AppTheme::colors();
    menu->setStyleSheet(QStringLiteral("QMenu::item { padding: 8px 24px 8px 12px; }"
                                       "QMenu::item:selected { background: %1; color: %2; }"
                                       "QMenu::icon { padding-left: 12px; }")
                            .arg(colors.primaryContainer.name(), colors.onPrimaryContainer.name()));
    for (const Entry &entry : entries) {
        QAction *action = nullptr;
        // The style sheet above colours all items of the menu alike, so a single entry in red
        // needs a widget of its own.
        if (entry.value == QLatin1String("delete")) {
            // The delete entry in red, with a red icon.
            auto *widgetAction = new QWidgetAction(menu);
            auto *row = new QToolButton(menu);
            row->setObjectName(QStringLiteral("deleteEntry"));
            row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            row->setIcon(screenIcon(entry.icon, kRed));
            row->setIconSize(QSize(20, 20));
            row->setText(entry.text);
            row->setAutoRaise(true);
            // The menu keeps the keyboard: arrows pass over the row and Enter triggers it.
            row->setFocusPolicy(Qt::NoFocus);
            row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            row->setStyleSheet(QStringLiteral("QToolButton { color: %1; padding: 8px 12px; border: none;"
                                              " text-align: left; }"
                                              "QToolButton:hover, QToolButton[active=\"true\"] {"
                                              " background: %2; }")
                                   .arg(kRed.name(), colors.primaryContainer.name()));
            // From here on the action owns the row.
            widgetAction->setDefaultWidget(row);
            // The arrow keys reach the row through the menu: it shows when it is the entry.
            connect(menu, &QMenu::hovered, row, [row, widgetAction](QAction *current) {
                const bool active = current == widgetAction;
                // The property is unset at first, which reads as false. Leaving early when nothing
                // changed spares a new polish each time the highlight moves between other entries.
                if (row->property("active").toBool() == active)
                    return;
                row->setProperty("active", active);
                // A style sheet rule that tests a property is not worked out again when the
                // property changes. Taking the style off and putting it back makes the highlight
                // appear or go.
                row->style()->unpolish(row);
                row->style()->polish(row);
            });
            // The row receives the mouse click itself, so the menu would neither trigger the
            // action nor close. These two connections do both, in this order.
            connect(row, &QToolButton::clicked, widgetAction, &QAction::trigger);
            connect(row, &QToolButton::clicked, menu, &QMenu::close);
            action = widgetAction;
            // The row shows its own text; the action gets it too, so that each entry can be read
            // from its action.
            action->setText(entry.text);
        } else {
            action = new QAction(screenIcon(entry.icon), entry.text, menu);
        }
        action->setData(entry.value);
        menu->addAction(action);
        const QString value = entry.value;
        // The inspection is captured as a copy, since the list may be loaded again while the menu
        // is open. The timer's function holds copies of its own, because the menu and its
        // connections may be gone by the time it runs.
        connect(action, &QAction::triggered, this, [this, value, inspection] {
            // Runs after the menu has closed, so that dialogs and indicators of the action
            // are not shown under it.
            QTimer::singleShot(0, this, [this, value, inspection] { _onMenuValue(value, inspection); });
        });
    }
    return menu;
}

void HomePage::_showCardMenu(int row, const QPoint &globalPos)
{
    // The row comes from a view index, so it is checked before the model is asked for it.
    if (row < 0 || row >= int(m_model->inspections().size()))
        return;
    // The row serves just to fetch the inspection. The menu carries that inspection from here on,
    // so a later shift of the rows does not change what its actions work on.
    QMenu *menu = _buildActionMenu(m_model->inspectionAt(row));
    // popup returns at once and does not wait for a choice; the outcome comes through the actions'
    // triggered signal.
    menu->popup(globalPos);
}

void HomePage::_onMenuValue(const QString &value, const Inspection &inspection)
{
    using Action = void (HomePage::*)(const Inspection &);
    // Built at the first call and then reused. It holds the actions that need nothing but the
    // inspection, which leaves the two ZIP values for the tests below. A value found in neither
    // place does nothing.
    static const QHash<QString, Action> actions = {
        {QStringLiteral("pdf"), &HomePage::_exportPdf},
        {QStringLiteral("pdf_constatering"), &HomePage::_exportConstateringPdf},
        {QStringLiteral("pdf_constatering_intern"), &HomePage::_exportConstateringInternPdf},
        {QStringLiteral("pdf_schakelv"), &HomePage::_exportSwitchboardConstateringPdf},
        {QStringLiteral("pdf_herstel"), &HomePage::_exportHerstelPdf},
        {QStringLiteral("pdf_noodverlichting"), &HomePage::_exportNoodverlichtingPdf},
        {QStringLiteral("pdf_noodverlichting_intern"), &HomePage::_exportNoodverlichtingInternPdf},
        {QStringLiteral("pdf_brandmeld"), &HomePage::_exportBrandmeldPdf},
        {QStringLiteral("copy_sections"), &HomePage::_copySections},
        {QStringLiteral("duplicate"), &HomePage::_duplicateInspection},
        {QStringLiteral("delete"), &HomePage::_deleteInspection},
    };
    // Catches what an action throws before it returns. Errors of background work do not come
    // through here; they reach the error callback given with that work.
    try {
        if (value == QLatin1String("zip"))
            _exportZip(inspection, false);
        else if (value == QLatin1String("zip_folder"))
            _exportZip(inspection, true);
        else if (const auto it = actions.find(value); it != actions.end())
            (this->*(*it))(inspection);
    } catch (const std::exception &e) {
        SnackBar::showError(this, errorText(e));
    }
}
