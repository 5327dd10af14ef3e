#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    // The music player: plays the tracks of playlist resources one after another as streamed
    // music, following each playlist's order, loop flag and shuffle. Main thread only.
    class AmplifierInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "Amplifier" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        // An index below the track count plays that track over and over; any other plays the
        // list from its first track. While music plays only the selection changes, and takes
        // effect when the current track ends. _position in milliseconds.
        virtual bool playTrack( const tessel::const_string & _playlist, std::uint32_t _index, float _position, bool _loop ) = 0;

        virtual const tessel::const_string & getCurrentPlaylistName() const = 0;
        virtual std::uint32_t getCurrentTrack() const = 0;
        virtual std::uint32_t getNumTracks() const = 0;

        // A new order for the playlist; what plays goes on.
        virtual bool shuffle( const tessel::const_string & _playlist ) = 0;

        virtual void stop() = 0;
        virtual bool pause() = 0;
        virtual bool resume() = 0;

        virtual bool setPosMs( float _position ) = 0;
        virtual float getPosMs() = 0;
    };
}

SERVICE_EXTERN( Amplifier, Tavik::AmplifierInterface )
