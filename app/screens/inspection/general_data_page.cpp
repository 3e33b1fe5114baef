/*
 * Loads one inspection's general data into a form and writes the whole record back after each
 * edit. The load is queued behind a spinner, creates or completes the stored record, builds the
 * form once and then fills fields, selections and chips from m_record. Edits run the other way:
 * text fields call _autoSave directly, while author, inspector and instrument choices first change
 * m_author, m_selectedNames or m_selectedIds. _autoSave merges those with the field texts into a
 * copy of m_record, and does nothing until both record and fields exist. On return from a page on
 * top, everything is read again.
 */
#include "screens/inspection/general_data_page.h"

#include "l10n/app_localizations.h"
#include "screens/shared/page_targets.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "utils/natural_order.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/chip.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/flow_layout.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/outlined_frame.h"
#include "widgets/page_return_watcher.h"
#include "widgets/postcode_plaats_fields.h"
#include "widgets/section_header.h"
#include "widgets/widget_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include <algorithm>

Q_LOGGING_CATEGORY(lcGeneralData, "rovelin.generaldata")

namespace {

const QString kGreyStyle = AppTheme::css(u"color: @textSecondary; font-size: 12px;");

// A field of the record: its name, how to read it and how to set it in a change set.
struct TextField
{
    // Doubles as the key of the widget in m_fields, so it must match the name that _build
    // registers.
    const char *name;
    const QString &(GeneralData::*get)() const;
    // An optional, so a change set can carry one field and leave the others unset, as _load does
    // for the final responsible.
    std::optional<QString> GeneralDataChanges::*set;
};

// Takes the text, the getter and the change member from one word: ROVELIN_FIELD(clientCity) gives
// "clientCity", &GeneralData::clientCity and &GeneralDataChanges::clientCity. A misspelt member
// fails to compile, but a name that differs from the one in _build goes unnoticed, because field()
// then answers null and the loops skip it.
#define ROVELIN_FIELD(n)                                                                                     \
    TextField                                                                                                \
    {                                                                                                        \
#n, &GeneralData::n, &GeneralDataChanges::n                                                          \
    }

// The 24 texts of the page, in the order of the form.
const std::vector<TextField> &textFields()
{
    // A new text needs an entry here and a matching text() or postcode() call in _build. With the
    // entry alone there is no widget to show it; with the widget alone the text is shown but
    // neither filled nor saved. Author, inspectors and instruments are absent because they are
    // choices with their own members.
    static const std::vector<TextField> fields = {
        ROVELIN_FIELD(clientCompany),
        ROVELIN_FIELD(clientAddress),
        ROVELIN_FIELD(clientPostalCode),
        ROVELIN_FIELD(clientCity),
        ROVELIN_FIELD(clientContact),
        ROVELIN_FIELD(clientPhone),
        ROVELIN_FIELD(clientEmail),
        ROVELIN_FIELD(installationResponsibleName),
        ROVELIN_FIELD(installationResponsiblePhone),
        ROVELIN_FIELD(inspectionAddressName),
        ROVELIN_FIELD(inspectionAddressStreet),
        ROVELIN_FIELD(inspectionAddressPostalCode),
        ROVELIN_FIELD(inspectionAddressCity),
        ROVELIN_FIELD(inspectionAddressContact),
        ROVELIN_FIELD(inspectionAddressPhone),
        ROVELIN_FIELD(inspectionAddressEmail),
        ROVELIN_FIELD(inspectorCompany),
        ROVELIN_FIELD(inspectorAddress),
        ROVELIN_FIELD(inspectorPostalCode),
        ROVELIN_FIELD(inspectorCity),
        ROVELIN_FIELD(inspectorPhone),
        ROVELIN_FIELD(inspectorEmail),
        ROVELIN_FIELD(inspectorContact),
        ROVELIN_FIELD(inspectorFinalResponsible),
    };
    return fields;
}

#undef ROVELIN_FIELD

QLabel *greyLabel(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Keeps QLabel from guessing the format and rendering a text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(kGreyStyle);
    return label;
}

} // namespace

// ---- Stored forms ----

QStringList GeneralDataPage::parseInspectors(const QString &stored)
{
    // Compiled once and shared by later calls. A run of separators counts as one: "A, B;;A" splits
    // into "A", " B" and "A", which end up as the list A, B.
    static const QRegularExpression separators(QStringLiteral("[,;\\r\\n]+"));
    QStringList names;
    for (const QString &piece : stored.split(separators)) {
        const QString name = piece.trimmed();
        // The comparison is case-sensitive, so two spellings of one name both pass here;
        // _takeSelections folds them when they match a company inspector.
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QList<qint64> GeneralDataPage::parseInstruments(const QString &stored)
{
    QList<qint64> ids;
    for (const QString &piece : stored.split(QLatin1Char(','))) {
        bool ok = false;
        // toLongLong clears ok for an empty or non-numeric piece. "3, 7,x,3" gives 3 and 7, and an
        // empty string, which splits into one empty piece, gives an empty list.
        const qint64 id = piece.trimmed().toLongLong(&ok);
        if (ok && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QString GeneralDataPage::instrumentLabel(const MeasurementInstrument &instrument)
{
    QStringList parts;
    if (!instrument.fabrikant().isEmpty())
        parts << instrument.fabrikant();
    if (!instrument.model().isEmpty())
        parts << instrument.model();
    // The serial number stands in only when both maker and model are empty; with one of the two
    // present, that one is the whole label.
    return parts.isEmpty() ? instrument.serienummer() : parts.join(QLatin1Char(' '));
}

QString GeneralDataPage::instrumentTooltip(const MeasurementInstrument &instrument,
                                           const std::vector<CompanyInspector> &inspectors)
{
    QStringList parts;
    if (!instrument.serienummer().isEmpty())
        parts << QStringLiteral("SN: ") + instrument.serienummer();
    // An instrument without an inspector skips the lookup. An id that matches nobody in the list,
    // or somebody with an empty name, adds no part to the tooltip.
    if (instrument.inspectorId()) {
        const auto found = std::find_if(inspectors.begin(), inspectors.end(), [&](const CompanyInspector &i) {
            return i.id() == instrument.inspectorId();
        });
        if (found != inspectors.end() && !found->name().isEmpty())
            parts << found->name();
    }
    if (!instrument.status().isEmpty())
        parts << instrument.status();
    // Joining only the parts that were found avoids stray separators: a serial number 12 and a
    // status "ok" without an inspector give "SN: 12 · ok".
    return parts.join(QStringLiteral(" · "));
}

// ---- Page ----

GeneralDataPage::GeneralDataPage(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_services(services), m_db(services.stores)
{
    setObjectName(QStringLiteral("generalDataPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(AppLocalizations::current().generalData());

    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    // Becomes index 0 of the stack and stays in view until _load switches to index 1, the form
    // added by _build.
    m_body->addWidget(loadingPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);

    // What another copy of this page opened on top stored is read again before this one writes.
    new PageReturnWatcher(this, [this] { _reloadAfterReturn(); });
    // Runs when control is back in the event loop, so the constructor does not wait for the
    // database. With the page as context object, the call is dropped if the page is destroyed
    // first.
    QTimer::singleShot(0, this, &GeneralDataPage::_loadData);
}

GeneralDataPage::~GeneralDataPage()
{
    // The child widgets are deleted later, in the QWidget destructor, so their texts can still be
    // read here. The stores must outlive the page because of this last write. If the load never
    // completed, _autoSave returns without writing.
    _autoSave();
}

CustomTextField *GeneralDataPage::field(const QString &name) const
{
    // m_fields is filled by _build, so before the first successful load every name gives null.
    for (const auto &[fieldName, widget] : m_fields) {
        if (fieldName == name)
            return widget;
    }
    return nullptr;
}

void GeneralDataPage::_loadData()
{
    guardedLoad(this, lcGeneralData, "loading the general data failed:", [&] { _load(); });
}

void GeneralDataPage::_load()
{
    const std::vector<CompanyInspector> inspectors = m_db.company().getCompanyInspectors();
    const std::vector<MeasurementInstrument> instruments = m_db.company().getAllMeasurementInstruments();
    const std::optional<CompanyDetails> company = m_db.company().getCompanyDetails();
    std::optional<GeneralData> record = m_db.generalSections().getGeneralData(m_inspectionId);

    // First visit: the record is created from the company details, if there are any, and stored at
    // once. From then on its texts belong to the inspection, and later changes to the company
    // details do not overwrite them.
    if (!record) {
        GeneralDataChanges c;
        if (company) {
            c.inspectorCompany = company->companyName();
            c.inspectorAddress = company->address();
            c.inspectorPostalCode = company->postalCode();
            c.inspectorCity = company->city();
            c.inspectorPhone = company->phone();
            c.inspectorEmail = company->email();
            c.inspectorContact = company->contactPerson();
            c.inspectorFinalResponsible = company->finalResponsible();
        }
        // A new inspection starts with every company inspector selected.
        QStringList names;
        for (const CompanyInspector &inspector : inspectors) {
            // Blank names are left out, since parseInspectors would drop them when reading the
            // list back.
            if (!inspector.name().trimmed().isEmpty())
                names << inspector.name();
        }
        c.inspectors = names.join(QStringLiteral(", "));
        // Read back after the insert so that m_record holds what the store holds, and not just the
        // local copy that was sent to it.
        m_db.generalSections().insertGeneralData(GeneralData(m_inspectionId).copyWith(c));
        record = m_db.generalSections().getGeneralData(m_inspectionId);
        if (!record)
            throw DatabaseException(QStringLiteral("De algemene gegevens konden niet worden gelezen."));
    } else if (record->inspectorFinalResponsible().isEmpty() && company &&
               !company->finalResponsible().isEmpty()) {
        // An existing record takes over just the final responsible, and only while its own is
        // empty. A field the user emptied is therefore filled again at the next load if the
        // company has a value; _reloadAfterReturn does not do this.
        GeneralDataChanges c;
        c.inspectorFinalResponsible = company->finalResponsible();
        record = record->copyWith(c);
        m_db.generalSections().updateGeneralData(*record);
    }

    // The members change only after all reads and writes above have succeeded, so an exception
    // leaves the page's previous state whole.
    m_inspectors = inspectors;
    m_instruments = instruments;
    m_record = record;
    // A repeated load reuses the existing widgets; building again would add a second form to the
    // stack and register each field twice.
    if (m_fields.empty())
        _build();
    // The order matters from here: _takeSelections matches names against m_inspectors, and the
    // three rebuilds draw from the selections it sets.
    _fillFields();
    _takeSelections();
    m_loading = false;
    _rebuildAuthor();
    _rebuildInspectorChips();
    _rebuildInstrumentChips();
    m_body->setCurrentIndex(1);
}

void GeneralDataPage::_build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("generalDataScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    // The new text is ignored because _autoSave reads all fields itself. The lambda holds only
    // `this`, by value, so copies kept by the widgets stay valid after _build returns; `text` and
    // `postcode` refer to locals and may only run inside this method.
    const auto save = [this](const QString &) { _autoSave(); };
    auto text = [&](const char *name, const QString &label,
                    CustomTextField::KeyboardType type = CustomTextField::KeyboardType::Text) {
        CustomTextField::Config config;
        config.label = label;
        config.keyboardType = type;
        config.onChanged = save;
        auto *widget = new CustomTextField(std::move(config), content);
        widget->setObjectName(QString::fromLatin1(name));
        // Registration makes the widget reachable for field(), and through it for filling and
        // saving. It also marks the form as built, because _load and _autoSave test whether
        // m_fields is empty.
        m_fields.emplace_back(QString::fromLatin1(name), widget);
        column->addWidget(widget);
    };
    auto postcode = [&](const char *postcodeName, const char *cityName) {
        auto *pair = new PostcodePlaatsFields(save, QString(), QString(), content);
        pair->postcodeField()->setObjectName(QString::fromLatin1(postcodeName));
        pair->plaatsField()->setObjectName(QString::fromLatin1(cityName));
        // Postcode and city share one widget but are registered as two fields, since the record
        // stores them as two texts.
        m_fields.emplace_back(QString::fromLatin1(postcodeName), pair->postcodeField());
        m_fields.emplace_back(QString::fromLatin1(cityName), pair->plaatsField());
        m_postcodeFields.push_back(pair);
        column->addWidget(pair);
    };
    using KT = CustomTextField::KeyboardType;

    column->addWidget(new SectionHeader(l10n.client(), nullptr, content));
    text("clientCompany", l10n.companyName());
    text("clientAddress", l10n.address());
    postcode("clientPostalCode", "clientCity");
    text("clientContact", l10n.contactPerson());
    text("clientPhone", l10n.phoneNumber(), KT::Phone);
    text("clientEmail", l10n.emailField(), KT::EmailAddress);

    column->addWidget(new SectionHeader(l10n.installationResponsible(), nullptr, content));
    text("installationResponsibleName", l10n.installationResponsible());
    text("installationResponsiblePhone", l10n.phoneNumber(), KT::Phone);

    column->addWidget(new SectionHeader(l10n.inspectionAddress(), nullptr, content));
    text("inspectionAddressName", l10n.name());
    text("inspectionAddressStreet", l10n.address());
    postcode("inspectionAddressPostalCode", "inspectionAddressCity");
    text("inspectionAddressContact", l10n.contactPerson());
    text("inspectionAddressPhone", l10n.phoneNumber(), KT::Phone);
    text("inspectionAddressEmail", l10n.emailField(), KT::EmailAddress);

    column->addWidget(new SectionHeader(l10n.inspectionCompany(), nullptr, content));
    text("inspectorCompany", l10n.companyNameField());
    text("inspectorAddress", l10n.address());
    postcode("inspectorPostalCode", "inspectorCity");
    text("inspectorPhone", l10n.phone(), KT::Phone);
    text("inspectorEmail", l10n.emailField(), KT::EmailAddress);
    text("inspectorContact", l10n.contactPerson());
    text("inspectorFinalResponsible", l10n.finalResponsible());

    // Author: a choice among the company inspectors, with a clear button inside the field.
    CustomDropdown::Config authorConfig;
    authorConfig.label = l10n.author();
    authorConfig.onChanged = [this](const QString &name) { _setAuthor(name); };
    m_authorDropdown = new CustomDropdown(std::move(authorConfig), content);
    m_authorDropdown->setObjectName(QStringLiteral("authorDropdown"));
    m_authorClear = new QToolButton(m_authorDropdown);
    m_authorClear->setObjectName(QStringLiteral("authorClearButton"));
    m_authorClear->setIcon(widgetIcon(QStringLiteral("clear")));
    m_authorClear->setIconSize(QSize(18, 18));
    m_authorClear->setAutoRaise(true);
    m_authorClear->setToolTip(QStringLiteral("Wissen"));
    m_authorClear->setCursor(Qt::PointingHandCursor);
    connect(m_authorClear, &QToolButton::clicked, this, [this] { _setAuthor(std::nullopt); });
    // The cast gives null when the combo box does not sit directly in an OutlinedFrame. In the
    // frame case, adding the button to the frame's layout also makes the frame its parent.
    if (auto *frame = qobject_cast<OutlinedFrame *>(m_authorDropdown->comboBox()->parentWidget())) {
        frame->contentLayout()->addWidget(m_authorClear);
        column->addWidget(m_authorDropdown);
    } else {
        // Beside the field when the field keeps its frame to itself.
        auto *row = new QHBoxLayout;
        row->addWidget(m_authorDropdown, 1);
        row->addWidget(m_authorClear);
        column->addLayout(row);
    }

    // Inspectors.
    column->addSpacing(8);
    column->addWidget(greyLabel(l10n.inspectors(), content, QStringLiteral("inspectorsLabel")));
    column->addSpacing(4);
    // The label and the chip area both stay in the column; _rebuildInspectorChips shows one and
    // hides the other, depending on whether the company has inspectors.
    m_noInspectors = greyLabel(l10n.noInspectorsFound(), content, QStringLiteral("noInspectorsLabel"));
    column->addWidget(m_noInspectors);
    m_inspectorChips = new QWidget(content);
    m_inspectorChips->setObjectName(QStringLiteral("inspectorChips"));
    m_inspectorFlow = new FlowLayout(m_inspectorChips);
    column->addWidget(m_inspectorChips);
    // Holds the selected names that match no company inspector. They get an area of their own
    // because their chips can only be removed, not switched on again.
    m_otherChips = new QWidget(content);
    m_otherChips->setObjectName(QStringLiteral("otherNameChips"));
    m_otherFlow = new FlowLayout(m_otherChips);
    m_otherFlow->setContentsMargins(0, 4, 0, 0);
    column->addWidget(m_otherChips);

    // Measuring instruments.
    column->addWidget(new SectionHeader(l10n.measurementInstrumentsSectionTitle(), nullptr, content));
    m_noInstruments =
        greyLabel(l10n.noMeasurementInstrumentsFound(), content, QStringLiteral("noInstrumentsLabel"));
    column->addWidget(m_noInstruments);
    m_instrumentChips = new QWidget(content);
    m_instrumentChips->setObjectName(QStringLiteral("instrumentChips"));
    m_instrumentFlow = new FlowLayout(m_instrumentChips);
    column->addWidget(m_instrumentChips);

    column->addSpacing(24);
    m_next = new QPushButton(l10n.next(), content);
    m_next->setObjectName(QStringLiteral("nextButton"));
    connect(m_next, &QPushButton::clicked, this, &GeneralDataPage::_onNext);
    column->addWidget(m_next);
    column->addStretch(1);

    scroll->setWidget(content);
    // Must be the second widget added to the stack, because _load selects the form by index 1.
    m_body->addWidget(scroll);
}

void GeneralDataPage::_fillFields()
{
    if (!m_record)
        return;
    for (const TextField &f : textFields()) {
        if (CustomTextField *widget = field(QString::fromLatin1(f.name)))
            widget->setText(((*m_record).*(f.get))());
    }
}

void GeneralDataPage::_takeSelections()
{
    if (!m_record)
        return;
    // An empty stored text means no author; _autoSave writes the same form back.
    m_author = m_record->inspectorAuthor().isEmpty() ? std::nullopt
                                                     : std::optional<QString>(m_record->inspectorAuthor());
    // A stored name that differs from a company inspector's only in letter case counts as that
    // inspector, so that it is not lost at the next save.
    m_selectedNames.clear();
    for (const QString &name : parseInspectors(m_record->inspectors())) {
        QString chosen = name;
        // An exact match is sought first because company names may differ only in case. With
        // inspectors "TESTER" and "Tester", a stored "Tester" stays as it is, while a stored
        // "tester" becomes "TESTER", the first match in the list.
        const bool exact = std::any_of(m_inspectors.begin(), m_inspectors.end(),
                                       [&](const CompanyInspector &i) { return i.name() == name; });
        if (!exact) {
            const auto other =
                std::find_if(m_inspectors.begin(), m_inspectors.end(), [&](const CompanyInspector &i) {
                    return i.name().compare(name, Qt::CaseInsensitive) == 0;
                });
            if (other != m_inspectors.end())
                chosen = other->name();
        }
        // Two stored spellings can end up as the same inspector, so duplicates are checked again
        // after the replacement.
        if (!m_selectedNames.contains(chosen))
            m_selectedNames.append(chosen);
    }
    // Ids are not checked against m_instruments. One whose instrument is no longer listed has no
    // chip, but stays selected and is written back at each save.
    m_selectedIds = parseInstruments(m_record->measurementInstruments());
}

QStringList GeneralDataPage::_orderedSelectedInspectors() const
{
    // Walks the company list instead of the selection, so the stored order does not depend on the
    // order of clicks. With company inspectors B, A and selected X, A, C, B the result is B, A, C,
    // X.
    QStringList ordered;
    QStringList companyNames;
    for (const CompanyInspector &inspector : m_inspectors) {
        companyNames << inspector.name();
        // The second test keeps a name single when two company inspectors share it.
        if (m_selectedNames.contains(inspector.name()) && !ordered.contains(inspector.name()))
            ordered << inspector.name();
    }
    QStringList others;
    for (const QString &name : m_selectedNames) {
        if (!companyNames.contains(name))
            others << name;
    }
    // QString compares by character code, so capitals come before small letters: "Z" sorts before
    // "a".
    std::sort(others.begin(), others.end());
    return ordered + others;
}

bool GeneralDataPage::_autoSave()
{
    // Without this guard, a page closed or edited before its load finished would have no record to
    // build on and no texts to write.
    if (!m_record || m_fields.empty())
        return false;
    GeneralDataChanges c;
    for (const TextField &f : textFields()) {
        // The whole form is collected on each save, not just the edited field. A text without a
        // widget stays unset in the change set.
        if (CustomTextField *widget = field(QString::fromLatin1(f.name)))
            c.*(f.set) = widget->text();
    }
    c.inspectorAuthor = m_author.value_or(QString());
    QStringList names;
    for (const QString &name : _orderedSelectedInspectors()) {
        if (!name.trimmed().isEmpty())
            names << name;
    }
    // The separator is one that parseInspectors splits at; its trimming removes the space again.
    c.inspectors = names.join(QStringLiteral(", "));
    QStringList ids;
    for (qint64 id : m_selectedIds)
        ids << QString::number(id);
    // Written without a space, for example "3,7", and read back by parseInstruments.
    c.measurementInstruments = ids.join(QLatin1Char(','));
    // Starting from m_record carries along the parts of the record that the change set does not
    // touch.
    const GeneralData updated = m_record->copyWith(c);
    if (!guarded(this, lcGeneralData, "saving the general data failed:", [&] {
            m_db.generalSections().updateGeneralData(updated);
        }))
        return false;
    // Reached only after a successful write, so after a failure m_record still matches the last
    // stored state and the next edit tries again with the full form.
    m_record = updated;
    return true;
}

void GeneralDataPage::_rebuildAuthor()
{
    QStringList options;
    for (const CompanyInspector &inspector : m_inspectors)
        options << inspector.name();
    // An author who is not among the company inspectors, for example one since removed, is added
    // as an extra option so the dropdown can still show the stored choice.
    if (m_author && !options.contains(*m_author))
        options << *m_author;
    // The options go in before the value, so that the value is already among them when it is set.
    m_authorDropdown->setItems(options);
    m_authorDropdown->setValue(m_author);
    m_authorClear->setVisible(m_author.has_value());
}

void GeneralDataPage::_rebuildInspectorChips()
{
    m_noInspectors->setVisible(m_inspectors.empty());
    m_inspectorChips->setVisible(!m_inspectors.empty());
    m_inspectorFlow->clear();
    int index = 0;
    for (const CompanyInspector &inspector : m_inspectors) {
        const QString name = inspector.name();
        auto *chip = new FilterChip(name, m_selectedNames.contains(name), m_inspectorChips);
        chip->setObjectName(QStringLiteral("inspectorChip%1").arg(index++));
        // The name is captured by value because the loop variable is gone by the time the chip is
        // clicked.
        connect(chip, &FilterChip::clicked, this, [this, name](bool on) { _toggleInspector(name, on); });
        m_inspectorFlow->addWidget(chip);
    }

    // The same split into company names and others as in _orderedSelectedInspectors, so these
    // chips appear in the order in which the names are saved.
    QStringList companyNames;
    for (const CompanyInspector &inspector : m_inspectors)
        companyNames << inspector.name();
    QStringList others;
    for (const QString &name : m_selectedNames) {
        if (!companyNames.contains(name))
            others << name;
    }
    std::sort(others.begin(), others.end());
    m_otherFlow->clear();
    index = 0;
    for (const QString &name : others) {
        auto *chip = new InputChip(name, m_otherChips);
        chip->setObjectName(QStringLiteral("otherNameChip%1").arg(index++));
        connect(chip, &InputChip::deleted, this, [this, name] {
            // The chip goes with the rebuild: leave its signal first.
            QTimer::singleShot(0, this, [this, name] { _toggleInspector(name, false); });
        });
        m_otherFlow->addWidget(chip);
    }
    // Hides the whole area when it is empty, so its top margin takes no room in the form.
    m_otherChips->setVisible(!others.isEmpty());
}

void GeneralDataPage::_rebuildInstrumentChips()
{
    m_noInstruments->setVisible(m_instruments.empty());
    m_instrumentChips->setVisible(!m_instruments.empty());
    m_instrumentFlow->clear();
    for (const MeasurementInstrument &instrument : m_instruments) {
        // The selection is stored as ids, so an instrument without one could not be remembered and
        // gets no chip. The check also makes the dereference below valid.
        if (!instrument.id())
            continue;
        const qint64 id = *instrument.id();
        auto *chip =
            new FilterChip(instrumentLabel(instrument), m_selectedIds.contains(id), m_instrumentChips);
        chip->setObjectName(QStringLiteral("instrumentChip%1").arg(id));
        chip->setToolTip(instrumentTooltip(instrument, m_inspectors));
        connect(chip, &FilterChip::clicked, this, [this, id](bool on) { _toggleInstrument(id, on); });
        m_instrumentFlow->addWidget(chip);
    }
}

void GeneralDataPage::_toggleInspector(const QString &name, bool on)
{
    if (on) {
        if (!m_selectedNames.contains(name))
            m_selectedNames.append(name);
    } else {
        m_selectedNames.removeAll(name);
    }
    // A filter chip shows its own state; only the other names need a rebuild.
    QStringList companyNames;
    for (const CompanyInspector &inspector : m_inspectors)
        companyNames << inspector.name();
    // For a company inspector, a rebuild would replace the very chip whose click is still being
    // handled. The removal of another name arrives through a zero timer, when its chip has already
    // left its signal.
    if (!companyNames.contains(name))
        _rebuildInspectorChips();
    // Follows the change to m_selectedNames, because _autoSave reads the selection from there and
    // not from the chips.
    _autoSave();
}

void GeneralDataPage::_toggleInstrument(qint64 id, bool on)
{
    if (on) {
        if (!m_selectedIds.contains(id))
            m_selectedIds.append(id);
    } else {
        m_selectedIds.removeAll(id);
    }
    // No rebuild is needed, since the clicked chip already shows its new state.
    _autoSave();
}

void GeneralDataPage::_setAuthor(const std::optional<QString> &author)
{
    // An empty choice and the clear button's nullopt both become "no author", so the clear button
    // is visible exactly when there is a name to clear.
    m_author = author && !author->isEmpty() ? author : std::nullopt;
    _rebuildAuthor();
    _autoSave();
}

void GeneralDataPage::_onNext()
{
    // A failed save keeps the user on this page, with the entered texts still in the fields. After
    // a successful one, the next page finds the current data in the store.
    if (!_autoSave())
        return;
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(PageTargets::of(m_services)
                            .modulePage(ModulePage::inspectionDetails, m_inspectionId, m_services));
}

void GeneralDataPage::_reloadAfterReturn()
{
    // Before the first load has finished there is nothing to refresh; that load reads the current
    // data itself.
    if (m_loading || !m_record)
        return;
    try {
        // Read into locals first, so a failing read leaves lists and record as they were and not
        // half replaced.
        const std::vector<CompanyInspector> inspectors = m_db.company().getCompanyInspectors();
        const std::vector<MeasurementInstrument> instruments = m_db.company().getAllMeasurementInstruments();
        const std::optional<GeneralData> record = m_db.generalSections().getGeneralData(m_inspectionId);
        // Unlike _load, this creates no record when none is found; the page keeps what it has.
        if (!record)
            return;
        m_inspectors = inspectors;
        m_instruments = instruments;
        m_record = record;
    } catch (const std::exception &e) {
        showFailure(this, lcGeneralData, "reading the general data again failed:", e, loadFailedPhrase());
        return;
    }
    // Since _autoSave writes all fields, texts left from before the return would overwrite newer
    // stored ones at the next edit. As in _load, the selections are taken before the chips are
    // drawn.
    _fillFields();
    _takeSelections();
    _rebuildAuthor();
    _rebuildInspectorChips();
    _rebuildInstrumentChips();
}
