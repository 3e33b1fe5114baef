/*
 * Shows the photo of a thermogram in one of two ways, as pages of m_stack: the shared photo slot,
 * or the annotated photo when the file exists and there is at least one annotation. The
 * constructor and setRecord both end in _build, which chooses the page and refreshes the buttons
 * from m_record. User input only runs the callbacks in Actions; the panel changes nothing by
 * itself and shows the outcome when setRecord is called again. _fitHeight ties the height to the
 * width, but only for the annotated page.
 */
#include "screens/thermography/thermogram_photo_panel.h"

#include "l10n/app_localizations.h"
#include "widgets/annotated_photo_area.h"
#include "screens/shared/photo_container.h"
#include "widgets/screen_icons.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcThermogramPhoto, "rovelin.thermogram.photo")

namespace {
constexpr double kRatio = 4.0 / 3.0;

QString caption()
{
    return QStringLiteral("Beeld 2 — foto");
}
} // namespace

// The photo covering a 4:3 box with rounded corners, the annotations over it as placed on the
// photo; a click (or Space/Enter) opens the annotations.
class ThermogramPhotoPanel::Area : public AnnotatedPhotoArea
{
public:
    // The callback goes through annotateAction at the moment of the click, so a missing annotate
    // action is simply ignored.
    explicit Area(ThermogramPhotoPanel *owner)
        : AnnotatedPhotoArea(
              owner->m_annotations, [owner] { owner->annotateAction(); }, lcThermogramPhoto, true, owner)
    {
        setObjectName(QStringLiteral("annotatedPhotoArea"));
    }

    // The height follows from the ratio: 300 / (4/3) = 225, so the hint is 300 by 225.
    QSize sizeHint() const override { return {300, qRound(300 / kRatio)}; }
};

// Each callback in actions may be empty. The photo service is kept by reference and must outlive
// the panel. _build comes last because it uses all the widgets created here.
ThermogramPhotoPanel::ThermogramPhotoPanel(const Thermogram &record, Actions actions, PhotoService &photos,
                                           QWidget *parent)
    : QWidget(parent), m_record(record), m_actions(std::move(actions)), m_photos(photos)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_caption = makePhotoCaption(caption(), this);
    column->addWidget(m_caption);

    m_stack = new QStackedWidget(this);
    PhotoContainer::Config slot;
    slot.photoPath = record.photoPath();
    slot.label = caption();
    slot.onPhotoChanged = [this](const QString &path) {
        if (m_actions.change)
            m_actions.change(path);
    };
    slot.onRemove = [this] {
        if (m_actions.remove)
            m_actions.remove();
    };
    slot.height = 200;
    slot.aspectRatio = kRatio;
    slot.fit = PhotoContainer::Fit::cover;
    m_slot = new PhotoContainer(slot, m_photos, m_stack);
    m_stack->addWidget(m_slot);
    m_area = new Area(this);
    m_stack->addWidget(m_area);
    column->addWidget(m_stack);

    const PhotoActionRow actionRow = makePhotoActionRow(this);
    m_row = actionRow.row;
    QHBoxLayout *row = actionRow.layout;
    m_annotate = actionRow.annotate;
    connect(m_annotate, &QPushButton::clicked, this, [this] { annotateAction(); });
    // The stretch pushes the delete button to the far end of the row.
    row->addStretch(1);
    m_delete = makeDeletePhotoButton(m_row);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_actions.remove)
            m_actions.remove();
    });
    row->addWidget(m_delete);
    column->addWidget(m_row);

    _build();
}

ThermogramPhotoPanel::~ThermogramPhotoPanel() = default;

void ThermogramPhotoPanel::annotateAction()
{
    if (m_actions.annotate)
        m_actions.annotate();
}

void ThermogramPhotoPanel::setRecord(const Thermogram &record)
{
    m_record = record;
    // The slot gets the path even while the annotated page is showing, so it is up to date when
    // _build switches back to it.
    m_slot->setPhotoPath(record.photoPath());
    _build();
}

bool ThermogramPhotoPanel::photoPresent(const Thermogram &record)
{
    // The disk is asked at every call, so a photo deleted elsewhere counts as absent at the next
    // build. A path that names a folder doesn't count either.
    return record.photoPath() && !record.photoPath()->isEmpty() && QFileInfo(*record.photoPath()).isFile();
}

bool ThermogramPhotoPanel::showsAnnotatedPhoto() const
{
    // The current page is itself the state; there is no separate flag that could disagree with it.
    return m_stack->currentWidget() == m_area;
}

QWidget *ThermogramPhotoPanel::annotatedArea() const
{
    return m_area;
}

void ThermogramPhotoPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _fitHeight();
}

void ThermogramPhotoPanel::_fitHeight()
{
    // The slot page must not keep the height fixed for the annotated page. setFixedHeight sets
    // both minimum and maximum, so both are released.
    if (!showsAnnotatedPhoto()) {
        m_stack->setMinimumHeight(0);
        m_stack->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // A stack 400 wide becomes 300 high. Width 0, before the first layout, is skipped, and so is
    // an unchanged height, which keeps resizeEvent from starting another layout round for nothing.
    const int height = qRound(m_stack->width() / kRatio);
    if (m_stack->width() > 0 && m_stack->height() != height)
        m_stack->setFixedHeight(height);
}

void ThermogramPhotoPanel::_build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const bool present = photoPresent(m_record);
    const QList<DefectAnnotation> list = m_record.photoAnnotations();
    m_annotations.assign(list.begin(), list.end());
    const int n = int(m_annotations.size());
    // Annotations whose photo file is gone don't count: the slot is shown then, although n may be
    // above zero.
    const bool annotated = present && n >= 1;
    const QColor ink(DefectAnnotation::getColorForClassification(m_record.classification()));

    // The slot carries its own caption.
    m_caption->setVisible(annotated);
    if (annotated) {
        // The path can be dereferenced because annotated includes photoPresent.
        m_area->setPhoto(*m_record.photoPath());
        m_stack->setCurrentWidget(m_area);
        m_area->update();
    } else {
        m_stack->setCurrentWidget(m_slot);
    }
    // This must follow the page switch, since _fitHeight looks at the current page.
    _fitHeight();

    m_row->setVisible(present);
    m_annotate->setText(n == 0 ? l10n.annotatePhoto() : l10n.annotationsCount(n));
    // The null test makes the first build set an icon whatever the colour; later builds draw it
    // again only when the colour differs.
    if (ink != m_ink || m_annotate->icon().isNull())
        m_annotate->setIcon(screenIcon(QStringLiteral("edit_note"), ink));
    m_ink = ink;
    // The view builds the panel at every write (each typed character): restyle only on a new colour.
    const QString style = annotateButtonStyle(ink);
    if (m_annotate->styleSheet() != style)
        m_annotate->setStyleSheet(style);
    // The button sits inside m_row, so without a photo it is hidden whatever n is. With a photo
    // but no annotations, removal goes through the slot's own onRemove.
    m_delete->setVisible(n >= 1);
    m_delete->setToolTip(l10n.isNl() ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"));
}
