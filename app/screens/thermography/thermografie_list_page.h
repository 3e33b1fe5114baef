#pragma once

#include "models/thermogram.h"
#include "screens/screen_services.h"
#include "screens/thermography/thermografie_live_link.h"
#include "screens/thermography/thermogram_detail_view.h"

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppBar;
struct CameraImportRun;
class DatabaseService;
class DragHandle;
class FloatingActionButton;
class QLabel;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ReorderableColumn;

// One card of the thermography list: classification badge, thumbnail, title and subtitle,
// delete, the chevron beside the detail pane, and the drag handle.
class ThermogramCard : public QFrame
{
    Q_OBJECT
public:
    ThermogramCard(const Thermogram &thermogram, int position, bool split, QWidget *parent = nullptr);

    qint64 thermogramId() const { return m_id; }
    // Without decodeThumbnail a picture that is not decoded yet waits as pendingThumbnail().
    void setThermogram(const Thermogram &thermogram, int position, bool decodeThumbnail = true);
    void setThumbnail(const QString &file, const QImage &image);
    QString pendingThumbnail() const { return m_pendingThumbnail; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QLabel *badge() const { return m_badge; }
    // The classification code the badge shows.
    QString badgeCode() const { return m_badgeCode; }
    QLabel *thumbnail() const { return m_thumbnail; }
    // The file the thumbnail shows, empty for the placeholder.
    QString thumbnailFile() const { return m_thumbnailFile; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    // The whole subtitle (the label shows it cut to its width).
    QString subtitle() const { return m_subtitleText; }
    QToolButton *deleteButton() const { return m_delete; }
    QLabel *chevron() const { return m_chevron; }
    DragHandle *dragHandle() const { return m_handle; }

signals:
    void tapped();
    void deleteRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _elideSubtitle();

    qint64 m_id = 0;
    bool m_selected = false;
    QLabel *m_badge = nullptr;
    QLabel *m_thumbnail = nullptr;
    QString m_thumbnailFile;
    QString m_pendingThumbnail;
    QString m_badgeCode;
    QString m_subtitleText;
    QString m_titleText;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QToolButton *m_delete = nullptr;
    QLabel *m_chevron = nullptr;
    DragHandle *m_handle = nullptr;
};

// The thermography module of one inspection: its thermograms in their stored order, created,
// opened, reordered and deleted here. From 800 points of width the chosen thermogram is edited
// in a pane beside the list; narrower, a tap opens its own page.
class ThermografieListPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int splitWidth = 800;
    static constexpr int listWidth = 380;

    ThermografieListPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);
    ~ThermografieListPage() override;

    // ---- What a card shows ----
    static QString title(const Thermogram &thermogram, int position);
    static QString _subtitle(const Thermogram &thermogram);
    static QColor badgeColor(const QString &classification);
    // The first of the rendering and the viewable radiometric picture that exists; never an
    // IS2 file.
    static std::optional<QString> thumbnailSource(const Thermogram &thermogram);
    // The picture decoded at 96 pixels wide (cached by file and change time); null when it
    // cannot be read.
    static QImage _thumbnail(const QString &path);
    static std::optional<QImage> _cachedThumbnail(const QString &path);
    static void _clearThumbnailCache();

    qint64 inspectionId() const { return m_inspectionId; }
    bool isLoading() const { return m_loading; }
    bool isSplit() const { return m_split; }
    const std::vector<Thermogram> &thermograms() const { return m_thermograms; }
    std::optional<qint64> selectedId() const { return m_selectedId; }
    std::optional<QString> busyText() const { return m_busyText; }

    AppBar *appBar() const { return m_appBar; }
    QToolButton *liveButton() const { return m_liveButton; }
    QToolButton *cameraButton() const { return m_cameraButton; }
    ThermografieLiveLink *liveLink() const { return m_liveLink; }
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *paneHint() const { return m_paneHint; }
    QWidget *detailPane() const { return m_pane; }
    QWidget *listColumn() const { return m_listColumn; }
    QLabel *busyLabel() const { return m_busyLabel; }
    QProgressBar *busyBar() const { return m_busyBar; }
    FloatingActionButton *newButton() const { return m_fab; }
    QList<ThermogramCard *> cards() const;
    ThermogramCard *card(qint64 thermogramId) const;
    ThermogramDetailView *detailView() const { return m_detailView; }

    void _loadData();
    void _create();
    void _reorder(int oldIndex, int newIndex);
    void _delete(const Thermogram &thermogram);
    void _tap(qint64 thermogramId);
    // Pictures chosen in the camera dialog become new thermograms, oldest first.
    void _importFromCamera();
    // A new thermogram with the picture at path; done gets its id and the import's message.
    void _importAsNew(const QString &path,
                      std::function<void(std::optional<qint64>, std::optional<QString>)> done);
    void _selectInSplitView(std::optional<qint64> id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _applyLayout();
    void _buildList();
    // Decodes the thumbnails the cards wait for on a worker and puts them in.
    void _decodeThumbnails();
    void _buildDetailPane();
    void _select(std::optional<qint64> id);
    void _openPage(qint64 id);
    void _onViewChanged(const Thermogram &thermogram);
    void _setBusyText(const std::optional<QString> &text);
    void _updateCameraButtons();
    void _importNext(std::shared_ptr<CameraImportRun> run);
    Thermogram _newThermogram(qint64 sortOrder) const;
    bool _windowIsWide() const;

    qint64 m_inspectionId;
    ScreenServices m_services;
    DatabaseService &m_db;
    std::vector<Thermogram> m_thermograms;
    bool m_loading = true;
    bool m_split = false;
    bool m_closing = false;
    bool m_laidOut = false;
    std::optional<qint64> m_selectedId;
    std::optional<QString> m_busyText;

    AppBar *m_appBar = nullptr;
    QToolButton *m_liveButton = nullptr;
    QToolButton *m_cameraButton = nullptr;
    QWidget *m_busyBox = nullptr;
    QProgressBar *m_busyBar = nullptr;
    QLabel *m_busyLabel = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_listColumn = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    ReorderableColumn *m_column = nullptr;
    QFrame *m_divider = nullptr;
    QWidget *m_pane = nullptr;
    QVBoxLayout *m_paneLayout = nullptr;
    QLabel *m_paneHint = nullptr;
    QPointer<ThermogramDetailView> m_detailView;
    QPointer<ThermografieLiveLink> m_liveLink;
    FloatingActionButton *m_fab = nullptr;
};
