/*
 * Lets the user view and edit the final assessment of one inspection: a conclusion, a table with
 * the number of defects per classification code, a text about the next inspection, and two
 * signatories with date and signature. Loading reads the database first, then builds the form and
 * fills it, and sets m_record near the end; until then saving does nothing. After that, typed
 * text, picked inspectors, dates and terms, and saved or cleared signatures go back through
 * _autoSave, which composes the record from the fields and the two signature strings. The pickers
 * run their own event loop, so the page checks that it still exists before it uses an answer.
 */
#include "screens/inspection/eindbeoordeling_page.h"

#include "l10n/app_localizations.h"
#include "models/defect.h"
#include "models/standard.h"
#include "screens/shared/detail_view_support.h"
#include "services/database/company_store.h"
#include "services/database/defects_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/standards_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/guarded.h"
#include "widgets/screen_icons.h"
#include "widgets/section_header.h"
#include "widgets/signature_pad.h"
#include "widgets/snack_bar.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

Q_LOGGING_CATEGORY(lcEindbeoordeling, "rovelin.eindbeoordeling")

namespace {

// Used both to read and to write the signatories' dates, so a picked date can be read again later:
// 3 May 2024 is "03-05-2024".
const QString kDateFormat = QStringLiteral("dd-MM-yyyy");

// The table header and the non-zero counts take their colour from here. An unknown code gets the
// same grey as "Gr", so the lookup has no failure case.
QColor codeColor(const QString &code)
{
    static const QMap<QString, QColor> colors = {
        {QStringLiteral("Rd"), QColor(0xEF5350)}, {QStringLiteral("Or"), QColor(0xFF9800)},
        {QStringLiteral("Ge"), QColor(0xFFEE58)}, {QStringLiteral("Bl"), QColor(0x42A5F5)},
        {QStringLiteral("Pa"), QColor(0xAB47BC)}, {QStringLiteral("Gr"), QColor(0x9E9E9E)},
    };
    return colors.value(code, QColor(0x9E9E9E));
}

// Writes a colour in style sheet notation, with alpha from 0 to 255. Red 0xEF5350 with alpha 40
// becomes "rgba(239, 83, 80, 40)", a light tint of the same colour.
QString rgba(const QColor &c, int alpha = 255)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QLabel *cell(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    // The border is appended to the caller's style, so that style must be empty or end with a
    // semicolon.
    label->setStyleSheet(style + AppTheme::css(u" border: 0.5px solid @divider; padding: 6px;"));
    return label;
}

// The signature stored as Base64 PNG, as an image; null when it cannot be read.
QPixmap signaturePixmap(const QString &base64)
{
    QPixmap pixmap;
    // The format is fixed to PNG. When the bytes do not load, the pixmap stays null and is
    // returned like that.
    pixmap.loadFromData(QByteArray::fromBase64(base64.toLatin1()), "PNG");
    return pixmap;
}

} // namespace

// Returns the row of the chosen inspector, which is also the index in `inspectors` because the
// rows are added in that order. Cancelling gives no value.
std::optional<int> EindbeoordelingPage::askInspector(QWidget *context,
                                                     const std::vector<CompanyInspector> &inspectors)
{
    QDialog dialog(context ? context->window() : nullptr);
    dialog.setObjectName(QStringLiteral("kiesInspecteurDialog"));
    dialog.setWindowTitle(QStringLiteral("Kies inspecteur"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *title = new QLabel(QStringLiteral("Kies inspecteur"), &dialog);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    layout->addWidget(title);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("inspectorList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setIconSize(QSize(24, 24));
    for (const CompanyInspector &inspector : inspectors) {
        const bool signed_ = !inspector.handtekening().isEmpty();
        auto *item = new QListWidgetItem(
            signed_ ? screenIcon(QStringLiteral("pen"), AppTheme::color(u"accent"))
                    : screenIcon(QStringLiteral("person"), AppTheme::color(u"grey500")),
            signed_ ? inspector.name() + QStringLiteral("\nhandtekening opgeslagen") : inspector.name(),
            list);
        // A row with a stored signature has a second text line and needs the extra height.
        item->setSizeHint(QSize(item->sizeHint().width(), signed_ ? 48 : 36));
    }
    // The first row is preselected, so Enter works at once. In an empty list the current row stays
    // -1, which the check after exec() turns into no choice.
    list->setCurrentRow(0);
    layout->addWidget(list);
    // Activation covers the keyboard and clicking covers a single mouse click; either one accepts
    // the dialog, so it needs no OK button.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    QObject::connect(list, &QListWidget::itemClicked, &dialog, &QDialog::accept);
    // The height grows by 48 per inspector up to a limit: 3 inspectors give 264, and from 10 on it
    // stays at 600, where the list scrolls.
    dialog.resize(360, std::min(120 + int(inspectors.size()) * 48, 600));
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return list->currentRow();
}

// ---- Count table ----

ConstateringenTabel::ConstateringenTabel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("constateringenTabel"));
    setStyleSheet(AppTheme::css(u"#constateringenTabel { background: white; border: 1px solid @divider;"
                                " border-radius: 8px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    auto *title = new QLabel(QStringLiteral("Overzicht constateringen"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    layout->addWidget(title);
    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    int column = 0;
    // Each code gets one column, with its header in row 0 and its count in row 1. The count labels
    // are kept in m_counts by code, so that setCounts and countText can find them again.
    for (const QString &code : EindbeoordelingPage::countedCodes()) {
        const QColor color = codeColor(code);
        // White text would be hard to read on the yellow of "Ge", so that header gets dark ink.
        const QString ink =
            code == QLatin1String("Ge") ? AppTheme::css(u"@brown700") : QStringLiteral("white");
        grid->addWidget(cell(code,
                             QStringLiteral("font-weight: bold; font-size: 12pt; color: %1; background: %2;")
                                 .arg(ink, rgba(color)),
                             this),
                        0, column);
        m_counts.insert(code, cell(QStringLiteral("0"), QString(), this));
        grid->addWidget(m_counts.value(code), 1, column);
        grid->setColumnStretch(column, 1);
        ++column;
    }
    grid->addWidget(
        cell(QStringLiteral("Totaal"),
             AppTheme::css(u"font-weight: bold; font-size: 12pt; color: black; background: @grey200;"), this),
        0, column);
    // The total shares the map with the codes, so countText also answers for "Totaal".
    m_counts.insert(QStringLiteral("Totaal"), cell(QStringLiteral("0"), QString(), this));
    grid->addWidget(m_counts.value(QStringLiteral("Totaal")), 1, column);
    // The code columns share the spare width equally; the total column keeps the width that its
    // text needs.
    grid->setColumnStretch(column, 0);
    layout->addLayout(grid);
    // Gives the new labels their zero look, since the cells were created with only a border.
    setCounts({});
}

// Goes through the counted codes, not through the map: a missing code shows 0, and a key that is
// not a counted code is neither shown nor added to the total. With Rd 2 and Bl 1 the total is 3,
// and the other four columns show a grey 0.
void ConstateringenTabel::setCounts(const QMap<QString, int> &counts)
{
    int total = 0;
    for (const QString &code : EindbeoordelingPage::countedCodes()) {
        const int n = counts.value(code, 0);
        total += n;
        QLabel *label = m_counts.value(code);
        label->setText(QString::number(n));
        const QColor color = codeColor(code);
        // setStyleSheet replaces the whole style that the cell was created with, so the border and
        // padding have to be added again here.
        label->setStyleSheet(
            (n > 0 ? QStringLiteral("font-weight: bold; font-size: 14pt; color: %1; background: %2;")
                         .arg(rgba(color), rgba(color, 40))
                   : AppTheme::css(u"font-size: 14pt; color: @grey400; background: white;")) +
            AppTheme::css(u" border: 0.5px solid @divider; padding: 6px;"));
    }
    QLabel *totalLabel = m_counts.value(QStringLiteral("Totaal"));
    totalLabel->setText(QString::number(total));
    totalLabel->setStyleSheet(AppTheme::css(u"font-weight: bold; font-size: 14pt; background: @grey50;"
                                            " border: 0.5px solid @divider; padding: 6px 12px;"));
}

// Returns the text as displayed, or a null string for a code that has no column.
QString ConstateringenTabel::countText(const QString &code) const
{
    const QLabel *label = m_counts.value(code);
    return label ? label->text() : QString();
}

// ---- Signatory ----

SignatorySection::SignatorySection(int number, const std::function<void()> &onChanged,
                                   const std::function<void()> &onTapDate, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("signatory%1").arg(number));
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pickInspectorButton =
        new QPushButton(screenIcon(QStringLiteral("person_search"), AppTheme::color(u"accent")),
                        QStringLiteral("Kies inspecteur"), this);
    pickInspectorButton->setObjectName(QStringLiteral("pickInspectorButton"));
    pickInspectorButton->setProperty("variant", QStringLiteral("text"));
    column->addWidget(
        new SectionHeader(l10n.signatory() + QStringLiteral(" %1").arg(number), pickInspectorButton, this));

    // The helper refers to the constructor's onChanged only while the constructor runs. The
    // callback stored in the field copies it, because a reference would dangle once the
    // constructor returns.
    auto field = [this, column, &onChanged](const QString &label) {
        CustomTextField::Config config;
        config.label = label;
        config.onChanged = [onChanged](const QString &) { onChanged(); };
        auto *widget = new CustomTextField(std::move(config), this);
        column->addWidget(widget);
        return widget;
    };
    nameField = field(l10n.signatoryName());
    nameField->setObjectName(QStringLiteral("nameField"));
    functionField = field(l10n.signatoryFunction());
    functionField->setObjectName(QStringLiteral("functionField"));

    auto *calendar = new QLabel;
    calendar->setPixmap(screenIcon(QStringLiteral("calendar"), AppTheme::color(u"grey700")).pixmap(20, 20));
    CustomTextField::Config date;
    date.label = l10n.signatoryDate();
    date.hint = QStringLiteral("dd-mm-jjjj");
    // The date cannot be typed; it is set through the picker that onTapDate opens. That is why
    // this field gets no onChanged: the page saves after a date has been picked.
    date.readOnly = true;
    date.suffixIcon = calendar;
    date.onTap = onTapDate;
    dateField = new CustomTextField(std::move(date), this);
    dateField->setObjectName(QStringLiteral("dateField"));
    dateField->lineEdit()->setCursor(Qt::PointingHandCursor);
    column->addWidget(dateField);

    auto *label = new QLabel(l10n.signature(), this);
    label->setObjectName(QStringLiteral("signatureLabel"));
    label->setStyleSheet(AppTheme::css(u"color: @grey700; font-size: 12px; margin-top: 8px;"));
    column->addWidget(label);

    buildSignatureStack({l10n.signHere(), l10n.save(), l10n.clearSignature()}, this);
    column->addWidget(signatureStack);
}

// An empty string shows the pad to sign on, anything else shows the saved side. The string decides
// this, not whether the image could be decoded.
void SignatorySection::showSignature(const QString &base64Png)
{
    if (base64Png.isEmpty()) {
        showPad();
        return;
    }
    showSaved(signaturePixmap(base64Png));
}

bool SignatorySection::showsSavedSignature() const
{
    return showsSaved();
}

// ---- Term dialog ----

InspectieTermijnDialog::InspectieTermijnDialog(const QStringList &bases, QWidget *parent)
    : QDialog(parent ? parent->window() : nullptr)
{
    setObjectName(QStringLiteral("inspectieTermijnDialog"));
    setWindowTitle(QStringLiteral("Inspectie termijn"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Inspectie termijn"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Inspectie termijn volgens:"), this));
    // The bases and the years are two separate groups, so choosing in one does not clear the
    // choice in the other.
    m_bases = new QButtonGroup(this);
    m_bases->setExclusive(true);
    // Without bases there is no radio button to check, so basis() stays empty, "Toepassen" stays
    // disabled, and the dialog can only be cancelled.
    if (bases.isEmpty()) {
        auto *none = new QLabel(
            QStringLiteral("Geen items ingesteld bij Standaarden > Inspectie termijn volgens."), this);
        none->setObjectName(QStringLiteral("noBasesLabel"));
        none->setStyleSheet(QStringLiteral("font-style: italic;"));
        none->setWordWrap(true);
        layout->addWidget(none);
    }
    int id = 0;
    for (const QString &basis : bases) {
        auto *radio = new QRadioButton(basis, this);
        m_bases->addButton(radio, id++);
        layout->addWidget(radio);
    }
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Termijn:"), this));
    auto *tiles = new QHBoxLayout;
    m_years = new QButtonGroup(this);
    m_years->setExclusive(true);
    // Each tile's id in the group is its number of years, 1 to 5, so years() can return the
    // checked id as it is.
    for (int years = 1; years <= 5; ++years) {
        auto *tile = new QPushButton(QStringLiteral("%1 j").arg(years), this);
        tile->setObjectName(QStringLiteral("termTile%1").arg(years));
        tile->setCheckable(true);
        tile->setFixedSize(52, 52);
        tile->setStyleSheet(
            AppTheme::css(u"QPushButton { background: @grey200; color: @textPrimary; border-radius: 6px;"
                          " padding: 0; font-size: 14px; }"
                          "QPushButton:checked { background: @accent; color: white; }"
                          "QPushButton:focus { border: 2px solid @accentDark; }"));
        m_years->addButton(tile, years);
        tiles->addWidget(tile);
    }
    tiles->addStretch(1);
    layout->addLayout(tiles);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuleren"), this);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_apply = new QPushButton(QStringLiteral("Toepassen"), this);
    m_apply->setProperty("variant", QStringLiteral("text"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_bases, &QButtonGroup::idClicked, this, &InspectieTermijnDialog::_update);
    connect(m_years, &QButtonGroup::idClicked, this, &InspectieTermijnDialog::_update);
    // Nothing is checked yet, so this first call disables "Toepassen"; later clicks in either
    // group evaluate it again.
    _update();
}

std::optional<QString> InspectieTermijnDialog::basis() const
{
    QAbstractButton *checked = m_bases->checkedButton();
    return checked ? std::optional<QString>(checked->text()) : std::nullopt;
}

// checkedId() is -1 as long as no tile is checked. The ids start at 1, so a positive id means that
// a choice was made.
std::optional<int> InspectieTermijnDialog::years() const
{
    const int id = m_years->checkedId();
    return id > 0 ? std::optional<int>(id) : std::nullopt;
}

void InspectieTermijnDialog::_update()
{
    m_apply->setEnabled(basis().has_value() && years().has_value());
}

// ---- Page ----

const QStringList &EindbeoordelingPage::countedCodes()
{
    // The order here is the column order of the table. The list also decides which defects _load
    // counts, so a new code needs an entry here and a colour in codeColor.
    static const QStringList codes = {QStringLiteral("Rd"), QStringLiteral("Or"), QStringLiteral("Ge"),
                                      QStringLiteral("Bl"), QStringLiteral("Pa"), QStringLiteral("Gr")};
    return codes;
}

// Reads the date at the start of a text. "1-3-2024 en 2-3-2024" gives day 1, month 3 and year
// 2024; single digits are accepted, but text that does not begin with a digit gives no value.
std::optional<CivilDate> EindbeoordelingPage::leesBasisDatum(const QString &text)
{
    // Day, month and year as runs of digits; what follows the year does not count. The runs are
    // bounded so that no number overflows.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,9})-([0-9]{1,9})-([0-9]{1,9})"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Adding 0 years sends the numbers through the same function that termijnTekst uses for the
    // term, so a result it rejects also counts as no date.
    return addYearsCarrying(m.captured(1).toLongLong(), m.captured(2).toLongLong(),
                            m.captured(3).toLongLong(), 0);
}

// Composes the text for the next-inspection field. The first sentence names the basis and the
// term; the second, with the due date, is added only when a base date can be read and the term can
// be added to it.
QString EindbeoordelingPage::termijnTekst(const QString &basis, int years,
                                          const std::optional<TitlePage> &titlePage)
{
    const QString zin = QStringLiteral("De inspectietermijn volgens ") + basis +
                        QStringLiteral(" vastgesteld op ") + QString::number(years) +
                        QStringLiteral(" jaar.");
    QString baseText;
    // The end date takes precedence whenever it is filled in. The start date is used only when the
    // end date is empty, not when the end date is unreadable.
    if (titlePage)
        baseText = !titlePage->inspectionDateEnd().isEmpty() ? titlePage->inspectionDateEnd()
                                                             : titlePage->inspectionDate();
    const std::optional<CivilDate> base = leesBasisDatum(baseText);
    if (!base)
        return zin;
    const std::optional<CivilDate> due = addYearsCarrying(base->day, base->month, base->year, years);
    if (!due)
        return zin;
    return zin + QStringLiteral(" De volgende inspectie moet voor ") + formatDdMmYyyy(*due) +
           QStringLiteral(" worden uitgevoerd.");
}

EindbeoordelingPage::EindbeoordelingPage(qint64 inspectionId, Stores &database, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_db(database)
{
    setObjectName(QStringLiteral("eindbeoordelingPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(AppLocalizations::current().finalAssessment());
    m_body = addAppBarAndLoadingStack(this, m_appBar);
    // Loading starts when control is back in the event loop, after the constructor has finished.
    // Because the page is the timer's context object, the call is dropped if the page is destroyed
    // first.
    QTimer::singleShot(0, this, &EindbeoordelingPage::_loadData);
}

// Writes the last state of the fields. The child widgets still exist here, since QWidget's
// destructor deletes them after this body; if loading never finished, _autoSave returns at once.
EindbeoordelingPage::~EindbeoordelingPage()
{
    _autoSave();
}

void EindbeoordelingPage::_loadData()
{
    guardedLoad(this, lcEindbeoordeling, "loading the final assessment failed:", [&] { _load(); });
}

// Does the database work before it touches the page. If one of these calls throws, the form is not
// built, m_record stays empty and nothing can be saved over the stored record.
void EindbeoordelingPage::_load()
{
    const std::vector<CompanyInspector> inspectors = m_db.company().getCompanyInspectors();
    const std::optional<TitlePage> titlePage = m_db.generalSections().getTitlePage(m_inspectionId);
    std::optional<FinalAssessment> record = m_db.generalSections().getFinalAssessment(m_inspectionId);
    // An inspection without a final assessment gets an empty one first. It is read back so that
    // m_record starts from what the store holds, and later saves can be updates.
    if (!record) {
        m_db.generalSections().insertFinalAssessment(FinalAssessment(m_inspectionId));
        record = m_db.generalSections().getFinalAssessment(m_inspectionId);
        if (!record)
            throw DatabaseException(QStringLiteral("De eindbeoordeling kon niet worden gelezen."));
    }
    QMap<QString, int> counts;
    // Defects with another classification are left out: Rd, Rd, Bl and one without a code give Rd
    // 2 and Bl 1.
    for (const Defect &defect : m_db.defects().getDefects(m_inspectionId)) {
        if (countedCodes().contains(defect.classification()))
            counts[defect.classification()] += 1;
    }

    m_inspectors = inspectors;
    m_titlePage = titlePage;
    m_counts = counts;
    m_sig1 = record->handtekening1();
    m_sig2 = record->handtekening2();
    _build();
    m_conclusion->setText(record->eindbeoordeling());
    m_next->setText(record->volgendInspectie());
    m_section1->nameField->setText(record->naam1());
    m_section1->functionField->setText(record->functie1());
    m_section1->dateField->setText(record->datum1());
    m_section2->nameField->setText(record->naam2());
    m_section2->functionField->setText(record->functie2());
    m_section2->dateField->setText(record->datum2());
    m_table->setCounts(counts);
    // Set only after the fields are filled. With m_record still empty, a change callback during
    // the filling cannot save a half-filled form over the stored record.
    m_record = record;
    m_loading = false;
    // Index 0 is the loading page; the form that _build has just added is index 1.
    m_body->setCurrentIndex(1);
    m_section1->showSignature(m_sig1);
    m_section2->showSignature(m_sig2);
}

void EindbeoordelingPage::_build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const DetailForm form =
        makeDetailForm(QStringLiteral("eindbeoordelingScroll"), 0, HorizontalScroll::never);
    QWidget *content = form.content;
    QVBoxLayout *column = form.column;
    // The callback ignores the new text, because _autoSave reads the fields itself.
    const auto save = [this](const QString &) { _autoSave(); };

    column->addWidget(new SectionHeader(l10n.finalAssessment(), nullptr, content));
    CustomTextField::Config conclusion;
    conclusion.label = l10n.finalAssessment();
    conclusion.maxLines = 6;
    conclusion.onChanged = save;
    m_conclusion = new CustomTextField(std::move(conclusion), content);
    m_conclusion->setObjectName(QStringLiteral("conclusionField"));
    column->addWidget(m_conclusion);

    column->addSpacing(8);
    m_table = new ConstateringenTabel(content);
    column->addWidget(m_table);
    column->addSpacing(8);

    m_termButton = new QToolButton;
    m_termButton->setObjectName(QStringLiteral("termButton"));
    m_termButton->setIcon(screenIcon(QStringLiteral("calendar")));
    m_termButton->setIconSize(QSize(20, 20));
    m_termButton->setAutoRaise(true);
    m_termButton->setToolTip(QStringLiteral("Inspectie termijn berekenen"));
    connect(m_termButton, &QToolButton::clicked, this, &EindbeoordelingPage::_showInspectieTermijnPicker);
    CustomTextField::Config next;
    next.label = l10n.nextInspection();
    next.maxLines = 3;
    next.onChanged = save;
    next.suffixIcon = m_termButton;
    m_next = new CustomTextField(std::move(next), content);
    m_next->setObjectName(QStringLiteral("nextInspectionField"));
    column->addWidget(m_next);

    // The buttons and callbacks of a section capture its number by value, so the handlers below
    // serve both signatories and look up the right section and signature with it.
    for (int number : {1, 2}) {
        auto *section = new SignatorySection(
            number, [this] { _autoSave(); }, [this, number] { _pickDate(number); }, content);
        (number == 1 ? m_section1 : m_section2) = section;
        // The date field is read-only, so typing does nothing in it; the event filter lets the
        // keyboard open the date picker.
        section->dateField->lineEdit()->installEventFilter(this);
        connect(section->pickInspectorButton, &QPushButton::clicked, this,
                [this, number] { _pickInspector(number); });
        connect(section->padSaveButton, &QPushButton::clicked, this, [this, number] { _saveSig(number); });
        connect(section->clearSignatureButton, &QPushButton::clicked, this,
                [this, number] { _clearSig(number); });
        column->addSpacing(8);
        column->addWidget(section);
    }
    column->addStretch(1);
    form.scroll->setWidget(content);
    m_body->addWidget(form.scroll);
}

// Writes the current form to the database. Returns false when the page is not loaded yet or the
// update fails.
bool EindbeoordelingPage::_autoSave()
{
    if (!m_record || !m_conclusion)
        return false;
    FinalAssessmentChanges c;
    c.naam1 = m_section1->nameField->text();
    c.functie1 = m_section1->functionField->text();
    c.datum1 = m_section1->dateField->text();
    // The signature comes from the stored string, not from the pad, so strokes that the user has
    // not saved yet are not written.
    c.handtekening1 = m_sig1;
    c.naam2 = m_section2->nameField->text();
    c.functie2 = m_section2->functionField->text();
    c.datum2 = m_section2->dateField->text();
    c.handtekening2 = m_sig2;
    // The new record is a changed copy of m_record, so m_record itself stays as it was if the
    // update fails.
    const FinalAssessment updated = m_record->copyWith(m_conclusion->text(), m_next->text(), c);
    if (!guarded(this, lcEindbeoordeling, "saving the final assessment failed:", [&] {
            m_db.generalSections().updateFinalAssessment(updated);
        }))
        return false;
    // Reached only after a successful write, so m_record keeps matching what was last stored.
    m_record = updated;
    return true;
}

void EindbeoordelingPage::_showInspectieTermijnPicker()
{
    QStringList bases;
    if (!guardedLoad(this, lcEindbeoordeling, "reading the term bases failed:", [&] {
            for (const Standard &standard :
                 m_db.standards().getStandards(QStringLiteral("inspection_term_basis")))
                bases << standard.displayName();
        }))
        return;
    // exec() runs an event loop in which the page, and the dialog with its parent window, can be
    // destroyed. Both are therefore held by QPointer and tested before use.
    const QPointer<EindbeoordelingPage> self(this);
    QPointer<InspectieTermijnDialog> dialog = new InspectieTermijnDialog(bases, this);
    const int answer = dialog->exec();
    // The answers must be read before the dialog is deleted. If it is already gone they are empty,
    // and deleting a null pointer does nothing.
    const std::optional<QString> basis = dialog ? dialog->basis() : std::nullopt;
    const std::optional<int> years = dialog ? dialog->years() : std::nullopt;
    delete dialog.data();
    if (!self || answer != QDialog::Accepted || !basis || !years)
        return;
    // Replaces the whole text of the field, including what the user typed there. The due date is
    // based on the title page as it was read when this page loaded.
    m_next->setText(termijnTekst(*basis, *years, m_titlePage));
    _autoSave();
}

// Wraps askInspector for use with a list that may be empty: it then shows a message instead of an
// empty dialog. The result is a copy, so it does not depend on the list afterwards.
std::optional<CompanyInspector>
EindbeoordelingPage::pickInspector(QWidget *context, const std::vector<CompanyInspector> &inspectors)
{
    if (inspectors.empty()) {
        SnackBar::show(
            context,
            QStringLiteral(
                "Geen inspecteurs beschikbaar. Voeg eerst een inspecteur toe in Bedrijfsgegevens."),
            4s);
        return std::nullopt;
    }
    const QPointer<QWidget> self(context);
    const std::optional<int> chosen = askInspector(context, inspectors);
    // The context may have been destroyed while the dialog was open, so it is tested before the
    // index is used.
    if (!self || !chosen || *chosen < 0 || *chosen >= int(inspectors.size()))
        return std::nullopt;
    return inspectors.at(size_t(*chosen));
}

// Copies an inspector into a signatory. The name is always replaced, but an empty function or
// signature leaves what the signatory already has.
void EindbeoordelingPage::_pickInspector(int number)
{
    const std::optional<CompanyInspector> inspector = pickInspector(this, m_inspectors);
    if (!inspector)
        return;
    SignatorySection *section = this->section(number);
    section->nameField->setText(inspector->name());
    if (!inspector->functie().isEmpty())
        section->functionField->setText(inspector->functie());
    if (!inspector->handtekening().isEmpty()) {
        _storedSig(number) = inspector->handtekening();
        // Strokes on the pad are dropped, so they do not reappear when the signature is cleared
        // later and the pad comes back.
        section->pad->clear();
        section->showSignature(_storedSig(number));
    }
    _autoSave();
}

void EindbeoordelingPage::_pickDate(int number)
{
    SignatorySection *section = this->section(number);
    if (!section || !m_record)
        return;
    // The field is read strictly; anything else opens on today.
    const QDate stored = QDate::fromString(section->dateField->text(), kDateFormat);
    // An empty or differently written date is no error; picking a date replaces it, and cancelling
    // leaves the text as it is.
    const QDate initial = stored.isValid() ? stored : QDate::currentDate();
    const QPointer<EindbeoordelingPage> self(this);
    const std::optional<QDate> picked =
        DatePickerDialog::pick(this, initial, QDate(1980, 1, 1), QDate(2100, 1, 1));
    if (!self || !picked)
        return;
    section->dateField->setText(picked->toString(kDateFormat));
    _autoSave();
}

// Turns the drawing into the stored signature. An empty pad or an empty export stops here and
// leaves the stored signature unchanged.
void EindbeoordelingPage::_saveSig(int number)
{
    SignatorySection *section = this->section(number);
    if (!section || section->pad->isEmpty())
        return;
    const QString exported = section->pad->toBase64Png();
    if (exported.isEmpty())
        return;
    // The string has to be set before _autoSave runs, since that is where the save takes the
    // signature from.
    _storedSig(number) = exported;
    section->pad->clear();
    section->showSignature(exported);
    _autoSave();
}

void EindbeoordelingPage::_clearSig(int number)
{
    SignatorySection *section = this->section(number);
    if (!section)
        return;
    // With the string empty, _autoSave also empties the signature in the database, and
    // showSignature brings back the pad.
    _storedSig(number).clear();
    section->pad->clear();
    section->showSignature(QString());
    _autoSave();
}

// Opens the date picker from the keyboard when one of the two date fields has the focus: Space,
// Return or Enter without modifiers, or Alt+Down. Other keys, such as Tab, get their normal
// handling.
bool EindbeoordelingPage::eventFilter(QObject *watched, QEvent *event)
{
    // Besides selecting key presses, this makes the cast to QKeyEvent below valid and ensures that
    // both sections exist.
    if (event->type() == QEvent::KeyPress && m_section1 && m_section2) {
        const int number = watched == m_section1->dateField->lineEdit()   ? 1
                           : watched == m_section2->dateField->lineEdit() ? 2
                                                                          : 0;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool open =
            (key->modifiers() == Qt::NoModifier &&
             (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) ||
            (key->modifiers() == Qt::AltModifier && key->key() == Qt::Key_Down);
        if (number && open) {
            _pickDate(number);
            // The key is consumed, so the line edit and its parents do not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
