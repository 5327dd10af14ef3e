#include "Script/NodeScriptApi/NodeScriptApiClasses.h"

#include "Script/NodeScriptMethod/NodeScriptFunctions.h"
#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Interface/ScheduleManagerInterface.h"

#include "quillet/class_definition.h"

namespace Tavik
{
    void defineKernelScriptMethods( NodeScriptMethod * _method )
    {
        (void)_method;
    }

    void declareScheduleManagerScriptClass( NodeScriptMethod * _method )
    {
        quillet::interface_scope<ScheduleManagerInterface>( "ScheduleManagerInterface", true )
            .define_method_proxy_member( "schedule", _method, static_cast<std::uint32_t (NodeScriptMethod::*)(ScheduleManagerInterface *, float, PyObject *)>(&NodeScriptMethod::s_schedule) )
            .define_method( "remove", &ScheduleManagerInterface::remove )
            .define_method( "removeAll", &ScheduleManagerInterface::removeAll )
            .define_method( "freeze", &ScheduleManagerInterface::freeze )
            .define_method( "freezeAll", &ScheduleManagerInterface::freezeAll )
            .define_method( "isFreeze", &ScheduleManagerInterface::isFreeze )
            .define_method( "time", &ScheduleManagerInterface::time );
    }
}
