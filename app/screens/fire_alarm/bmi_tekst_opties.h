#pragma once

#include <QString>

#include <functional>

class QWidget;

// Options of a text field of the fire-alarm inspection screen.
struct BmiTekstOpties
{
    bool multiline = false;
    QString eenheid; // unit shown inside the field behind the text
    QWidget *suffix = nullptr;
    // Recomputed after every change; an empty text shows no error.
    std::function<QString()> fout;
};
