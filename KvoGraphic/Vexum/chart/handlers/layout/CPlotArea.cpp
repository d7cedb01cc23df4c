/*
 * Defines only the constructor; parse() stays the one inherited from CVexumBase.
 */
#include "KvoGraphic/Vexum/chart/handlers/layout/CPlotArea.h"

namespace Vexum {

VEXUM_RECORD_HANDLER_CONSTRUCTOR(CPlotArea, "plotarea")

}  // namespace Vexum
