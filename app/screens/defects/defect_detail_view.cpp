/*
 * Loads one defect, shows it in a form and writes the whole row back after a change. The record in
 * memory holds what the dropdowns, chips and photos set, while typed texts stay in their fields
 * until _save gathers them, so a handler updates the record first and lets _save merge the two.
 * Loading starts one event loop turn after construction and builds the form once; until then the
 * storing and picking methods return early. A dialog may outlive the view, which is why a QPointer
 * is checked before members are touched again.
 */
#include "screens/defects/defect_detail_view.h"

#include "l10n/app_localizations.h"
#include "models/standard.h"
#include "models/switchboard.h"
#include "screens/defects/herstel_page.h"
#include "screens/library/constateringen_picker.h"
#include "screens/shared/annotatable_photo.h"
#include "screens/shared/detail_view_support.h"
#include "screens/shared/location_row.h"
#include "screens/shared/page_targets.h"
#include "services/database/defects_store.h"
#include "services/database/findings_checklists_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "services/photos/photo_service.h"
#include "utils/errors.h"
#include "utils/row_map.h"
#include "widgets/app_theme.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/menu_icons.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcDefect, "rovelin.defect")

namespace {

const AppLocalizations &l10n()
{
    return AppLocalizations::current();
}

// Index i here is also index i of DefectScopeChips::Values and of the four values _build passes
// and reads back. Reordering one without the others would store a tick under the wrong scope.
const QStringList kScopeLabels = {QStringLiteral("S8"), QStringLiteral("S10"), QStringLiteral("S12"),
                                  QStringLiteral("EOS")};

// A card that leads on: icon, title, subtitle and a chevron; a click or Enter opens.
QPushButton *linkCard(const QIcon &icon, const QString &title, const QString &subtitle, const QString &style,
                      QWidget *parent)
{
    // The button supplies click, focus and keyboard handling, and the layout inside it only the
    // look. It has no text of its own, so the title is also set as its accessible name.
    auto *card = new QPushButton(parent);
    card->setCursor(Qt::PointingHandCursor);
    card->setAccessibleName(title);
    card->setStyleSheet(style);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(16);
    auto *iconLabel = new QLabel(card);
    iconLabel->setPixmap(icon.pixmap(24, 24));
    row->addWidget(iconLabel);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    titleLabel->setStyleSheet(
        AppTheme::css(u"font-size: 15px; font-weight: 600; color: @textPrimary; background: transparent;"));
    texts->addWidget(titleLabel);
    auto *subtitleLabel = new QLabel(subtitle, card);
    subtitleLabel->setObjectName(QStringLiteral("cardSubtitle"));
    subtitleLabel->setStyleSheet(
        AppTheme::css(u"color: @grey700; font-size: 13px; background: transparent;"));
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    auto *chevron = new QLabel(card);
    chevron->setPixmap(
        screenIcon(QStringLiteral("chevron_right"), AppTheme::color(u"textSecondary")).pixmap(20, 20));
    row->addWidget(chevron);
    // The labels cover much of the card; letting mouse events through makes a click on them count
    // as a click on the button.
    for (QLabel *label : {iconLabel, titleLabel, subtitleLabel, chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button takes its size hint from its own text and icon, not from a layout inside it,
    // so the height is set from the row: a hint of 50 gives 64, a hint of 80 gives 80.
    card->setMinimumHeight(std::max(64, row->sizeHint().height()));
    return card;
}

} // namespace

// ---- DefectScopeChips ----

DefectScopeChips::DefectScopeChips(Values values, std::function<void(Values)> onChanged, QWidget *parent)
    : QWidget(parent), m_values(values), m_onChanged(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *caption = new QLabel(QStringLiteral("Scope"), this);
    caption->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 12px;"));
    column->addWidget(caption);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    for (int i = 0; i < 4; ++i) {
        auto *chip = new QFrame(this);
        chip->setObjectName(QStringLiteral("scopeChip_%1").arg(kScopeLabels[i]));
        chip->setCursor(Qt::PointingHandCursor);
        // The selector carries the object name because QLabel is a QFrame too; a plain QFrame rule
        // would draw the border around the label inside the chip as well.
        chip->setStyleSheet(AppTheme::css(u"QFrame#%1 { border: 1px solid @grey400; border-radius: 8px; }")
                                .arg(chip->objectName()));
        auto *chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(4, 2, 8, 2);
        chipRow->setSpacing(2);
        auto *box = new QCheckBox(chip);
        box->setObjectName(QStringLiteral("scopeBox"));
        box->setAccessibleName(kScopeLabels[i]);
        box->setChecked(values[std::size_t(i)]);
        // The signal is clicked and not toggled: setChecked does not emit clicked, so setValues
        // can update the boxes without starting another toggle.
        connect(box, &QCheckBox::clicked, this, [this, i] { _toggle(i); });
        chipRow->addWidget(box);
        auto *label = new QLabel(kScopeLabels[i], chip);
        label->setStyleSheet(QStringLiteral("font-size: 12px; border: none;"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        chipRow->addWidget(label);
        // The box handles its own clicks. The filter catches those on the rest of the chip,
        // including the label, which lets them through.
        chip->installEventFilter(this);
        row->addWidget(chip);
        m_chips << chip;
        m_boxes << box;
    }
    row->addStretch(1);
    column->addLayout(row);
}

void DefectScopeChips::setValues(Values values)
{
    // Takes values from outside without reporting them: m_onChanged is called only from _toggle,
    // so a redraw from the record does not cause a store.
    m_values = values;
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker blocker(m_boxes[i]);
        m_boxes[i]->setChecked(values[std::size_t(i)]);
    }
}

// Makes the whole chip work as a button. The position in m_chips tells which scope was hit, and
// objects that are not chips give -1 and fall through. The toggle comes on release and only inside
// the chip, so dragging off before letting go cancels it.
bool DefectScopeChips::eventFilter(QObject *watched, QEvent *event)
{
    const int index = int(m_chips.indexOf(static_cast<QWidget *>(watched)));
    if (index >= 0 && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton &&
            m_chips[index]->rect().contains(mouse->position().toPoint())) {
            _toggle(index);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Works from m_values and not from the box. A click on the box has already flipped its mark, a
// click on the chip has not, and setValues brings both to the same state. With {true, false,
// false, false} and index 1, the listener gets {true, true, false, false}.
void DefectScopeChips::_toggle(int index)
{
    Values next = m_values;
    next[std::size_t(index)] = !next[std::size_t(index)];
    setValues(next);
    if (m_onChanged)
        m_onChanged(next);
}

// ---- DefectDetailView ----

const QStringList &DefectDetailView::installationComponents()
{
    return findingInstallationComponents();
}

DefectDetailView::DefectDetailView(qint64 defectId, qint64 inspectionId, ScreenServices services,
                                   Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_defectId(defectId), m_inspectionId(inspectionId), m_callbacks(std::move(callbacks)),
      m_services(services), m_db(services.stores)
{
    setObjectName(QStringLiteral("defectDetailView"));
    m_body = addLoadingStack(this);
    // Loading waits until the constructor and its caller are done. A missing defect closes the
    // page or calls onNotFound, which needs the view to be in place already. With this view as
    // context, the timer does nothing if the view is deleted first.
    QTimer::singleShot(0, this, [this] {
        guardedLoad(this, lcDefect, "loading the defect failed:", [this] { _loadData(); });
    });
}

// The fields can still be read here, since the QWidget base deletes the children only after this
// body. Without a loaded record or a built form _save returns false and writes nothing. Otherwise
// onSaved runs from here too, so whatever that callback uses must still exist when the view is
// destroyed.
DefectDetailView::~DefectDetailView()
{
    // The last texts typed are written when the editor goes away.
    guarded(this, lcDefect, "the closing store failed:", [this] { _save(); });
}

// ---- Loading ----

void DefectDetailView::_loadData()
{
    const std::optional<Defect> record = m_db.defects().getDefect(m_defectId);
    if (!record) {
        // m_loading stays true and no form is built, so m_record remains empty and the closing
        // _save has nothing to write.
        _closeOrReport();
        return;
    }
    m_constateringen = m_db.findingsChecklists().getRapportConstateringen();
    m_switchboards.clear();
    // A switchboard is picked for its name, so nameless ones are left out. If none has a name, the
    // list stays empty and _build disables the pick button.
    for (const Switchboard &switchboard : m_db.switchboards().getSwitchboards(m_inspectionId))
        if (!switchboard.name().isEmpty())
            m_switchboards.push_back({switchboard.installationComponent(), switchboard.name()});
    // The number the list, the report and its notice show: internal defects are counted apart.
    const std::vector<Defect> defects = m_db.defects().getDefects(m_inspectionId);
    // The number stays 1 if the defect is not among those of this inspection. The whole list goes
    // to displayedNumber together with the index, as the number depends on the other defects.
    m_number = 1;
    for (std::size_t i = 0; i < defects.size(); ++i)
        if (defects[i].id() == m_defectId) {
            m_number = Defect::displayedNumber(defects, i);
            break;
        }
    // The record must be set before _build, which reads it without a check. The page switch comes
    // last, because index 1 is the form that _build adds to the stack.
    m_record = record;
    _build();
    m_loading = false;
    m_body->setCurrentIndex(1);
}

// The onlyOwnPage condition keeps an editor that is embedded in another page from closing that
// page.
void DefectDetailView::_closeOrReport()
{
    leaveDetailView(this, m_callbacks.onNotFound, PopWhen::onlyOwnPage);
}

// ---- Building ----

void DefectDetailView::_build()
{
    const AppLocalizations &t = l10n();
    const Defect &r = *m_record;
    const DetailForm form = makeDetailForm(QStringLiteral("defectScroll"), 12, HorizontalScroll::never);
    QWidget *content = form.content;
    QVBoxLayout *column = form.column;
    // The handler ignores the text it is given, because _save reads the text fields itself. One
    // handler can therefore serve the location rows and the other texts alike.
    const auto store = [this](const QString &) {
        guarded(this, lcDefect, "storing failed:", [this] { _save(); });
    };

    // Number and location.
    auto *firstRow = new QHBoxLayout;
    firstRow->setSpacing(12);
    CustomTextField::Config numberConfig;
    numberConfig.label = QStringLiteral("Nr.");
    numberConfig.readOnly = true;
    numberConfig.text = QString::number(m_number);
    m_numberField = new CustomTextField(std::move(numberConfig), content);
    m_numberField->setObjectName(QStringLiteral("numberField"));
    m_numberField->setFixedWidth(72);
    firstRow->addWidget(m_numberField, 0, Qt::AlignTop);
    // The order given here is the order in m_locationRows, and _save reads them back by index: 0
    // for location, 1 for locationA, 2 for locationB. The first row sits beside the number, the
    // other two get lines of their own.
    const auto locationRows = makeLocationRows(m_db, {r.location(), r.locationA(), r.locationB()}, store,
                                               content, RowNames::indexed);
    for (int i = 0; i < 3; ++i) {
        LocationRow *row = locationRows[std::size_t(i)];
        m_locationRows << row;
        if (i == 0) {
            firstRow->addWidget(row, 1);
            column->addLayout(firstRow);
        } else {
            column->addWidget(row);
        }
    }

    // Installation component and naam/code.
    auto *componentRow = new QHBoxLayout;
    componentRow->setSpacing(12);
    // A choice goes into the record through _change, unlike a text, because _save does not read
    // the dropdowns. A choice left out of the record would be lost at the next store.
    m_component = addComponentChoice(componentRow, content, installationComponents(),
                                     r.installationComponent(), [this](const QString &value) {
                                         DefectChanges c;
                                         c.installationComponent = value;
                                         _change(c);
                                     });
    m_naamCode = addRowTextField(componentRow, content, QStringLiteral("Naam/ code"), r.naamCode(), store,
                                 QStringLiteral("naamCodeField"));
    m_naamCodeButton = new QToolButton(content);
    m_naamCodeButton->setObjectName(QStringLiteral("naamCodeButton"));
    m_naamCodeButton->setIcon(menuIcon(QStringLiteral("lan"), AppTheme::color(u"accent")));
    m_naamCodeButton->setIconSize(QSize(22, 22));
    m_naamCodeButton->setAutoRaise(true);
    m_naamCodeButton->setToolTip(QStringLiteral("Kies Naam/code"));
    m_naamCodeButton->setEnabled(!m_switchboards.empty());
    connect(m_naamCodeButton, &QToolButton::clicked, this, [this] {
        guarded(this, lcDefect, "picking a switchboard failed:", [this] { _pickNaamCode(); });
    });
    componentRow->addWidget(m_naamCodeButton, 0, Qt::AlignVCenter);
    column->addLayout(componentRow);

    // Classification, findings library, scopes.
    auto *classRow = new QHBoxLayout;
    classRow->setSpacing(12);
    CustomDropdown::Config classConfig;
    classConfig.label = t.classification();
    classConfig.items = Defect::classifications();
    // Keeps the classifications in the order in which Defect lists them.
    classConfig.sortItems = false;
    classConfig.value = r.classification();
    classConfig.onChanged = [this](const QString &code) {
        guarded(this, lcDefect, "changing the classification failed:", [&] { _setClassification(code); });
    };
    m_classification = new CustomDropdown(std::move(classConfig), content);
    m_classification->setObjectName(QStringLiteral("classificationDropdown"));
    m_classification->setMinimumWidth(140);
    classRow->addWidget(m_classification, 0, Qt::AlignTop);
    m_findingsButton = new QToolButton(content);
    m_findingsButton->setObjectName(QStringLiteral("findingsButton"));
    m_findingsButton->setIcon(screenIcon(QStringLiteral("search"), AppTheme::color(u"accent")));
    m_findingsButton->setIconSize(QSize(22, 22));
    m_findingsButton->setAutoRaise(true);
    m_findingsButton->setToolTip(QStringLiteral("Opzoeken in rapport constateringen"));
    // The findings are read once, before the form is built, so an empty library leaves this button
    // disabled for the life of the view.
    m_findingsButton->setEnabled(!m_constateringen.empty());
    connect(m_findingsButton, &QToolButton::clicked, this, [this] {
        guarded(this, lcDefect, "picking a finding failed:", [this] { _pickFromConstateringen(); });
    });
    classRow->addWidget(m_findingsButton, 0, Qt::AlignVCenter);
    m_scopes = new DefectScopeChips(
        {r.scope8(), r.scope10(), r.scope12(), r.scopeEos()},
        [this](DefectScopeChips::Values v) {
            // All four scopes are set together, since the chips report the complete set and not
            // just the one that changed.
            DefectChanges c;
            c.scope8 = v[0];
            c.scope10 = v[1];
            c.scope12 = v[2];
            c.scopeEos = v[3];
            _change(c);
        },
        content);
    m_scopes->setObjectName(QStringLiteral("scopeChips"));
    classRow->addWidget(m_scopes, 1, Qt::AlignVCenter);
    column->addLayout(classRow);

    // 6 to 8. The texts.
    const auto textField = [&](const QString &label, int lines, const QString &text, const QString &name) {
        return addRecordTextField(column, content, label, lines, text, store, name);
    };
    m_description = textField(t.defectDescription(), 5, r.description(), QStringLiteral("descriptionField"));
    m_toelichting =
        textField(QStringLiteral("Toelichting"), 3, r.toelichting(), QStringLiteral("toelichtingField"));
    m_interneOpmerking = textField(QStringLiteral("Interne opmerking"), 3, r.interneOpmerking(),
                                   QStringLiteral("interneOpmerkingField"));

    // Photos.
    auto *photoRow = new QHBoxLayout;
    photoRow->setSpacing(16);
    m_photo1 = _makePhoto(1, content);
    m_photo2 = _makePhoto(2, content);
    photoRow->addWidget(m_photo1, 1, Qt::AlignTop);
    photoRow->addWidget(m_photo2, 1, Qt::AlignTop);
    column->addLayout(photoRow);

    // Repair.
    const QString cardStyle = AppTheme::css(
        u"QPushButton { background: %1; border: 1px solid %2; border-radius: 12px; text-align: left; }"
        "QPushButton:hover { background: %3; }"
        "QPushButton:focus { border: 2px solid @accent; }");
    m_herstelCard =
        linkCard(menuIcon(QStringLiteral("build"), AppTheme::color(u"accent")), QStringLiteral("Herstel"),
                 QStringLiteral("Herstelstatus, datum, uitvoerder en foto's"),
                 AppTheme::css(cardStyle.arg("@white", "@divider", "@grey100")), content);
    m_herstelCard->setObjectName(QStringLiteral("herstelCard"));
    connect(static_cast<QPushButton *>(m_herstelCard), &QPushButton::clicked, this,
            [this] { guarded(this, lcDefect, "opening the repair failed:", [this] { _openHerstel(); }); });
    column->addWidget(m_herstelCard);

    // Notice of a dangerous situation ("Rd" only).
    m_meldingCard = linkCard(screenIcon(QStringLiteral("warning"), AppTheme::color(u"error")),
                             QStringLiteral("Melding gevaarlijke situatie"),
                             QStringLiteral("Genereer en mail de melding PDF"),
                             AppTheme::css(cardStyle.arg("@red50", "@red200", "@red100")), content);
    m_meldingCard->setObjectName(QStringLiteral("meldingCard"));
    connect(static_cast<QPushButton *>(m_meldingCard), &QPushButton::clicked, this,
            [this] { guarded(this, lcDefect, "opening the notice failed:", [this] { _openMelding(); }); });
    column->addWidget(m_meldingCard);

    // 12, 13. New defect at the same place; save.
    column->addSpacing(8);
    m_newDefect = new QPushButton(screenIcon(QStringLiteral("add_circle"), Qt::white),
                                  QStringLiteral("Nieuw gebrek"), content);
    m_newDefect->setObjectName(QStringLiteral("newDefectButton"));
    m_newDefect->setStyleSheet(AppTheme::css(u"QPushButton { background: @orange700; color: white; }"
                                             "QPushButton:focus { border: 2px solid @accent; }"));
    connect(m_newDefect, &QPushButton::clicked, this, [this] {
        guarded(this, lcDefect, "creating a defect failed:", [this] { _createSimilarDefect(); });
    });
    column->addWidget(m_newDefect);
    m_saveButton = new QPushButton(nlEn("Opslaan", "Save"), content);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _onSavePressed(); });
    column->addWidget(m_saveButton);
    // Room to scroll "Opslaan" clear of the list's floating button.
    column->addSpacing(72);
    column->addStretch(1);

    form.scroll->setWidget(content);
    m_body->addWidget(form.scroll);
    // Applies the states not set above, such as hiding the notice card for a classification other
    // than "Rd". It has to come after the last control is made, as it uses them without checking
    // each one.
    _redraw();
}

AnnotatablePhoto *DefectDetailView::_makePhoto(int number, QWidget *parent)
{
    AnnotatablePhoto::Config config;
    config.label = number == 1 ? l10n().photo1() : l10n().photo2();
    config.defectId = m_defectId;
    config.photoNumber = number;
    config.photoPath = number == 1 ? m_record->photo1Path() : m_record->photo2Path();
    config.classification = m_record->classification();
    config.aspectRatio = 4.0 / 3.0;
    config.onPhotoChanged = [this, number](const QString &path) {
        DefectChanges c;
        (number == 1 ? c.photo1Path : c.photo2Path) = path;
        _change(c);
    };
    config.onRemove = [this, number] {
        guarded(this, lcDefect, "removing the photo failed:", [&] { _removePhoto(number); });
    };
    auto *photo = new AnnotatablePhoto(std::move(config), m_services, parent);
    photo->setObjectName(QStringLiteral("photo%1").arg(number));
    return photo;
}

// Starts from the slot's present config, so its label, ids and callbacks survive and only the path
// and the classification follow the record. The number must be 1 or 2: photo() returns the second
// slot for anything but 1.
void DefectDetailView::_configurePhoto(int number)
{
    AnnotatablePhoto *slot = photo(number);
    if (!slot || !m_record)
        return;
    AnnotatablePhoto::Config config = slot->config();
    config.photoPath = number == 1 ? m_record->photo1Path() : m_record->photo2Path();
    config.classification = m_record->classification();
    slot->setConfig(std::move(config));
}

// Brings the controls that follow the record up to date; the text fields keep what was typed.
void DefectDetailView::_redraw()
{
    // m_component stands for the whole form here: it is null until _build has run.
    if (!m_record || !m_component)
        return;
    const Defect &r = *m_record;
    // Values are set from the record even when the user has just chosen them in the control, so a
    // change made elsewhere, such as the component that comes with a picked switchboard, shows in
    // the same way.
    m_component->setValue(r.installationComponent());
    m_classification->setValue(r.classification());
    m_scopes->setValues({r.scope8(), r.scope10(), r.scope12(), r.scopeEos()});
    _configurePhoto(1);
    _configurePhoto(2);
    m_meldingCard->setVisible(r.classification() == QLatin1String("Rd"));
}

// ---- Storing ----

bool DefectDetailView::_save()
{
    // m_description is null until the form is built. Without this check a view closed while still
    // loading would read fields that do not exist.
    if (!m_record || !m_description)
        return false;
    DefectChanges c;
    c.location = m_locationRows[0]->text();
    c.locationA = m_locationRows[1]->text();
    c.locationB = m_locationRows[2]->text();
    c.naamCode = m_naamCode->text();
    c.description = m_description->text();
    c.toelichting = m_toelichting->text();
    c.interneOpmerking = m_interneOpmerking->text();
    // The typed texts are laid over the record, and what they do not cover, such as scopes and
    // photo paths, comes from m_record. The new record is kept only after updateDefect returns, so
    // a store that throws leaves the old one in place and does not reach onSaved.
    const Defect next = m_record->copyWith(c);
    m_db.defects().updateDefect(next);
    m_record = next;
    if (m_callbacks.onSaved)
        m_callbacks.onSaved(next);
    return true;
}

void DefectDetailView::setSortOrder(qint64 sortOrder)
{
    if (!m_record)
        return;
    // Every store writes the whole row: a place the list has stored since must not be undone.
    RowMap row = m_record->toMap();
    row.insert(QStringLiteral("sort_order"), sortOrder);
    row.insert(QStringLiteral("has_annotations"), qint64(m_record->hasAnnotations() ? 1 : 0));
    m_record = Defect::fromMap(row);
}

// The common path for changes that are not typed text. The record takes the change before the
// store, so after a failed store the controls still show the new value and the next _save writes
// it along.
void DefectDetailView::_change(const DefectChanges &changes)
{
    if (!m_record)
        return;
    m_record = m_record->copyWith(changes);
    _redraw();
    guarded(this, lcDefect, "storing failed:", [this] { _save(); });
}

void DefectDetailView::_setClassification(const QString &code)
{
    if (!m_record)
        return;
    // The annotations of both photos take the defect's colour.
    m_db.defects().updateAnnotationsColorForDefect(m_defectId, code);
    DefectChanges c;
    c.classification = code;
    _change(c);
}

void DefectDetailView::_onSavePressed()
{
    // Stays false when the store fails or there is nothing to store; the editor then remains open
    // with its texts, and no saved message appears.
    bool stored = false;
    guarded(this, lcDefect, "storing failed:", [&] { stored = _save(); });
    if (!stored)
        return;
    showSavedAndLeave(this, m_callbacks.onClose);
}

// ---- Pickers ----

void DefectDetailView::_pickNaamCode()
{
    if (!m_record)
        return;
    // The dialog runs its own event loop, in which this view can be deleted. The pointer is
    // therefore tested before m_record, which is a member of the view and must not be read once it
    // is gone.
    QPointer<DefectDetailView> self(this);
    const std::optional<SwitchboardChoice> choice = SwitchboardPickerDialog::pick(this, m_switchboards);
    if (!choice || !self || !m_record)
        return;
    m_naamCode->setText(choice->name);
    DefectChanges c;
    // A switchboard without a component changes only the name and leaves the chosen component
    // alone. _change is called in both cases, because it is what stores the name just put in the
    // field.
    if (!choice->component.isEmpty())
        c.installationComponent = choice->component;
    _change(c);
}

// Copies a finding from the library into this defect, overwriting the description, the explanation
// and the classification, even where the finding's own text is empty.
void DefectDetailView::_pickFromConstateringen()
{
    if (!m_record)
        return;
    QPointer<DefectDetailView> self(this);
    const std::optional<RapportConstatering> finding = ConstateringenPicker::pick(this, m_constateringen);
    if (!finding || !self || !m_record)
        return;
    // The finding has its own qualification, which is mapped to a classification code first. The
    // texts go into the fields before _setClassification, since the _save it leads to reads them
    // there, and one store then covers all three.
    const QString code = mapKwalificatie(finding->kwalificatie());
    m_description->setText(finding->tekst());
    m_toelichting->setText(finding->toelichting());
    _setClassification(code);
}

// ---- Photos ----

void DefectDetailView::_removePhoto(int number)
{
    if (!m_record)
        return;
    QPointer<DefectDetailView> self(this);
    const bool yes = confirmPhotoRemoval(
        this, nlEn("Weet je zeker dat je deze foto en de bijbehorende annotaties wilt verwijderen?",
                   "Are you sure you want to remove this photo and its annotations?"));
    if (!yes || !self || !m_record)
        return;
    // The path is taken now, while the record still has it; it is needed after the row has been
    // cleared.
    const std::optional<QString> path = number == 1 ? m_record->photo1Path() : m_record->photo2Path();
    DefectChanges c;
    (number == 1 ? c.clearPhoto1Path : c.clearPhoto2Path) = true;
    const Defect next = m_record->copyWith(c);
    // The order matters: annotations and path leave the database first, and the file goes last,
    // when this row no longer names it. The file deletion is guarded separately, so a failure
    // there does not keep the record and the photo slot from being updated below.
    m_db.defects().deleteAnnotationsForPhoto(m_defectId, number);
    m_db.defects().updateDefect(next);
    // Only a file of our own photo folders that no row names any more goes; a file that an
    // imported or copied row points to stays where it is.
    if (path && !path->isEmpty())
        guarded(this, lcDefect,
                "deleting the photo file failed:", [&] { m_services.photos.deleteOwnedFile(*path, m_db); });
    if (!self)
        return;
    m_record = next;
    _redraw();
    if (m_callbacks.onSaved)
        m_callbacks.onSaved(next);
}

// ---- Repair, notice, new defect ----

void DefectDetailView::_openHerstel()
{
    if (!m_record)
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    const QString full = m_record->locationFull();
    // A defect without a location is named by its database id, so id 42 gives "Gebrek #42"; this
    // is not the number shown in the form.
    const QString label = full.isEmpty() ? QStringLiteral("Gebrek #%1").arg(m_defectId) : full;
    navigator->push(new HerstelPage(m_defectId, m_inspectionId, label, m_services));
}

void DefectDetailView::_openMelding()
{
    if (!m_record)
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    QPointer<DefectDetailView> self(this);
    navigator->push(PageTargets::of(m_services)
                        .meldingGevaarlijkeSituatiePage(m_inspectionId, *m_record, int(m_number), m_services),
                    this, [self](const QVariant &) {
                        if (!self)
                            return;
                        // The notice page stores the customer's name and signature in the defect.
                        guardedLoad(self, lcDefect, "reading the defect again failed:", [&] {
                            if (std::optional<Defect> again =
                                    self->m_db.defects().getDefect(self->m_defectId)) {
                                self->m_record = again;
                                self->_redraw();
                            }
                        });
                    });
}

void DefectDetailView::_createSimilarDefect()
{
    // Saving first brings the location and name just typed into the record, from which they are
    // copied below. If nothing could be stored, no new defect is made. The record is tested again
    // because _save runs the onSaved callback.
    if (!m_record || !_save() || !m_record)
        return;
    QPointer<DefectDetailView> self(this);
    // Only the place, the component and the name are carried over. Texts, photos and scopes are
    // not copied, and the classification starts at "Ge" whatever this defect has.
    Defect::Fields f;
    f.location = m_record->location();
    f.locationA = m_record->locationA();
    f.locationB = m_record->locationB();
    f.installationComponent = m_record->installationComponent();
    f.naamCode = m_record->naamCode();
    f.classification = QStringLiteral("Ge");
    f.sortOrder = 0;
    const qint64 id = m_db.defects().insertDefect(Defect(m_inspectionId, std::move(f)));
    // Comes last, because the listener may replace this editor by one for the new id. Without a
    // listener the defect is still inserted, but this view stays on the old one.
    if (self && m_callbacks.onNewDefect)
        m_callbacks.onNewDefect(id);
}
