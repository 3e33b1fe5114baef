/*
 * Lets the user draw, move, label and delete the annotations of one photo, with the store holding
 * the truth. An edit goes round in a circle: the annotator or a row's button reports it, a handler
 * writes it to the store, and _reload() reads the whole list back, hands it to the annotator,
 * rebuilds the rows and ends in _sync(). Mode, tool and selection live in members that _sync()
 * pushes to the widgets, so changing one of them needs a call to it. Rows and annotations are
 * matched by index, so both have to be renewed together.
 */
#include "screens/shared/defect_annotation_screen.h"

#include "domain/defect_annotation_painter.h"
#include "l10n/app_localizations.h"
#include "services/database/annotation_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/defect_photo_annotator.h"
#include "widgets/guarded.h"
#include "widgets/screen_icons.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcAnnotationScreen, "rovelin.annotations")

namespace {

const QColor kDeleteRed = AppTheme::color(u"red600");
const QColor kGreyText = AppTheme::color(u"textSecondary");
const QColor kDivider = AppTheme::color(u"divider");

// The colour comes by value, so setting its alpha leaves the caller's colour as it was. alpha runs
// from 0 to 1, and the result is the rgba() notation that style sheets accept.
QString rgba(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// The round badge with an annotation's order number.
class NumberBadge : public QWidget
{
public:
    NumberBadge(qint64 number, const QColor &color, QWidget *parent)
        : QWidget(parent), m_number(number), m_color(color)
    {
        setFixedSize(28, 28);
    }

protected:
    // The pen is off while the disc is filled, which leaves it without an outline, and is set to
    // white afterwards because drawText() draws with the pen.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
        QFont f = font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    qint64 m_number;
    QColor m_color;
};

// One row of the list: a click anywhere but on its buttons selects the annotation.
class AnnotationRow : public QFrame
{
public:
    AnnotationRow(std::function<void()> onClick, QWidget *parent)
        : QFrame(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press makes this row the receiver of the release that follows. An ignored
    // press would go on to the parent, and the row would miss its click.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the row cancels the click, as with a button. The callback ends in
        // select(), which restyles the rows but does not delete them, so the row outlives its own
        // handler.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

// ---- AnnotationLabelDialog ----

AnnotationLabelDialog::AnnotationLabelDialog(QWidget *parent, qint64 orderNumber, const QString &label)
    : QDialog(parent)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const QString title = l10n.annotationNumber(int(orderNumber));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    auto *heading = new QLabel(title, this);
    QFont font = heading->font();
    font.setPixelSize(20);
    heading->setFont(font);
    layout->addWidget(heading);
    CustomTextField::Config config;
    config.label = QStringLiteral("Label");
    config.hint = l10n.defectDescriptionHint();
    config.text = label;
    config.textCapitalization = CustomTextField::TextCapitalization::Sentences;
    m_field = new CustomTextField(config, this);
    m_field->setObjectName(QStringLiteral("annotationLabelField"));
    layout->addWidget(m_field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel =
        new QPushButton(l10n.isNl() ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"), this);
    auto *save = new QPushButton(l10n.isNl() ? QStringLiteral("Opslaan") : QStringLiteral("Save"), this);
    for (QPushButton *button : {cancel, save}) {
        button->setProperty("variant", QStringLiteral("text"));
        buttons->addWidget(button);
    }
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons);
    setMinimumWidth(400);
    // Enter in the one field saves (the field would otherwise move on to the next control).
    m_field->lineEdit()->installEventFilter(this);
    // The focus is set once the event loop runs again, by when the caller has opened the dialog.
    // With m_field as the context the call is dropped if the dialog is gone by then.
    QTimer::singleShot(0, m_field, [field = m_field] { field->editor()->setFocus(); });
}

bool AnnotationLabelDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the keypad carries KeypadModifier, so that flag is masked out before the test;
    // Enter with Shift, Ctrl or Alt is not taken here. Returning true keeps the key from the
    // field, which would otherwise handle it too after accept().
    if (watched == m_field->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString AnnotationLabelDialog::text() const
{
    return m_field->text();
}

// ---- DefectAnnotationScreen ----

DefectAnnotationScreen::DefectAnnotationScreen(qint64 defectId, qint64 photoNumber, const QString &photoPath,
                                               const QString &classification, Stores &database,
                                               std::shared_ptr<AnnotationStore> store, QWidget *parent)
    : QWidget(parent), m_defectId(defectId), m_photoNumber(photoNumber), m_photoPath(photoPath),
      m_classification(classification), m_db(database), m_store(std::move(store))
{
    _buildUi();
    // The first load waits for the event loop, so the constructor returns without touching the
    // store. Until a load succeeds, m_loading keeps the spinner page in front.
    QTimer::singleShot(0, this, &DefectAnnotationScreen::_reload);
}

DefectAnnotationScreen::~DefectAnnotationScreen() = default;

// A store given to the constructor is used as it is. Otherwise the first call makes one for this
// defect and photo over m_db, and later calls share it, so reads and writes go through the same
// object.
AnnotationStore &DefectAnnotationScreen::_store()
{
    if (!m_store)
        m_store = std::make_shared<DefectAnnotationStore>(m_defectId, m_photoNumber, m_db);
    return *m_store;
}

void DefectAnnotationScreen::_buildUi()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const QColor color = DefectAnnotationPainter::colorOf(m_classification);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(l10n.annotationsPhotoTitle(int(m_photoNumber)));
    m_modeButton = m_appBar->addIconAction(QIcon(), QString());
    m_modeButton->setObjectName(QStringLiteral("annotationModeButton"));
    connect(m_modeButton, &QToolButton::clicked, this, &DefectAnnotationScreen::switchMode);
    column->addWidget(m_appBar);

    // Page 0 is the spinner and page 1 the editor. _sync() picks them by these numbers, so the
    // order of the two addWidget() calls on the stack counts.
    m_stack = new QStackedWidget(this);
    auto *loading = new QWidget(m_stack);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new BusySpinner(loading), 0, Qt::AlignCenter);
    m_stack->addWidget(loading);

    auto *body = new QWidget(m_stack);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);

    // Tool bar: the hint and the three drawing tools.
    m_toolBar = new QFrame(body);
    m_toolBar->setObjectName(QStringLiteral("annotationToolBar"));
    m_toolBar->setStyleSheet(QStringLiteral("#annotationToolBar { background: %1; }").arg(rgba(color, 0.10)));
    auto *toolRow = new QHBoxLayout(m_toolBar);
    toolRow->setContentsMargins(16, 8, 16, 8);
    toolRow->setSpacing(12);
    m_hint = new QLabel(m_toolBar);
    m_hint->setObjectName(QStringLiteral("annotationHint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(rgba(color, 0.80)));
    toolRow->addWidget(m_hint, 1);

    auto *segments = new QFrame(m_toolBar);
    segments->setObjectName(QStringLiteral("annotationTools"));
    segments->setStyleSheet(
        AppTheme::css(
            u"#annotationTools { border: 1px solid @grey500; border-radius: 16px; background: transparent; }"
            "#annotationTools QToolButton { border: none; border-radius: 0; padding: 5px 14px; background: "
            "transparent; }"
            "#annotationTools QToolButton:checked { background: %1; }"
            "#annotationTools QToolButton:hover:!checked { background: rgba(0,0,0,0.05); }")
            .arg(rgba(color, 0.30)));
    auto *segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(1, 1, 1, 1);
    segmentRow->setSpacing(0);
    m_tools = new QButtonGroup(this);
    m_tools->setExclusive(true);
    // The integer value of a shape is also its button's id in the group: toolButton() finds the
    // button by it, and the click handler casts it back to a shape. A further shape needs an entry
    // here before the user can pick it.
    const struct
    {
        AnnotationShape shape;
        const char *icon;
        QString tip;
    } tools[] = {{AnnotationShape::rectangle, "crop_square", l10n.rectangleTool()},
                 {AnnotationShape::arrow, "north_east", l10n.arrowTool()},
                 {AnnotationShape::doubleArrow, "sync_alt", l10n.doubleArrowTool()}};
    for (const auto &tool : tools) {
        auto *button = new QToolButton(segments);
        button->setCheckable(true);
        button->setIcon(screenIcon(QString::fromLatin1(tool.icon)));
        button->setIconSize(QSize(18, 18));
        button->setToolTip(tool.tip);
        button->setAccessibleName(tool.tip);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setChecked(tool.shape == m_currentShape);
        m_tools->addButton(button, int(tool.shape));
        segmentRow->addWidget(button);
    }
    // idClicked follows a click and not setChecked(), so _sync() can check a button without ending
    // up here again.
    connect(m_tools, &QButtonGroup::idClicked, this,
            [this](int id) { setCurrentShape(static_cast<AnnotationShape>(id)); });
    toolRow->addWidget(segments, 0, Qt::AlignVCenter);
    bodyColumn->addWidget(m_toolBar);

    m_annotator = new DefectPhotoAnnotator(body);
    // The annotator is not given the store; it reports through these three callbacks, and the
    // handlers of this screen do the writing. An index of nullopt clears the selection.
    m_annotator->onSelect = [this](std::optional<int> index) { select(index); };
    m_annotator->onAnnotationChanged = [this](const DefectAnnotation &a) { _onAnnotationChanged(a); };
    m_annotator->onAnnotationCreated = [this](const QPointF &start, const QPointF &end,
                                              const QString &shape) {
        _onAnnotationCreated(start, end, shape);
    };
    m_annotator->setPhotoPath(m_photoPath);
    bodyColumn->addWidget(m_annotator, 1);

    m_list = new QScrollArea(body);
    m_list->setObjectName(QStringLiteral("annotationList"));
    m_list->setWidgetResizable(true);
    m_list->setMaximumHeight(200);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(
        QStringLiteral("#annotationList { border-top: 1px solid %1; }").arg(kDivider.name()));
    m_rowsHost = new QWidget(m_list);
    m_rows = new QVBoxLayout(m_rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_list->setWidget(m_rowsHost);
    bodyColumn->addWidget(m_list);

    m_stack->addWidget(body);
    column->addWidget(m_stack, 1);
    m_stack->setCurrentIndex(0);
    // Uses the mode button, the tool group, the annotator and the list, so it has to stay after
    // the code that makes them.
    _sync();
}

QAbstractButton *DefectAnnotationScreen::toolButton(AnnotationShape shape) const
{
    return m_tools->button(int(shape));
}

// An index outside the list gives nullptr, which editButton() and deleteButton() pass on.
QWidget *DefectAnnotationScreen::row(int index) const
{
    return index >= 0 && index < int(m_rowWidgets.size()) ? m_rowWidgets[size_t(index)] : nullptr;
}

// The button is found by the object name set in _rebuildList(); renaming it there without changing
// it here makes this answer nullptr. deleteButton() depends on its name in the same way.
QToolButton *DefectAnnotationScreen::editButton(int index) const
{
    QWidget *r = row(index);
    return r ? r->findChild<QToolButton *>(QStringLiteral("editAnnotationButton")) : nullptr;
}

QToolButton *DefectAnnotationScreen::deleteButton(int index) const
{
    QWidget *r = row(index);
    return r ? r->findChild<QToolButton *>(QStringLiteral("deleteAnnotationButton")) : nullptr;
}

// Reads the list again from the store; a failure leaves the screen as it was.
void DefectAnnotationScreen::_reload()
{
    guardedLoad(this, lcAnnotationScreen, "load", [&] {
        // Reading comes first, so a load() that throws leaves the list, the rows and m_loading
        // untouched.
        m_annotations = _store().load();
        m_loading = false;
        // The selection is kept by index as long as it still fits. With index 2 selected and only
        // two annotations left it is cleared, since _sync() would otherwise hand the annotator an
        // index past the end.
        if (m_selectedIndex && *m_selectedIndex >= int(m_annotations.size()))
            m_selectedIndex.reset();
        m_annotator->setAnnotations(m_annotations);
        // The order matters: new rows have neither the selection's background nor the mode's
        // button visibility until _sync() sets both.
        _rebuildList();
        _sync();
    });
}

// The parts that follow the mode, the tool and the selection.
void DefectAnnotationScreen::_sync()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    m_stack->setCurrentIndex(m_loading ? 0 : 1);
    m_modeButton->setIcon(screenIcon(m_editMode ? QStringLiteral("visibility") : QStringLiteral("edit")));
    m_modeButton->setToolTip(m_editMode ? l10n.viewMode() : l10n.editMode());
    m_modeButton->setAccessibleName(m_modeButton->toolTip());
    m_toolBar->setVisible(m_editMode);
    // A selected annotation decides the hint whichever tool is active. Without one, the arrow and
    // the double arrow share a text.
    if (m_selectedIndex)
        m_hint->setText(l10n.dragToMove());
    else
        m_hint->setText(m_currentShape == AnnotationShape::rectangle ? l10n.drawRectangle()
                                                                     : l10n.drawArrow());
    // setCurrentShape() is public and can be called without a click, so the matching button is
    // checked here too. The exclusive group unchecks the former one.
    if (QAbstractButton *button = toolButton(m_currentShape))
        button->setChecked(true);
    m_annotator->setEditMode(m_editMode);
    m_annotator->setSelectedIndex(m_selectedIndex);
    m_annotator->setCurrentShape(m_currentShape);
    m_list->setVisible(!m_annotations.empty());
    for (int i = 0; i < int(m_rowWidgets.size()); ++i) {
        QWidget *r = m_rowWidgets[size_t(i)];
        // Row i belongs to annotation i. This lookup relies on there being no more rows than
        // annotations, which is why _reload() rebuilds the rows before it comes here.
        const QColor color = DefectAnnotationPainter::colorOf(m_annotations[size_t(i)].color());
        const bool selected = m_selectedIndex && *m_selectedIndex == i;
        r->setStyleSheet(QStringLiteral("#annotationRow { background: %1; }")
                             .arg(selected ? rgba(color, 0.08) : QStringLiteral("transparent")));
        // View mode hides the edit and delete buttons, but a click on the row still selects its
        // annotation.
        for (auto *button : r->findChildren<QToolButton *>())
            button->setVisible(m_editMode);
    }
}

void DefectAnnotationScreen::_rebuildList()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    // A rebuild can start from a click on a button inside one of these rows. deleteLater() keeps
    // the row and its button alive until that signal has been handled, and hiding takes the row
    // off the screen meanwhile.
    for (QWidget *r : m_rowWidgets) {
        r->hide();
        r->deleteLater();
    }
    m_rowWidgets.clear();
    // The layout items are separate from the row widgets and have to be deleted by whoever takes
    // them. This also removes the stretch at the end, which would otherwise add up with each
    // rebuild.
    while (QLayoutItem *item = m_rows->takeAt(0))
        delete item;
    for (int i = 0; i < int(m_annotations.size()); ++i) {
        // A copy, because the button handlers below keep it: they act on the annotation that this
        // row shows, whatever m_annotations holds by then. The click on the row itself carries
        // just the index, which stays right because rows and list are renewed together.
        const DefectAnnotation annotation = m_annotations[size_t(i)];
        const QColor color = DefectAnnotationPainter::colorOf(annotation.color());
        auto *r = new AnnotationRow([this, i] { select(i); }, m_rowsHost);
        r->setObjectName(QStringLiteral("annotationRow"));
        auto *line = new QHBoxLayout(r);
        line->setContentsMargins(16, 4, 8, 4);
        line->setSpacing(16);
        line->addWidget(new NumberBadge(annotation.orderNumber(), color, r));
        auto *text = new QLabel(r);
        text->setObjectName(QStringLiteral("annotationLabel"));
        if (annotation.label().isEmpty()) {
            text->setText(l10n.noLabel());
            text->setStyleSheet(
                QStringLiteral("color: %1; font-size: 13px; font-style: italic;").arg(kGreyText.name()));
        } else {
            text->setText(annotation.label());
            text->setStyleSheet(QStringLiteral("font-size: 13px;"));
        }
        line->addWidget(text, 1);
        auto *edit = new QToolButton(r);
        edit->setObjectName(QStringLiteral("editAnnotationButton"));
        edit->setIcon(screenIcon(QStringLiteral("edit")));
        edit->setIconSize(QSize(18, 18));
        edit->setAutoRaise(true);
        edit->setToolTip(l10n.annotationNumber(int(annotation.orderNumber())));
        connect(edit, &QToolButton::clicked, this, [this, annotation] { _editLabel(annotation); });
        line->addWidget(edit);
        auto *remove = new QToolButton(r);
        remove->setObjectName(QStringLiteral("deleteAnnotationButton"));
        remove->setIcon(screenIcon(QStringLiteral("delete"), kDeleteRed));
        remove->setIconSize(QSize(18, 18));
        remove->setAutoRaise(true);
        remove->setToolTip(l10n.deleteAnnotation());
        connect(remove, &QToolButton::clicked, this, [this, annotation] { _confirmDelete(annotation); });
        line->addWidget(remove);
        m_rows->addWidget(r);
        m_rowWidgets.push_back(r);
    }
    m_rows->addStretch(1);
    // As high as the rows (not shown yet, so counted one by one), up to 200.
    int rowsHeight = 0;
    // The one pixel added below is for the top border of the list. Three rows of 36 give 109; six
    // would need 217 and are cut to 200, after which the area scrolls.
    for (QWidget *r : m_rowWidgets)
        rowsHeight += r->sizeHint().height();
    m_list->setFixedHeight(std::min(200, rowsHeight + 1));
}

void DefectAnnotationScreen::switchMode()
{
    // Leaving edit mode drops the selection, and coming back does not restore it. The chosen tool
    // is kept.
    m_editMode = !m_editMode;
    if (!m_editMode)
        m_selectedIndex.reset();
    _sync();
}

// The index is not checked against the list here. Rows pass their own index,
// _onAnnotationCreated() passes one it has just found, and nullopt means no selection.
void DefectAnnotationScreen::select(std::optional<int> index)
{
    m_selectedIndex = index;
    _sync();
}

void DefectAnnotationScreen::setCurrentShape(AnnotationShape shape)
{
    m_currentShape = shape;
    _sync();
}

void DefectAnnotationScreen::_onAnnotationCreated(const QPointF &start, const QPointF &end,
                                                  const QString &shape)
{
    // Stores the annotation first and asks for its label afterwards, so cancelling the label
    // dialog leaves the new annotation in place.
    std::optional<qint64> id;
    const bool stored = guarded(this, lcAnnotationScreen, "insert", [&] {
        // Taking the number and inserting share one guarded call, so a failure of either ends the
        // whole step before the reload.
        const qint64 number = _store().nextNumber();
        DefectAnnotation::Fields f;
        f.color = m_classification;
        f.orderNumber = number;
        f.shape = shape;
        // The second point is passed as an offset from the first: a drag from (80, 60) to (20, 90)
        // gives -60 and 30. The sign is kept, since it tells which way an arrow points.
        const DefectAnnotation annotation(m_defectId, m_photoNumber, start.x(), start.y(),
                                          end.x() - start.x(), end.y() - start.y(), f);
        id = _store().insert(annotation);
    });
    if (!stored)
        return;
    _reload();
    // The new annotation is looked up by id because its place in the list is up to the store. If
    // it is not found, for instance after a failed reload, the selection is cleared and no dialog
    // opens.
    std::optional<int> found;
    for (int i = 0; i < int(m_annotations.size()); ++i) {
        if (m_annotations[size_t(i)].id() == id)
            found = i;
    }
    select(found);
    if (found)
        _editLabel(m_annotations[size_t(*found)]);
}

void DefectAnnotationScreen::_onAnnotationChanged(const DefectAnnotation &annotation)
{
    // The list is read again only after a successful write. The reload keeps the selected index,
    // so the user can go on with the same annotation.
    if (guarded(this, lcAnnotationScreen, "update", [&] { _store().update(annotation); }))
        _reload();
}

// The dialog is not waited for: its answer is written whenever it comes.
void DefectAnnotationScreen::_editLabel(const DefectAnnotation &annotation)
{
    // One label dialog at a time: an earlier one is rejected first, and its finished handler then
    // returns without writing.
    if (m_labelDialog)
        m_labelDialog->reject();
    auto *dialog = new AnnotationLabelDialog(this, annotation.orderNumber(), annotation.label());
    // The dialog deletes itself after closing. m_labelDialog is a QPointer and turns null with it,
    // so labelDialog() then answers nullptr.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_labelDialog = dialog;
    // The annotation is captured as a copy, because the reference can point into m_annotations,
    // which a reload replaces while the dialog is open. With this screen as the context, the
    // connection ends if the screen is destroyed.
    connect(dialog, &QDialog::finished, this, [this, dialog, annotation](int result) {
        if (result != QDialog::Accepted)
            return;
        const QString text = dialog->text();
        // Only the label is given to copyWith(); the other values come from the copy taken when
        // the dialog was opened.
        if (guarded(this, lcAnnotationScreen, "label",
                    [&] { _store().update(annotation.copyWith({.label = text})); }))
            _reload();
    });
    // open() returns at once and makes the dialog modal to its window, so the answer arrives
    // through the handler above.
    dialog->open();
}

void DefectAnnotationScreen::_confirmDelete(const DefectAnnotation &annotation)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    // askDelete() waits for the answer while other events go on, so the screen can be destroyed in
    // the meantime. self is therefore tested before any member is used. An annotation without an
    // id is left alone even after a yes.
    const QPointer<DefectAnnotationScreen> self(this);
    const bool yes = ConfirmDialog::askDelete(
        this, l10n.deleteAnnotation(), l10n.annotationNumber(int(annotation.orderNumber())),
        l10n.deleteAnnotationConfirm(),
        l10n.isNl() ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"),
        l10n.isNl() ? QStringLiteral("Annuleren") : QStringLiteral("Cancel"));
    if (!self || !yes || !annotation.id())
        return;
    if (guarded(this, lcAnnotationScreen, "delete", [&] { _store().deleteAnnotation(annotation); })) {
        // Indexes shift after a delete: with index 1 selected and annotation 0 removed, 1 would
        // mean another annotation. The selection is dropped before _reload(), whose _sync() passes
        // it on to the annotator.
        m_selectedIndex.reset();
        _reload();
    }
}
