/*
 * Shows the company's inspectors and measuring instruments as cards and lets the user add, edit
 * and delete them. build makes the empty lists and must run before show or any refresh, which fill
 * them. Cards are not updated in place: after a stored change the list is read from the database
 * again and its cards are made anew. The two lists are linked, because an instrument's subtitle
 * names its inspector, so a change of inspectors rebuilds both.
 */
#include "screens/settings/company_staff_section.h"

#include "l10n/app_localizations.h"
#include "screens/settings/inspector_detail_page.h"
#include "screens/shared/import_page_support.h"
#include "screens/switchboards/measurement_instrument_page.h"
#include "services/database/company_store.h"
#include "services/database/stores.h"
#include "widgets/app_theme.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

// Only declared here; the definition is in company_details_page.cpp. Defining it again would give
// the linker two of them.
Q_DECLARE_LOGGING_CATEGORY(lcCompanyDetails)

namespace {

const QColor kRed = AppTheme::color(u"red500");
const QString kGreyNote = AppTheme::css(u"color: @textSecondary; font-size: 12px;");

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

// Returns the widgets in layout order and skips spacers and nested layouts, whose items have no
// widget. A null layout, as before build, gives an empty list.
QList<QWidget *> widgetsOf(QVBoxLayout *layout)
{
    QList<QWidget *> out;
    if (!layout)
        return out;
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget *w = layout->itemAt(i)->widget())
            out.append(w);
    }
    return out;
}

// takeAt(0) removes the first item and moves the rest up, so the index stays 0 until null ends the
// loop. The click on a card's delete button can lead here, so the card must outlive its own
// signal: deleteLater waits for the event loop. Until then the card is still a child of the
// content widget, which is why it is hidden. The layout item itself is ours after takeAt and is
// deleted at once.
void clearLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// Opens an editor over the page; refresh runs when the editor answers that it stored something.
template <typename MakeEditor>
void openEditor(QWidget *page, MakeEditor makeEditor, std::function<void()> refresh)
{
    // The editor is made only when there is a navigator to receive it; otherwise none is created
    // and the click does nothing.
    if (Navigator *navigator = Navigator::of(page))
        navigator->push(makeEditor(), page, [refresh](const QVariant &answer) {
            // An empty answer converts to false, so closing the editor without a result leaves the
            // list alone.
            if (answer.toBool())
                refresh();
        });
}

} // namespace

// Kept outside the anonymous namespace because the company page uses it for its own notes. Plain
// text format keeps characters such as < from being read as markup.
QLabel *companyNote(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(kGreyNote);
    return label;
}

// The page is the QObject parent and so deletes this section. It also serves as the widget for
// navigation, questions and error messages.
CompanyStaffSection::CompanyStaffSection(Stores &db, QWidget *page) : QObject(page), m_db(db), m_page(page) {}

// Appends to the caller's column, so the place of the call decides where the section appears. It
// is meant to run once; another call would add a second set of headers and lists and redirect the
// members to it.
void CompanyStaffSection::build(QVBoxLayout *column, QWidget *content)
{
    const AppLocalizations &t = l10n();
    // Inspectors.
    column->addWidget(new SectionHeader(t.inspectorsSectionTitle(), nullptr, content));
    m_addInspector = new QPushButton(screenIcon(QStringLiteral("add")), t.addInspector(), content);
    m_addInspector->setObjectName(QStringLiteral("addInspectorButton"));
    m_addInspector->setProperty("variant", QStringLiteral("text"));
    connect(m_addInspector, &QPushButton::clicked, this, [this] { _addInspector(); });
    column->addWidget(m_addInspector, 0, Qt::AlignLeft);
    m_noInspectors = companyNote(t.noInspectorsAdded(), content, QStringLiteral("noInspectorsLabel"));
    column->addWidget(m_noInspectors);
    m_inspectorList = new QVBoxLayout;
    m_inspectorList->setSpacing(8);
    column->addLayout(m_inspectorList);

    // Measuring instruments.
    column->addWidget(new SectionHeader(t.measurementInstrumentsSectionTitle(), nullptr, content));
    m_addInstrument =
        new QPushButton(screenIcon(QStringLiteral("add")), t.addMeasurementInstrument(), content);
    m_addInstrument->setObjectName(QStringLiteral("addInstrumentButton"));
    m_addInstrument->setProperty("variant", QStringLiteral("text"));
    connect(m_addInstrument, &QPushButton::clicked, this, [this] { _addInstrument(); });
    column->addWidget(m_addInstrument, 0, Qt::AlignLeft);
    m_noInstruments =
        companyNote(t.noMeasurementInstrumentsAdded(), content, QStringLiteral("noInstrumentsLabel"));
    column->addWidget(m_noInstruments);
    m_instrumentList = new QVBoxLayout;
    m_instrumentList->setSpacing(8);
    column->addLayout(m_instrumentList);
}

void CompanyStaffSection::show(std::vector<CompanyInspector> inspectors,
                               std::vector<MeasurementInstrument> instruments)
{
    // Both lists are replaced before any card is made, because the instrument cards look up names
    // in m_inspectors.
    m_inspectors = std::move(inspectors);
    m_instruments = std::move(instruments);
    _rebuildInspectorCards();
    _rebuildInstrumentCards();
}

QList<QWidget *> CompanyStaffSection::inspectorCards() const
{
    return widgetsOf(m_inspectorList);
}

QList<QWidget *> CompanyStaffSection::instrumentCards() const
{
    return widgetsOf(m_instrumentList);
}

void CompanyStaffSection::_rebuildInspectorCards()
{
    clearLayout(m_inspectorList);
    m_noInspectors->setVisible(m_inspectors.empty());
    // The label's parent is the content widget given to build, so new cards become children of the
    // same widget that holds the list.
    QWidget *parent = m_noInspectors->parentWidget();
    for (const CompanyInspector &inspector : m_inspectors) {
        auto *card = new QFrame(parent);
        card->setObjectName(QStringLiteral("inspectorCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        // The selector names the card, so the labels and buttons inside it do not take over its
        // background and rounded corners.
        card->setStyleSheet(QStringLiteral("QFrame#inspectorCard { background: %1; border-radius: 12px; }")
                                .arg(AppTheme::colors().surfaceContainer.name()));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(16, 8, 8, 8);
        auto *title = new QLabel(inspector.name(), card);
        title->setObjectName(QStringLiteral("cardTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setStyleSheet(QStringLiteral("font-size: 15px;"));
        row->addWidget(title, 1);
        // The callbacks hold a copy of the inspector. A reference into m_inspectors would dangle
        // once a refresh replaces the list.
        addRowButton(row, card, QStringLiteral("editButton"), screenIcon(QStringLiteral("edit")), QString(),
                     this, [this, inspector] { _editInspector(inspector); });
        addRowButton(row, card, QStringLiteral("deleteButton"), screenIcon(QStringLiteral("delete"), kRed),
                     QString(), this, [this, inspector] { _deleteInspector(inspector); });
        m_inspectorList->addWidget(card);
    }
}

// Joins only the parts that are filled in: "A" and "B" give "A B", "B" alone gives "B" without a
// leading blank, and two empty parts give an empty title.
QString CompanyStaffSection::instrumentTitle(const MeasurementInstrument &instrument)
{
    QStringList parts;
    if (!instrument.fabrikant().isEmpty())
        parts << instrument.fabrikant();
    if (!instrument.model().isEmpty())
        parts << instrument.model();
    return parts.join(QLatin1Char(' '));
}

QString CompanyStaffSection::_inspectorNameForId(std::optional<qint64> id) const
{
    // Needed for correctness and not just speed: an empty id would compare equal to that of an
    // inspector without an id and return the wrong name. An id that matches nobody also gives an
    // empty text.
    if (!id)
        return QString();
    for (const CompanyInspector &inspector : m_inspectors) {
        if (inspector.id() == id)
            return inspector.name();
    }
    return QString();
}

// Builds up to two lines and leaves out what is empty, separators included. Serial number 123 and
// status "actief" without an inspector give "SN: 123 · actief"; without calibration texts there is
// no second line and no line break.
QString CompanyStaffSection::_buildInstrumentSubtitle(const MeasurementInstrument &instrument) const
{
    QStringList first;
    if (!instrument.serienummer().isEmpty())
        first << QStringLiteral("SN: ") + instrument.serienummer();
    if (const QString name = _inspectorNameForId(instrument.inspectorId()); !name.isEmpty())
        first << name;
    if (!instrument.status().isEmpty())
        first << instrument.status();
    QStringList second;
    if (!instrument.kalibratieDatum().isEmpty())
        second << QStringLiteral("Kal.: ") + instrument.kalibratieDatum();
    if (!instrument.herkalibratieDatum().isEmpty())
        second << QStringLiteral("Herk.: ") + instrument.herkalibratieDatum();
    QStringList lines;
    if (!first.isEmpty())
        lines << first.join(QStringLiteral(" \u00B7 "));
    if (!second.isEmpty())
        lines << second.join(QStringLiteral("   "));
    return lines.join(QLatin1Char('\n'));
}

// Depends on m_inspectors as well as m_instruments, so it must run again when either changes.
void CompanyStaffSection::_rebuildInstrumentCards()
{
    clearLayout(m_instrumentList);
    m_noInstruments->setVisible(m_instruments.empty());
    QWidget *parent = m_noInstruments->parentWidget();
    for (const MeasurementInstrument &instrument : m_instruments) {
        auto *card = new QFrame(parent);
        card->setObjectName(QStringLiteral("instrumentCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QStringLiteral("QFrame#instrumentCard { background: %1; border-radius: 12px; }")
                                .arg(AppTheme::colors().surfaceContainer.name()));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(16, 8, 8, 8);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QLabel(instrumentTitle(instrument), card);
        title->setObjectName(QStringLiteral("cardTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setStyleSheet(QStringLiteral("font-size: 15px;"));
        texts->addWidget(title);
        const QString subtitleText = _buildInstrumentSubtitle(instrument);
        auto *subtitle = new QLabel(subtitleText, card);
        subtitle->setObjectName(QStringLiteral("cardSubtitle"));
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setStyleSheet(kGreyNote);
        // An empty label would still take up a row, so the title would not sit alone in the card.
        subtitle->setVisible(!subtitleText.isEmpty());
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        addRowButton(row, card, QStringLiteral("editButton"), screenIcon(QStringLiteral("edit")), QString(),
                     this, [this, instrument] { _editInstrument(instrument); });
        addRowButton(row, card, QStringLiteral("deleteButton"), screenIcon(QStringLiteral("delete"), kRed),
                     QString(), this, [this, instrument] { _deleteInstrument(instrument); });
        m_instrumentList->addWidget(card);
    }
}

// ---- Inspectors and instruments ----

void CompanyStaffSection::_addInspector()
{
    // An empty optional opens the editor for a new inspector; _editInspector passes the existing
    // one to the same page.
    openEditor(
        m_page, [this] { return new InspectorDetailPage(std::nullopt, m_db); },
        [this] { _refreshInspectors(); });
}

void CompanyStaffSection::_editInspector(const CompanyInspector &inspector)
{
    openEditor(
        m_page, [this, inspector] { return new InspectorDetailPage(inspector, m_db); },
        [this] { _refreshInspectors(); });
}

void CompanyStaffSection::_deleteInspector(const CompanyInspector &inspector)
{
    // Refusing the question ends it here. So does an inspector without an id, since the store
    // deletes by id.
    if (!confirmed(m_page, l10n().deleteInspectorTitle(), l10n().deleteInspectorConfirm(inspector.name()),
                   l10n().delete_(), l10n().cancel()) ||
        !inspector.id())
        return;
    // The cards are refreshed only after a successful delete. An instrument that still carries the
    // removed id then shows no inspector name, because the lookup finds nobody.
    if (guarded(m_page, lcCompanyDetails, "deleting the inspector failed:", [&] {
            m_db.company().deleteCompanyInspector(*inspector.id());
        }))
        _refreshInspectors();
}

void CompanyStaffSection::_addInstrument()
{
    openEditor(
        m_page, [this] { return new MeasurementInstrumentPage(std::nullopt, m_db); },
        [this] { _refreshInstruments(); });
}

void CompanyStaffSection::_editInstrument(const MeasurementInstrument &instrument)
{
    openEditor(
        m_page, [this, instrument] { return new MeasurementInstrumentPage(instrument, m_db); },
        [this] { _refreshInstruments(); });
}

void CompanyStaffSection::_deleteInstrument(const MeasurementInstrument &instrument)
{
    if (!confirmed(m_page, l10n().deleteMeasurementInstrument(),
                   l10n().deleteInspectorConfirm(instrument.displayName()), l10n().delete_(),
                   l10n().cancel()) ||
        !instrument.id())
        return;
    // A failed delete leaves the list and its cards as they are.
    if (guarded(m_page, lcCompanyDetails, "deleting the instrument failed:", [&] {
            m_db.company().deleteMeasurementInstrument(*instrument.id());
        }))
        _refreshInstruments();
}

void CompanyStaffSection::_refreshInspectors()
{
    // The list is assigned only after the read has returned, so when it fails the old inspectors
    // and their cards remain.
    if (!guardedLoad(m_page, lcCompanyDetails, "reading the inspectors failed:", [&] {
            m_inspectors = m_db.company().getCompanyInspectors();
        }))
        return;
    _rebuildInspectorCards();
    // The instrument subtitles name the inspectors.
    _rebuildInstrumentCards();
}

void CompanyStaffSection::_refreshInstruments()
{
    // Rebuilds just the instrument cards, as the inspector cards show nothing about instruments.
    if (guardedLoad(m_page, lcCompanyDetails, "reading the instruments failed:", [&] {
            m_instruments = m_db.company().getAllMeasurementInstruments();
        }))
        _rebuildInstrumentCards();
}
