#pragma once

namespace Tavik
{
    class NodeScriptMethod;

    // Registers the node module functions of "Tavik" (scenes and nodes, scheduling and timing,
    // input and global handlers, resources, paks and files, application, window, parameters,
    // fonts, downloads and tasks) in the current module, each bound to _method. Between the
    // timing functions ("timingRemove") and "createScheduler" it calls
    // declareScheduleManagerScriptClass.
    void registerNodeScriptFunctions( NodeScriptMethod * _method );

    // Declares the script class "ScheduleManagerInterface" with its methods.
    void declareScheduleManagerScriptClass( NodeScriptMethod * _method );
}
