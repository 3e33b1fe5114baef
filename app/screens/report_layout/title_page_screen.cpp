/*
 * Edits the title-page record of one inspection and stores each change as it is made. _load reads
 * the record, has _build make the widgets once, and shows the values in two parts: _fillFields the
 * texts, _rebuild the photo, colours and logo switch. Changes to the texts go through _autoSave,
 * those to colours and logo through _saveFlag; both write a copy of m_record with the changes
 * applied. As the record is written as a whole, an outdated m_record would undo what another page
 * stored, so it is read again on return to this page. The destructor saves the texts a last time.
 */
#include "screens/report_layout/title_page_screen.h"

#include "l10n/app_localizations.h"
#include "screens/inspection/general_data_page.h"
#include "screens/shared/photo_container.h"
#include "services/database/company_store.h"
#include "services/database/general_sections_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/custom_text_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/guarded.h"
#include "widgets/load_failure_view.h"
#include "widgets/navigator.h"
#include "widgets/page_return_watcher.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTitlePage, "rovelin.titlepage")

namespace {

// Dates are kept in the record as text in this form: 5 March 2024 is "05-03-2024". The capital MM
// is the month; a small mm would be minutes.
const QString kDateFormat = QStringLiteral("dd-MM-yyyy");

// A filled disc stands for black text and an open ring for white. The circle spans 5.5 to 18.5 of
// the 24 px, which leaves room for the pen; at the 14 px of the buttons it is about 7.6 px wide.
QIcon circleIcon(bool filled)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
    return QIcon(pixmap);
}

// Has no parent yet; the layout it is added to gives it one.
QWidget *spacer(int height)
{
    auto *w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

} // namespace

// ---- Colour row ----

TextColorRow::TextColorRow(const QString &label, bool white, std::function<void(bool)> onChanged,
                           QWidget *parent)
    : QWidget(parent), m_white(white), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("textColorRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(0);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("textColorLabel"));
    m_label->setStyleSheet(AppTheme::css(u"color: @grey700; font-size: 12px;"));
    row->addWidget(m_label);
    row->addStretch(1);

    const QString segment = AppTheme::css(u"QToolButton { border: 1px solid @m3Outline; padding: 2px 10px; "
                                          "font-size: 12px; background: transparent; }"
                                          "QToolButton:checked { background: @selectedContainer; }"
                                          "QToolButton:focus { border: 2px solid @accent; }");
    // The corners come in a second rule after the shared style. With equal specificity the later
    // rule wins, so "border-left: none" takes away the double line between the segments, while the
    // :focus rule, being more specific, still draws its full border.
    auto makeSegment = [&](const QString &text, bool filled, const QString &name, const QString &corners) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(text);
        button->setIcon(circleIcon(filled));
        button->setIconSize(QSize(14, 14));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        // A tool button takes focus by Tab alone unless told otherwise; this adds focus by click.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setStyleSheet(segment + QStringLiteral("QToolButton { %1 }").arg(corners));
        return button;
    };
    m_black = makeSegment(QStringLiteral("Zwart"), true, QStringLiteral("segmentZwart"),
                          QStringLiteral("border-top-left-radius: 14px; border-bottom-left-radius: 14px;"));
    m_whiteButton =
        makeSegment(QStringLiteral("Wit"), false, QStringLiteral("segmentWit"),
                    QStringLiteral("border-top-right-radius: 14px; border-bottom-right-radius: 14px;"
                                   " border-left: none;"));
    auto *group = new QButtonGroup(this);
    // Exclusive, so a click on the checked segment does not uncheck it and leave the row without a
    // choice.
    group->setExclusive(true);
    group->addButton(m_black);
    group->addButton(m_whiteButton);
    row->addWidget(m_black);
    row->addWidget(m_whiteButton);
    // Connected to clicked, not toggled: setWhite changes the checked state from code, and that
    // must not come back as a choice of the user.
    connect(m_black, &QToolButton::clicked, this, [this] { _choose(false); });
    connect(m_whiteButton, &QToolButton::clicked, this, [this] { _choose(true); });
    // Sets the first checked segment, so both buttons have to exist by now.
    setWhite(white);
}

void TextColorRow::setLabel(const QString &label)
{
    m_label->setText(label);
}

QString TextColorRow::label() const
{
    return m_label->text();
}

// Shows a colour without calling m_onChanged. For white = true the group refuses to uncheck the
// black button, as it is the checked one; checking the white button next unchecks it. For false,
// checking black already clears white and the second call changes nothing.
void TextColorRow::setWhite(bool white)
{
    m_white = white;
    m_black->setChecked(!white);
    m_whiteButton->setChecked(white);
}

// Passes on a real change and drops a click on the current colour, which still emits clicked.
// m_white is left alone: the owner calls setWhite once the value is stored, or with the old value
// after a failure, which also puts back the segment the click had checked.
void TextColorRow::_choose(bool white)
{
    if (white == m_white)
        return;
    if (m_onChanged)
        m_onChanged(white);
}

// ---- Screen ----

QDate TitlePageScreen::firstSelectableDate()
{
    return QDate(2020, 1, 1);
}

QDate TitlePageScreen::lastSelectableDate()
{
    return QDate(2030, 1, 1);
}

TitlePageScreen::TitlePageScreen(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_services(services), m_db(services.stores)
{
    setObjectName(QStringLiteral("titlePageScreen"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(AppLocalizations::current().titlePageTitle());

    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_body->addWidget(loadingPage);
    // _load does not catch anything itself; an exception from the stores leaves it for its caller.
    // It can run more than once, which is why it builds the widgets just the first time.
    m_loadFailure =
        new LoadFailureView(m_body, lcTitlePage, "loading the title page failed:", [this] { _load(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);

    // What a page on top of this one stored (a report template's title, another copy of this
    // page) is read again before this page writes its record.
    new PageReturnWatcher(this, [this] { _reloadAfterReturn(); });
    // Queued, so that reading starts after the constructor has returned and not if the page is
    // deleted before that.
    QTimer::singleShot(0, this, &TitlePageScreen::_loadData);
}

// The fields can still be read here, because child widgets are deleted later, by QWidget's own
// destructor. If no record was ever loaded, _autoSave returns without writing.
TitlePageScreen::~TitlePageScreen()
{
    // The last save of the texts.
    _autoSave();
}

void TitlePageScreen::_loadData()
{
    m_loadFailure->load();
}

void TitlePageScreen::_load()
{
    TitlePage page = m_db.generalSections().getOrCreateTitlePage(m_inspectionId);
    // A record without an inspection date gets today's, stored at once. This also holds for a date
    // the user cleared earlier: it is filled in again the next time the page is loaded.
    if (page.inspectionDate().isEmpty()) {
        TitlePageChanges c;
        c.inspectionDate = QDate::currentDate().toString(kDateFormat);
        page = page.copyWith(c);
        m_db.generalSections().updateTitlePage(page);
    }
    const std::optional<CompanyDetails> company = m_db.company().getCompanyDetails();
    // Set after both reads, so that a throw leaves the members as they were. _fillFields and
    // _rebuild do nothing without a record, so it has to be there before they are called.
    m_record = page;
    m_company = company;
    // m_title doubles as the sign that the widgets exist; a later load fills the same ones.
    if (!m_title)
        _build();
    _fillFields();
    m_loading = false;
    _rebuild();
    m_body->setCurrentIndex(1);
}

void TitlePageScreen::_build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("titlePageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    // The new text is not passed on, because _autoSave reads the fields itself.
    auto textField = [this](const QString &label, const std::function<void()> &onChanged) {
        CustomTextField::Config config;
        config.label = label;
        config.onChanged = [onChanged](const QString &) { onChanged(); };
        return new CustomTextField(std::move(config), this);
    };
    // Takes the address of the member, since the callbacks are set up before the field exists.
    // They look it up when used and so find the finished field.
    auto dateField = [this](const QString &label, CustomTextField **slot) {
        CustomTextField::Config config;
        config.label = label;
        // Nothing can be typed here: a date comes from the picker, in kDateFormat, or is cleared
        // to an empty text.
        config.readOnly = true;
        config.onChanged = [this](const QString &) { _autoSave(); };
        config.onTap = [this, slot] { _pickDate(*slot); };
        config.onClear = [this, slot] { _clearDate(*slot); };
        *slot = new CustomTextField(std::move(config), this);
        (*slot)->lineEdit()->setCursor(Qt::PointingHandCursor);
        (*slot)->lineEdit()->installEventFilter(this);
    };

    m_title = textField(l10n.titleLabel(), [this] {
        _autoSave();
        _rebuild();
    });
    m_title->setObjectName(QStringLiteral("titleField"));
    m_subtitle = textField(l10n.reportSubtitle(), [this] { _autoSave(); });
    m_subtitle->setObjectName(QStringLiteral("subtitleField"));
    column->addWidget(m_title);
    column->addWidget(m_subtitle);

    // Photo on the left, dates, code and project number on the right.
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    PhotoContainer::Config photo;
    photo.label = l10n.addPhoto();
    photo.aspectRatio = 4.0 / 3.0;
    photo.fit = PhotoContainer::Fit::cover;
    photo.onPhotoChanged = [this](const QString &path) { _onPhotoChanged(path); };
    m_photo = new PhotoContainer(std::move(photo), m_services.photos, this);
    row->addWidget(m_photo, 2, Qt::AlignTop);

    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    auto *dates = new QHBoxLayout;
    dates->setSpacing(8);
    dateField(l10n.inspectionDate(), &m_date);
    m_date->setObjectName(QStringLiteral("inspectionDateField"));
    dateField(l10n.inspectionDateEnd(), &m_dateEnd);
    m_dateEnd->setObjectName(QStringLiteral("inspectionDateEndField"));
    dates->addWidget(m_date, 1);
    dates->addWidget(m_dateEnd, 1);
    right->addLayout(dates);

    // Makes a colour row whose callback puts one flag in an otherwise unset TitlePageChanges, so
    // that _saveFlag leaves the rest of the record as it is. The false it starts with is replaced
    // by the stored value in _rebuild.
    auto flagRow = [this](const QString &label, const std::function<void(TitlePageChanges &, bool)> &set) {
        return new TextColorRow(
            label, false,
            [this, set](bool white) {
                TitlePageChanges c;
                set(c, white);
                _saveFlag(c);
            },
            this);
    };
    // No label yet: _rebuild chooses it by whether there is an end date.
    m_dateColor = flagRow(QString(), [](TitlePageChanges &c, bool white) { c.dateColorWhite = white; });
    m_dateColor->setObjectName(QStringLiteral("dateColorRow"));
    right->addWidget(m_dateColor);

    m_code = textField(l10n.identificationCode(), [this] { _autoSave(); });
    m_code->setObjectName(QStringLiteral("identificationCodeField"));
    right->addWidget(m_code);
    m_codeColor = flagRow(QStringLiteral("Tekstkleur Identificatiecode"),
                          [](TitlePageChanges &c, bool white) { c.codeColorWhite = white; });
    m_codeColor->setObjectName(QStringLiteral("codeColorRow"));
    right->addWidget(m_codeColor);

    m_project = textField(l10n.projectNumber(), [this] { _autoSave(); });
    m_project->setObjectName(QStringLiteral("projectNumberField"));
    right->addWidget(m_project);
    m_projectColor = flagRow(QStringLiteral("Tekstkleur Projectnummer"),
                             [](TitlePageChanges &c, bool white) { c.projectColorWhite = white; });
    m_projectColor->setObjectName(QStringLiteral("projectColorRow"));
    right->addWidget(m_projectColor);
    right->addStretch(1);
    row->addLayout(right, 2);
    column->addLayout(row);

    // The 8 px above the switch belong to this widget, so the gap disappears along with the switch
    // when the row is hidden.
    m_zadurRow = new QWidget(content);
    auto *zadurLayout = new QVBoxLayout(m_zadurRow);
    zadurLayout->setContentsMargins(0, 8, 0, 0);
    m_zadur = new QCheckBox(QStringLiteral("Logo ZADUR tonen in PDF"), m_zadurRow);
    m_zadur->setObjectName(QStringLiteral("zadurSwitch"));
    // clicked comes from the user alone; the setChecked in _rebuild does not emit it and so does
    // not store anything.
    connect(m_zadur, &QCheckBox::clicked, this, [this](bool on) {
        TitlePageChanges c;
        c.showZadurLogo = on;
        _saveFlag(c);
    });
    zadurLayout->addWidget(m_zadur);
    column->addWidget(m_zadurRow);

    column->addWidget(spacer(24));
    m_next = new QPushButton(l10n.next(), content);
    m_next->setObjectName(QStringLiteral("nextButton"));
    m_next->setDefault(true);
    connect(m_next, &QPushButton::clicked, this, &TitlePageScreen::_onNext);
    column->addWidget(m_next);
    column->addStretch(1);

    scroll->setWidget(content);
    m_body->addWidget(scroll);
    setTabOrder(m_title->editor(), m_subtitle->editor());
}

// Overwrites what is in the text fields, including typing that could not be stored. It therefore
// runs after a read of the record and is kept apart from _rebuild, which also runs while the user
// types a title.
void TitlePageScreen::_fillFields()
{
    if (!m_record)
        return;
    m_title->setText(m_record->title());
    m_subtitle->setText(m_record->subtitle());
    m_date->setText(m_record->inspectionDate());
    m_dateEnd->setText(m_record->inspectionDateEnd());
    m_code->setText(m_record->identificationCode());
    m_project->setText(m_record->projectNumber());
}

// What a rebuild of the screen shows from the current record.
void TitlePageScreen::_rebuild()
{
    if (!m_record || !m_title)
        return;
    m_photo->setPhotoPath(m_record->photoPath());
    // Looks at the record and not at the field, so an edit has to be stored before the label can
    // follow it. With an end date such as "03-03-2024" it speaks of a period, with an empty one of
    // a date.
    m_dateColor->setLabel(m_record->inspectionDateEnd().isEmpty()
                              ? QStringLiteral("Tekstkleur Inspectiedatum")
                              : QStringLiteral("Tekstkleur Inspectieperiode"));
    m_dateColor->setWhite(m_record->dateColorWhite());
    m_codeColor->setWhite(m_record->codeColorWhite());
    m_projectColor->setWhite(m_record->projectColorWhite());
    // The tests go from company to path to file, so nothing empty is dereferenced. A path to a
    // file that is gone, or to a folder, counts as no logo.
    const bool zadurLogo = m_company && m_company->logoZadurPath() &&
                           !m_company->logoZadurPath()->isEmpty() &&
                           QFileInfo(*m_company->logoZadurPath()).isFile();
    // Hiding the row does not change showZadurLogo in the record; the choice is there again when
    // the logo file is.
    m_zadurRow->setVisible(zadurLogo);
    m_zadur->setChecked(m_record->showZadurLogo());
}

// Returns true if the texts of the six fields are stored. The photo and the flags come along from
// m_record. After a failure m_record stays as it was and the typed texts stay in their fields, so
// the next call tries them again.
bool TitlePageScreen::_autoSave()
{
    if (!m_record || !m_title)
        return false;
    TitlePageChanges c;
    c.title = m_title->text();
    c.subtitle = m_subtitle->text();
    c.inspectionDate = m_date->text();
    c.inspectionDateEnd = m_dateEnd->text();
    c.identificationCode = m_code->text();
    c.projectNumber = m_project->text();
    const TitlePage updated = m_record->copyWith(c);
    if (!guarded(this, lcTitlePage,
                 "saving the title page failed:", [&] { m_db.generalSections().updateTitlePage(updated); }))
        return false;
    m_record = updated;
    return true;
}

void TitlePageScreen::_saveFlag(const TitlePageChanges &change)
{
    if (!m_record)
        return;
    // Starts from the last stored texts, not from the fields; text that could not be saved stays
    // on screen and waits for the next _autoSave.
    const TitlePage updated = m_record->copyWith(change);
    try {
        m_db.generalSections().updateTitlePage(updated);
    } catch (const std::exception &e) {
        showFailure(this, lcTitlePage, "saving the title page failed:", e);
        _rebuild(); // the choice goes back to what is stored
        return;
    }
    // The record is replaced first, as _rebuild passes its colours to the rows, which then know
    // their new current value.
    m_record = updated;
    _rebuild();
}

void TitlePageScreen::_pickDate(CustomTextField *field)
{
    if (!field || !m_record)
        return;
    // The picker runs an event loop of its own and the page can be deleted in it. A cancelled
    // picker gives no date and leaves the field as it was.
    const QPointer<TitlePageScreen> self(this);
    const std::optional<QDate> picked =
        DatePickerDialog::pick(this, QDate::currentDate(), firstSelectableDate(), lastSelectableDate());
    if (!self || !picked)
        return;
    field->setText(picked->toString(kDateFormat));
    // Stored here directly, without counting on setText to report a change.
    _autoSave();
}

// Opens the picker from the keyboard for the two date fields, which are read-only and have no use
// for these keys themselves.
bool TitlePageScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The first date field gets this filter before the second one is made, so m_dateEnd can still
    // be null when an event arrives.
    if (event->type() == QEvent::KeyPress && m_date && m_dateEnd) {
        CustomTextField *field = watched == m_date->lineEdit()      ? m_date
                                 : watched == m_dateEnd->lineEdit() ? m_dateEnd
                                                                    : nullptr;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must match exactly: Space or Alt+Down opens the picker, Shift+Space does
        // not.
        const bool open =
            (key->modifiers() == Qt::NoModifier &&
             (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) ||
            (key->modifiers() == Qt::AltModifier && key->key() == Qt::Key_Down);
        if (field && open) {
            _pickDate(field);
            // The key ends here; the line edit does not get it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TitlePageScreen::_clearDate(CustomTextField *field)
{
    if (!field)
        return;
    field->setText(QString());
    // Saved before _rebuild, which reads the record: clearing the end date turns the label from
    // period back to date. If the save fails, the record and the label keep the old date.
    _autoSave();
    _rebuild();
}

void TitlePageScreen::_onPhotoChanged(const QString &path)
{
    if (!m_record)
        return;
    TitlePageChanges c;
    c.photoPath = path;
    // Unlike the other changes, this one goes into m_record before it is stored, because _autoSave
    // reads just the texts from the screen and takes the photo from there. If the write fails, the
    // new path stays in m_record and goes along with the next save.
    m_record = m_record->copyWith(c);
    _rebuild();
    _autoSave();
}

void TitlePageScreen::_onNext()
{
    // The next page opens once the texts are stored; after a failed save the user stays here with
    // them.
    if (!_autoSave())
        return;
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new GeneralDataPage(m_inspectionId, m_services));
}

void TitlePageScreen::_reloadAfterReturn()
{
    // While the first load is still to come there is nothing to refresh, and _load will read the
    // current record anyway.
    if (m_loading || !m_record)
        return;
    if (!guardedLoad(this, lcTitlePage, "reading the title page again failed:", [&] {
            m_record = m_db.generalSections().getOrCreateTitlePage(m_inspectionId);
            m_company = m_db.company().getCompanyDetails();
        }))
        return;
    // The fields must take over the texts just read; otherwise the next _autoSave would write the
    // old ones back over them. An empty inspection date stays empty here, as filling in today's is
    // done by _load.
    _fillFields();
    _rebuild();
}
