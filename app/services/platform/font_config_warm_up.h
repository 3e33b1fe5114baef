#pragma once

#include <thread>

// Loads the system's font configuration on a thread of its own while the host creates the
// application object. The first text the window lays out would otherwise load it on the UI
// thread: reading the configuration and the cache of every installed font takes some 15 ms
// on a desktop with a few hundred fonts, in the middle of the first frame.
//
// Make it before the QApplication and keep it until the end of main; it waits for the thread
// when it goes. Where the toolkit does not use fontconfig it does nothing.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

private:
    std::thread m_thread;
};
