#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QListView;
class QPdfDocument;
class QPdfView;
class QPropertyAnimation;
class QStackedWidget;
class QToolButton;
class PdfThumbnailModel;

// Small JPEG pictures of the pages of a PDF document, for the strip beside the page view.
// Pages are rendered one at a time in the order they were asked for, each at most once: a
// page asked for while it is pending joins that render, a page rendered before answers from
// the cache (also a page that failed: none).
class PdfThumbnailGenerator : public QObject
{
    Q_OBJECT

public:
    using Result = std::optional<QByteArray>;
    using Callback = std::function<void(const Result &)>;

    static constexpr int thumbnailWidth = 64;

    // The generator renders from `document` (not owned) until close().
    explicit PdfThumbnailGenerator(QPdfDocument *document, QObject *parent = nullptr);

    // The JPEG of page `page` (from 1), or none when it cannot be rendered; `done` is called
    // at once for a cached page, else when its render ends (on this object's thread).
    void thumbFor(int page, Callback done);
    // The document is gone: renders still queued deliver none.
    void close();
    // How many renders were started.
    int renderCount() const { return m_renders; }

private:
    void _next();
    Result _render(int page) const;

    QPointer<QPdfDocument> m_document;
    std::map<int, Result> m_cache;
    std::map<int, std::vector<Callback>> m_pending;
    std::deque<int> m_queue;
    bool m_busy = false;
    bool m_closed = false;
    int m_renders = 0;
};

// The one screen that shows a generated PDF: the pages one below the other, zoomable, with a
// strip of page thumbnails beside them that follows the current page; saving a copy and
// sharing from the bar. The screen never changes the file.
class PdfPreviewPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int stripWidth = 92;
    static constexpr int tileHeight = 118;

    PdfPreviewPage(QString filePath, QString pageTitle, std::optional<QString> shareText = std::nullopt,
                   QWidget *parent = nullptr);
    ~PdfPreviewPage() override;

    // The name offered when saving: the title trimmed, "document" when that is empty, with
    // ".pdf" unless it ends in it already (in any letter case).
    static QString suggestedFileName(const QString &title);

    QString filePath() const { return m_filePath; }
    QString pageTitle() const { return m_pageTitle; }
    QPdfView *pageView() const { return m_view; }
    QListView *strip() const { return m_strip; }
    QToolButton *saveButton() const { return m_saveButton; }
    QToolButton *shareButton() const { return m_shareButton; }
    PdfThumbnailGenerator *generator() const { return m_generator; }
    // The page shown in the page view, from 1.
    int currentPage() const;
    // Where the strip scrolls for the current page.
    int stripTarget(int currentPage) const;

    // Save as: the chosen file receives a copy of the bytes.
    void _saveToFile();
    void _share();
    // Moves the page view to the page (from 1), animated.
    void _goToPage(int page);

private:
    void _openThumbnails();
    void _onCurrentPageChanged(int page);

    QString m_filePath;
    QString m_pageTitle;
    std::optional<QString> m_shareText;
    QPdfDocument *m_document = nullptr;
    QPdfView *m_view = nullptr;
    QPdfDocument *m_thumbDocument = nullptr;
    PdfThumbnailGenerator *m_generator = nullptr;
    PdfThumbnailModel *m_model = nullptr;
    QStackedWidget *m_stripStack = nullptr;
    QListView *m_strip = nullptr;
    QToolButton *m_saveButton = nullptr;
    QToolButton *m_shareButton = nullptr;
    QPropertyAnimation *m_stripScroll = nullptr;
    QPropertyAnimation *m_viewScroll = nullptr;
};
