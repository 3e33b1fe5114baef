#pragma once

#include "models/tekening.h"
#include "screens/screen_services.h"
#include "screens/shared/file_list_page.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPdfDocument;
class QPdfView;

// The PDF attachments of one inspection (certificates, measurement reports), which the report
// appends at its end. Adds one by copying the chosen PDF into the shared folder "bijlagen",
// shows each one's page count, renames and deletes them, and shows one full-screen.
class BijlagenListPage : public FileListPage
{
    Q_OBJECT

public:
    BijlagenListPage(qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);

    const std::vector<Bijlage> &bijlagen() const { return m_bijlagen; }
    // Page counts read so far, by attachment id.
    const QHash<qint64, int> &pageCounts() const { return m_pageCounts; }
    // Attachments whose file could not be read; they keep "PDF".
    const QSet<qint64> &unreadable() const { return m_unreadable; }
    // "PDF" until the count is known, then "PDF · 1 pagina" or "PDF · n pagina's".
    static QString subtitle(std::optional<int> pages);

    void _pickAndAdd();
    void _renameBijlage(const Bijlage &bijlage);
    void _deleteBijlage(const Bijlage &bijlage);
    void _openBijlage(const Bijlage &bijlage);

protected:
    void addRequested() override { _pickAndAdd(); }
    void fileRequested(qint64 id, FileRequest request) override;

private:
    void _load();
    void _countNext();
    FileListModel::File _fileOf(const Bijlage &bijlage) const;

    bool m_counting = false;
    std::vector<Bijlage> m_bijlagen;
    QHash<qint64, int> m_pageCounts;
    QSet<qint64> m_unreadable;
};

// One attachment full-screen: all its pages one under the other, zoomable; or the reason it
// cannot be opened.
class BijlagePreviewPage : public QWidget
{
    Q_OBJECT

public:
    explicit BijlagePreviewPage(const Bijlage &bijlage, QWidget *parent = nullptr);
    ~BijlagePreviewPage() override;

    QPdfView *view() const { return m_view; }
    QPdfDocument *document() const { return m_document; }
    // The error shown instead of the pages, or empty.
    QString errorText() const;

private:
    QPdfDocument *m_document = nullptr;
    QPdfView *m_view = nullptr;
    QLabel *m_error = nullptr;
};
