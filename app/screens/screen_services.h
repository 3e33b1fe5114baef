#pragma once

class DatabaseService;
class PageTargets;
class PhotoService;

// The services the screens work with. The start-up makes them once per run and hands them to
// the root, which hands each page what it uses; a page that opens another passes them on.
// Tests hand in a database of their own.
struct ScreenServices
{
    DatabaseService &database;
    PhotoService &photos;
    // Where a page leads (PageTargets::of); the shell's own when none is handed in.
    const PageTargets *targets = nullptr;
};
