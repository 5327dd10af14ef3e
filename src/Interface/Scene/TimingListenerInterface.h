#pragma once

#include <cstdint>

namespace Tavik
{
    // What a timing feeds with time. The timing manager owns it from the moment it is handed over
    // and ends it with destroy().
    class TimingListenerInterface
    {
    public:
        virtual ~TimingListenerInterface() = default;

    public:
        // True asks for the end of the timing.
        virtual bool onTimingUpdate( std::uint32_t _id, float _timing ) = 0;
        // Told once, whether the listener asked for the end or the timing was removed.
        virtual void onTimingEnd( std::uint32_t _id ) = 0;

        virtual void destroy() = 0;
    };
}
