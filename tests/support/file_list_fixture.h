#pragma once

// The fixture of the drawings and attachments lists: a database, a documents folder, fake file
// dialogs, a navigator showing the list page, and small images and PDFs to choose.

#include "screens/screen_services.h"
#include "services/database/inspections_store.h"
#include "services/database/stores.h"
#include "services/photos/photo_service.h"
#include "support/platform_fakes.h"
#include "support/test_database.h"
#include "support/test_env.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTest>
#include <type_traits>

#include <QThreadPool>

namespace filelisttest {

struct Fixture
{
    Fixture() : db(env.databasePath()), platform(env.filePath("documents"))
    {
        AppTheme::apply(*qApp);
        QDir().mkpath(env.filePath("documents"));
        QDir().mkpath(env.filePath("elders"));
        inspectionId = db.stores().inspections().createInspection();
        navigator.resize(1000, 700);
        navigator.show();
    }

    // The pages hand their reads to pool workers that use the database: they end before it goes.
    ~Fixture() { QThreadPool::globalInstance()->waitForDone(); }

    template <typename Page> Page *open()
    {
        Page *page = nullptr;
        if constexpr (std::is_constructible_v<Page, qint64, DatabaseService &>)
            page = new Page(inspectionId, db);
        else
            page = new Page(inspectionId, ScreenServices{db, PhotoService::instance()});
        navigator.push(page);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        return page;
    }

    QString documents(const QString &name = {}) const
    {
        return QDir(env.filePath("documents")).filePath(name);
    }
    QString elsewhere(const QString &name) const { return QDir(env.filePath("elders")).filePath(name); }

    QString makeImage(const QString &path)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QString makePdf(const QString &path, int pages)
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawText(100, 100, QString("Pagina %1").arg(i + 1));
        }
        painter.end();
        return path;
    }

    TestEnv env;
    TestDatabase db;
    ScopedFakePlatform platform;
    Navigator navigator;
    qint64 inspectionId = 0;
};

inline QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// The list of the page and what it shows when there are no files.
inline CardListView *fileList(const QWidget *page)
{
    return page->findChild<CardListView *>();
}
inline QWidget *emptyView(const QWidget *page)
{
    return page->findChild<QWidget *>("fileListEmpty");
}

// "title | subtitle" of every shown card, top to bottom.
inline QStringList cardTitles(const QWidget *page)
{
    QStringList out;
    const QAbstractItemModel *model = fileList(page)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        out.append(index.data(Qt::DisplayRole).toString() + " | " +
                   index.data(CardRole::Subtitle).toString());
    }
    return out;
}

} // namespace filelisttest
