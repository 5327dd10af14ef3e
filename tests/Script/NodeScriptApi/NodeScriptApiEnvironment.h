#pragma once

#include "Support/Script/ScriptChecks.h"

#include <string>
#include <vector>

namespace DovalineTest
{
    // The script classes on the real script service, with the node types of the node and text
    // libraries, and the module "ApiTest" through which scripts make what the module functions
    // of "Tavik" would give them:
    //   makeNode(type, name) -> a new node (None when the type is unknown)
    //   destroyNode(node)    -> destroys the node (its script object stays, detached)
    //   punchHole(hotspot, x0, y0, x1, y1) -> a square hole in the hot spot's polygon
    //   imageNames(images)   -> the names of a list of images as the engine receives it, "a,b"
    //   hotSpotNames(hotspots) -> the same for a list of hot spots
    //   makeResource(type, name) -> a new resource of that type, not compiled
    //   destroyResource(resource)
    //   linearSpeed(node), angularSpeed(node) -> the speeds the affector methods store
    //   updateNode(node, ms) -> one update of the node and its subtree of ms milliseconds
    //   schedules()          -> a schedule manager that the test updates with updateSchedules(ms)
    class NodeScriptApiEnvironment
    {
    public:
        // Registers it all once and imports "ApiTest" and everything of "Tavik" into "__main__".
        static void setUp();

        // Runs each statement in order (each ends in its own asserts); false at the first that
        // raised, with the statement and the error in _failure.
        static bool runAll( const std::vector<std::string> & _statements, std::string & _failure );

        // Expects runAll to pass, the failing statement and its error shown otherwise.
        static void expectAll( const std::vector<std::string> & _statements );
    };
}
