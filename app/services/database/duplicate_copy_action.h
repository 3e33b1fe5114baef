#pragma once

// What the copy-sections wizard does with a source record that matches a record of the
// target inspection. A source record without a choice is copied unmarked.
enum class DuplicateCopyAction {
    skip,
    copyMarked,
    copyUnmarked,
    replace,
};
