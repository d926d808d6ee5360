/*
 * Gives the warm-up a font step that returns at once.
 */
#include "StartupWarmUp.h"

void PrepareFonts()
{
}
