#pragma once

#include <cstdint>

namespace Tavik
{
    class MousePickerTrapInterface;

    // One registration with the mouse picker. Its address stays fixed while it lives, so a trap
    // keeps it; a dead state is ignored everywhere and freed at the picker's next update.
    struct PickerTrapState
    {
        MousePickerTrapInterface * trap;
        std::uint32_t id;
        // The cursor is over the trap: it has had its enter and not yet its leave.
        bool picked;
        // What the trap's last enter answered.
        bool handle;
        bool dead;
        // The trap's isPickWorld, asked when it registered.
        bool world;
    };
}
