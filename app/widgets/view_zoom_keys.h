#pragma once

#include <functional>

class QWidget;

// The zoom step of one key press.
inline constexpr double keyZoomStep = 1.25;

// Gives a zoomable view its keys: Ctrl++ (and Ctrl+=) zooms in, Ctrl+− zooms out, both by
// keyZoomStep around the middle of the view, and Ctrl+0 fits the content again. The keys work
// while the view is shown in the active window, wherever the focus is on its page.
void addViewZoomKeys(QWidget *view, std::function<void(double factor)> zoom, std::function<void()> fit);
