#pragma once

#include <functional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The keys of a search field above its list of results: while the typing goes on, the arrows and
// page keys move the highlight through the results and Enter takes the highlighted one (without
// one, Enter does nothing). While the list is hidden (no results) the keys do nothing.
void steerListFromSearch(QLineEdit *search, QListWidget *list, std::function<void(QListWidgetItem *)> choose);
