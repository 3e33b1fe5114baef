#pragma once

#include <QString>

// Names of the files the application makes, in one place.

// The extension of a path's file name: from its last dot onward, dot included; empty when the
// name has no dot. Case is kept ("IMG.JPG" gives ".JPG").
QString fileExtension(const QString &path);

// The file name without its extension ("a.b.jpg" gives "a.b", "scan" gives "scan").
QString fileBaseName(const QString &path);

// The first name in dir, starting with base + ext and going on with base + "_2" + ext,
// base + "_3" + ext, …, at which no file exists. Answers the full path.
QString freeFilePath(const QString &dir, const QString &base, const QString &ext);

// True for text that names an absolute local path (not a Qt resource).
bool isAbsoluteFilePath(const QString &text);

// True when the path, lower-cased, ends in ".is2" (a Fluke IS2 thermal image).
bool isIs2FileName(const QString &path);
