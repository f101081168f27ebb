/* Placeholder until the variable-descriptor object lands. */
#include "data_internal.h"

void vo_vd_install()
{
}
