#pragma once

#include <thread>

// Loads the system's font configuration on a thread of its own while the host creates the
// application object. The first text the window lays out would otherwise load it on the UI
// thread: reading the configuration and the cache of every installed font takes some 15 ms
// on a desktop with a few hundred fonts, in the middle of the first frame.
//
// Make it right before the QApplication and call wait() right after it. The application
// object takes about twice as long to make, so the wait normally finds the load done. It must
// not be left running: the toolkit drops the configuration when the application object goes,
// and a load that ends after that would leave a second one behind. Where the toolkit does not
// use fontconfig it does nothing.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    // Until the load has ended; at once when it has, or after the first call.
    void wait();

private:
    std::thread m_thread;
};
