/*
 * Shows a form to add or edit a measuring instrument and stores the result through the company
 * store. The page starts on a spinner; _loadData then reads the inspectors, has _build make the
 * form as second page of the stack and fills in the values before showing it. The text fields are
 * kept in m_fields under names that _build, _loadData and _save must spell alike. The chosen
 * inspector lives in m_linkedId, not in the combo box, and _save takes it from there.
 */
#include "screens/switchboards/measurement_instrument_page.h"

#include "l10n/app_localizations.h"
#include "services/database/company_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "utils/natural_order.h"
#include "widgets/app_bar.h"
#include "widgets/busy_spinner.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/outlined_frame.h"
#include "widgets/section_header.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

Q_LOGGING_CATEGORY(lcInstrumentPage, "rovelin.instrumentpage")

MeasurementInstrumentPage::MeasurementInstrumentPage(std::optional<MeasurementInstrument> instrument,
                                                     Stores &database, QWidget *parent)
    : QWidget(parent), m_instrument(std::move(instrument)), m_db(database)
{
    setObjectName(QStringLiteral("measurementInstrumentPage"));
    const AppLocalizations &l10n = AppLocalizations::current();
    m_appBar = new AppBar(this);
    m_appBar->setTitle(isNew() ? l10n.addMeasurementInstrument() : l10n.editMeasurementInstrument());
    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_body->addWidget(loadingPage);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);
    // The reading starts from the event loop, after the constructor has returned. With this page
    // as context, the call falls away if the page is deleted before then.
    QTimer::singleShot(0, this, &MeasurementInstrumentPage::_loadData);
}

// Null for a name that _build did not add. The callers here count on a field being found, so a new
// name has to be added in _build first.
CustomTextField *MeasurementInstrumentPage::field(const QString &column) const
{
    for (const auto &[name, widget] : m_fields) {
        if (name == column)
            return widget;
    }
    return nullptr;
}

void MeasurementInstrumentPage::_loadData()
{
    // When the read does not succeed the form is not built: the stack is left on its first page
    // and no save button is added.
    if (!guardedLoad(this, lcInstrumentPage, "reading the inspectors failed:", [&] {
            m_inspectors = m_db.company().getCompanyInspectors();
        }))
        return;
    // Comes before the values, as setText below needs the fields to exist.
    _build();
    if (m_instrument) {
        const MeasurementInstrument &i = *m_instrument;
        const std::vector<std::pair<const char *, QString>> texts = {
            {"fabrikant", i.fabrikant()},
            {"model", i.model()},
            {"serienummer", i.serienummer()},
            {"registratienummer", i.registratienummer()},
            {"kalibratie_datum", i.kalibratieDatum()},
            {"herkalibratie_datum", i.herkalibratieDatum()},
            {"certificaatnummer", i.certificaatnummer()},
            {"kalibratie_frequentie", i.kalibratieFrequentie()},
            {"status", i.status()},
        };
        for (const auto &[column, text] : texts)
            field(QString::fromLatin1(column))->setText(text);
        m_linkedId = i.inspectorId();
    }
    // Comes after m_linkedId is set, as the entry shown is chosen by it.
    _fillInspectorChoice();
    m_loading = false;
    m_barSave = new QPushButton(AppLocalizations::current().save());
    m_barSave->setObjectName(QStringLiteral("appBarSaveButton"));
    m_barSave->setProperty("variant", QStringLiteral("text"));
    m_appBar->addActionWidget(m_barSave);
    connect(m_barSave, &QPushButton::clicked, this, &MeasurementInstrumentPage::_save);
    // The form is page 1 because the constructor added the spinner first.
    m_body->setCurrentIndex(1);
}

void MeasurementInstrumentPage::_build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    using KT = CustomTextField::KeyboardType;
    // Each call makes a field, files it under its name and puts it at the end of the column, so
    // the order of the calls is the order on the page. The name is the key for field() as well as
    // the object name.
    auto text = [&](const char *name, const QString &label, KT type = KT::Text,
                    const QString &hint = QString()) {
        CustomTextField::Config config;
        config.label = label;
        config.keyboardType = type;
        if (!hint.isEmpty())
            config.hint = hint;
        auto *widget = new CustomTextField(std::move(config), content);
        widget->setObjectName(QString::fromLatin1(name));
        m_fields.emplace_back(QString::fromLatin1(name), widget);
        column->addWidget(widget);
    };
    column->addWidget(new SectionHeader(l10n.measurementInstrumentsSectionTitle(), nullptr, content));
    text("fabrikant", l10n.manufacturer());
    text("model", l10n.instrumentModel());
    text("serienummer", l10n.serialNumber());
    text("registratienummer", l10n.registrationNumber());
    column->addWidget(new SectionHeader(l10n.calibrationSectionTitle(), nullptr, content));
    text("kalibratie_datum", l10n.calibrationDate(), KT::Text, QStringLiteral("dd-mm-jjjj"));
    text("herkalibratie_datum", l10n.recalibrationDate(), KT::Text, QStringLiteral("dd-mm-jjjj"));
    text("certificaatnummer", l10n.certificateNumber());
    text("kalibratie_frequentie", l10n.calibrationFrequency(), KT::Number);
    text("status", l10n.instrumentStatus(), KT::Text, QStringLiteral("bijv. Actief, Indicatief"));
    column->addWidget(new SectionHeader(l10n.inspectorsSectionTitle(), nullptr, content));

    auto *frame = new OutlinedFrame(l10n.linkedInspector(), content);
    m_inspectorChoice = new QComboBox(frame);
    m_inspectorChoice->setObjectName(QStringLiteral("inspectorChoice"));
    m_inspectorChoice->setFrame(false);
    m_inspectorChoice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A closed list ignores the wheel that was meant for the page.
    m_inspectorChoice->setFocusPolicy(Qt::StrongFocus);
    // StrongFocus takes the focus by Tab and click but not by wheel, so rolling over the list does
    // not give it the focus that eventFilter tests for.
    m_inspectorChoice->installEventFilter(this);
    frame->contentLayout()->addWidget(m_inspectorChoice, 1);
    // activated comes from the user's choice and not from setCurrentIndex, so filling the list
    // leaves m_linkedId alone. The first entry has an invalid QVariant as data, which becomes no
    // inspector.
    connect(m_inspectorChoice, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_inspectorChoice->itemData(index);
        m_linkedId = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
    column->addWidget(frame);

    column->addSpacing(24);
    m_save = new QPushButton(l10n.save(), content);
    m_save->setObjectName(QStringLiteral("saveButton"));
    connect(m_save, &QPushButton::clicked, this, &MeasurementInstrumentPage::_save);
    column->addWidget(m_save);
    column->addStretch(1);
    scroll->setWidget(content);
    m_body->addWidget(scroll);
}

void MeasurementInstrumentPage::_fillInspectorChoice()
{
    m_inspectorChoice->clear();
    m_inspectorChoice->addItem(AppLocalizations::current().noInspectorLinked(), QVariant());
    const std::vector<CompanyInspector> sorted =
        alfabetisch(m_inspectors, [](const CompanyInspector &i) { return i.name(); });
    for (const CompanyInspector &inspector : sorted) {
        // The id is stored as qint64 and looked up below as qint64, so that findData compares like
        // with like. An inspector without an id cannot be linked and is left out.
        if (inspector.id())
            m_inspectorChoice->addItem(inspector.name(), QVariant::fromValue<qint64>(*inspector.id()));
    }
    // An id that matches no inspector any more shows no entry, and is kept until another is chosen.
    int index = 0;
    // findData gives -1 when nothing matches: with 7 linked and only 3 and 5 in the list, index -1
    // leaves the box without an entry, while m_linkedId remains 7 and is saved again.
    if (m_linkedId)
        index = m_inspectorChoice->findData(QVariant::fromValue<qint64>(*m_linkedId));
    m_inspectorChoice->setCurrentIndex(index);
}

void MeasurementInstrumentPage::_save()
{
    // Until the form is built field() finds nothing, so saving waits for the load.
    if (m_loading)
        return;
    MeasurementInstrumentFields f;
    f.id = m_instrument ? m_instrument->id() : std::nullopt;
    f.inspectorId = m_linkedId;
    f.fabrikant = field(QStringLiteral("fabrikant"))->text().trimmed();
    f.model = field(QStringLiteral("model"))->text().trimmed();
    f.serienummer = field(QStringLiteral("serienummer"))->text().trimmed();
    f.registratienummer = field(QStringLiteral("registratienummer"))->text().trimmed();
    f.kalibratieDatum = field(QStringLiteral("kalibratie_datum"))->text().trimmed();
    f.herkalibratieDatum = field(QStringLiteral("herkalibratie_datum"))->text().trimmed();
    f.certificaatnummer = field(QStringLiteral("certificaatnummer"))->text().trimmed();
    f.kalibratieFrequentie = field(QStringLiteral("kalibratie_frequentie"))->text().trimmed();
    f.status = field(QStringLiteral("status"))->text().trimmed();
    const MeasurementInstrument instrument(f);
    // If guarded answers false the page is not closed here and the fields keep what was typed, so
    // the user can try again.
    if (!guarded(this, lcInstrumentPage, "saving the instrument failed:", [&] {
            if (isNew())
                m_db.company().insertMeasurementInstrument(instrument);
            else
                m_db.company().updateMeasurementInstrument(instrument);
        }))
        return;
    // The true is the result handed back for a finished save; without a Navigator around the page
    // nothing is closed.
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(QVariant(true));
}

bool MeasurementInstrumentPage::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the wheel from the box, and ignoring the event lets Qt offer it to the
    // parents, up to the scroll area. Both are needed: an event left accepted would end here. Once
    // the box has the focus, the wheel changes its choice as usual.
    if (watched == m_inspectorChoice && event->type() == QEvent::Wheel && !m_inspectorChoice->hasFocus()) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
