#pragma once

// Reads a written PDF back with poppler-utils: words with their boxes (pdftotext -bbox),
// page sizes (pdfinfo), fonts (pdffonts) and images (pdfimages -list).

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pdfprobe {

struct Word
{
    int page = 0; // from 1
    QRectF box;
    QString text;
};

struct Font
{
    QString name;
    QString type;
    bool embedded = false;
};

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString text(const QString &pdf, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << pdf << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

inline QString unescape(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

inline std::vector<Word> words(const QString &pdf)
{
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<Word> out;
    static const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re"));
    int page = 0;
    auto it = re.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        Word w;
        w.page = page;
        w.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        w.text = unescape(m.captured(5));
        out.push_back(w);
    }
    return out;
}

// Words of one page that share a baseline, left to right, as one line of text.
struct Line
{
    int page = 0;
    QRectF box;
    QString text;
};

// The lines of every page, top to bottom (words whose vertical centres lie within half a
// word's height of each other share a line).
inline std::vector<Line> lines(const std::vector<Word> &all)
{
    std::vector<Word> sorted = all;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Word &a, const Word &b) {
        return a.page != b.page ? a.page < b.page : a.box.center().y() < b.box.center().y();
    });
    std::vector<Line> out;
    std::vector<Word> current;
    const auto flush = [&] {
        if (current.empty())
            return;
        std::stable_sort(current.begin(), current.end(),
                         [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
        Line line;
        line.page = current.front().page;
        line.box = current.front().box;
        QStringList texts;
        for (const Word &w : current) {
            line.box = line.box.united(w.box);
            texts << w.text;
        }
        line.text = texts.join(QLatin1Char(' '));
        out.push_back(line);
        current.clear();
    };
    for (const Word &w : sorted) {
        if (!current.empty() && (w.page != current.front().page ||
                                 std::abs(w.box.center().y() - current.front().box.center().y()) >
                                     current.front().box.height() / 2))
            flush();
        current.push_back(w);
    }
    flush();
    return out;
}

inline int pageCount(const QString &pdf)
{
    static const QRegularExpression re(QStringLiteral(R"re(Pages:\s+(\d+))re"));
    return re.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

// The size of every page in points, as pdfinfo gives it.
inline std::vector<QSizeF> pageSizes(const QString &pdf)
{
    const int n = pageCount(pdf);
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QString::number(n), pdf});
    static const QRegularExpression re(QStringLiteral(R"re(Page\s+\d+ size:\s+([0-9.]+) x ([0-9.]+) pts)re"));
    std::vector<QSizeF> out;
    auto it = re.globalMatch(info);
    while (it.hasNext()) {
        const auto m = it.next();
        out.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return out;
}

inline std::vector<Font> fonts(const QString &pdf)
{
    const QStringList lines =
        run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<Font> out;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() < 5)
            continue;
        // name type [type2] encoding emb sub uni object ID: emb is the 5th column from the end.
        Font f;
        f.name = cols.front();
        f.type = cols[1];
        f.embedded = cols[cols.size() - 5] == QLatin1String("yes");
        out.push_back(f);
    }
    return out;
}

// pdfimages -list: one entry per image, width and height in pixels.
inline std::vector<QSize> images(const QString &pdf)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<QSize> out;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() > 4 && cols[2] == QLatin1String("image"))
            out.emplace_back(cols[3].toInt(), cols[4].toInt());
    }
    return out;
}

// pdfimages -list with where each image is drawn: its page, its pixels and the size it is
// drawn at in points (from the resolution poppler lists).
struct PlacedImage
{
    int page = 0;
    QSize pixels;
    QSizeF points;
};

inline std::vector<PlacedImage> placedImages(const QString &pdf)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<PlacedImage> out;
    for (int i = 2; i < lines.size(); ++i) {
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        const QStringList cols = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() < 14 || cols[2] != QLatin1String("image"))
            continue;
        PlacedImage image;
        image.page = cols[0].toInt();
        image.pixels = QSize(cols[3].toInt(), cols[4].toInt());
        const double xppi = cols[12].toDouble(), yppi = cols[13].toDouble();
        if (xppi > 0 && yppi > 0)
            image.points = QSizeF(image.pixels.width() * 72 / xppi, image.pixels.height() * 72 / yppi);
        out.push_back(image);
    }
    return out;
}

// The number of image objects the file stores (pdfimages -list names one line per place an
// image is drawn, with the object it draws).
inline int imageObjects(const QString &pdf)
{
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QSet<QString> objects;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() > 11 && cols[2] == QLatin1String("image"))
            objects.insert(cols[10] + QLatin1Char(' ') + cols[11]);
    }
    return int(objects.size());
}

} // namespace pdfprobe
