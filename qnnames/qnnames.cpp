/* The qnnames library of a build without user code: four tables holding
 * only their null rows. A site with user formatters, data, functions or
 * function data sources builds its own copy of this library with rows. */
#include "qn_names.h"

const M_usrRow M_usrGraphs[] = {{nullptr, nullptr, 0}};
const M_usrRow M_usrData[] = {{nullptr, nullptr, 0}};
const M_usrRow M_usrFunctions[] = {{nullptr, nullptr, 0}};
const M_usrRow M_usrFcnDescs[] = {{nullptr, nullptr, 0}};
