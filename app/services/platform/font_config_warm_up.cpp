#include "services/platform/font_config_warm_up.h"

#ifdef ROVELIN_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp()
{
#ifdef ROVELIN_HAVE_FONTCONFIG
    // fontconfig sets its configuration once, atomically: when the toolkit asks for it before this
    // thread is done, one of the two loads is dropped and both use the same one.
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
}

void FontConfigWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
