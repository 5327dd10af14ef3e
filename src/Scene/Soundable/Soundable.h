#pragma once

namespace Tavik
{
    // A volume that the sound node types take; the base keeps none.
    class Soundable
    {
    public:
        void setVolume( float _volume );
        float getVolume() const;

    protected:
        virtual void _setVolume( float _volume );
        virtual float _getVolume() const;

    protected:
        // Ended only as part of the node type that derives from it.
        ~Soundable() = default;
    };
}
