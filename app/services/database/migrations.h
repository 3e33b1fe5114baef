#pragma once

#include <functional>

// Called with the bound of every upgrade step just before it runs (diagnostics and tests).
void setUpgradeStepObserver(std::function<void(int bound)> observer);
