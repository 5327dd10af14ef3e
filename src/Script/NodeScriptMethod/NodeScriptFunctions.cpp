#include "Script/NodeScriptMethod/NodeScriptFunctions.h"

namespace Tavik
{
    void registerNodeScriptFunctions( NodeScriptMethod * _method )
    {
        // The module functions come here; the schedule manager's class stays between the timing
        // functions and "createScheduler".
        declareScheduleManagerScriptClass( _method );
    }
}
