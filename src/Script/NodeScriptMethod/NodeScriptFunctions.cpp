/*
 * Registers the engine's free script functions, which scripts call by name without an object. Each
 * def_functor_proxy call binds a script name to a NodeScriptMethod member, called on the _method
 * instance. The names are grouped: scenes and nodes, arrow and camera queries, hotspots, joins,
 * timing and schedulers, input, resources and files, then application, platform, fonts, downloads,
 * tasks and plugins. Registration runs once in the listed order. Script names match the member
 * name after its s_ prefix, except for the four hasMovie entries.
 */
#include "Script/NodeScriptMethod/NodeScriptFunctions.h"

#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Interface/Render/RenderCameraInterface.h"
#include "Interface/Render/RenderViewportInterface.h"
#include "Interface/Scene/ScheduleManagerInterface.h"

#include "Nodes/Arrow/Arrow.h"
#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/HotSpotImage/HotSpotImage.h"
#include "Resources/ResourceMovie/ResourceMovie.h"

#include "Scene/Join/Join.h"

#include "Kernel/Thread/ThreadTask.h"

#include "quillet/functor_proxy_adapter.h"

namespace Tavik
{
    // Unlike the class_definition chains, these are functions in the script's global namespace
    // rather than methods of a class. Every call here passes _method as the object and nullptr as
    // the last argument.
    void registerNodeScriptFunctions( NodeScriptMethod * _method )
    {
        // Scene control: set, get, create and remove the current scene.
        quillet::def_functor_proxy( "setCurrentScene", _method, &NodeScriptMethod::s_setCurrentScene, nullptr );
        quillet::def_functor_proxy( "getCurrentScene", _method, &NodeScriptMethod::s_getCurrentScene, nullptr );
        quillet::def_functor_proxy( "createScene", _method, &NodeScriptMethod::s_createScene, nullptr );
        quillet::def_functor_proxy( "removeCurrentScene", _method, &NodeScriptMethod::s_removeCurrentScene, nullptr );
        // createNode here is a free function, separate from the Node method createChildren bound
        // in defineNodeScriptMethods.
        quillet::def_functor_proxy( "createNode", _method, &NodeScriptMethod::s_createNode, nullptr );
        quillet::def_functor_proxy( "destroyNode", _method, &NodeScriptMethod::s_destroyNode, nullptr );
        quillet::def_functor_proxy( "addHomeless", _method, &NodeScriptMethod::s_addHomeless, nullptr );
        quillet::def_functor_proxy( "isHomeless", _method, &NodeScriptMethod::s_isHomeless, nullptr );
        quillet::def_functor_proxy( "visitChild", _method, &NodeScriptMethod::s_visitChild, nullptr );
        quillet::def_functor_proxy( "setArrow", _method, &NodeScriptMethod::s_setArrow, nullptr );
        quillet::def_functor_proxy( "getArrow", _method, &NodeScriptMethod::s_getArrow, nullptr );
        quillet::def_functor_proxy( "setArrowLayer", _method, &NodeScriptMethod::s_setArrowLayer, nullptr );
        // Camera and coordinate queries, followed by two screen-to-world conversions: one for a
        // point and one for a click.
        quillet::def_functor_proxy( "getCamera2DPosition", _method, &NodeScriptMethod::s_getCamera2DPosition, nullptr );
        quillet::def_functor_proxy( "getRenderCamera2D", _method, &NodeScriptMethod::s_getRenderCamera2D, nullptr );
        quillet::def_functor_proxy( "screenToWorldPoint", _method, &NodeScriptMethod::s_screenToWorldPoint, nullptr );
        quillet::def_functor_proxy( "screenToWorldClick", _method, &NodeScriptMethod::s_screenToWorldClick, nullptr );
        // These hotspot functions are free functions and sit apart from the HotSpot methods bound
        // in defineReactingNodeScriptMethods. polygon_wm keeps its lower-case script name.
        quillet::def_functor_proxy( "pickHotspot", _method, &NodeScriptMethod::s_pickHotspot, nullptr );
        quillet::def_functor_proxy( "testHotspot", _method, &NodeScriptMethod::s_testHotspot, nullptr );
        quillet::def_functor_proxy( "polygon_wm", _method, &NodeScriptMethod::s_polygon_wm, nullptr );
        quillet::def_functor_proxy( "hotspotCorrect", _method, &NodeScriptMethod::s_hotspotCorrect, nullptr );
        quillet::def_functor_proxy( "rotateToIsometric", _method, &NodeScriptMethod::s_rotateToIsometric, nullptr );
        quillet::def_functor_proxy( "rotateToDiometric", _method, &NodeScriptMethod::s_rotateToDiometric, nullptr );
        quillet::def_functor_proxy( "getHotSpotImageSize", _method, &NodeScriptMethod::s_getHotSpotImageSize, nullptr );
        // Join entries come as add, remove, test and list.
        quillet::def_functor_proxy( "addJoin", _method, &NodeScriptMethod::s_addJoin, nullptr );
        quillet::def_functor_proxy( "removeJoin", _method, &NodeScriptMethod::s_removeJoin, nullptr );
        quillet::def_functor_proxy( "isJoin", _method, &NodeScriptMethod::s_isJoin, nullptr );
        quillet::def_functor_proxy( "getJoins", _method, &NodeScriptMethod::s_getJoins, nullptr );

        // timing and timingRemove are registered before declareScheduleManagerScriptClass; only
        // the scheduler functions are placed after it.
        quillet::def_functor_proxy( "timing", _method, &NodeScriptMethod::s_timing, nullptr );
        quillet::def_functor_proxy( "timingRemove", _method, &NodeScriptMethod::s_timingRemove, nullptr );

        // The schedule manager's class comes before the functions that hand one out.
        declareScheduleManagerScriptClass( _method );

        quillet::def_functor_proxy( "createScheduler", _method, &NodeScriptMethod::s_createScheduler, nullptr );
        quillet::def_functor_proxy( "destroyScheduler", _method, &NodeScriptMethod::s_destroyScheduler, nullptr );

        // Each of the eight schedule names has a scheduleGlobal counterpart with the same suffix,
        // registered right after them: Remove, RemoveAll, Freeze, FreezeAll, ResumeAll, IsFreeze
        // and Time.
        quillet::def_functor_proxy( "schedule", _method, &NodeScriptMethod::s_schedule, nullptr );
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

        // Timing factor is exposed as a get and set pair.
        quillet::def_functor_proxy( "getTimingFactor", _method, &NodeScriptMethod::s_getTimingFactor, nullptr );
        quillet::def_functor_proxy( "setTimingFactor", _method, &NodeScriptMethod::s_setTimingFactor, nullptr );

        // Input queries cover key state (single, exclusive, any), mouse buttons, the mouse
        // coordinates, the cursor position and a viewport test.
        quillet::def_functor_proxy( "isKeyDown", _method, &NodeScriptMethod::s_isKeyDown, nullptr );
        quillet::def_functor_proxy( "isExclusiveKeyDown", _method, &NodeScriptMethod::s_isExclusiveKeyDown, nullptr );
        quillet::def_functor_proxy( "isAnyKeyDown", _method, &NodeScriptMethod::s_isAnyKeyDown, nullptr );
        quillet::def_functor_proxy( "isMouseButtonDown", _method, &NodeScriptMethod::s_isMouseButtonDown, nullptr );
        quillet::def_functor_proxy( "getMouseX", _method, &NodeScriptMethod::s_getMouseX, nullptr );
        quillet::def_functor_proxy( "getMouseY", _method, &NodeScriptMethod::s_getMouseY, nullptr );
        quillet::def_functor_proxy( "getCursorPosition", _method, &NodeScriptMethod::s_getCursorPosition, nullptr );
        quillet::def_functor_proxy( "isInViewport", _method, &NodeScriptMethod::s_isInViewport, nullptr );
        // These entries change input state rather than read it. The mouse-button event block has a
        // getter, while blockInput and setMousePickerHandleValue do not.
        quillet::def_functor_proxy( "blockInput", _method, &NodeScriptMethod::s_blockInput, nullptr );
        quillet::def_functor_proxy( "setMousePickerHandleValue", _method, &NodeScriptMethod::s_setMousePickerHandleValue, nullptr );
        quillet::def_functor_proxy( "setInputMouseButtonEventBlock", _method, &NodeScriptMethod::s_setInputMouseButtonEventBlock, nullptr );
        quillet::def_functor_proxy( "getInputMouseButtonEventBlock", _method, &NodeScriptMethod::s_getInputMouseButtonEventBlock, nullptr );
        quillet::def_functor_proxy( "pushMouseMove", _method, &NodeScriptMethod::s_pushMouseMove, nullptr );
        quillet::def_functor_proxy( "pushMouseButtonEvent", _method, &NodeScriptMethod::s_pushMouseButtonEvent, nullptr );
        quillet::def_functor_proxy( "showKeyboard", _method, &NodeScriptMethod::s_showKeyboard, nullptr );
        quillet::def_functor_proxy( "hideKeyboard", _method, &NodeScriptMethod::s_hideKeyboard, nullptr );
        // Handler entries come in add and remove pairs. Mouse buttons have three sets, plain,
        // Begin and End, each with its own pair.
        quillet::def_functor_proxy( "addKeyHandler", _method, &NodeScriptMethod::s_addKeyHandler, nullptr );
        quillet::def_functor_proxy( "removeKeyHandler", _method, &NodeScriptMethod::s_removeKeyHandler, nullptr );
        quillet::def_functor_proxy( "addMouseMoveHandler", _method, &NodeScriptMethod::s_addMouseMoveHandler, nullptr );
        quillet::def_functor_proxy( "removeMouseMoveHandler", _method, &NodeScriptMethod::s_removeMouseMoveHandler, nullptr );
        quillet::def_functor_proxy( "addMouseButtonHandler", _method, &NodeScriptMethod::s_addMouseButtonHandler, nullptr );
        quillet::def_functor_proxy( "removeMouseButtonHandler", _method, &NodeScriptMethod::s_removeMouseButtonHandler, nullptr );
        quillet::def_functor_proxy( "addMouseButtonHandlerBegin", _method, &NodeScriptMethod::s_addMouseButtonHandlerBegin, nullptr );
        quillet::def_functor_proxy( "removeMouseButtonHandlerBegin", _method, &NodeScriptMethod::s_removeMouseButtonHandlerBegin, nullptr );
        quillet::def_functor_proxy( "addMouseButtonHandlerEnd", _method, &NodeScriptMethod::s_addMouseButtonHandlerEnd, nullptr );
        quillet::def_functor_proxy( "removeMouseButtonHandlerEnd", _method, &NodeScriptMethod::s_removeMouseButtonHandlerEnd, nullptr );

        // Resource entries: compile and release one resource directly, look it up, test for it,
        // and visit all resources or only the compiled ones.
        quillet::def_functor_proxy( "directResourceCompile", _method, &NodeScriptMethod::s_directResourceCompile, nullptr );
        quillet::def_functor_proxy( "directResourceRelease", _method, &NodeScriptMethod::s_directResourceRelease, nullptr );
        quillet::def_functor_proxy( "getResourceReference", _method, &NodeScriptMethod::s_getResourceReference, nullptr );
        quillet::def_functor_proxy( "hasResource", _method, &NodeScriptMethod::s_hasResource, nullptr );
        quillet::def_functor_proxy( "validResource", _method, &NodeScriptMethod::s_validResource, nullptr );
        quillet::def_functor_proxy( "visitResources", _method, &NodeScriptMethod::s_visitResources, nullptr );
        quillet::def_functor_proxy( "visitCompiledResources", _method, &NodeScriptMethod::s_visitCompiledResources, nullptr );
        // Counting, caching and fetching come in opposite pairs: increment and decrement, cache
        // and uncache, prefetch and unfetch.
        quillet::def_functor_proxy( "incrementResources", _method, &NodeScriptMethod::s_incrementResources, nullptr );
        quillet::def_functor_proxy( "decrementResources", _method, &NodeScriptMethod::s_decrementResources, nullptr );
        quillet::def_functor_proxy( "cacheResources", _method, &NodeScriptMethod::s_cacheResources, nullptr );
        quillet::def_functor_proxy( "uncacheResources", _method, &NodeScriptMethod::s_uncacheResources, nullptr );
        quillet::def_functor_proxy( "prefetchResources", _method, &NodeScriptMethod::s_prefetchResources, nullptr );
        quillet::def_functor_proxy( "unfetchResources", _method, &NodeScriptMethod::s_unfetchResources, nullptr );
        // File and image entries: load a pak, test for a file, parse XML, create an image
        // resource, write an image to a file, and copy user pictures or music.
        quillet::def_functor_proxy( "loadResourcePak", _method, &NodeScriptMethod::s_loadResourcePak, nullptr );
        quillet::def_functor_proxy( "existFile", _method, &NodeScriptMethod::s_existFile, nullptr );
        quillet::def_functor_proxy( "parseXml", _method, &NodeScriptMethod::s_parseXml, nullptr );
        quillet::def_functor_proxy( "createImageResource", _method, &NodeScriptMethod::s_createImageResource, nullptr );
        quillet::def_functor_proxy( "writeImageToFile", _method, &NodeScriptMethod::s_writeImageToFile, nullptr );
        quillet::def_functor_proxy( "copyUserPicture", _method, &NodeScriptMethod::s_copyUserPicture, nullptr );
        quillet::def_functor_proxy( "copyUserMusic", _method, &NodeScriptMethod::s_copyUserMusic, nullptr );
        quillet::def_functor_proxy( "visitResourceEmitterContainer", _method, &NodeScriptMethod::s_visitResourceEmitterContainer, nullptr );
        quillet::def_functor_proxy( "getNullObjectsFromResourceVideo", _method, &NodeScriptMethod::s_getNullObjectsFromResourceVideo, nullptr );
        // Four script names drop "Resource" from the member name. hasMovieSlot calls
        // s_hasResourceMovieSlot, and likewise for SubMovie, Socket and Event, so search by the
        // member name when changing them.
        quillet::def_functor_proxy( "hasMovieSlot", _method, &NodeScriptMethod::s_hasResourceMovieSlot, nullptr );
        quillet::def_functor_proxy( "hasMovieSubMovie", _method, &NodeScriptMethod::s_hasResourceMovieSubMovie, nullptr );
        quillet::def_functor_proxy( "hasMovieSocket", _method, &NodeScriptMethod::s_hasResourceMovieSocket, nullptr );
        quillet::def_functor_proxy( "hasMovieEvent", _method, &NodeScriptMethod::s_hasResourceMovieEvent, nullptr );
        quillet::def_functor_proxy( "getMovieDuration", _method, &NodeScriptMethod::s_getMovieDuration, nullptr );

        // Application and platform entries: quit, fullscreen mode and content resolution, window
        // minimising, mouse bounding, texture filtering, platform and project names, browser,
        // platform events and sleep.
        quillet::def_functor_proxy( "quitApplication", _method, &NodeScriptMethod::s_quitApplication, nullptr );
        quillet::def_functor_proxy( "setFullscreenMode", _method, &NodeScriptMethod::s_setFullscreenMode, nullptr );
        quillet::def_functor_proxy( "getFullscreenMode", _method, &NodeScriptMethod::s_getFullscreenMode, nullptr );
        quillet::def_functor_proxy( "setFixedContentResolution", _method, &NodeScriptMethod::s_setFixedContentResolution, nullptr );
        quillet::def_functor_proxy( "getFixedContentResolution", _method, &NodeScriptMethod::s_getFixedContentResolution, nullptr );
        quillet::def_functor_proxy( "renderOneFrame", _method, &NodeScriptMethod::s_renderOneFrame, nullptr );
        quillet::def_functor_proxy( "minimizeWindow", _method, &NodeScriptMethod::s_minimizeWindow, nullptr );
        quillet::def_functor_proxy( "setMouseBounded", _method, &NodeScriptMethod::s_setMouseBounded, nullptr );
        quillet::def_functor_proxy( "getMouseBounded", _method, &NodeScriptMethod::s_getMouseBounded, nullptr );
        quillet::def_functor_proxy( "getCurrentResolution", _method, &NodeScriptMethod::s_getCurrentResolution, nullptr );
        quillet::def_functor_proxy( "getContentResolution", _method, &NodeScriptMethod::s_getContentResolution, nullptr );
        quillet::def_functor_proxy( "getGameViewport", _method, &NodeScriptMethod::s_getGameViewport, nullptr );
        quillet::def_functor_proxy( "enableTextureFiltering", _method, &NodeScriptMethod::s_enableTextureFiltering, nullptr );
        quillet::def_functor_proxy( "isTextureFilteringEnabled", _method, &NodeScriptMethod::s_isTextureFilteringEnabled, nullptr );
        quillet::def_functor_proxy( "getPlatformName", _method, &NodeScriptMethod::s_getPlatformName, nullptr );
        quillet::def_functor_proxy( "getProjectCodename", _method, &NodeScriptMethod::s_getProjectCodename, nullptr );
        quillet::def_functor_proxy( "openUrlInDefaultBrowser", _method, &NodeScriptMethod::s_openUrlInDefaultBrowser, nullptr );
        quillet::def_functor_proxy( "platformEvent", _method, &NodeScriptMethod::s_platformEvent, nullptr );
        quillet::def_functor_proxy( "sleep", _method, &NodeScriptMethod::s_sleep, nullptr );
        // Game parameters have a plain getter, typed Float, Int and Bool getters, and a presence
        // test.
        quillet::def_functor_proxy( "getGameParam", _method, &NodeScriptMethod::s_getGameParam, nullptr );
        quillet::def_functor_proxy( "getGameParamFloat", _method, &NodeScriptMethod::s_getGameParamFloat, nullptr );
        quillet::def_functor_proxy( "getGameParamInt", _method, &NodeScriptMethod::s_getGameParamInt, nullptr );
        quillet::def_functor_proxy( "getGameParamBool", _method, &NodeScriptMethod::s_getGameParamBool, nullptr );
        quillet::def_functor_proxy( "hasGameParam", _method, &NodeScriptMethod::s_hasGameParam, nullptr );
        // Text and font entries: text existence, font visiting, presence, validation and the
        // default font name.
        quillet::def_functor_proxy( "existText", _method, &NodeScriptMethod::s_existText, nullptr );
        quillet::def_functor_proxy( "visitFonts", _method, &NodeScriptMethod::s_visitFonts, nullptr );
        quillet::def_functor_proxy( "hasFont", _method, &NodeScriptMethod::s_hasFont, nullptr );
        quillet::def_functor_proxy( "validateFont", _method, &NodeScriptMethod::s_validateFont, nullptr );
        quillet::def_functor_proxy( "getDefaultResourceFontName", _method, &NodeScriptMethod::s_getDefaultResourceFontName, nullptr );
        // Downloads and tasks: start or cancel an asset download, and cancel or join a task.
        quillet::def_functor_proxy( "downloadAsset", _method, &NodeScriptMethod::s_downloadAsset, nullptr );
        quillet::def_functor_proxy( "cancelDownloadAsset", _method, &NodeScriptMethod::s_cancelDownloadAsset, nullptr );
        quillet::def_functor_proxy( "cancelTask", _method, &NodeScriptMethod::s_cancelTask, nullptr );
        quillet::def_functor_proxy( "joinTask", _method, &NodeScriptMethod::s_joinTask, nullptr );
        // loadPlugin is the last name registered.
        quillet::def_functor_proxy( "loadPlugin", _method, &NodeScriptMethod::s_loadPlugin, nullptr );
    }
}
