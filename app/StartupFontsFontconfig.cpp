/*
 * Readies fonts by having fontconfig load its configuration up front.
 */
#include "StartupWarmUp.h"

#include <fontconfig/fontconfig.h>

void PrepareFonts()
{
    FcInit();
}
