#include "Script/NodeScriptMethod/NodeScriptFunctions.h"

#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Interface/ScheduleManagerInterface.h"

#include "quillet/functor_proxy_adapter.h"

namespace Tavik
{
    void registerNodeScriptFunctions( NodeScriptMethod * _method )
    {
        quillet::def_functor_proxy( "timing", _method, &NodeScriptMethod::s_timing, nullptr );
        quillet::def_functor_proxy( "timingRemove", _method, &NodeScriptMethod::s_timingRemove, nullptr );

        // The schedule manager's class comes before the functions that hand one out.
        declareScheduleManagerScriptClass( _method );

        quillet::def_functor_proxy( "createScheduler", _method, &NodeScriptMethod::s_createScheduler, nullptr );
        quillet::def_functor_proxy( "destroyScheduler", _method, &NodeScriptMethod::s_destroyScheduler, nullptr );

        quillet::def_functor_proxy( "schedule", _method, static_cast<std::uint32_t (NodeScriptMethod::*)(float, PyObject *)>(&NodeScriptMethod::s_schedule), nullptr );
        quillet::def_functor_proxy( "scheduleRemove", _method, &NodeScriptMethod::s_scheduleRemove, nullptr );
        quillet::def_functor_proxy( "scheduleRemoveAll", _method, &NodeScriptMethod::s_scheduleRemoveAll, nullptr );
        quillet::def_functor_proxy( "scheduleFreeze", _method, &NodeScriptMethod::s_scheduleFreeze, nullptr );
        quillet::def_functor_proxy( "scheduleFreezeAll", _method, &NodeScriptMethod::s_scheduleFreezeAll, nullptr );
        quillet::def_functor_proxy( "scheduleResumeAll", _method, &NodeScriptMethod::s_scheduleResumeAll, nullptr );
        quillet::def_functor_proxy( "scheduleIsFreeze", _method, &NodeScriptMethod::s_scheduleIsFreeze, nullptr );
        quillet::def_functor_proxy( "scheduleTime", _method, &NodeScriptMethod::s_scheduleTime, nullptr );
        quillet::def_functor_proxy( "scheduleGlobal", _method, &NodeScriptMethod::s_scheduleGlobal, nullptr );
        quillet::def_functor_proxy( "scheduleGlobalRemove", _method, &NodeScriptMethod::s_scheduleGlobalRemove, nullptr );
        quillet::def_functor_proxy( "scheduleGlobalRemoveAll", _method, &NodeScriptMethod::s_scheduleGlobalRemoveAll, nullptr );
        quillet::def_functor_proxy( "scheduleGlobalFreeze", _method, &NodeScriptMethod::s_scheduleGlobalFreeze, nullptr );
        quillet::def_functor_proxy( "scheduleGlobalFreezeAll", _method, &NodeScriptMethod::s_scheduleGlobalFreezeAll, nullptr );
        quillet::def_functor_proxy( "scheduleGlobalResumeAll", _method, &NodeScriptMethod::s_scheduleGlobalResumeAll, nullptr );
        quillet::def_functor_proxy( "scheduleGlobalIsFreeze", _method, &NodeScriptMethod::s_scheduleGlobalIsFreeze, nullptr );
        quillet::def_functor_proxy( "scheduleGlobalTime", _method, &NodeScriptMethod::s_scheduleGlobalTime, nullptr );

        quillet::def_functor_proxy( "getTimingFactor", _method, &NodeScriptMethod::s_getTimingFactor, nullptr );
        quillet::def_functor_proxy( "setTimingFactor", _method, &NodeScriptMethod::s_setTimingFactor, nullptr );
    }
}
