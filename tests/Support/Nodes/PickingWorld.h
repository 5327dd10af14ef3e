#pragma once

#include "Support/Nodes/PickingLayer.h"

#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Input/MousePickerSystemInterface.h"

#include <string>
#include <vector>

namespace Tavik
{
    class Player;
    class Scene;

    // The mouse's road to the hot spots, on top of NodesEnvironment: the real "InputService"
    // and "PlayerService" (the player over camera() and the whole window's viewport,
    // with the input the test application forwards), the test script world, node types
    // "PickingLayer" and "PlainLayer" (a layer that does not pick) and scene prototype "Stage",
    // a scene with one picking layer in it. The
    // application's window and render viewport are the whole 64 x 48 window.
    class PickingWorld
    {
    public:
        static PickingWorld & get();

    public:
        Player * player() const { return m_player; }
        // The player's camera: one world unit to a window pixel, y down, the window's corner at
        // the world's origin.
        const RenderCameraInterface * camera() const;
        InputServiceInterface * input() const { return m_input; }
        MousePickerSystemInterface * picker() const;

        // Makes "Stage" current through the player, with a picking layer in it; the last
        // scene goes first.
        Layer * startScene();
        // Removes the current scene through the player.
        void endScene();

        Scene * scene() const;
        Layer * layer() const { return m_layer; }

        // Pushes the events into the input service and delivers them: positions are window
        // fractions.
        void move( float _x, float _y );
        void click( float _x, float _y, std::uint32_t _button = 0 );

        // One frame of input: the picker's update, then the input service's.
        void deliver();

    private:
        PickingWorld();

    private:
        Player * m_player;
        InputServiceInterface * m_input;
        Layer * m_layer;
        mt::vec2f m_cursor;
    };
}
