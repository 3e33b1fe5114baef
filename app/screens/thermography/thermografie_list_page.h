#pragma once

#include "models/thermogram.h"
#include "screens/screen_services.h"
#include "screens/shared/record_list_page.h"
#include "screens/thermography/thermografie_live_link.h"
#include "screens/thermography/thermogram_detail_view.h"
#include "widgets/record_list_model.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppBar;
struct CameraImportRun;
class Stores;
class QLabel;
class QProgressBar;
class QToolButton;

// The rows of the thermography list, one per thermogram in the stored order: the classification
// badge, the thumbnail, the numbered title and the readings with the description (also the tool
// tip, for when the card cuts it). A thumbnail is a placeholder until its picture is decoded; the
// page decodes the pictures of pendingThumbnails() on a worker and hands them to setThumbnails,
// which changes the rows that show them, row by row.
class ThermogramListModel : public RecordListModel
{
    Q_OBJECT
public:
    // QString: the file the row's thumbnail shows; empty while it shows the placeholder.
    static constexpr int ThumbnailFileRole = Qt::UserRole + 500;
    // QString: the key of the picture the thumbnail is made from (its path, change time and size);
    // none when the thermogram has no picture.
    static constexpr int ThumbnailKeyRole = Qt::UserRole + 501;

    using RecordListModel::RecordListModel;

    // The picture standing in for a thumbnail not decoded (or not to be had).
    void setPlaceholder(const QImage &placeholder) { m_placeholder = placeholder; }
    void setThermograms(const std::vector<Thermogram> &thermograms);
    // The row of the thermogram at that place (from 1) made again.
    void updateThermogram(const Thermogram &thermogram, int position);
    // The keys of the pictures the rows show whose thumbnails are neither in nor asked for; from
    // here on they count as asked for.
    QStringList takePendingThumbnails();
    // The thumbnails asked for, by key (a null image when the picture cannot be read).
    void setThumbnails(const QList<std::pair<QString, QImage>> &thumbnails);
    // The picture file of a key.
    static QString fileOf(const QString &key);

private:
    Row _rowOf(const Thermogram &thermogram, int position) const;

    QImage m_placeholder;
    // By file key (the path, its change time and size): the shaped thumbnail, null when unreadable.
    QHash<QString, QImage> m_thumbnails;
    QSet<QString> m_asked;
};

// The thermography module of one inspection: its thermograms in their stored order, created,
// opened, reordered and deleted here, and pictures from a FLIR camera imported as new ones. From
// 800 points of width the chosen thermogram is edited in a pane beside the list; narrower, a tap
// opens its own page.
class ThermografieListPage : public RecordListPage
{
    Q_OBJECT
public:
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
    // A decoded picture as the card shows it: cropped to fill 48 × 36 with corners rounded by 4,
    // at the given pixel ratio; the placeholder (a light grey box with a thermometer) for a null one.
    static QImage _cardThumbnail(const QImage &decoded, qreal devicePixelRatio);

    qint64 inspectionId() const { return m_inspectionId; }
    const std::vector<Thermogram> &thermograms() const { return m_thermograms; }
    const std::optional<qint64> &selectedId() const { return shownId(); }
    std::optional<QString> busyText() const { return m_busyText; }

    AppBar *appBar() const { return m_appBar; }
    QToolButton *liveButton() const { return m_liveButton; }
    QToolButton *cameraButton() const { return m_cameraButton; }
    ThermografieLiveLink *liveLink() const { return m_liveLink; }
    ThermogramDetailView *detailView() const;

    void _loadData();
    void _create();
    // Moves the thermogram at oldIndex to the drop position (counted before the move) and stores
    // the order.
    void _reorder(int oldIndex, int dropIndex);
    void _delete(const Thermogram &thermogram);
    // Pictures chosen in the camera dialog become new thermograms, oldest first.
    void _importFromCamera();
    // A new thermogram with the picture at path; done gets its id and the import's message.
    void _importAsNew(const QString &path,
                      std::function<void(std::optional<qint64>, std::optional<QString>)> done);
    void _selectInSplitView(std::optional<qint64> id);

protected:
    void openRecordPage(qint64 id) override;
    QWidget *makeEditor(qint64 id) override;
    void deleteRequested(qint64 id) override;
    void reorderRequested(int row, int dropRow) override;
    void newRequested() override;
    void splitChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _updateCardActions();
    // Decodes the pictures the rows wait for on workers, a batch at a time, and puts them in.
    void _decodeThumbnails();
    void _clearSelectionLater();
    void _onViewChanged(const Thermogram &thermogram);
    void _setBusyText(const std::optional<QString> &text);
    void _updateCameraButtons();
    void _importNext(std::shared_ptr<CameraImportRun> run);
    Thermogram _newThermogram(qint64 sortOrder) const;
    bool _windowIsWide() const;

    qint64 m_inspectionId;
    ScreenServices m_services;
    Stores &m_db;
    std::vector<Thermogram> m_thermograms;
    bool m_closing = false;
    std::optional<QString> m_busyText;
    ThermogramListModel *m_model = nullptr;
    QStringList m_thumbnailQueue; // keys of pictures still to decode, top to bottom
    int m_decoders = 0;           // workers decoding now

    AppBar *m_appBar = nullptr;
    QToolButton *m_liveButton = nullptr;
    QToolButton *m_cameraButton = nullptr;
    QWidget *m_busyBox = nullptr;
    QLabel *m_busyLabel = nullptr;
    QPointer<ThermografieLiveLink> m_liveLink;
};
