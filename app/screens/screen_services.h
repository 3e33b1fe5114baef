#pragma once

class DatabaseService;
class PageTargets;
class PhotoService;
class Stores;

// The services the screens work with. The start-up makes them once per run and hands them to
// the root, which hands each page what it uses; a page that opens another passes them on.
// Tests hand in a database of their own.
struct ScreenServices
{
    ScreenServices(DatabaseService &database, PhotoService &photos, const PageTargets *targets = nullptr);

    // The repository itself: for the few pages that need its transactions or read batches.
    DatabaseService &database;
    // The stores of the repository's records: what almost every page reads and writes.
    Stores &stores;
    PhotoService &photos;
    // Where a page leads (PageTargets::of); the shell's own when none is handed in.
    const PageTargets *targets = nullptr;
};
