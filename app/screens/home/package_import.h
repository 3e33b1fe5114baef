#pragma once

class HomePage;

// The import action of the home screen's app bar.
class PackageImport
{
public:
    // Asks for a package and imports it under the progress indicator (cancellable); the new
    // inspection opens, or the failure or the cancel shows on the home screen.
    static void importZip(HomePage *home);
};
