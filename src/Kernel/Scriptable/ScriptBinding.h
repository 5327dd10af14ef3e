#pragma once

namespace Tavik
{
    class ScriptBindingInterface;

    // Where engine objects find the script binding. The script service publishes it when the
    // interpreter starts and withdraws it when it stops; objects that hold script references
    // release them through it, also from their destructors, where no service provider is at hand.
    class ScriptBinding
    {
    public:
        static void set( ScriptBindingInterface * _binding );

        // Null while no script service runs.
        static ScriptBindingInterface * get();
    };
}
