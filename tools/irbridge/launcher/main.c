/* The thermal-camera tool's launcher: hands its arguments to the implementation library. */
#include "irbridge_impl.h"

#include <locale.h>

int main(int argc, char **argv)
{
    /* Paths and texts in the user's encoding; numbers in answers never follow the locale. */
    setlocale(LC_ALL, "");
    return irbridge_main(argc, argv);
}
