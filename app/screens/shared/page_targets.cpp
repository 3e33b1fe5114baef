#include "screens/shared/page_targets.h"

#include "screens/screen_services.h"

namespace {
const PageTargets *shellTargets = nullptr;
} // namespace

const PageTargets &PageTargets::of(const ScreenServices &services)
{
    // The shell sets its targets while the library that holds every screen is loaded, before
    // any page exists.
    return services.targets ? *services.targets : *shellTargets;
}

void PageTargets::setShellTargets(const PageTargets *targets)
{
    shellTargets = targets;
}
