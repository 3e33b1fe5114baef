/*
 * Shows the stored report texts as a list of cards and lets the user add, edit, delete, import and
 * export them. _load reads the records into m_templates and _rebuild turns these into cards.
 * Deletions, imports that changed something and a detail page that reports a change all come back
 * through _load, so the list follows the database. Excel work runs in the background, with
 * m_importing and m_exporting as the guards against a second run; _updateActions derives the
 * buttons and spinners from these flags and the list. Failed reads and deletions go to the log,
 * failed imports and exports to a snack bar.
 */
#include "screens/report_templates_page.h"

#include "l10n/app_localizations.h"
#include "screens/report_template_detail_page.h"
#include "services/database_service.h"
#include "services/photo_service.h"
#include "services/platform/platform.h"
#include "services/report_templates_workbook.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/floating_action_button.h"
#include "widgets/navigator.h"
#include "widgets/platform/file_drop_target.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReportTemplates, "rovelin.reporttemplates")

namespace {

const QColor kRood(0xF4, 0x43, 0x36);

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

// Card that reacts to a click anywhere on its surface. The handler is optional; without one a
// click does nothing.
class TemplateCard : public QFrame
{
public:
    TemplateCard(std::function<void()> onClick, QWidget *parent)
        : QFrame(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Releasing outside the card cancels the click, as with a button. The handler runs from
        // the event loop after this event is finished, because it may lead to a rebuild that
        // discards the card. With the card as context, the call lapses if the card is gone by
        // then.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            QTimer::singleShot(0, this, m_onClick);
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

// Puts a button and its spinner in one holder, so that they take a single place in the app bar and
// _updateActions can swap them. Both become children of the holder, which itself has no parent
// yet; the caller passes it on to the app bar.
QWidget *busyHolder(QToolButton *button, BusySpinner *spinner)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    button->setParent(holder);
    spinner->setParent(holder);
    layout->addWidget(button);
    layout->addWidget(spinner);
    spinner->hide();
    return holder;
}

// Turns an error from a background task into text for the user. An exception_ptr cannot be
// inspected directly, so it is thrown again and caught by type. The pointer must not be null;
// anything that is not a std::exception gives the fixed text.
QString exceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("onbekende fout");
    }
}

} // namespace

ReportTemplatesPage::ReportTemplatesPage(QWidget *parent)
    : ReportTemplatesPage(DatabaseService::instance(), parent)
{
}

// Builds all widgets first and reads the records last, since _load ends in _rebuild, which needs
// the stack, the list layout and the action buttons to exist.
ReportTemplatesPage::ReportTemplatesPage(DatabaseService &database, QWidget *parent)
    : QWidget(parent), m_db(database)
{
    setObjectName(QStringLiteral("reportTemplatesPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(l10n().reportTexts());

    m_importButton = new QToolButton;
    m_importButton->setObjectName(QStringLiteral("importAction"));
    m_importButton->setIcon(screenIcon(QStringLiteral("import")));
    m_importButton->setToolTip(QStringLiteral("Importeer Excel"));
    m_importButton->setAutoRaise(true);
    m_importSpinner = new BusySpinner(nullptr, 20);
    m_importSpinner->setObjectName(QStringLiteral("importSpinner"));
    m_appBar->addActionWidget(busyHolder(m_importButton, m_importSpinner));
    connect(m_importButton, &QToolButton::clicked, this, [this] { _pickAndImport(); });

    m_exportButton = new QToolButton;
    m_exportButton->setObjectName(QStringLiteral("exportAction"));
    m_exportButton->setIcon(screenIcon(QStringLiteral("download")));
    m_exportButton->setToolTip(l10n().exportToExcel());
    m_exportButton->setAutoRaise(true);
    m_exportSpinner = new BusySpinner(nullptr, 20);
    m_exportSpinner->setObjectName(QStringLiteral("exportSpinner"));
    m_appBar->addActionWidget(busyHolder(m_exportButton, m_exportSpinner));
    connect(m_exportButton, &QToolButton::clicked, this, [this] { _exportToExcel(); });

    m_deleteAllButton =
        m_appBar->addIconAction(screenIcon(QStringLiteral("delete")), l10n().deleteAllReportTemplates());
    m_deleteAllButton->setObjectName(QStringLiteral("deleteAllAction"));
    connect(m_deleteAllButton, &QToolButton::clicked, this, [this] { _deleteAllTemplates(); });
    layout->addWidget(m_appBar);

    m_body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // The order of adding matters: index 0 is the progress view and so the first one shown, 1 the
    // empty text and 2 the scrolling list. _rebuild selects the list as the last page, so a new
    // page must go before it.
    m_stack = new QStackedWidget(m_body);
    bodyLayout->addWidget(m_stack);
    auto *loadingView = new QWidget(m_stack);
    auto *loadingLayout = new QVBoxLayout(loadingView);
    loadingLayout->addWidget(new BusySpinner(loadingView), 0, Qt::AlignCenter);
    m_stack->addWidget(loadingView);
    m_empty = new QLabel(m_stack);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: #757575; font-size: 15px;"));
    m_stack->addWidget(m_empty);
    auto *scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listView = new QWidget;
    auto *outer = new QVBoxLayout(m_listView);
    outer->setContentsMargins(16, 16, 16, 88);
    // The cards have a layout of their own inside the outer one. _rebuild can then empty it
    // completely while the stretch below stays and keeps a short list at the top.
    m_listLayout = new QVBoxLayout;
    m_listLayout->setSpacing(8);
    outer->addLayout(m_listLayout);
    outer->addStretch(1);
    scroll->setWidget(m_listView);
    m_stack->addWidget(scroll);
    layout->addWidget(m_body, 1);

    // The layer lies over the body without being in its layout, so nothing sizes it automatically:
    // the drag handler and resizeEvent set its geometry.
    m_dropLayer = new QWidget(m_body);
    m_dropLayer->setObjectName(QStringLiteral("dropLayer"));
    m_dropLayer->setAttribute(Qt::WA_StyledBackground);
    // Mouse events pass through the layer to the widgets beneath it.
    m_dropLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An alpha of 38 out of 255 is about 15 percent, so the list remains visible under the blue.
    m_dropLayer->setStyleSheet(QStringLiteral("QWidget#dropLayer { background: rgba(33, 150, 243, 38); }"));
    auto *dropLayout = new QVBoxLayout(m_dropLayer);
    dropLayout->addStretch(1);
    auto *dropIcon = new QLabel(m_dropLayer);
    dropIcon->setPixmap(screenIcon(QStringLiteral("import"), QColor(0x21, 0x96, 0xF3)).pixmap(72, 72));
    dropLayout->addWidget(dropIcon, 0, Qt::AlignHCenter);
    auto *dropText = new QLabel(QStringLiteral("Laat het bestand los om te importeren"), m_dropLayer);
    dropText->setStyleSheet(QStringLiteral("color: #1565C0; font-size: 18px; font-weight: 500;"));
    dropLayout->addWidget(dropText, 0, Qt::AlignHCenter);
    dropLayout->addStretch(1);
    m_dropLayer->hide();

    m_fab = new FloatingActionButton(screenIcon(QStringLiteral("add"), AppTheme::colors().onPrimaryContainer),
                                     l10n().addReportTemplate(), this);
    m_fab->setObjectName(QStringLiteral("addFab"));
    connect(m_fab, &QPushButton::clicked, this, [this] { _openTemplate(std::nullopt); });
    // The list is still empty here, which hides export and delete-all. They stay hidden if the
    // read that follows fails.
    _updateActions();
    _load();
}

// Reads all templates again and rebuilds the list. When a later read fails, the method returns
// before m_templates or the cards change, so the previous list stays on screen.
void ReportTemplatesPage::_load()
{
    try {
        m_templates = m_db.getReportTemplates();
    } catch (const std::exception &e) {
        // The page keeps its progress indicator.
        qCWarning(lcReportTemplates) << "Rapport teksten niet gelezen:" << errorText(e);
        return;
    }
    m_loading = false;
    // Made once, after the first successful read: until then the page takes no dropped files, and
    // later reloads must not connect a second target, which would start each import twice.
    if (!m_dropTarget) {
        m_dropTarget = new FileDropTarget(m_body);
        connect(m_dropTarget, &FileDropTarget::dragActiveChanged, this, [this](bool active) {
            m_dragging = active;
            // The body may have changed size while the layer was hidden, so the geometry is set
            // again for every drag.
            m_dropLayer->setGeometry(m_body->rect());
            m_dropLayer->setVisible(active);
            m_dropLayer->raise();
        });
        connect(m_dropTarget, &FileDropTarget::filesDropped, this, [this](const QStringList &paths) {
            m_dragging = false;
            m_dropLayer->hide();
            // Only the first file of a drop is imported; the others are ignored.
            if (!paths.isEmpty())
                _runImport(paths.first());
        });
    }
    _rebuild();
}

// Replaces all cards by new ones for m_templates and picks the view to show, the empty text or the
// list. Calling it again is harmless to the layout, as it starts by clearing it.
void ReportTemplatesPage::_rebuild()
{
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        // A rebuild can start from the click of a delete button inside one of these cards.
        // Deleting later keeps that button alive until its signal has been handled.
        if (QWidget *w = item->widget())
            w->deleteLater();
        // takeAt hands over the layout item, which does not own its widget, so the item is deleted
        // separately.
        delete item;
    }
    if (m_templates.empty()) {
        m_empty->setText(l10n().noReportTemplates());
        m_stack->setCurrentWidget(m_empty);
    } else {
        m_empty->clear();
        for (const ReportTemplate &t : m_templates)
            m_listLayout->addWidget(_card(t));
        m_stack->setCurrentIndex(m_stack->count() - 1);
    }
    _updateActions();
}

// Sets the visibility of the app bar actions from the flags and the list; call it after each
// change of either. For example, with no templates and an import running, only the import spinner
// shows. With templates and an export running, the import button, export spinner and delete-all
// button show.
void ReportTemplatesPage::_updateActions()
{
    const bool empty = m_templates.empty();
    m_importButton->setVisible(!m_importing);
    m_importSpinner->setVisible(m_importing);
    m_exportButton->setVisible(!m_exporting && !empty);
    m_exportSpinner->setVisible(m_exporting);
    m_deleteAllButton->setVisible(!empty);
}

QWidget *ReportTemplatesPage::_card(const ReportTemplate &t)
{
    // The handlers of the card and its buttons each hold a copy of the template, because _load
    // replaces the contents of m_templates and a reference into it would dangle.
    auto *card = new TemplateCard([this, t] { _openTemplate(t); }, m_listView);
    card->setObjectName(QStringLiteral("templateCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("QFrame#templateCard { background: %1; border-radius: 12px; }")
                            .arg(AppTheme::colors().surfaceContainer.name()));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 10, 8, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A template without a title is headed by its type. The type line below is still added, so the
    // same text then appears twice.
    auto *title = new QLabel(t.rapporttitel().isEmpty() ? t.typeRapport() : t.rapporttitel(), card);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 500;"));
    texts->addWidget(title);
    // Without a type the label is not created at all, which cardTexts has to allow for.
    if (!t.typeRapport().isEmpty()) {
        auto *type = new QLabel(t.typeRapport(), card);
        type->setObjectName(QStringLiteral("cardType"));
        type->setStyleSheet(QStringLiteral("color: #757575; font-size: 12px;"));
        texts->addWidget(type);
    }
    row->addLayout(texts, 1);
    auto *edit = new QToolButton(card);
    edit->setObjectName(QStringLiteral("editButton"));
    edit->setIcon(screenIcon(QStringLiteral("edit")));
    edit->setToolTip(l10n().editReportTemplate());
    edit->setAutoRaise(true);
    // The button accepts its own mouse events, so a click on it does not also count as a click on
    // the card.
    connect(edit, &QToolButton::clicked, this, [this, t] { _openTemplate(t); });
    row->addWidget(edit);
    auto *remove = new QToolButton(card);
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setIcon(screenIcon(QStringLiteral("delete"), kRood));
    remove->setToolTip(l10n().deleteReportTemplate());
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, [this, t] { _deleteTemplate(t); });
    row->addWidget(remove);
    return card;
}

// Gives the text only while the empty view is the current one; during loading or with a filled
// list the result is an empty string.
QString ReportTemplatesPage::emptyText() const
{
    return m_stack->currentWidget() == m_empty ? m_empty->text() : QString();
}

// Collects the cards in display order from the layout. Old cards awaiting deletion are not
// included, since _rebuild has already taken them out.
QList<QWidget *> ReportTemplatesPage::cards() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_listLayout->count(); ++i)
        if (QWidget *w = m_listLayout->itemAt(i)->widget())
            out.append(w);
    return out;
}

// Gives one line per card, title and type separated by a bar: title "A" with type "B" becomes "A |
// B", and without a type label the part after the bar is empty.
QStringList ReportTemplatesPage::cardTexts() const
{
    QStringList out;
    for (QWidget *card : cards()) {
        auto *type = card->findChild<QLabel *>(QStringLiteral("cardType"));
        out.append(card->findChild<QLabel *>(QStringLiteral("cardTitle"))->text() + QStringLiteral(" | ") +
                   (type ? type->text() : QString()));
    }
    return out;
}

// The add button passes no template, a card passes its own copy. The list is read again only if
// the detail page closes with a result that converts to true. Without a navigator above this page
// nothing happens.
void ReportTemplatesPage::_openTemplate(const std::optional<ReportTemplate> &reportTemplate)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    navigator->push(new ReportTemplateDetailPage(reportTemplate, m_db), this, [this](const QVariant &result) {
        if (result.toBool())
            _load();
    });
}

void ReportTemplatesPage::_deleteTemplate(const ReportTemplate &reportTemplate)
{
    // The page can be destroyed while the question is open. The guard is therefore tested first
    // afterwards, before any member is used.
    QPointer<ReportTemplatesPage> self(this);
    const bool yes = ConfirmDialog::ask(this, l10n().deleteReportTemplate(),
                                        l10n().deleteInspectorConfirm(reportTemplate.rapporttitel()),
                                        l10n().delete_(), l10n().cancel());
    // A template without an id has no stored record to delete, and the id is dereferenced below.
    if (!self || !yes || !reportTemplate.id())
        return;
    try {
        m_db.deleteReportTemplate(*reportTemplate.id());
    } catch (const std::exception &e) {
        qCWarning(lcReportTemplates) << "Rapport tekst niet verwijderd:" << errorText(e);
        return;
    }
    _load();
}

void ReportTemplatesPage::_deleteAllTemplates()
{
    // With nothing in the list there is no question to ask.
    if (m_templates.empty())
        return;
    QPointer<ReportTemplatesPage> self(this);
    const bool yes = ConfirmDialog::ask(this, l10n().deleteAllReportTemplatesTitle(),
                                        l10n().deleteAllReportTemplatesConfirm(int(m_templates.size())),
                                        l10n().delete_(), l10n().cancel());
    if (!self || !yes)
        return;
    try {
        m_db.deleteAllReportTemplates();
    } catch (const std::exception &e) {
        qCWarning(lcReportTemplates) << "Rapport teksten niet verwijderd:" << errorText(e);
        return;
    }
    _load();
}

// Writes the shown templates to a workbook in the exports folder and then offers it for sharing.
// Each way out after the flag is set must clear it and call _updateActions; otherwise the spinner
// stays and further exports are refused.
void ReportTemplatesPage::_exportToExcel()
{
    if (m_exporting)
        return;
    m_exporting = true;
    _updateActions();
    QString folder;
    try {
        folder = PhotoService::instance().getExportsDir();
    } catch (const std::exception &e) {
        m_exporting = false;
        _updateActions();
        SnackBar::showError(this, QStringLiteral("Export mislukt: ") + errorText(e));
        return;
    }
    // The background task works on its own copy, so a reload in the meantime cannot change the
    // list it is writing.
    const std::vector<ReportTemplate> list = m_templates;
    runInBackground(
        this, [list, folder] { return ReportTemplatesWorkbook::exportToFolder(list, folder); },
        [this](const QString &path) {
            // An error while sharing is caught here so that the lines below still end the export.
            // The workbook has been written by then.
            try {
                Platform::shareSheet().share(ShareRequest{{path}, QString(), QString()});
            } catch (const std::exception &e) {
                SnackBar::showError(this, QStringLiteral("Export mislukt: ") + errorText(e));
            }
            m_exporting = false;
            _updateActions();
        },
        [this](std::exception_ptr error) {
            m_exporting = false;
            _updateActions();
            SnackBar::showError(this, QStringLiteral("Export mislukt: ") + exceptionText(error));
        });
}

// Asks for a workbook and passes it to _runImport. A running import is refused here already,
// before the user has to choose a file.
void ReportTemplatesPage::_pickAndImport()
{
    if (m_importing) {
        SnackBar::showError(this, QStringLiteral("Er loopt al een import."));
        return;
    }
    QPointer<ReportTemplatesPage> self(this);
    std::optional<QString> path;
    try {
        path = Platform::fileDialogs().openFile(
            QStringLiteral("Importeer Excel"),
            {FileTypeGroup{QStringLiteral("Excel"), {QStringLiteral("xlsx")}}});
    } catch (const std::exception &e) {
        // The page may have disappeared while the dialog was open; the message needs it as its
        // parent.
        if (self)
            SnackBar::showError(this, QStringLiteral("Import mislukt: ") + errorText(e));
        return;
    }
    // No path means that no file was chosen, and the method ends without a message.
    if (!self || !path)
        return;
    _runImport(*path);
}

// Common route for chosen and dropped files, so the checks on a running import and on the file
// type hold for both.
void ReportTemplatesPage::_runImport(const QString &path)
{
    // Two imports at once could both add a template of the same type.
    if (m_importing) {
        SnackBar::showError(this, QStringLiteral("Er loopt al een import."));
        return;
    }
    // The comparison ignores case: "LIJST.XLSX" is accepted, "lijst.xls" is not. Dropped files
    // have not passed the filter of the file dialog.
    if (!path.toLower().endsWith(QLatin1String(".xlsx"))) {
        SnackBar::showError(this, QStringLiteral("Selecteer een .xlsx-bestand."));
        return;
    }
    m_importing = true;
    _updateActions();
    // The task captures the database and not the page, so it does not touch widgets or members.
    // The database must outlive the import.
    DatabaseService *db = &m_db;
    runInBackground(
        this, [db, path] { return ReportTemplatesWorkbook::importFile(*db, path); },
        [this](ReportTemplatesWorkbook::ImportResult result) {
            m_importing = false;
            // An import that added and updated nothing leaves the list as it is, without a new
            // read.
            if (result.added + result.updated > 0)
                _load();
            // Needed besides _load, which may be skipped or may fail before it reaches
            // _updateActions; the import spinner would then remain.
            _updateActions();
            _showImportResult(result.added, result.updated);
        },
        [this](std::exception_ptr error) {
            m_importing = false;
            _updateActions();
            SnackBar::showError(this, QStringLiteral("Import mislukt: ") + exceptionText(error));
        });
}

// Reports the two counts of an import. The dialog opens without blocking, so it lives on the heap
// and deletes itself when closed. For 3 and 2 it says that 3 templates were added and 2 updated.
void ReportTemplatesPage::_showImportResult(int added, int updated)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("importResultDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Import voltooid"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    auto *heading = new QLabel(QStringLiteral("Import voltooid"), dialog);
    QFont font = heading->font();
    font.setPixelSize(20);
    heading->setFont(font);
    layout->addWidget(heading);
    auto *text = new QLabel(
        QStringLiteral("%1 nieuwe template(s) toegevoegd\n%2 template(s) bijgewerkt").arg(added).arg(updated),
        dialog);
    text->setObjectName(QStringLiteral("importResultText"));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("importResultOk"));
    ok->setProperty("variant", QStringLiteral("text"));
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->open();
}

// Keeps a visible drop layer as large as the body during a resize. A hidden one is skipped,
// because the next drag sizes it anyway.
void ReportTemplatesPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_dropLayer && m_dropLayer->isVisible())
        m_dropLayer->setGeometry(m_body->rect());
}
