/*
 * Shows a PDF as a scrolling view with a strip of page thumbnails beside it, and lets the user
 * save or share the file. The view and the strip each load the file into their own document, the
 * strip's one event-loop turn later. Painting a tile asks the model for a picture, the model asks
 * the generator, and the finished JPEG comes back through a callback that repaints the tile. A
 * change of page in the view marks and scrolls the strip; a click on a tile scrolls the view.
 * Pages count from 1 here and from 0 in the Qt classes, so calls between them shift by one.
 */
#include "screens/shared/pdf_preview_page.h"

#include "l10n/app_localizations.h"
#include "services/platform/file_dialogs.h"
#include "services/platform/platform.h"
#include "services/platform/share_sheet.h"
#include "utils/errors.h"
#include "utils/library_errors.h"
#include "utils/save_file.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/guarded.h"
#include "widgets/pdf_view_zoom.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QAbstractListModel>
#include <QBuffer>
#include <QEasingCurve>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QListView>
#include <QLoggingCategory>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

Q_LOGGING_CATEGORY(lcPdfPreview, "rovelin.pdfpreview")

// ---- Thumbnails ----

PdfThumbnailGenerator::PdfThumbnailGenerator(QPdfDocument *document, QObject *parent)
    : QObject(parent), m_document(document)
{
}

// Answers from the cache at once, inside this call; otherwise the answer comes later from _next. A
// page already waiting only gains another callback, so it stands in the queue once however often
// it is asked for.
void PdfThumbnailGenerator::thumbFor(int page, Callback done)
{
    if (const auto cached = m_cache.find(page); cached != m_cache.end()) {
        done(cached->second);
        return;
    }
    if (const auto pending = m_pending.find(page); pending != m_pending.end()) {
        pending->second.push_back(std::move(done));
        return;
    }
    m_pending[page].push_back(std::move(done));
    m_queue.push_back(page);
    // m_busy means that a turn of _next is scheduled or running. It keeps a second chain of turns
    // from starting while the first still works through the queue.
    if (!m_busy) {
        m_busy = true;
        QTimer::singleShot(0, this, &PdfThumbnailGenerator::_next);
    }
}

void PdfThumbnailGenerator::close()
{
    // Pages still queued are not dropped: _next goes on to answer their callbacks with an empty
    // result, without touching the document.
    m_closed = true;
    m_document = nullptr;
}

// Handles one page per turn of the event loop, so that input and painting get their chance between
// two renders. The chain ends when the queue is empty, and the next new page starts it again.
void PdfThumbnailGenerator::_next()
{
    if (m_queue.empty()) {
        m_busy = false;
        return;
    }
    const int page = m_queue.front();
    m_queue.pop_front();
    Result result;
    if (!m_closed && m_document) {
        ++m_renders;
        result = _render(page);
        // A closed document renders nothing: its pages are not remembered as failed.
        m_cache[page] = result;
    }
    // The callbacks are taken out before they are called, because one of them may call thumbFor
    // and change m_pending. A callback may also delete this generator; the loop uses only local
    // variables, and the guard decides whether another turn may be scheduled.
    std::vector<Callback> waiting = std::move(m_pending[page]);
    m_pending.erase(page);
    QPointer<PdfThumbnailGenerator> self(this);
    for (const Callback &done : waiting)
        done(result);
    if (self)
        QTimer::singleShot(0, this, &PdfThumbnailGenerator::_next);
}

PdfThumbnailGenerator::Result PdfThumbnailGenerator::_render(int page) const
{
    if (page < 1 || page > m_document->pageCount())
        return std::nullopt;
    const QSizeF points = m_document->pagePointSize(page - 1);
    // Height per width, so a page of 600 by 800 points gives 1.333. A page without a usable size
    // gets that same 3:4 portrait shape, and the height below is at least 1 pixel, even for an
    // extremely wide page.
    const double ratio =
        points.height() > 0 && points.width() > 0 ? points.height() / points.width() : 1 / 0.75;
    const QSize size(thumbnailWidth, std::max(1, int(std::lround(thumbnailWidth * ratio))));
    const QImage rendered = m_document->render(page - 1, size);
    if (rendered.isNull())
        return std::nullopt;
    // JPEG has no transparency, so the page is laid on white first; otherwise parts the PDF leaves
    // unpainted could turn dark.
    QImage picture(rendered.size(), QImage::Format_RGB32);
    picture.fill(AppTheme::color(u"white"));
    QPainter painter(&picture);
    painter.drawImage(0, 0, rendered);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG"))
        return std::nullopt;
    return jpeg;
}

// ---- The strip ----

// One row per page; the thumbnails decoded as they arrive, each asked for once, when its
// tile is first painted.
class PdfThumbnailModel : public QAbstractListModel
{
public:
    // The generator is held through a guarded pointer: once it is gone, no more pictures are
    // requested, while those already decoded stay available.
    PdfThumbnailModel(PdfThumbnailGenerator *generator, int pages, QObject *parent)
        : QAbstractListModel(parent), m_generator(generator), m_pages(pages)
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_pages; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return index.row() + 1;
        return {};
    }

    int currentPage() const { return m_current; }
    void setCurrentPage(int page)
    {
        // Both the old and the new page are repainted, since one loses its frame and bold number
        // and the other gains them. Numbers outside the list are skipped, as they have no row.
        const int before = m_current;
        m_current = page;
        for (int p : {before, page})
            if (p >= 1 && p <= m_pages)
                emit dataChanged(index(p - 1), index(p - 1));
    }

    // The picture of the page, asking for it the first time; null while there is none.
    QImage picture(int page)
    {
        if (const auto it = m_pictures.find(page); it != m_pictures.end())
            return *it;
        if (!m_asked.contains(page) && m_generator) {
            // Marked before the request, because a cached page is answered within thumbFor itself.
            // The mark is never removed, so a page that failed is not asked for again at every
            // repaint.
            m_asked.insert(page);
            QPointer<QAbstractListModel> self(this);
            m_generator->thumbFor(page, [this, self, page](const PdfThumbnailGenerator::Result &jpeg) {
                if (!self || !jpeg)
                    return; // none is shown like a thumbnail not yet known
                QImage image;
                if (!image.loadFromData(*jpeg, "JPEG"))
                    return;
                m_pictures.insert(page, image);
                // The repaint this causes finds the picture in m_pictures. It is needed even when
                // the answer came at once, because the call that asked still returns an empty
                // image.
                emit dataChanged(index(page - 1), index(page - 1));
            });
        }
        return {};
    }

private:
    QPointer<PdfThumbnailGenerator> m_generator;
    int m_pages;
    int m_current = 1;
    QHash<int, QImage> m_pictures;
    QSet<int> m_asked;
};

namespace {

const QColor kTileBorder = AppTheme::color(u"grey400");
const QColor kTileNumber = AppTheme::color(u"grey700");

// A tile: a white box, 8 in from the sides and 4 from top and bottom, framed in the primary
// colour (2 wide) for the current page or grey (1 wide); the thumbnail, or a small spinner
// arc, above the page number.
class ThumbnailTileDelegate : public QStyledItemDelegate
{
public:
    explicit ThumbnailTileDelegate(PdfThumbnailModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Every tile has the same size, which both setUniformItemSizes and the sum in stripTarget
        // depend on.
        return QSize(PdfPreviewPage::stripWidth, PdfPreviewPage::tileHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int page = index.row() + 1;
        const bool current = page == m_model->currentPage();
        const QColor primary = AppTheme::colors().primary;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(option.rect).adjusted(8, 4, -8, -4);
        const double border = current ? 2 : 1;
        painter->setPen(QPen(current ? primary : kTileBorder, border));
        painter->setBrush(Qt::white);
        // A pen is centred on the line it draws, so the rectangle shrinks by half the width: a
        // frame of 2 moves in by 1 and its outer edge falls on the box.
        painter->drawRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2));

        QFont font = option.font;
        font.setPointSize(11);
        font.setBold(current);
        const QFontMetricsF metrics(font);
        const QRectF inner = box.adjusted(border + 2, border + 2, -border - 2, -border - 2);
        // The number takes one line of text at the bottom and the picture gets the height that
        // remains, so they do not overlap.
        const QRectF numberRect(inner.left(), inner.bottom() - metrics.height(), inner.width(),
                                metrics.height());
        const QRectF pictureRect(inner.left(), inner.top(), inner.width(), inner.height() - metrics.height());

        // This is what starts the rendering of a page: a tile that has not been painted yet has
        // requested nothing.
        const QImage picture = m_model->picture(page);
        if (!picture.isNull()) {
            QSizeF size = picture.size();
            size.scale(pictureRect.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), size);
            target.moveCenter(pictureRect.center());
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(target, picture);
        } else {
            QRectF arc(0, 0, 16, 16);
            arc.moveCenter(pictureRect.center());
            painter->setPen(QPen(primary, 2));
            painter->setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock:
            // this starts at the top and covers three quarters of the circle. It is a still
            // picture, not an animation.
            painter->drawArc(arc, 90 * 16, 270 * 16);
        }
        painter->setFont(font);
        painter->setPen(current ? primary : kTileNumber);
        painter->drawText(numberRect, Qt::AlignCenter, QString::number(page));
        painter->restore();
    }

private:
    PdfThumbnailModel *m_model;
};

// The list of tiles, with 8 above the first and below the last.
class StripList : public QListView
{
public:
    explicit StripList(QWidget *parent) : QListView(parent) { setViewportMargins(0, 8, 0, 8); }
};

} // namespace

// ---- The screen ----

PdfPreviewPage::PdfPreviewPage(QString filePath, QString pageTitle, std::optional<QString> shareText,
                               QWidget *parent)
    : QWidget(parent), m_filePath(std::move(filePath)), m_pageTitle(std::move(pageTitle)),
      m_shareText(std::move(shareText))
{
    setObjectName(QStringLiteral("pdfPreviewPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *appBar = new AppBar(this);
    appBar->setTitle(m_pageTitle);
    m_saveButton = appBar->addIconAction(screenIcon(QStringLiteral("download")),
                                         AppLocalizations::current().saveToFile());
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setShortcut(QKeySequence::Save);
    m_shareButton = appBar->addIconAction(screenIcon(QStringLiteral("share")), QString());
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    connect(m_saveButton, &QToolButton::clicked, this, &PdfPreviewPage::_saveToFile);
    connect(m_shareButton, &QToolButton::clicked, this, &PdfPreviewPage::_share);
    layout->addWidget(appBar);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    layout->addLayout(body, 1);

    m_stripStack = new QStackedWidget(this);
    m_stripStack->setObjectName(QStringLiteral("thumbnailStrip"));
    m_stripStack->setFixedWidth(stripWidth);
    m_stripStack->setAutoFillBackground(true);
    QPalette stripPalette = m_stripStack->palette();
    stripPalette.setColor(QPalette::Window, AppTheme::colors().surfaceContainer);
    stripPalette.setColor(QPalette::Base, AppTheme::colors().surfaceContainer);
    m_stripStack->setPalette(stripPalette);
    auto *spinnerHolder = new QWidget(m_stripStack);
    auto *spinnerLayout = new QVBoxLayout(spinnerHolder);
    spinnerLayout->addWidget(new BusySpinner(spinnerHolder, 24), 0, Qt::AlignCenter);
    // The first widget in the stack is the one shown, so the spinner is visible until
    // _openThumbnails puts the list in front.
    m_stripStack->addWidget(spinnerHolder);
    body->addWidget(m_stripStack);

    auto *divider = new QFrame(this);
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, AppTheme::colors().outline);
    divider->setPalette(dividerPalette);
    body->addWidget(divider);

    m_document = new QPdfDocument(this);
    m_view = new QPdfView(this);
    m_view->setObjectName(QStringLiteral("pageView"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setPageSpacing(8);
    m_view->setDocumentMargins(QMargins(12, 12, 12, 12));
    QPalette viewPalette = m_view->palette();
    viewPalette.setColor(QPalette::Dark, AppTheme::color(u"grey200"));
    viewPalette.setColor(QPalette::Base, AppTheme::color(u"grey200"));
    m_view->setPalette(viewPalette);
    m_view->viewport()->setPalette(viewPalette);
    PdfViewZoom::install(m_view);
    // A file that does not load is only logged; the page is still built, with an empty view, and
    // its save and share buttons keep working from the path.
    if (m_document->load(m_filePath) != QPdfDocument::Error::None)
        qCWarning(lcPdfPreview) << "cannot open" << m_filePath;
    m_view->setDocument(m_document);
    connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            &PdfPreviewPage::_onCurrentPageChanged);
    body->addWidget(m_view, 1);

    // Has no target yet, because the scroll bar it moves belongs to a list that _openThumbnails
    // creates later.
    m_stripScroll = new QPropertyAnimation(this);
    m_stripScroll->setPropertyName("value");
    m_stripScroll->setDuration(200);
    m_stripScroll->setEasingCurve(QEasingCurve::OutCubic);
    m_viewScroll = new QPropertyAnimation(m_view->verticalScrollBar(), "value", this);
    m_viewScroll->setDuration(250);
    m_viewScroll->setEasingCurve(QEasingCurve::InOutCubic);

    // The strip's own document is opened once the screen has been shown.
    QTimer::singleShot(0, this, &PdfPreviewPage::_openThumbnails);
}

// The order matters. The animations stop and the navigator is disconnected first, so that
// detaching the document from the view cannot call back into a page being destroyed. The generator
// is closed before its document, so that it no longer has a document to render from. The child
// objects themselves are deleted afterwards by the base class.
PdfPreviewPage::~PdfPreviewPage()
{
    m_stripScroll->stop();
    m_viewScroll->stop();
    disconnect(m_view->pageNavigator(), nullptr, this, nullptr);
    m_view->setDocument(nullptr);
    if (m_generator)
        m_generator->close();
    if (m_thumbDocument)
        m_thumbDocument->close();
}

void PdfPreviewPage::_openThumbnails()
{
    auto *document = new QPdfDocument(this);
    if (document->load(m_filePath) != QPdfDocument::Error::None || document->pageCount() <= 0) {
        // The strip keeps its spinner.
        document->deleteLater();
        // m_model, m_strip and m_generator stay null from here on, which is why the other methods
        // test for them.
        return;
    }
    m_thumbDocument = document;
    m_generator = new PdfThumbnailGenerator(document, this);
    m_model = new PdfThumbnailModel(m_generator, document->pageCount(), this);
    // The user may have scrolled before the strip was ready, so the model takes over the view's
    // present page instead of its default of 1.
    m_model->setCurrentPage(currentPage());

    m_strip = new StripList(m_stripStack);
    m_strip->setObjectName(QStringLiteral("thumbnailList"));
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setUniformItemSizes(true);
    // With scrolling per pixel the scroll bar counts in pixels, the unit in which stripTarget
    // computes and the animation moves.
    m_strip->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The current page is marked by the delegate from the model's own number, so the list needs no
    // selection; clicks are still reported.
    m_strip->setSelectionMode(QAbstractItemView::NoSelection);
    m_strip->setFocusPolicy(Qt::NoFocus);
    m_strip->setSpacing(0);
    m_strip->setAutoFillBackground(true);
    m_strip->setModel(m_model);
    m_strip->setItemDelegate(new ThumbnailTileDelegate(m_model, m_strip));
    connect(m_strip, &QListView::clicked, this,
            [this](const QModelIndex &index) { _goToPage(index.row() + 1); });
    m_stripScroll->setTargetObject(m_strip->verticalScrollBar());
    m_stripStack->addWidget(m_strip);
    m_stripStack->setCurrentWidget(m_strip);
}

int PdfPreviewPage::currentPage() const
{
    return m_view->pageNavigator()->currentPage() + 1;
}

int PdfPreviewPage::stripTarget(int page) const
{
    const int end = m_strip ? m_strip->verticalScrollBar()->maximum() : 0;
    // Clamped to what the bar can reach: page 1 gives -177 and so becomes 0, and the last pages
    // stop at the bar's maximum. Without a strip the maximum is 0, and so is the answer.
    return std::clamp((page - 1) * tileHeight - 177, 0, std::max(0, end));
}

// Takes the navigator's page, counted from 0. Changes that arrive before the strip exists are
// ignored, as _openThumbnails reads the page itself. A hidden strip is marked but not scrolled.
void PdfPreviewPage::_onCurrentPageChanged(int page)
{
    if (!m_model || m_model->rowCount() <= 0)
        return;
    m_model->setCurrentPage(page + 1);
    if (!m_strip->isVisible())
        return;
    m_stripScroll->stop();
    // Starts from where the strip is now, so a page change during an earlier scroll bends the
    // movement without a jump back.
    m_stripScroll->setStartValue(m_strip->verticalScrollBar()->value());
    m_stripScroll->setEndValue(stripTarget(page + 1));
    m_stripScroll->start();
}

void PdfPreviewPage::_goToPage(int page)
{
    QScrollBar *bar = m_view->verticalScrollBar();
    // An earlier scroll has to stop first, or it would go on writing its own values to the bar
    // while the new target is measured.
    m_viewScroll->stop();
    const int from = bar->value();
    // The jump is used to let the view work out the position of the page. With the bar at 300
    // before and 1500 after it, the bar is put back to 300 and then animated to 1500. When both
    // are equal there is nothing to animate.
    m_view->pageNavigator()->jump(page - 1, QPointF(), m_view->pageNavigator()->currentZoom());
    const int to = bar->value();
    if (from == to)
        return;
    bar->setValue(from);
    m_viewScroll->setStartValue(from);
    m_viewScroll->setEndValue(to);
    m_viewScroll->start();
}

// Makes a file name of the title: " Rapport " becomes "Rapport.pdf", "Rapport.PDF" stays as it is,
// and a blank title becomes "document.pdf".
QString PdfPreviewPage::suggestedFileName(const QString &title)
{
    QString name = title.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("document");
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    return name;
}

void PdfPreviewPage::_saveToFile()
{
    QPointer<PdfPreviewPage> self(this);
    const AppLocalizations &t = AppLocalizations::current();
    try {
        QFile source(m_filePath);
        if (!source.open(QIODevice::ReadOnly))
            throw AppException(fileErrorText(source));
        // Read in full before the dialog opens, so a source that cannot be opened is reported
        // before the user chooses a place, and the source is closed again by the time the target
        // is written.
        const QByteArray bytes = source.readAll();
        source.close();
        const std::optional<QString> target =
            Platform::fileDialogs().saveFile(t.saveToFile(), suggestedFileName(m_pageTitle),
                                             {{QStringLiteral("PDF"), {QStringLiteral("pdf")}}});
        // No target means the user cancelled, which is not reported. The page can also have gone
        // while the dialog was open, and then nothing is written.
        if (!target || !self)
            return;
        if (const std::optional<QString> failure = saveWholeFile(*target, bytes))
            throw AppException(*failure);
        SnackBar::show(this, t.pdfSaved());
    } catch (const std::exception &e) {
        // Failures of opening, of the dialog and of writing all end here. Without the page there
        // is nowhere to show the message, so it is left out.
        if (self)
            SnackBar::showError(this, t.pdfSaveFailed(errorText(e)));
    }
}

void PdfPreviewPage::_share()
{
    // Hands over the path of the file itself, not a copy of its bytes. Without a share text the
    // request carries an empty one, and an exception from the share sheet is dealt with by
    // guarded.
    guarded(this, lcPdfPreview, "share failed:", [&] {
        ShareRequest request;
        request.files = QStringList{m_filePath};
        request.text = m_shareText.value_or(QString());
        Platform::shareSheet().share(request);
    });
}
