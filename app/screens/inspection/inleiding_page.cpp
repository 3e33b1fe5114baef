/*
 * Shows the introduction text of one inspection in an editable field and writes it back to the
 * database on each change. The constructor puts up a spinner; a queued _loadData then reads or
 * creates the record, builds the field and the reload button, and swaps the spinner for the field.
 * Typing and reloading both end in _autoSave, which derives the new record from m_record and
 * replaces m_record after a successful write. Until m_record and m_text are both set, _autoSave
 * writes nothing.
 */
#include "screens/inspection/inleiding_page.h"

#include "domain/inleiding_placeholders.h"
#include "l10n/app_localizations.h"
#include "models/report_template.h"
#include "services/database/general_sections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/snack_bar.h"

#include <algorithm>

#include <QLoggingCategory>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcInleiding, "rovelin.inleiding")

namespace {

// The texts of the reload action follow the language of the application.
QString tr2(const char *nl, const char *en)
{
    return QString::fromUtf8(AppLocalizations::current().isNl() ? nl : en);
}

} // namespace

InleidingPage::InleidingPage(qint64 inspectionId, Stores &database, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_db(database)
{
    setObjectName(QStringLiteral("inleidingPage"));
    const AppLocalizations &l10n = AppLocalizations::current();
    m_appBar = new AppBar(this);
    m_appBar->setTitle(l10n.inleidingTitle());

    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    // The first widget added to a QStackedWidget becomes the current one, so the spinner stays in
    // view until _load switches to the text.
    m_body->addWidget(loadingPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);

    // The zero timer runs the load once control is back in the event loop. With this page as its
    // context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, &InleidingPage::_loadData);
}

InleidingPage::~InleidingPage()
{
    // The field is a child widget that QWidget's destructor deletes later, so its text can still
    // be read here. A page that never finished loading saves nothing.
    _autoSave();
}

void InleidingPage::_loadData()
{
    guardedLoad(this, lcInleiding, "loading the introduction failed:", [&] { _load(); });
}

void InleidingPage::_load()
{
    std::optional<InspectionDetail> detail = m_db.generalSections().getInspectionDetail(m_inspectionId);
    // An inspection without a detail row gets one, which is then read back, so that m_record holds
    // what the database stores. If it is still absent the load ends by exception.
    if (!detail) {
        m_db.generalSections().insertInspectionDetail(InspectionDetail(m_inspectionId));
        detail = m_db.generalSections().getInspectionDetail(m_inspectionId);
        if (!detail)
            throw DatabaseException(QStringLiteral("De inspectiegegevens konden niet worden gelezen."));
    }

    const AppLocalizations &l10n = AppLocalizations::current();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("inleidingScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(l10n.inleidingTitle(), nullptr, content));
    CustomTextField::Config config;
    config.label = l10n.inleidingTitle();
    config.maxLines = 20;
    config.text = detail->inleiding();
    config.onChanged = [this](const QString &) { _autoSave(); };
    m_text = new CustomTextField(std::move(config), content);
    m_text->setObjectName(QStringLiteral("inleidingField"));
    column->addWidget(m_text);
    column->addStretch(1);
    scroll->setWidget(content);
    m_body->addWidget(scroll);

    // The button is added here and not in the constructor, so it cannot be clicked before the
    // field exists.
    m_reload = m_appBar->addIconAction(screenIcon(QStringLiteral("refresh"), AppTheme::colors().onSurface),
                                       tr2("Tekst opnieuw ophalen", "Reload text"));
    m_reload->setObjectName(QStringLiteral("reloadTextButton"));
    connect(m_reload, &QToolButton::clicked, this, &InleidingPage::_confirmRefreshFromTemplate);

    // The record is set last: any _autoSave before this point finds it empty and returns, so a
    // half-built page cannot write.
    m_record = detail;
    m_loading = false;
    m_body->setCurrentWidget(scroll);
}

bool InleidingPage::_autoSave()
{
    if (!m_record || !m_text)
        return false;
    InspectionDetailChanges c;
    c.inleiding = m_text->text();
    const InspectionDetail updated = m_record->copyWith(c);
    if (!guarded(this, lcInleiding, "saving the introduction failed:", [&] {
            m_db.generalSections().updateInspectionDetail(updated);
        }))
        return false;
    // Moves on only after the write. After a failure m_record remains the last written state, and
    // the next save takes the whole text from the field again, so no typing is lost.
    m_record = updated;
    return true;
}

void InleidingPage::_confirmRefreshFromTemplate()
{
    // The report type selects the template, so without one there is nothing to reload from.
    if (!m_record || m_record->typeRapport().isEmpty()) {
        SnackBar::show(this, tr2("Selecteer eerst een rapport type.", "Please select a report type first."));
        return;
    }
    // The page may be destroyed while the question is open; the QPointer then turns null and the
    // check below returns before any member is touched.
    const QPointer<InleidingPage> self(this);
    const bool yes =
        ConfirmDialog::ask(this, tr2("Tekst opnieuw ophalen", "Reload text"),
                           tr2("Dit overschrijft de huidige inleidingstekst met de "
                               "sjabloontekst en vult de gegevens automatisch "
                               "opnieuw in. Weet u het zeker?",
                               "This will overwrite the current introduction text with the "
                               "template text and automatically fill in "
                               "the values again. Are you sure?"),
                           tr2("Ja, opnieuw ophalen", "Yes, reload"), AppLocalizations::current().cancel(),
                           ConfirmDialog::Kind::PlainOverwriting);
    if (!yes || !self)
        return;
    guardedLoad(this, lcInleiding, "reloading the introduction failed:", [&] { _refreshFromTemplate(); });
}

void InleidingPage::_refreshFromTemplate()
{
    if (!m_record)
        return;
    const QString type = m_record->typeRapport();
    const std::vector<ReportTemplate> templates = m_db.reportSettings().getReportTemplates();
    const auto found = std::find_if(templates.begin(), templates.end(),
                                    [&type](const ReportTemplate &t) { return t.typeRapport() == type; });
    // Without a template for this report type the current text stays as it is.
    if (found == templates.end())
        return;
    const std::optional<GeneralData> general = m_db.generalSections().getGeneralData(m_inspectionId);
    const std::optional<TitlePage> titlePage = m_db.generalSections().getTitlePage(m_inspectionId);
    // Replaces the whole text, including manual edits; the explicit save below writes it without
    // relying on the field to report the change.
    m_text->setText(fillInleidingPlaceholders(found->inleiding(), general, titlePage));
    _autoSave();
}
