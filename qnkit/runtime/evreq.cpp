/* Placeholder until this part of the runtime lands. */
#include "runtime_internal.h"

void vo_er_install()
{
}
