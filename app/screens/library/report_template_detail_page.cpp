/*
 * Builds a form from one optional template, turns the form back into a template and stores it. The
 * constructor copies each stored column into a text field and records the field under its column
 * name in m_fields, which is the list that _build later walks to collect the texts. Hidden modules
 * take a separate path: the tick list reports changes into m_hiddenModules, and _build joins these
 * into one column. Both save buttons lead to _save, which inserts or updates depending on whether
 * the page was opened with a template, and then pops the page with true so that the opener can
 * reload.
 */
#include "screens/library/report_template_detail_page.h"

#include "l10n/app_localizations.h"
#include "models/inspection.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "utils/row_map.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/module_tick_list.h"
#include "widgets/navigator.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReportTemplate, "rovelin.reporttemplate")

namespace {

// Columns stored without blanks at both ends; every other text is stored as typed.
const QStringList kTrimmed = {
    QStringLiteral("type_rapport"),   QStringLiteral("rapporttitel"),
    QStringLiteral("subtitel"),       QStringLiteral("visuele_inspectie_titel"),
    QStringLiteral("metingen_titel"), QStringLiteral("aanvullend_onderzoek_titel"),
    QStringLiteral("lijst4_titel"),
};

} // namespace

ReportTemplateDetailPage::ReportTemplateDetailPage(std::optional<ReportTemplate> reportTemplate,
                                                   Stores &database, QWidget *parent)
    : QWidget(parent), m_db(database), m_template(std::move(reportTemplate))
{
    setObjectName(QStringLiteral("reportTemplateDetailPage"));
    const AppLocalizations &l10n = AppLocalizations::current();
    // The parameter was moved into m_template by the initializer list, so everything from here on
    // must read the member. A new template starts from an empty map.
    const RowMap stored = m_template ? m_template->toMap() : RowMap();
    if (m_template)
        m_hiddenModules = parseHiddenModules(m_template->hiddenModules());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(isNew() ? l10n.addReportTemplate() : l10n.editReportTemplate());
    m_barSave = new QPushButton(l10n.save());
    m_barSave->setObjectName(QStringLiteral("appBarSaveButton"));
    m_barSave->setProperty("variant", QStringLiteral("text"));
    m_appBar->addActionWidget(m_barSave);
    connect(m_barSave, &QPushButton::clicked, this, &ReportTemplateDetailPage::_save);
    layout->addWidget(m_appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // Makes the field for one column and registers it in m_fields. The column name serves three
    // purposes: the key for the stored text, the object name of the widget and the key under which
    // _build saves. A misspelt name would therefore read and write the wrong column without a
    // compile error. More than one line switches the field to multiline input.
    const auto field = [&](const QString &templateColumn, const QString &label, int lines,
                           const QString &hint = QString()) -> QWidget * {
        CustomTextField::Config config;
        config.label = label;
        config.maxLines = lines;
        if (lines > 1)
            config.keyboardType = CustomTextField::KeyboardType::Multiline;
        if (!hint.isEmpty())
            config.hint = hint;
        config.text = stored.text(templateColumn);
        auto *f = new CustomTextField(config);
        f->setObjectName(templateColumn);
        m_fields.emplace_back(templateColumn, f);
        return f;
    };

    // The braced list evaluates its field() calls from left to right, so m_fields gets the columns
    // in the order in which they appear on screen. Only this section starts open.
    column->addWidget(_section(
        l10n.generalSection(), true,
        {field("type_rapport", l10n.reportType(), 1, QStringLiteral("bijv. ~Dravik_SCOPE_8_PI")),
         field("rapporttitel", l10n.reportTitleField(), 1), field("subtitel", l10n.reportSubtitle(), 1)}));
    column->addWidget(_section(QStringLiteral("Inleiding, getoets aan, uitgevoerd volgens, Eindbeoordeling"),
                               false,
                               {field("inleiding", l10n.inleidingTitle(), 8),
                                field("tekst_rapport_verklaring", l10n.finalAssessment(), 6),
                                field("herstel_verklaring", l10n.herstelVerklaring(), 6),
                                field("eindbeoordeling_oke", QStringLiteral("Eindbeoordeling_OKE"), 6),
                                field("volgend_inspectie", QStringLiteral("Volgende inspectie"), 1),
                                field("inspectie_uitgevoerd_volgens", l10n.inspectieUitgevoerdVolgens(), 4),
                                field("elektrisch_materieel_getoetst", l10n.elektrischMaterieelGetoetst(), 4),
                                field("inleiding_toelichting", l10n.inleidingToelichting(), 4)}));
    column->addWidget(_section(l10n.visualInspectionText(), false,
                               {field("visuele_inspectie_titel", l10n.visualInspectionTitle(), 1),
                                field("visuele_inspectie", l10n.visualInspectionText(), 8),
                                field("visuele_inspectie_toelichting", l10n.visualInspectionNote(), 4)}));
    column->addWidget(_section(l10n.measurementsText(), false,
                               {field("metingen_titel", l10n.measurementsTitle(), 1),
                                field("metingen", l10n.measurementsText(), 8),
                                field("metingen_toelichting", l10n.measurementsNote(), 4)}));
    column->addWidget(
        _section(l10n.additionalResearchText(), false,
                 {field("aanvullend_onderzoek_titel", l10n.additionalResearchTitle(), 1),
                  field("aanvullend_onderzoek", l10n.additionalResearchText(), 8),
                  field("aanvullend_onderzoek_toelichting", l10n.additionalResearchNote(), 4)}));
    column->addWidget(
        _section(l10n.list4Text(), false,
                 {field("lijst4_titel", l10n.list4Title(), 1), field("lijst4", l10n.list4Text(), 8),
                  field("lijst4_toelichting", l10n.list4Note(), 4)}));
    column->addWidget(_section(l10n.rejectionCriteria(), false,
                               {field("vinklijst_afkeuringscriteria", l10n.classification(), 6)}));
    column->addWidget(
        _section(QStringLiteral("Melding gevaarlijke situatie"), false,
                 {field("melding_gevaarlijke_situatie", QStringLiteral("Melding gevaarlijke situatie"), 6)}));
    m_modules = new ModuleTickList(m_hiddenModules);
    m_modules->setObjectName(QStringLiteral("moduleTickList"));
    // Keeps m_hiddenModules equal to the ticks at all times, so _build needs no access to the
    // widget. If the user never touches the list, the keys parsed from the stored template are
    // saved again.
    connect(m_modules, &ModuleTickList::changed, this,
            [this](const QStringList &keys) { m_hiddenModules = keys; });
    column->addWidget(_section(QStringLiteral("Onderdelen tonen/verbergen"), false, {m_modules}));

    column->addSpacing(24);
    m_save = new QPushButton(l10n.save(), body);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &ReportTemplateDetailPage::_save);
    column->addWidget(m_save);
    column->addStretch(1);
    // The body goes into the scroll area only after its layout is in place, as QScrollArea
    // requires. From here the scroll area owns body and everything in it.
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
}

// Makes one collapsible card and returns it without a parent; the caller's layout takes ownership
// when the card is added. The controls are likewise adopted by the content widget. Collapsing only
// hides the content, so fields in a closed section keep their text and are still saved.
QWidget *ReportTemplateDetailPage::_section(const QString &title, bool open, const QList<QWidget *> &controls)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("sectionCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card's object name, so the border stays on the card. A plain QFrame
    // rule would also reach frames and labels inside it.
    card->setStyleSheet(
        AppTheme::css(u"QFrame#sectionCard { border: 1px solid @divider; border-radius: 12px; }"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(8, 4, 8, 8);
    auto *header = new QToolButton(card);
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setText(title);
    header->setCheckable(true);
    header->setChecked(open);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    header->setAutoRaise(true);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setStyleSheet(
        QStringLiteral("QToolButton { font-weight: bold; font-size: 15px; text-align: left; "
                       "padding: 10px 4px; border: none; }"));
    layout->addWidget(header);
    auto *content = new QWidget(card);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(4, 4, 4, 4);
    contentLayout->setSpacing(12);
    for (QWidget *control : controls)
        contentLayout->addWidget(control);
    content->setVisible(open);
    layout->addWidget(content);
    // The toggle is connected after setChecked, so the opening state is set by hand above and does
    // not pass through this handler. Header and content belong to the same card, and the
    // connection ends when either is destroyed, so the captured pointers stay valid while it can
    // run.
    connect(header, &QToolButton::toggled, content, [header, content](bool expanded) {
        content->setVisible(expanded);
        header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    });
    // The headers are collected in the order of the _section calls, which the constructor makes
    // from top to bottom.
    m_sectionHeaders.append(header);
    return card;
}

// Searches m_fields one by one for the exact column name. Gives nullptr for a name without a text
// field, such as "hidden_modules", so callers must check.
CustomTextField *ReportTemplateDetailPage::field(const QString &column) const
{
    for (const auto &[name, f] : m_fields)
        if (name == column)
            return f;
    return nullptr;
}

// Collects the form into a row map and lets the model build itself from that, without changing the
// page. Only the id, the columns in m_fields and hidden_modules enter the map; a new text column
// needs a field in the constructor to be carried along.
ReportTemplate ReportTemplateDetailPage::_build() const
{
    RowMap map;
    // The id is what ties an update to its existing record. A new template has none, so the key is
    // left out of the map.
    if (m_template && m_template->id())
        map.insert(QStringLiteral("id"), *m_template->id());
    // A column in kTrimmed loses its outer blanks: " PI " in type_rapport is stored as "PI". The
    // same text in inleiding keeps both blanks, and line breaks at the end of long texts are kept
    // too.
    for (const auto &[column, f] : m_fields)
        map.insert(column, kTrimmed.contains(column) ? f->text().trimmed() : f->text());
    // The keys become one comma-separated text, for example "a" and "b" become "a,b", which the
    // constructor splits again through parseHiddenModules. A key must therefore not contain a
    // comma.
    map.insert(QStringLiteral("hidden_modules"), m_hiddenModules.join(QLatin1Char(',')));
    return ReportTemplate::fromMap(map);
}

void ReportTemplateDetailPage::_save()
{
    // The template is built once before the store call, so what is stored is the form as it stood
    // at the click.
    const ReportTemplate built = _build();
    // When storing fails the page stays open with everything the user typed, so that saving can be
    // tried again. Only a successful store reaches the pop below.
    if (!guarded(this, lcReportTemplate, "Rapport tekst niet opgeslagen:", [&] {
            if (isNew())
                m_db.reportSettings().insertReportTemplate(built);
            else
                m_db.reportSettings().updateReportTemplate(built);
        }))
        return;
    // The true value tells the list page to reload; closing in another way must not deliver it.
    // Without a navigator the data is stored and the page simply stays.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(QVariant(true));
}
