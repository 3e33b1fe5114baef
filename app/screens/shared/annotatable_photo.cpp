/*
 * Decides from two facts, whether the photo's file exists and how many annotations the database
 * gave for it, which page of a stack is on top and which controls appear below. _build() derives
 * all of this from m_config and m_annotations, so a change to either has to be followed by a call
 * to it; the constructor, setConfig(), _loadAnnotations() and showEvent() all reach it, and it can
 * be repeated freely. Nothing here writes annotations: the annotation screen does, and the
 * callback given to the navigator reads them again.
 */
#include "screens/shared/annotatable_photo.h"

#include "domain/defect_annotation_painter.h"
#include "l10n/app_localizations.h"
#include "screens/shared/defect_annotation_screen.h"
#include "screens/shared/photo_container.h"
#include "services/database/defects_store.h"
#include "services/database/stores.h"
#include "widgets/annotated_photo_area.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcAnnotatedPhoto, "rovelin.annotated_photo")

// The photo, cut to fill an area of the editor's ratio, with the annotations over it; a click
// opens the annotation screen.
class AnnotatablePhoto::Area : public AnnotatedPhotoArea
{
public:
    explicit Area(AnnotatablePhoto *owner)
        : AnnotatedPhotoArea(
              owner->m_annotations, [owner] { owner->_openAnnotationScreen(); }, lcAnnotatedPhoto, false,
              owner),
          m_owner(owner)
    {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // A ratio of zero or less falls back to 4:3, which keeps the division below defined;
        // _fitHeight() uses the same fallback. At 4:3 a width of 300 gives a height of 225.
        const double ratio = m_owner->m_config.aspectRatio > 0 ? m_owner->m_config.aspectRatio : 4.0 / 3.0;
        return qRound(width / ratio);
    }
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

private:
    AnnotatablePhoto *m_owner;
};

AnnotatablePhoto::AnnotatablePhoto(Config config, ScreenServices services, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_db(services.stores), m_photos(services.photos)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_caption = makePhotoCaption(QString(), this);
    column->addWidget(m_caption);

    m_stack = new QStackedWidget(this);
    PhotoContainer::Config slotConfig;
    slotConfig.photoPath = m_config.photoPath;
    slotConfig.label = m_config.label;
    // The callback is looked up in m_config when the photo changes, so one that setConfig() brings
    // later is used without wiring the slot again. An unset callback is skipped. The delete button
    // below works the same way.
    slotConfig.onPhotoChanged = [this](const QString &path) {
        if (m_config.onPhotoChanged)
            m_config.onPhotoChanged(path);
    };
    slotConfig.height = 200;
    slotConfig.aspectRatio = m_config.aspectRatio;
    slotConfig.fit = PhotoContainer::Fit::cover;
    m_slot = new PhotoContainer(slotConfig, m_photos, m_stack);
    m_stack->addWidget(m_slot);
    m_area = new Area(this);
    m_area->setObjectName(QStringLiteral("annotatedPhotoArea"));
    m_stack->addWidget(m_area);
    column->addWidget(m_stack);

    const PhotoActionRow actionRow = makePhotoActionRow(this);
    m_row = actionRow.row;
    QHBoxLayout *row = actionRow.layout;
    m_annotate = actionRow.annotate;
    connect(m_annotate, &QPushButton::clicked, this, &AnnotatablePhoto::_openAnnotationScreen);
    m_check = new QLabel(m_row);
    m_check->setObjectName(QStringLiteral("annotationsCheck"));
    row->addWidget(m_check);
    row->addStretch(1);
    m_delete = makeDeletePhotoButton(m_row);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_config.onRemove)
            m_config.onRemove();
    });
    row->addWidget(m_delete);
    column->addWidget(m_row);

    // The first build still has an empty list and so shows the plain slot; the load then reads the
    // annotations and builds again. Both use the child widgets made above, so they come last.
    _build();
    _loadAnnotations();
}

AnnotatablePhoto::~AnnotatablePhoto() = default;

// Defined here because Area is complete only in this source file, and the conversion to QWidget
// needs the complete class.
QWidget *AnnotatablePhoto::annotatedArea() const
{
    return m_area;
}

// The comparison has to come before the move, while m_config still holds the former values. A
// change of only the label or the ratio builds again with the annotations already in hand.
void AnnotatablePhoto::setConfig(Config config)
{
    const bool reload = config.photoPath != m_config.photoPath || config.defectId != m_config.defectId ||
                        config.classification != m_config.classification;
    m_config = std::move(config);
    m_slot->setPhotoPath(m_config.photoPath);
    _build();
    if (reload)
        _loadAnnotations();
}

// An unset path, an empty one, a missing file and a directory all answer false.
bool AnnotatablePhoto::photoExists() const
{
    return m_config.photoPath && !m_config.photoPath->isEmpty() && QFileInfo(*m_config.photoPath).isFile();
}

bool AnnotatablePhoto::showsAnnotatedPhoto() const
{
    return m_stack->currentWidget() == m_area;
}

QColor AnnotatablePhoto::color() const
{
    return DefectAnnotationPainter::colorOf(m_config.classification);
}

// A failing read keeps the previous list.
void AnnotatablePhoto::_loadAnnotations()
{
    guardedLoad(this, lcAnnotatedPhoto, "annotations not read:", [&] {
        m_annotations = m_db.defects().getAnnotations(m_config.defectId, m_config.photoNumber);
    });
    // Runs after a failed read as well, so the widgets still follow the present m_config.
    _build();
}

// The file can appear or vanish while the widget is hidden, so its existence is checked again on
// showing.
void AnnotatablePhoto::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _build();
}

void AnnotatablePhoto::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _fitHeight();
}

// The photo area keeps the ratio over the width it gets.
void AnnotatablePhoto::_fitHeight()
{
    // A stack 400 wide at 4:3 becomes 300 high. The comparison with the present height matters
    // because resizeEvent() calls this: a new fixed height starts another layout pass, which can
    // resize the widget again. A width of zero is left alone.
    const double ratio = m_config.aspectRatio > 0 ? m_config.aspectRatio : 4.0 / 3.0;
    const int height = qRound(m_stack->width() / ratio);
    if (m_stack->width() > 0 && m_stack->height() != height)
        m_stack->setFixedHeight(height);
}

void AnnotatablePhoto::_build()
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const bool exists = photoExists();
    const QColor ink = color();
    const int n = int(m_annotations.size());
    const bool annotated = exists && n >= 1;

    m_caption->setText(m_config.label);
    // The slot was given the label in its own config, so this caption serves the annotated page
    // only.
    m_caption->setVisible(annotated && !m_config.label.isEmpty());
    if (annotated) {
        // annotated includes photoExists(), so the optional path holds a value here.
        m_area->setPhoto(*m_config.photoPath);
        m_stack->setCurrentWidget(m_area);
    } else {
        m_stack->setCurrentWidget(m_slot);
    }
    _fitHeight();
    m_area->update();

    m_row->setVisible(exists);
    QColor border = ink;
    border.setAlphaF(0.5);
    m_annotate->setText(n == 0 ? l10n.annotatePhoto() : l10n.annotationsCount(n));
    m_annotate->setIcon(screenIcon(QStringLiteral("edit_note"), ink));
    m_annotate->setStyleSheet(annotateButtonStyle(ink));
    m_check->setVisible(n >= 1);
    m_check->setPixmap(screenIcon(QStringLiteral("check_circle"), ink).pixmap(16, 16));
    m_delete->setToolTip(l10n.isNl() ? QStringLiteral("Verwijderen") : QStringLiteral("Delete"));
}

void AnnotatablePhoto::_openAnnotationScreen()
{
    // Only the path is tested, not the file behind it. Without a navigator nothing opens. The
    // callback below ignores the value it gets and goes back to the database, where the screen has
    // already written its changes.
    if (!m_config.photoPath || m_config.photoPath->isEmpty())
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    auto *screen = new DefectAnnotationScreen(m_config.defectId, m_config.photoNumber, *m_config.photoPath,
                                              m_config.classification, m_db);
    navigator->push(screen, this, [this](const QVariant &) { _loadAnnotations(); });
}
